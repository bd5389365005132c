#include "mail/skin/Bank.h"

#include "mail/skin/SkinUtil.h"

#include <cstring>

namespace QZ {
namespace FWindow {

Bank::Bank() : resources(0, 16), table(10000, this) {}

Bank::~Bank() { resources.deleteAll(); }

int Bank::indexOf(const Base *object) const
{
    for (int i = 0; i < resources.count; ++i)
        if (resources.items[i] == object)
            return i;
    return -1;
}

Base *Bank::findByName(const char *name, int) const
{
    if (!name)
        return nullptr;
    for (int i = 0; i < resources.count; ++i) {
        Base *r = resources.items[i];
        if (hasText(r->name) && std::strcmp(r->name.text, name) == 0)
            return r;
    }
    return nullptr;
}

} // namespace FWindow
} // namespace QZ

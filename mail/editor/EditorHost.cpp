#include "mail/editor/EditorHost.h"

namespace {

class EmptyHost : public EditorHost {
public:
    const char *senderAddress() override { return ""; }
};

EditorHost *emptyHost()
{
    static EmptyHost empty;
    return &empty;
}

EditorHost *&slot()
{
    static EditorHost *installed = emptyHost();
    return installed;
}

} // namespace

EditorHost *EditorHost::current() { return slot(); }

EditorHost *EditorHost::install(EditorHost *host)
{
    EditorHost *old = slot();
    slot() = host ? host : emptyHost();
    return old;
}

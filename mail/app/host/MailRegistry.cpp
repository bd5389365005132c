#include "mail/app/MailAccountImport.h"

namespace {

// The host tree has no registry: no mail client's account to import.
class NoRegistry : public MailRegistry {
public:
    bool query(const char *, const char *, std::string &) override { return false; }
};

} // namespace

MailRegistry &systemMailRegistry()
{
    static NoRegistry registry;
    return registry;
}

/*
 * Stands in for the system's folders on the host: both lookups report failure and creating a
 * folder does nothing.
 */
#include "mail/app/MailFolders.h"

namespace {

class NoShellFolders : public MailFolderSystem {
public:
    bool appDataFolder(std::string &) override { return false; }
    bool documentsFolder(std::string &) override { return false; }
    void createFolder(const std::string &) override {}
};

} // namespace

MailFolderSystem &systemMailFolders()
{
    static NoShellFolders folders;
    return folders;
}

#include "mail/app/MailFolders.h"

#include <windows.h>

#include <shlobj.h>

namespace {

class ShellFolders : public MailFolderSystem {
public:
    bool appDataFolder(std::string &out) override { return shellFolder(CSIDL_APPDATA, out); }
    bool documentsFolder(std::string &out) override { return shellFolder(CSIDL_PERSONAL, out); }
    void createFolder(const std::string &path) override { CreateDirectoryA(path.c_str(), nullptr); }

private:
    static bool shellFolder(int csidl, std::string &out)
    {
        char path[MAX_PATH] = {};
        if (!SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE) || !path[0])
            return false;
        out = path;
        return true;
    }
};

} // namespace

MailFolderSystem &systemMailFolders()
{
    static ShellFolders folders;
    return folders;
}

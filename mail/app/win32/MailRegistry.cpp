#include "mail/app/MailAccountImport.h"

#include <windows.h>

namespace {

class WindowsRegistry : public MailRegistry {
public:
    bool query(const char *subKey, const char *valueName, std::string &data) override
    {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return false;
        char buffer[5000];
        DWORD size = sizeof buffer;
        const LONG r = RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE *>(buffer), &size);
        RegCloseKey(key);
        if (r != ERROR_SUCCESS)
            return false;
        data.assign(buffer, size <= sizeof buffer ? size : sizeof buffer);
        return true;
    }
};

} // namespace

MailRegistry &systemMailRegistry()
{
    static WindowsRegistry registry;
    return registry;
}

#include "mail/app/MailAccountImport.h"

#include "mail/app/MailSettings.h"

#include <cstring>

namespace {

const char managerKey[] = "Software\\Microsoft\\Internet Account Manager";

// A text value's bytes up to its terminator.
bool queryText(MailRegistry &registry, const std::string &key, const char *name, std::string &text)
{
    std::string data;
    if (!registry.query(key.c_str(), name, data))
        return false;
    text = data.substr(0, data.find('\0'));
    return true;
}

} // namespace

void importMailAccount(MailSettings &s, MailRegistry &registry)
{
    std::string account;
    if (!queryText(registry, managerKey, "Default Mail Account", account))
        return;
    const std::string key = std::string(managerKey) + "\\Accounts\\" + account;
    const struct {
        const char *name;
        QZ::String MailSettings::*field;
    } texts[] = {
        {"SMTP Server", &MailSettings::smtpServer},     {"SMTP Email Address", &MailSettings::senderAddress},
        {"SMTP Display Name", &MailSettings::senderName}, {"POP3 Server", &MailSettings::popServer},
        {"POP3 User Name", &MailSettings::popUser},
    };
    for (const auto &t : texts) {
        std::string value;
        if (queryText(registry, key, t.name, value)) {
            (s.*t.field).set(value.c_str());
            if (t.field == &MailSettings::senderAddress)
                s.importedAddress.set(value.c_str());
        }
    }
    s.popPassword.set(nullptr);
    std::string type;
    s.reservedFlag = 0;
    if (registry.query(key.c_str(), "Connection Type", type)) {
        const unsigned char first = type.empty() ? 0 : static_cast<unsigned char>(type[0]);
        s.useDialUp = first != 0 && first != 3;
    } else {
        s.useDialUp = 0;
    }
    s.dialUpEntry.set(nullptr);
    std::string entry;
    if (queryText(registry, key, "Connectoid", entry))
        s.dialUpEntry.set(entry.c_str());
}

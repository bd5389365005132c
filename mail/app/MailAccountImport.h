#pragma once
#include <string>

struct MailSettings;

// The current user's registry, read-only, as the account import reads it;
// tests give their own.
class MailRegistry {
public:
    virtual ~MailRegistry() = default;
    // The data of a value below HKEY_CURRENT_USER, at most 5,000 bytes as
    // stored (a text with its terminator); false when the key or the value
    // is missing.
    virtual bool query(const char *subKey, const char *valueName, std::string &data) = 0;
};

// The system's registry (on the host tree one without keys).
MailRegistry &systemMailRegistry();

// Takes the account of the system's standard mail client, when it has a
// default mail account: servers, address, name and user replace their
// fields where the account has them, the POP password is emptied, the
// dial-up switch follows its connection type and the dial-up entry its
// connection. Without a default account nothing changes.
void importMailAccount(MailSettings &settings, MailRegistry &registry = systemMailRegistry());

#include "mail/app/MailAccountImport.h"
#include "mail/app/MailSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

const char accounts[] = "Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001";

// A registry of the values a test gives it.
class FakeRegistry : public MailRegistry {
public:
    std::map<std::string, std::string> values; // "key|value" -> data
    bool query(const char *subKey, const char *valueName, std::string &data) override
    {
        auto it = values.find(std::string(subKey) + "|" + valueName);
        if (it == values.end())
            return false;
        data = it->second;
        return true;
    }
};

std::string text(const char *t) { return std::string(t) + '\0'; }
std::string dword(uint32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }

// Settings with every imported field set beforehand.
void before(MailSettings &s)
{
    for (QZ::String *t : {&s.smtpServer, &s.senderAddress, &s.importedAddress, &s.senderName, &s.popServer,
                          &s.popUser, &s.popPassword, &s.dialUpEntry})
        t->set("old");
    s.useDialUp = 1;
    s.reservedFlag = 1;
}

struct Expected {
    const char *smtp, *address, *imported, *name, *pop, *user, *password, *entry;
    int dialUp, reserved;
};

void expect(const MailSettings &s, const Expected &e, const char *what)
{
    EXPECT_STREQ(s.smtpServer.c_str(), e.smtp) << what;
    EXPECT_STREQ(s.senderAddress.c_str(), e.address) << what;
    EXPECT_STREQ(s.importedAddress.c_str(), e.imported) << what;
    EXPECT_STREQ(s.senderName.c_str(), e.name) << what;
    EXPECT_STREQ(s.popServer.c_str(), e.pop) << what;
    EXPECT_STREQ(s.popUser.c_str(), e.user) << what;
    EXPECT_STREQ(s.popPassword.c_str(), e.password) << what;
    EXPECT_STREQ(s.dialUpEntry.c_str(), e.entry) << what;
    EXPECT_EQ(s.useDialUp, e.dialUp) << what;
    EXPECT_EQ(s.reservedFlag, e.reserved) << what;
}

TEST(MailAccountImport, FromTheMailClientsKeys)
{
    const std::string manager = "Software\\Microsoft\\Internet Account Manager|Default Mail Account";
    const std::string key = std::string(accounts) + "|";
    struct Case {
        const char *what;
        std::map<std::string, std::string> values;
        Expected expected;
    };
    const Case cases[] = {
        {"no default account", {{key + "SMTP Server", text("smtp.test")}},
         {"old", "old", "old", "old", "old", "old", "old", "old", 1, 1}},
        {"every value",
         {{manager, text("00000001")},
          {key + "SMTP Server", text("smtp.test")},
          {key + "SMTP Email Address", text("me@x.test")},
          {key + "SMTP Display Name", text("Me")},
          {key + "POP3 Server", text("pop.test")},
          {key + "POP3 User Name", text("me")},
          {key + "Connection Type", dword(2)},
          {key + "Connectoid", text("Home")}},
         {"smtp.test", "me@x.test", "me@x.test", "Me", "pop.test", "me", "", "Home", 1, 0}},
        {"missing values keep their fields",
         {{manager, text("00000001")}, {key + "POP3 Server", text("pop.test")}, {key + "Connection Type", dword(0)}},
         {"old", "old", "old", "old", "pop.test", "old", "", "", 0, 0}},
        {"connection type 3", {{manager, text("00000001")}, {key + "Connection Type", dword(3)}},
         {"old", "old", "old", "old", "old", "old", "", "", 0, 0}},
        {"connection type 1", {{manager, text("00000001")}, {key + "Connection Type", dword(1)}},
         {"old", "old", "old", "old", "old", "old", "", "", 1, 0}},
        {"no connection type", {{manager, text("00000001")}}, {"old", "old", "old", "old", "old", "old", "", "", 0, 0}},
    };
    for (const Case &c : cases) {
        FakeRegistry registry;
        registry.values = c.values;
        MailSettings s;
        before(s);
        importMailAccount(s, registry);
        expect(s, c.expected, c.what);
    }
}

#ifdef _WIN32
// The system's registry, with keys the command-line registry tool writes.
void reg(const std::string &args)
{
    const std::string command = "reg " + args + " >NUL 2>&1";
    std::system(command.c_str());
}

TEST(MailAccountImport, FromTheSystemRegistry)
{
    const std::string manager = "\"HKCU\\Software\\Microsoft\\Internet Account Manager\"";
    const std::string key = std::string("\"HKCU\\") + accounts + "\"";
    reg("delete " + manager + " /f");
    MailSettings s;
    before(s);
    importMailAccount(s);
    expect(s, {"old", "old", "old", "old", "old", "old", "old", "old", 1, 1}, "no keys");

    reg("add " + manager + " /v \"Default Mail Account\" /t REG_SZ /d 00000001 /f");
    reg("add " + key + " /v \"SMTP Server\" /t REG_SZ /d smtp.test /f");
    reg("add " + key + " /v \"SMTP Email Address\" /t REG_SZ /d me@x.test /f");
    reg("add " + key + " /v \"SMTP Display Name\" /t REG_SZ /d Me /f");
    reg("add " + key + " /v \"POP3 Server\" /t REG_SZ /d pop.test /f");
    reg("add " + key + " /v \"POP3 User Name\" /t REG_SZ /d me /f");
    reg("add " + key + " /v \"Connection Type\" /t REG_DWORD /d 3 /f");
    reg("add " + key + " /v Connectoid /t REG_SZ /d Home /f");
    importMailAccount(s);
    expect(s, {"smtp.test", "me@x.test", "me@x.test", "Me", "pop.test", "me", "", "Home", 0, 0}, "the keys");
    reg("add " + key + " /v \"Connection Type\" /t REG_DWORD /d 1 /f");
    importMailAccount(s);
    EXPECT_EQ(s.useDialUp, 1);
    reg("delete " + manager + " /f");
}
#endif

} // namespace

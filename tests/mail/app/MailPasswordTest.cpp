#include "mail/app/DataProtection.h"
#include "mail/app/MailPassword.h"
#include "mail/app/MailService.h"
#include "tests/support/Sjis.h"

#include <gtest/gtest.h>

#include <string>

using QZTest::sjis;

namespace {

std::string str(const QZ::String &s) { return std::string(s.c_str(), static_cast<size_t>(s.size())); }

TEST(MailPassword, ScrambledFormsRoundTripForEveryStartIndex)
{
    const int keyLength = mailServiceSettings.scrambleKey.size();
    ASSERT_EQ(keyLength, 68);
    for (const std::string &password : {std::string("ascii pw 123"), sjis(u8"パスワード漢字") + "\x80\xff" + "z"}) {
        for (int start = 0; start < keyLength; ++start) {
            const QZ::String scrambled = scramblePassword(password.c_str(), start);
            char head[16];
            std::snprintf(head, sizeof head, "##%04x%04x", start, static_cast<unsigned>(password.size()));
            EXPECT_EQ(str(scrambled).substr(0, 10), head);
            EXPECT_EQ(scrambled.size(), static_cast<int>(10 + 4 * password.size()));
            EXPECT_EQ(str(unscramblePassword(scrambled.text)), password) << start;
        }
        // The time-seeded start index gives a form that reads back too.
        EXPECT_EQ(str(unscramblePassword(scramblePassword(password.c_str()).text)), password);
    }
}

TEST(MailPassword, ScrambledFormsAtTheirEdges)
{
    // The key's first character is 'Q' (0x51): "A" at start 0 is 0x41 + 0x51.
    EXPECT_EQ(str(scramblePassword("A", 0)), "##0000000100" "92");
    const QZ::String empty = scramblePassword("", 5); // present but empty
    EXPECT_EQ(str(empty), "##00050000");
    EXPECT_FALSE(unscramblePassword(empty.text).isEmpty());
    EXPECT_EQ(unscramblePassword(empty.text).size(), 0);
    EXPECT_TRUE(scramblePassword(nullptr, 0).isEmpty());

    struct Case {
        const char *stored, *password;
    };
    const Case cases[] = {
        {"##000000030092", "A"},        // a count of 3, one group there: what is present
        {"##00000003009", ""},          // a group cut short ends the text
        {"##0000", ""},                 // the count cut short
        {"##00440001" "0092", ""},      // start index 68: beyond the key
        {"##00000001zz92", "\x41"},     // a character that is no digit counts as 0: 0x0092
        {"#00000001", ""},
        {nullptr, ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(unscramblePassword(c.stored)), c.password) << (c.stored ? c.stored : "(null)");
    // The last start index wraps to the key's first character.
    const QZ::String wrapped = scramblePassword("AA", 67);
    EXPECT_EQ(str(unscramblePassword(wrapped.text)), "AA");
    const char last = mailServiceSettings.scrambleKey.text[67];
    char expected[32];
    std::snprintf(expected, sizeof expected, "##00430002%04x%04x", 0x41 + static_cast<unsigned char>(last), 0x41 + 0x51);
    EXPECT_EQ(str(wrapped), expected);
}

// The file stores the password protected for the user: neither the
// password nor its scrambled form, and a changed byte reads as no password.
TEST(MailPassword, StoredFormIsProtected)
{
    const std::string password = sjis(u8"秘密") + "pw";
    const QZ::String stored = storedPassword(QZ::String(password.c_str()));
    ASSERT_EQ(str(stored).compare(0, 2, "#D"), 0) << str(stored);
    EXPECT_EQ(str(passwordFromStored(stored.text)), password);
    EXPECT_EQ(str(stored).find("##"), std::string::npos);
    // The older form still reads, through the scramble key.
    EXPECT_EQ(str(passwordFromStored(scramblePassword(password.c_str(), 9).text)), password);
    // Empty but present stays present; absent stays absent.
    const QZ::String empty = storedPassword(QZ::String(""));
    EXPECT_EQ(str(empty).compare(0, 2, "#D"), 0);
    EXPECT_FALSE(passwordFromStored(empty.text).isEmpty());
    EXPECT_TRUE(storedPassword(QZ::String()).isEmpty());
    EXPECT_TRUE(passwordFromStored(nullptr).isEmpty());

    // A changed byte of the sealed data or its check: the blob's last 32
    // bytes (its header's descriptive fields need not be covered).
    const std::string text = str(stored);
    for (size_t at = text.size() > 66 ? text.size() - 64 : 2; at < text.size(); at += 2) {
        std::string changed = text;
        changed[at] = changed[at] == '0' ? '1' : '0';
        EXPECT_TRUE(passwordFromStored(changed.c_str()).isEmpty()) << at;
    }
    EXPECT_TRUE(passwordFromStored((text + "0").c_str()).isEmpty()); // an odd digit count
    EXPECT_TRUE(passwordFromStored("#Dzz").isEmpty());
}

#ifdef _WIN32
// Windows' own protection: the blob holds no plain copy of the password.
TEST(MailPassword, SystemProtectionHidesThePassword)
{
    const std::string password = "hunter2-secret";
    std::string blob, back;
    ASSERT_TRUE(protectForUser(password, blob));
    EXPECT_EQ(blob.find(password), std::string::npos);
    ASSERT_TRUE(unprotectForUser(blob, back));
    EXPECT_EQ(back, password);
}
#endif

} // namespace

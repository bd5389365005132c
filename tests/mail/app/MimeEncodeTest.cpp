#include "mail/app/MailClock.h"
#include "mail/app/MimeEncode.h"
#include "tests/support/Sjis.h"

#include <gtest/gtest.h>

#include <string>

using QZTest::sjis;

namespace {

std::string str(const QZ::String &s) { return std::string(s.c_str(), static_cast<size_t>(s.size())); }

TEST(MimeBase64, PublishedVectorsAndTheLineBreaksOfFullGroups)
{
    struct Case {
        std::string in;
        const char *lineBreak;
        std::string out;
    };
    const std::string b47(47, '\xff'), b48(48, '\xff'), b96(96, '\0');
    const std::string line64(64, '/');
    const Case cases[] = {
        {"f", nullptr, "Zg==\r\n"},
        {"fo", nullptr, "Zm8=\r\n"},
        {"foo", nullptr, "Zm9v\r\n"},
        {"foob", nullptr, "Zm9vYg==\r\n"},
        {"fooba", nullptr, "Zm9vYmE=\r\n"},
        {"foobar", "|", "Zm9vYmFy|"},
        // 47 bytes: sixteen groups, the last one short, and one break.
        {b47, nullptr, std::string(62, '/') + "8=\r\n"},
        // 48 bytes: sixteen full groups, a break after them and at the end.
        {b48, nullptr, line64 + "\r\n\r\n"},
        {b96, "\n", std::string(64, 'A') + "\n" + std::string(64, 'A') + "\n\n"},
        // Encoded words: no breaks at all.
        {b96, "", std::string(128, 'A')},
        {std::string("\x00\x10\x83", 3), "", "ABCD"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(encodeBase64(c.in.data(), static_cast<int>(c.in.size()), c.lineBreak)), c.out)
            << c.in.size() << " bytes";
    EXPECT_TRUE(encodeBase64(nullptr, 5).isEmpty());
    EXPECT_TRUE(encodeBase64("abc", 0).isEmpty());
    EXPECT_TRUE(encodeBase64("abc", -1).isEmpty());
}

TEST(MimeIso2022Jp, ShiftJisLinesAndModes)
{
    const std::string a = sjis(u8"あ"), kan = sjis(u8"漢"); // JIS 0x2422, 0x3441
    struct Case {
        std::string in;
        const char *lineBreak;
        std::string out;
    };
    const Case cases[] = {
        {"", nullptr, ""},
        {"abc", nullptr, "abc\r\n"},
        {"a\n", nullptr, "a\r\n"},
        {"\n\n", "|", "||"},
        {"a" + a + "b\n", nullptr, "a\x1b$B\x24\x22\x1b(Bb\r\n"},
        // Kanji mode is left before a line break and at the end.
        {a + kan + "\n" + a, nullptr, "\x1b$B\x24\x22\x34\x41\x1b(B\r\n\x1b$B\x24\x22\x1b(B\r\n"},
        // Carriage returns pass as any other single byte.
        {"x\r\n", nullptr, "x\r\r\n"},
        // A lead byte without its trail byte ends the text.
        {"ab\x82", nullptr, "ab\r\n"},
        {a + "\x82", nullptr, "\x1b$B\x24\x22\x1b(B\r\n"},
        // Single-byte katakana go out full width: ｶﾞｷﾞ as ガギ, ﾜﾞ as ワ゛,
        // a lone ﾟ as ゜ (the whole range is checked against Python's NFKC).
        {"\xb6\xde\xb7\xde", nullptr, "\x1b$B\x25\x2c\x25\x2e\x1b(B\r\n"},
        {"\xdc\xde", "", "\x1b$B\x25\x6f\x21\x2b\x1b(B"},
        {"x\xdf", "", "x\x1b$B\x21\x2c\x1b(B"},
        {"\xca\xdfz", "", "\x1b$B\x25\x51\x1b(Bz"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(toIso2022Jp(c.in.c_str(), c.lineBreak)), c.out) << c.in;
    EXPECT_TRUE(toIso2022Jp(nullptr).isEmpty());
}

TEST(MimeIso2022Jp, SjisToJisArithmetic)
{
    struct Case {
        unsigned char lead, trail, jisLead, jisTrail;
    };
    const Case cases[] = {
        {0x82, 0xA0, 0x24, 0x22}, // あ
        {0x81, 0x40, 0x21, 0x21}, // the ideographic space, the first cell
        {0x88, 0x9F, 0x30, 0x21}, // 亜: trail above 158
        {0x8A, 0xBF, 0x34, 0x41}, // 漢
        {0xE0, 0x40, 0x5F, 0x21}, // lead from 0xE0
        {0xEA, 0xA4, 0x74, 0x26}, // the last cell of JIS X 0208
    };
    for (const Case &c : cases) {
        unsigned char lead = c.lead, trail = c.trail;
        sjisToJis(lead, trail);
        EXPECT_EQ(lead, c.jisLead) << std::hex << int(c.lead) << int(c.trail);
        EXPECT_EQ(trail, c.jisTrail) << std::hex << int(c.lead) << int(c.trail);
    }
}

TEST(MimeHeaders, EncodedWordsAddressesAndCharacterSearch)
{
    EXPECT_EQ(str(encodeHeaderWord("abc")), "=?iso-2022-jp?B?YWJj?=");
    EXPECT_EQ(str(encodeHeaderWord("")), "=?iso-2022-jp?B?\?=");
    EXPECT_TRUE(encodeHeaderWord(nullptr).isEmpty());
    // ESC $B 0x24 0x22 ESC (B, with no line break of its own.
    EXPECT_EQ(str(encodeHeaderWord(sjis(u8"あ").c_str())), "=?iso-2022-jp?B?GyRCJCIbKEI=?=");

    struct Case {
        const char *address, *name, *out;
    };
    const Case cases[] = {
        {"Taro <a@b>", nullptr, "<a@b>"},
        {"a@b", nullptr, "<a@b>"},
        {"a@b", "", "<a@b>"},
        {"a@b", "abc", "=?iso-2022-jp?B?YWJj?= <a@b>"},
        {"x <a@b> y", "abc", "=?iso-2022-jp?B?YWJj?= <a@b>"},
        {"a>b<", nullptr, "<a>b<>"}, // no ">" after the "<"
        {"<a@b", nullptr, "<<a@b>"},
        {nullptr, nullptr, "<>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(formatAddress(c.address, c.name)), c.out) << (c.address ? c.address : "(null)");
    // A full-width "<" is no angle bracket.
    const std::string lt = sjis(u8"＜"); // 0x81 0x83
    EXPECT_EQ(str(formatAddress((lt + "a@b").c_str(), nullptr)), "<" + lt + "a@b>");

    const std::string so = sjis(u8"ソ"); // 0x83 0x5C: the trail byte is a backslash
    EXPECT_EQ(findChar((so + "\\").c_str(), '\\'), 2);
    EXPECT_EQ(findChar(so.c_str(), '\\'), -1);
    EXPECT_EQ(findChar("abc", 'c'), 2);
    EXPECT_EQ(findChar("abc", 'd'), -1);
    EXPECT_EQ(findChar("\x83", 'a'), -1);
    EXPECT_EQ(findChar(nullptr, 'a'), -1);
}

TEST(MimeHeaders, DateLineFromTheLocalTimeAndBias)
{
    struct Case {
        MailTime time;
        const char *line;
    };
    const Case cases[] = {
        {{2004, 12, 31, 5, 23, 59, 0, -540}, "Date: Fri, 31 Dec 2004 23:59:00 +0900"},
        {{2004, 12, 31, 5, 23, 59, 0, 300}, "Date: Fri, 31 Dec 2004 23:59:00 -0500"},
        {{2005, 1, 2, 0, 9, 5, 7, 0}, "Date: Sun, 2 Jan 2005 09:05:07 +0000"},
        {{1999, 7, 4, 0, 0, 0, 0, -330}, "Date: Sun, 4 Jul 1999 00:00:00 +0530"},
        {{1999, 7, 4, 0, 0, 0, 0, 210}, "Date: Sun, 4 Jul 1999 00:00:00 -0330"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(makeDateHeader(c.time)), c.line);

    // The system's clock gives a line of the same shape.
    const std::string now = str(makeDateHeader());
    EXPECT_EQ(now.compare(0, 6, "Date: "), 0) << now;
    EXPECT_GE(now.size(), 36u) << now;
}

} // namespace

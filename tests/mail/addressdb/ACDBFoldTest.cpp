#include "mail/addressdb/ACDBFold.h"

#include "tests/support/Sjis.h"

#include <gtest/gtest.h>

#include <string>

using QZTest::sjis;

namespace {

// Expected results: 0 equal, -1 exactly -1, 1 any positive value, 2 any
// non-zero value.
struct FoldCase {
    const char *left;
    const char *right;
    int compare;
    int match;
};

void expectResult(int expected, int got, const std::string &what)
{
    switch (expected) {
    case 0:
        EXPECT_EQ(got, 0) << what;
        break;
    case -1:
        EXPECT_EQ(got, -1) << what;
        break;
    case 1:
        EXPECT_GT(got, 0) << what;
        break;
    default:
        EXPECT_NE(got, 0) << what;
        break;
    }
}

TEST(ACDBFold, ComparisonTable)
{
    const FoldCase cases[] = {
        {u8"abc", u8"ABC", 0, 0},
        {u8"ＡＢＣ", u8"abc", 0, 0},
        {u8"ａｂｃ", u8"ABC", 0, 0},
        {u8"あいう", u8"アイウ", 0, 0},
        {u8"む", u8"ム", 0, 0},
        {u8"ぁ", u8"ァ", 0, 0},
        {u8"ん", u8"ン", 0, 0},
        {u8"ｶﾞ", u8"ガ", 0, 0},
        {u8"ﾊﾟ", u8"パ", 0, 0},
        {u8"ｱｲｳ", u8"アイウ", 0, 0},
        {u8"ｰ", u8"ー", 0, 0},
        {u8"-", u8"ー", 2, 0},
        {u8"-", u8"－", 2, 0},
        {u8"‐", u8"―", 2, 0},
        {u8"１２", u8"12", 2, 0},
        {u8"ab", u8"abc", -1, -1},
        {u8"abc", u8"ab", 1, 1},
        {u8"", u8"", 0, 0},
        {u8"", u8"a", -1, -1},
        {u8"a", u8"", 1, 1},
        // Other full-width symbols stay as they are under both folds.
        {u8"＋", u8"+", 2, 2},
        // A trail byte that looks like a lower-case letter is not folded:
        // ヂ is 0x83 0x61 and must not become ア (0x83 0x41).
        {u8"ヂ", u8"ア", 2, 2},
        {u8"ヂ", u8"ぢ", 0, 0},
    };
    for (const FoldCase &c : cases) {
        const std::string a = sjis(c.left), b = sjis(c.right);
        const std::string what = std::string(c.left) + " with " + c.right;
        expectResult(c.compare, ACDBCompareFolded(a.c_str(), b.c_str()), what + " (compare)");
        expectResult(c.compare, ACDBCompareFoldedWith(a.c_str(), b.c_str(), ACDBFoldCharForCompare), what + " (with)");
        expectResult(c.match, ACDBCompareFoldedWith(a.c_str(), b.c_str(), ACDBFoldCharForMatch), what + " (match)");
    }
}

// Every half-width character folds like its full-width form, and the
// sound marks join the characters that take them.
TEST(ACDBFold, HalfWidthRange)
{
    std::string half;
    for (int b = 0xA1; b <= 0xDF; ++b)
        half += static_cast<char>(b);
    const std::string full =
        sjis(u8"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
    ASSERT_EQ(full.size(), 2 * half.size());
    for (size_t i = 0; i < half.size(); ++i) {
        const char *h = &half[i];
        const char *f = &full[2 * i];
        const unsigned short expected = static_cast<unsigned short>(static_cast<unsigned char>(f[0]) << 8 |
                                                                    static_cast<unsigned char>(f[1]));
        // Alone: in the run, the next byte may be a sound mark.
        const char single[2] = {*h, '\0'};
        const char *cursor = single;
        EXPECT_EQ(ACDBFoldCharForCompare(cursor), expected) << "byte " << std::hex << (0xFF & *h);
        EXPECT_EQ(cursor, single + 1);
    }

    const struct {
        const char *half;
        const char *full;
    } voiced[] = {
        {u8"ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞ", u8"ガギグゲゴザジズゼゾダヂヅデド"},
        {u8"ﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞ", u8"バビブベボ"},
        {u8"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", u8"パピプペポ"},
        // Characters that take no mark keep it as a character of its own.
        {u8"ｱﾞﾅﾞｶﾟﾏﾟ", u8"ア゛ナ゛カ゜マ゜"},
    };
    for (const auto &v : voiced) {
        const std::string a = sjis(v.half), b = sjis(v.full);
        EXPECT_EQ(ACDBCompareFolded(a.c_str(), b.c_str()), 0) << v.full;
        EXPECT_EQ(ACDBCompareFoldedWith(a.c_str(), b.c_str(), ACDBFoldCharForMatch), 0) << v.full;
    }
}

TEST(ACDBFold, SingleCodes)
{
    const struct {
        const char *text;
        unsigned short compare;
        unsigned short match;
        int length;
    } cases[] = {
        {"a", 'A', 'A', 1},
        {"-", '-', 0x817C, 1},
        {"\xB0\xDE", 0x815B, 0x817C, 1},   // the prolonged mark takes no sound mark
        {"\x82\x4F", 0x824F, '0', 2},      // full-width 0
        {"\x82\x58", 0x8258, '9', 2},      // full-width 9
        {"\x81\x5B", 0x815B, 0x817C, 2},   // prolonged sound mark
        {"\x81\x5D", 0x815D, 0x817C, 2},   // hyphen
        {"\x81\x5E", 0x815E, 0x815E, 2},   // the next symbol is left alone
        {"\x83\x5C", 0x835C, 0x835C, 2},   // ソ: trail byte 0x5C
        {"\x83", 0x83, 0x83, 1},           // a lead byte at the end is one byte
        {"", 0, 0, 0},                     // the terminator: 0, cursor stays
    };
    for (const auto &c : cases) {
        const char *p = c.text;
        EXPECT_EQ(ACDBFoldCharForCompare(p), c.compare) << c.text;
        EXPECT_EQ(p - c.text, c.length) << c.text;
        p = c.text;
        const unsigned short m = ACDBFoldCharForMatch(p);
        EXPECT_EQ(m, c.match) << c.text;
    }
}

TEST(ACDBFold, CountedComparison)
{
    const std::string a = "abcdefghijklmnopXYZ", b = "ABCDEFGHIJKLMNOPqrs";
    EXPECT_EQ(ACDBCompareFoldedN(a.c_str(), b.c_str(), 16, ACDBFoldCharForMatch), 0);
    EXPECT_NE(ACDBCompareFoldedN(a.c_str(), b.c_str(), 17, ACDBFoldCharForMatch), 0);
    EXPECT_EQ(ACDBCompareFoldedN("x", "y", 0, ACDBFoldCharForMatch), 0);
    EXPECT_EQ(ACDBCompareFoldedN("x", "y", -3, ACDBFoldCharForMatch), 0);
    EXPECT_EQ(ACDBCompareFoldedN("ab", "abc", 16, ACDBFoldCharForMatch), -1);
    EXPECT_GT(ACDBCompareFoldedN("abc", "ab", 16, ACDBFoldCharForMatch), 0);
    EXPECT_EQ(ACDBCompareFoldedN("ab", "AB", 16, ACDBFoldCharForMatch), 0);
    // Characters, not bytes, are counted.
    const std::string k1 = sjis(u8"あいうえおかきくけこさしすせそたX"), k2 = sjis(u8"アイウエオカキクケコサシスセソタY");
    EXPECT_EQ(ACDBCompareFoldedN(k1.c_str(), k2.c_str(), 16, ACDBFoldCharForMatch), 0);
    EXPECT_NE(ACDBCompareFoldedN(k1.c_str(), k2.c_str(), 17, ACDBFoldCharForMatch), 0);
}

TEST(ACDBFold, Search)
{
    const struct {
        const char *text;
        const char *pattern;
        bool found;
        int start;
        int end;
    } cases[] = {
        {"abcbc", "bc", true, 1, 3},
        {"abcbc", "BC", true, 1, 3},
        {"abc", "", true, 0, 0},
        {"", "", true, 0, 0},
        {"", "a", false, 0, 0},
        {"abc", "abcd", false, 0, 0},
        {"abc", "c", true, 2, 3},
        {"ab", "x", false, 0, 0},
    };
    for (const auto &c : cases) {
        int start = -7, end = -7;
        EXPECT_EQ(ACDBFindFolded(c.text, c.pattern, &start, &end, ACDBFoldCharForMatch), c.found)
            << c.text << " / " << c.pattern;
        if (c.found) {
            EXPECT_EQ(start, c.start) << c.text << " / " << c.pattern;
            EXPECT_EQ(end, c.end) << c.text << " / " << c.pattern;
        }
    }
    // Positions step over whole characters: the trail byte 0x83 of ャ
    // (0x83 0x83) is never a start, and offsets count bytes.
    const std::string text = sjis(u8"ャあいう"), pattern = sjis(u8"イウ");
    int start = 0, end = 0;
    ASSERT_TRUE(ACDBFindFolded(text.c_str(), pattern.c_str(), &start, &end, ACDBFoldCharForMatch));
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 8);
    const std::string lead("\x83\x83\x83", 3);
    EXPECT_FALSE(ACDBFindFolded(lead.c_str(), "\x83\x41", &start, &end, ACDBFoldCharForMatch));
    // Half-width text matched by full-width pattern: end is in the text's bytes.
    const std::string halfText = sjis(u8"xｶﾞｷy"), fullPattern = sjis(u8"がき");
    ASSERT_TRUE(ACDBFindFolded(halfText.c_str(), fullPattern.c_str(), &start, &end, ACDBFoldCharForMatch));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 4);
}

} // namespace

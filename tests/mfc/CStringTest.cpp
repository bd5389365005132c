/*
 * Checks that CString treats Shift-JIS text as whole characters while its positions and lengths
 * count bytes. The test characters have trail bytes equal to a backslash, 'A' or 'a', so code that
 * goes byte by byte gives a visibly different result. Searching, case changes, editing, cutting,
 * formatting and direct buffer access are covered, each test building its own strings.
 */
#include "platform/mfc/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Shift-JIS bytes used below: 表 = 95 5C and ソ = 83 5C (trail byte '\\'),
// ア = 83 41 (trail byte 'A'), ヂ = 83 61 (trail byte 'a').
#define HYO "\x95\x5c"
#define SO "\x83\x5c"
#define A_KANA "\x83\x41"
// As macros these stay separate literals. A hex escape takes in all hex digits after it, so
// "\x83\x61a" in one piece would not mean this character followed by 'a'.
#define DI "\x83\x61"

// Copies by length, so a zero byte inside the string would show in a comparison instead of ending
// it.
std::string str(const CString &s) { return std::string(static_cast<LPCSTR>(s), s.GetLength()); }

struct FindCase {
    const char *text;
    char ch;
    int find;
    int reverseFind;
};

TEST(CString, CharacterSearchesSkipTrailBytes)
{
    // Results are byte offsets. In the third case the bytes are C, colon, backslash, 95, 5C,
    // backslash, x: the real backslashes are at 2 and 5, and the 5C at 4 is a trail byte.
    const FindCase cases[] = {
        {HYO, '\\', -1, -1},
        {"C:\\" HYO, '\\', 2, 2},
        {"C:\\" HYO "\\x", '\\', 2, 5},
        {"C:\\" SO SO, '\\', 2, 2},
        {SO "\\" SO, '\\', 2, 2},
        {"a" A_KANA "A", 'A', 3, 3},
        {DI "a", 'a', 2, 2},
        {"", '\\', -1, -1},
        // A lead byte at the very end stands alone.
        {"ab\x83", '\x83', 2, 2},
    };
    for (const FindCase &c : cases) {
        const CString s(c.text);
        EXPECT_EQ(s.Find(c.ch), c.find) << c.text;
        EXPECT_EQ(s.ReverseFind(c.ch), c.reverseFind) << c.text;
    }
    EXPECT_EQ(CString("\\" HYO "\\").Find('\\', 1), 3);
    EXPECT_EQ(CString("a\\b").Find('\\', 2), -1);
}

TEST(CString, SubstringSearchMatchesOnlyAtCharacterBoundaries)
{
    // The bytes are 83 5C 83 41 5C 83 41, with characters starting at 0, 2, 4 and 5.
    const CString s(SO A_KANA "\\" A_KANA);
    EXPECT_EQ(s.Find("\x5c\x83"), 4); // not 1, which straddles ソ and ア
    EXPECT_EQ(CString(SO A_KANA).Find("\x5c\x83"), -1);
    EXPECT_EQ(s.Find("\\" A_KANA), 4);
    EXPECT_EQ(s.Find(A_KANA), 2);
    EXPECT_EQ(s.Find(A_KANA, 3), 5);
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.FindOneOf("x\\"), 4);
    EXPECT_EQ(s.FindOneOf("A"), -1);
    // The set is taken as whole characters too: the answer is 2, not 0, although the character at
    // 0 has the same lead byte 83.
    EXPECT_EQ(s.FindOneOf(A_KANA), 2);
}

TEST(CString, CaseOperationsLeaveDoubleByteCharactersAlone)
{
    // Changing case byte by byte would turn 83 61 into 83 41, which is another character.
    CString s("ab" DI "c" A_KANA "z");
    s.MakeUpper();
    EXPECT_EQ(str(s), "AB" DI "C" A_KANA "Z");
    s.MakeLower();
    EXPECT_EQ(str(s), "ab" DI "c" A_KANA "z");

    EXPECT_EQ(CString("Hello").CompareNoCase("hELLO"), 0);
    EXPECT_NE(CString(A_KANA).CompareNoCase(DI), 0); // trail bytes 'A' and 'a' differ
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(CString("abd").Compare("abc"), 0);
    // Bytes compare unsigned: a lead byte sorts after ASCII.
    EXPECT_GT(CString(HYO).Compare("z"), 0);
}

TEST(CString, EditingWalksWholeCharacters)
{
    CString s("a\\" SO "\\");
    EXPECT_EQ(s.Replace('\\', '/'), 2);
    EXPECT_EQ(str(s), "a/" SO "/");

    CString r(SO "\\\\");
    r.TrimRight('\\');
    EXPECT_EQ(str(r), SO);
    // The string now ends in 83 5C, so its last byte equals the trimmed character.
    r.TrimRight('\\'); // the trail byte of ソ is not trimmed
    EXPECT_EQ(str(r), SO);

    CString t("  x y \t\r\n");
    t.TrimLeft();
    t.TrimRight();
    EXPECT_EQ(str(t), "x y");

    CString m(SO "\\" HYO);
    EXPECT_EQ(m.Remove('\\'), 1);
    EXPECT_EQ(str(m), SO HYO);

    CString rev("a" HYO "b");
    // Characters change places but the two bytes of each keep their order; reversed bytes would
    // give 5C 95.
    rev.MakeReverse();
    EXPECT_EQ(str(rev), "b" HYO "a");

    EXPECT_EQ(str(CString("ab" SO "cd").SpanExcluding("\\c")), "ab" SO);
    EXPECT_EQ(str(CString("aab").SpanIncluding("a")), "aa");

    CString path("dir\\" HYO "\\file.txt");
    EXPECT_EQ(path.Replace("\\", "/"), 2);
    EXPECT_EQ(str(path), "dir/" HYO "/file.txt");

    CString ins("ac");
    // Insert and Delete return the new length. Index 99 lies past the end, so the text is
    // appended: "abc" becomes "abcd".
    EXPECT_EQ(ins.Insert(1, 'b'), 3);
    EXPECT_EQ(ins.Insert(99, "d"), 4);
    EXPECT_EQ(ins.Delete(0, 2), 2);
    EXPECT_EQ(str(ins), "cd");
}

TEST(CString, MidLeftRightCountBytesAndClamp)
{
    const CString s("C:\\" HYO "\\file");
    // The last real backslash is at 5, after the double-byte character at 3 and 4. Left(5)
    // therefore ends on a character boundary, and Mid(6) starts at the file name.
    const int cut = s.ReverseFind('\\');
    EXPECT_EQ(str(s.Left(cut)), "C:\\" HYO);
    EXPECT_EQ(str(s.Mid(cut + 1)), "file");
    EXPECT_EQ(str(s.Right(4)), "file");
    EXPECT_EQ(str(s.Mid(3, 2)), HYO);
    EXPECT_EQ(str(s.Left(-1)), "");
    EXPECT_EQ(str(s.Left(100)), str(s));
    EXPECT_EQ(str(s.Mid(100)), "");
    // A negative start counts as 0 and leaves the count at 2.
    EXPECT_EQ(str(s.Mid(-5, 2)), "C:");
    EXPECT_EQ(str(s.Right(100)), str(s));
}

TEST(CString, FormatAndConcatenation)
{
    CString s;
    s.Format("%s/%d/%f/%.2f", HYO, -42, 1.5, 2.345);
    EXPECT_EQ(str(s), HYO "/-42/1.500000/2.35");
    s.Format("%05d|%-3s|%x", 42, "a", 255);
    EXPECT_EQ(str(s), "00042|a  |ff");
    CString big;
    // The result has to grow to fit 5000 characters. The temporary std::string lives until the end
    // of the full expression, so its pointer holds during the call.
    big.Format("%s", std::string(5000, 'x').c_str());
    EXPECT_EQ(big.GetLength(), 5000);

    CString a("ab");
    // The source is the string's own buffer, so its text must survive the growth of the target.
    a += a;
    a += 'c';
    EXPECT_EQ(str(a), "ababc");
    EXPECT_EQ(str("x" + a + "y"), "xababcy");
    a = a.Mid(1, 2); // assignment from a piece of itself
    EXPECT_EQ(str(a), "ba");
    EXPECT_TRUE(a == "ba");
    EXPECT_TRUE("ba" == a);
    EXPECT_TRUE(a != CString("b"));
}

TEST(CString, BufferAccess)
{
    CString s;
    char *p = s.GetBuffer(10);
    // Six bytes include the terminator, which ReleaseBuffer needs to find the length when given
    // none.
    std::memcpy(p, "hello", 6);
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    // Asking for 0 characters keeps the present text, so cutting "hello" at index 2 leaves "he".
    p = s.GetBuffer(0);
    p[2] = '\0';
    s.ReleaseBuffer(); // finds the new terminator
    EXPECT_EQ(str(s), "he");
    // The length becomes 3 at once, so index 2, until now the terminator, can be written and no
    // ReleaseBuffer follows.
    s.GetBufferSetLength(3)[2] = 'y';
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s[2], 'y');
    EXPECT_EQ(s.GetAt(99), '\0');
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(static_cast<LPCSTR>(s), "");
    // A null pointer makes an empty string, and its conversion still gives a valid pointer.
    EXPECT_STREQ(static_cast<LPCSTR>(CString(static_cast<LPCSTR>(nullptr))), "");
}

} // namespace

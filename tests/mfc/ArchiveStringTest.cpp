/*
 * Checks the exact bytes that CArchive stores for strings, numbers and times, and what it makes of
 * such bytes when loading. Data passes through real files in a temporary folder: one helper stores
 * a string and returns the raw bytes, the other writes raw bytes and loads a string from them.
 * Expected bytes are spelled out by hand, so an error made alike in storing and loading still
 * shows. Damaged input has to end in an archive exception.
 */
#include "platform/mfc/Archive.h"
#include "platform/mfc/Time.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes ints so that values such as 0xFF can stand in the braces without a narrowing error. Zero
// bytes are kept, because the string grows by one char at a time.
std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += static_cast<char>(b);
    return s;
}

std::string storeString(const QZTest::TempDir &dir, const CString &s)
{
    const std::string path = dir.file("s.bin");
    {
        // The inner scope closes the file before it is read back. The archive is closed first, as
        // it still has to flush its buffer into the file.
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        ar << s;
        ar.Close();
    }
    return QZTest::readFileBytes(path);
}

// An exception from the read passes through to the caller, with archive and file cleaned up on the
// way; the test of bad lengths relies on this.
CString loadString(const QZTest::TempDir &dir, const std::string &stored)
{
    const std::string path = dir.file("l.bin");
    QZTest::writeFileBytes(path, stored);
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    CString s;
    ar >> s;
    return s;
}

// The length prefix of the stored form, written out by hand from the format:
// a byte below 255; 0xFF and a 16-bit length below 0xFFFE; else 0xFF, 0xFFFF
// and a 32-bit length; little-endian.
struct LengthCase {
    int length;
    std::string prefix;
};

TEST(CStringArchive, StoredFormIsByteExactAtEveryLengthBoundary)
{
    // The lengths sit on both sides of each change of form. 255 needs the longer form because the
    // byte 0xFF is the escape, and 65534 because 0xFFFE marks Unicode text. 70000 is 0x11170,
    // stored as 70 11 01 00.
    const LengthCase cases[] = {
        {0, bytes({0x00})},
        {254, bytes({0xFE})},
        {255, bytes({0xFF, 0xFF, 0x00})},
        {65533, bytes({0xFF, 0xFD, 0xFF})},
        {65534, bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {65535, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {70000, bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    QZTest::TempDir dir;
    for (const LengthCase &c : cases) {
        // Text with double-byte characters and every byte value but 0.
        std::string text;
        // Gives 1, 8, 15 and so on, never 0. As 7 and 255 share no factor, 255 steps pass through
        // every value from 1 to 255.
        for (int i = 0; i < c.length; ++i)
            text += static_cast<char>(1 + (i * 7) % 255);
        const CString s(text.data(), c.length);
        ASSERT_EQ(s.GetLength(), c.length);
        const std::string stored = storeString(dir, s);
        EXPECT_EQ(stored, c.prefix + text) << c.length;
        const CString back = loadString(dir, stored);
        EXPECT_EQ(std::string(back, back.GetLength()), text) << c.length;
    }
}

TEST(CStringArchive, ReadsSeveralStringsInARowAndTheUnicodeForm)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("m.bin");
    // "ab", the Unicode marker form of "XY", then "" and "\x95\x5c".
    QZTest::writeFileBytes(path, bytes({2, 'a', 'b', 0xFF, 0xFE, 0xFF, 2, 'X', 0, 'Y', 0, 0, 2, 0x95, 0x5c}));
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    CString a, b, c, d;
    // Each read must stop exactly where its string ends. The length 2 of the Unicode form counts
    // characters, so four bytes follow it; taking it as bytes would start the next string inside
    // "XY".
    ar >> a >> b >> c >> d;
    EXPECT_STREQ(a, "ab");
    EXPECT_STREQ(b, "XY");
    EXPECT_STREQ(c, "");
    EXPECT_STREQ(d, "\x95\x5c");
}

TEST(CStringArchive, ShortOrHostileLengthsFailWithAnArchiveException)
{
    // The input ends before the length, inside it, or before the announced text. The last case
    // announces 0x3FFFFFFF Unicode characters, which is 0x7FFFFFFE bytes, just within a signed
    // 32-bit size.
    const std::string cases[] = {
        bytes({}),
        bytes({5, 'a', 'b'}),
        bytes({0xFF, 0x00}),
        bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11}),
        bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00, 'x'}),
        // About 4 GB announced, a few bytes there: must not allocate it.
        bytes({0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a', 'b'}),
        bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
        bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F}),
    };
    QZTest::TempDir dir;
    for (const std::string &stored : cases) {
        try {
            loadString(dir, stored);
            ADD_FAILURE() << "no exception for " << stored.size() << " bytes";
        } catch (CArchiveException *e) {
            EXPECT_TRUE(e->m_cause == CArchiveException::endOfFile || e->m_cause == CArchiveException::badIndex);
            // MFC throws exceptions by pointer, so the handler has to release the object.
            e->Delete();
        }
    }
}

TEST(CStringArchive, ValuesAndTimesRoundTrip)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("v.bin");
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        // The casts choose the overload and so the stored width: 1, 2, 4, 4, 8 and 4 bytes, 23 in
        // all. The time is 31536000 seconds, 0x01E13380, which gives the last four bytes 80 33 E1
        // 01.
        ar << static_cast<BYTE>(1) << static_cast<WORD>(0x0302) << static_cast<LONG>(-2) << static_cast<DWORD>(7)
           << 1.5 << CTime(86400 * 365);
    }
    EXPECT_EQ(QZTest::readFileBytes(path),
              bytes({1, 2, 3, 0xFE, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x80, 0x33, 0xE1, 0x01}));
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    BYTE b;
    WORD w;
    LONG l;
    DWORD d;
    double x;
    CTime t;
    ar >> b >> w >> l >> d >> x >> t;
    EXPECT_EQ(b, 1);
    EXPECT_EQ(w, 0x0302);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(d, 7u);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(t.GetTime(), 86400 * 365);
}

} // namespace

// The file archive on real files (Windows tree, under Wine).
#include "framework/core/Err.h"
#include "framework/core/win32/WARC.h"
#include "platform/mfc/Archive.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ;
using QZTest::readFileBytes;
using QZTest::TempDir;
using QZTest::writeFileBytes;

namespace {

void writeText(const std::string &path, const char *mode, const std::string &text)
{
    // Destroying the local archive ends the write, and the tests read the file back right after
    // the call, so the bytes have to be on disk when this returns.
    TmpWArc a(path.c_str(), mode);
    a.write(text.data(), static_cast<int>(text.size()));
}

std::string readAll(const std::string &path, const char *mode = "r")
{
    TmpWArc a(path.c_str(), mode);
    std::string out;
    char buf[100];
    int n = 0;
    do {
        // This read reports the count it got instead of failing at the end of the file, so a short
        // last piece is kept and a count of 0 ends the loop.
        a.read(buf, sizeof buf, &n);
        out.append(buf, n);
    } while (n > 0);
    return out;
}

bool openFails(const std::string &path, const char *mode)
{
    try {
        TmpWArc a(path.c_str(), mode);
    } catch (CFileException *e) {
        // MFC throws its exceptions by pointer, so a handler that swallows one frees it with
        // Delete.
        e->Delete();
        return true;
    }
    return false;
}

TEST(TmpWArc, Modes)
{
    TempDir dir;
    const std::string f = dir.file("a.bin");

    EXPECT_TRUE(openFails(f, "r"));  // missing
    EXPECT_TRUE(openFails(f, "w"));  // "w" does not create

    writeText(f, "cw", "hello world");
    EXPECT_EQ(readFileBytes(f), "hello world");
    writeText(f, "cw", "abc"); // truncates
    EXPECT_EQ(readFileBytes(f), "abc");
    writeText(f, "w", "X"); // existing, not truncated
    // Writing starts at offset 0, so one byte replaces the 'a' and the other two stay.
    EXPECT_EQ(readFileBytes(f), "Xbc");
    writeText(f, "ctw", "YZ"); // existing, not truncated
    EXPECT_EQ(readFileBytes(f), "YZc");

    const std::string g = dir.file("b.bin");
    writeText(g, "ctw", "new"); // created when missing
    EXPECT_EQ(readFileBytes(g), "new");

    EXPECT_EQ(readAll(g, "r"), "new");
    EXPECT_EQ(readAll(g, "whatever"), "new"); // unknown modes read
}

TEST(TmpWArc, ShortReadThrowsAndKeepsThePosition)
{
    TempDir dir;
    const std::string f = dir.file("s.bin");
    writeFileBytes(f, "0123456789");
    TmpWArc a(f.c_str(), "r");
    EXPECT_TRUE(a.isRandomAccess());
    a.seek(8);
    char out[4] = {};
    try {
        // Only two of the ten bytes are left after offset 8, so a request for four cannot be met.
        a.readExact(out, 4);
        FAIL();
    } catch (Err e) {
        EXPECT_EQ(e, ErrBadData);
    }
    EXPECT_EQ(a.tell(), 8);
    a.readExact(out, 2);
    EXPECT_EQ(std::string(out, 2), "89");
}

TEST(TmpWArc, SkipReadsInPieces)
{
    TempDir dir;
    const std::string f = dir.file("k.bin");
    writeFileBytes(f, std::string(40010, 'x') + "TAIL");

    class Counting : public TmpWArc {
    public:
        using TmpWArc::TmpWArc;
        // skip reaches this override through the virtual call, so pieces lists the reads it makes:
        // 40000 = 16384 + 16384 + 7232.
        void readExact(void *buffer, int length) override
        {
            pieces.push_back(length);
            TmpWArc::readExact(buffer, length);
        }
        std::vector<int> pieces;
    } a(f.c_str(), "r");
    a.skip(40000);
    EXPECT_EQ(a.pieces, (std::vector<int>{16384, 16384, 7232}));
    EXPECT_EQ(a.tell(), 40000);
    a.skip(10);
    char tail[4];
    a.readExact(tail, 4);
    EXPECT_EQ(std::string(tail, 4), "TAIL");
}

TEST(TmpWArc, BufferedPositionsStayExact)
{
    TempDir dir;
    const std::string f = dir.file("p.bin");
    {
        // Back-patched lengths: write, seek back, patch, seek to the end.
        TmpWArc a(f.c_str(), "cw");
        a.writeInt32(0x01020304);
        LengthPrefixedBlock blk(a);
        std::string big(100000, 'q');
        blk.archive().write(big.data(), static_cast<int>(big.size()));
        blk.archive().writeInt32(7);
        // The length counts the payload, 100000 + 4, and not its own four-byte prefix.
        EXPECT_EQ(blk.finish(), 100004);
        EXPECT_EQ(a.tell(), 4 + 4 + 100004);
        a.writeEndMarker();
    }
    std::string bytes = readFileBytes(f);
    ASSERT_EQ(bytes.size(), 4u + 4 + 100004 + 4);
    // 100004 is 0x000186A4, stored low byte first; the explicit size 4 keeps the trailing zero
    // byte in the string.
    EXPECT_EQ(bytes.substr(4, 4), std::string("\xA4\x86\x01\x00", 4));

    TmpWArc r(f.c_str(), "r");
    EXPECT_EQ(r.readInt32(), 0x01020304);
    EXPECT_EQ(r.readInt32(), 100004);
    r.seek(4 + 4 + 100000);
    EXPECT_EQ(r.readInt32(), 7);
    r.readEndMarker();
    EXPECT_EQ(r.tell(), static_cast<int>(bytes.size()));
    r.seek(2);
    // Offset 2 falls inside the first integer, stored as 04 03 02 01, so the bytes read are 02 01,
    // which is 0x0102.
    EXPECT_EQ(r.readInt16(), 0x0102);
    r.seek(9);
    EXPECT_EQ(r.readUInt8(), 'q');
}

TEST(WARC, HandsTheFileBackAtItsLogicalPosition)
{
    TempDir dir;
    const std::string f = dir.file("m.bin");
    writeFileBytes(f, "abcdefghij");
    CFile file(f.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    char c;
    ar.Read(&c, 1); // the archive reads ahead into its buffer
    {
        WARC w(&ar);
        // The position counts what the archive has handed out, 1 byte, and not how far the
        // read-ahead has moved the file.
        EXPECT_EQ(w.tell(), 1);
        char two[2];
        w.readExact(two, 2);
        EXPECT_EQ(std::string(two, 2), "bc");
    }
    // With w destroyed, 1 byte read through ar and 2 through w leave the file at 3, and ar goes on
    // with the fourth byte.
    EXPECT_EQ(file.GetPosition(), 3u);
    ar.Read(&c, 1);
    EXPECT_EQ(c, 'd');
}

} // namespace

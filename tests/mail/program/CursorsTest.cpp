// The program's cursors, loaded from its resources the way its windows load
// them, against the cursor files they were compiled from: the hot spot and
// every pixel of the mask and the picture as Windows holds them.
#include "mail/app/CWndContent.h"
#include "tests/support/TestPaths.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A one-bit 32 x 32 cursor file: its hot spot and its two planes, rows top
// first, one bit per pixel (AND: 1 transparent; XOR: 1 white).
struct CursorFile {
    int hotX = -1, hotY = -1;
    bool andBit[32][32] = {};
    bool xorBit[32][32] = {};
};

uint32_t le(const std::string &d, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(d.at(at + i));
    return v;
}

bool readCursorFile(const std::string &path, CursorFile &out)
{
    std::ifstream in(path, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 22 || le(d, 2, 2) != 2 || le(d, 4, 2) != 1)
        return false;
    if (le(d, 6, 1) != 32 || le(d, 7, 1) != 32)
        return false;
    out.hotX = static_cast<int>(le(d, 10, 2));
    out.hotY = static_cast<int>(le(d, 12, 2));
    const size_t image = le(d, 18, 4);
    const size_t header = le(d, image, 4);
    if (le(d, image + 14, 2) != 1 || le(d, image + 8, 4) != 64)
        return false;
    const size_t xorAt = image + header + 8; // two palette entries
    const size_t andAt = xorAt + 32 * 4;
    if (d.size() < andAt + 32 * 4)
        return false;
    for (int row = 0; row < 32; ++row) {
        const int y = 31 - row; // stored bottom-up
        for (int x = 0; x < 32; ++x) {
            const int bit = 0x80 >> (x % 8);
            out.xorBit[y][x] = (static_cast<unsigned char>(d[xorAt + row * 4 + x / 8]) & bit) != 0;
            out.andBit[y][x] = (static_cast<unsigned char>(d[andAt + row * 4 + x / 8]) & bit) != 0;
        }
    }
    return true;
}

TEST(ProgramCursors, LoadWithTheirHotSpotsAndPictures)
{
    const struct {
        int id;
        const char *file;
        int hotX, hotY;
    } cases[] = {
        {153, "content153.cur", 15, 15},
        {3136, "partdrop3136.cur", 0, 0},
        {3137, "partnodrop3137.cur", 15, 15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        CursorFile file;
        ASSERT_TRUE(readCursorFile(QZTest::treePath(QZ_MAIL_BITMAPS_DIR, c.file), file));
        EXPECT_EQ(file.hotX, c.hotX);
        EXPECT_EQ(file.hotY, c.hotY);
        // The hot spot lies on black ink: the point the cursor shows.
        EXPECT_FALSE(file.andBit[c.hotY][c.hotX]);
        EXPECT_FALSE(file.xorBit[c.hotY][c.hotX]);

        HCURSOR cursor = ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.id));
        ASSERT_NE(cursor, nullptr);
        ICONINFO info = {};
        ASSERT_TRUE(::GetIconInfo(cursor, &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(static_cast<int>(info.xHotspot), c.hotX);
        EXPECT_EQ(static_cast<int>(info.yHotspot), c.hotY);
        // A one-bit cursor: one mask bitmap twice its height, AND over XOR.
        EXPECT_EQ(info.hbmColor, nullptr);
        BITMAP bm = {};
        ASSERT_TRUE(::GetObjectA(info.hbmMask, sizeof bm, &bm));
        ASSERT_EQ(bm.bmWidth, 32);
        ASSERT_EQ(bm.bmHeight, 64);
        ASSERT_EQ(bm.bmBitsPixel, 1);
        std::vector<unsigned char> bits(static_cast<size_t>(bm.bmWidthBytes) * 64);
        ASSERT_EQ(::GetBitmapBits(info.hbmMask, static_cast<LONG>(bits.size()), bits.data()),
                  static_cast<LONG>(bits.size()));
        int wrong = 0, ink = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int bit = 0x80 >> (x % 8);
                const bool a = (bits[y * bm.bmWidthBytes + x / 8] & bit) != 0;
                const bool o = (bits[(y + 32) * bm.bmWidthBytes + x / 8] & bit) != 0;
                wrong += (a != file.andBit[y][x]) + (o != file.xorBit[y][x]);
                ink += !a && !o;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(ink, 20);
        ::DeleteObject(info.hbmMask);
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
    }
    // The three are distinct pictures.
    CursorFile a, b, c;
    ASSERT_TRUE(readCursorFile(QZTest::treePath(QZ_MAIL_BITMAPS_DIR, "content153.cur"), a));
    ASSERT_TRUE(readCursorFile(QZTest::treePath(QZ_MAIL_BITMAPS_DIR, "partdrop3136.cur"), b));
    ASSERT_TRUE(readCursorFile(QZTest::treePath(QZ_MAIL_BITMAPS_DIR, "partnodrop3137.cur"), c));
    EXPECT_NE(std::memcmp(a.andBit, b.andBit, sizeof a.andBit), 0);
    EXPECT_NE(std::memcmp(b.andBit, c.andBit, sizeof b.andBit), 0);
    EXPECT_NE(std::memcmp(a.andBit, c.andBit, sizeof a.andBit), 0);
}

// The editing surface's window class carries the program's own cursor.
TEST(ProgramCursors, TheContentWindowsClassTakesCursor153)
{
    CWinApp app("cursor test");
    WNDCLASSA wc = {};
    ASSERT_TRUE(::GetClassInfoA(AfxGetInstanceHandle(), CWndContent::windowClass(), &wc));
    EXPECT_EQ(wc.hCursor, ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(153)));
    EXPECT_NE(wc.hCursor, ::LoadCursorA(nullptr, IDC_IBEAM));
}

} // namespace

// The thumbnail holder: DIB geometry, rows, and the pixels each drawing road
// leaves in a memory device context (read back with GetPixel under Wine).
#include "framework/bitmap/imageio/ThumbnailImage.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/winenv/WDC.h"
#include "platform/mfc/win32/Gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace QZ;

namespace {

// Rows are padded to a multiple of four bytes: 33 pixels at 24 bits take 99 bytes and a stride of
// 100, and 3 pixels take 9 and a stride of 12. At 32 bits there is nothing to pad. The image size
// is the stride times the height.
TEST(ThumbnailImage, StrideAndSizeFollowTheDepth)
{
    struct Case {
        int w, h, bits, stride;
        uint32_t size;
    } cases[] = {
        {100, 75, 24, 300, 22500}, {100, 75, 32, 400, 30000}, {33, 10, 24, 100, 1000},
        {1, 1, 24, 4, 4},          {3, 2, 24, 12, 24},        {5, 3, 32, 20, 60},
    };
    for (const Case &c : cases) {
        ThumbnailImage t;
        ASSERT_TRUE(t.create(c.w, c.h, c.bits)) << c.w << "x" << c.h << "@" << c.bits;
        EXPECT_EQ(t.rowStride(), c.stride);
        EXPECT_EQ(t.imageSize(), c.size);
        EXPECT_EQ(t.header.biSize, 40u);
        EXPECT_EQ(t.header.biWidth, c.w);
        EXPECT_EQ(t.header.biHeight, -c.h); // top-down
        EXPECT_EQ(t.header.biPlanes, 1);
        // With BI_BITFIELDS the colour masks tell GDI where each channel lies. The holder fills
        // them in for 24 bits as well, although BI_RGB does not use them.
        EXPECT_EQ(t.header.biCompression, c.bits == 32 ? DWORD(BI_BITFIELDS) : DWORD(BI_RGB));
        EXPECT_EQ(t.colorMasks[0], 0xFF0000u);
        EXPECT_EQ(t.colorMasks[2], 0x0000FFu);
        EXPECT_NE(t.pixels(), nullptr);
    }
}

// create has to check the request before it gives up the old pixels. An unchanged pointer together
// with the old size, depth and stride shows that a refusal touched nothing.
TEST(ThumbnailImage, RefusedDepthsAndSizesLeaveTheHolderAsItWas)
{
    ThumbnailImage t;
    ASSERT_TRUE(t.create(100, 75, 24));
    const uint8_t *before = t.pixels();
    for (int bits : {16, 8, 1, 0, 48})
        EXPECT_FALSE(t.create(40, 30, bits)) << bits;
    EXPECT_FALSE(t.create(0, 30, 24));
    EXPECT_FALSE(t.create(30, -1, 32));
    // One row would be 2^30 * 4 = 2^32 bytes, which wraps to 0 in 32 bits, so the size check must
    // not be done in 32-bit arithmetic alone.
    EXPECT_FALSE(t.create(0x40000000, 4, 32)); // more than 2^31 bytes
    EXPECT_EQ(t.pixels(), before);
    EXPECT_EQ(t.width(), 100);
    EXPECT_EQ(t.height(), 75);
    EXPECT_EQ(t.bitsPerPixel(), 24);
    EXPECT_EQ(t.rowStride(), 300);
    EXPECT_EQ(t.imageSize(), 22500u);
}

TEST(ThumbnailImage, RowsTakeFourBytesPerSourcePixel)
{
    const uint8_t src[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ThumbnailImage t24;
    ASSERT_TRUE(t24.create(5, 2, 24));
    // 0xEE does not occur in the source, so a byte written outside the span would show.
    std::memset(t24.data, 0xEE, t24.imageSize());
    // Three pixels from column 1 of row 1. At 24 bits the fourth byte of each source pixel (4, 8
    // and 12) is dropped; at 32 bits, further down, all four are copied.
    t24.setRow(1, 1, 3, src);
    const uint8_t *row = t24.pixels() + t24.rowStride();
    const uint8_t want24[] = {0xEE, 0xEE, 0xEE, 1, 2, 3, 5, 6, 7, 9, 10, 11, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(row, want24, sizeof want24), 0);
    // Row 0 untouched.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(t24.pixels()[i], 0xEE);

    ThumbnailImage t32;
    ASSERT_TRUE(t32.create(3, 1, 32));
    std::memset(t32.data, 0, t32.imageSize());
    t32.setRow(0, 0, 3, src);
    EXPECT_EQ(std::memcmp(t32.pixels(), src, 12), 0);

    // Spans that reach past either side are clipped; rows outside are ignored.
    std::memset(t32.data, 0, t32.imageSize());
    // The first source pixel falls left of the row, so the source has to advance with the clipped
    // start: column 0 receives bytes 5 to 8 and not 1 to 4.
    t32.setRow(-1, 0, 3, src);
    const uint8_t wantClipped[] = {5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(t32.pixels(), wantClipped, 12), 0);
    // Only column 2 is left in a row of three, so one of the three pixels is stored.
    t32.setRow(2, 0, 3, src);
    EXPECT_EQ(std::memcmp(t32.pixels() + 8, src, 4), 0);
    t32.setRow(0, 1, 3, src);
    t32.setRow(0, -1, 3, src);
}

TEST(ThumbnailImage, LayeredModeHoldsARootOverOneRGBLayer)
{
    ThumbnailImage t;
    // Set before create, which decides by it what to build: the depth 16 used below is refused in
    // the ordinary mode.
    t.layered = 1;
    ASSERT_TRUE(t.create(20, 10, 16)); // the depth is not used in this mode
    ASSERT_NE(t.layerTree(), nullptr);
    EXPECT_EQ(t.layerTree()->kind(), FBitmap::KindRoot);
    EXPECT_EQ(t.layerTree()->width, 20);
    ASSERT_EQ(t.layerTree()->layerCount(), 1);
    FBitmap *layer = t.layerTree()->layerAt(0);
    EXPECT_EQ(layer->kind(), FBitmap::KindRGB);
    ASSERT_NE(layer->alphaMask, nullptr);
    // Starts at 1 so that the 0 expected below has to come from uniformAlpha.
    uint16_t alpha = 1;
    EXPECT_TRUE(layer->uniformAlpha(&alpha));
    EXPECT_EQ(alpha, 0);
    EXPECT_EQ(layer->alphaMask->sampleBits(0), 8);
}

// A memory device context over a 32-bit DIB section of w x h, cleared to
// grey, that GetPixel reads.
struct MemoryDC {
    MemoryDC(int w, int h)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        // A negative height makes the section top-down. GetPixel counts y from the top either way.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void *bits = nullptr;
        dc.CreateCompatibleDC(nullptr);
        section = CreateDIBSection(dc.GetSafeHdc(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        // A new memory device context holds a 1 x 1 monochrome bitmap, so nothing useful can be
        // drawn until the section is selected. The old bitmap is kept for the destructor.
        old = SelectObject(dc.GetSafeHdc(), section);
        // Equal bytes give the same grey whatever the channel order, which marks the pixels that
        // no drawing has reached.
        std::memset(bits, 0x80, static_cast<size_t>(w) * h * 4);
    }
    ~MemoryDC()
    {
        // The section is taken out of the context first, since GDI does not delete a bitmap that
        // is still selected. The member dc is destroyed only after this body, so its handle is
        // still valid here.
        SelectObject(dc.GetSafeHdc(), old);
        DeleteObject(section);
    }
    COLORREF at(int x, int y) { return GetPixel(dc.GetSafeHdc(), x, y); }
    CDC dc;
    HBITMAP section = nullptr;
    HGDIOBJ old = nullptr;
};

// Picture pixel (x, y) of a 3 x 2 test picture as a COLORREF.
COLORREF colourAt(int x, int y) { return RGB(40 * x + 20, 100 * y + 50, 10 * (x + 3 * y)); }

// Writes the 3 x 2 test picture through setRow, in blue, green, red order, while a COLORREF has
// red in its low byte. Pixel (1, 1) is RGB(60, 150, 40) and is stored as 40, 150, 60, 0. All six
// colours differ, so a misplaced pixel is noticed.
void fill(ThumbnailImage &t)
{
    for (int y = 0; y < 2; ++y) {
        uint8_t row[12];
        for (int x = 0; x < 3; ++x) {
            const COLORREF c = colourAt(x, y);
            row[4 * x] = GetBValue(c);
            row[4 * x + 1] = GetGValue(c);
            row[4 * x + 2] = GetRValue(c);
            row[4 * x + 3] = 0;
        }
        t.setRow(0, y, 3, row);
    }
}

TEST(ThumbnailImage, DrawingMirrorsAsAskedOnBothRoads)
{
    for (int bits : {24, 32}) {
        ThumbnailImage t;
        ASSERT_TRUE(t.create(3, 2, bits));
        fill(t);
        // The road is the last argument of draw; both have to leave the same pixels.
        for (int road = 0; road < 2; ++road) {
            for (int m = 0; m < 4; ++m) {
                // The two low bits of m give the four cases: 0 none, 1 horizontal, 2 vertical, 3
                // both.
                const bool mh = (m & 1) != 0, mv = (m & 2) != 0;
                // A fresh grey surface for each case, so that pixels of an earlier drawing cannot
                // satisfy the checks.
                MemoryDC mem(8, 6);
                WDC surface(&mem.dc);
                // Right and bottom are exclusive: both rectangles are 3 x 2, so nothing is scaled.
                const RECT dst = {2, 1, 5, 3}, src = {0, 0, 3, 2};
                EXPECT_NE(t.draw(surface, dst, src, mh, mv, road == 1), 0);
                for (int y = 0; y < 6; ++y) {
                    for (int x = 0; x < 8; ++x) {
                        const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
                        int px = x - 2, py = y - 1;
                        // Mirrored, the leftmost target pixel x = 2 has px 0 and must show picture
                        // column 2 - 0 = 2.
                        if (mh)
                            px = 2 - px;
                        if (mv)
                            py = 1 - py;
                        const COLORREF want = inside ? colourAt(px, py) : RGB(0x80, 0x80, 0x80);
                        EXPECT_EQ(mem.at(x, y), want) << "bits " << bits << " road " << road << " mirror "
                                                      << m << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(ThumbnailImage, DrawingStretchesASourceRectangle)
{
    ThumbnailImage t;
    ASSERT_TRUE(t.create(3, 2, 24));
    fill(t);
    for (int road = 0; road < 2; ++road) {
        MemoryDC mem(6, 4);
        WDC surface(&mem.dc);
        // The lower right 2 x 1 pixels, doubled.
        const RECT dst = {0, 0, 4, 2}, src = {1, 1, 3, 2};
        EXPECT_NE(t.draw(surface, dst, src, false, false, road == 1), 0);
        // Target columns 0 and 1 show picture column 1, columns 2 and 3 show column 2, and both
        // rows show row 1. The exact comparison demands repeated pixels; blending neighbours would
        // fail it.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(mem.at(x, y), colourAt(1 + x / 2, 1)) << "road " << road << " at " << x << "," << y;
        // The first pixels to the right of the target and below it must still be grey.
        EXPECT_EQ(mem.at(4, 0), RGB(0x80, 0x80, 0x80));
        EXPECT_EQ(mem.at(0, 2), RGB(0x80, 0x80, 0x80));
    }
}

// Three holders have no DIB to draw: one never created, one in layered mode and one released. Each
// must answer 0, and the surface must stay grey everywhere.
TEST(ThumbnailImage, NothingToDrawAnswersZero)
{
    MemoryDC mem(4, 4);
    WDC surface(&mem.dc);
    const RECT r = {0, 0, 4, 4};
    ThumbnailImage empty;
    EXPECT_EQ(empty.draw(surface, r, r, false, false, false), 0);
    EXPECT_EQ(empty.draw(surface, r, r, false, false, true), 0);
    ThumbnailImage layered;
    layered.layered = 1;
    ASSERT_TRUE(layered.create(4, 4, 24));
    EXPECT_EQ(layered.draw(surface, r, r, true, true, false), 0);
    ThumbnailImage released;
    ASSERT_TRUE(released.create(4, 4, 24));
    released.release();
    EXPECT_EQ(released.draw(surface, r, r, false, false, false), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(mem.at(x, y), RGB(0x80, 0x80, 0x80));
}

} // namespace

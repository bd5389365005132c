// The frame's captioned button pictures as the program's resources hold
// them: the frames side by side, each as large as its button (four for the
// mode buttons, five for the tabs, the start and the tool buttons); every
// frame carries its caption's or pictogram's ink, centred, one pixel
// further in where the button looks pressed, and in the disabled grey in
// the disabled frame.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, pixels = 0;
    bool onlyGrey = true; // every ink pixel is the disabled grey
};

struct Strip {
    explicit Strip(int id)
    {
        HBITMAP bitmap = static_cast<HBITMAP>(
            ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        if (!bitmap)
            return;
        BITMAP info = {};
        ::GetObjectA(bitmap, sizeof info, &info);
        w = info.bmWidth;
        h = info.bmHeight;
        BITMAPINFO want = {};
        want.bmiHeader.biSize = sizeof want.bmiHeader;
        want.bmiHeader.biWidth = w;
        want.bmiHeader.biHeight = -h;
        want.bmiHeader.biPlanes = 1;
        want.bmiHeader.biBitCount = 32;
        px.resize(static_cast<size_t>(w) * h);
        HDC dc = ::GetDC(nullptr);
        ::GetDIBits(dc, bitmap, 0, h, px.data(), &want, DIB_RGB_COLORS);
        ::ReleaseDC(nullptr, dc);
        ::DeleteObject(bitmap);
    }
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF; }
    // The caption's ink in one frame: black or the disabled grey, away from
    // the frame's edges (where the bevels are).
    Ink inkOf(int frame, int frameWidth) const
    {
        Ink ink;
        for (int y = 2; y < h - 2; ++y)
            for (int x = 2; x < frameWidth - 2; ++x) {
                const uint32_t v = at(frame * frameWidth + x, y);
                if (v != 0 && v != 0xA0A0A0)
                    continue;
                ink.onlyGrey = ink.onlyGrey && v == 0xA0A0A0;
                ++ink.pixels;
                ink.left = x < ink.left ? x : ink.left;
                ink.right = x > ink.right ? x : ink.right;
                ink.top = y < ink.top ? y : ink.top;
                ink.bottom = y > ink.bottom ? y : ink.bottom;
            }
        return ink;
    }
    int w = 0, h = 0;
    std::vector<uint32_t> px;
};

TEST(FramePictures, CaptionedStripsHoldOneFramePerStateAtTheButtonsSize)
{
    const struct {
        int id, w, h, frames;
    } strips[] = {
        {1297, 69, 33, 4}, {1298, 69, 33, 4}, {1299, 69, 33, 4}, {1300, 69, 33, 4}, {1304, 61, 20, 5},
        {1305, 61, 20, 5}, {1306, 190, 43, 5}, {1307, 190, 43, 5}, {1315, 190, 43, 5},
        // The tool bar's buttons.
        {1316, 77, 31, 5}, {1004, 77, 31, 5}, {1317, 102, 31, 5}, {1318, 112, 31, 5}, {1016, 31, 31, 5},
        {1017, 31, 31, 5}, {1018, 31, 31, 5}, {1019, 31, 31, 5}, {1020, 31, 31, 5}, {1076, 59, 31, 5},
        {1077, 59, 31, 5}, {1078, 99, 31, 5},
    };
    for (const auto &s : strips) {
        SCOPED_TRACE(s.id);
        const Strip strip(s.id);
        ASSERT_EQ(strip.w, s.w * s.frames);
        ASSERT_EQ(strip.h, s.h);
        const Ink normal = strip.inkOf(0, s.w);
        ASSERT_GT(normal.pixels, 20);
        EXPECT_FALSE(normal.onlyGrey);
        EXPECT_LE(std::abs((normal.left + normal.right) - (s.w - 1)), 2) << "centred across";
        EXPECT_LE(std::abs((normal.top + normal.bottom) - (s.h - 1)), 2) << "centred down";
        for (int f = 1; f < s.frames; ++f) {
            SCOPED_TRACE(f);
            const Ink ink = strip.inkOf(f, s.w);
            EXPECT_EQ(ink.pixels, normal.pixels);
            const int shift = f == 2 || f == 4 ? 1 : 0;
            EXPECT_EQ(ink.left, normal.left + shift);
            EXPECT_EQ(ink.top, normal.top + shift);
            EXPECT_EQ(ink.onlyGrey, f == 3);
        }
    }
}

} // namespace

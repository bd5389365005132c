// The mail program's raster base on the screen: glyph text in three styles,
// an anti-aliased ellipse and a warped picture composed into planes and
// shown in a window (skin-raster.png). The window shows exactly the planes,
// and the plain text covers the pixels GDI's own text output covers.
#include "framework/core/PlaneValues.h"
#include "mail/skin/PlaneWarp.h"
#include "mail/skin/SkinGraphics.h"
#include "tests/mail/skin/PlaneWindow.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using QZ::IntRect;
using QZ::SkinPlane8;
using QZ::SkinPlaneSet;
using Pt = SkinPlane8::Point;

constexpr int kWidth = 640, kHeight = 400;
const char *kText = "日本語のテキスト Skin";

// The ellipse of w x h as the skin shapes make it: K points around the
// centre, the shorter side's coordinate scaled.
QZ::TmpPolygon<float> ellipse(float cx, float cy, float w, float h)
{
    const int k = std::max(16, static_cast<int>(std::max(w, h) * 3.2f) / 4);
    const float big = std::max(w, h) / 2, ratio = std::min(w, h) / std::max(w, h);
    QZ::TmpPolygon<float> p;
    for (int i = 0; i < k; ++i) {
        const double t = i * 2 * 3.14159265358979323846 / k;
        float x = static_cast<float>(-big * std::sin(t)), y = static_cast<float>(-big * std::cos(t));
        if (w >= h)
            y *= ratio;
        else
            x *= ratio;
        p.add(QZ::TmpPoint<float>(cx + x, cy + y));
    }
    return p;
}

// A picture of 96 x 64: colour ramps under a checker, with a round soft mask.
void picture(SkinPlaneSet &planes, SkinPlane8 &mask)
{
    planes.reset(3, 96, 64);
    mask = SkinPlane8(96, 64, 0);
    mask.allocate(true);
    for (int c = 0; c < 3; ++c)
        planes[c].allocate(true);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const bool dark = ((x / 12) + (y / 12)) % 2 == 0;
            const int i = y * 96 + x;
            planes[0].data[i] = static_cast<uint8_t>(dark ? x * 2 : 255 - x);
            planes[1].data[i] = static_cast<uint8_t>(dark ? 60 : 128 + y * 2);
            planes[2].data[i] = static_cast<uint8_t>(dark ? 255 - y * 3 : 40);
            const double d = std::hypot((x - 47.5) / 48.0, (y - 31.5) / 32.0);
            mask.data[i] = static_cast<uint8_t>(d >= 1 ? 0 : d <= 0.8 ? 255 : (1 - d) / 0.2 * 255);
        }
}

TEST(SkinRasterWindow, TextEllipseAndWarpOnTheScreen)
{
    QZ::SkinGraphics &g = QZ::SkinGraphics::instance();
    g.setSystem(nullptr);
    SkinPlaneSet screen;
    screen.reset(3, kWidth, kHeight);
    for (int c = 0; c < 3; ++c)
        screen[c].fillRect(IntRect(0, 0, kWidth - 1, kHeight - 1), 255, 255);
    SkinPlane8 screenMask(kWidth, kHeight, 255);

    // Text: Gothic plain, bold, Mincho italic.
    g.selectFont("ＭＳ ゴシック", 32, false, 0, false);
    QZTest::drawGlyphText(screen, screenMask, 20, 50, kText, 0, 0, 0);
    g.selectFont("ＭＳ ゴシック", 32, false, 0, true);
    QZTest::drawGlyphText(screen, screenMask, 20, 100, kText, 160, 0, 0);
    g.selectFont("ＭＳ Ｐ明朝", 32, true, 0, false);
    QZTest::drawGlyphText(screen, screenMask, 20, 150, kText, 0, 0, 160);

    // An anti-aliased ellipse in green, half opaque where it covers.
    SkinPlane8 cover(200, 120, 0);
    cover.fillPolygon(ellipse(100, 60, 196, 116), 255, false, nullptr, false);
    QZ::PlaneValues green;
    green.add(0x2000);
    green.add(0xB000);
    green.add(0x4000);
    QZ::composeColour(screen, screenMask, Pt(30, 190), green, cover);

    // The picture warped into a turned quadrilateral.
    SkinPlaneSet pic, warped;
    SkinPlane8 picMask, warpedMask;
    picture(pic, picMask);
    QZ::TmpPolygon<float> quad;
    quad.add({330.5f, 230.0f});
    quad.add({560.0f, 180.25f});
    quad.add({600.0f, 330.0f});
    quad.add({360.0f, 385.5f});
    QZ::TmpPoint<float> origin;
    ASSERT_TRUE(QZ::warpPlaneSet(quad, pic, &picMask, warped, &warpedMask, &origin, false, nullptr));
    QZ::composePlaneSet(screen, screenMask, Pt(static_cast<int>(origin.x), static_cast<int>(origin.y)), warped,
                        warpedMask);

    QZTest::PlaneWindow window(screen, 40, 40, "skin-raster");
    window.refresh();
    // The screen shows the planes, pixel for pixel.
    const std::vector<uint32_t> shown = window.screenPixels();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t expect = (screen[0].getValue(Pt(x, y)) << 16) | (screen[1].getValue(Pt(x, y)) << 8) |
                                    screen[2].getValue(Pt(x, y));
            wrong += shown[static_cast<size_t>(y) * kWidth + x] != expect;
        }
    EXPECT_EQ(wrong, 0);
    QZTest::screenshot("skin-raster.png", window.hwnd());

    // The plain line against GDI's own text of the same font, unsmoothed,
    // black on white, baseline at 50 as ours.
    HDC dc = ::CreateCompatibleDC(nullptr);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -60;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP b = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = ::SelectObject(dc, b);
    std::memset(bits, 0xFF, static_cast<size_t>(kWidth) * 60 * 4);
    HFONT font = ::CreateFontA(32, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, "ＭＳ ゴシック");
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    ::TextOutA(dc, 20, 50, kText, static_cast<int>(std::strlen(kText)));
    ::GdiFlush();
    int gdiSet = 0, ours = 0, both = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool theirs = (static_cast<uint32_t *>(bits)[y * kWidth + x] & 0xFFFFFF) == 0;
            const bool mine = screen[0].getValue(Pt(x, y)) == 0;
            gdiSet += theirs;
            ours += mine;
            both += theirs && mine;
        }
    ::SelectObject(dc, oldFont);
    ::DeleteObject(font);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(b);
    ::DeleteDC(dc);
    ASSERT_GT(gdiSet, 500);
    EXPECT_GE(both, gdiSet * 98 / 100) << "ours " << ours << ", GDI's " << gdiSet;
    EXPECT_GE(both, ours * 98 / 100) << "ours " << ours << ", GDI's " << gdiSet;
}

} // namespace

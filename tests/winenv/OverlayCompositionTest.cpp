// The band writer against its pixel-at-a-time form, and the overlay
// composition with its kept image and XOR layer against the
// plain composition that makes both for the call over the whole area: a
// page of guides, path outlines, outline lists and track shapes composed
// band by band and margin by margin through each, into memory devices of
// three formats and a real window, every pixel compared.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/display/cache/CacheView.h"
#include "framework/display/cache/DisplayTileCache.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileRGB.h"
#include "framework/winenv/WDC.h"

#include "platform/mfc/win32/Gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using FP = TmpPoint<float>;
using IP = TmpPoint<int>;

// A memory device over a DIB section of the given depth (16: 5-6-5).
struct Target {
    CDC dc;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    int w, h;
    Target(int width, int height, int depth) : w(width), h(height)
    {
        HDC screen = ::GetDC(nullptr);
        dc.Attach(::CreateCompatibleDC(screen));
        struct {
            BITMAPINFOHEADER h;
            DWORD masks[3];
        } bi;
        std::memset(&bi, 0, sizeof bi);
        bi.h.biSize = sizeof bi.h;
        bi.h.biWidth = w;
        bi.h.biHeight = -h;
        bi.h.biPlanes = 1;
        bi.h.biBitCount = static_cast<WORD>(depth);
        if (depth == 16) {
            bi.h.biCompression = BI_BITFIELDS;
            bi.masks[0] = 0xF800;
            bi.masks[1] = 0x07E0;
            bi.masks[2] = 0x001F;
        }
        void *bits = nullptr;
        bitmap = ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
        ::ReleaseDC(nullptr, screen);
        old = ::SelectObject(dc.m_hDC, bitmap);
    }
    ~Target()
    {
        ::SelectObject(dc.m_hDC, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc.Detach());
    }
};

// The device's pixels as 32-bit values, read through a DIB section copy.
std::vector<uint32_t> readBack(HDC dc, int w, int h)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP copy = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, copy);
    ::BitBlt(memory, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    ::GdiFlush();
    std::vector<uint32_t> out(static_cast<const uint32_t *>(bits), static_cast<const uint32_t *>(bits) + w * h);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(copy);
    for (uint32_t &p : out)
        p &= 0xFFFFFF;
    return out;
}

// A background that is not one colour, so that every inversion shows.
void paintBackground(HDC dc, int w, int h)
{
    for (int y = 0; y < h; y += 16)
        for (int x = 0; x < w; x += 16) {
            HBRUSH b = ::CreateSolidBrush(RGB((x * 5 + y) & 0xFF, (y * 3) & 0xFF, (x + 2 * y) & 0xFF));
            RECT r = {x, y, x + 16, y + 16};
            ::FillRect(dc, &r, b);
            ::DeleteObject(b);
        }
}

// A bottom-up 24-bit band of the picture, its own pattern.
struct Band {
    Band(int w, int h, int seed) : stride(((3 * w + 3) / 4) * 4), bits(static_cast<size_t>(stride * h))
    {
        std::memset(&header, 0, sizeof header);
        header.biSize = 40;
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = 24;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    bits[static_cast<size_t>(y * stride + 3 * x + c)] =
                        static_cast<uint8_t>((x * (c + 1) + y * (3 - c) + seed * 37) & 0xFF);
    }
    const BITMAPINFO *info() const { return reinterpret_cast<const BITMAPINFO *>(&header); }
    int stride;
    std::vector<uint8_t> bits;
    BITMAPINFOHEADER header;
};

FStroke::Pt *point(FStroke::Basis &doc, float x, float y)
{
    auto *p = new FStroke::Pt(x, y);
    doc.link(p);
    return p;
}

// Cubic chains through the points, each selected so that its guides show.
void addChain(FStroke::Basis &doc, std::initializer_list<FP> points)
{
    std::vector<FP> p(points);
    FStroke::Pt *start = point(doc, p[0].x, p[0].y);
    FStroke::UnitBez *previous = nullptr;
    for (size_t i = 1; i + 2 < p.size(); i += 3) {
        FStroke::Pt *h1 = point(doc, p[i].x, p[i].y), *h2 = point(doc, p[i + 1].x, p[i + 1].y);
        FStroke::Pt *end = point(doc, p[i + 2].x, p[i + 2].y);
        auto *u = new FStroke::UnitBez(start, h1, h2, end);
        doc.link(u);
        if (previous)
            previous->linkAfter(u);
        previous = u;
        start = end;
        delete doc.select(u, false, false);
    }
}

// The page: a stroke document whose selected chains give guides, a path
// view of a second document (outlines and guides, crossing the first), two
// outline lists and track shapes, overlapping each other.
struct Page {
    static constexpr int W = 300, H = 200;
    FBitmapRoot root{W, H, 0};
    FStroke::Basis strokes, paths;
    std::unique_ptr<CacheView> view;

    explicit Page(double zoom)
    {
        DisplayTileCache::configure(0, 10000);
        addChain(strokes, {FP(10, 20), FP(60, 5), FP(120, 90), FP(180, 40), FP(220, 10), FP(250, 150),
                           FP(200, 180)});
        addChain(strokes, {FP(30, 150), FP(90, 60), FP(140, 170), FP(190, 70)});
        addChain(paths, {FP(5, 100), FP(100, 20), FP(200, 190), FP(290, 100)});
        view.reset(new CacheView(&root, zoom, 0, true));
        view->strokeView = new CacheViewBase::StrokeViewTmp(&strokes, 1, &root, view.get());
        view->strokeView->scale = zoom;
        view->strokeView->showTrackShape(GStrokeRect(FloatRect(100, 60, 160, 110), 0));
        view->strokeView->showTrackShape(GStrokeLine(FP(0, 0), FP(W, H)));
        view->addPathView(&paths);
        PathViewTmp *pv = view->pathViews.items[0];
        pv->shown = 1;
        pv->scale = zoom;
        view->overlayOn = true;
        GStrokeOval handle(FloatRect(-4, -4, 4, 4), 1);
        handle.anchored = 1;
        handle.anchor = FP(150, 100);
        pv->showTrackShape(handle);
        Array<GStroke *> a, b;
        a.append(new GStrokeRect(FloatRect(40, 40, 260, 130), 0));
        a.append(new GStrokeOval(FloatRect(120, 30, 200, 190), 0));
        b.append(new GStrokeLine(FP(0, 199), FP(299, 0)));
        // A label leaves the image device's stretch mode changed.
        b.append(new GStrokeString("Ab", FP(20, 30)));
        root.setOutlineShapes(a, 0, false);
        root.setOutlineShapes(b, 1, false);
    }
};

using Blit = void (WDC::*)(const TmpPoint<int> &, const TmpPoint<int> &, int, int, int, int, const tagBITMAPINFO *,
                           const void *, CacheViewBase *);

// The page composed through one road: bands of band x 64 pixels (the last
// of a row and the bottom row cut), some stretched, then the four margins
// without picture; view (0, 0) at (margin, margin).
void compose(WDC &surface, Page &page, Blit blit, int bandWidth, int margin)
{
    const int w = static_cast<int>(Page::W * page.view->scale()), h = static_cast<int>(Page::H * page.view->scale());
    const IP offset(margin, margin);
    int seed = 0;
    for (int y = 0; y < h; y += 64)
        for (int x = 0; x < w; x += bandWidth) {
            const int bw = std::min(bandWidth, w - x), bh = std::min(64, h - y);
            // Rows in threes: at 1:1, enlarged from a half-size band, reduced
            // from a double-size one.
            const int kind = bw > 1 && bh > 1 ? (y / 64) % 3 : 0;
            const int sw = kind == 1 ? bw / 2 : kind == 2 ? 2 * bw : bw;
            const int sh = kind == 1 ? bh / 2 : kind == 2 ? 2 * bh : bh;
            Band band(sw, sh, ++seed);
            (surface.*blit)(IP(x, y), offset, sw, sh, bw, bh, band.info(), band.bits.data(), page.view.get());
        }
    const IntRect margins[4] = {IntRect(-margin, -margin, w + margin, 0), IntRect(-margin, 0, 0, h),
                                IntRect(w, 0, w + margin, h), IntRect(-margin, h, w + margin, h + margin)};
    for (const IntRect &m : margins)
        (surface.*blit)(IP(m.left, m.top), offset, m.right - m.left, m.bottom - m.top, m.right - m.left,
                        m.bottom - m.top, nullptr, nullptr, page.view.get());
}

struct Case {
    double zoom;
    int bandWidth;
    int margin;
};

const Case kCases[] = {{1.0, 2048, 24}, {1.0, 64, 10}, {0.5, 192, 7}, {1.5, 128, 30}, {2.0, 2048, 3},
                       {0.75, 320, 16}};

std::string where(const Case &c) { return "zoom " + std::to_string(c.zoom) + ", band " + std::to_string(c.bandWidth); }

// Both roads over the same background of the target; the first pixel that
// differs is named. The composition must have changed the background.
void expectSameComposition(HDC dc, CDC &cdc, int w, int h, const Case &c)
{
    Page page(c.zoom);
    WDC surface(&cdc);
    paintBackground(dc, w, h);
    const std::vector<uint32_t> background = readBack(dc, w, h);
    compose(surface, page, &WDC::blitWithOverlaysPlain, c.bandWidth, c.margin);
    const std::vector<uint32_t> plain = readBack(dc, w, h);
    paintBackground(dc, w, h);
    compose(surface, page, &WDC::blitWithOverlays, c.bandWidth, c.margin);
    const std::vector<uint32_t> kept = readBack(dc, w, h);
    ASSERT_NE(plain, background) << where(c);
    int differing = 0, first = -1;
    for (size_t i = 0; i < plain.size(); ++i)
        if (plain[i] != kept[i]) {
            ++differing;
            if (first < 0)
                first = static_cast<int>(i);
        }
    EXPECT_EQ(differing, 0) << where(c) << ": first at (" << first % w << ", " << first / w << ")";
}

TEST(OverlayComposition, KeptLayersGiveThePlainPixelsOnMemoryDevicesOfEachFormat)
{
    // The formats alternate, so the kept bitmaps are made again for each.
    for (const Case &c : kCases)
        for (int depth : {24, 32, 16}) {
            const int w = static_cast<int>(Page::W * c.zoom) + 2 * c.margin + 5;
            const int h = static_cast<int>(Page::H * c.zoom) + 2 * c.margin + 5;
            Target t(w, h, depth);
            expectSameComposition(t.dc.m_hDC, t.dc, w, h, c);
        }
    WDC::releaseOverlaySurfaces();
}

LRESULT CALLBACK plainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return ::DefWindowProcA(h, m, w, l); }

TEST(OverlayComposition, KeptLayersGiveThePlainPixelsOnAWindow)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = plainProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "qz_overlay_composition";
    ::RegisterClassA(&wc);
    const int w = 700, h = 500;
    HWND window = ::CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr,
                                    nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
    HDC dc = ::GetDC(window);
    CDC *cdc = CDC::FromHandle(dc);
    for (const Case &c : kCases)
        expectSameComposition(dc, *cdc, w, h, c);
    ::ReleaseDC(window, dc);
    ::DestroyWindow(window);
    WDC::releaseOverlaySurfaces();
}

// Guides far from a band put nothing into its XOR layer: the band alone
// is one transfer of the picture.
TEST(OverlayComposition, ABandTheOverlaysMissIsOneTransfer)
{
    Page page(1.0);
    Band band(64, 64, 1);
    CDC dc;
    dc.StartRecording();
    WDC surface(&dc);
    Array<GStroke *> none;
    page.root.setOutlineShapes(none, 0, false);
    page.root.setOutlineShapes(none, 1, false);
    page.view->strokeView->clearTrackShapes();
    page.view->strokeView->drawPending(surface, IP(0, 0), 0);
    page.view->pathViews.items[0]->clearTrackShapes();
    page.view->pathViews.items[0]->drawPending(surface, IP(0, 0), 0);
    dc.ClearRecording();
    // Below and right of every chain (they end by 300 x 200).
    surface.blitWithOverlays(IP(320, 220), IP(0, 0), 64, 64, 64, 64, band.info(), band.bits.data(),
                             page.view.get());
    std::vector<std::string> drawn;
    for (const std::string &s : dc.GetRecording())
        if (s.rfind("SetDIBitsToDevice", 0) == 0 || s.rfind("BitBlt", 0) == 0 || s.rfind("StretchDIBits", 0) == 0)
            drawn.push_back(s);
    EXPECT_EQ(drawn, std::vector<std::string>{"SetDIBitsToDevice 320 220 64 64 0 0 0 64 header 64 64"});
}

// Tiles of every plane kind (own samples, all 0, all full, one value) put
// into bands at every column of a row and at several band heights: the
// band as the pixel-at-a-time writer leaves it, bytes around the tile
// untouched.
TEST(TileBand, TheFastWriterLeavesThePlainWritersBytes)
{
    auto fillPlane = [](Tile8 &plane, int kind, int seed) {
        if (kind == 1) {
            plane.setUniform(0);
        } else if (kind == 2) {
            plane.setUniform(0xFFFF);
        } else if (kind == 3) {
            plane.setUniform(0x5A5A);
        } else {
            uint8_t *d = plane.writableData(false);
            uint32_t v = 2654435761u * static_cast<uint32_t>(seed + 1);
            for (int i = 0; i < 4096; ++i) {
                v = v * 1103515245u + 12345u;
                d[i] = static_cast<uint8_t>(v >> 16);
            }
        }
    };
    const int widths[] = {64, 192, 1216, 2048};
    for (int width : widths)
        for (int rows : {64, 128, 200}) {
            const int stride = ((3 * width + 3) / 4) * 4;
            // Every combination of the planes' kinds, two bits a plane.
            for (int kinds = 0; kinds < 64; ++kinds) {
                TileRGB8 tile;
                for (int p = 0; p < 3; ++p)
                    fillPlane(tile.plane(p), (kinds >> (2 * p)) & 3, kinds * 3 + p);
                for (int column = 0; 64 * column < width; column += width > 640 ? 7 : 1) {
                    const int y0 = (rows - 64) / 2;
                    std::vector<uint8_t> plain(static_cast<size_t>(stride * rows)), fast;
                    for (size_t i = 0; i < plain.size(); ++i)
                        plain[i] = static_cast<uint8_t>(i * 13 + 7);
                    fast = plain;
                    writeTileToBandPlain(plain.data(), tile, stride, rows, 64 * column, y0);
                    writeTileToBand(fast.data(), tile, stride, rows, 64 * column, y0);
                    ASSERT_EQ(fast, plain) << "band " << width << " x " << rows << ", tile kinds " << kinds
                                           << ", column " << column;
                }
            }
        }
}

} // namespace

// The ruler bars in a frame of their own. The strips' painting against the
// drawings listed by tools/make-meter-rows (tick lines and numbers drawn
// here with plain GDI calls, pixel for pixel, in both orientations and
// units); the bars' sizes and children; the same scale set again paints
// nothing; the marker follows the mouse cursor and stays inside the strip;
// the strip on the screen is its painting.
#include "album/dialogs/YGauge.h"
#include "tests/album/dialogs/WizardTestSupport.h"
#include "tests/album/ui/PanelTestFrame.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const COLORREF kGround = RGB(217, 214, 198);

// One listed strip: the drawing steps in order.
struct Listed {
    std::string name;
    int unit = 0;
    float offset = 0, zoom = 1;
    int resolution = 0, length = 0, thickness = 0;
    bool vertical = false;
    int width = 0;
    // For a tick, p is its place along the strip and size its length. For a label, p is the place
    // it belongs to and text the number, while size stays 0.
    struct Step {
        bool label;
        int p, size;
        std::string text;
    };
    std::vector<Step> steps;
};

std::vector<Listed> readListed()
{
    // If the listing cannot be opened the loop never runs, and the test stops on the empty result.
    std::vector<Listed> out;
    std::ifstream in(QZTest::wineFolder(QZ_METER_ROWS).c_str() + std::string("meter-rows.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "case") {
            Listed l;
            // Listed as a number, so it is read into an int and turned into a bool afterwards.
            int vertical = 0;
            words >> l.name >> l.unit >> l.offset >> l.zoom >> l.resolution >> l.length >> l.thickness >> vertical >>
                l.width;
            l.vertical = vertical != 0;
            out.push_back(l);
        } else if (word == "tick" && !out.empty()) {
            // Steps belong to the last case read. Those before the first case are passed over, as
            // are lines that begin with another word.
            Listed::Step s{false, 0, 0, {}};
            words >> s.p >> s.size;
            out.back().steps.push_back(s);
        } else if (word == "label" && !out.empty()) {
            Listed::Step s{true, 0, 0, {}};
            // Reading stops at a blank, so a label must be a single word.
            words >> s.p >> s.text;
            out.back().steps.push_back(s);
        }
    }
    return out;
}

// A 32-bit memory picture of w x h.
struct Picture {
    Picture(int w, int h) : w(w), h(h)
    {
        dc = ::CreateCompatibleDC(nullptr);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        // The negative height puts the top row first in memory. Without it, y * w + x would
        // address the picture upside down.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        // Sets bits to the section's memory, which belongs to the bitmap and is gone once that is
        // deleted.
        bmp = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void **>(&bits), nullptr, 0);
        // The old bitmap is kept so that the destructor can select it again; a bitmap still
        // selected into a context cannot be deleted.
        old = ::SelectObject(dc, bmp);
        // The fill stands out wherever the strip's painting leaves a pixel untouched, because the
        // listed drawing covers all of its ground.
        for (int i = 0; i < w * h; ++i)
            bits[i] = 0x00FF00FF; // neither colour of a strip
    }
    ~Picture()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bmp);
        ::DeleteDC(dc);
    }
    COLORREF at(int x, int y) const
    {
        const uint32_t v = bits[y * w + x];
        // The memory holds red in the higher byte and blue in the lowest, while a COLORREF has
        // them the other way round.
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    int w, h;
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
    uint32_t *bits = nullptr;
};

HFONT stripFont(int thickness, bool vertical)
{
    // In tenths of a degree: 900 turns the text a quarter anticlockwise, so it runs upwards.
    const int turn = vertical ? 900 : 0;
    // A negative height asks for the character height without the internal leading. A thickness of
    // 12 gives 12 * 8 / 10 = 9.
    return ::CreateFontA(-(thickness * 8 / 10), 0, turn, turn, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "ＭＳ ゴシック");
}

// Measures a wide sample in the strip's font. The fonts installed decide the result, and the
// listing holds good only where it equals the width it was made with.
int labelWidth(int thickness, bool vertical)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HFONT font = stripFont(thickness, vertical);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32A(dc, "-99999", 6, &size);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::DeleteDC(dc);
    return size.cx;
}

// The listed drawing: ground, then each line and number in turn.
void drawListed(const Listed &l, Picture &pic)
{
    HBRUSH ground = ::CreateSolidBrush(kGround);
    // The whole picture gets the ground first, as the strip must also paint where there is neither
    // tick nor number.
    RECT all = {0, 0, pic.w, pic.h};
    ::FillRect(pic.dc, &all, ground);
    ::DeleteObject(ground);
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HFONT font = stripFont(l.thickness, l.vertical);
    HGDIOBJ oldPen = ::SelectObject(pic.dc, pen), oldFont = ::SelectObject(pic.dc, font);
    ::SetBkColor(pic.dc, kGround);
    ::SetBkMode(pic.dc, OPAQUE);
    ::SetTextColor(pic.dc, RGB(0, 0, 0));
    const int T = l.thickness;
    // The order of the listing counts, because the text is opaque: a number covers the ticks drawn
    // before it, and later ticks run over the number.
    for (const Listed::Step &s : l.steps) {
        // LineTo leaves out its end point. With thickness 12 a tick of size 4 covers the pixels 8
        // to 11, ending at the strip's edge.
        if (!s.label) {
            if (l.vertical) {
                ::MoveToEx(pic.dc, T - s.size, s.p, nullptr);
                ::LineTo(pic.dc, T, s.p);
            } else {
                ::MoveToEx(pic.dc, s.p, T - s.size, nullptr);
                ::LineTo(pic.dc, s.p, T);
            }
            continue;
        }
        const int n = static_cast<int>(s.text.size());
        if (l.vertical) {
            // The turned text runs upwards from its starting point, so it starts its own length
            // and 1 pixel further down. With p 50 and a width of 18 it starts at 69 and ends just
            // below the tick.
            SIZE size{};
            ::GetTextExtentPoint32A(pic.dc, s.text.c_str(), n, &size);
            ::TextOutA(pic.dc, 0, s.p + size.cx + 1, s.text.c_str(), n);
        } else {
            ::TextOutA(pic.dc, s.p + 3, 0, s.text.c_str(), n);
        }
    }
    ::SelectObject(pic.dc, oldFont);
    ::SelectObject(pic.dc, oldPen);
    ::DeleteObject(font);
    ::DeleteObject(pen);
}

// The number of differing pixels, and the first of them.
int differences(const Picture &a, const Picture &b, std::string &first)
{
    // Both pictures must have the same size, since the bounds come from the first alone. n++ == 0
    // is reached only at a differing pixel, so just the first one is noted.
    int n = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (a.at(x, y) != b.at(x, y) && n++ == 0)
                first = std::to_string(x) + "," + std::to_string(y);
    return n;
}

TEST(Rulers, PaintingMatchesTheListedDrawing)
{
    const std::vector<Listed> all = readListed();
    ASSERT_FALSE(all.empty()) << QZ_METER_ROWS;
    int compared = 0;
    for (const Listed &l : all) {
        // Numbers of another width would differ without any error in the strip. The count at the
        // end of the test keeps such skipping from going unnoticed.
        if (l.width != labelWidth(l.thickness, l.vertical))
            continue;
        SCOPED_TRACE(l.name);
        ++compared;
        CmeterH h;
        CmeterV v;
        // Neither strip has a window here; paint needs only a device context and the scale.
        Cmeter &strip = l.vertical ? static_cast<Cmeter &>(v) : static_cast<Cmeter &>(h);
        strip.setScale(l.unit, l.offset, l.zoom, l.resolution);
        // The length runs along x for a horizontal strip and along y for a vertical one.
        const int w = l.vertical ? l.thickness : l.length, ht = l.vertical ? l.length : l.thickness;
        Picture painted(w, ht), listed(w, ht);
        strip.paint(painted.dc, CRect(0, 0, w, ht));
        drawListed(l, listed);
        std::string first;
        EXPECT_EQ(0, differences(painted, listed, first)) << "first at " << first;
        // The numbers are there: some black above the minor ticks' reach.
        int ink = 0;
        for (int i = 0; i < l.length; ++i)
            for (int j = 0; j < l.thickness / 2; ++j)
                ink += (l.vertical ? painted.at(j, i) : painted.at(i, j)) == RGB(0, 0, 0);
        EXPECT_GT(ink, l.thickness);
    }
    // Every listed scale met the font's label width.
    EXPECT_EQ(9, compared);
}

TEST(Rulers, NoDeviceContextDrawsNothing)
{
    // The strip has neither a window nor a scale set, so paint meets its initial state as well.
    CmeterH strip;
    strip.paint(nullptr, CRect(0, 0, 100, 12)); // must not fault
}

// A frame of the test's own with both bars docked and shown.
struct RulerFrame {
    RulerFrame()
    {
        QZTest::mainFrame();
        // A popup without a border, so the client area is the full 600 x 400 that the placements
        // below are worked out from.
        frame->Create(nullptr, "rulers", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(30, 30, 630, 430));
        // The horizontal bar is created only if the vertical one was. Tests check created before
        // they touch either.
        created = ver.Create(frame, 134) && hor.Create(frame, 133);
        if (created) {
            frame->ShowControlBar(&ver, TRUE, FALSE);
            frame->ShowControlBar(&hor, TRUE, FALSE);
        }
        // Lets the frame do its pending layout, so the bars have their places before a test
        // measures them.
        QZTest::pumpMessages();
    }
    ~RulerFrame() { frame->DestroyWindow(); } // the frame deletes itself
    // The window's rectangle in the client coordinates of its own parent, which for a strip is its
    // bar and for a bar the frame.
    static CRect placed(CWnd &w)
    {
        CRect r;
        w.GetWindowRect(&r);
        w.GetParent()->ScreenToClient(&r);
        return r;
    }
    // Allocated with new because the frame deletes itself with its window; as a plain member it
    // would be destroyed twice. Its window goes before the two bar objects do.
    CFrameWnd *frame = new CFrameWnd;
    YGaugeHor hor;
    YGaugeVer ver;
    bool created = false;
};

TEST(Rulers, BarsAndTheirChildren)
{
    RulerFrame f;
    ASSERT_TRUE(f.created);
    // Only the 20 across is a real size. The length is more than the frame offers, and docking
    // cuts it to 600 as checked below.
    EXPECT_EQ(CSize(16383, 20), f.hor.CalcFixedLayout(TRUE, TRUE));
    EXPECT_EQ(CSize(20, 16383), f.ver.CalcFixedLayout(TRUE, FALSE));
    for (YGauge *bar : {static_cast<YGauge *>(&f.hor), static_cast<YGauge *>(&f.ver)}) {
        char name[32] = "";
        ::GetWindowTextA(bar->m_hWnd, name, sizeof name);
        // Both bars carry this caption, the vertical one too.
        EXPECT_STREQ("GaugeHor", name);
        EXPECT_EQ(0xFFFF, ::GetDlgCtrlID(bar->strip().m_hWnd));
        // As a child of the strip the marker is clipped to it.
        EXPECT_EQ(bar->strip().m_hWnd, ::GetParent(bar->marker.m_hWnd));
        EXPECT_TRUE(bar->strip().GetExStyle() & WS_EX_CLIENTEDGE);
        EXPECT_TRUE(bar->IsVisible());
    }
    EXPECT_EQ(CBRS_ALIGN_TOP, f.hor.GetBarStyle() & CBRS_ALIGN_ANY);
    EXPECT_EQ(CBRS_ALIGN_LEFT, f.ver.GetBarStyle() & CBRS_ALIGN_ANY);

    // Docked: the horizontal bar 20 high across the frame, the vertical
    // one 20 wide below it.
    const CRect hr = RulerFrame::placed(f.hor), vr = RulerFrame::placed(f.ver);
    EXPECT_EQ(CRect(0, 0, 600, 20), hr);
    // Begins below the horizontal bar's 20 pixels and reaches the bottom of the frame.
    EXPECT_EQ(CRect(0, 20, 20, 400), vr);
    // 2 pixels of the bar remain free above and below, so the strip is 16 high.
    EXPECT_EQ(CRect(0, 2, 600, 18), RulerFrame::placed(f.hor.strip()));
    // The vertical strip is as thick, 2 to 18, and ends 18 pixels short of its bar's 380.
    EXPECT_EQ(CRect(2, 20, 18, 20 + 380 - 18), RulerFrame::placed(f.ver.strip()));
    EXPECT_EQ(CRect(24, 2, 50, 20), RulerFrame::placed(f.ver.corner));
    EXPECT_EQ(f.ver.m_hWnd, ::GetParent(f.ver.corner.m_hWnd));
    CRect client;
    f.hor.strip().GetClientRect(&client);
    // The strip's 16 pixels less 2 for the sunken edge on either side.
    EXPECT_EQ(12, client.Height()); // inside the sunken edge
    f.ver.strip().GetClientRect(&client);
    EXPECT_EQ(12, client.Width());
}

// Counts the strip's paints.
int paints = 0;
// The strip's own procedure, kept globally because a window procedure gets no context of its own.
// So only one strip can be counted at a time.
WNDPROC stripProc = nullptr;
LRESULT CALLBACK countingProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_PAINT)
        ++paints;
    // Everything is passed on, so the strip behaves as before while it is counted.
    return ::CallWindowProcA(stripProc, h, m, w, l);
}

TEST(Rulers, TheSameScaleAgainDoesNotRepaint)
{
    RulerFrame f;
    ASSERT_TRUE(f.created);
    HWND strip = f.hor.strip().m_hWnd;
    // Installed after the strip exists and taken out again at the end of the test, before the
    // frame is destroyed.
    stripProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(strip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingProc)));
    // Brings the strip to a known scale. Its paint is carried out at once and not counted, as
    // paints is set to 0 only after it.
    f.hor.setScale(1, -12.5f, 0.5f, 100);
    ::UpdateWindow(strip);
    paints = 0;
    f.hor.setScale(1, -12.5f, 0.5f, 100);
    ::UpdateWindow(strip);
    // Gives any paint still pending a chance to arrive before the count is taken.
    QZTest::pumpMessages();
    EXPECT_EQ(0, paints);
    // Each row changes one value against the row before it: the unit, the offset, the zoom, then
    // the resolution. A comparison that forgot one of them would fail in its own row.
    const struct {
        int unit;
        float offset, zoom;
        int resolution;
    } changes[] = {{0, -12.5f, 0.5f, 100}, {0, -12.0f, 0.5f, 100}, {0, -12.0f, 2.0f, 100}, {0, -12.0f, 2.0f, 180}};
    for (const auto &c : changes) {
        paints = 0;
        f.hor.setScale(c.unit, c.offset, c.zoom, c.resolution);
        ::UpdateWindow(strip);
        // Exactly one: 0 would mean a missed change, and more a needless second painting.
        EXPECT_EQ(1, paints) << c.unit << " " << c.offset << " " << c.zoom << " " << c.resolution;
    }
    ::SetWindowLongPtrA(strip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(stripProc));
}

// The outer rectangle, edge included, as opposed to clientOnScreen.
CRect screenRect(CWnd &w)
{
    CRect r;
    w.GetWindowRect(&r);
    return r;
}

// Leaves out the sunken edge, so its corner is the strip's own point (0, 0) on the screen.
CRect clientOnScreen(CWnd &w)
{
    CRect r;
    w.GetClientRect(&r);
    w.ClientToScreen(&r);
    return r;
}

TEST(Rulers, TheMarkerFollowsTheCursorInsideTheStrip)
{
    RulerFrame f;
    ASSERT_TRUE(f.created);
    const CRect hs = clientOnScreen(f.hor.strip()), vs = clientOnScreen(f.ver.strip());
    // x comes from the horizontal strip and y from the vertical one, so a single cursor position
    // serves both markers. The third point is the very first pixel of each strip.
    const CPoint points[] = {{hs.left + 150, vs.top + 40}, {hs.left + 333, vs.top + 211}, {hs.left, vs.top}};
    for (const CPoint &at : points) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        // Without the cursor at this place the expectations below would have no meaning, so the
        // test ends if it cannot be moved.
        ASSERT_TRUE(::SetCursorPos(at.x, at.y));
        f.hor.setCursorMark();
        f.ver.setCursorMark();
        // One pixel wide at the cursor's x and 10 high, from 2 to 12 in the strip's 12 pixels. The
        // vertical marker is the same with the axes exchanged.
        EXPECT_EQ(CRect(at.x, hs.top + 2, at.x + 1, hs.top + 12), screenRect(f.hor.marker));
        EXPECT_EQ(CRect(vs.left + 2, at.y, vs.left + 12, at.y + 1), screenRect(f.ver.marker));
        // Drawn on the strips over their ticks, in the dark colour the
        // system gives black-rectangle statics.
        QZTest::pumpMessages(1);
        const COLORREF mark = QZTest::clientPixel(f.hor.marker.m_hWnd, 0, 0);
        EXPECT_NE(kGround, mark);
        EXPECT_EQ(mark, QZTest::clientPixel(f.ver.marker.m_hWnd, 0, 0));
        // Read through the strip this time, at 5 across, which lies within the marker's 2 to 12.
        // So the marker is seen to lie over the strip's painting.
        EXPECT_EQ(mark, QZTest::clientPixel(f.hor.strip().m_hWnd, at.x - hs.left, 5));
        EXPECT_EQ(mark, QZTest::clientPixel(f.ver.strip().m_hWnd, 5, at.y - vs.top));
    }
    // Beyond the strips' ends the marker is moved there but, as a child of
    // the strip, shows nowhere.
    ASSERT_TRUE(::SetCursorPos(hs.right + 40, vs.bottom + 5));
    f.hor.setCursorMark();
    f.ver.setCursorMark();
    // The marker really moved 40 pixels past the end; it is not held back at the edge.
    EXPECT_EQ(hs.right + 40, screenRect(f.hor.marker).left);
    CRect seen;
    // IntersectRect returns FALSE when the two rectangles share no pixel.
    EXPECT_FALSE(seen.IntersectRect(screenRect(f.hor.marker), hs));
    EXPECT_FALSE(seen.IntersectRect(screenRect(f.ver.marker), vs));
    EXPECT_EQ(f.hor.strip().m_hWnd, ::GetParent(f.hor.marker.m_hWnd));
}

TEST(Rulers, TheStripOnTheScreenIsItsPainting)
{
    RulerFrame f;
    ASSERT_TRUE(f.created);
    // The cursor away from both strips, so that the markers show nowhere.
    const CRect hs = clientOnScreen(f.hor.strip()), vs = clientOnScreen(f.ver.strip());
    ::SetCursorPos(hs.right + 40, vs.bottom + 5);
    f.hor.setCursorMark();
    f.ver.setCursorMark();
    // The two strips get different offsets and zooms, so one that took the other's scale would
    // differ from its own painting.
    f.hor.setScale(1, -31.5f, 1.0f, 100);
    f.ver.setScale(1, -7.25f, 2.0f, 100);
    QZTest::pumpMessages();
    for (YGauge *bar : {static_cast<YGauge *>(&f.hor), static_cast<YGauge *>(&f.ver)}) {
        SCOPED_TRACE(bar->horizontal() ? "horizontal" : "vertical");
        CRect client;
        bar->strip().GetClientRect(&client);
        // Read from the screen before the strip is painted once more into memory; both run row by
        // row over the same client area.
        const std::vector<COLORREF> shown = QZTest::clientPixels(bar->strip().m_hWnd, client);
        Picture painted(client.Width(), client.Height());
        bar->strip().paint(painted.dc, client);
        int differing = 0, ticks = 0;
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x) {
                differing += shown[static_cast<size_t>(y * client.Width() + x)] != painted.at(x, y);
                // Counts black pixels, so that two blank pictures, though equal, do not pass.
                ticks += painted.at(x, y) == RGB(0, 0, 0);
            }
        EXPECT_EQ(0, differing);
        EXPECT_GT(ticks, 100);
    }
    QZTest::screenshot("rulers-bars.png", f.frame->m_hWnd);
}

} // namespace

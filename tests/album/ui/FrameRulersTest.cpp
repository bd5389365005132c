// The main frame's rulers over a plain view: the ruler command shows and
// hides both and the view makes room for them; the origins the view hands
// over (page pixels at its client corner) reach each strip so that a page
// coordinate lies under the same screen column (row) in the view and the
// ruler, which draws its 0 there; the markers follow the cursor.
#include "album/ui/resource.h"
#include "tests/album/ui/FrameTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace FrameTest;

class PlainView : public CView {
public:
    void OnDraw(CDC *) override {}
};

CRect clientOnScreen(CWnd &w)
{
    CRect r;
    w.GetClientRect(&r);
    w.ClientToScreen(&r);
    return r;
}

CRect screenRect(CWnd &w)
{
    CRect r;
    w.GetWindowRect(&r);
    return r;
}

// Whether a strip's painting is black across its whole thickness at a
// pixel along it (a major tick).
bool majorAt(Cmeter &strip, int along)
{
    CRect client;
    strip.GetClientRect(&client);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    strip.paint(dc, client);
    const bool vertical = strip.vertical();
    const int across = vertical ? client.Width() : client.Height();
    bool black = along >= 0 && along < (vertical ? client.Height() : client.Width());
    for (int i = 0; black && i < across; ++i)
        black = ::GetPixel(dc, vertical ? i : along, vertical ? along : i) == RGB(0, 0, 0);
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    return black;
}

TEST(FrameRulers, CommandLayoutOriginsAndMarkers)
{
    TestFrame &f = frame();
    setMode(1);
    auto *view = new PlainView; // deletes itself with its window
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &f, AFX_IDW_PANE_FIRST, nullptr));
    f.SetActiveView(view, FALSE);
    f.RecalcLayout();
    idle();
    ASSERT_FALSE(f.rulerHor.IsVisible());
    const CRect before = screenRect(*view);

    f.SendMessage(WM_COMMAND, ID_VIEW_RULERS);
    idle();
    EXPECT_TRUE(f.rulerHor.IsVisible());
    EXPECT_TRUE(f.rulerVer.IsVisible());
    EXPECT_EQ(1, f.rulersShown);
    const CRect shown = screenRect(*view);
    EXPECT_EQ(before.left + 20, shown.left);
    EXPECT_EQ(before.top + 20, shown.top);
    EXPECT_EQ(before.BottomRight(), shown.BottomRight());

    // Page pixel 0 at the view's client (16, 32) at zoom 2.
    f.setRulerOrigin(2.0, 100, -8.0, -16.0);
    const CRect vc = clientOnScreen(*view);
    Cmeter &hs = f.rulerHor.strip(), &vs = f.rulerVer.strip();
    const CRect hc = clientOnScreen(hs), vsc = clientOnScreen(vs);
    EXPECT_EQ(1, hs.unit);
    EXPECT_FLOAT_EQ(2.0f, hs.zoom);
    EXPECT_EQ(100, hs.resolution);
    EXPECT_EQ(100, vs.resolution);
    // The same page coordinate under one screen column and row.
    EXPECT_NEAR(-8.0 + (hc.left - vc.left) / 2.0, hs.offset, 1e-4);
    EXPECT_NEAR(-16.0 + (vsc.top - vc.top) / 2.0, vs.offset, 1e-4);
    EXPECT_NE(hc.left, vc.left); // the strip does start elsewhere
    // Its 0 drawn there.
    EXPECT_TRUE(majorAt(hs, vc.left + 16 - hc.left));
    EXPECT_TRUE(majorAt(vs, vc.top + 32 - vsc.top));
    EXPECT_FALSE(majorAt(hs, vc.left + 20 - hc.left));

    // The markers under the cursor.
    const CPoint at(vc.left + 123, vc.top + 87);
    ASSERT_TRUE(::SetCursorPos(at.x, at.y));
    f.trackRulerCursor();
    EXPECT_EQ(at.x, screenRect(f.rulerHor.marker).left);
    EXPECT_EQ(at.y, screenRect(f.rulerVer.marker).top);

    f.SendMessage(WM_COMMAND, ID_VIEW_RULERS);
    idle();
    EXPECT_FALSE(f.rulerHor.IsVisible());
    EXPECT_FALSE(f.rulerVer.IsVisible());
    EXPECT_EQ(0, f.rulersShown);
    EXPECT_EQ(before, screenRect(*view));

    f.SetActiveView(nullptr, FALSE);
    view->DestroyWindow();
    setMode(0);
}

} // namespace

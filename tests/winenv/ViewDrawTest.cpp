// A vector document's view on the drawing surface over a memory device:
// what it puts up in the inverting mix it takes down again.
#include "framework/winenv/WDC.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/View.h"
#include "tests/winenv/MemorySurface.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using FP = TmpPoint<float>;
using IP = TmpPoint<int>;

// A picture that is not one colour, so that inverting shows everywhere.
void paintStripes(MemorySurface &s)
{
    for (int x = 0; x < s.w; x += 8) {
        HBRUSH b = ::CreateSolidBrush(RGB((x * 3) & 0xFF, 40 + x % 90, 200 - x % 120));
        RECT r = {x, 0, x + 8, s.h};
        ::FillRect(s.dc.m_hDC, &r, b);
        ::DeleteObject(b);
    }
}

Pt *point(Basis &doc, float x, float y)
{
    auto *p = new Pt(x, y);
    doc.link(p);
    return p;
}

TEST(StrokeViewDraw, PendingShapesUpAndDownLeaveThePixels)
{
    MemorySurface s(120, 90);
    paintStripes(s);
    const std::vector<uint8_t> before = s.pixels();
    WDC surface(&s.dc);
    surface.setROP(2);

    Basis doc;
    View v(&doc, 1);
    v.scale = 2.0;
    v.showTrackShape(GStrokeLine(FP(2, 3), FP(50, 40)));
    v.showTrackShape(GStrokeRect(FloatRect(5, 5, 30, 20), 0));
    GStrokeOval handle(FloatRect(-3, -3, 5, 5), 0);
    handle.anchored = 1;
    handle.anchor = FP(20, 30);
    v.showTrackShape(handle);
    v.drawPending(surface, IP(4, 2), 0xFFFFFF);
    const std::vector<uint8_t> up = s.pixels();
    EXPECT_NE(up, before);
    // Drawing the shown shapes again takes them down, and once more puts
    // them up: the pending list was spent.
    v.drawPending(surface, IP(4, 2), 0xFFFFFF);
    EXPECT_EQ(s.pixels(), up);
    v.clearTrackShapes();
    v.drawPending(surface, IP(4, 2), 0xFFFFFF);
    EXPECT_EQ(s.pixels(), before);
    EXPECT_EQ(v.pendingCount(), 0);
}

TEST(StrokeViewDraw, OutlinesAndGuidesDrawnTwiceVanish)
{
    MemorySurface s(120, 90);
    paintStripes(s);
    const std::vector<uint8_t> before = s.pixels();
    WDC surface(&s.dc);
    surface.setROP(2);

    Basis doc;
    Pt *a = point(doc, 10, 10), *b = point(doc, 20, 40), *c = point(doc, 60, 40), *d = point(doc, 80, 15);
    auto *u = new UnitBez(a, b, c, d);
    doc.link(u);
    delete doc.select(u, false, true);
    View v(&doc, 1);
    const FloatRect all(0, 0, 120, 90);
    v.drawOutlines(surface, IP(0, 0), 0xFFFFFF, all);
    EXPECT_NE(s.pixels(), before);
    v.drawOutlines(surface, IP(0, 0), 0xFFFFFF, all);
    EXPECT_EQ(s.pixels(), before);
    v.drawGuides(surface, IP(0, 0), 0xFFFFFF, all);
    EXPECT_NE(s.pixels(), before);
    v.drawGuides(surface, IP(0, 0), 0xFFFFFF, all);
    EXPECT_EQ(s.pixels(), before);
}

} // namespace

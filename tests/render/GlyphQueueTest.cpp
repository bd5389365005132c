// Text on the bitmap target's own planes: glyphs of one run queued and
// painted together, the setters that flush, and the effects with their
// stacking order.
#include "framework/core/Polygon.h"
#include "framework/core/colour/FColor.h"
#include "framework/render/RenderStrokeFBitmap.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QZ;

namespace {

using FP = TmpPoint<float>;
using IP = TmpPoint<int>;

TmpPolyPolygon<float> square(float l, float t, float r, float b)
{
    TmpPolyPolygon<float> list;
    TmpPolygon<float> &p = list.addPolygon();
    p.closed = 1;
    p.append(FP(l, t));
    p.append(FP(r, t));
    p.append(FP(r, b));
    p.append(FP(l, b));
    return list;
}

const WRGBColor kRed(0xFFFF, 0, 0, 0xFFFF), kGreen(0, 0xFFFF, 0, 0xFFFF), kBlue(0, 0, 0xFFFF, 0xFFFF);
const WRGBColor kGrey(0x8080, 0x8080, 0x8080, 0xFFFF);

struct Px {
    int a, r, g, b;
};

Px at(const RenderStrokeFBitmap &t, int x, int y)
{
    const IP p(x, y);
    return Px{t.coverage.getValue(p), t.colour.planes[0].getValue(p), t.colour.planes[1].getValue(p),
              t.colour.planes[2].getValue(p)};
}

struct Target : RenderStrokeFBitmap {
    Target() : RenderStrokeFBitmap(nullptr, 80, 60, IP(0, 0), 1.0f, nullptr) { beginText(nullptr); }
};

TEST(GlyphQueue, ARunIsPaintedOnceItEnds)
{
    Target t;
    t.setColor(nullptr, kRed, nullptr);
    t.glyph(nullptr, square(10, 10, 20, 20), 0xFFFF);
    t.glyph(nullptr, square(30, 10, 40, 20), 0xFFFF);
    EXPECT_EQ(at(t, 15, 15).a, 0); // queued, not painted
    EXPECT_EQ(t.glyphQueue.count, 2);
    // Setting the current values paints nothing.
    t.setColor(nullptr, kRed, nullptr);
    t.setOpacity(nullptr, 0xFFFF);
    t.setBold(nullptr, 0, 0);
    EXPECT_EQ(at(t, 15, 15).a, 0);
    t.endText(nullptr);
    EXPECT_EQ(at(t, 15, 15).a, 255);
    EXPECT_EQ(at(t, 35, 15).r, 255);
    EXPECT_EQ(at(t, 25, 15).a, 0);
    EXPECT_EQ(t.glyphQueue.count, 0);
    EXPECT_EQ(t.glyphsPending, 0);

    // A colour change paints the glyph before it.
    Target u;
    u.setColor(nullptr, kRed, nullptr);
    u.glyph(nullptr, square(10, 10, 20, 20), 0xFFFF);
    u.setColor(nullptr, kBlue, nullptr);
    EXPECT_EQ(at(u, 15, 15).r, 255);
    u.glyph(nullptr, square(30, 10, 40, 20), 0xFFFF);
    EXPECT_EQ(at(u, 35, 15).a, 0);
    u.endText(nullptr);
    EXPECT_EQ(at(u, 35, 15).b, 255);
    EXPECT_EQ(at(u, 35, 15).r, 0);
    // beginText forgets what is queued without painting it.
    u.glyph(nullptr, square(50, 30, 60, 40), 0xFFFF);
    u.beginText(nullptr);
    u.endText(nullptr);
    EXPECT_EQ(at(u, 55, 35).a, 0);
}

TEST(GlyphQueue, OneEdgeRingRoundTheWholeRun)
{
    // Two glyphs 2 pixels apart with an edge 3 wide: painted in one flush,
    // both bodies lie over the one ring, which fills the gap.
    Target t;
    t.setColor(nullptr, kRed, nullptr);
    t.setEdgeColor(nullptr, kGreen, nullptr);
    t.setEdge(nullptr, 1, 3.0f);
    t.glyph(nullptr, square(10, 10, 20, 20), 0xFFFF);
    t.glyph(nullptr, square(22, 10, 32, 20), 0xFFFF);
    t.endText(nullptr);
    EXPECT_EQ(at(t, 19, 15).r, 255); // the first body, not covered by the second glyph's ring
    EXPECT_EQ(at(t, 19, 15).g, 0);
    EXPECT_EQ(at(t, 21, 15).g, 255); // the gap: ring
    EXPECT_EQ(at(t, 21, 15).a, 255);
    EXPECT_EQ(at(t, 8, 15).g, 255);  // ring outside
    EXPECT_EQ(at(t, 3, 15).a, 0);    // beyond it

    // An edge below one pixel paints no ring.
    Target thin;
    thin.setEdge(nullptr, 1, 0.9f);
    thin.glyph(nullptr, square(10, 10, 20, 20), 0xFFFF);
    thin.endText(nullptr);
    EXPECT_EQ(at(thin, 9, 15).a, 0);
    EXPECT_EQ(at(thin, 15, 15).a, 255);
}

TEST(GlyphQueue, BoldWithoutAmountStillWidensByAPixel)
{
    Target plain, bold;
    plain.glyph(nullptr, square(10, 10, 20, 20), 0xFFFF);
    plain.endText(nullptr);
    bold.setBold(nullptr, 1, 0.0f);
    bold.glyph(nullptr, square(10, 10, 20, 20), 0xFFFF);
    bold.endText(nullptr);
    EXPECT_EQ(at(plain, 19, 15).a, 255);
    EXPECT_EQ(at(plain, 20, 15).a, 0);
    EXPECT_EQ(at(bold, 20, 15).a, 255);
    EXPECT_EQ(at(bold, 15, 20).a, 255);
    EXPECT_EQ(at(bold, 21, 15).a, 0);
    EXPECT_EQ(at(bold, 15, 21).a, 0);
    EXPECT_EQ(at(bold, 9, 15).a, 0);
}

TEST(GlyphQueue, AHollowBodyAndItsShadow)
{
    // Body off with an edge: only the ring, and the shadow of the ring.
    Target t;
    t.setFontSize(nullptr, 10.0f);
    t.setFontBody(nullptr, 0);
    t.setEdge(nullptr, 1, 2.0f);
    t.setEdgeColor(nullptr, kGreen, nullptr);
    t.setShadow(nullptr, 1, 3.0f, 0.0f, 0); // 3 x the size: 30 pixels right
    t.setShadowColor(nullptr, kBlue, nullptr);
    t.glyph(nullptr, square(10, 10, 30, 30), 0xFFFF);
    t.endText(nullptr);
    EXPECT_EQ(at(t, 20, 20).a, 0);   // hollow
    EXPECT_EQ(at(t, 9, 20).g, 255);  // the ring
    EXPECT_EQ(at(t, 50, 20).a, 0);   // the shadow is hollow too
    EXPECT_EQ(at(t, 39, 20).b, 255); // the shadow's ring
}

TEST(GlyphQueue, EffectsStackUnderlineShadowEdgeBody)
{
    Target t;
    t.setFontSize(nullptr, 10.0f);
    t.setColor(nullptr, kRed, nullptr);
    t.setEdge(nullptr, 1, 2.0f);
    t.setEdgeColor(nullptr, kGreen, nullptr);
    t.setShadow(nullptr, 1, 0.4f, 0.4f, 0); // 4 pixels right and down
    t.setShadowColor(nullptr, kBlue, nullptr);
    t.glyph(nullptr, square(10, 10, 30, 30), 0xFFFF);
    t.endText(nullptr);
    const Px body = at(t, 20, 20), edge = at(t, 9, 20), shadow = at(t, 33, 33);
    EXPECT_EQ(body.r, 255);
    EXPECT_EQ(body.g, 0);
    EXPECT_EQ(edge.g, 255);
    EXPECT_EQ(edge.r, 0);
    EXPECT_EQ(shadow.b, 255);
    EXPECT_EQ(shadow.g, 0);

    // Half opacity: each layer once at 128 of 255.
    Target half;
    half.setOpacity(nullptr, 0x8000);
    half.setColor(nullptr, kGrey, nullptr);
    half.glyph(nullptr, square(10, 10, 30, 30), 0xFFFF);
    half.endText(nullptr);
    EXPECT_EQ(at(half, 20, 20).a, 128);
    EXPECT_EQ(at(half, 20, 20).r, 0x80);
}

} // namespace

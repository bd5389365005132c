// Text on the bitmap target's own planes: glyphs of one run queued and
// painted together, the setters that flush, and the effects with their
// stacking order.
#include "framework/core/BuffArc.h"
#include "framework/core/Polygon.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/core/colour/FColor.h"
#include "framework/core/colour/SharedPattern.h"
#include "framework/render/RenderStrokeFBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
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

// A linear gradation at 0 degrees whose red runs from 0 to 255.
ColorSpec redRamp()
{
    const int n = 256;
    BuffArc a;
    for (int32_t word : {0, 2, n, 3})
        a.writeInt32(word);
    a.writeUInt8(0);
    for (int k = 0; k < 3; ++k)
        a.writeInt32(0);
    std::vector<uint8_t> table(3 * n, 0);
    for (int i = 0; i < n; ++i)
        table[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    a.write(table.data(), 3 * n);
    a.seek(0);
    ColorSpec spec;
    spec.pattern = new SharedPattern(a);
    spec.type = 2;
    return spec;
}

TEST(GlyphQueue, AGradationRunsAcrossTheWholeRun)
{
    // Painted per glyph, the ramp would start again in the second glyph.
    const ColorSpec ramp = redRamp();
    Target t;
    t.setColor(nullptr, kBlue, &ramp);
    t.glyph(nullptr, square(2, 10, 36, 20), 0xFFFF);
    t.glyph(nullptr, square(40, 10, 76, 20), 0xFFFF);
    t.endText(nullptr);
    EXPECT_LT(at(t, 4, 15).r, at(t, 34, 15).r);
    EXPECT_LT(at(t, 34, 15).r, at(t, 42, 15).r);
    EXPECT_LT(at(t, 42, 15).r, at(t, 74, 15).r);
    // A spec is a colour of its own: the same words without it differ.
    EXPECT_FALSE(RenderStrokeFBitmap::sameTextColor(kBlue, &ramp, kBlue, nullptr));
    EXPECT_TRUE(RenderStrokeFBitmap::sameTextColor(kBlue, &ramp, kRed, &ramp));
    EXPECT_TRUE(RenderStrokeFBitmap::sameTextColor(kBlue, nullptr, kBlue, nullptr));
    EXPECT_FALSE(RenderStrokeFBitmap::sameTextColor(kBlue, nullptr, kGreen, nullptr));
}

// The fast road (MMX switch on) leaves out glyphs that cannot reach the
// target; every run below, with glyphs inside, outside and just beyond the
// edges under each effect, paints the same planes on both roads, down to
// which planes took samples.
TEST(GlyphQueue, GlyphsOutsideTheTargetChangeNothingOnEitherRoad)
{
    struct Effects {
        const char *name;
        bool body, bold, edge, shadow, underline;
        float shadowX, shadowY;
    };
    const Effects effects[] = {
        {"body", true, false, false, false, false, 0, 0},
        {"bold", true, true, false, false, false, 0, 0},
        {"edge", true, false, true, false, false, 0, 0},
        {"hollow edge", false, false, true, false, false, 0, 0},
        {"shadow right down", true, false, false, true, false, 0.9f, 0.6f},
        {"shadow left up", true, false, false, true, false, -0.9f, -0.6f},
        {"everything", true, true, true, true, true, -0.5f, 0.8f},
        {"underline", true, false, false, false, true, 0, 0},
    };
    // A ring of twelve vertices round (cx, cy).
    auto ring = [](float cx, float cy, float r) {
        TmpPolyPolygon<float> list;
        TmpPolygon<float> &p = list.addPolygon();
        p.closed = 1;
        for (int k = 0; k < 12; ++k)
            p.append(FP(cx + r * static_cast<float>(std::cos(k * 0.5236)), cy + r * static_cast<float>(std::sin(k * 0.5236))));
        return list;
    };
    // Runs of glyphs: one in the middle with others round the target at
    // distances from touching to far; one wholly outside; one just outside
    // every edge.
    std::vector<std::vector<TmpPolyPolygon<float>>> runs;
    {
        std::vector<TmpPolyPolygon<float>> run = {square(30, 20, 40, 30)};
        for (float d : {0.5f, 2.0f, 3.5f, 5.0f, 9.0f, 30.0f}) {
            run.push_back(square(-10 - d, 20, -d, 30));
            run.push_back(square(80 + d, 20, 90 + d, 30));
            run.push_back(square(30, -10 - d, 40, -d));
            run.push_back(ring(40, 65 + d, 4.5f));
        }
        runs.push_back(run);
        runs.push_back({square(-60, -50, -40, -30), ring(150, 30, 6)});
        runs.push_back({square(-4.6f, 5, -0.3f, 15), square(80.3f, 5, 84, 15), ring(20, -3.2f, 3), ring(20, 63.1f, 3)});
        // Out of reach to the left, in a run whose plane (widened for the
        // underline and the effects) still overlaps the target.
        runs.push_back({square(-26, 20, -8.5f, 30)});
    }
    auto paint = [&](const Effects &fx, const std::vector<TmpPolyPolygon<float>> &run, int road) {
        const int saved = theGlobal.useMMX;
        theGlobal.useMMX = road;
        Target t;
        t.setFontSize(nullptr, 10.0f);
        t.setColor(nullptr, kRed, nullptr);
        t.setFontBody(nullptr, fx.body ? 1 : 0);
        if (fx.bold)
            t.setBold(nullptr, 1, 0.3f);
        if (fx.edge) {
            t.setEdge(nullptr, 1, 2.0f);
            t.setEdgeColor(nullptr, kGreen, nullptr);
        }
        if (fx.shadow) {
            t.setShadow(nullptr, 1, fx.shadowX, fx.shadowY, 0);
            t.setShadowColor(nullptr, kBlue, nullptr);
        }
        if (fx.underline) {
            t.setUnderline(nullptr, 1, 2.0f, 0);
            t.setUnderlineColor(nullptr, kGrey, nullptr);
        }
        for (const TmpPolyPolygon<float> &g : run)
            t.glyph(nullptr, g, 0xFFFF);
        t.endText(nullptr);
        theGlobal.useMMX = saved;
        std::vector<int> out;
        const Plane8 *planes[4] = {&t.coverage, &t.colour.planes[0], &t.colour.planes[1], &t.colour.planes[2]};
        for (const Plane8 *p : planes) {
            out.push_back(p->data != nullptr);
            for (int y = 0; y < p->height; ++y)
                for (int x = 0; x < p->width; ++x)
                    out.push_back(p->getValue(IP(x, y)));
        }
        return out;
    };
    for (const Effects &fx : effects)
        for (size_t r = 0; r < runs.size(); ++r) {
            SCOPED_TRACE(std::string(fx.name) + ", run " + std::to_string(r));
            const std::vector<int> plain = paint(fx, runs[r], 0);
            EXPECT_EQ(paint(fx, runs[r], 1), plain);
        }
}

} // namespace

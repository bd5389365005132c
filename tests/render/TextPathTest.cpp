// Text along a path over a deterministic font service: where each glyph
// stands, how it is turned, spacing, alignment, the end of the path and the
// underline's path.
#include "framework/core/QZGlobal.h"
#include "framework/render/RenderStroke.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Fat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using FP = TmpPoint<float>;

// Ascent 4/5 of the pixel height; a glyph advances height / 2 plus its
// code's low three bits; its outline is one rectangle whose first point is
// (1, -ascent).
class FakeFonts : public QZGlobal::Env {
public:
    int selectFont(const char *face, int height, bool, int tolerance, bool) override
    {
        faces.push_back(face);
        current = height;
        return tolerance;
    }
    bool getTextMetrics(TextMetrics *out) override
    {
        out->height = current;
        out->ascent = current * 4 / 5;
        out->descent = current / 5;
        return true;
    }
    void getGlyphOutline(unsigned code, TmpPolyPolygon<float> *polygons, float *advance, int) override
    {
        const float a = static_cast<float>(current / 2 + static_cast<int>(code & 7));
        *advance = a;
        if (!polygons)
            return;
        const float asc = static_cast<float>(current * 4 / 5);
        TmpPolygon<float> &p = polygons->addPolygon();
        p.append(FP(1, -asc));
        p.append(FP(a - 1, -asc));
        p.append(FP(a - 1, 0));
        p.append(FP(1, 0));
    }
    std::vector<std::string> faces;
    int current = 0;
};

class Recorder : public RenderStroke {
public:
    Recorder() : RenderStroke(0) {}
    void beginText(void *) override { ++begins; }
    void endText(void *) override { ++ends; }
    void glyph(void *, const TmpPolyPolygon<float> &o, uint16_t opacity) override
    {
        firsts.push_back(o.items[0].items[0]);
        seconds.push_back(o.items[0].items[1]);
        opacities.push_back(opacity);
    }
    void setCharSpace(void *, float s) override { spaces.push_back(s); }
    std::vector<FP> firsts, seconds;
    std::vector<uint16_t> opacities;
    std::vector<float> spaces;
    int begins = 0, ends = 0;
};

// A straight segment with its handles at thirds: flattened into equal
// steps.
TmpPolyPolygon<float> lineTo(FP to)
{
    TmpPolygon<float> chain(false);
    chain.append(FP(0, 0));
    chain.append(FP(to.x / 3, to.y / 3));
    chain.append(FP(to.x * 2 / 3, to.y * 2 / 3));
    chain.append(to);
    TmpPolyPolygon<float> path;
    path.add(chain);
    return path;
}

class TextPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = QZGlobal::env;
        QZGlobal::env = &fonts;
    }
    void TearDown() override { QZGlobal::env = saved; }

    // The glyph's origin from its recorded first outline point (1, -ascent)
    // and the direction from its first to its second point.
    static FP originOf(FP first, FP dir, float ascent)
    {
        const FP n(-dir.y, dir.x); // the outline's y axis turned
        return FP(first.x - dir.x - n.x * -ascent, first.y - dir.y - n.y * -ascent);
    }

    FakeFonts fonts;
    QZGlobal::Env *saved = nullptr;
};

FP unit(FP a, FP b)
{
    const float l = std::hypot(b.x - a.x, b.y - a.y);
    return FP((b.x - a.x) / l, (b.y - a.y) / l);
}

} // namespace

TEST_F(TextPath, GlyphsStandOnALineTurnedWithIt)
{
    // Size 100: 'A' advances 51, 'B' 52.
    AttrString a;
    a.runs.append(new FatString("AB"));
    Recorder r;
    r.drawPath(lineTo(FP(120, 160)), &a, nullptr, 0); // length 200
    ASSERT_EQ(r.firsts.size(), 2u);
    EXPECT_EQ(r.begins, 1);
    EXPECT_EQ(r.ends, 1);
    // (1, -80) turned by (0.6, 0.8): (0.6 + 64, 0.8 - 48).
    EXPECT_NEAR(r.firsts[0].x, 64.6, 1e-3);
    EXPECT_NEAR(r.firsts[0].y, -47.2, 1e-3);
    const FP dir = unit(r.firsts[1], r.seconds[1]);
    EXPECT_NEAR(dir.x, 0.6, 1e-4);
    EXPECT_NEAR(dir.y, 0.8, 1e-4);
    // B stands on the first vertex at or past 51 along the line.
    const FP o = originOf(r.firsts[1], dir, 80);
    const float along = std::hypot(o.x, o.y);
    EXPECT_GE(along, 51 - 1e-3);
    EXPECT_LT(along, 51 + 1.3);
    EXPECT_EQ(r.opacities[0], 65535);
}

TEST_F(TextPath, NegativeSpacingTakesBackAtMostEightyPerCent)
{
    // Size 20: 'H' (72) advances 10; the line's vertices lie 1 apart.
    AttrString a;
    a.runs.append(new FatFontSize(20));
    a.runs.append(new FatCharSpace(-10));
    a.runs.append(new FatString("HH"));
    Recorder r;
    r.drawPath(lineTo(FP(256, 0)), &a, nullptr, 0);
    ASSERT_EQ(r.firsts.size(), 2u);
    // The second glyph stands on the first vertex at or past the pen (2):
    // not at 0 (the whole -10) nor at 10 (no spacing).
    EXPECT_GE(r.firsts[1].x - r.firsts[0].x, 2 - 1e-3);
    EXPECT_LE(r.firsts[1].x - r.firsts[0].x, 3 + 1e-3);
    ASSERT_EQ(r.spaces.size(), 1u);
    EXPECT_EQ(r.spaces[0], -10);
    // Justified text ignores the spacing item.
    a.alignment = AttrString::kJustified;
    Recorder j;
    j.drawPath(lineTo(FP(256, 0)), &a, nullptr, 0);
    EXPECT_TRUE(j.spaces.empty());
    ASSERT_EQ(j.firsts.size(), 2u);
    EXPECT_NEAR(j.firsts[1].x - j.firsts[0].x, 246, 1e-3); // the spacing fills the line
}

TEST_F(TextPath, TextPastTheEndGoesOnAlongTheEndTangent)
{
    // Size 20: 'A' advances 11; pens 0, 11, 22 on a path 20 long.
    AttrString a;
    a.runs.append(new FatFontSize(20));
    a.runs.append(new FatString("AAA"));
    Recorder r;
    r.drawPath(lineTo(FP(12, 16)), &a, nullptr, 0);
    ASSERT_EQ(r.firsts.size(), 3u);
    const FP dir = unit(r.firsts[2], r.seconds[2]);
    EXPECT_NEAR(dir.x, 0.6, 1e-4);
    const FP o = originOf(r.firsts[2], dir, 16);
    EXPECT_NEAR(o.x, 12 + 2 * 0.6, 1e-3);
    EXPECT_NEAR(o.y, 16 + 2 * 0.8, 1e-3);
}

TEST_F(TextPath, CentredTextLongerThanThePathStartsOnTheFirstVertices)
{
    // Five glyphs of 11 on a path 20 long, centred: the pen starts at
    // -17.5. The vertices lie 1.25 apart.
    AttrString a;
    a.alignment = 1;
    a.runs.append(new FatFontSize(20));
    a.runs.append(new FatString("AAAAA"));
    Recorder r;
    r.drawPath(lineTo(FP(12, 16)), &a, nullptr, 0);
    ASSERT_EQ(r.firsts.size(), 5u);
    const float expected[] = {0, 1.25f, 5.0f}; // vertex 0, vertex 1, then the pen (4.5) again
    for (int i = 0; i < 3; ++i) {
        const FP o = originOf(r.firsts[i], unit(r.firsts[i], r.seconds[i]), 16);
        EXPECT_NEAR(std::hypot(o.x, o.y), expected[i], 1e-3) << i;
    }
}

TEST_F(TextPath, LineEndsAreCodesLikeAnyOther)
{
    AttrString a;
    a.runs.append(new FatString("A\r\nB"));
    Recorder r;
    r.drawPath(lineTo(FP(300, 0)), &a, nullptr, 0);
    EXPECT_EQ(r.firsts.size(), 4u);
}

TEST_F(TextPath, UnderlineFollowsTheGlyphs)
{
    AttrString a;
    a.runs.append(new FatFontSize(20));
    a.runs.append(new FatUnderLine(1, 2, 0));
    a.runs.append(new FatString("HH"));
    Recorder r;
    r.drawPath(lineTo(FP(0, 100)), &a, nullptr, 0); // straight down
    ASSERT_EQ(r.underlinePath.count, 4);
    EXPECT_EQ(r.underlineOpen, 1);
    EXPECT_NEAR(r.underlinePath.items[0].y, 0, 1e-3);
    EXPECT_NEAR(r.underlinePath.items[1].x, 0, 1e-3);
    EXPECT_NEAR(r.underlinePath.items[1].y, 10, 1e-3);
    // The second glyph on the first vertex at or past 10 (0.78 apart).
    EXPECT_GE(r.underlinePath.items[2].y, 10 - 1e-3);
    EXPECT_LT(r.underlinePath.items[2].y, 10.8);
    EXPECT_NEAR(r.underlinePath.items[3].y, r.underlinePath.items[2].y + 10, 1e-3);
    // A new text starts a new path.
    AttrString b;
    b.runs.append(new FatString("H"));
    r.underlineOpen = 0;
    r.drawPath(lineTo(FP(0, 100)), &b, nullptr, 0);
    EXPECT_EQ(r.underlinePath.count, 0);
}

TEST_F(TextPath, VerticalTextChangesOnlyTheFace)
{
    AttrString a;
    a.direction = 3;
    a.runs.append(new FatFontName("Face"));
    a.runs.append(new FatString("H"));
    Recorder r;
    r.drawPath(lineTo(FP(100, 0)), &a, nullptr, 0);
    ASSERT_FALSE(fonts.faces.empty());
    EXPECT_EQ(fonts.faces.back(), "@Face");
    ASSERT_EQ(r.firsts.size(), 1u);
    EXPECT_NEAR(unit(r.firsts[0], r.seconds[0]).x, 1, 1e-5);
}

TEST_F(TextPath, ShortChainDrawsNothing)
{
    AttrString a;
    a.runs.append(new FatString("A"));
    TmpPolyPolygon<float> path;
    TmpPolygon<float> stub(false);
    stub.append(FP(0, 0));
    stub.append(FP(10, 0));
    stub.append(FP(20, 0));
    path.add(stub);
    Recorder r;
    r.drawPath(path, &a, nullptr, 0);
    EXPECT_EQ(r.begins, 0);
    EXPECT_TRUE(r.firsts.empty());
}

// The colour attribute as a set of values: applying and intersecting the
// groups of its mask, its paint bounds and its transformation.
#include "framework/core/Polygon.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/stroke/AttrColor.h"

#include <gtest/gtest.h>

#include <memory>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

// Each call makes a new object, which the tests hand straight to one AttrColor and never delete
// themselves, so two attributes never start out sharing a paint.
CatColor *plain(uint16_t r, uint16_t g, uint16_t b)
{
    auto *c = new CatColor;
    c->FColor::kind = 2;
    c->red = r;
    c->green = g;
    c->blue = b;
    return c;
}

// The angle is in degrees, while transformed() takes its turn in radians.
CatGradation *gradation(float angle)
{
    auto *spec = new ColorSpec;
    spec->angle = angle;
    return new CatGradation(spec);
}

// The cast is unchecked: c must be non-null and really a CatColor, not a gradation, or the read is
// undefined.
uint16_t redOf(const Cat *c) { return static_cast<const CatColor *>(c)->red; }

float angleOf(const Cat *c) { return static_cast<const CatGradation *>(c)->spec->angle; }

// The joint box is 0..30 by 20..40. The first polygon gives top 20 and right 30, the single point
// of the second gives left 0 and bottom 40, so bounds that skip either polygon fail.
TmpPolyPolygon<float> curves()
{
    TmpPolyPolygon<float> list;
    TmpPolygon<float> a, b;
    a.append(TmpPoint<float>(10, 20));
    a.append(TmpPoint<float>(30, 25));
    b.append(TmpPoint<float>(0, 40));
    list.append(a);
    list.append(b);
    return list;
}

} // namespace

TEST(StrokeColour, ApplyTakesTheGroupsOfBothMasks)
{
    AttrColor a(plain(1, 0, 0), plain(2, 0, 0), 1.0f);
    a.penExtent1 = 1;
    AttrColor values(plain(9, 0, 0), nullptr, 0.25f);
    values.penExtent1 = 4;
    values.penExtent2 = 5;
    values.penStyle1 = 6;
    values.startArrowStyle = 3;
    values.startArrowSize = 8;
    values.endArrowStyle = 2;
    // The second extent, the pen style and the end mark are left out on purpose: values holds 5, 6
    // and 2 for them, and a must keep its zeros.
    values.mask = AttrColor::MaskLine | AttrColor::MaskFill | AttrColor::MaskPenExtent1 | AttrColor::MaskOpacity |
                  AttrColor::MaskStartMark;
    a.applyValues(values, false);
    ASSERT_NE(a.lineCat, nullptr);
    // Both attributes live on after the call, so the paint has to be a copy with the same colour
    // and not the same pointer.
    EXPECT_NE(a.lineCat, values.lineCat);
    EXPECT_EQ(redOf(a.lineCat), 9);
    EXPECT_EQ(a.fillCat, nullptr); // the other has none
    EXPECT_EQ(a.penExtent1, 4);
    EXPECT_EQ(a.penExtent2, 0);
    EXPECT_EQ(a.penStyle1, 0);
    EXPECT_EQ(a.opacity, 0.25f);
    EXPECT_EQ(a.startArrowStyle, 3);
    EXPECT_EQ(a.startArrowSize, 8);
    EXPECT_EQ(a.endArrowStyle, 0);

    // Pen values only while this attribute's own mask holds the line.
    AttrColor b(nullptr, nullptr, 1.0f);
    b.mask = AttrColor::MaskPenExtent1 | AttrColor::MaskPenExtent2;
    // With -1 every bit is set, so values offers all its groups and only the mask of b itself can
    // hold them back.
    values.mask = -1;
    b.applyValues(values, false);
    EXPECT_EQ(b.penExtent1, 0);
    EXPECT_EQ(b.penExtent2, 0);
    // The line paint is held back as well, though values has one.
    EXPECT_EQ(b.lineCat, nullptr);
    b.mask = -1;
    b.applyValues(values, false);
    EXPECT_EQ(b.penExtent1, 4);
    EXPECT_EQ(b.penExtent2, 5);
    EXPECT_EQ(b.endArrowStyle, 2);
}

TEST(StrokeColour, RecolourPaintsWhatIsThere)
{
    // The fill colour 8 must never show up: recolouring takes the line colour 7 for both paints.
    AttrColor values(plain(7, 0, 0), plain(8, 0, 0), 1.0f);
    values.mask = AttrColor::MaskLine;

    AttrColor fillOnly(nullptr, plain(1, 0, 0), 1.0f);
    fillOnly.applyValues(values, true);
    // Recolouring replaces a paint that exists and does not create one, so the missing line stays
    // missing.
    EXPECT_EQ(fillOnly.lineCat, nullptr);
    ASSERT_NE(fillOnly.fillCat, nullptr);
    EXPECT_EQ(redOf(fillOnly.fillCat), 7);

    AttrColor both(plain(1, 0, 0), plain(2, 0, 0), 1.0f);
    both.applyValues(values, true);
    EXPECT_EQ(redOf(both.lineCat), 7);
    EXPECT_EQ(redOf(both.fillCat), 7);

    // Bit 0x2 plays no part in this mode.
    AttrColor untouched(plain(1, 0, 0), plain(2, 0, 0), 1.0f);
    values.mask = AttrColor::MaskFill;
    untouched.applyValues(values, true);
    EXPECT_EQ(redOf(untouched.lineCat), 1);
    EXPECT_EQ(redOf(untouched.fillCat), 2);

    // A colourless value set clears both paints.
    AttrColor none(nullptr, nullptr, 1.0f);
    none.mask = AttrColor::MaskLine;
    // Both paints are set from the call above, and the line bit alone is enough to clear the two
    // of them.
    both.applyValues(none, true);
    EXPECT_EQ(both.lineCat, nullptr);
    EXPECT_EQ(both.fillCat, nullptr);
}

TEST(StrokeColour, IntersectKeepsWhatIsEqualEverywhere)
{
    AttrColor a(plain(5, 6, 7), nullptr, 1.0f);
    AttrColor same(plain(5, 6, 7), nullptr, 1.0f);
    a.intersectValues(same, false);
    EXPECT_EQ(a.mask, -1);

    // A paint on one side and none on the other counts as a difference, so the line bit goes.
    AttrColor noLine(nullptr, nullptr, 1.0f);
    a.intersectValues(noLine, false);
    EXPECT_EQ(a.mask, ~AttrColor::MaskLine);

    // Differences group by group; pen values only where the line counts.
    AttrColor b(plain(5, 6, 7), plain(1, 1, 1), 1.0f);
    // The fills differ in blue only, 1 against 2, which fails a comparison that stops at the first
    // channels.
    AttrColor c(plain(5, 6, 7), plain(1, 1, 2), 0.5f);
    c.penExtent2 = 3;
    c.penStyle1 = 1;
    // The arrow style stays equal; a different size alone must drop the whole end mark group.
    c.endArrowSize = 9;
    b.intersectValues(c, false);
    EXPECT_EQ(b.mask, ~(AttrColor::MaskFill | AttrColor::MaskPenExtent2 | AttrColor::MaskPenStyle1 |
                        AttrColor::MaskOpacity | AttrColor::MaskEndMark));
    AttrColor d(plain(5, 6, 7), nullptr, 1.0f);
    // The pens of d and c differ too, but d no longer holds the line, so the pen values are not
    // compared and their bits survive.
    d.mask = ~AttrColor::MaskLine;
    d.intersectValues(c, false);
    EXPECT_EQ(d.mask & (AttrColor::MaskPenExtent2 | AttrColor::MaskPenStyle1),
              AttrColor::MaskPenExtent2 | AttrColor::MaskPenStyle1);

    // Recolour: each side's single colour is compared, fills first.
    AttrColor e(nullptr, plain(3, 3, 3), 1.0f);
    AttrColor f(plain(3, 3, 3), nullptr, 1.0f);
    // The fill colour 3 of e is compared with the line colour 3 of f, which has no fill. The
    // result moves the common colour into the line of e, empties its fill and clears the fill bit.
    e.intersectValues(f, true);
    EXPECT_EQ(e.fillCat, nullptr);
    ASSERT_NE(e.lineCat, nullptr);
    EXPECT_EQ(redOf(e.lineCat), 3);
    EXPECT_EQ(e.mask, ~AttrColor::MaskFill);
    AttrColor g(plain(9, 9, 9), plain(3, 3, 3), 1.0f);
    e.intersectValues(g, true);
    EXPECT_EQ(e.mask, ~AttrColor::MaskFill);
    // Now the fill 4 is compared and differs from 3. The line of h would have matched, which shows
    // that it is not consulted.
    AttrColor h(plain(3, 3, 3), plain(4, 4, 4), 1.0f);
    e.intersectValues(h, true);
    EXPECT_EQ(e.mask, ~(AttrColor::MaskFill | AttrColor::MaskLine));
    // Without a colour on the other side the paint is not compared.
    AttrColor k(plain(1, 1, 1), nullptr, 1.0f), colourless(nullptr, nullptr, 1.0f);
    k.intersectValues(colourless, true);
    EXPECT_EQ(k.mask, -1);
}

TEST(StrokeColour, PaintBounds)
{
    AttrColor line(plain(1, 1, 1), nullptr, 1.0f);
    line.penExtent1 = 2;
    line.penExtent2 = 3;
    // The joint box of the curves grows by the same margin of 11 on all four sides.
    FloatRect r = line.paintBounds(curves());
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(r.left, 0 - 11);
    EXPECT_EQ(r.top, 20 - 11);
    EXPECT_EQ(r.right, 30 + 11);
    EXPECT_EQ(r.bottom, 40 + 11);

    AttrColor fill(nullptr, plain(1, 1, 1), 1.0f);
    // A pen extent without a line paint must not widen the box.
    fill.penExtent1 = 2;
    r = fill.paintBounds(curves());
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 40);
    // Without points there is no box at all: the result is invalid, not a valid box around the
    // origin.
    EXPECT_FALSE(line.paintBounds(TmpPolyPolygon<float>()).isValid());
}

TEST(StrokeColour, Transformed)
{
    AttrColor a(plain(1, 1, 1), plain(2, 2, 2), 1.0f);
    a.penExtent1 = 1.5f;
    a.penExtent2 = 2;
    // A null result stands for no change. A mirror at unit scale leaves the pen alone, and in the
    // next call a turn does nothing to plain colours.
    EXPECT_EQ(a.transformed(0, 1, -1, nullptr, true), nullptr);
    EXPECT_EQ(a.transformed(0.5f, 1, 1, nullptr, true), nullptr);
    // Unequal scales use the smaller magnitude: min(2, 3) = 2 turns 1.5 into 3 and 2 into 4. The
    // negative pair below gives min(3, 2) = 2 again.
    std::unique_ptr<Attr> scaled(a.transformed(0, 2, 3, nullptr, false));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(static_cast<AttrColor *>(scaled.get())->penExtent1, 3);
    EXPECT_EQ(static_cast<AttrColor *>(scaled.get())->penExtent2, 4);
    std::unique_ptr<Attr> negative(a.transformed(0, -3, -2, nullptr, false));
    EXPECT_EQ(static_cast<AttrColor *>(negative.get())->penExtent2, 4);

    // A gradation turns with the unit, wrapping into [0, 360).
    AttrColor g(gradation(350), gradation(10), 1.0f);
    // Pi / 9 is 20 degrees in radians. The line goes 350 + 20 = 370, wrapped to 10, and the fill
    // 10 + 20 = 30.
    const float twenty = static_cast<float>(3.141592653589 / 9);
    std::unique_ptr<Attr> turned(g.transformed(twenty, 1, 1, nullptr, false));
    ASSERT_NE(turned, nullptr);
    EXPECT_NEAR(angleOf(static_cast<AttrColor *>(turned.get())->lineCat), 10.0f, 1e-4);
    EXPECT_NEAR(angleOf(static_cast<AttrColor *>(turned.get())->fillCat), 30.0f, 1e-4);
    // The turned attribute must have its own gradation data, or the source would have turned with
    // it.
    EXPECT_EQ(angleOf(g.lineCat), 350.0f);
    // The other end of the range: 10 - 20 = -10 wraps to 350.
    std::unique_ptr<Attr> back(g.transformed(-twenty, 1, 1, nullptr, false));
    EXPECT_NEAR(angleOf(static_cast<AttrColor *>(back.get())->fillCat), 350.0f, 1e-3);
    // A gradation fill alone is never left as it is; a gradation line only
    // when nothing turns.
    AttrColor lineGrad(gradation(5), nullptr, 1.0f);
    EXPECT_EQ(lineGrad.transformed(0, 1, 1, nullptr, false), nullptr);
    AttrColor fillGrad(nullptr, gradation(5), 1.0f);
    std::unique_ptr<Attr> same(fillGrad.transformed(0, 1, 1, nullptr, false));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(angleOf(static_cast<AttrColor *>(same.get())->fillCat), 5.0f);
}

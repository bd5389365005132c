// The topmost unit at a point: ring order, locks, the tolerance around the
// bounds, and the fill test of path heads.
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"

#include <gtest/gtest.h>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

// A segment whose outline and fill tests answer as told, counting the asks.
class ProbeUnit : public UnitBez {
public:
    ProbeUnit(Pt *a, Pt *b, bool outline, bool fill) : UnitBez(a, a, b, b), outline(outline), fill(fill) {}
    bool hitPoint(const TmpPoint<float> &, float) override
    {
        ++pointAsks;
        return outline;
    }
    bool hitFill(const TmpPoint<float> &) override
    {
        ++fillAsks;
        return fill;
    }
    bool outline, fill;
    int pointAsks = 0, fillAsks = 0;
};

// A segment from (x0, y0) to (x1, y1), linked into the document.
ProbeUnit *segment(Basis &doc, float x0, float y0, float x1, float y1, bool outline, bool fill)
{
    Pt *a = new Pt(x0, y0), *b = new Pt(x1, y1);
    doc.link(a);
    doc.link(b);
    auto *u = new ProbeUnit(a, b, outline, fill);
    doc.link(u);
    return u;
}

TEST(StrokeHit, UnitAtFindsTheTopmostUnlockedUnit)
{
    Basis doc;
    EXPECT_EQ(doc.unitAt(TmpPoint<float>(5, 5), 0), nullptr);

    ProbeUnit *below = segment(doc, 0, 0, 10, 10, true, false);
    ProbeUnit *above = segment(doc, 20, 20, 0, 0, true, false); // corners in either order
    EXPECT_EQ(doc.unitAt(TmpPoint<float>(5, 5), 0), above);
    EXPECT_EQ(doc.unitAt(TmpPoint<float>(15, 15), 0), above);
    EXPECT_EQ(doc.unitAt(TmpPoint<float>(20, 20), 0), above); // edges included
    EXPECT_EQ(doc.unitAt(TmpPoint<float>(20.5f, 20), 0), nullptr);
    // Just outside the bounds, within the tolerance: the unit is asked.
    EXPECT_EQ(doc.unitAt(TmpPoint<float>(21, 20), 1.5f), above);

    // A locked unit is passed over for the one below it.
    above->flags |= Unit::kLocked;
    const int asked = above->pointAsks;
    EXPECT_EQ(doc.unitAt(TmpPoint<float>(5, 5), 0), below);
    EXPECT_EQ(above->pointAsks, asked);
    EXPECT_EQ(doc.unitAt(TmpPoint<float>(15, 15), 0), nullptr);
}

TEST(StrokeHit, FillIsAskedOfPathHeadsOnly)
{
    Basis doc;
    // Two segments of one path whose outline tests miss; the fill of the
    // head holds the point, far outside both segments' bounds.
    ProbeUnit *head = segment(doc, 0, 0, 10, 0, false, true);
    ProbeUnit *tail = segment(doc, 10, 0, 10, 10, false, true);
    head->linkAfter(tail);
    ASSERT_EQ(tail->pathHead(), head);
    EXPECT_EQ(doc.unitAt(TmpPoint<float>(50, 50), 0), head);
    EXPECT_EQ(tail->fillAsks, 0);
    EXPECT_EQ(tail->pointAsks, 0); // outside its bounds

    // The outline test inside the bounds comes first and wins.
    ProbeUnit *top = segment(doc, 40, 40, 60, 60, true, false);
    EXPECT_EQ(doc.unitAt(TmpPoint<float>(50, 50), 0), top);
    EXPECT_EQ(top->fillAsks, 0);
    head->fill = false;
    top->outline = false;
    EXPECT_EQ(doc.unitAt(TmpPoint<float>(50, 50), 0), nullptr);
    EXPECT_EQ(top->fillAsks, 1);
}

} // namespace

// Picture frames along a path through a recording render stroke: where the
// copies of the picture go and how they are turned.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/Polygon.h"
#include "framework/render/RenderStroke.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Bitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using FP = TmpPoint<float>;
constexpr double kPi = 3.14159265358979323846;

struct Copy {
    FP centre;
    double degrees; // of the picture's top edge
    float width, height;
};

class Recorder : public RenderStroke {
public:
    Recorder() : RenderStroke(0) {}
    void drawImage(const MeshPatch *grid, const TmpPolygon<float> *quad, int columns, int rows,
                   FBitmap *source) override
    {
        ASSERT_EQ(grid, nullptr);
        ASSERT_NE(quad, nullptr);
        ASSERT_EQ(quad->count, 4);
        EXPECT_EQ(columns, 1);
        EXPECT_EQ(rows, 1);
        EXPECT_NE(source, nullptr);
        const FP *p = quad->items;
        Copy c;
        c.centre = FP((p[0].x + p[2].x) / 2, (p[0].y + p[2].y) / 2);
        c.degrees = std::atan2(p[1].y - p[0].y, p[1].x - p[0].x) * 180 / kPi;
        c.width = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y);
        c.height = std::hypot(p[3].x - p[0].x, p[3].y - p[0].y);
        copies.push_back(c);
    }
    std::vector<Copy> copies;
};

// A document holding a picture and a frame attribute showing it.
struct Frame {
    Basis doc;
    AttrBitmapFrame *attr;
    Frame(int mode, float w, float h, float gap, float angle, bool withRaster = true)
    {
        auto *object = new Bitmap(withRaster ? new FBitmapRGB(4, 4, 0, 8, true) : nullptr);
        doc.link(object);
        attr = new AttrBitmapFrame(object, mode, w, h, 30, gap, 0, angle);
        doc.link(attr);
    }
};

// A straight segment as a cubic with its handles on its ends.
void line(TmpPolygon<float> &chain, FP to)
{
    const FP from = chain.items[chain.count - 1];
    chain.append(from);
    chain.append(to);
    chain.append(to);
}

TmpPolyPolygon<float> one(const TmpPolygon<float> &chain)
{
    TmpPolyPolygon<float> l;
    l.add(chain);
    return l;
}

double normalised(double degrees)
{
    double d = std::fmod(degrees, 360);
    return d < 0 ? d + 360 : d;
}

} // namespace

TEST(FramePath, OpenStraightPathGetsEvenlySpacedTurnedCopies)
{
    Frame f(1, 10, 6, 5, 0);
    TmpPolygon<float> chain(false);
    chain.append(FP(0, 0));
    line(chain, FP(60, 80)); // length 100
    Recorder r;
    r.drawPath(one(chain), f.attr, nullptr, 0);
    ASSERT_EQ(r.copies.size(), 7u); // n = (100 - 5) / 15 = 6
    for (size_t i = 0; i < r.copies.size(); ++i) {
        const double along = 100.0 * i / 6;
        EXPECT_NEAR(r.copies[i].centre.x, along * 0.6, 1.0) << i;
        EXPECT_NEAR(r.copies[i].centre.y, along * 0.8, 1.0) << i;
        EXPECT_NEAR(r.copies[i].degrees, std::atan2(80, 60) * 180 / kPi, 0.01) << i;
        EXPECT_NEAR(r.copies[i].width, 10, 1e-3);
        EXPECT_NEAR(r.copies[i].height, 6, 1e-3);
    }
}

TEST(FramePath, ClosedRectangleIsCutAtItsCorners)
{
    Frame f(1, 10, 6, 5, 0);
    TmpPolygon<float> chain(true);
    chain.append(FP(0, 0));
    line(chain, FP(100, 0));
    line(chain, FP(100, 100));
    line(chain, FP(0, 100));
    line(chain, FP(0, 0));
    Recorder r;
    r.drawPath(one(chain), f.attr, nullptr, 0);
    // Four pieces of six steps; the closing station is the first one.
    ASSERT_EQ(r.copies.size(), 24u);
    const struct {
        FP at;
        double degrees;
    } corners[] = {{FP(0, 0), 315}, {FP(100, 0), 45}, {FP(100, 100), 135}, {FP(0, 100), 225}};
    for (const auto &c : corners) {
        int found = 0;
        for (const Copy &k : r.copies)
            if (std::fabs(k.centre.x - c.at.x) < 0.01 && std::fabs(k.centre.y - c.at.y) < 0.01) {
                ++found;
                EXPECT_NEAR(normalised(k.degrees), c.degrees, 0.01) << c.at.x << "," << c.at.y;
            }
        EXPECT_EQ(found, 1) << c.at.x << "," << c.at.y;
    }
    // The sides' copies follow the sides.
    for (const Copy &k : r.copies)
        if (k.centre.y == 0 && k.centre.x > 1 && k.centre.x < 99) {
            EXPECT_NEAR(k.degrees, 0, 0.01);
        }
}

TEST(FramePath, LaterSegmentTurningWithinItselfIsSplitInItsMiddle)
{
    // A bow turning 180 degrees between its tangents; copies 30 wide with
    // no gap fit once into each half but once only into the whole.
    const FP bow[4] = {FP(1, 0), FP(28, 0), FP(28, 40), FP(1, 40)};
    Frame f(1, 30, 6, 0, 0);
    {
        TmpPolygon<float> chain(false);
        chain.append(FP(0, 0));
        line(chain, bow[0]);
        for (int i = 1; i < 4; ++i)
            chain.append(bow[i]);
        Recorder r;
        r.drawPath(one(chain), f.attr, nullptr, 0);
        ASSERT_EQ(r.copies.size(), 3u);
        // The middle copy sits on the bow's midpoint.
        EXPECT_NEAR(r.copies[1].centre.x, 1 + 0.75f * 27, 1e-3);
        EXPECT_NEAR(r.copies[1].centre.y, 20, 1e-3);
    }
    {
        // The same bow as the first segment of an open chain: never split.
        TmpPolygon<float> chain(false);
        for (const FP &p : bow)
            chain.append(p);
        Recorder r;
        r.drawPath(one(chain), f.attr, nullptr, 0);
        ASSERT_EQ(r.copies.size(), 2u);
    }
}

TEST(FramePath, OtherRotationModesKeepThePictureAngle)
{
    Frame f(0, 10, 6, 5, 30);
    TmpPolygon<float> chain(false);
    chain.append(FP(0, 0));
    line(chain, FP(60, 80));
    line(chain, FP(160, 80));
    Recorder r;
    r.drawPath(one(chain), f.attr, nullptr, 0);
    ASSERT_GT(r.copies.size(), 10u);
    for (const Copy &k : r.copies)
        EXPECT_NEAR(k.degrees, 30, 0.01);
    // Following the path, the copies take the path's directions instead.
    Frame g(1, 10, 6, 5, 30);
    Recorder q;
    q.drawPath(one(chain), g.attr, nullptr, 0);
    EXPECT_NEAR(q.copies.back().degrees, 30, 0.01);
    EXPECT_NEAR(q.copies.front().degrees, 30 + std::atan2(80, 60) * 180 / kPi, 0.01);
}

TEST(FramePath, NoRasterOrShortPieceDrawsNothing)
{
    TmpPolygon<float> chain(false);
    chain.append(FP(0, 0));
    line(chain, FP(100, 0));
    Frame none(1, 10, 6, 5, 0, false);
    Recorder r;
    r.drawPath(one(chain), none.attr, nullptr, 0);
    EXPECT_TRUE(r.copies.empty());
    // A piece shorter than half a picture width gets no copies.
    TmpPolygon<float> shortChain(false);
    shortChain.append(FP(0, 0));
    line(shortChain, FP(4, 0));
    Frame f(1, 10, 6, 5, 0);
    r.drawPath(one(shortChain), f.attr, nullptr, 0);
    EXPECT_TRUE(r.copies.empty());
}

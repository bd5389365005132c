// The opaque bounds of single-plane bitmaps against every sample read back:
// uniform areas, uniform and sample tiles, packed tiles and the cut edge
// tiles, at every depth and for the backgrounds 0, full and a value between.
#include "framework/bitmap/base/FBitmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;

namespace {

using Point = FBitmap::Point;

// The smallest rectangle of the samples other than the background, read
// sample by sample.
IntRect bruteForce(FBitmap &b, uint16_t background)
{
    // The rectangle starts out invalid and stays so if every sample equals the background. Its
    // right and bottom edges are inclusive, so a single sample is (x, y, x, y).
    IntRect r;
    std::vector<uint16_t> row(static_cast<size_t>(b.width));
    uint16_t *rows[1] = {row.data()};
    for (int y = 0; y < b.height; ++y) {
        b.readSpan(Point(0, y), b.width, rows);
        for (int x = 0; x < b.width; ++x)
            if (row[x] != background)
                r.unite(IntRect(x, y, x, y));
    }
    return r;
}

// A rectangle of w x h samples filled with value. Marks are applied in order, so a later one can
// cut a hole into an earlier one.
struct Mark {
    int x, y, w, h;
    uint16_t value;
};

TEST(OpaqueBounds, EqualTheSamplesReadBackWhateverTheStorage)
{
    struct Case {
        const char *name;
        int w, h;
        std::vector<Mark> marks;
        bool packed;
    } const cases[] = {
        {"empty", 700, 530, {}, false},
        {"one sample in an inner tile", 700, 530, {{300, 310, 1, 1, 0x8000}}, false},
        {"samples in the cut edge tiles", 700, 530, {{699, 2, 1, 1, 0xFFFF}, {3, 529, 1, 1, 0x1234}}, false},
        {"a whole area of full", 700, 530, {{256, 0, 256, 256, 0xFFFF}}, false},
        {"a uniform tile between sample tiles", 700, 530,
         {{64, 64, 64, 64, 0xFFFF}, {130, 200, 3, 2, 0x4000}, {600, 500, 1, 1, 1}},
         false},
        {"samples just outside a uniform area", 900, 800,
         {{256, 256, 256, 256, 0xFFFF}, {300, 250, 1, 1, 9}, {250, 300, 1, 1, 9}, {520, 300, 1, 1, 9}, {300, 515, 1, 1, 9}},
         false},
        {"packed tiles", 700, 530, {{10, 20, 100, 90, 0x6000}, {400, 300, 2, 70, 0xFFFF}}, true},
        {"everything but one sample full", 130, 70, {{0, 0, 130, 70, 0xFFFF}, {129, 69, 1, 1, 0}}, false},
        {"a large layer with one sample", 20000, 12000, {{19999, 11999, 1, 1, 0xFFFF}}, false},
        {"a large layer of uniform areas", 3000, 2000, {{0, 0, 3000, 2000, 0x8000}, {0, 1999, 5, 1, 0}}, false},
    };
    for (int bits : {1, 8, 16})
        for (const Case &c : cases) {
            std::unique_ptr<FBitmap> b(FBitmap::newPlane(c.w, c.h, 0, bits, nullptr));
            ASSERT_NE(b, nullptr);
            for (const Mark &m : c.marks)
                for (int y = m.y; y < m.y + m.h; ++y)
                    b->fillSpan(Point(m.x, y), m.w, m.value, false);
            // Folds equal tiles into uniform areas first, so that the bounds are also taken from
            // areas that have no tiles at all.
            b->optimizeTiles();
            if (c.packed)
                b->compressIdleTiles();
            // A large layer is too slow to read sample by sample: its marks
            // are the bounds against 0.
            const bool large = c.w * c.h > 1000000;
            // 0x8000 can match only at 16 bits: 8 bits read it back as 0x8080 and one bit as
            // 0xFFFF, so there every sample differs and the bounds are the whole bitmap.
            for (uint16_t background : {uint16_t(0), uint16_t(0xFFFF), uint16_t(0x8000)}) {
                if (large && background != 0)
                    continue;
                SCOPED_TRACE(testing::Message() << c.name << ", " << bits << " bits, background " << background);
                IntRect got;
                b->opaqueBounds(got, background);
                IntRect want;
                // The marks can stand in for the samples only because those of the large cases
                // leave visible values at every depth. The one mark of 0 lies inside the filled
                // area and does not shrink its bounds. In the small cases a mark may vanish, as
                // 0x1234 does at one bit, so the samples are read back.
                if (large)
                    for (const Mark &m : c.marks)
                        want.unite(IntRect(m.x, m.y, m.x + m.w - 1, m.y + m.h - 1));
                else
                    want = bruteForce(*b, background);
                EXPECT_EQ(got.isValid(), want.isValid());
                // Edges are compared only for a valid rectangle; for an empty result it is enough
                // that both sides are invalid.
                if (want.isValid()) {
                    EXPECT_EQ(got.left, want.left);
                    EXPECT_EQ(got.top, want.top);
                    EXPECT_EQ(got.right, want.right);
                    EXPECT_EQ(got.bottom, want.bottom);
                }
            }
        }
}

} // namespace

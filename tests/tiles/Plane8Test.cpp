// Flat 8-bit planes: per-sample arithmetic against its formulas, sharing of
// sample blocks, clipping, overlapping copies and the coverage union with
// its shortcuts.
#include "framework/core/QZGlobal.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using P = Plane8::Point;

// The plane is given a block of its own and every sample is written, so allocate need not fill it
// with the constant first. The same seed and size give the same samples, which lets tests rebuild
// an equal plane.
Plane8 randomPlane(int w, int h, unsigned seed)
{
    Plane8 p(w, h, 0);
    p.allocate(false);
    std::mt19937 rng(seed);
    for (int i = 0; i < w * h; ++i)
        p.data[i] = static_cast<uint8_t>(rng());
    return p;
}

// Every sample as it reads, uniform or not.
std::vector<uint8_t> values(const Plane8 &p)
{
    // Going through getValue makes a uniform plane and a sampled one with equal samples compare
    // equal. Whether a plane has samples is checked through data.
    std::vector<uint8_t> v;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            v.push_back(p.getValue(P(x, y)));
    return v;
}

// A plane with the same samples in a block of its own.
Plane8 clone(const Plane8 &p)
{
    // The copy constructor would share the block. Copying the bytes instead keeps later writes to
    // either plane out of the other.
    Plane8 c(p.width, p.height, p.constant);
    if (p.data) {
        c.allocate(false);
        std::memcpy(c.data, p.data, static_cast<size_t>(p.width * p.height));
    }
    // allocate sets written, so the flag is copied last to match the original.
    c.written = p.written;
    return c;
}

// The plain rules.
unsigned mix(unsigned d, unsigned s, unsigned m)
{
    // The weight runs from 0 to 256 instead of 255: 128 becomes 129 and 255 becomes 256. A mask of
    // 255 therefore yields the source exactly and 0 leaves the destination alone.
    const int w = static_cast<int>(m + (m >> 7));
    const int p = (static_cast<int>(s) - static_cast<int>(d)) * w;
    // The quotient is rounded down for negative differences too, where plain integer division
    // would round toward zero. From 255 to 0 at 128 the product is -32895, giving -129 and a
    // result of 126; from 0 to 255 it is +128.
    const int q = p >= 0 ? p / 256 : -((-p + 255) / 256);
    return static_cast<unsigned>(static_cast<int>(d) + q);
}
// Both round down: M(127, 127) = 16129 / 255 = 63, and D(128, 192) = 32640 / 192 = 170.
unsigned M(unsigned a, unsigned b) { return a * b / 255; }
// The test b > a caps the result at 255 and also avoids a division by zero. D(0, 0) is 255, so the
// coverage rule has to treat a new coverage of 0 on its own.
unsigned D(unsigned a, unsigned b) { return b > a ? a * 255 / b : 255; }

// One sample before and after an operation, on a 4 x 4 plane that is
// uniform or holds samples of the same value.
struct ArithCase {
    const char *name;
    // When set, the plane gets a block filled with `before`. The same formula is thus checked on
    // samples and on the constant.
    bool sampled;
    uint8_t before;
    std::function<void(Plane8 &)> op;
    uint8_t after;
};

TEST(Plane8, ArithmeticTable)
{
    // The lambdas capture these planes by reference, so they must outlive the table. The cases
    // write to share but its content is not compared here.
    const Plane8 source255(4, 4, 255), source0(4, 4, 0), source128(4, 4, 128);
    Plane8 share(4, 4, 0);
    const std::vector<ArithCase> cases = {
        {"fill 255 at alpha 128 over 0", true, 0, [](Plane8 &p) { p.fillRect(IntRect(0, 0, 2, 2), 255, 128); }, 128},
        {"fill 0 at alpha 128 over 255", true, 255, [](Plane8 &p) { p.fillRect(IntRect(0, 0, 2, 2), 0, 128); }, 126},
        {"fill uniform at alpha 128", false, 0, [](Plane8 &p) { p.fillRect(IntRect(0, 0, 3, 3), 255, 128); }, 128},
        {"fill 255 at alpha 255", true, 7, [](Plane8 &p) { p.fillRect(IntRect(1, 1, 1, 1), 255, 255); }, 255},
        {"fill at alpha 0", true, 7, [](Plane8 &p) { p.fillRect(IntRect(0, 0, 3, 3), 255, 0); }, 7},
        {"coverage 128 over 128", true, 128,
         [&](Plane8 &p) { p.addCoverage(P(0, 0), P(0, 0), P(0, 0), 4, 4, source128, share, true); }, 192},
        {"coverage 128 over uniform 128", false, 128,
         [&](Plane8 &p) { p.addCoverage(P(0, 0), P(0, 0), P(0, 0), 4, 4, source128, share, true); }, 192},
        {"coverage without update", true, 128,
         [&](Plane8 &p) { p.addCoverage(P(0, 0), P(0, 0), P(0, 0), 4, 4, source128, share, false); }, 128},
        {"coverage 0 over 0", true, 0,
         [&](Plane8 &p) { p.addCoverage(P(0, 0), P(0, 0), P(0, 0), 4, 4, source0, share, true); }, 0},
        {"scale by 0", true, 200, [](Plane8 &p) { p.scaleBy(0); }, 0},
        {"scale by 255", true, 200, [](Plane8 &p) { p.scaleBy(255); }, 200},
        {"scale by 128", true, 200, [](Plane8 &p) { p.scaleBy(128); }, 100},
        {"scale uniform 255 by 128", false, 255, [](Plane8 &p) { p.scaleBy(128); }, 128},
        {"scale uniform 200 by 128", false, 200, [](Plane8 &p) { p.scaleBy(128); }, 100},
        {"threshold 0", true, 0, [](Plane8 &p) { p.threshold(0); }, 255},
        {"threshold 128 of 127", true, 127, [](Plane8 &p) { p.threshold(128); }, 0},
        {"threshold uniform", false, 128, [](Plane8 &p) { p.threshold(128); }, 255},
        {"add saturates", true, 200, [](Plane8 &p) { p.addValue(100); }, 255},
        {"subtract saturates", false, 50, [](Plane8 &p) { p.subtractValue(100); }, 0},
        {"add plane", true, 100, [&](Plane8 &p) { p.addPlane(source128); }, 228},
        {"subtract plane", true, 100, [&](Plane8 &p) { p.subtractPlane(source128); }, 0},
        {"blend through uniform mask", true, 0,
         [&](Plane8 &p) { p.blendThroughMask(P(0, 0), P(0, 0), P(0, 0), 4, 4, source255, source128, false); }, 128},
        {"cover through uniform mask", false, 100,
         [&](Plane8 &p) { p.coverThroughMask(P(0, 0), P(0, 0), 4, 4, source128, false); },
         static_cast<uint8_t>(mix(100, 255, 128))},
    };
    for (const ArithCase &c : cases) {
        SCOPED_TRACE(c.name);
        Plane8 p(4, 4, c.before);
        if (c.sampled) {
            p.allocate(true);
        }
        c.op(p);
        // Sample (1, 1) lies inside the area of every case, including the fill with corners (1, 1)
        // and (1, 1), which covers exactly that one sample because both corners belong to the
        // rectangle.
        EXPECT_EQ(p.getValue(P(1, 1)), c.after);
        // Uniform planes stay uniform; only scaling by 0 drops samples.
        EXPECT_EQ(p.data == nullptr, !c.sampled || std::string(c.name) == "scale by 0");
    }

    // The share outputs of the coverage cases.
    Plane8 t(4, 4, 128), sh(4, 4, 9);
    t.allocate(true);
    t.addCoverage(P(0, 0), P(0, 0), P(0, 0), 4, 4, source128, sh, true);
    // The union is taken through the uncovered parts: 255 - 128 = 127 on both sides, M(127, 127) =
    // 63, and 255 - 63 = 192.
    EXPECT_EQ(t.getValue(P(2, 2)), 255 - M(127, 127));
    // The share is the new coverage as a fraction of the union, 128 * 255 / 192 = 170.
    EXPECT_EQ(sh.getValue(P(2, 2)), 170);
    EXPECT_EQ(D(128, 192), 170u);
    Plane8 z(4, 4, 0), zs(4, 4, 9);
    z.allocate(true);
    z.addCoverage(P(0, 0), P(0, 0), P(0, 0), 4, 4, source0, zs, true);
    EXPECT_EQ(zs.getValue(P(0, 0)), 0); // not 255
}

TEST(Plane8, WrittenFlag)
{
    Plane8 p(3, 3, 200);
    EXPECT_EQ(p.written, 0);
    // Scaling a uniform plane works on the constant, 200 * 128 / 255 = 100, and needs no block.
    p.scaleBy(128); // uniform: only the constant
    EXPECT_EQ(p.constant, 100);
    EXPECT_EQ(p.written, 0);
    // A value that differs from the constant forces samples, and this sets the flag.
    p.setValue(P(1, 1), 5);
    EXPECT_EQ(p.written, 1);
    EXPECT_NE(p.data, nullptr);
    const uint8_t *before = p.data;
    // A factor of 255 changes nothing, so the block must stay the same one.
    p.scaleBy(255);
    EXPECT_EQ(p.data, before);
    EXPECT_EQ(p.getValue(P(1, 1)), 5);
    // The result is 0 everywhere, so the plane gives up its samples, goes back to a uniform 0 and
    // resets the flag.
    p.scaleBy(0);
    EXPECT_EQ(p.data, nullptr);
    EXPECT_EQ(p.constant, 0);
    EXPECT_EQ(p.written, 0);
}

TEST(Plane8, StorageAndSharing)
{
    Plane8 a = randomPlane(5, 3, 1);
    EXPECT_EQ(a.refCount(), 1);
    {
        // Copying a plane shares the block and raises its count; no samples are copied until one
        // side needs its own.
        Plane8 b(a);
        EXPECT_EQ(b.data, a.data);
        EXPECT_EQ(a.refCount(), 2);
        Plane8 c;
        c = b;
        EXPECT_EQ(a.refCount(), 3);
        // Assigning through a reference makes source and target one object. An assignment that
        // released the old block without taking the new reference into account would upset the
        // count.
        Plane8 &same = c;
        c = same; // itself: the count stays
        EXPECT_EQ(a.refCount(), 3);
        // The plane moves to a block of its own with equal samples and gives its reference to the
        // shared block back.
        c.makeUnique();
        EXPECT_NE(c.data, a.data);
        EXPECT_EQ(a.refCount(), 2);
        EXPECT_EQ(c.refCount(), 1);
        EXPECT_EQ(values(c), values(a));
    }
    // The end of the scope destroys b and c. b held the second reference to this block, while c
    // had already left it.
    EXPECT_EQ(a.refCount(), 1);

    // A changed side drops the samples and the constant.
    Plane8 s = randomPlane(4, 4, 2);
    s.constant = 9;
    // Setting the width it already has is no change, so the samples remain.
    s.setWidth(4);
    EXPECT_NE(s.data, nullptr);
    s.setWidth(5);
    EXPECT_EQ(s.data, nullptr);
    EXPECT_EQ(s.constant, 0);
    s.constant = 9;
    s.setHeight(2);
    EXPECT_EQ(s.constant, 0);
    EXPECT_EQ(s.width, 5);
    EXPECT_EQ(s.height, 2);

    // allocate leaves a plane with samples alone; a 0-sized plane gets none.
    Plane8 e(0, 7, 3);
    e.allocate(true);
    // With no area there is nothing to store, yet written is set. A set flag is therefore no proof
    // that data can be read.
    EXPECT_EQ(e.data, nullptr);
    EXPECT_EQ(e.written, 1);
    Plane8 f(2, 2, 3);
    f.allocate(true);
    uint8_t *block = f.data;
    f.allocate(true);
    // A second call must not replace the block, or pointers taken from data earlier would go
    // stale.
    EXPECT_EQ(f.data, block);
    EXPECT_EQ(values(f), std::vector<uint8_t>(4, 3));

    // Samples outside read 0 and ignore writes.
    EXPECT_EQ(f.getValue(P(-1, 0)), 0);
    // Column 2 is the first one outside. Without the check it would read the start of the next
    // row.
    EXPECT_EQ(f.getValue(P(2, 0)), 0);
    // Row 2 would be index 4, one past the end of this block of four samples.
    f.setValue(P(0, 2), 1);
    EXPECT_EQ(values(f), std::vector<uint8_t>(4, 3));
    // A uniform plane given its own constant takes no samples.
    Plane8 g(2, 2, 3);
    g.setValue(P(1, 1), 3);
    EXPECT_EQ(g.data, nullptr);
}

TEST(Plane8, SetsAndRoadImagesHoldReferences)
{
    Plane8 a = randomPlane(4, 4, 3);
    {
        Plane8Set set;
        EXPECT_EQ(set.count, 0);
        EXPECT_EQ(set.plane(0)->width, 64);
        EXPECT_EQ(set.plane(3)->data, nullptr);
        // add returns the slot it filled and counts upward. The same plane may go in twice, and
        // each slot then holds its own reference.
        EXPECT_EQ(set.add(a), 0);
        EXPECT_EQ(set.add(a), 1);
        EXPECT_EQ(set.count, 2);
        EXPECT_EQ(set.plane(1)->data, a.data);
        // One reference is held by a and two by the set.
        EXPECT_EQ(a.refCount(), 3);
        RoadImage road;
        road.planes[0] = a;
        road.planes[3] = a;
        // The two road planes add two more. All four are given back when the scope ends, which the
        // last check confirms.
        EXPECT_EQ(a.refCount(), 5);
    }
    EXPECT_EQ(a.refCount(), 1);
}

// Every operation that writes samples, run on a plane sharing its block
// with another: the other plane keeps its block and samples, and the result
// equals the same operation on an unshared copy.
TEST(Plane8, SharedBlockIsNeverWritten)
{
    const Plane8 mask = randomPlane(8, 8, 10);
    // After the threshold the mask holds only 0 and 255. It is built in a function called on the
    // spot so that the finished plane can be const.
    const Plane8 hardMask = [] {
        Plane8 m = randomPlane(8, 8, 11);
        m.threshold(128);
        return m;
    }();
    PixBlk8<64, 64> tile;
    // Writing through writableData gives the tile samples, so pasting it takes the path for tiles
    // with a block.
    std::memset(tile.writableData(false), 0x5A, 4096);
    // The second argument is the plane whose block the target shares. It lets an operation read
    // from its own sharer, as addPlane does below.
    struct Op {
        const char *name;
        std::function<void(Plane8 &target, const Plane8 &original)> run;
    };
    const std::vector<Op> ops = {
        {"setValue", [](Plane8 &t, const Plane8 &) { t.setValue(P(3, 4), 1); }},
        {"threshold", [](Plane8 &t, const Plane8 &) { t.threshold(100); }},
        {"addValue", [](Plane8 &t, const Plane8 &) { t.addValue(50); }},
        {"subtractValue", [](Plane8 &t, const Plane8 &) { t.subtractValue(50); }},
        {"scaleBy", [](Plane8 &t, const Plane8 &) { t.scaleBy(77); }},
        {"scaleBy 0", [](Plane8 &t, const Plane8 &) { t.scaleBy(0); }},
        {"addPlane of its sharer", [](Plane8 &t, const Plane8 &o) { t.addPlane(o); }},
        {"subtractPlane", [&](Plane8 &t, const Plane8 &) { t.subtractPlane(mask); }},
        {"copyTransformed into it", [&](Plane8 &t, const Plane8 &) { mask.copyTransformed(t, true, true); }},
        {"copyTransformed of itself", [](Plane8 &t, const Plane8 &) { t.copyTransformed(t, true, false); }},
        {"fillRect", [](Plane8 &t, const Plane8 &) { t.fillRect(IntRect(1, 1, 4, 5), 9, 255); }},
        {"fillRect alpha", [](Plane8 &t, const Plane8 &) { t.fillRect(IntRect(1, 1, 4, 5), 9, 100); }},
        {"copyRect", [&](Plane8 &t, const Plane8 &) { t.copyRect(P(0, 0), P(2, 2), 4, 4, mask); }},
        {"copyRect within", [](Plane8 &t, const Plane8 &) { t.copyRect(P(0, 0), P(1, 1), 6, 6, t); }},
        {"pasteTile", [&](Plane8 &t, const Plane8 &) { t.pasteTile(P(-60, 3), tile); }},
        {"addRect", [&](Plane8 &t, const Plane8 &) { t.addRect(P(1, 0), P(0, 1), 5, 5, mask); }},
        {"subtractRect", [&](Plane8 &t, const Plane8 &) { t.subtractRect(P(1, 0), P(0, 1), 5, 5, mask); }},
        {"blend soft", [&](Plane8 &t, const Plane8 &) {
             // The same plane serves as source and as mask. The destination starts at (1, 1), so
             // the 8 x 8 area is clipped to 7 x 7.
             t.blendThroughMask(P(0, 0), P(1, 1), P(0, 0), 8, 8, mask, mask, false);
         }},
        {"blend constant hard", [&](Plane8 &t, const Plane8 &) {
             t.blendThroughMask(P(0, 0), P(1, 1), P(0, 0), 8, 8, Plane8(8, 8, 40), hardMask, true);
         }},
        {"blend constant soft", [&](Plane8 &t, const Plane8 &) {
             t.blendThroughAlignedMask(P(0, 0), P(0, 0), 8, 8, Plane8(8, 8, 40), mask, false);
         }},
        {"blend uniform mask", [&](Plane8 &t, const Plane8 &) {
             t.blendThroughMask(P(0, 0), P(0, 0), P(0, 0), 8, 8, mask, Plane8(8, 8, 90), false);
         }},
        {"coverThroughMask",
         [&](Plane8 &t, const Plane8 &) { t.coverThroughMask(P(0, 0), P(0, 0), 8, 8, mask, false); }},
        {"addCoverage", [&](Plane8 &t, const Plane8 &) {
             Plane8 share(8, 8, 0);
             t.addCoverage(P(0, 0), P(0, 0), P(0, 0), 8, 8, mask, share, true);
         }},
        {"addCoverage share", [&](Plane8 &t, const Plane8 &) {
             // Here the target receives the share output instead of the union, so this second
             // plane that addCoverage writes is tested for sharing too. The accumulator is rebuilt
             // from the same seed on both runs, which keeps the results comparable.
             Plane8 acc = randomPlane(8, 8, 12);
             acc.addCoverage(P(0, 0), P(0, 0), P(0, 0), 8, 8, mask, t, true);
         }},
        {"coverPixel", [](Plane8 &t, const Plane8 &) {
             Plane8::CoverContext cc{&t, 0};
             Plane8::coverPixel(&cc, 2, 2, 30);
         }},
        {"coverSpan", [](Plane8 &t, const Plane8 &) {
             Plane8::CoverContext cc{&t, 0};
             Plane8::coverSpan(&cc, 1, 7, 5, 255);
         }},
        {"tile into plane", [&](Plane8 &t, const Plane8 &) {
             tile.copyRectToPlane8(P(0, 0), P(2, 2), 5, 5, t);
         }},
    };
    for (const Op &op : ops) {
        SCOPED_TRACE(op.name);
        Plane8 original = randomPlane(8, 8, 20);
        const uint8_t *block = original.data;
        const std::vector<uint8_t> before = values(original);
        // The first copy shares the block of the original and the second has its own. Running the
        // operation on both shows whether detaching from a shared block alters the result.
        Plane8 shared(original);
        Plane8 alone = clone(original);
        // The shared run comes first and the second run reads the same original. The comparison
        // with `before` below makes sure that both runs had the same input.
        op.run(shared, original);
        op.run(alone, original);
        EXPECT_EQ(original.data, block);
        // The count is back to 1 because the operation left the shared block, either for one of
        // its own or for a uniform value.
        EXPECT_EQ(original.refCount(), 1);
        EXPECT_EQ(values(original), before);
        EXPECT_EQ(values(shared), values(alone));
    }
}

// Operations within one plane whose areas overlap give what the same
// operation from an untouched snapshot gives.
TEST(Plane8, OverlappingOperationsMatchASnapshot)
{
    const Plane8 mask = randomPlane(9, 7, 30);
    struct Shift {
        int dx, dy;
    };
    // Shifts go both ways on each axis. A copy within one block has to choose its order by
    // direction, and a wrong order shows for one sign only.
    const Shift shifts[] = {{1, 1}, {-1, -1}, {3, 0}, {-3, 0}, {0, 2}, {0, -2}, {2, -1}, {-2, 1}};
    using Run = std::function<void(Plane8 &dst, const Plane8 &src, P s, P d)>;
    // copyRect and the blend take the source point first, addRect and subtractRect the destination
    // point, so the lambdas reorder the two.
    const std::vector<std::pair<const char *, Run>> ops = {
        {"copyRect", [](Plane8 &dst, const Plane8 &src, P s, P d) { dst.copyRect(s, d, 6, 5, src); }},
        {"addRect", [](Plane8 &dst, const Plane8 &src, P s, P d) { dst.addRect(d, s, 6, 5, src); }},
        {"subtractRect", [](Plane8 &dst, const Plane8 &src, P s, P d) { dst.subtractRect(d, s, 6, 5, src); }},
        {"blendThroughMask", [&](Plane8 &dst, const Plane8 &src, P s, P d) {
             dst.blendThroughMask(s, d, P(1, 1), 6, 5, src, mask, false);
         }},
        {"blend uniform mask", [&](Plane8 &dst, const Plane8 &src, P s, P d) {
             dst.blendThroughMask(s, d, P(0, 0), 6, 5, src, Plane8(9, 7, 100), false);
         }},
    };
    for (const auto &op : ops)
        for (const Shift &sh : shifts) {
            SCOPED_TRACE(std::string(op.first) + " by " + std::to_string(sh.dx) + "," + std::to_string(sh.dy));
            // Source and destination differ by the shift and neither is negative: for (-3, 0) the
            // source starts at (3, 0) and the destination at (0, 0). With offsets of at most 3 and
            // 2, a 6 x 5 area just fits in 9 x 7 and nothing is clipped.
            const P s(sh.dx < 0 ? -sh.dx : 0, sh.dy < 0 ? -sh.dy : 0);
            const P d(sh.dx > 0 ? sh.dx : 0, sh.dy > 0 ? sh.dy : 0);
            Plane8 p = randomPlane(9, 7, 31);
            Plane8 expected = clone(p);
            const Plane8 snapshot = clone(p);
            // The expected plane reads from a snapshot with its own block, so no write can reach a
            // sample still to be read. The next call uses one plane as source and destination.
            op.second(expected, snapshot, s, d);
            op.second(p, p, s, d);
            EXPECT_EQ(values(p), values(expected));
        }
}

// The last three fields are compared only when ok is true. A refused rectangle says nothing here
// about what its point and size hold afterwards.
struct ClipCase {
    P p;
    int w, h;
    bool ok;
    P p2;
    int w2, h2;
};

TEST(Plane8, Clipping)
{
    const Plane8 plane(10, 8, 0);
    // The second row loses 2 columns and 1 row at the top left, so 5 x 4 at (-2, -1) becomes 3 x 3
    // at (0, 0). In the last row x + w does not fit a 32-bit int, so the right edge must not be
    // formed by a plain int sum.
    const ClipCase rects[] = {
        {P(2, 3), 4, 2, true, P(2, 3), 4, 2},        // inside
        {P(-2, -1), 5, 4, true, P(0, 0), 3, 3},      // over the top-left corner
        {P(8, 6), 5, 5, true, P(8, 6), 2, 2},        // over the bottom-right corner
        {P(10, 0), 3, 3, false, P(10, 0), 3, 3},     // just right of the plane
        {P(-3, 0), 3, 3, false, P(-3, 0), 3, 3},     // just left of it
        {P(-5, -5), 100, 100, true, P(0, 0), 10, 8}, // around it
        {P(2, 2), 0, 3, false, P(2, 2), 0, 3},
        {P(0x7FFFFFF0, 0), 0x7FFFFFFF, 1, false, P(0x7FFFFFF0, 0), 0x7FFFFFFF, 1},
    };
    for (const ClipCase &c : rects) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        // clipRect changes the point and the sizes through the pointers, so it works on copies and
        // leaves the table as it is.
        P p = c.p;
        int w = c.w, h = c.h;
        EXPECT_EQ(plane.clipRect(&p, &w, &h), c.ok);
        if (c.ok) {
            EXPECT_EQ(p, c.p2);
            EXPECT_EQ(w, c.w2);
            EXPECT_EQ(h, c.h2);
        }
    }

    // clipCopy moves both areas: a source sticking out on the left shifts the
    // destination right.
    const Plane8 source(6, 6, 0);
    P d(1, 1), s(-2, 0);
    int w = 5, h = 9;
    // Moving the source from -2 to 0 moves the destination from 1 to 3 and takes 2 off the width.
    // The height falls from 9 to the 6 rows of the source, as the destination has 7 rows left.
    EXPECT_TRUE(plane.clipCopy(&d, &s, source, &w, &h));
    EXPECT_EQ(d, P(3, 1));
    EXPECT_EQ(s, P(0, 0));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 6);
    // The destination area covers columns -4 to -1, so nothing is left after clipping.
    d = P(-4, 0);
    s = P(0, 0);
    w = 4;
    h = 2;
    EXPECT_FALSE(plane.clipCopy(&d, &s, source, &w, &h));

    // clipBlit: a mask point of (-3, 0) shifts destination and source three
    // samples right and takes 3 off the width.
    const Plane8 mask(20, 20, 0);
    P dm(2, 2), sm(1, 1), m(-3, 0);
    w = 5;
    h = 4;
    // After the shift the source starts at column 4 of 6, and the remaining width of 5 - 3 = 2
    // just fits. All three points must move together, or mask and source samples would no longer
    // belong to the same destination.
    EXPECT_TRUE(plane.clipBlit(&dm, &sm, source, &m, mask, &w, &h));
    EXPECT_EQ(dm, P(5, 2));
    EXPECT_EQ(sm, P(4, 1));
    EXPECT_EQ(m, P(0, 0));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 4);
}

TEST(Plane8, FillRectWholeAndPart)
{
    Plane8 p = randomPlane(6, 4, 40);
    // Both corners belong to the rectangle, so (0, 0) to (5, 3) is the whole 6 x 4 plane. A full
    // fill at alpha 255 needs no samples and releases them.
    p.fillRect(IntRect(5, 3, 0, 0), 77, 255); // corners in either order
    EXPECT_EQ(p.data, nullptr);
    EXPECT_EQ(p.constant, 77);
    // Rows 0 to 2 change and row 3 does not, so the uniform plane needs samples again and they
    // have to start at 77.
    p.fillRect(IntRect(0, 0, 5, 2), 10, 255); // one row short
    ASSERT_NE(p.data, nullptr);
    EXPECT_EQ(p.getValue(P(5, 2)), 10);
    EXPECT_EQ(p.getValue(P(0, 3)), 77);
    // The sides span the whole plane, so the valid flag is the sole reason why the fill is
    // skipped.
    IntRect invalid(0, 0, 5, 3);
    invalid.setValid(false);
    p.fillRect(invalid, 1, 255);
    EXPECT_EQ(p.getValue(P(0, 0)), 10);
    p.fillRect(IntRect(-100, -100, -1, 50), 1, 255); // outside
    EXPECT_EQ(p.getValue(P(0, 0)), 10);
    // A uniform plane mixed over its whole extent stays uniform.
    Plane8 u(6, 4, 200);
    u.fillRect(IntRect(-1, -1, 10, 10), 0, 64);
    EXPECT_EQ(u.data, nullptr);
    // mix(200, 0, 64) moves by -12800 / 256 = -50, giving 150. The rectangle is larger than the
    // plane, so it counts as the whole extent only after clipping.
    EXPECT_EQ(u.constant, mix(200, 0, 64));
    // Extreme sides do not overflow.
    Plane8 big(3, 3, 0);
    // A width of INT32_MAX - INT32_MIN + 1 does not fit 32 bits, so the sides have to be clipped
    // before a width is computed.
    big.fillRect(IntRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), 5, 255);
    EXPECT_EQ(big.data, nullptr);
    EXPECT_EQ(big.constant, 5);
}

TEST(Plane8, CopyRectFromUniformAndPasteTile)
{
    Plane8 p = randomPlane(8, 8, 50);
    const std::vector<uint8_t> before = values(p);
    const Plane8 c(4, 4, 33);
    // Starting at (6, 6) only 2 x 2 of the 4 x 4 samples land in the plane; (5, 5) lies just
    // outside them and keeps its value.
    p.copyRect(P(0, 0), P(6, 6), 4, 4, c);
    EXPECT_EQ(p.getValue(P(6, 6)), 33);
    EXPECT_EQ(p.getValue(P(7, 7)), 33);
    EXPECT_EQ(p.getValue(P(5, 5)), before[5 * 8 + 5]);
    Plane8 whole(4, 4, 1);
    // A uniform source that covers the whole plane passes on its constant, so no block is needed.
    whole.copyRect(P(0, 0), P(0, 0), 4, 4, c);
    EXPECT_EQ(whole.data, nullptr);
    EXPECT_EQ(whole.constant, 33);

    // A tile with samples, then a uniform tile whose value is 0x8000.
    PixBlk8<64, 64> tile;
    uint8_t *t = tile.writableData(false);
    for (int i = 0; i < 4096; ++i)
        t[i] = static_cast<uint8_t>(i % 64 + i / 64);
    Plane8 q(70, 70, 0);
    // The 64 x 64 tile is cut to 60 x 50 by the plane. Plane sample (69, 69) takes tile sample
    // (59, 49), whose value is column plus row, 108.
    q.pasteTile(P(10, 20), tile);
    EXPECT_EQ(q.getValue(P(10, 20)), 0);
    EXPECT_EQ(q.getValue(P(69, 69)), 59 + 49);
    EXPECT_EQ(q.getValue(P(9, 20)), 0);
    PixBlk8<64, 64> half;
    half.value = 0x8000;
    Plane8 r(64, 64, 0);
    // The tile covers the plane exactly, so the result stays uniform. The constant is the high
    // byte of the tile value.
    r.pasteTile(P(0, 0), half);
    EXPECT_EQ(r.data, nullptr);
    EXPECT_EQ(r.constant, 0x80);
}

TEST(Plane8, PlanesOfDifferentSizesCombineOverTheirCommonArea)
{
    Plane8 p = randomPlane(4, 4, 60);
    const std::vector<uint8_t> before = values(p);
    // This plane is wider but lower than p, so the common area is 4 x 2 and rows 2 and 3 of p must
    // not change.
    const Plane8 wide = randomPlane(8, 2, 61);
    p.addPlane(wide);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const unsigned b = before[y * 4 + x];
            // The sum is formed as unsigned and then capped, so 200 + 100 gives 255 and does not
            // wrap to 44.
            const unsigned expected = y < 2 ? std::min(b + wide.getValue(P(x, y)), 255u) : b;
            EXPECT_EQ(p.getValue(P(x, y)), expected);
        }
    Plane8 q = randomPlane(4, 4, 62);
    const std::vector<uint8_t> qBefore = values(q);
    // The other plane is narrower but higher, leaving columns 0 and 1 over all 4 rows. Sample (1,
    // 3), index 13, changes and (2, 0) does not.
    q.subtractPlane(Plane8(2, 9, 10));
    EXPECT_EQ(q.getValue(P(1, 3)), std::max(qBefore[13] - 10, 0));
    EXPECT_EQ(q.getValue(P(2, 0)), qBefore[2]);
    // A uniform other of the same size works on the constant.
    Plane8 u(4, 4, 100);
    u.addPlane(Plane8(4, 4, 30));
    EXPECT_EQ(u.data, nullptr);
    EXPECT_EQ(u.constant, 130);
}

TEST(Plane8, CopyTransformed)
{
    Plane8 p(3, 2, 0);
    p.allocate(false);
    const uint8_t s[] = {1, 2, 3, 4, 5, 6};
    std::memcpy(p.data, s, 6);
    struct T {
        bool mirror, flip;
        std::vector<uint8_t> expected;
    };
    const T cases[] = {{false, false, {1, 2, 3, 4, 5, 6}},
                       {true, false, {3, 2, 1, 6, 5, 4}},
                       {false, true, {4, 5, 6, 1, 2, 3}},
                       {true, true, {6, 5, 4, 3, 2, 1}}};
    for (const T &c : cases) {
        // The size and constant differ from the source, so the result shows that the destination
        // takes over the size of the source.
        Plane8 d(9, 9, 7);
        p.copyTransformed(d, c.mirror, c.flip);
        EXPECT_EQ(d.width, 3);
        EXPECT_EQ(d.height, 2);
        EXPECT_EQ(values(d), c.expected);
        // Source and destination are one plane here. Mirroring sample by sample in place would
        // overwrite samples that are still to be read.
        Plane8 self = clone(p);
        self.copyTransformed(self, c.mirror, c.flip);
        EXPECT_EQ(values(self), c.expected);
    }
    Plane8 d = randomPlane(3, 2, 1);
    // A uniform source looks the same in every orientation, so the destination drops its samples
    // and takes the constant.
    Plane8(3, 2, 44).copyTransformed(d, true, true);
    EXPECT_EQ(d.data, nullptr);
    EXPECT_EQ(d.constant, 44);
}

TEST(Plane8, BlendThroughMask)
{
    Plane8 mask(4, 1, 0);
    mask.allocate(false);
    // No effect, full effect, the middle and the smallest mask value. At 1 the move from 10 to 200
    // is 190 / 256, which rounds down to 0.
    const uint8_t m[] = {0, 255, 128, 1};
    std::memcpy(mask.data, m, 4);
    Plane8 src(4, 1, 0);
    src.allocate(false);
    const uint8_t s[] = {200, 200, 200, 200};
    std::memcpy(src.data, s, 4);

    Plane8 a(4, 1, 10);
    a.blendThroughMask(P(0, 0), P(0, 0), P(0, 0), 4, 1, src, mask, true); // samples: hard plays no part
    // At 128 the sample moves by 190 * 129 / 256 = 95, to 105.
    EXPECT_EQ(values(a), (std::vector<uint8_t>{10, 200, static_cast<uint8_t>(mix(10, 200, 128)),
                                               static_cast<uint8_t>(mix(10, 200, 1))}));
    Plane8 b(4, 1, 10);
    // With a uniform source the hard flag does count: 255 writes the source, while 128 and 1 leave
    // the destination at 10.
    b.blendThroughMask(P(0, 0), P(0, 0), P(0, 0), 4, 1, Plane8(4, 1, 200), mask, true);
    EXPECT_EQ(values(b), (std::vector<uint8_t>{10, 200, 10, 10}));
    Plane8 c(4, 1, 10);
    c.blendThroughMask(P(0, 0), P(0, 0), P(0, 0), 4, 1, Plane8(4, 1, 200), mask, false);
    // The soft blend must not depend on whether the source is stored as samples or as a constant.
    EXPECT_EQ(values(c), values(a));
    // Uniform mask and source over the whole plane: the constant only.
    Plane8 e(4, 1, 10);
    e.blendThroughMask(P(0, 0), P(0, 0), P(0, 0), 4, 1, Plane8(4, 1, 200), Plane8(4, 1, 64), false);
    EXPECT_EQ(e.data, nullptr);
    // The constant moves by 190 * 64 / 256 = 47, to 57.
    EXPECT_EQ(e.constant, mix(10, 200, 64));
    // Mask 0 does nothing, 255 copies.
    Plane8 f(4, 1, 10);
    f.blendThroughMask(P(0, 0), P(0, 0), P(0, 0), 4, 1, src, Plane8(4, 1, 0), false);
    EXPECT_EQ(f.data, nullptr);
    // Starting at column 1, the four columns are cut to three, so column 0 keeps 10. As part of
    // the plane differs, samples are needed now.
    f.blendThroughMask(P(0, 0), P(1, 0), P(0, 0), 4, 1, src, Plane8(4, 1, 255), false);
    EXPECT_EQ(values(f), (std::vector<uint8_t>{10, 200, 200, 200}));
    // The cover form moves toward 255.
    Plane8 g(4, 1, 10);
    // There is no source plane; the target is 255. At 128 the move is 245 * 129 / 256 = 123,
    // giving 133.
    g.coverThroughMask(P(0, 0), P(0, 0), 4, 1, mask, false);
    EXPECT_EQ(values(g), (std::vector<uint8_t>{10, 255, static_cast<uint8_t>(mix(10, 255, 128)),
                                               static_cast<uint8_t>(mix(10, 255, 1))}));
}

// The shortcuts of addCoverage against the plain rule, over every kind of
// accumulator, source and area.
TEST(Plane8, AddCoverageShortcutsMatchTheRule)
{
    // For sampled kinds the value is a switch and not a sample: 1 asks make() to set every third
    // sample to 0.
    struct Kind {
        const char *name;
        bool sampled;
        uint8_t value;
    };
    const Kind kinds[] = {{"uniform 0", false, 0},   {"uniform 255", false, 255}, {"uniform 100", false, 100},
                          {"samples", true, 0},      {"samples with zeros", true, 1}};
    auto make = [](const Kind &k, unsigned seed) {
        if (!k.sampled)
            return Plane8(6, 5, k.value);
        Plane8 p = randomPlane(6, 5, seed);
        if (k.value == 1)
            for (int i = 0; i < 30; i += 3)
                p.data[i] = 0;
        return p;
    };
    struct Area {
        P at;
        int w, h;
    };
    // The first area is the whole plane, where results may stay uniform. The second lies inside
    // it, so samples around it must survive.
    const Area areas[] = {{P(0, 0), 6, 5}, {P(1, 2), 3, 2}};
    for (const Kind &tk : kinds)
        for (const Kind &sk : kinds)
            for (const Area &area : areas)
                for (bool update : {false, true}) {
                    SCOPED_TRACE(std::string(tk.name) + " / " + sk.name + (update ? " update" : "") +
                                 (area.w == 6 ? " whole" : " part"));
                    Plane8 t = make(tk, 70);
                    const Plane8 source = make(sk, 71);
                    // The share starts with random samples, so a write outside the area or a
                    // missing write inside it shows up.
                    Plane8 share = randomPlane(6, 5, 72);
                    const std::vector<uint8_t> t0 = values(t), share0 = values(share), s0 = values(source);
                    // Destination, source and share start at the same point, which is why one
                    // index serves all three below.
                    t.addCoverage(area.at, area.at, area.at, area.w, area.h, source, share, update);
                    std::vector<uint8_t> tx = t0, sx = share0;
                    for (int y = area.at.y; y < area.at.y + area.h; ++y)
                        for (int x = area.at.x; x < area.at.x + area.w; ++x) {
                            const int i = y * 6 + x;
                            const unsigned c = s0[i];
                            // A new coverage of 0 leaves the accumulated value alone and gives a
                            // share of 0. The division rule would give 255 where the union is 0 as
                            // well.
                            if (c == 0) {
                                sx[i] = 0;
                                continue;
                            }
                            // With 100 over 100, M(155, 155) = 94, so the union is 161 and the
                            // share is 100 * 255 / 161 = 158. The share uses the union even when
                            // update is false and the union is not stored.
                            const unsigned u = 255 - M(255 - t0[i], 255 - c);
                            if (update)
                                tx[i] = static_cast<uint8_t>(u);
                            sx[i] = static_cast<uint8_t>(D(c, u));
                        }
                    EXPECT_EQ(values(t), tx);
                    EXPECT_EQ(values(share), sx);
                    // Uniform operands over a whole extent leave constants.
                    const bool whole = area.w == 6;
                    // With a sampled accumulator the share is constant for two source values only:
                    // 0 gives 0 everywhere, and 255 makes the union 255 and the share 255.
                    if (!sk.sampled && whole && (!tk.sampled || sk.value == 0 || sk.value == 255)) {
                        EXPECT_EQ(share.data, nullptr);
                    }
                    // The accumulator keeps its constant if nothing is stored, or if one new value
                    // holds for the whole plane. An update of a part needs samples.
                    if (!tk.sampled && !sk.sampled && (!update || whole)) {
                        EXPECT_EQ(t.data, nullptr);
                    }
                }
}

// Rows long enough for the vector road (MMX switch on), with groups of
// sixteen whose new coverage is all 0 or all 255, whose accumulated coverage
// is all 0, and mixed ones: both roads give the rule, sample for sample.
TEST(Plane8, AddCoverageGivesTheRuleOnBothRoads)
{
    const int W = 75, H = 6;
    // The switch is global and would affect tests that run later, so its value is saved here and
    // put back.
    const int saved = theGlobal.useMMX;
    std::mt19937 rng(58);
    for (int vector : {0, 1}) {
        for (bool update : {false, true}) {
            for (int trial = 0; trial < 8; ++trial) {
                Plane8 t = randomPlane(W, H, 80 + trial), source = randomPlane(W, H, 90 + trial);
                Plane8 share = randomPlane(W, H, 100 + trial);
                for (int y = 0; y < H; ++y)
                    for (int g = 0; g * 16 < W; ++g) {
                        // Kinds 0 to 3 force the special groups, and kind 4 leaves the random
                        // samples as they are.
                        const int kind = static_cast<int>(rng() % 5);
                        // 75 columns make four groups of 16 and a last one of 11, so the end has
                        // to be limited to the width.
                        for (int x = g * 16; x < std::min(W, g * 16 + 16); ++x) {
                            uint8_t &c = source.data[y * W + x], &a = t.data[y * W + x];
                            if (kind == 0)
                                c = 0;
                            else if (kind == 1)
                                c = 255;
                            else if (kind == 2)
                                a = 0;
                            else if (kind == 3 && x % 3 == 0)
                                c = 0; // accumulated coverage random, some new 0
                            // Inside groups with no accumulated coverage, every fourth column gets
                            // a new coverage of exactly 0 or 255. The two ends of the range thus
                            // stand next to ordinary values.
                            if (kind == 2 && x % 4 == 0)
                                c = static_cast<uint8_t>(x % 8 == 0 ? 0 : 255);
                        }
                    }
                const std::vector<uint8_t> t0 = values(t), s0 = values(source);
                std::vector<uint8_t> tx = t0, sx = values(share);
                const P at(2, 1);
                // The area covers columns 2 to 73 and rows 1 to 4. The samples left over on all
                // four sides must come out unchanged in both planes.
                const int w = W - 3, h = H - 2;
                for (int y = at.y; y < at.y + h; ++y)
                    for (int x = at.x; x < at.x + w; ++x) {
                        const int i = y * W + x;
                        const unsigned c = s0[i];
                        if (c == 0) {
                            sx[i] = 0;
                            continue;
                        }
                        const unsigned u = 255 - M(255 - t0[i], 255 - c);
                        if (update)
                            tx[i] = static_cast<uint8_t>(u);
                        sx[i] = static_cast<uint8_t>(D(c, u));
                    }
                // The switch is set just around the call. A failing ASSERT leaves the test
                // function at once, so the old value has to be back before the comparisons.
                theGlobal.useMMX = vector;
                t.addCoverage(at, at, at, w, h, source, share, update);
                theGlobal.useMMX = saved;
                ASSERT_EQ(values(t), tx) << vector << " " << update << " " << trial;
                ASSERT_EQ(values(share), sx) << vector << " " << update << " " << trial;
            }
        }
    }
    // Every accumulated coverage against every new one on the vector road.
    theGlobal.useMMX = 1;
    // The row number is the accumulated coverage and the column number the new one, so the 65536
    // samples hold each pair exactly once.
    Plane8 t(256, 256, 0), source(256, 256, 0), share(256, 256, 0);
    t.allocate(false);
    source.allocate(false);
    for (int i = 0; i < 256 * 256; ++i) {
        t.data[i] = static_cast<uint8_t>(i >> 8);
        source.data[i] = static_cast<uint8_t>(i);
    }
    t.addCoverage(P(0, 0), P(0, 0), P(0, 0), 256, 256, source, share, true);
    theGlobal.useMMX = saved;
    for (int i = 0; i < 256 * 256; ++i) {
        const unsigned a = static_cast<unsigned>(i >> 8), c = static_cast<unsigned>(i & 255);
        // For c = 0 the union equals a, and the share is expected to be 0 instead of the quotient.
        const unsigned u = c == 0 ? a : 255 - M(255 - a, 255 - c);
        ASSERT_EQ(t.data[i], u) << a << " " << c;
        ASSERT_EQ(share.data[i], c == 0 ? 0u : D(c, u)) << a << " " << c;
    }
}

// Every sample value scaled by every factor on both roads gives the
// multiply table's value.
TEST(Plane8, ScaleByGivesTheTableOnBothRoads)
{
    const int saved = theGlobal.useMMX;
    for (int vector : {0, 1}) {
        theGlobal.useMMX = vector;
        // Factors 0 and 255 are left out; WrittenFlag checks them, as one drops the samples and
        // the other changes nothing.
        for (unsigned v = 1; v < 255; ++v) {
            Plane8 p(256, 1, 0); // a width that leaves no tail, and one that does below
            p.allocate(false);
            for (int i = 0; i < 256; ++i)
                p.data[i] = static_cast<uint8_t>(i);
            p.scaleBy(static_cast<uint8_t>(v));
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(p.data[i], M(static_cast<unsigned>(i), v)) << vector << " " << v << " " << i;
        }
        // 35 samples are not a multiple of 8, so some remain after the last full group of eight.
        Plane8 odd = randomPlane(7, 5, 3);
        const std::vector<uint8_t> before = values(odd);
        odd.scaleBy(200);
        for (int i = 0; i < 35; ++i)
            ASSERT_EQ(odd.data[i], M(before[i], 200)) << vector << " " << i;
    }
    theGlobal.useMMX = saved;
}

TEST(Plane8, AddCoverageShareOriginStaysInsideTheSharePlane)
{
    Plane8 t(8, 8, 0);
    const Plane8 source = randomPlane(8, 8, 80);
    Plane8 share(4, 4, 9);
    // Clipped against the share plane at o = (0, 0) the area is 4 x 4; the
    // given origin (2, 3) would reach past the share plane's edge.
    const P origin(2, 3);
    // The origin replaces the share point given in the call, so source sample (0, 0) writes to
    // share (2, 3). Of the 4 x 4 area just 2 columns and 1 row fit there.
    t.addCoverage(P(0, 0), P(0, 0), P(0, 0), 8, 8, source, share, true, &origin);
    EXPECT_EQ(share.width, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 2 && y >= 3;
            const uint8_t c = source.getValue(P(x - 2, y - 3));
            // The accumulator starts at 0, so the union equals the new coverage and the share is
            // 255 wherever that is not 0. Outside the area the old 9 stays.
            EXPECT_EQ(share.getValue(P(x, y)), inside ? (c ? 255 : 0) : 9) << x << "," << y;
        }
    const P negative(-2, 0);
    Plane8 t2(8, 8, 0), share2(4, 4, 9);
    // Share columns -2 and -1 do not exist, so two columns are cut from all three planes together.
    // Share column 0 then belongs to source column 2 and not to column 0.
    t2.addCoverage(P(0, 0), P(0, 0), P(0, 0), 4, 4, source, share2, true, &negative);
    EXPECT_EQ(share2.getValue(P(0, 0)), source.getValue(P(2, 0)) ? 255 : 0);
    EXPECT_EQ(t2.getValue(P(0, 0)), 0); // the left two columns fell outside
    EXPECT_EQ(t2.getValue(P(2, 0)), source.getValue(P(2, 0)));
}

TEST(Plane8, CoverageSinks)
{
    Plane8 p(64, 2, 0);
    // Both contexts point at the same plane and differ in the second field: 0 adds coverage, 1
    // turns it into a decision between nothing and full.
    Plane8::CoverContext soft{&p, 0}, hard{&p, 1};
    // The end column is exclusive, so this covers columns 60 to 63, the last ones of the plane.
    Plane8::coverSpan(&soft, 60, 64, 0, 10);
    EXPECT_EQ(p.getValue(P(59, 0)), 0);
    EXPECT_EQ(p.getValue(P(60, 0)), 10);
    EXPECT_EQ(p.getValue(P(63, 0)), 10);
    // The span is the same one as above. 10 + 250 = 260 is capped at 255 and does not wrap to 4.
    Plane8::coverSpan(&soft, 64, 60, 0, 250); // ends in either order, saturating
    EXPECT_EQ(p.getValue(P(62, 0)), 255);
    Plane8::coverSpan(&soft, 5, 5, 0, 100); // nothing
    EXPECT_EQ(p.getValue(P(5, 0)), 0);
    // The part left of the plane is cut away, leaving columns 0 and 1. Without clipping, the
    // negative columns of row 1 would fall into row 0.
    Plane8::coverSpan(&soft, -10, 2, 1, 255);
    EXPECT_EQ(p.getValue(P(0, 1)), 255);
    EXPECT_EQ(p.getValue(P(1, 1)), 255);
    EXPECT_EQ(p.getValue(P(2, 1)), 0);
    Plane8::coverSpan(&soft, 0, 64, 2, 255); // row outside
    // In hard mode 126 is dropped and 127 already writes 255, so the switch lies at 127.
    Plane8::coverPixel(&hard, 3, 0, 126);
    EXPECT_EQ(p.getValue(P(3, 0)), 0);
    Plane8::coverPixel(&hard, 3, 0, 127);
    EXPECT_EQ(p.getValue(P(3, 0)), 255);
    // Coverage of 0 or below adds nothing; a negative amount must not take coverage away.
    Plane8::coverPixel(&soft, 4, 0, 0);
    Plane8::coverPixel(&soft, 4, 0, -5);
    EXPECT_EQ(p.getValue(P(4, 0)), 0);
    // Column 64 is one past the row and would otherwise be the first sample of row 1.
    Plane8::coverPixel(&soft, 64, 0, 9);

    // A uniform plane whose constant is the coverage still adds it.
    Plane8 u(4, 4, 100);
    Plane8::CoverContext uc{&u, 0};
    // The sum, 200, decides whether samples are needed. Comparing the coverage itself with the
    // constant would find 100 equal to 100 and lose the pixel.
    Plane8::coverPixel(&uc, 1, 1, 100);
    EXPECT_EQ(u.getValue(P(1, 1)), 200);
    EXPECT_EQ(u.getValue(P(0, 0)), 100);
    // A full uniform plane absorbs any coverage without samples.
    Plane8 f(4, 4, 255);
    Plane8::CoverContext fc{&f, 0};
    // 255 + 30 is capped at 255, so the span changes nothing and no block is created.
    Plane8::coverSpan(&fc, 0, 4, 0, 30);
    EXPECT_EQ(f.data, nullptr);
}

} // namespace

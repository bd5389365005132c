// The neighbourhood driver with row hooks that copy, invert or inspect:
// the window's geometry in every orientation, margins and grid steps, clip,
// masks and opaque limits, passes, cancellation and undo.
#include "framework/filters/FilterBuff.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/undo/UndoSerial.h"
#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "tests/filters/Snapshot.h"
#include "tests/support/Roads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

using namespace QZ;

namespace {

using Point = FBitmap::Point;

std::unique_ptr<FBitmap> randomRgb(int w, int h, unsigned seed, bool alpha = false)
{
    auto b = std::make_unique<FBitmapRGB>(w, h, 0, 16, true);
    std::mt19937 g(seed);
    std::vector<uint16_t> r(static_cast<size_t>(w)), gr(r), bl(r);
    uint16_t *rows[3] = {r.data(), gr.data(), bl.data()};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            r[x] = static_cast<uint16_t>(g());
            gr[x] = static_cast<uint16_t>(g());
            bl[x] = static_cast<uint16_t>(g());
        }
        b->writeSpan(Point(0, y), w, rows, false);
    }
    if (alpha)
        b->createAlphaMask(0xFFFF, 16);
    return b;
}

using FilterTest::snapshot;

uint16_t planeAt(FBitmap &b, int plane, int x, int y)
{
    std::vector<std::vector<uint16_t>> rows(b.channelCount(), std::vector<uint16_t>(1));
    std::vector<uint16_t *> ptrs;
    for (auto &r : rows)
        ptrs.push_back(r.data());
    b.readSpan(Point(x, y), 1, ptrs.data());
    return rows[plane][0];
}

class Host : public Pinsel {
public:
    explicit Host(FBitmap *t) : Pinsel(t, nullptr) {}
    void advance(int steps) override
    {
        if (steps && ++ticks == cancelAt)
            throw ErrCancelled;
        Pinsel::advance(steps);
    }
    int ticks = 0, cancelAt = -1;
};

// The target pixel a window pixel of the turned space shows: odd
// orientations exchange the axes, 1 and 2 also reverse the rows of each
// band of 64.
Point targetOf(int o, int x, int y)
{
    const int band = y >= 0 ? y / 64 : -((63 - y) / 64);
    const int rev = 64 * band + 63 - (y - 64 * band);
    switch (o) {
    case 1:
        return Point(rev, x);
    case 2:
        return Point(x, rev);
    case 3:
        return Point(y, x);
    default:
        return Point(x, y);
    }
}

// Copies nothing (the destination starts as the source) and checks what it
// sees against the target.
class Probe : public Pinsel::FilterBuff {
public:
    Probe(int o, int margin, int step) : FilterBuff(o, 0), margin(margin), step(step) {}
    void margins(int &t, int &b, int &l, int &r, int &, int &) override { t = b = l = r = margin; }
    void steps(int &sx, int &sy, int &ex, int &ey) override
    {
        sx = sy = step;
        ex = ey = 0;
    }
    int passCount() override { return passes; }
    bool filterRows(Pinsel &, const IntRect &area, int p, int width, Point pos, uint16_t *mask, int n, uint16_t **src,
                    uint16_t *, uint16_t **dst, uint16_t *, uint8_t *, uint8_t *) override
    {
        rows.insert(pos.y);
        areas = area;
        if (!checked) {
            checked = true;
            tilesWide = windowWidth;
            tilesHigh = windowHeight;
        }
        for (int dy : {-margin, 0, margin})
            for (int x = -margin; x < width + margin; x += (x < 2 || x > width - 3) ? 1 : 7) {
                const Point t = targetOf(orientation, pos.x + x, pos.y + dy);
                const long at = static_cast<long>(dy) * p + x;
                const bool inside = t.x >= 0 && t.y >= 0 && t.x < target->width && t.y < target->height;
                if (inside && src[0][at] != planeAt(*target, 0, t.x, t.y))
                    ++wrong;
                if (clippedRun ? mask[at] != 0xFFFF : mask[at] != (inside ? 0xFFFF : 0))
                    ++wrongMask;
            }
        for (int k = 0; k < n && invert; ++k)
            for (int x = 0; x < width; ++x)
                dst[k][x] = static_cast<uint16_t>(0xFFFF - src[k][x]);
        if (passIndex == 0 && passes > 1 && !(snapshotAtStart == snapshot(*target)))
            ++writtenEarly;
        return true;
    }
    int margin, step, passes = 1;
    bool invert = false, clippedRun = false, checked = false;
    FBitmap *target = nullptr;
    std::set<int> rows;
    IntRect areas;
    int wrong = 0, wrongMask = 0, writtenEarly = 0, tilesWide = 0, tilesHigh = 0;
    std::vector<uint16_t> snapshotAtStart;
};

// The target written where `inside` holds (inverted, or the same samples
// again) and unchanged elsewhere. On the vector road a sample whose four of
// columns does not lie wholly inside and in the picture takes the written
// value through the mask mix's rule (tests/support/Roads.h).
void expectWrittenWithin(FBitmap &t, const std::vector<uint16_t> &before, const IntRect &inside, bool inverted)
{
    const std::vector<uint16_t> after = snapshot(t);
    const int n = t.channelCount(), right = std::min(inside.right, t.width - 1);
    int wrong = 0;
    for (int y = 0; y < t.height; ++y)
        for (int k = 0; k < n; ++k)
            for (int x = 0; x < t.width; ++x) {
                const size_t i = (static_cast<size_t>(y) * n + k) * t.width + x;
                unsigned want = before[i];
                if (inside.contains(x, y)) {
                    if (inverted)
                        want = 0xFFFF - want;
                    if (QZTest::vectorRoads() && !QZTest::fourWithin(x, inside.left, right))
                        want = QZTest::fullMaskInMixedFour(want);
                }
                wrong += after[i] != want;
            }
    EXPECT_EQ(wrong, 0);
}

TEST(FilterBuff, TheIdentityHookLeavesTheTargetAsItWasInEveryGeometry)
{
    for (int o = 0; o < 4; ++o)
        for (int margin : {0, 1, 64, 65})
            for (int step : {1, 3})
                for (bool clipped : {false, true}) {
                    std::unique_ptr<FBitmap> target = randomRgb(150, 140, 7 + o);
                    const std::vector<uint16_t> before = snapshot(*target);
                    Host host(target.get());
                    Probe probe(o, margin, step);
                    probe.target = target.get();
                    probe.clippedRun = clipped;
                    MaskList none;
                    const IntRect clip(70, 10, 100, 20);
                    probe.apply(host, none, clipped ? &clip : nullptr, nullptr);
                    SCOPED_TRACE(testing::Message()
                                 << "o " << o << " margin " << margin << " step " << step << " clipped " << clipped);
                    if (!clipped) {
                        expectWrittenWithin(*target, before, IntRect(0, 0, 149, 139), false);
                    } else {
                        // The run writes whole tiles about the clip (counted
                        // below); on the vector road those at the right edge
                        // take the mask mix's rule in its last four.
                        const std::vector<uint16_t> after = snapshot(*target);
                        int wrong = 0;
                        for (size_t i = 0; i < after.size(); ++i)
                            wrong += after[i] != before[i] &&
                                     !(QZTest::vectorRoads() && i % 150 >= 148 &&
                                       after[i] == QZTest::fullMaskInMixedFour(before[i]));
                        EXPECT_EQ(wrong, 0);
                    }
                    EXPECT_EQ(probe.wrong, 0);
                    EXPECT_EQ(probe.wrongMask, 0);
                    const int marginTiles = margin == 0 ? 0 : margin <= 64 ? 1 : 2;
                    // First row, row count and tiles across of the grid-aligned
                    // area in the turned space (150 x 140 target; the clip
                    // widens to tile (1, 0)).
                    struct Want {
                        int first, count, across;
                    };
                    const bool odd = o & 1;
                    Want w = !clipped    ? (step == 1 ? Want{0, odd ? 150 : 140, 3} : Want{0, odd ? 150 : 141, 3})
                             : step == 1 ? (odd ? Want{64, 64, 1} : Want{0, 64, 1})
                                         : (odd ? Want{63, 66, 2} : Want{0, 66, 3});
                    // Turns 1 and 2 reverse the rows in a tile: whole tile rows.
                    if (o == 1 || o == 2)
                        w = !clipped    ? Want{0, 192, 3}
                            : step == 3 ? Want{0, odd ? 192 : 128, w.across}
                                        : Want{odd ? 64 : 0, 64, 1};
                    EXPECT_EQ(probe.tilesWide, w.across + 2 * marginTiles);
                    EXPECT_EQ(probe.tilesHigh, 1 + 2 * marginTiles);
                    ASSERT_FALSE(probe.rows.empty());
                    EXPECT_EQ(*probe.rows.begin(), w.first);
                    EXPECT_EQ(static_cast<int>(probe.rows.size()), w.count);
                }
}

std::unique_ptr<FBitmap> selection(int w, int h, const IntRect &inside)
{
    std::unique_ptr<FBitmap> m(FBitmap::newPlane(w, h, 0, 16, nullptr));
    for (int y = inside.top; y <= inside.bottom; ++y)
        m->fillSpan(Point(inside.left, y), inside.width(), 0xFFFF, false);
    return m;
}

TEST(FilterBuff, WithTwoPassesOnlyTheSecondWrites)
{
    // Partial tiles at the right and the bottom in every orientation.
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        std::unique_ptr<FBitmap> target = randomRgb(130, 200, 3);
        const std::vector<uint16_t> before = snapshot(*target);
        Host host(target.get());
        Probe probe(o, 2, 1);
        probe.target = target.get();
        probe.passes = 2;
        probe.invert = true;
        probe.snapshotAtStart = before;
        MaskList none;
        probe.apply(host, none, nullptr, nullptr);
        EXPECT_EQ(probe.writtenEarly, 0);
        // The second pass reads the target again: inverted once.
        expectWrittenWithin(*target, before, IntRect(0, 0, 129, 199), true);
        EXPECT_EQ(probe.undoKind(host), 1);
        probe.passes = 3;
        EXPECT_EQ(probe.undoKind(host), 2);
    }
}

TEST(FilterBuff, TheSelectionAndHiddenMasksDecideWhatChanges)
{
    std::unique_ptr<FBitmap> target = randomRgb(150, 100, 5);
    const std::vector<uint16_t> before = snapshot(*target);
    std::unique_ptr<FBitmap> sel = selection(150, 100, IntRect(10, 20, 90, 70));
    std::unique_ptr<FBitmap> hidden = selection(150, 100, IntRect(0, 0, 0, 0));
    hidden->visible = false;
    MaskList masks;
    masks.add(sel.get());
    masks.add(hidden.get());
    Host host(target.get());
    Probe probe(3, 1, 1);
    probe.target = target.get();
    probe.invert = true;
    probe.apply(host, masks, nullptr, nullptr);
    expectWrittenWithin(*target, before, IntRect(10, 20, 90, 70), true);

    // An empty list selects everything.
    std::unique_ptr<FBitmap> all = randomRgb(70, 70, 6);
    const std::vector<uint16_t> allBefore = snapshot(*all);
    Host host2(all.get());
    Probe everything(0, 0, 1);
    everything.target = all.get();
    everything.invert = true;
    MaskList none;
    everything.apply(host2, none, nullptr, nullptr);
    expectWrittenWithin(*all, allBefore, IntRect(0, 0, 69, 69), true);
}

TEST(FilterBuff, AMissingClipOrOpaqueAreaChangesNothing)
{
    struct Case {
        const char *name;
        bool clipMisses, alphaEmpty, opaqueMisses;
    };
    const Case cases[] = {
        {"clip misses", true, false, false},
        {"no opaque sample", false, true, false},
        {"opaque area misses the selection", false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FBitmap> target = randomRgb(200, 130, 9, true);
        if (c.alphaEmpty || c.opaqueMisses)
            for (int y = 0; y < 130; ++y)
                target->alphaMask->fillSpan(Point(0, y), 200, 0, false);
        if (c.opaqueMisses)
            for (int y = 100; y < 130; ++y)
                target->alphaMask->fillSpan(Point(150, y), 50, 0xFFFF, false);
        const std::vector<uint16_t> before = snapshot(*target);
        std::unique_ptr<FBitmap> sel = selection(200, 130, IntRect(0, 0, 60, 40));
        MaskList masks;
        masks.add(sel.get());
        Host host(target.get());
        Probe probe(0, 1, 1);
        probe.target = target.get();
        probe.invert = true;
        const IntRect clip(150, 100, 190, 120);
        probe.apply(host, masks, c.clipMisses ? &clip : nullptr, nullptr);
        EXPECT_TRUE(probe.rows.empty());
        EXPECT_EQ(snapshot(*target), before);
    }
}

TEST(FilterBuff, CancellingKeepsTheWrittenBandsAndTheUndoRecordRestoresThem)
{
    std::unique_ptr<FBitmap> target = randomRgb(100, 64 * 5, 11);
    const std::vector<uint16_t> before = snapshot(*target);
    FBitmap::UndoFBitmapSerial record(target.get(), true);
    target->undoRecord = &record;
    Host host(target.get());
    host.cancelAt = 4; // the first tick opens band 0; each later one a band
    Probe probe(0, 0, 1);
    probe.target = target.get();
    probe.invert = true;
    MaskList none;
    int error = 0;
    try {
        probe.process(host, none, nullptr, nullptr);
    } catch (Err e) {
        error = e;
    }
    target->undoRecord = nullptr;
    EXPECT_EQ(error, ErrCancelled);
    EXPECT_EQ(error, 100015);
    // Bands 0 to 2 were written back before the fourth band began.
    expectWrittenWithin(*target, before, IntRect(0, 0, 99, 64 * 3 - 1), true);
    record.toggle(true); // finished by the driver
    EXPECT_EQ(snapshot(*target), before);

    // Through apply the cancellation ends the run quietly, and apply tells
    // that the run did not complete.
    Host again(target.get());
    again.cancelAt = 2;
    bool completed = true;
    EXPECT_NO_THROW(completed = probe.apply(again, none, nullptr, nullptr));
    EXPECT_FALSE(completed);
    Host whole(target.get());
    EXPECT_TRUE(probe.apply(whole, none, nullptr, nullptr));
}

TEST(FilterBuff, SetupGrowsARectangleByTheGridAndTheMargins)
{
    Probe probe(0, 5, 3);
    IntRect r(10, 20, 4, 7); // unordered corners
    probe.setup(r);
    // L = 4, T = 7: right 4 + 3 * ((6 + 3) / 3) - 1 + 5, left 3 * 1 - 5.
    EXPECT_EQ(r.left, -2);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right, 17);
    EXPECT_EQ(r.bottom, 7 + 3 * ((13 + 3) / 3) - 1 + 5);
    IntRect none;
    probe.setup(none);
    EXPECT_FALSE(none.isValid());
}

TEST(FilterBuff, TheRecordCarriesTheDriverFields)
{
    Pinsel::FilterBuff f(3, 7);
    f.edgeMode = 2;
    f.measureThreshold = 100;
    for (int version : {1, 2}) {
        BuffArc a(256, 256);
        a.version = version;
        f.writeParams(a);
        ASSERT_EQ(a.size(), 4 + 3 + 4 + 1 + 2 + 48 + (version == 1 ? 8 : 4));
        const uint8_t *d = a.data();
        EXPECT_EQ(d[0], 3);
        EXPECT_EQ(d[4], 7);
        EXPECT_EQ(d[7], 2);
        EXPECT_EQ(d[12], 100);
        const int m = d[62] | d[63] << 8 | d[64] << 16 | d[65] << 24;
        EXPECT_EQ(m, version == 1 ? 99999998 : 99999999);
    }
}

} // namespace

namespace {

// Records the uniformity map and the per-pixel flags of one row.
class MapProbe : public Pinsel::FilterBuff {
public:
    MapProbe() : FilterBuff(0, 0) { buildUniformityMap = 1; }
    void margins(int &t, int &b, int &l, int &r, int &, int &) override { t = b = l = r = 1; }
    bool filterRows(Pinsel &, const IntRect &, int, int width, Point pos, uint16_t *, int n, uint16_t **, uint16_t *,
                    uint16_t **, uint16_t *, uint8_t *flags, uint8_t *uniformity) override
    {
        if (pos.y != watchRow || !uniformity)
            return true;
        planes = n;
        map.assign(uniformity, uniformity + static_cast<size_t>(width) * (n + 2));
        pixelFlags.assign(flags, flags + width);
        return true;
    }
    int watchRow = 64 + 10, planes = 0;
    std::vector<uint8_t> map, pixelFlags;
};

// The uniformity map says 1 for a channel exactly where every tile of the
// pixel's neighbourhood block is uniform with one value in it.
TEST(FilterBuff, TheUniformityMapMarksNeighbourhoodsOfOneValue)
{
    // 4 x 3 tiles; red uniform 1000 but tile (0, 0); green uniform 3000
    // but tile (3, 2), uniform 4000; blue uniform 7000 everywhere.
    auto target = std::make_unique<FBitmapRGB>(256, 192, 0, 16, true);
    for (int ty = 0; ty < 3; ++ty)
        for (int tx = 0; tx < 4; ++tx) {
            TileSet16 set;
            FBitmap::Tile16 red(1000), green(tx == 3 && ty == 2 ? 4000 : 3000), blue(7000);
            if (tx == 0 && ty == 0) {
                std::vector<uint16_t> s(4096, 1000);
                s[100] = 1001;
                red.assignSamples(s.data(), 0);
            }
            set.add(red);
            set.add(green);
            set.add(blue);
            target->putPlaneTiles(set, Point(64 * tx, 64 * ty), false);
        }
    Host host(target.get());
    MapProbe probe;
    MaskList none;
    ASSERT_TRUE(probe.apply(host, none, nullptr, nullptr));
    ASSERT_EQ(probe.planes, 3);
    ASSERT_EQ(probe.map.size(), 256u * 5);
    // Tile columns 1 and 2 of the middle band have their whole block inside.
    struct Want {
        int column;
        uint8_t mask, alpha, red, green, blue;
    };
    const Want wants[] = {{1, 1, 1, 0, 1, 1}, {2, 1, 1, 1, 0, 1}};
    for (const Want &w : wants)
        for (int x = 64 * w.column; x < 64 * w.column + 64; ++x) {
            const uint8_t *e = &probe.map[static_cast<size_t>(x) * 5];
            ASSERT_EQ(e[0], w.mask) << x;
            ASSERT_EQ(e[1], w.alpha) << x;
            ASSERT_EQ(e[2], w.red) << x;
            ASSERT_EQ(e[3], w.green) << x;
            ASSERT_EQ(e[4], w.blue) << x;
            // No alpha mask: every tile is visible, so every pixel is
            // processed.
            ASSERT_EQ(probe.pixelFlags[static_cast<size_t>(x)], 1) << x;
        }
}

} // namespace

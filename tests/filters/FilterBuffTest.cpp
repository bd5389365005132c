// The neighbourhood driver with row hooks that copy, invert or inspect:
// the window's geometry in every orientation, margins and grid steps, clip,
// masks and opaque limits, passes, cancellation and undo.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/undo/UndoSerial.h"
#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/filters/FilterBuff.h"

#include <gtest/gtest.h>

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

std::vector<uint16_t> snapshot(FBitmap &b)
{
    std::vector<uint16_t> out;
    const int n = b.channelCount();
    std::vector<std::vector<uint16_t>> rows(n, std::vector<uint16_t>(static_cast<size_t>(b.width)));
    std::vector<uint16_t *> ptrs;
    for (auto &r : rows)
        ptrs.push_back(r.data());
    for (int y = 0; y < b.height; ++y) {
        b.readSpan(Point(0, y), b.width, ptrs.data());
        for (auto &r : rows)
            out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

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
    bool filterRows(Pinsel &, const IntRect &area, int p, int width, Point pos, uint16_t *mask, int n,
                    uint16_t **src, uint16_t *, uint16_t **dst, uint16_t *, uint8_t *, uint8_t *) override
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
                    SCOPED_TRACE(testing::Message() << "o " << o << " margin " << margin << " step " << step
                                                    << " clipped " << clipped);
                    EXPECT_EQ(snapshot(*target), before);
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
                    const Want w = !clipped ? (step == 1 ? Want{0, odd ? 150 : 140, 3} : Want{0, odd ? 150 : 141, 3})
                                   : step == 1 ? (odd ? Want{64, 64, 1} : Want{0, 64, 1})
                                               : (odd ? Want{63, 66, 2} : Want{0, 66, 3});
                    EXPECT_EQ(probe.tilesWide, w.across + 2 * marginTiles);
                    EXPECT_EQ(probe.tilesHigh, 1 + 2 * marginTiles);
                    ASSERT_FALSE(probe.rows.empty());
                    EXPECT_EQ(*probe.rows.begin(), w.first);
                    EXPECT_EQ(static_cast<int>(probe.rows.size()), w.count);
                }
}

} // namespace

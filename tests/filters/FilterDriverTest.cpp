// The tile driver and the merge step: the merge codes on 64 x 64 tiles with
// and without layer alpha, thresholds on indexed targets, and runs of the
// driver through apply: clip and selection, conversion for RGB-only
// filters, cancellation, refusals, failures passed on and tile sharing.
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/undo/UndoSerial.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/filters/ToneFilters.h"
#include "tests/support/Roads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using Point = FBitmap::Point;
using Tile16 = FBitmap::Tile16;

// A tile that is v except its first sample, w (v itself: uniform).
Tile16 tileOf(unsigned v, unsigned w)
{
    Tile16 t(v);
    // With w equal to v, assignSamples is skipped and the tile stays as the constructor made it.
    // The merge table relies on this: coverage 0, 0 stands for a uniform 0 tile, while 0x10, 0
    // gives a tile that is mixed.
    if (w != v) {
        std::vector<uint16_t> s(4096, static_cast<uint16_t>(v));
        s[0] = static_cast<uint16_t>(w);
        t.assignSamples(s.data(), 0);
    }
    return t;
}

uint16_t at(const Tile16 &t, int i)
{
    // Room for the 64 x 64 samples of a tile. The sample is returned by value, so the pointer that
    // samples() yields is not used after b is gone.
    uint16_t b[4096];
    return t.samples(b)[i];
}

// Each row runs mergeResult once on fresh tiles and reads the result at sample 1. Sample 0 is left
// out because coverageFirst may differ there; its purpose is to make the coverage tile mixed.
TEST(MergeResult, EveryCodeWithAndWithoutLayerAlpha)
{
    // The plane values show how a code uses the coverage. Code 2 with layer alpha mixes old and
    // new: at 0x8000 it gives 1000 + 49000 * 32768 / 65535, about 25500, at 0 the old 1000. Code 4
    // with layer alpha takes the new planes whole at 0x10, yet keeps the old ones under a uniform
    // 0.
    struct Case {
        int code;
        bool layerAlpha;
        unsigned newAlpha, coverage, coverageFirst;
        unsigned wantPlane, wantAlpha; // at sample 1; wantPlane 0 with an empty set
        bool planesEmptyTile;
        // Set for the row of code 3 whose coverage is 0 at sample 0 and 0xFFFF at sample 1, so
        // both fall into one four. The code 4 row with mixed coverage needs no flag, as its alpha
        // is expected unmixed.
        bool mixedFour = false; // the alpha written through a four of mixed coverage
    };
    // Old planes 1000, new planes 50000, old alpha 0x4000.
    const Case cases[] = {
        {0, false, 0xFFFF, 0xFFFF, 0xFFFF, 1000, 0x4000, false},
        {7, true, 0xFFFF, 0xFFFF, 0xFFFF, 1000, 0x4000, false},
        {2, false, 0, 0xFFFF, 0xFFFF, 50000, 0x4000, false},
        {2, true, 0, 0x8000, 0x8000, 25500, 0x4000, false},
        {2, true, 0, 0, 0, 1000, 0x4000, false},
        {1, false, 0xFFFF, 0xFFFF, 0xFFFF, 50000, 0x4000, false},
        {1, false, 0, 0xFFFF, 0xFFFF, 1000, 0x4000, false},
        {1, true, 0, 0xFFFF, 0xFFFF, 0, 0, true}, // resulting alpha uniform 0
        {1, true, 0xFFFF, 0xFFFF, 0xFFFF, 50000, 0xFFFF, false},
        {3, false, 0x1234, 0xFFFF, 0xFFFF, 1000, 0x4000, false},
        {3, true, 0x1234, 0xFFFF, 0xFFFF, 1000, 0x1234, false},
        {3, true, 0x1234, 0xFFFF, 0, 1000, 0x1234, false, true},
        {4, false, 0xFFFF, 0x10, 0x10, 50000, 0x4000, false},
        {4, true, 0x2222, 0x10, 0, 50000, 0x2222, false}, // whole, whatever the coverage
        {4, true, 0x2222, 0, 0, 1000, 0x4000, false},     // except uniform 0
        {5, false, 0xFFFF, 0xFFFF, 0xFFFF, 50000, 0x4000, false},
        {5, true, 0xFFFF, 0xFFFF, 0xFFFF, 50000, 0xFFFF, false},
        {5, true, 0, 0xFFFF, 0xFFFF, 1000, 0x4000, false},
    };
    for (const Case &k : cases) {
        // Built anew for each case, because mergeResult changes planes and alpha in place and the
        // result of one row would otherwise become the old state of the next.
        TileSet16 planes, newPlanes;
        for (int i = 0; i < 3; ++i) {
            planes.add(Tile16(1000));
            newPlanes.add(Tile16(50000));
        }
        Tile16 alpha(0x4000), newAlpha(k.newAlpha);
        const Tile16 coverage = tileOf(k.coverage, k.coverageFirst);
        Pinsel::FilterPixBlk::mergeResult(k.code, planes, alpha, newPlanes, newAlpha, coverage, k.layerAlpha);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(at(planes.tiles[i], 1), k.wantPlane) << "code " << k.code << " alpha " << k.layerAlpha;
            if (k.planesEmptyTile) {
                // Compares the block itself and not the samples: the planes must end up sharing
                // the block of the empty tile, which a check for zeros would not show.
                EXPECT_EQ(planes.tiles[i].block, Tile16::emptyTile().block);
            }
        }
        // On the vector road the mask mix's rule (tests/support/Roads.h).
        const unsigned wantAlpha =
            k.mixedFour && QZTest::vectorRoads() ? QZTest::fullMaskInMixedFour(k.wantAlpha) : k.wantAlpha;
        EXPECT_EQ(at(alpha, 1), wantAlpha) << "code " << k.code << " alpha " << k.layerAlpha;
    }
}

// Both alphas are 0xFFFF, so the coverage alone decides: 0x7FFF must leave the sample at 0 and
// 0x8000 must set it. Only zero or nonzero is compared, so the test does not fix which index the
// new planes turn into.
TEST(WriteTile, AnIndexedTargetThresholdsAlphaAndSelectionAt0x8000)
{
    for (unsigned c : {0x7FFFu, 0x8000u}) {
        FBitmapIndex target(64, 64, 0);
        TileSet16 old, fresh;
        target.getPlaneTiles(old, Point(0, 0));
        fresh.add(Tile16(0x0707));
        Tile16 oldAlpha(0xFFFF), newAlpha(0xFFFF), coverage(c);
        Pinsel::FilterPixBlk::writeTile(2, old, oldAlpha, fresh, newAlpha, coverage, target, nullptr, Point(0, 0),
                                        nullptr, false);
        EXPECT_EQ(target.getSample(Point(5, 5)) != 0, c >= 0x8000) << std::hex << c;
    }
}

// A host that counts its progress and cancels at a given tick.
class CountingHost : public Pinsel {
public:
    CountingHost(FBitmap *target) : Pinsel(target, nullptr) {}
    int beginStage(int total, const char *title) override
    {
        ++stagesOpened;
        return Pinsel::beginStage(total, title);
    }
    void endStage() override
    {
        // Counted apart from the openings, so that a test can tell a stage left open by an
        // exception from one that was closed.
        ++stagesClosed;
        Pinsel::endStage();
    }
    void advance(int steps) override
    {
        // The count rises on each call, whatever the steps, and the throw comes before the base
        // class hears of the tick. With cancelAt at -1 the comparison does not hold, since ticks
        // counts up from 1.
        if (++ticks == cancelAt)
            throw ErrCancelled;
        Pinsel::advance(steps);
    }
    int stagesOpened = 0, stagesClosed = 0, ticks = 0, cancelAt = -1;
};

// An RGB target of w x h with every sample v.
std::unique_ptr<FBitmap> rgb(int w, int h, uint16_t v)
{
    auto b = std::make_unique<FBitmapRGB>(w, h, 0, 16, true);
    std::vector<uint16_t> row(static_cast<size_t>(w), v);
    // One row serves all three planes, as they get the same value.
    uint16_t *rows[3] = {row.data(), row.data(), row.data()};
    for (int y = 0; y < h; ++y)
        b->writeSpan(Point(0, y), w, rows, false);
    return b;
}

// A selection channel of w x h, 0xFFFF inside the rectangle.
std::unique_ptr<FBitmap> selection(int w, int h, const IntRect &inside)
{
    std::unique_ptr<FBitmap> m(FBitmap::newPlane(w, h, 0, 16, nullptr));
    // The bottom row belongs to the rectangle: IntRect(0, 0, 63, 63) fills rows 0 to 63, the full
    // height of a tile.
    for (int y = inside.top; y <= inside.bottom; ++y)
        m->fillSpan(Point(inside.left, y), inside.width(), 0xFFFF, false);
    return m;
}

TEST(FilterDriver, ASelectionMissingTheClipChangesNothingAndShowsNoProgress)
{
    std::unique_ptr<FBitmap> target = rgb(128, 128, 1000);
    std::unique_ptr<FBitmap> sel = selection(128, 128, IntRect(0, 0, 100, 20));
    MaskList masks;
    masks.add(sel.get());
    CountingHost host(target.get());
    Pinsel::FilterNega nega;
    // The selection ends at row 20 and the clip begins at row 100, so they share no pixel and the
    // run must end before it opens a stage.
    const IntRect clip(100, 100, 120, 120);
    nega.apply(host, masks, &clip, nullptr);
    EXPECT_EQ(host.stagesOpened, 0);
    EXPECT_EQ(target->getSample(Point(5, 5)), 1000);

    // A clip that meets it limits the run to the tiles it touches.
    const IntRect meets(70, 0, 120, 120);
    nega.apply(host, masks, &meets, nullptr);
    EXPECT_EQ(host.stagesOpened, 1);
    EXPECT_EQ(host.stagesClosed, 1);
    // Three samples separate the two limits. (5, 5) is selected but lies in tile column 0, which
    // the clip from x = 70 does not touch. (80, 5) is in a touched tile and selected, so it is
    // inverted. (80, 30) is in a touched tile but below the selection.
    EXPECT_EQ(target->getSample(Point(5, 5)), 1000);
    EXPECT_EQ(target->getSample(Point(80, 5)), 65535 - 1000);
    EXPECT_EQ(target->getSample(Point(80, 30)), 1000);
}

// Records the plane count each call gets; accepts RGB only.
class PlaneSpy : public Pinsel::FilterDot {
public:
    uint32_t acceptedColorTypes() override { return 4; }
    // Inverts the samples in place and notes n once per call, so the length of counts is the
    // number of calls. In the merge table above, code 2 takes the new planes by coverage and
    // leaves the alpha alone.
    int transformSamples(Pinsel &, int width, int rows, int, Point, int n, uint16_t **planes, uint16_t *,
                         uint16_t *) override
    {
        counts.push_back(n);
        for (int p = 0; p < n; ++p)
            for (int i = 0; i < width * rows; ++i)
                planes[p][i] = static_cast<uint16_t>(65535 - planes[p][i]);
        return 2;
    }
    std::vector<int> counts;
};

// A width of 100 spans two tiles, hence two calls. The ramp x * 600 peaks at 59400 and fits 16
// bits; x = 10 holds 6000 and must come back as 59535. The tolerance of 1 leaves room for rounding
// on the way to RGB and back.
TEST(FilterDriver, AnRgbOnlyFilterOnAGreyTargetGetsRgbTilesAndReturnsGrey)
{
    std::unique_ptr<FBitmap> grey(FBitmap::newPlane(100, 64, 0, 16, nullptr));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 100; ++x)
            grey->fillSpan(Point(x, y), 1, static_cast<uint16_t>(x * 600), false);
    CountingHost host(grey.get());
    PlaneSpy spy;
    MaskList none;
    spy.apply(host, none, nullptr, nullptr);
    ASSERT_EQ(spy.counts.size(), 2u);
    EXPECT_EQ(spy.counts[0], 3);
    for (int x : {0, 10, 99})
        EXPECT_NEAR(grey->getSample(Point(x, 7)), 65535 - x * 600, 1) << x;
}

TEST(FilterDriver, CancellingKeepsTheWrittenTilesAndClosesTheStage)
{
    std::unique_ptr<FBitmap> target = rgb(64 * 5, 64, 1000);
    CountingHost host(target.get());
    // The third tick throws, yet tile 2 is expected inverted: a tile's tick follows its write, so
    // three ticks mean three finished tiles, and tiles 3 and 4 keep 1000.
    host.cancelAt = 3;
    Pinsel::FilterNega nega;
    MaskList none;
    nega.apply(host, none, nullptr, nullptr); // the cancellation ends the run quietly
    EXPECT_EQ(host.stagesOpened, 1);
    EXPECT_EQ(host.stagesClosed, 1);
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ(target->getSample(Point(64 * t + 3, 3)), t < 3 ? 64535 : 1000) << "tile " << t;
}

// Fails in its third tile with the given error.
class Failing : public Pinsel::FilterDot {
public:
    explicit Failing(Err e) : error(e) {}
    int transformSamples(Pinsel &, int, int, int, Point, int, uint16_t **, uint16_t *, uint16_t *) override
    {
        // The count belongs to the object and is not reset between runs, so a second failure needs
        // a new object.
        if (++calls == 3)
            throw error;
        return 0;
    }
    Err error;
    int calls = 0;
};

// The same filter fails at the same tile with two errors. ErrNoMemory must reach the caller with
// the stage already closed, while ErrCancelled must be swallowed by apply. Four tiles put the
// third call inside the run.
TEST(FilterDriver, FailuresOtherThanTheCancellationPassOnAfterTheCleanUp)
{
    std::unique_ptr<FBitmap> target = rgb(64 * 4, 64, 1000);
    CountingHost host(target.get());
    Failing oom(ErrNoMemory);
    MaskList none;
    int error = 0;
    try {
        oom.apply(host, none, nullptr, nullptr);
    } catch (Err e) {
        error = e;
    }
    EXPECT_EQ(error, ErrNoMemory);
    EXPECT_EQ(host.stagesOpened, host.stagesClosed);
    Failing cancel(ErrCancelled);
    EXPECT_NO_THROW(cancel.apply(host, none, nullptr, nullptr));
}

// Keeps the messages shown while it is the environment.
class MessageEnv : public QZGlobal::Env {
public:
    // Remembers the current environment before replacing it, and the destructor puts it back, also
    // when an ASSERT leaves the test early. Objects of this class must therefore end in the
    // reverse order of their creation.
    MessageEnv() : old(QZGlobal::env) { QZGlobal::env = this; }
    ~MessageEnv() override { QZGlobal::env = old; }
    void showMessage(const char *text) override { shown.push_back(text); }
    std::vector<std::string> shown;
    QZGlobal::Env *old;
};

TEST(FilterDriver, TheRefusalsChangeNothing)
{
    MessageEnv env;
    std::unique_ptr<FBitmap> plain = rgb(64, 64, 65535);
    CountingHost host(plain.get());
    Pinsel::FilterWhiteToTrns white;
    MaskList none;
    white.apply(host, none, nullptr, nullptr); // no alpha mask
    EXPECT_EQ(host.stagesOpened, 0);
    EXPECT_EQ(plain->getSample(Point(1, 1)), 65535);

    // An ASSERT, because the next line indexes the list and must not run on an empty one. The
    // messages add up over the test, so the second refusal is looked for at index 1.
    ASSERT_EQ(env.shown.size(), 1u);
    EXPECT_EQ(env.shown[0], "透明レイヤ以外は処理できないフィルタです。");

    FBitmapRoot root(64, 64);
    FBitmap *floating = rgb(64, 64, 65535).release();
    // The alpha mask rules out the first refusal, so that being an active layer is what stops this
    // run.
    floating->createAlphaMask(0xFFFF, 16);
    root.addLayer(floating, false);
    root.activeLayers.add(floating);
    ASSERT_TRUE(floating->isActiveLayer());
    CountingHost host2(floating);
    white.apply(host2, none, nullptr, nullptr);
    EXPECT_EQ(host2.stagesOpened, 0);
    EXPECT_EQ(floating->alphaMask->getSample(Point(1, 1)), 0xFFFF);
    ASSERT_EQ(env.shown.size(), 2u);
    EXPECT_EQ(env.shown[1], "フロートは処理できないフィルタです。");
    root.activeLayers.removeAll();

    // An indexed target under the default mask is turned down by the test.
    FBitmapIndex indexed(8, 8, 0);
    Pinsel::FilterContrast contrast;
    EXPECT_TRUE(contrast.rejectsColorType(host, indexed));
    EXPECT_FALSE(contrast.rejectsColorType(host, *plain));
    Pinsel::FilterNega nega;
    std::unique_ptr<FBitmap> grey(FBitmap::newPlane(8, 8, 0, 16, nullptr));
    EXPECT_TRUE(nega.rejectsColorType(host, *grey));
}

TEST(FilterDriver, WithoutProgressTheHostsStagesAreNeverCalled)
{
    std::unique_ptr<FBitmap> target = rgb(64 * 3, 64, 1000);
    CountingHost host(target.get());
    // Would cancel at the first tick. That all three tiles are still inverted, the last one
    // included, shows that advance was not called.
    host.cancelAt = 1;
    Pinsel::FilterNega nega;
    nega.showsProgress = 0;
    MaskList none;
    nega.apply(host, none, nullptr, nullptr);
    EXPECT_EQ(host.stagesOpened, 0);
    EXPECT_EQ(host.ticks, 0);
    EXPECT_EQ(target->getSample(Point(64 * 2 + 1, 1)), 64535); // not cancelled
}

TEST(FilterDriver, TheSerialUndoRecordTakesTheWrittenTilesAndIsFinished)
{
    std::unique_ptr<FBitmap> target = rgb(128, 64, 1000);
    // Gives the second tile varied samples beside the uniform first tile, so the record has to
    // restore both kinds. The largest value, 63 * 999 = 62937, fits 16 bits.
    for (int y = 0; y < 64; ++y)
        target->fillSpan(Point(70, y), 30, static_cast<uint16_t>(y * 999), false);
    std::vector<uint16_t> start;
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 128; x += 5)
            start.push_back(target->getSample(Point(x, y)));
    FBitmap::UndoFBitmapSerial record(target.get(), true);
    target->undoRecord = &record;
    CountingHost host(target.get());
    Pinsel::FilterNega nega;
    MaskList none;
    nega.apply(host, none, nullptr, nullptr);
    // Detached before the toggles. The record is also destroyed before the target, being declared
    // later, and the target must not keep a pointer to it.
    target->undoRecord = nullptr;
    EXPECT_EQ(target->getSample(Point(0, 0)), 64535);
    record.toggle(true); // finished by the driver, so it may toggle
    std::vector<uint16_t> back;
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 128; x += 5)
            back.push_back(target->getSample(Point(x, y)));
    EXPECT_EQ(back, start);
    // A second toggle goes forward again: the first brought back the old samples, this one the
    // inverted.
    record.toggle(true);
    EXPECT_EQ(target->getSample(Point(0, 0)), 64535);
}

TEST(FilterDriver, UnchangedTilesStayShared)
{
    std::unique_ptr<FBitmap> target = rgb(128, 64, 1000);
    // A second tile with samples of their own.
    for (int x = 64; x < 128; ++x)
        target->fillSpan(Point(x, 0), 1, static_cast<uint16_t>(x), false);
    TileSet16 before;
    target->getPlaneTiles(before, Point(64, 0));
    // Makes sure there is a real block to compare; two null blocks would be equal without proving
    // that a tile stayed shared.
    ASSERT_TRUE(before.tiles[0].block);
    std::unique_ptr<FBitmap> sel = selection(128, 64, IntRect(0, 0, 63, 63));
    MaskList masks;
    masks.add(sel.get());
    CountingHost host(target.get());
    Pinsel::FilterBright bright;
    bright.brightness = 10;
    bright.apply(host, masks, nullptr, nullptr);
    TileSet16 after;
    target->getPlaneTiles(after, Point(64, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(after.tiles[i].block, before.tiles[i].block);
    // The selected tile did change, so the run was not simply skipped. In integers 10 * 65535 /
    // 256 is 2559, which gives 3559.
    EXPECT_EQ(target->getSample(Point(3, 3)), 1000 + 10 * 65535 / 256);
}

} // namespace

// Pixel chips and cursors of the direct filters: reads beyond the bitmap,
// evicted destination chips, pre-run source reads after a write-back, 1-bit
// samples, cancelled runs with undo, and whole inverting runs of a module
// over a large layer at every sample depth within the chip limits.
#include "framework/bitmap/undo/UndoSerial.h"
#include "framework/core/Err.h"
#include "framework/filters/FilterDirect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace QZ;

namespace {

using Point = FBitmap::Point;
using Cursor = Pinsel::FilterDirect::PixelCursor;
using Rec = Pinsel::FilterHostRec;

// Runs small test bodies and one module callback against the tile caches behind a direct filter's
// cursors. A body runs inside apply and reads or writes through srcCursors and dstCursors, while
// snapshot and pixel read the bitmap itself. Comparing the two views shows when a written tile has
// gone back to the bitmap and whether the source still shows the pixels from before the run. The
// last test gets its cache counters from the callback through the global figures pointer.
std::unique_ptr<FBitmap> randomPlane(int w, int h, int bits, unsigned seed)
{
    std::unique_ptr<FBitmap> b(FBitmap::newPlane(w, h, 0, bits, nullptr));
    std::mt19937 g(seed);
    std::vector<uint16_t> row(static_cast<size_t>(w));
    uint16_t *rows[1] = {row.data()};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint16_t v = static_cast<uint16_t>(g());
            // Makes values that the depth can hold exactly, so that they read back unchanged: one
            // bit becomes 0 or 0xFFFF, and for 8 bits the top byte is doubled, 0x12AB becoming
            // 0x1212.
            row[x] = bits == 1 ? ((v & 1) ? 0xFFFF : 0) : bits == 8 ? static_cast<uint16_t>((v >> 8) * 257) : v;
        }
        b->writeSpan(Point(0, y), w, rows, false);
    }
    return b;
}

// Returns all samples row by row without padding, so pixel (x, y) is at y * width + x.
std::vector<uint16_t> snapshot(FBitmap &b)
{
    std::vector<uint16_t> out(static_cast<size_t>(b.width) * b.height);
    for (int y = 0; y < b.height; ++y) {
        uint16_t *rows[1] = {out.data() + static_cast<size_t>(y) * b.width};
        b.readSpan(Point(0, y), b.width, rows);
    }
    return out;
}

// Reads the bitmap, not a chip: a value written through a cursor appears here only once its tile
// has been written back.
uint16_t pixel(FBitmap &b, int x, int y)
{
    uint16_t v = 0;
    uint16_t *rows[1] = {&v};
    b.readSpan(Point(x, y), 1, rows);
    return v;
}

class Host : public Pinsel {
public:
    explicit Host(FBitmap *t) : Pinsel(t, nullptr) {}
};

// A direct filter whose work is a test body over its cursors.
class Direct : public Pinsel::FilterWhole {
public:
    explicit Direct(std::function<void(Direct &)> body) : body(std::move(body)) {}
    // An exception thrown by the body passes through here to apply, which the cancel test relies
    // on.
    bool processWhole() override
    {
        body(*this);
        return true;
    }
    // Moves a cursor over n chips to the right of (x, y), reading each.
    static void touch(Cursor &c, int x, int y, int n)
    {
        // Starts one chip to the right and wraps after 20 chips. Step 350 lands at x + 640, y +
        // 1088, and no step returns to the starting chip, so that chip can be evicted.
        for (int i = 1; i <= n; ++i) {
            c.moveTo(x + 64 * (i % 20), y + 64 * (i / 20));
            c.read(0, true);
        }
    }
    std::function<void(Direct &)> body;
};

bool runDirect(FBitmap &t, std::function<void(Direct &)> body)
{
    Host host(&t);
    Direct d(std::move(body));
    MaskList none;
    return d.apply(host, none, nullptr, nullptr);
}

TEST(PixelChips, ACursorBeyondTheBitmapReadsZero)
{
    std::unique_ptr<FBitmap> t = randomPlane(100, 100, 16, 1);
    // Make the corner non-zero so that a wrong chip would show.
    uint16_t v = 0x4321;
    uint16_t *rows[1] = {&v};
    t->writeSpan(Point(0, 0), 1, rows, false);
    // Shows that the body was really called; otherwise its checks could be skipped without a
    // failure.
    bool ran = false;
    runDirect(*t, [&](Direct &d) {
        Cursor &c = d.srcCursors[0];
        EXPECT_EQ(c.read(0, true), 0x4321u);
        // The 100 x 100 bitmap is covered by 2 x 2 chips of 64, so x = 128 is the first column
        // beyond them. The other points lie left of, above or far below the bitmap.
        for (Point p : {Point(-1, 0), Point(0, -1), Point(-70, -70), Point(128, 0), Point(5, 4000)}) {
            c.moveTo(p.x, p.y);
            EXPECT_EQ(c.read(0, true), 0u);
            EXPECT_EQ(c.read(-1, true), 0u);
        }
        c.moveTo(0, 0);
        EXPECT_EQ(c.read(0, true), 0x4321u);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

TEST(PixelChips, AnEvictedDestinationChipShowsWhatWasWritten)
{
    // 20 x 20 tiles: more than the 300 chips of a 16-bit cache.
    std::unique_ptr<FBitmap> t = randomPlane(1280, 1280, 16, 2);
    const uint16_t old = pixel(*t, 3, 3);
    runDirect(*t, [&](Direct &d) {
        Cursor &w = d.dstCursors[0];
        w.moveTo(3, 3);
        w.write(0xABCD, 0, true);
        // The probe is a copy, so w keeps its own position while other chips push its chip out.
        // With the chip of (3, 3), 351 chips pass through 300 slots.
        Cursor probe = d.dstCursors[0];
        Direct::touch(probe, 0, 0, 350);
        EXPECT_GT(d.destinationCache->evictions, 0);
        EXPECT_LE(d.destinationCache->peakResident, 300);
        EXPECT_EQ(d.destinationCache->grid[0], nullptr); // evicted
        // The chip has left the cache, so the cursor is placed again before it reads.
        w.moveTo(3, 3);
        EXPECT_EQ(w.read(0, true), 0xABCDu);
        // The source still holds the pre-run sample.
        d.srcCursors[0].moveTo(3, 3);
        EXPECT_EQ(d.srcCursors[0].read(0, true), old);
        d.markFinished(3, 3);
    });
    EXPECT_EQ(pixel(*t, 3, 3), 0xABCD);
}

TEST(PixelChips, SourceReadsAfterAWriteBackStillSeeThePreRunPixels)
{
    std::unique_ptr<FBitmap> t = randomPlane(1280, 1280, 16, 3);
    const uint16_t old = pixel(*t, 10, 20);
    Host host(t.get());
    Direct d([&](Direct &f) {
        Cursor &w = f.dstCursors[0];
        w.moveTo(10, 20);
        // The complement differs from the old sample in every bit, so the two can't be confused
        // below.
        w.write(static_cast<uint16_t>(~old), 0, true);
        f.markFinished(10, 20);
        f.onInterval(host); // the periodic flush writes the tile back
        EXPECT_EQ(pixel(*t, 10, 20), static_cast<uint16_t>(~old));
        Cursor probe = f.srcCursors[0];
        Direct::touch(probe, 0, 0, 350); // evicts the source chip
        EXPECT_EQ(f.sourceCache->grid[0], nullptr);
        // The bitmap already holds the new value, so the reloaded source chip must get its pixels
        // from the state before the run.
        f.srcCursors[0].moveTo(10, 20);
        EXPECT_EQ(f.srcCursors[0].read(0, true), old);
    });
    MaskList none;
    EXPECT_TRUE(d.apply(host, none, nullptr, nullptr));
}

TEST(PixelChips, OneBitSamplesReadAsZeroOrFullAndWriteByTheirTopBit)
{
    std::unique_ptr<FBitmap> t = randomPlane(130, 70, 1, 4);
    const std::vector<uint16_t> before = snapshot(*t);
    runDirect(*t, [&](Direct &d) {
        Cursor &s = d.srcCursors[0];
        EXPECT_EQ(s.bits, 1);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 130; ++x) {
                s.moveTo(x, y);
                const unsigned v = s.read(0, true);
                // ASSERT leaves only this lambda; the test goes on after runDirect.
                ASSERT_TRUE(v == 0 || v == 0xFFFF);
                ASSERT_EQ(v, before[static_cast<size_t>(y) * 130 + x]);
            }
        // The top bit alone decides: 0x8000 is stored as full and 0x7FFF as zero.
        const struct {
            int x;
            unsigned value, want;
        } writes[] = {{0, 0x8000, 0xFFFF}, {1, 0x7FFF, 0}, {2, 0xFFFF, 0xFFFF}, {3, 0, 0}, {9, 0x8001, 0xFFFF}};
        Cursor &w = d.dstCursors[0];
        for (const auto &k : writes) {
            w.moveTo(k.x, 65);
            w.write(k.value, 0, true);
            EXPECT_EQ(w.read(0, true), k.want);
            d.markFinished(k.x, 65);
        }
    });
    EXPECT_EQ(pixel(*t, 0, 65), 0xFFFF);
    EXPECT_EQ(pixel(*t, 1, 65), 0);
    EXPECT_EQ(pixel(*t, 9, 65), 0xFFFF);
}

TEST(PixelChips, ACancelledRunKeepsWhatItWroteAndItsUndoRestoresIt)
{
    std::unique_ptr<FBitmap> t = randomPlane(300, 200, 16, 5);
    const std::vector<uint16_t> before = snapshot(*t);
    FBitmap::UndoFBitmapSerial record(t.get(), true);
    // Attached before the run, so that the tiles are recorded as the run changes them.
    t->undoRecord = &record;
    Host host(t.get());
    Direct d([&](Direct &f) {
        for (int y = 0; y < 100; ++y) {
            Cursor &s = f.srcCursors[0], &w = f.dstCursors[0];
            for (int x = 0; x < 300; ++x) {
                s.moveTo(x, y);
                w.moveTo(x, y);
                w.write(0xFFFF - s.read(0, true), 0, true);
            }
            // Rows 0 to 63 fill the first row of chips. Its five chips, at x = 0, 64, 128, 192 and
            // 256, are marked finished and flushed, while rows 64 to 99 are still only in the
            // cache when the run is cancelled.
            if (y == 63) {
                for (int x = 0; x < 300; x += 64)
                    f.markFinished(x, 0);
                f.onInterval(host);
            }
        }
        throw ErrCancelled;
    });
    MaskList none;
    EXPECT_FALSE(d.apply(host, none, nullptr, nullptr));
    // Detached before toggling, so that the restoring itself is not recorded.
    t->undoRecord = nullptr;
    const std::vector<uint16_t> after = snapshot(*t);
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 300; x += 3) {
            const size_t i = static_cast<size_t>(y) * 300 + x;
            // Rows 64 to 99 must be inverted too, so a cancelled run has to write back its
            // unfinished chips. From row 100 on nothing was touched.
            ASSERT_EQ(after[i], y < 100 ? 0xFFFF - before[i] : before[i]) << x << "," << y;
        }
    record.toggle(true);
    EXPECT_EQ(snapshot(*t), before);
}

// ---- A whole run of an inverting module -------------------------------------------

struct Figures {
    int srcPeak = 0, dstPeak = 0, maskPeak = 0, srcSlots = 0, dstSlots = 0, maskSlots = 0;
    int dstEvictions = 0;
    bool ringOrder = true;
};

// Set only while the module runs, because it points to a local variable of the test.
Figures *figures = nullptr;

// Slots must be evicted in turn: with 300 slots, evictions 0 to 299 take slots 0 to 299, and
// eviction 300 takes slot 0 again. A cache without evictions passes.
bool inRingOrder(const Pinsel::FilterDirect::ChipMother &c)
{
    for (size_t i = 0; i < c.evictedSlots.size(); ++i)
        if (c.evictedSlots[i] != static_cast<int>(i % static_cast<size_t>(c.slotCount)))
            return false;
    return true;
}

void inverter(int32_t selector, void *context, void *, int32_t *result)
{
    *result = 0;
    auto *pb = static_cast<FilterParamBlock *>(context);
    if (selector != 6)
        return;
    // The host record lies directly behind the parameter block in the same memory, so it is
    // reached by stepping over that block.
    auto *rec = reinterpret_cast<Rec *>(static_cast<uint8_t *>(context) + sizeof(FilterParamBlock));
    auto *b = static_cast<FilterWholeBlock *>(pb->callBlock);
    const IntRect &a = b->area;
    // The right and bottom edges are inclusive, hence the + 1 here and the <= in the loop.
    const int w = a.right - a.left + 1;
    std::vector<uint16_t> row(static_cast<size_t>(w)), mask(static_cast<size_t>(w));
    uint16_t *rows[1] = {row.data()};
    for (int y = a.top; y <= a.bottom; ++y) {
        const FilterPoint p{a.left, y};
        // The mask values are not used for the result, but reading them sends the mask cache
        // through the run, and its peak is checked later.
        rec->maskRow(rec, &p, w, mask.data());
        rec->srcPixelRows(rec, &p, w, rows);
        for (int i = 0; i < w; ++i)
            row[static_cast<size_t>(i)] = static_cast<uint16_t>(0xFFFF - row[static_cast<size_t>(i)]);
        rec->setDstPixelRows(rec, &p, w, rows, 1);
    }
    auto *whole = dynamic_cast<Pinsel::FilterWhole *>(rec->filter->subFilter);
    // Read while the caches still exist, before the module returns. If the cast fails, the slot
    // counts stay 0 and the checks in the test fail.
    if (whole && figures) {
        figures->srcPeak = whole->sourceCache->peakResident;
        figures->dstPeak = whole->destinationCache->peakResident;
        figures->maskPeak = whole->maskCache->peakResident;
        figures->srcSlots = whole->sourceCache->slotCount;
        figures->dstSlots = whole->destinationCache->slotCount;
        figures->maskSlots = whole->maskCache->slotCount;
        figures->dstEvictions = whole->destinationCache->evictions;
        figures->ringOrder = inRingOrder(*whole->sourceCache) && inRingOrder(*whole->destinationCache) &&
                             inRingOrder(*whole->maskCache);
    }
}

TEST(PixelChips, AWholeRunOfAnInvertingModuleStaysWithinTheChipLimits)
{
    struct Case {
        int bits, limit;
        bool evicts;
    };
    // A 2000 x 2000 layer has 32 x 32 = 1024 chips. That fits in 4800 slots but not in 600 or 300,
    // so only the 1-bit case runs without evictions.
    const Case cases[] = {{1, 4800, false}, {8, 600, true}, {16, 300, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bits);
        std::unique_ptr<FBitmap> t = randomPlane(2000, 2000, c.bits, 6);
        const std::vector<uint16_t> before = snapshot(*t);
        Figures f;
        figures = &f;
        Pinsel::Filter filter;
        Pinsel::FilterEntry e;
        // Clears the entry so that the fields not set below are zero.
        std::memset(static_cast<void *>(&e), 0, sizeof e);
        e.callback = inverter;
        e.type = 6;
        e.limitsToOpaqueArea = 1;
        e.acceptedColorTypes = 0xFFFFF7FF;
        filter.entries.add(e);
        filter.selectEntry(0);
        Host host(t.get());
        MaskList none;
        EXPECT_TRUE(filter.apply(host, none, nullptr, nullptr));
        // Cleared before f goes out of scope at the end of this pass.
        figures = nullptr;
        const std::vector<uint16_t> after = snapshot(*t);
        size_t wrong = 0;
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] != 0xFFFF - before[i])
                ++wrong;
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(f.srcSlots, c.limit);
        EXPECT_EQ(f.dstSlots, c.limit);
        EXPECT_EQ(f.maskSlots, 300);
        EXPECT_LE(f.srcPeak, c.limit);
        EXPECT_LE(f.dstPeak, c.limit);
        EXPECT_LE(f.maskPeak, 300);
        EXPECT_EQ(f.dstEvictions > 0, c.evicts);
        EXPECT_TRUE(f.ringOrder);
    }
}

} // namespace

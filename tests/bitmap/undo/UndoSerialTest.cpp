// The tile snapshot record: what it stores for each kind of change, and
// that undo and redo give back the pixels before and after, for ordinary
// writes and for filters that hand over their new tiles.
#include "framework/bitmap/records/ChainArc.h"
#include "framework/bitmap/undo/UndoSerial.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileSet.h"
#include "tests/bitmap/undo/UndoTestKit.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QZTest;
using QZ::Tile16;
using Serial = QZ::FBitmap::UndoFBitmapSerial;

namespace {

// Joins the blocks of an archive into one run of bytes. Only the first a.total bytes count, so the
// last block may be used in part: with a total of 10 and blocks of 4 it takes 4, 4 and 2.
std::vector<uint8_t> bytesOf(const QZ::ChainArc &a)
{
    std::vector<uint8_t> out;
    int left = a.total;
    for (int i = 0; i < a.blocks.count && left > 0; ++i) {
        const int n = left < a.blockSize ? left : a.blockSize;
        out.insert(out.end(), a.blocks.items[i], a.blocks.items[i] + n);
        left -= n;
    }
    return out;
}

Tile16 tileOf(const std::vector<uint16_t> &samples)
{
    Tile16 t;
    t.allocBlock();
    for (int i = 0; i < 4096; ++i)
        t.data()[i] = samples[static_cast<size_t>(i)];
    return t;
}

// Runs one filter step on tile (0, 0) of an 8-bit 64 x 64 bitmap.
struct FilterStep {
    FilterStep(const Tile16 &before, const Tile16 &after) : b(64, 64, 0), record(&b, true)
    {
        b.putTile(before, Pt(0, 0), false);
        start = samplesOf(&b);
        QZ::TileSet16 set;
        set.add(after);
        // noteTiles must come before putTile: the record gets the new tile as an argument while
        // the old one is still in the bitmap. finish closes the record before the first toggle.
        record.noteTiles(0, 0, set, nullptr);
        b.putTile(after, Pt(0, 0), false);
        record.finish();
        end = samplesOf(&b);
    }
    QZ::FBitmap8Bit b;
    Serial record;
    std::vector<uint16_t> start, end;
};

TEST(SerialSnapshot, UnchangedTileStoresNothing)
{
    std::vector<uint16_t> s(4096);
    // Times 257 puts an 8-bit value into both bytes, 200 into 0xC8C8, so an 8-bit bitmap gives
    // back exactly what was put in.
    for (int i = 0; i < 4096; ++i)
        s[static_cast<size_t>(i)] = static_cast<uint16_t>((i * 7 % 256) * 257);
    FilterStep step(tileOf(s), tileOf(s));
    // A fixed 28 plus the bytes of both archives. An archive with no entries is the single byte
    // 255.
    EXPECT_EQ(28 + 1 + 1, step.record.memorySize());
    EXPECT_EQ((std::vector<uint8_t>{255}), bytesOf(*step.record.changes));
}

TEST(SerialSnapshot, UniformToUniformIsOneValueEntry)
{
    FilterStep step(Tile16(0), Tile16(200 * 257));
    // 28 plus 11 bytes of changes plus 1 for the empty tile archive.
    EXPECT_EQ(40, step.record.memorySize());
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 0xC8, 0xC8, 255}), bytesOf(*step.record.changes));
    EXPECT_EQ((std::vector<uint8_t>{255}), bytesOf(*step.record.tiles));
    step.record.toggle(true);
    EXPECT_EQ(0, step.b.getSample(Pt(10, 10)));
    EXPECT_EQ(step.start, samplesOf(&step.b));
    step.record.toggle(true);
    EXPECT_EQ(step.end, samplesOf(&step.b));
}

TEST(SerialSnapshot, ChangeOf128IsADifferenceTile)
{
    std::vector<uint16_t> before(4096), after(4096);
    for (int i = 0; i < 4096; ++i) {
        // Adding 128 modulo 256 is +128 for values below 128 and -128 for the others, as 72
        // becomes 200 and 200 becomes 72. So the tile has no single signed difference, and a tile
        // entry is expected instead of one value.
        const int v = (i * 13 + i / 64) % 256;
        before[static_cast<size_t>(i)] = static_cast<uint16_t>(v * 257);
        after[static_cast<size_t>(i)] = static_cast<uint16_t>(((v + 128) % 256) * 257);
    }
    FilterStep step(tileOf(before), tileOf(after));
    const std::vector<uint8_t> c = bytesOf(*step.record.changes);
    ASSERT_GT(c.size(), 7u);
    EXPECT_EQ(1, c[0]); // a tile entry
    EXPECT_EQ((std::vector<uint8_t>{255}), bytesOf(*step.record.tiles));
    step.record.toggle(true);
    EXPECT_EQ(step.start, samplesOf(&step.b));
    step.record.toggle(true);
    EXPECT_EQ(step.end, samplesOf(&step.b));
}

TEST(SerialSnapshot, UniformToDataIsStoredWholeAndSwaps)
{
    std::vector<uint16_t> after(4096);
    for (int i = 0; i < 4096; ++i)
        after[static_cast<size_t>(i)] = static_cast<uint16_t>((i % 251) * 257);
    FilterStep step(Tile16(50 * 257), tileOf(after));
    EXPECT_EQ((std::vector<uint8_t>{255}), bytesOf(*step.record.changes));
    const std::vector<uint8_t> storedBefore = bytesOf(*step.record.tiles);
    EXPECT_EQ(1, storedBefore[0]);
    step.record.toggle(true);
    EXPECT_EQ(step.start, samplesOf(&step.b));
    // The tile archive now holds the after-tile, bigger than the uniform one.
    EXPECT_GT(bytesOf(*step.record.tiles).size(), storedBefore.size());
    step.record.toggle(true);
    EXPECT_EQ(step.end, samplesOf(&step.b));
    // The bitmap is in the after state here, so an undo that still ran would show as a difference.
    step.record.release();
    step.record.toggle(true); // released: nothing
    EXPECT_EQ(step.end, samplesOf(&step.b));
}

// Empty, since it only carries the type list: each TYPED_TEST below runs once for each of the
// three depths.
template <class B> class SerialProperty : public ::testing::Test {};
using Depths = ::testing::Types<QZ::FBitmap1Bit, QZ::FBitmap8Bit, QZ::FBitmap16Bit>;
TYPED_TEST_SUITE(SerialProperty, Depths);

// Ordinary writes watched through noteTile, with an alpha mask.
TYPED_TEST(SerialProperty, PaintToggleTwiceIsTheIdentity)
{
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        // Neither side is a multiple of 64, so the last of the 3 x 3 tiles hang over the edge:
        // only 22 columns and 12 rows of the corner tile are in use.
        TypeParam b(150, 140, 0);
        b.createAlphaMask(0, 8);
        paintRandom(&b, seed);
        paintRandom(b.alphaMask, seed + 50);
        const auto before = samplesOf(&b);
        Serial record(&b, false);
        b.undoRecord = &record;
        b.alphaMask->undoRecord = &record;
        std::mt19937 rng(seed);
        for (int k = 0; k < 10; ++k) {
            // x runs from -10 to 159 and y from -10 to 149, so that spans can start or end outside
            // the bitmap.
            const int x = static_cast<int>(rng() % 170) - 10, y = static_cast<int>(rng() % 160) - 10;
            b.fillSpan(Pt(x, y), static_cast<int>(rng() % 80) + 1, static_cast<uint16_t>(rng()), true);
            b.alphaMask->fillSpan(Pt(x, y + 3), 40, static_cast<uint16_t>(rng()), true);
        }
        // The record is destroyed before b, which was declared first; b and its mask must not keep
        // pointers to it.
        b.undoRecord = nullptr;
        b.alphaMask->undoRecord = nullptr;
        record.finish();
        const auto after = samplesOf(&b);
        // Without a real change the comparisons after the toggles would pass for a record that
        // does nothing.
        ASSERT_NE(before, after);
        record.toggle(true);
        EXPECT_EQ(before, samplesOf(&b)) << seed;
        record.toggle(true);
        EXPECT_EQ(after, samplesOf(&b)) << seed;
    }
}

// A filter that hands over its new tiles: some unchanged, some uniform,
// some shifted, with a new alpha tile.
TYPED_TEST(SerialProperty, FilterToggleTwiceIsTheIdentity)
{
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        TypeParam b(150, 140, 0);
        b.createAlphaMask(0, 8);
        paintRandom(&b, seed);
        paintRandom(b.alphaMask, seed + 50);
        const auto before = samplesOf(&b);
        Serial record(&b, true);
        std::mt19937 rng(seed);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                const Pt at(col * 64, row * 64);
                QZ::TileSet16 set;
                b.getPlaneTiles(set, at);
                Tile16 mask;
                b.alphaMask->getTile(mask, at);
                const int mode = static_cast<int>(rng() % 4);
                Tile16 next;
                if (mode == 0) {
                    next = set.tiles[0]; // unchanged
                } else if (mode == 1) {
                    next = Tile16(rng() & 0xFFFF);
                } else {
                    std::vector<uint16_t> s(4096);
                    for (int i = 0; i < 4096; ++i)
                        s[static_cast<size_t>(i)] = static_cast<uint16_t>(rng());
                    next = tileOf(s);
                }
                QZ::TileSet16 out;
                out.add(next);
                // The mask gets a new value even where the pixels stay unchanged (mode 0), so a
                // tile can differ in its mask alone.
                Tile16 newMask(mode == 3 ? 0xFFFF : 0x1234);
                // b.undoRecord is not set in this test, so this call is the one way the record
                // learns of the change.
                record.noteTiles(col, row, out, &newMask);
                b.putPlaneTiles(out, at, true);
                b.alphaMask->putTile(newMask, at, true);
            }
        record.finish();
        // Read back from the bitmap, not taken from the tiles handed in: at 1 and 8 bits it cannot
        // keep all 16 bits of a sample.
        const auto after = samplesOf(&b);
        ASSERT_NE(before, after);
        record.toggle(true);
        EXPECT_EQ(before, samplesOf(&b)) << seed;
        record.toggle(true);
        EXPECT_EQ(after, samplesOf(&b)) << seed;
    }
}

} // namespace

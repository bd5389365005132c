// Allocation-failure sweeps over the bitmap body: the N-th allocation of a
// read or a write fails, for N = 1, 2, ... until the operation completes.
// After each failure the bitmap holds the samples it had before (a read) or
// still holds its own (a write), and once the bitmaps are gone no tile block
// is left in the pools. This program links the framework's own operator new,
// so that every allocation goes through the seam.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/core/BuffArc.h"
#include "tests/bitmap/nbit/NBitTestKit.h"
#include "tests/support/AllocFailure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QZTest;
using QZTest::sweepAllocations;

namespace {

template <class Tile>
int blocksInUse()
{
    int used = 0;
    const QZ::TilePool &pool = Tile::pool();
    for (int i = 0; i < pool.pages.count; ++i)
        if (pool.pages.items[i])
            used += pool.pages.items[i]->used;
    return used - Tile::spares().count;
}

int tileBlocksInUse() { return blocksInUse<Tile8>() + blocksInUse<Tile16>(); }

template <class B>
class BodySweep : public ::testing::Test {};

using Depths = ::testing::Types<FBitmap1Bit, FBitmap8Bit, FBitmap16Bit>;
TYPED_TEST_SUITE(BodySweep, Depths);

// 600 x 300: six super-blocks with uniform, packable and raw tiles.
constexpr int kW = 600, kH = 300;

TYPED_TEST(BodySweep, ReadLeavesTheOldSamplesOrTheNewOnes)
{
    const int blocksBefore = tileBlocksInUse();
    {
        TypeParam source(kW, kH, 0), target(kW, kH, 0);
        paint(source, 1);
        paint(target, 2);
        // Uniform target tiles make the reader take blocks the pools must
        // make pages for.
        for (int y = 0; y < kH; y += 128)
            target.fillSpan(Pt(0, y), kW, 0x5000, false);
        const std::vector<uint16_t> before = samplesOf(target), after = samplesOf(source);
        QZ::BuffArc a;
        a.version = 3;
        source.saveBody(a, nullptr, nullptr);

        const int runs = sweepAllocations(
            [&] {
                a.seek(0);
                target.readBody(a, nullptr);
            },
            [&](bool completed) {
                const std::vector<uint16_t> now = samplesOf(target);
                if (completed)
                    ASSERT_TRUE(now == after);
                else
                    ASSERT_TRUE(now == before) << "a failed read changed the bitmap";
            });
        EXPECT_GT(runs, 2);
    }
    EXPECT_EQ(tileBlocksInUse(), blocksBefore);
}

TYPED_TEST(BodySweep, WriteKeepsTheSamplesAndCompletesWithTheSameBytes)
{
    const int blocksBefore = tileBlocksInUse();
    {
        TypeParam b(kW, kH, 0);
        paint(b, 3);
        b.compressIdleTiles(); // packed tiles are unpacked and packed again
        const std::vector<uint16_t> samples = samplesOf(b);
        const std::string reference = bodyOf(b, 3);

        const int runs = sweepAllocations(
            [&] {
                QZ::BuffArc a;
                a.version = 3;
                b.saveBody(a, nullptr, nullptr);
                ASSERT_EQ(std::string(reinterpret_cast<const char *>(a.data()), static_cast<size_t>(a.size())),
                          reference);
            },
            [&](bool) { ASSERT_TRUE(samplesOf(b) == samples) << "a failed write changed the bitmap"; });
        EXPECT_GT(runs, 1);
    }
    EXPECT_EQ(tileBlocksInUse(), blocksBefore);
}

} // namespace

namespace {

// The selection copy under failing allocations: each failure leaves the
// layer as it was and no copy, mask or tile behind.
TEST(SelectionCopySweep, AFailedCopyLeavesTheLayerAndNoBlocks)
{
    const int blocksBefore = tileBlocksInUse();
    {
        QZ::FBitmapRoot root(300, 200, 0);
        auto *layer = new FBitmap16Bit(250, 150, 0);
        paint(*layer, 4);
        layer->createAlphaMask(0xFFFF, 8);
        paint(*layer->alphaMask, 5);
        layer->setOffset(Pt(20, 10), false);
        root.addLayer(layer, false);
        root.appendChild();
        auto *channel = new FBitmap8Bit(300, 200, 0);
        for (int y = 30; y < 170; ++y)
            channel->fillSpan(Pt(40 + y / 3, y), 150, 0xFFFF, false);
        root.setChannel(0, channel);
        const std::vector<uint16_t> samples = samplesOf(*layer), alpha = samplesOf(*layer->alphaMask);
        const int blocksWithTree = tileBlocksInUse();

        std::unique_ptr<FBitmap> copy;
        const int runs = sweepAllocations([&] { copy.reset(layer->extractSelection()); },
                                          [&](bool completed) {
                                              ASSERT_TRUE(samplesOf(*layer) == samples);
                                              ASSERT_TRUE(samplesOf(*layer->alphaMask) == alpha);
                                              if (completed) {
                                                  ASSERT_NE(copy, nullptr);
                                              } else {
                                                  ASSERT_EQ(copy, nullptr);
                                                  ASSERT_EQ(tileBlocksInUse(), blocksWithTree);
                                              }
                                          });
        EXPECT_GT(runs, 2);
        copy.reset();
        EXPECT_EQ(tileBlocksInUse(), blocksWithTree);
    }
    EXPECT_EQ(tileBlocksInUse(), blocksBefore);
}

} // namespace

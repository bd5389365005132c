// The step array, the tile-copy record, the selection records and the tool
// host's step nesting.
#include "framework/bitmap/planes/FBitmapFilterPixBlk.h"
#include "framework/tools/Pinsel.h"
#include "tests/bitmap/undo/UndoTestKit.h"

#include "tests/tools/KeepingHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace QZTest;
using QZ::IntRect;

namespace {

// Logs its toggles into a shared string.
class Mark : public FBitmap::UndoBase {
public:
    Mark(std::string *log, char name, int size = 4) : log(log), name(name), size(size) {}
    void toggle(bool notify) override { *log += notify ? name : static_cast<char>(name - 'a' + 'A'); }
    void release() override { *log += '-'; }
    int32_t memorySize() override { return size; }
    std::string *log;
    char name;
    int size;
};

TEST(UndoAry, UndoTogglesLastToFirstAndRedoFirstToLast)
{
    std::string log;
    FBitmap::UndoAry step;
    step.append(new Mark(&log, 'a', 5));
    step.append(new Mark(&log, 'b', 6));
    step.append(new Mark(&log, 'c', 7));
    EXPECT_EQ(28 + 18, step.memorySize());
    step.toggle(true);
    EXPECT_EQ("cba", log);
    EXPECT_EQ(0, step.applied);
    step.toggle(false);
    EXPECT_EQ("cbaABC", log);
    EXPECT_EQ(1, step.applied);
}

TEST(UndoAry, MergeRules)
{
    std::string log;
    FBitmap::UndoAry empty;
    EXPECT_FALSE(empty.canMerge(nullptr));
    FBitmap::UndoBase *any = new Mark(&log, 'a');
    EXPECT_TRUE(empty.canMerge(any));
    delete any;

    // Consecutive selection moves collapse; a one-item step of a move too.
    FBitmap::UndoAry moves;
    moves.append(new FBitmap::UndoOffsetSelection(nullptr, Pt(1, 2)));
    auto *next = new FBitmap::UndoAry;
    next->append(new FBitmap::UndoOffsetSelection(nullptr, Pt(3, 4)));
    EXPECT_TRUE(moves.canMerge(next));
    moves.merge(next); // takes the item and deletes the array
    EXPECT_EQ(2, moves.count);
    auto *plain = new FBitmap::UndoOffsetSelection(nullptr, Pt(5, 6));
    EXPECT_TRUE(moves.canMerge(plain));
    moves.merge(plain);
    EXPECT_EQ(3, moves.count);

    // Anything else after a record that does not merge is its own step.
    FBitmap::UndoAry other;
    other.append(new Mark(&log, 'a'));
    FBitmap::UndoOffsetSelection move(nullptr, Pt(0, 0));
    EXPECT_FALSE(other.canMerge(&move));
    EXPECT_FALSE(moves.canMerge(&other));
}

// The tile-copy record over random paint on every depth, with alpha masks:
// undo brings back the pixels before, redo the ones after, and a swap of a
// tile rectangle exchanges exactly those tiles.
template <class B> class TileCopy : public ::testing::Test {};
using Depths = ::testing::Types<QZ::FBitmap1Bit, QZ::FBitmap8Bit, QZ::FBitmap16Bit>;
TYPED_TEST_SUITE(TileCopy, Depths);

TYPED_TEST(TileCopy, ToggleTwiceIsTheIdentity)
{
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        TypeParam b(200, 150, 0);
        b.createAlphaMask(0, 8);
        paintRandom(&b, seed);
        paintRandom(b.alphaMask, seed + 100);
        const std::vector<uint16_t> before = samplesOf(&b);

        FBitmap::Undo record(&b, true);
        b.undoRecord = &record;
        b.alphaMask->undoRecord = &record;
        std::mt19937 rng(seed);
        for (int k = 0; k < 12; ++k) {
            const int x = static_cast<int>(rng() % 230) - 15, y = static_cast<int>(rng() % 180) - 15;
            const int n = static_cast<int>(rng() % 90) + 1;
            b.fillSpan(Pt(x, y), n, static_cast<uint16_t>(rng()), true);
            b.alphaMask->fillSpan(Pt(x + 7, y), n, static_cast<uint16_t>(rng()), true);
            b.setSample(Pt(static_cast<int>(rng() % 200), static_cast<int>(rng() % 150)),
                        static_cast<int>(rng() & 0xFFFF), true);
        }
        b.undoRecord = nullptr;
        b.alphaMask->undoRecord = nullptr;
        const std::vector<uint16_t> after = samplesOf(&b);
        ASSERT_NE(before, after);

        record.toggle(true);
        EXPECT_EQ(before, samplesOf(&b)) << "seed " << seed;
        record.toggle(true);
        EXPECT_EQ(after, samplesOf(&b)) << "seed " << seed;

        // Swapping the whole grid by rectangles (clamped) is an undo too.
        record.swapTileRect(IntRect(-2, -2, 1, 9));
        record.swapTileRect(IntRect(2, 0, 9, 9));
        EXPECT_EQ(before, samplesOf(&b));
        record.toggle(false);
        EXPECT_EQ(after, samplesOf(&b));
    }
}

TEST(TileCopy, NotesEachTileOnceAndRestores)
{
    QZ::FBitmap8Bit b(130, 70, 0);
    paintRandom(&b, 9);
    const std::vector<uint16_t> before = samplesOf(&b);
    FBitmap::Undo record(&b, false);
    b.undoRecord = &record;
    b.fillSpan(Pt(0, 10), 130, 0x7000, true);  // tiles (0,0) (1,0) (2,0)
    b.fillSpan(Pt(0, 11), 130, 0x9000, true);  // the same tiles again: the first old state stays
    b.undoRecord = nullptr;
    EXPECT_TRUE(record.isNoted(2, 0));
    EXPECT_FALSE(record.isNoted(0, 1));
    record.restoreAll(true);
    EXPECT_EQ(before, samplesOf(&b));
    // After release the record starts again from nothing.
    record.release();
    EXPECT_FALSE(record.isNoted(0, 0));
}

TEST(SelectionRecords, DeleteAndNewToggleTheChannel)
{
    QZ::FBitmapRoot root(100, 100, 0);
    const int slot = root.appendChild();
    auto *channel = new QZ::FBitmap8Bit(100, 100, 0);
    root.setChildAt(slot, channel, false);

    FBitmap::UndoDelSelection del(&root, slot, true);
    EXPECT_EQ(nullptr, root.childAt(slot));
    EXPECT_EQ(24, del.memorySize());
    del.toggle(true);
    EXPECT_EQ(channel, root.childAt(slot));
    del.toggle(true);
    EXPECT_EQ(nullptr, root.childAt(slot)); // as after the clear
    del.toggle(true);
    EXPECT_EQ(channel, root.childAt(slot));

    // A record for a slot that is gone does nothing.
    FBitmap::UndoNewSelection gone(&root, 5, false);
    gone.toggle(true);
    EXPECT_EQ(1, root.childCount());
}

TEST(SizeRecords, OffsetAndSizeSwap)
{
    QZ::FBitmapGroup g(40, 30, 0);
    g.setOffset(Pt(3, 4), false);
    FBitmap::UndoWidthHeight wh(&g, 10, 20, Pt(7, 8), true);
    wh.toggle(true);
    EXPECT_EQ(10, g.width);
    EXPECT_EQ(20, g.height);
    EXPECT_EQ(Pt(7, 8), g.offset);
    wh.toggle(true);
    EXPECT_EQ(40, g.width);
    EXPECT_EQ(Pt(3, 4), g.offset);
    FBitmap::UndoOffset off(&g, Pt(1, 1));
    off.toggle(false);
    EXPECT_EQ(Pt(1, 1), g.offset);
    EXPECT_EQ(32, wh.memorySize());
    EXPECT_EQ(20, off.memorySize());
    FBitmap::UndoOffset none(nullptr, Pt(1, 1));
    none.toggle(true); // no target: nothing
}

TEST(Pinsel, NestedStepsDropEmptyLevelsAndHandOverStamped)
{
    std::string log;
    KeepingHost host;
    host.stamp = 77;
    const int aid = 0;
    EXPECT_EQ(1, host.beginUndo(&aid));
    host.addUndo(new Mark(&log, 'a'));
    EXPECT_EQ(2, host.beginUndo(nullptr));
    EXPECT_EQ(nullptr, host.endUndo(true)); // empty: removed
    EXPECT_EQ(2, host.beginUndo(nullptr));
    host.addUndo(new Mark(&log, 'b'));
    host.addUndo(new FBitmap::UndoAry); // an empty array is deleted, not added
    host.endUndo(true);
    EXPECT_EQ(nullptr, host.endUndo(true));
    ASSERT_EQ(1u, host.taken.size());
    EXPECT_EQ(&aid, host.sources[0]);
    FBitmap::UndoAry *step = host.taken[0];
    EXPECT_EQ(77, step->stamp);
    ASSERT_EQ(2, step->count);
    step->toggle(true);
    EXPECT_EQ("ba", log);

    // Without hand over the caller gets the step; with nothing open, none.
    host.beginUndo(nullptr);
    host.addUndo(new Mark(&log, 'c'));
    FBitmap::UndoAry *mine = host.endUndo(false);
    ASSERT_NE(nullptr, mine);
    EXPECT_EQ(1, mine->count);
    delete mine;
    EXPECT_EQ(nullptr, host.endUndo(false));
    host.addUndo(new Mark(&log, 'd')); // no step open: deleted
    EXPECT_EQ(0, host.undoDepth());
}

// With the tool host's library linked an adjustment layer makes its own
// host, without a picture, and deletes it with itself.
TEST(Pinsel, AdjustmentLayersMakeTheirPrivateHost)
{
    QZ::FBitmapFilterPixBlk layer(4, 4, 0);
    ASSERT_NE(nullptr, layer.host);
    EXPECT_EQ(nullptr, layer.host->target);
    EXPECT_EQ(nullptr, layer.host->base);
    EXPECT_EQ(0, layer.host->undoDepth());
    std::unique_ptr<FBitmap> same(layer.newSameKind(2, 2, 0));
    auto *copy = dynamic_cast<QZ::FBitmapFilterPixBlk *>(same.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(nullptr, copy->host);
    EXPECT_NE(layer.host, copy->host);
}

} // namespace

namespace {

TEST(OutlinePattern, StripesAndWindows)
{
    QZ::FBitmapRoot root(10, 10, 0);
    const uint8_t levels[16] = {0, 21, 42, 63, 85, 106, 127, 148, 170, 191, 212, 233, 0, 0, 0, 0};
    for (int row = 0; row < 128; ++row)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(levels[(x + row) % 16], root.outlinePattern[row * 64 + x]) << x << "," << row;
    EXPECT_EQ(root.outlinePattern, root.outlineWindowA());
    EXPECT_EQ(root.outlinePattern + 64 * 64, root.outlineWindowB());
    for (int i = 0; i < 65; ++i)
        root.stepOutlinePattern();
    EXPECT_EQ(1, root.phaseA);
    EXPECT_EQ(1, root.phaseB);
    EXPECT_EQ(root.outlinePattern + 64, root.outlineWindowA());
    EXPECT_EQ(root.outlinePattern + 63 * 64, root.outlineWindowB());
}

} // namespace

namespace {

class SelectionHost : public KeepingHost {
public:
    void invalidateSelection(const void *, FBitmap *channel, QZ::FBitmapRoot *, int n) override
    {
        announced.push_back({channel, n});
    }
    std::vector<std::pair<FBitmap *, int>> announced;
};

TEST(Pinsel, ClearSelectionIsOneUndoableStep)
{
    QZ::FBitmapRoot root(64, 64, 0);
    SelectionHost host;
    host.rootFallback = nullptr;
    host.clearSelection(nullptr, 2); // no root yet: nothing
    host.target = host.base = &root;
    host.clearSelection(nullptr, 2); // slots made, no channel: nothing more
    EXPECT_EQ(3, root.childCount());
    EXPECT_TRUE(host.taken.empty());

    auto *empty = new QZ::FBitmap8Bit(64, 64, 0);
    root.setChildAt(0, empty, false);
    host.clearSelection(nullptr, 0);
    EXPECT_TRUE(host.announced.empty()); // all 0: nothing to redraw
    EXPECT_EQ(nullptr, root.childAt(0));

    auto *selected = new QZ::FBitmap8Bit(64, 64, 0);
    selected->setSample(Pt(3, 3), 0xFFFF, false);
    root.setChildAt(1, selected, false);
    host.clearSelection(nullptr, 1);
    ASSERT_EQ(1u, host.announced.size());
    EXPECT_EQ(selected, host.announced[0].first);
    EXPECT_EQ(nullptr, root.childAt(1));
    ASSERT_EQ(2u, host.taken.size());
    EXPECT_EQ(host.paintRecord, nullptr); // the step is the host's: nothing keeps its record
    host.taken[1]->toggle(true); // undo: the channel is back
    EXPECT_EQ(selected, root.childAt(1));
    host.taken[1]->toggle(true);
    EXPECT_EQ(nullptr, root.childAt(1));

    // An inverted channel: inverting twice restores it.
    auto *ch = new QZ::FBitmap8Bit(64, 64, 0);
    ch->setSample(Pt(1, 1), 0x1234, false);
    root.setChildAt(2, ch, false);
    FBitmap::UndoRevSelection rev(&root, 2);
    rev.toggle(true);
    EXPECT_EQ(0xEDED, ch->getSample(Pt(1, 1))); // 8-bit 0x12 inverted
    rev.toggle(true);
    EXPECT_EQ(0x1212, ch->getSample(Pt(1, 1)));
}

} // namespace

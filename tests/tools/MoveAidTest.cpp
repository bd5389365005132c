// The move aids through the tool host's entries: default drags under a
// command that consents, arrow-key nudges, the grid, drops outside the page,
// and each committed move as one step whose undo restores the bitmap record
// byte for byte and whose redo gives the moved state again.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/tools/AidMove.h"
#include "framework/tools/Pinsel.h"

#include "framework/tools/PinselCommands.h"
#include "tests/bitmap/records/RecordBytes.h"
#include "tests/tools/KeepingHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;
using PointF = Pinsel::PointF;

// With this consent the host starts its own move aid on a press, which the drags below depend on.
class ConsentingCmd : public Pinsel::Cmd {
public:
    bool consents(Pinsel &) override { return true; }
};

// A host whose slot 26 answers what the test says and that keeps what is
// dropped.
class DropHost : public KeepingHost {
public:
    explicit DropHost(FBitmap *b) : KeepingHost(b) {}
    ~DropHost() override { delete dropped; }
    int dragOutside(void *, const PointF &) override { return answer; }
    void takeDroppedBitmap(void *, const PointF &, FBitmap *bitmap) override
    {
        // The host owns what is dropped, so an earlier bitmap is freed before the new one is kept.
        delete dropped;
        dropped = bitmap;
    }
    int answer = 0;
    FBitmap *dropped = nullptr;
};

// A page of two layers with a little picture; the first is the target.
struct Page {
    // The host is declared after the root and is therefore destroyed before it, while the bitmap
    // it points to still exists.
    Page() : root(200, 150), host(&root)
    {
        for (int i = 0; i < 2; ++i) {
            layers[i] = new FBitmap8Bit(40, 30, 0);
            // Each row has a value of its own, so a shifted or lost row changes the record. The
            // largest is (29 * 7 + 50) * 257 = 65021, which still fits in 16 bits.
            for (int y = 0; y < 30; ++y)
                layers[i]->fillSpan(Pt(0, y), 40, static_cast<uint16_t>((y * 7 + i * 50) * 257 % 65536), false);
            root.addLayer(layers[i], false);
        }
        layers[1]->setOffset(Pt(50, 20), false);
        host.target = layers[0];
        host.command = &cmd;
        // One pixel per step, so the step counts of the nudges below can be read as pixels.
        host.nudgeStep = 1;
    }
    // The command is declared after the host and dies first; clearing the pointer keeps the host's
    // destructor from meeting a dead command.
    ~Page() { host.command = nullptr; }
    std::string record() { return RecordBytes::recordOf(root, 3); }
    void press(float x, float y) { host.buttonDown(nullptr, PointF(x, y), 0xFFFF, 0, -1); }
    void move(float x, float y) { host.mouseMove(nullptr, PointF(x, y), 0xFFFF, 0, -1); }
    void release(float x, float y) { host.buttonUp(nullptr, PointF(x, y), 0xFFFF, 0, -1); }
    void key(int k)
    {
        host.keyDown(nullptr, k, 1);
        host.keyUp(nullptr, k, 1);
    }
    void select(int x, int y, int w, int h)
    {
        // Makes sure that the channel exists before childAt(0) is used.
        root.ensureChannel(0);
        for (int r = y; r < y + h; ++r)
            root.childAt(0)->fillSpan(Pt(x, r), w, 0xFFFF, false);
    }
    // The one step taken: undone gives `before` again, redone `after`.
    void expectOneStep(const std::string &before)
    {
        // This ASSERT leaves only the helper; the calling test goes on.
        ASSERT_EQ(host.taken.size(), 1u);
        const std::string after = record();
        EXPECT_NE(after, before);
        // The same call undoes and redoes in turn. The helper ends in the redone state, so a test
        // that wants the undone one has to toggle once more. The records are compared inside
        // EXPECT_TRUE, which keeps a failure from printing them whole.
        host.taken[0]->toggle(true);
        EXPECT_TRUE(record() == before) << "undo";
        host.taken[0]->toggle(true);
        EXPECT_TRUE(record() == after) << "redo";
    }

    FBitmapRoot root;
    FBitmap8Bit *layers[2];
    DropHost host;
    ConsentingCmd cmd;
};

// The key press alone does the whole nudge: the step is taken without a key release and no aid
// stays behind. Ten steps of one pixel move the active layer from (50, 20) to (60, 20), and the
// inactive one stays.
TEST(MoveAids, NudgeMovesTheActiveLayersInOneStep)
{
    Page page;
    page.root.toggleActive(page.layers[1], false);
    const std::string before = page.record();
    page.host.modifierKeys = 1; // Shift: ten steps
    page.host.keyDown(nullptr, 2004, 1);
    EXPECT_EQ(page.layers[1]->offset, Pt(60, 20));
    EXPECT_EQ(page.layers[0]->offset, Pt(0, 0));
    EXPECT_EQ(page.host.activeAid(), nullptr);
    page.expectOneStep(before);
    EXPECT_EQ(page.host.taken[0]->stamp, 6);
}

// The selected pixels are lifted into a new layer, which becomes the active one, and are moved up
// by one, from (5, 5) to (5, 4). Lifting and moving have to share one step, or a single undo would
// leave the lifted layer behind.
TEST(MoveAids, ANudgeOfASelectionLiftsAndMovesInOneStep)
{
    Page page;
    page.select(5, 5, 10, 10);
    const std::string before = page.record();
    // Counted in the root and in the target layer together, so the check holds whichever of the
    // two receives the lifted layer.
    const int layersBefore = page.root.layerCount() + page.layers[0]->layerCount();
    page.host.keyDown(nullptr, 2005, 1);
    ASSERT_EQ(page.root.activeLayers.count, 1);
    FBitmap *lifted = page.root.activeLayers[0];
    Pt at;
    lifted->absoluteOffset(at, false, nullptr);
    EXPECT_EQ(at, Pt(5, 4));
    page.expectOneStep(before);
    // Back to the undone state, since expectOneStep ended with a redo. The lifted layer must be
    // gone from the active list and from the tree.
    page.host.taken[0]->toggle(true);
    EXPECT_EQ(page.root.activeLayers.count, 0);
    EXPECT_EQ(page.root.layerCount() + page.layers[0]->layerCount(), layersBefore);
}

// The move has already lifted the selection into an active layer when the aids are retired.
// Retiring has to put the pixels back and drop that layer, without handing a step to the host.
TEST(MoveAids, ADragOfASelectionAbandonedLeavesNoFloatingLayer)
{
    Page page;
    page.select(5, 5, 10, 10);
    const std::string before = page.record();
    page.press(8, 8);
    page.move(20, 20);
    ASSERT_EQ(page.root.activeLayers.count, 1);
    page.host.retireAllAids();
    EXPECT_EQ(page.root.activeLayers.count, 0);
    EXPECT_TRUE(page.host.taken.empty());
    EXPECT_TRUE(page.record() == before);
}

TEST(MoveAids, LayerDragFollowsTheFlooredPointerAndCommitsOnce)
{
    Page page;
    page.root.toggleActive(page.layers[1], false);
    const std::string before = page.record();
    // Floored to (55, 25), the point from which the moves are measured.
    page.press(55.2f, 25.2f);
    ASSERT_NE(page.host.activeAid(), nullptr);
    page.move(58.7f, 29.9f); // floored: (58, 29), 3 and 4 on
    EXPECT_EQ(page.layers[1]->offset, Pt(53, 24));
    // Measured from the press and not from the previous move: (45, 10) less (55, 25) is (-10,
    // -15), which takes the layer from (50, 20) to (40, 5).
    page.move(45.0f, 10.0f);
    EXPECT_EQ(page.layers[1]->offset, Pt(40, 5));
    page.release(45.0f, 10.0f);
    // A finished aid may stay with the host after the release; it is its done state that counts.
    ASSERT_TRUE(page.host.activeAid() && page.host.activeAid()->isDone());
    page.expectOneStep(before);
    EXPECT_EQ(page.host.taken[0]->stamp, 3);
}

// The layer's corner is snapped, not the distance moved. The first move has no vertical part, yet
// y goes from 24 to 20, because the corner itself is brought onto the grid.
TEST(MoveAids, GridStepsFromTheUnionsTopLeft)
{
    Page page;
    page.layers[1]->setOffset(Pt(53, 24), false);
    page.root.toggleActive(page.layers[1], false);
    page.host.gridSnap = true;
    page.host.gridStepX = page.host.gridStepY = 10;
    page.press(60, 30);
    page.move(67, 30); // corner (60, 24) snaps to (60, 20)
    EXPECT_EQ(page.layers[1]->offset, Pt(60, 20));
    page.move(74, 36); // corner (67, 30) snaps to (70, 30)
    EXPECT_EQ(page.layers[1]->offset, Pt(70, 30));
    page.release(74, 36);
    ASSERT_EQ(page.host.taken.size(), 1u);
}

// The moves of (2, 1) and (3, -2) put the corner at (52, 21) and (53, 18), and both snap back to
// (50, 20).
TEST(MoveAids, ADragInsideTheSnapCellCommitsANullMove)
{
    Page page;
    page.layers[1]->setOffset(Pt(50, 20), false);
    page.root.toggleActive(page.layers[1], false);
    page.host.gridSnap = true;
    page.host.gridStepX = page.host.gridStepY = 10;
    const std::string before = page.record();
    page.press(55, 25);
    page.move(57, 26);
    page.move(58, 23);
    EXPECT_EQ(page.layers[1]->offset, Pt(50, 20));
    page.release(58, 23);
    ASSERT_EQ(page.host.taken.size(), 1u);
    FBitmap::UndoAry *step = page.host.taken[0];
    // The release still commits a step, holding a single move record of (0, 0), although the
    // bitmap has not changed.
    ASSERT_EQ(step->count, 1);
    auto *m = dynamic_cast<FBitmap::UndoActiveChildMove *>(step->items[0]);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->move, Pt(0, 0));
    EXPECT_TRUE(page.record() == before);
}

// A press and a release at the same point count as a click, not as a move of the selection.
TEST(MoveAids, AClickWithoutActiveLayersClearsTheSelection)
{
    Page page;
    page.select(5, 5, 10, 10);
    ASSERT_TRUE(page.root.hasSelection());
    page.press(8, 8);
    ASSERT_NE(page.host.activeAid(), nullptr);
    page.release(8, 8);
    // The channel itself is removed, not just emptied.
    EXPECT_EQ(page.root.childAt(0), nullptr);
    EXPECT_FALSE(page.root.hasSelection());
}

// Both answers leave the page as it was and hand over no step; they differ in the cursor and in
// whether a bitmap is passed to the host.
TEST(MoveAids, ADropAnswered2HandsACopyAndRecordsNothing)
{
    for (int answer : {1, 2}) {
        Page page;
        page.root.toggleActive(page.layers[1], false);
        const std::string before = page.record();
        page.press(55, 25);
        page.move(70, 40);
        EXPECT_EQ(page.layers[1]->offset, Pt(65, 35));
        // Set after a normal move, so the layer already stands at (65, 35) when the pointer counts
        // as outside. The release has to bring it back to (50, 20) for the record to match.
        page.host.answer = answer;
        page.move(71, 40);
        EXPECT_EQ(page.host.cursorSlots[2], answer == 1 ? 9 : 10);
        page.release(72, 40);
        EXPECT_TRUE(page.host.taken.empty());
        EXPECT_TRUE(page.record() == before);
        EXPECT_EQ(page.host.cursorSlots[2], 0);
        if (answer == 2) {
            ASSERT_NE(page.host.dropped, nullptr);
            EXPECT_EQ(page.host.dropped->width, 40);
            // Row 3 of this layer holds (3 * 7 + 50) * 257 = 18247, so a blank copy or one shifted
            // by a row would not match.
            EXPECT_EQ(page.host.dropped->getSample(Pt(0, 3)), page.layers[1]->getSample(Pt(0, 3)));
        } else {
            EXPECT_EQ(page.host.dropped, nullptr);
        }
    }
}

TEST(MoveAids, SelectionNudgeMovesOnlyTheChannel)
{
    Page page;
    page.select(5, 5, 10, 10);
    // Flipped rather than set, so the mode changes whatever value the host started with. The arrow
    // keys and drags then move the selection channel and leave the layers alone.
    page.host.invertCapsLock = !page.host.invertCapsLock; // Caps Lock on
    const std::string before = page.record();
    page.host.modifierKeys = 2; // Ctrl: five steps
    page.host.keyDown(nullptr, 2006, 1);
    // The fill at (5, 5) stays where it is inside the channel; the nudge changes the channel's
    // offset, by five pixels down.
    EXPECT_EQ(page.root.childAt(0)->offset, Pt(0, 5));
    EXPECT_EQ(page.layers[0]->offset, Pt(0, 0));
    page.expectOneStep(before);
    EXPECT_EQ(page.host.taken[0]->stamp, 5);
}

// The press and the moves are turned into pixels differently: 8.2 is floored to 8 and 11.6 is
// rounded to 12, so the channel moves by 4. Flooring both would give 3.
TEST(MoveAids, SelectionDragRoundsAndRecordsTheOffset)
{
    Page page;
    page.select(5, 5, 10, 10);
    page.host.invertCapsLock = !page.host.invertCapsLock;
    const std::string before = page.record();
    page.press(8.2f, 8.2f); // the press point is floored: (8, 8)
    ASSERT_NE(page.host.activeAid(), nullptr);
    page.move(11.6f, 8.2f); // rounded: (12, 8)
    EXPECT_EQ(page.root.childAt(0)->offset, Pt(4, 0));
    page.release(11.6f, 8.2f);
    page.expectOneStep(before);
    EXPECT_EQ(page.host.taken[0]->stamp, 1);
}

// The channel follows the pointer during the drag, here by (20, 30) less (8, 8). Retiring the aid
// before the release has to take that offset back, and no step reaches the host.
TEST(MoveAids, ASelectionDragRetiredBeforeItsReleaseLeavesNothing)
{
    Page page;
    page.select(5, 5, 10, 10);
    page.host.invertCapsLock = !page.host.invertCapsLock;
    const std::string before = page.record();
    page.press(8, 8);
    page.move(20, 30);
    EXPECT_EQ(page.root.childAt(0)->offset, Pt(12, 22));
    page.host.retireAllAids();
    EXPECT_TRUE(page.host.taken.empty());
    EXPECT_TRUE(page.record() == before);
}

} // namespace

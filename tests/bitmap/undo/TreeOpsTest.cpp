// Quarter turns and size changes of whole trees: placements, undo and redo,
// and the roll back of a cancelled run at every step.
#include "tests/bitmap/undo/UndoTestKit.h"

#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace QZTest;

namespace {

// With a parent of W x H, one turn takes a layer at (x, y) of w x h to (H - y - h, x): here (100 -
// 30 - 20, 10) = (50, 10), and w and h change places. Two turns give (W - x - w, H - y - h) =
// (140, 50) and three give (y, W - x - w) = (30, 140). Five turns must give the same as one.
TEST(TreePlacement, TurnedAndScaled)
{
    QZ::FBitmapRoot root(200, 100, 0);
    auto *layer = new QZ::FBitmap8Bit(50, 20, 0);
    layer->setOffset(Pt(10, 30), false);
    root.addLayer(layer, false);
    struct Case {
        int turns;
        Pt offset;
        int w, h;
    };
    const Case cases[] = {
        {0, Pt(10, 30), 50, 20}, {1, Pt(50, 10), 20, 50}, {2, Pt(140, 50), 50, 20}, {3, Pt(30, 140), 20, 50},
        {5, Pt(50, 10), 20, 50},
    };
    for (const Case &c : cases) {
        Pt o;
        int w = 0, h = 0;
        QZ::turnedPlacement(layer, c.turns, o, w, h);
        EXPECT_EQ(c.offset, o) << c.turns;
        EXPECT_EQ(c.w, w);
        EXPECT_EQ(c.h, h);
    }
    Pt o;
    int w = 0, h = 0;
    QZ::turnedPlacement(&root, 1, o, w, h);
    EXPECT_EQ(Pt(0, 0), o);
    layer->setOffset(Pt(3, 5), false);
    layer->setSize(101, 51);
    // Halves are cut off, not rounded up: the offset 3 and 5 becomes 1.5 and 2.5 and so 1 and 2,
    // and 101 x 51 becomes 50 x 25.
    QZ::scaledPlacement(layer, 0.5f, 0.5f, o, w, h);
    EXPECT_EQ(Pt(1, 2), o);
    EXPECT_EQ(50, w);
    EXPECT_EQ(25, h);
}

TEST(RotateTree, OneTurnPlacesEveryLayer)
{
    SmallTree t;
    // Taken before the turn. The first 50 * 20 entries are the layer's own samples row by row;
    // those of its alpha mask follow, and the loop below does not reach them.
    const std::vector<uint16_t> a = samplesOf(t.layerA);
    std::unique_ptr<FBitmap::UndoAry> step(t.root->rotate90Tree(1, true, true, true, nullptr));
    ASSERT_NE(nullptr, step);
    EXPECT_EQ(100, t.root->width);
    EXPECT_EQ(200, t.root->height);
    EXPECT_EQ(20, t.layerA->width);
    EXPECT_EQ(50, t.layerA->height);
    EXPECT_EQ(Pt(50, 10), t.layerA->offset);
    // Pixel (x, y) of the old layer is at (h - 1 - y, x) now.
    const int oldW = 50;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < oldW; ++x)
            ASSERT_EQ(a[static_cast<size_t>(y * oldW + x)], t.layerA->getSample(Pt(19 - y, x)));
    EXPECT_EQ(20, t.layerA->alphaMask->width);
    EXPECT_EQ(20, t.layerA->getClipMask()->width);
}

TEST(RotateTree, FourTurnsAndUndoRestoreEverything)
{
    SmallTree t;
    // The states hold bitmap pointers as well as pixels, so the comparisons also demand that turns
    // and toggles keep the same bitmap objects in the tree.
    const auto start = treeState(t.root);
    for (int k = 0; k < 4; ++k)
        delete t.root->rotate90Tree(1, true, true, true, nullptr);
    EXPECT_TRUE(start == treeState(t.root));

    for (int turns = 1; turns <= 3; ++turns) {
        std::unique_ptr<FBitmap::UndoAry> step(t.root->rotate90Tree(turns, true, true, true, nullptr));
        ASSERT_NE(nullptr, step);
        const auto turned = treeState(t.root);
        EXPECT_FALSE(start == turned);
        step->toggle(true);
        EXPECT_TRUE(start == treeState(t.root)) << turns;
        step->toggle(true);
        EXPECT_TRUE(turned == treeState(t.root)) << turns;
        // A third toggle undoes the turn again, so that the next pass starts from the first state.
        step->toggle(true);
    }
    // A full turn changes nothing and records nothing.
    std::unique_ptr<FBitmap::UndoAry> none(t.root->rotate90Tree(4, true, true, true, nullptr));
    // The result is an empty record and not null, which is what a cancelled run returns.
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->count);
    // With the fourth argument false the tree is turned all the same, as the width of 100 shows,
    // but no record comes back.
    EXPECT_EQ(nullptr, t.root->rotate90Tree(1, true, true, false, nullptr));
    EXPECT_EQ(100, t.root->width);
}

TEST(ResizeTree, UndoRestoresAndRedoRepeats)
{
    SmallTree t;
    const auto start = treeState(t.root);
    // Widths and x are halved, heights and y multiplied by 1.5: 200 x 100 gives 100 x 150, and the
    // offset (10, 30) gives (5, 45).
    std::unique_ptr<FBitmap::UndoAry> step(t.root->resizeTree(0.5f, 1.5f, true, true, true, nullptr, 0, false, false));
    ASSERT_NE(nullptr, step);
    EXPECT_EQ(100, t.root->width);
    EXPECT_EQ(150, t.root->height);
    EXPECT_EQ(25, t.layerA->width);
    EXPECT_EQ(30, t.layerA->height);
    EXPECT_EQ(Pt(5, 45), t.layerA->offset);
    EXPECT_EQ(25, t.layerA->alphaMask->width);
    const auto resized = treeState(t.root);
    step->toggle(true);
    EXPECT_TRUE(start == treeState(t.root));
    step->toggle(true);
    EXPECT_TRUE(resized == treeState(t.root));
    // The same factors on both axes do nothing to the bitmaps.
    std::unique_ptr<FBitmap::UndoAry> same(t.root->resizeTree(1, 1, true, true, true, nullptr, 0, false, false));
    EXPECT_EQ(0, same->count);
}

// A cancel at every advance leaves the tree as it was.
TEST(TreeRollBack, CancelAtEveryStepRestoresTheTree)
{
    // Modes 0 and 1 turn, 2 and 3 resize; the even ones ask for a record. The odd ones show that
    // the roll back does not depend on the caller wanting one.
    for (int mode = 0; mode < 4; ++mode) {
        int steps = 0;
        {
            SmallTree t;
            // A run that is never cancelled counts the advances, so that the loop below can stop
            // at each of them in turn.
            CancelAt count(0);
            if (mode < 2)
                delete t.root->rotate90Tree(1, true, true, mode == 0, &count);
            else
                delete t.root->resizeTree(2.0f, 0.5f, true, true, mode == 2, &count, 0, false, false);
            steps = count.advances;
        }
        ASSERT_GT(steps, 3);
        for (int at = 1; at <= steps; ++at) {
            SmallTree t;
            const auto start = treeState(t.root);
            CancelAt cancel(at);
            FBitmap::UndoAry *r = mode < 2 ? t.root->rotate90Tree(1, true, true, mode == 0, &cancel)
                                           : t.root->resizeTree(2.0f, 0.5f, true, true, mode == 2, &cancel, 0, false,
                                                                false);
            // In modes 1 and 3 null comes back from a finished run too, so there only the state of
            // the tree shows the roll back.
            EXPECT_EQ(nullptr, r) << "mode " << mode << " at " << at;
            delete r;
            EXPECT_EQ(0, cancel.depth);
            EXPECT_TRUE(start == treeState(t.root)) << "mode " << mode << " at " << at;
        }
    }
}

// The root's drawing turns and scales with the pixels, in the same step,
// and a cancelled run turns it back.
TEST(TreeDocuments, DrawingFollowsTurnsAndResizes)
{
    SmallTree t;
    auto *doc = new QZ::FStroke::Basis;
    // This pointer is read after each step, so the drawing's points have to be moved in place and
    // not replaced by new ones.
    auto *p = new QZ::FStroke::Pt(10, 20);
    doc->link(p);
    t.root->addDocument(doc);
    using FP = QZ::TmpPoint<float>;
    auto near = [](const FP &a, const FP &b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; };

    std::unique_ptr<FBitmap::UndoAry> step(t.root->rotate90Tree(1, true, true, true, nullptr));
    ASSERT_NE(nullptr, step);
    // Pixel (x, y) goes to (h - y, x) with h = 100.
    EXPECT_TRUE(near(p->position, FP(80, 10))) << p->position.x << "," << p->position.y;
    step->toggle(true);
    EXPECT_TRUE(near(p->position, FP(10, 20)));
    EXPECT_EQ(200, t.root->width);
    step->toggle(true);
    EXPECT_TRUE(near(p->position, FP(80, 10)));
    step->toggle(true);

    // A full turn still carries the drawing (by a whole circle).
    std::unique_ptr<FBitmap::UndoAry> full(t.root->rotate90Tree(4, true, true, true, nullptr));
    ASSERT_NE(nullptr, full);
    // Four turns of the same tree without a drawing gave a count of 0, so this one entry is the
    // drawing's.
    EXPECT_EQ(1, full->count);
    EXPECT_TRUE(near(p->position, FP(10, 20)));

    std::unique_ptr<FBitmap::UndoAry> sized(t.root->resizeTree(0.5f, 2.0f, true, true, true, nullptr, 0, false, false));
    ASSERT_NE(nullptr, sized);
    EXPECT_TRUE(near(p->position, FP(5, 40)));
    sized->toggle(true);
    EXPECT_TRUE(near(p->position, FP(10, 20)));
    sized->toggle(true);
    sized->toggle(true);

    // Cancelled part-way: the drawing is back with the tree.
    for (int at = 1; at <= 3; ++at) {
        CancelAt cancel(at);
        EXPECT_EQ(nullptr, t.root->rotate90Tree(1, true, true, true, &cancel));
        EXPECT_TRUE(near(p->position, FP(10, 20))) << at;
        // A fresh counter is needed: the used one has passed its n-th advance and would not cancel
        // again.
        CancelAt again(at);
        EXPECT_EQ(nullptr, t.root->resizeTree(2.0f, 0.5f, true, true, false, &again, 0,
                                              false, false));
        EXPECT_TRUE(near(p->position, FP(10, 20))) << at;
    }
}

} // namespace

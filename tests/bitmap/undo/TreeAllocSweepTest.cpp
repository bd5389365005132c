// The whole-tree operations with the N-th allocation failing, for every N
// until a run meets no failure: the operations swallow their failures, so a
// run leaves either the tree as it was or the whole change, never a part.
// This program links the framework's own operator new, so that every
// allocation goes through the seam.
#include "framework/bitmap/base/Caches.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "tests/bitmap/undo/UndoTestKit.h"
#include "tests/support/AllocFailure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace QZTest;

namespace {

// States compared by content, not by bitmap address.
bool sameContent(const std::vector<BitmapState> &a, const std::vector<BitmapState> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The comparison works on a copy so that its bitmap pointer can be overwritten with the
        // one from b. The equality test then decides on size, offset and samples alone, and two
        // trees built separately can match.
        BitmapState x = a[i];
        x.bitmap = b[i].bitmap;
        if (!(x == b[i])) {
            printf("entry %zu: %dx%d@%d,%d vs %dx%d@%d,%d samples %zu vs %zu same %d\n", i, x.width, x.height, x.x, x.y,
                   b[i].width, b[i].height, b[i].x, b[i].y, x.samples.size(), b[i].samples.size(),
                   x.samples == b[i].samples);
            return false;
        }
    }
    return true;
}

// The step returned, if any, belongs to the caller: each caller in this file deletes it, and a
// null result needs no special case there because deleting null does nothing.
FBitmap::UndoAry *run(SmallTree &t, bool rotate, bool wantUndo)
{
    return rotate ? t.root->rotate90Tree(1, true, true, wantUndo, nullptr)
                  : t.root->resizeTree(0.5f, 2.0f, true, true, wantUndo, nullptr, 0, false, false);
}

// First records the tree before and after an undisturbed run, then repeats the operation on a
// fresh tree for each n and checks which of the two states it ended in. Each tree is built with
// the same argument 5, which is what makes states from different trees comparable.
void sweep(bool rotate, bool wantUndo)
{
    std::vector<BitmapState> start, done;
    {
        SmallTree reference(5);
        start = treeState(reference.root);
        delete run(reference, rotate, wantUndo);
        done = treeState(reference.root);
    }
    AllocFailure failure;
    // Saved once and put back after each run, so that every n starts from the same global value
    // whatever the run before it did.
    const int reserveSlot = QZ::QZGlobal::nextReserve;
    int failures = 0;
    // The upper limit only bounds the loop; the normal way out is the first run in which nothing
    // was refused.
    for (long n = 1; n < 100000; ++n) {
        SmallTree t(5);
        // Armed after the tree is built, so n counts from the operation's first allocation and not
        // from those of the setup.
        failure.armAt(n);
        FBitmap::UndoAry *result = nullptr;
        int error = 0;
        try {
            result = run(t, rotate, wantUndo);
        } catch (QZ::Err e) {
            error = e;
        }
        // Disarming comes before anything else, since treeState and the test macros allocate too
        // and must not meet the failure.
        failure.disarm();
        const bool refused = failure.refused();
        QZ::QZGlobal::nextReserve = reserveSlot;
        EXPECT_EQ(0, error) << "the failure of allocation " << n << " escaped";
        const auto now = treeState(t.root);
        // With undo wanted, the result tells which state to expect: a step means the finished
        // change, null means the untouched tree. Without undo there is no such sign, so after a
        // refusal either whole state passes, while a run without a refusal has to be complete.
        if (wantUndo)
            EXPECT_TRUE(sameContent(result ? done : start, now)) << "allocation " << n;
        else if (refused)
            EXPECT_TRUE(sameContent(start, now) || sameContent(done, now)) << "allocation " << n;
        else
            EXPECT_TRUE(sameContent(done, now));
        if (result) {
            // The step that came back undoes the whole change.
            result->toggle(true);
            EXPECT_TRUE(sameContent(start, treeState(t.root))) << "allocation " << n;
            delete result;
        }
        // No refusal means n has passed the last allocation. An operation making 40 allocations is
        // refused for n = 1 to 40, and n = 41 ends the loop with failures at 40.
        if (!refused)
            break;
        ++failures;
        // Stops at the first n that breaks an expectation, so one fault is not reported again for
        // each later n.
        if (::testing::Test::HasFailure())
            break;
    }
    // Guards against an empty sweep: if allocations bypassed the seam, the run with n = 1 would
    // meet no refusal and every other check would pass.
    EXPECT_GT(failures, 10);
}

TEST(TreeAllocSweep, RotateRollsBack) { sweep(true, true); }
TEST(TreeAllocSweep, RotateWithoutUndoRollsBack) { sweep(true, false); }
TEST(TreeAllocSweep, ResizeRollsBack) { sweep(false, true); }
TEST(TreeAllocSweep, ResizeWithoutUndoRollsBack) { sweep(false, false); }

namespace {

// A drawing of two segments sharing a gradient fill (a turn replaces it) and
// one of its own colour.
QZ::FStroke::Basis *drawing(float y)
{
    using namespace QZ::FStroke;
    using P = QZ::FStroke::Pt;
    auto *doc = new Basis;
    auto point = [doc](float x, float yy) {
        auto *p = new P(x, yy);
        doc->link(p);
        return p;
    };
    auto *spec = new QZ::ColorSpec;
    spec->angle = 20;
    auto *shared = new AttrColor(nullptr, new CatGradation(spec), 1);
    doc->link(shared);
    P *a = point(10, y), *b = point(40, y + 10), *c = point(70, y);
    // For y = 10 the segments run from (10,10) to (40,20) and from (40,20) to (70,10). Point b is
    // the same object in both, as is the attribute.
    for (P *from : {a, b}) {
        auto *u = new UnitBez(from, point(from->position.x + 5, y + 3), point(from->position.x + 25, y + 3),
                              from == a ? b : c);
        doc->link(u);
        u->setAttr(shared, 0);
    }
    auto *own = new AttrColor(nullptr, nullptr, 0.5f);
    doc->link(own);
    auto *u = new UnitBez(point(5, 5), point(6, 6), point(7, 7), point(8, 8));
    doc->link(u);
    u->setAttr(own, 0);
    return doc;
}

// Turns a drawing into its saved bytes, so that two drawings can be compared without walking their
// objects. The explicit length keeps zero bytes inside the record.
std::string recordOf(QZ::FStroke::Basis *doc)
{
    QZ::BuffArc a;
    doc->save(a);
    return std::string(reinterpret_cast<const char *>(a.data()), static_cast<size_t>(a.size()));
}

} // namespace

// The root's drawings turn with the pixels: with every allocation from the
// N-th failing, every drawing turns or none does, byte for byte, and the step
// of a completed turn gives both back.
TEST(TreeAllocSweep, EveryDrawingTurnsOrNone)
{
    // Two drawings at different heights, so that a turn stopping after the first would show in the
    // records.
    auto make = [](SmallTree &t) {
        t.root->addDocument(drawing(10));
        t.root->addDocument(drawing(50));
    };
    auto records = [](SmallTree &t) {
        std::vector<std::string> out;
        for (int i = 0; i < t.root->documents.count; ++i)
            out.push_back(recordOf(t.root->documents.items[i]));
        return out;
    };
    std::vector<std::string> start, done;
    {
        SmallTree reference(5);
        make(reference);
        start = records(reference);
        delete reference.root->rotate90Tree(1, true, true, true, nullptr);
        done = records(reference);
        // If the turn left the records unchanged, the loop below could not tell a finished turn
        // from one rolled back.
        ASSERT_NE(start, done);
    }
    AllocFailure failure;
    const int reserveSlot = QZ::QZGlobal::nextReserve;
    int failures = 0;
    for (long n = 1; n < 100000; ++n) {
        SmallTree t(5);
        make(t);
        failure.armAt(n);
        // Declared after the tree, so it is destroyed before it at the end of each pass.
        std::unique_ptr<FBitmap::UndoAry> result;
        int error = 0;
        try {
            result.reset(t.root->rotate90Tree(1, true, true, true, nullptr));
        } catch (QZ::Err e) {
            error = e;
        }
        failure.disarm();
        const bool refused = failure.refused();
        QZ::QZGlobal::nextReserve = reserveSlot;
        EXPECT_EQ(0, error) << "the failure of allocation " << n << " escaped";
        EXPECT_TRUE(records(t) == (result ? done : start)) << "allocation " << n;
        if (result) {
            result->toggle(true);
            EXPECT_TRUE(records(t) == start) << "allocation " << n;
        }
        if (!refused)
            break;
        ++failures;
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(failures, 10);
}

// Two colour containers with alpha masks under one root whose caches see
// every change, so that the notices of the swap allocate.
struct SwapPair {
    SwapPair()
    {
        root.reset(new QZ::FBitmapRoot(200, 100, 0));
        grid.reset(new QZ::FBitmap::CacheFBitmap(root.get()));
        root->addCache(grid.get(), false);
        a = container(70, 40, Pt(3, 4), 10);
        b = container(90, 30, Pt(10, 50), 20);
        root->addLayer(a, false);
        root->addLayer(b, false);
    }
    // The root was given a bare pointer to the grid, and members are destroyed in reverse order,
    // grid before root. Without this call the root would still hold the cache after it was gone.
    ~SwapPair() { root->removeCache(grid.get(), false, false); }
    static FBitmap *container(int w, int h, Pt at, uint32_t seed)
    {
        auto *c = new QZ::FBitmapRGB(w, h, 0, 8, true);
        // Each plane gets its own seed: 10 to 12 and mask 13 in the first container, 20 to 22 and
        // mask 23 in the second. The sizes differ as well, so a half-done swap shows.
        for (int i = 0; i < 3; ++i)
            paintRandom(c->childAt(i), seed + static_cast<uint32_t>(i));
        c->createAlphaMask(0, 8);
        paintRandom(c->alphaMask, seed + 3);
        c->setOffset(at, false);
        return c;
    }
    std::vector<BitmapState> state() const
    {
        // The bitmap pointer is left null because only content is compared; entries are always in
        // the order a, b.
        std::vector<BitmapState> out;
        for (FBitmap *x : {a, b})
            out.push_back({nullptr, x->width, x->height, x->offset.x, x->offset.y, samplesOf(x)});
        return out;
    }
    std::unique_ptr<QZ::FBitmapRoot> root;
    std::unique_ptr<QZ::FBitmap::CacheFBitmap> grid;
    FBitmap *a, *b;
};

TEST(SwapContentAllocSweep, ContainersSwapWhollyOrNotAtAll)
{
    std::vector<BitmapState> start, swapped;
    {
        SwapPair reference;
        start = reference.state();
        reference.a->swapContentWith(reference.b, true);
        swapped = reference.state();
        ASSERT_FALSE(sameContent(start, swapped));
    }
    AllocFailure failure;
    const int reserveSlot = QZ::QZGlobal::nextReserve;
    int failures = 0;
    for (long n = 1; n < 100000; ++n) {
        SwapPair t;
        failure.armAt(n);
        int error = 0;
        try {
            t.a->swapContentWith(t.b, true);
        } catch (QZ::Err e) {
            error = e;
        }
        failure.disarm();
        const bool refused = failure.refused();
        QZ::QZGlobal::nextReserve = reserveSlot;
        const auto now = t.state();
        // Unlike the tree operations, the swap may let the error out, and the error then decides
        // the expected state. Without one the swap must be complete, even if an allocation was
        // refused on the way.
        if (error) {
            EXPECT_TRUE(error == QZ::ErrNoMemory || error == QZ::ErrNoTileMemory);
            EXPECT_TRUE(sameContent(start, now)) << "allocation " << n;
        } else {
            EXPECT_TRUE(sameContent(swapped, now)) << "allocation " << n;
        }
        if (!refused)
            break;
        ++failures;
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(failures, 0);
}

} // namespace

#include "album/model/YUndo.h"

#include "album/model/CAlbumPhotoInfo.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> journal;

// A record that logs its undo and redo calls.
class Logged : public YUndoBase {
public:
    Logged(std::string n, int32_t size = 28) : name(std::move(n)) { recordSize = size; }
    ~Logged() override { journal.push_back("delete " + name); }
    void undo() override { journal.push_back("undo " + name); }
    void redo() override { journal.push_back("redo " + name); }
    std::string name;
};

// A raster record that merges with every other one.
class MergingRaster : public QZ::FBitmap::UndoBase {
public:
    explicit MergingRaster(int *live) : live(live) { ++*live; }
    ~MergingRaster() override
    {
        --*live;
        for (UndoBase *r : absorbed)
            delete r;
    }
    void toggle(bool) override { ++toggles; }
    void release() override {}
    int32_t memorySize() override { return 100; }
    bool canMerge(UndoBase *) override { return true; }
    void merge(UndoBase *other) override { absorbed.push_back(other); }
    int *live;
    int toggles = 0;
    std::vector<UndoBase *> absorbed;
};

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
};

TEST_F(UndoTest, TheRingKeeps1999Records)
{
    YUndoControl c;
    for (int i = 0; i < 2000; ++i)
        c.push(new Logged("r" + std::to_string(i), 1));
    EXPECT_EQ(c.undoableCount(), 1999);
    EXPECT_EQ(static_cast<Logged *>(c.oldest())->name, "r1");
    EXPECT_EQ(c.getUndoableSize(), 1999);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "delete r0");
}

TEST_F(UndoTest, UndoRedoAndTheRedoHistory)
{
    YUndoControl c;
    EXPECT_FALSE(c.undo());
    EXPECT_FALSE(c.redo());
    c.push(new Logged("a", 10));
    EXPECT_TRUE(c.canUndo(false));
    EXPECT_FALSE(c.canUndo(true)); // exactly one
    c.push(new Logged("b", 20));
    EXPECT_TRUE(c.canUndo(true));
    EXPECT_TRUE(c.undo()); // a is left
    EXPECT_TRUE(c.canRedo());
    EXPECT_EQ(c.getUndoableSize(), 10);
    EXPECT_EQ(c.totalSize(), 30);
    c.push(new Logged("c", 5)); // discards b
    EXPECT_FALSE(c.canRedo());
    EXPECT_EQ(c.totalSize(), 15);
    EXPECT_EQ(journal, (std::vector<std::string>{"undo b", "delete b"}));
    c.undo();
    EXPECT_FALSE(c.undo()); // a undone: nothing more
    EXPECT_TRUE(c.redo());
    EXPECT_FALSE(c.redo());
    EXPECT_EQ(c.getUndoableSize(), 15);
}

TEST_F(UndoTest, GroupsNestAndRunInOrder)
{
    YUndoControl c;
    EXPECT_EQ(c.undoGroup(true), 1);
    EXPECT_EQ(c.undoGroup(true), 2);
    EXPECT_EQ(c.undoGroup(false), 1); // still open
    c.push(new Logged("1"));
    c.push(new Logged("2"));
    c.push(new Logged("3"));
    EXPECT_EQ(c.undoGroup(false), 0);
    EXPECT_EQ(c.undoGroup(false), -1);
    EXPECT_EQ(c.groupDepthNow(), 0);
    EXPECT_EQ(c.undoableCount(), 1);
    EXPECT_EQ(c.getUndoableSize(), 3 * 28);
    c.undo();
    c.redo();
    EXPECT_EQ(journal, (std::vector<std::string>{"undo 3", "undo 2", "undo 1", "redo 1", "redo 2", "redo 3"}));
    journal.clear();
    c.clear();
    // A group deletes its children last to first.
    EXPECT_EQ(journal, (std::vector<std::string>{"delete 3", "delete 2", "delete 1"}));
}

TEST_F(UndoTest, MergingOutsideGroupsOnly)
{
    int live = 0;
    YUndoControl c;
    EXPECT_TRUE(c.take(new LumUndoPinsel(new MergingRaster(&live))));
    // The second record merges; it changed the picture all the same, so the
    // document is marked (after a save, a merged move is an edit too).
    EXPECT_TRUE(c.take(new LumUndoPinsel(new MergingRaster(&live))));
    EXPECT_EQ(c.undoableCount(), 1);
    EXPECT_EQ(live, 2); // the absorbed record lives on in the first
    c.undoGroup(true);
    EXPECT_TRUE(c.take(new LumUndoPinsel(new MergingRaster(&live))));
    EXPECT_TRUE(c.take(new LumUndoPinsel(new MergingRaster(&live))));
    c.undoGroup(false);
    ASSERT_EQ(c.undoableCount(), 2);
    EXPECT_EQ(c.newest()->count, 2); // two children, no merge inside the group
    c.clear();
    EXPECT_EQ(live, 0);
    EXPECT_FALSE(c.take(nullptr));
}

TEST_F(UndoTest, BudgetTrimsOldestFirstAcrossControllers)
{
    const int32_t budget = YUndoControl::kBudgetKB * 1024;
    YUndoControl a, b;
    // Oldest first: a's records, then b's (stamps rise or stay equal).
    a.push(new Logged("a1", budget / 4));
    a.push(new Logged("a2", budget / 4));
    b.push(new Logged("b1", budget / 4));
    b.push(new Logged("b2", budget / 4));
    EXPECT_EQ(journal.size(), 0u); // exactly the budget: nothing trimmed
    // One byte over: trims until 4/3 of the rest fits.
    b.push(new Logged("b3", 1));
    const int64_t total = int64_t(a.getUndoableSize()) + b.getUndoableSize();
    EXPECT_LE(4 * total / 3, budget);
    EXPECT_EQ(journal.front(), "delete a1");
    EXPECT_TRUE(b.newest() != nullptr);
    EXPECT_EQ(static_cast<Logged *>(b.newest())->name, "b3");

    // A record larger than the budget survives its own push.
    YUndoControl c;
    c.push(new Logged("huge", budget * 2));
    EXPECT_EQ(static_cast<Logged *>(c.newest())->name, "huge");
    a.clear();
    b.clear();
    EXPECT_EQ(static_cast<Logged *>(c.newest())->name, "huge");
}

TEST_F(UndoTest, ThumbnailAndVectorRecords)
{
    CAlbumPhotoInfo photo;
    photo.setThumbnailSize(640);
    YUndoControl c;
    EXPECT_TRUE(c.take(new LumUndoPhotoInfoThumbnail(&photo, 320)));
    EXPECT_EQ(c.getUndoableSize(), 8);
    c.undo();
    EXPECT_EQ(photo.getThumbnailSize(), 320);
    c.redo();
    EXPECT_EQ(photo.getThumbnailSize(), 640);

    // A vector step array sizes the record and swaps on undo.
    auto *steps = new QZ::FStroke::UndoAry;
    LumUndoFStroke *record = new LumUndoFStroke(steps);
    EXPECT_EQ(record->size(), steps->memorySize());
    c.push(record);
    c.undo();
    c.redo();
    EXPECT_EQ(YUndoControl::registry().count, 1);
}

// Steps that only select or mark guides leave the document unmodified; a
// step with a move or moved points marks it, also inside raster steps and
// groups.
TEST_F(UndoTest, OnlyStepsThatChangeContentMarkTheDocument)
{
    using namespace QZ::FStroke;
    int live = 0;
    Pt point(10, 20);
    auto pointStep = [&point](float x) {
        auto *r = new UndoPtModify(&point);
        point.position.x = x;
        point.workPosition.x = x;
        return r;
    };
    auto vector = [](std::initializer_list<Undo *> records) {
        auto *a = new UndoAry;
        for (Undo *r : records)
            a->append(r);
        return a;
    };
    auto raster = [](UndoAry *path) {
        auto *a = new QZ::FBitmap::UndoAry;
        a->append(new QZ::FBitmap::UndoPath(path));
        return a;
    };
    const struct {
        const char *what;
        std::function<YUndoBase *()> make;
        bool changes;
    } cases[] = {
        {"guides only", [&] { return new LumUndoFStroke(vector({new UndoGuideDirty(nullptr)})); }, false},
        {"a move of nothing", [&] { return new LumUndoFStroke(new UndoMove(nullptr, QZ::TmpPoint<float>(0, 0))); },
         false},
        {"a move", [&] { return new LumUndoFStroke(new UndoMove(nullptr, QZ::TmpPoint<float>(3, 0))); }, true},
        {"points where they were", [&] { return new LumUndoFStroke(pointStep(point.position.x)); }, false},
        {"moved points", [&] { return new LumUndoFStroke(pointStep(point.position.x + 1)); }, true},
        {"a raster step of guides and unmoved points",
         [&] { return new LumUndoPinsel(raster(vector({new UndoGuideDirty(nullptr), pointStep(point.position.x)}))); },
         false},
        {"a raster step with moved points",
         [&] { return new LumUndoPinsel(raster(vector({new UndoGuideDirty(nullptr), pointStep(point.position.x + 1)}))); },
         true},
        {"a tile record", [&] { return new LumUndoPinsel(new MergingRaster(&live)); }, true},
        {"a thumbnail size", [&] { return new LumUndoPhotoInfoThumbnail(nullptr, 320); }, true},
    };
    for (const auto &c : cases) {
        YUndoControl control;
        EXPECT_EQ(control.take(c.make()), c.changes) << c.what;
        EXPECT_EQ(control.undoableCount(), 1) << c.what << ": kept for undo either way";
        control.undoGroup(true);
        EXPECT_EQ(control.take(c.make()), c.changes) << c.what << " in a group";
        control.undoGroup(false);
        EXPECT_EQ(control.newest()->changesContent(), c.changes) << c.what << ": the group";
    }
}

} // namespace

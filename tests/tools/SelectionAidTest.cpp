// The selection aids on a real root: select all making and filling the
// channel, a channel at an offset rebuilt first, an empty result undone
// with its message, floating layers dropped into the selection, deselect,
// and both under a vector command; the one-shot edit and path aids.
#include "framework/stroke/Aid.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Cmd.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "framework/tools/AidEdit.h"

#include "framework/tools/PinselAids.h"
#include "framework/tools/PinselCommands.h"
#include "tests/tools/EditKit.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace QZ;
using namespace EditKit;

namespace {

// The records of a step, flattened, by their class names' ends.
int countRecords(FBitmap::UndoBase *r, const std::type_info &type)
{
    // typeid gives the exact dynamic type, so a record of a class derived from the asked one is
    // not counted. A match returns at once, without looking at what is nested in it. r must not be
    // null, since typeid would throw.
    if (typeid(*r) == type)
        return 1;
    int n = 0;
    // The cast also accepts classes derived from the array, and those are searched as well. A
    // record that is no array adds 0.
    if (auto *ary = dynamic_cast<FBitmap::UndoAry *>(r))
        for (int i = 0; i < ary->count; ++i)
            n += countRecords(ary->items[i], type);
    return n;
}

// Needs exactly one step taken so far, and leaves that step redone, so a caller can go on from the
// changed page. A failed ASSERT here ends only this helper, not the test that called it.
void checkStep(Page &page, const std::vector<uint8_t> &before)
{
    ASSERT_EQ(page.host->taken.size(), 1u);
    FBitmap::UndoAry *step = page.host->taken[0];
    const std::vector<uint8_t> after = recordOf(page.root);
    // Without this check a step that changed nothing would pass both comparisons below.
    EXPECT_NE(after, before);
    // The same call undoes and redoes: the first toggle must give the old record, the second the
    // new one.
    step->toggle(true);
    EXPECT_EQ(recordOf(page.root), before);
    step->toggle(true);
    EXPECT_EQ(recordOf(page.root), after);
}

// Undoing a new channel takes the slot it made too, so the record is the
// one from before; the other pages start with an empty slot, as any page
// does once its selection was cleared.
TEST(AidEditAll, WithoutAChannelMakesAndFillsItAndOneUndoRemovesIt)
{
    Page page;
    ASSERT_EQ(page.root->childCount(), 0);
    const std::vector<uint8_t> before = recordOf(page.root);
    page.host->startAid(new Pinsel::AidEditAll(nullptr), 0);
    FBitmap *channel = page.root->childAt(0);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(countOf(channel, 0, 0, 128, 96, 0xFFFF), 128 * 96);
    ASSERT_EQ(page.host->taken.size(), 1u);
    EXPECT_EQ(countRecords(page.host->taken[0], typeid(FBitmap::UndoNewSelection)), 1);
    checkStep(page, before);
    // checkStep left the step redone, so this toggle undoes it again. A child count of 0 shows
    // that the slot itself is gone, not merely emptied.
    page.host->taken[0]->toggle(true);
    EXPECT_EQ(page.root->childCount(), 0);
    page.host->taken[0]->toggle(true);
    EXPECT_NE(page.root->childAt(0), nullptr);
}

TEST(AidEditAll, AChannelAtAnOffsetIsRebuiltFirstInTheSameStep)
{
    Page page;
    page.root->ensureChannelSlots(0);
    auto *plane = new FBitmap8Bit(40, 30, 0);
    // Fully selected but smaller than the page: at offset (5, 6) it covers x 5 to 44 and y 6 to 35
    // of 128 x 96.
    fillRect(plane, 0, 0, 40, 30, 0xFFFF);
    plane->setOffset(Pt(5, 6), false);
    page.root->setChannel(0, plane);
    const std::vector<uint8_t> before = recordOf(page.root);
    page.host->startAid(new Pinsel::AidEditAll(nullptr), 0);
    FBitmap *channel = page.root->childAt(0);
    EXPECT_EQ(channel->width, 128);
    EXPECT_EQ(channel->height, 96);
    EXPECT_EQ(channel->offset.x, 0);
    EXPECT_EQ(channel->offset.y, 0);
    EXPECT_EQ(countOf(channel, 0, 0, 128, 96, 0xFFFF), 128 * 96);
    ASSERT_EQ(page.host->taken.size(), 1u);
    // Both content swaps sit in the one step, so a single undo takes back the rebuild along with
    // the fill.
    EXPECT_EQ(countRecords(page.host->taken[0], typeid(FBitmap::UndoSwapContent)), 2);
    checkStep(page, before);
}

TEST(AidSelection, TheRebuiltChannelKeepsItsSelectionWhereItWas)
{
    Page page;
    page.root->ensureChannelSlots(0);
    auto *plane = new FBitmap8Bit(40, 30, 0);
    fillRect(plane, 0, 0, 40, 30, 0xFFFF);
    plane->setOffset(Pt(5, 6), false);
    page.root->setChannel(0, plane);
    // The plain selection aid adds no selection of its own here, so the pixels show the rebuild
    // alone.
    page.host->startAid(new Pinsel::AidSelection(nullptr), 0);
    FBitmap *channel = page.root->childAt(0);
    EXPECT_EQ(channel->width, 128);
    // Pixel (0, 0) of the old plane now lies at (5, 6). The 40 * 30 = 1200 selected pixels are all
    // there, and the other 12288 - 1200 = 11088 are 0.
    EXPECT_EQ(countOf(channel, 5, 6, 40, 30, 0xFFFF), 40 * 30);
    EXPECT_EQ(countOf(channel, 0, 0, 128, 96, 0), 128 * 96 - 40 * 30);
}

// A selection command whose result is empty.
class SelectNothing : public Pinsel::AidSelectionModify {
public:
    using AidSelectionModify::AidSelectionModify;
    // current is used without a null check, so the command has to pass a bitmap even when the page
    // began with an empty slot.
    FBitmap *newSelection(Pinsel &, FBitmap *current) override
    {
        return current->createSameKind(current->width, current->height, current->createFlags, false);
    }
};

TEST(AidSelection, AnEmptyResultIsUndoneWithItsMessage)
{
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        Page page;
        // The slot is made before the record is taken, so it belongs to the state that must come
        // back in both cases.
        page.root->ensureChannelSlots(0);
        if (existing)
            page.select(20, 18, 20, 16);
        const std::vector<uint8_t> before = recordOf(page.root);
        page.host->startAid(new SelectNothing(nullptr), 0);
        ASSERT_EQ(page.host->messages.size(), 1u);
        EXPECT_EQ(page.host->messages[0], "有効な選択範囲ができませんでした。");
        // The rollback hands over no step, and a depth of 0 shows that no undo group stays open.
        EXPECT_TRUE(page.host->taken.empty());
        EXPECT_EQ(page.host->undoDepth(), 0);
        EXPECT_EQ(recordOf(page.root), before);
        EXPECT_EQ(page.root->childAt(0) != nullptr, existing);
    }
}

TEST(AidSelection, FloatingLayersAreDroppedAndTheirOutlineSelected)
{
    Page page;
    auto *floating = new FBitmap8Bit(8, 8, 0);
    fillRect(floating, 0, 0, 8, 8, 0x9090);
    floating->setOffset(Pt(30, 20), false);
    page.root->addLayer(floating, false);
    // The layer has to be active to count as floating; the aid is expected to leave none active.
    page.root->toggleActive(floating, false);
    page.root->ensureChannelSlots(0);
    const std::vector<uint8_t> before = recordOf(page.root);
    page.host->startAid(new Pinsel::AidSelection(nullptr), 0);
    EXPECT_EQ(page.root->layerCount(), 1);
    EXPECT_EQ(page.root->activeLayers.count, 0);
    FBitmap *channel = page.root->childAt(0);
    ASSERT_NE(channel, nullptr);
    // Counts zeros, so it asks only that each of the 64 pixels under the layer is selected to some
    // degree, not fully. The next line asks that all pixels outside are 0.
    EXPECT_EQ(countOf(channel, 30, 20, 8, 8, 0), 0);
    EXPECT_EQ(countOf(channel, 0, 0, 128, 96, 0), 128 * 96 - 64);
    checkStep(page, before);
}

TEST(AidEditOff, RemovesTheChannelAndSelectAllMakesItAgain)
{
    Page page;
    page.select(20, 18, 20, 16);
    const std::vector<uint8_t> before = recordOf(page.root);
    page.host->startAid(new Pinsel::AidEditOff(nullptr), 0);
    EXPECT_EQ(page.root->childAt(0), nullptr);
    EXPECT_TRUE(page.host->messages.empty());
    // Has to come before the second aid, because checkStep accepts only one taken step. It ends
    // redone, so select all starts without a channel.
    checkStep(page, before);
    page.host->startAid(new Pinsel::AidEditAll(nullptr), 0);
    ASSERT_NE(page.root->childAt(0), nullptr);
    EXPECT_EQ(countOf(page.root->childAt(0), 0, 0, 128, 96, 0xFFFF), 128 * 96);
}

class PlainAttr : public FStroke::Attr {
public:
    int32_t kind() const override { return 515; }
    Attr *cloneAttr() const override { return new PlainAttr; }
};

class StrokeCmd : public FStroke::Cmd {};

class VectorCmd : public Pinsel::Cmd {
public:
    // A non-null result is what sends the selection aids to the vector document. The pointer is to
    // a member, so it is valid only as long as this command lives.
    FStroke::Cmd *pathCommand() override { return &stroke; }
    StrokeCmd stroke;
};

TEST(AidEditAll, UnderAVectorCommandOnlyTheDocumentChanges)
{
    Page page;
    // A bitmap selection that select all would fill and deselect would remove, so a change to the
    // wrong selection would show in the page's record.
    page.select(20, 18, 20, 16);
    FStroke::Basis doc;
    FStroke::Pt *p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = new FStroke::Pt(static_cast<float>(i), 0);
        doc.link(p[i]);
    }
    auto *unit = new FStroke::UnitBez(p[0], p[1], p[2], p[3]);
    doc.link(unit);
    auto *attr = new PlainAttr;
    doc.link(attr);
    unit->setAttr(attr, 0);
    page.host->drafter.basis = &doc;
    VectorCmd cmd;
    page.host->setCommand(&cmd, 5);
    const std::vector<uint8_t> before = recordOf(page.root);

    page.host->startAid(new Pinsel::AidEditAll(nullptr), 0);
    EXPECT_TRUE(page.host->drafter.hasSelection());
    EXPECT_EQ(recordOf(page.root), before);
    ASSERT_EQ(page.host->taken.size(), 1u);
    EXPECT_EQ(countRecords(page.host->taken[0], typeid(FBitmap::UndoPath)), 1);

    page.host->startAid(new Pinsel::AidEditOff(nullptr), 0);
    EXPECT_FALSE(page.host->drafter.hasSelection());
    EXPECT_EQ(recordOf(page.root), before);
    EXPECT_EQ(page.host->taken.size(), 2u);
    // cmd and doc are declared after page and so destroyed before it; the host must let go of both
    // first.
    page.host->setCommand(nullptr, 0);
    page.host->drafter.basis = nullptr;
}

TEST(AidEdit, DisplayNamesAndTheDoneAfterStart)
{
    struct Case {
        Pinsel::Aid *aid;
        const char *name;
    } cases[] = {
        {new Pinsel::AidEditCut(nullptr, nullptr), "切り取り"},
        {new Pinsel::AidEditCopy(nullptr, nullptr), "コピー"},
        {new Pinsel::AidEditPaste(nullptr, nullptr), "貼り付け"},
        {new Pinsel::AidEditDup(nullptr), "複製"},
        {new Pinsel::AidEditClear(nullptr), "削除"},
        {new Pinsel::AidEditAll(nullptr), "全て選択"},
        {new Pinsel::AidEditOff(nullptr), "解除"},
        {new Pinsel::AidSelection(nullptr), nullptr},
    };
    // The name is read before the start, and the aid is not touched afterwards. EXPECT_STREQ takes
    // two null pointers as equal, which covers the aid without a name.
    for (const Case &c : cases) {
        EXPECT_STREQ(c.aid->displayName(), c.name);
        EditHost host; // its own small root, nothing on it
        host.startAid(c.aid, 0);
        // Even with nothing to cut, copy or paste, the aid must be finished when startAid returns.
        EXPECT_EQ(host.activeAid(), nullptr);
    }
}

// A vector aid that notes that it ran.
class NoteAid : public FStroke::Aid {
public:
    // The counters live in the test, because the aid is already deleted when they are checked.
    NoteAid(int *runs, int *deleted) : Aid(nullptr), runs(runs), deleted(deleted) {}
    ~NoteAid() override { ++*deleted; }
    void run(FStroke::Drafter &) override
    {
        ++*runs;
        done = 1;
    }
    int *runs, *deleted;
};

TEST(AidPath, WrappersHandTheirAidToTheDrafterOnce)
{
    // Declared outside the block so that they outlive the host and any aid it still holds.
    int runs = 0, deleted = 0;
    {
        EditHost host;
        FStroke::Basis doc;
        host.drafter.basis = &doc;
        host.startAid(new Pinsel::AidPathLock(nullptr, new NoteAid(&runs, &deleted)), 0);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(deleted, 1);
        // A wrapper holding no aid must finish as well.
        host.startAid(new Pinsel::AidPathCrctOff(nullptr, nullptr), 0);
        EXPECT_EQ(host.activeAid(), nullptr);
        // Deleted unstarted, the wrapper deletes what it holds.
        delete new Pinsel::AidPathNewString(nullptr, new NoteAid(&runs, &deleted));
        EXPECT_EQ(deleted, 2);
        // doc is destroyed before host, so the drafter must not keep pointing at it.
        host.drafter.basis = nullptr;
    }
    // Still 1 once the host is gone: neither its teardown nor the unstarted wrapper ran an aid.
    EXPECT_EQ(runs, 1);
}

} // namespace

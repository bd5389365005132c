// The tool host over the root's aid stack: running, engaging and retiring
// aids, the cursor, the grid, switching commands, feedback shapes and the
// selection preview.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/core/Err.h"
#include "framework/stroke/GStroke.h"
#include "framework/tools/Pinsel.h"

#include "framework/tools/PinselAids.h"
#include "framework/tools/PinselCommands.h"
#include "tests/tools/FeedbackHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using Pt = TmpPoint<int>;

// Logs start, finish, deletion and events into a shared log; its answers
// are fields the test sets.
class ScriptAid : public Pinsel::Aid {
public:
    ScriptAid(std::string &log, char name) : Aid(nullptr), log(log), name(name) {}
    // The log reads in pairs of name and event: "asafa~" means a started, a finished, a deleted.
    ~ScriptAid() override { log += std::string(1, name) + "~"; }
    void start(Pinsel &host) override
    {
        log += std::string(1, name) + "s";
        if (onStart)
            onStart(host);
        // Set after the hook, so onStart runs before the aid counts as done, and a done flag set
        // by the hook is overwritten.
        done = doneAtStart;
    }
    void finish(Pinsel *) override { log += std::string(1, name) + "f"; }
    bool isApplicable(Pinsel &) override { return applicable; }
    bool wantsInput() const override { return input; }

    // Held by reference and written even by the destructor, so the tests declare the log before
    // the page and the host.
    std::string &log;
    char name;
    bool doneAtStart = false;
    bool applicable = true;
    bool input = true;
    std::function<void(Pinsel &)> onStart;
};

// Its answer decides whether the command's cursor code in slot 0 may be used.
class ConsentingCmd : public Pinsel::Cmd {
public:
    bool consents(Pinsel &) override { return answer; }
    bool answer = true;
};

struct Page {
    Page() : root(128, 64) {}
    FBitmapRoot root;
};

TEST(PinselAidStack, OneShotAidIsDoneInsideStartAid)
{
    std::string log;
    Page page;
    FeedbackHost host(&page.root);
    auto *aid = new ScriptAid(log, 'a');
    aid->doneAtStart = true;
    // The aid is finished and deleted before startAid returns, so the pointer must not be used
    // after this line.
    host.startAid(aid, 3);
    EXPECT_EQ(log, "asafa~");
    EXPECT_EQ(host.activeAid(), nullptr);
    EXPECT_EQ(page.root.aids.count, 0);
    EXPECT_EQ(host.cursorSlots[2], 0);
    // The host keeps the stamp of the start although the aid itself is gone.
    EXPECT_EQ(host.stamp, 3);
}

TEST(PinselAidStack, InteractiveAidStaysEngagedUntilReplaced)
{
    std::string log;
    Page page;
    FeedbackHost host(&page.root);
    auto *a = new ScriptAid(log, 'a');
    // Started on an empty stack, the aid shares its stamp with the host; the later aids, which go
    // in above it, do not.
    host.startAid(a, 5);
    EXPECT_EQ(host.activeAid(), a);
    EXPECT_EQ(host.engagedAid(), a);
    EXPECT_EQ(host.cursorSlots[2], 1);
    EXPECT_EQ(host.stamp, 5);
    EXPECT_EQ(a->stamp, 5);

    // Pushed over an active aid: its stamp stays its own.
    auto *b = new ScriptAid(log, 'b');
    EXPECT_TRUE(host.runAid(b, 7));
    EXPECT_EQ(b->stamp, 7);
    EXPECT_EQ(host.stamp, 5);
    EXPECT_EQ(host.activeAid(), b);

    // Starting another retires only the top one; a stays under the new one,
    // so the new stamp is not the host's either.
    auto *c = new ScriptAid(log, 'c');
    host.startAid(c, 9);
    // The replaced aid is finished and deleted before its successor starts: bf and b~ come ahead
    // of cs.
    EXPECT_EQ(log, "asbsbfb~cs");
    EXPECT_EQ(page.root.aids.count, 2);
    EXPECT_EQ(host.stamp, 5);

    // An aid that takes no input stays active but is not engaged.
    c->input = false;
    EXPECT_EQ(host.engagedAid(), nullptr);
    EXPECT_EQ(host.activeAid(), c);

    log.clear();
    // Retiring runs from the top down, c before a, and each aid is finished and deleted before the
    // next one is touched.
    EXPECT_TRUE(host.retireAllAids());
    EXPECT_EQ(log, "cfc~afa~");
    EXPECT_EQ(host.cursorSlots[2], 0);
    EXPECT_FALSE(host.finishPendingAids());
}

// Asking for the engaged aid has a side effect: outside the aid's own start, the query retires an
// aid that is done or no longer applicable. activeAid only reports the top of the stack.
TEST(PinselAidStack, InapplicableAidIsRetiredOutsideItsOwnSlot)
{
    std::string log;
    Page page;
    FeedbackHost host(&page.root);
    auto *a = new ScriptAid(log, 'a');
    a->applicable = false;
    Pinsel::Aid *seenInside = nullptr;
    a->onStart = [&](Pinsel &h) { seenInside = h.engagedAid(); };
    host.startAid(a, 0);
    EXPECT_EQ(seenInside, a); // inside its own slot it is left alone
    // The order of these three checks matters: activeAid still answers a here, the engagedAid call
    // then retires it, and only after that does activeAid answer null.
    EXPECT_EQ(host.activeAid(), a);
    EXPECT_EQ(host.engagedAid(), nullptr);
    EXPECT_EQ(host.activeAid(), nullptr);
    EXPECT_EQ(log, "asafa~");

    // One that became done is retired the same way.
    auto *b = new ScriptAid(log, 'b');
    host.startAid(b, 0);
    b->done = true;
    EXPECT_EQ(host.engagedAid(), nullptr);
    EXPECT_EQ(page.root.aids.count, 0);
}

TEST(PinselAidStack, WithoutARoot)
{
    std::string log;
    FeedbackHost host;
    host.rootFallback = nullptr;
    // A local object, so a delete by the host would be an error in itself. When runAid answers
    // false the aid stays with the caller, whereas startAid takes ownership even if it cannot run
    // the aid.
    ScriptAid kept(log, 'k');
    EXPECT_FALSE(host.runAid(&kept, 1)); // neither pushed nor deleted
    EXPECT_EQ(log, "");
    EXPECT_EQ(host.activeAid(), nullptr);
    EXPECT_FALSE(host.retireAllAids());

    // startAid took the aid: it is deleted unrun.
    host.startAid(new ScriptAid(log, 'd'), 1);
    EXPECT_EQ(log, "d~");
}

TEST(PinselAidStack, ADestroyedHostLeavesTheRootsAids)
{
    std::string log;
    Page page;
    {
        // The inner scope ends the host while its aid is still active.
        FeedbackHost host(&page.root);
        host.startAid(new ScriptAid(log, 'a'), 0);
    }
    // Only the start is logged: the stack belongs to the root, so the end of the host neither
    // finishes nor deletes the aid.
    EXPECT_EQ(log, "as");
    ASSERT_EQ(page.root.aids.count, 1);
    FeedbackHost other(&page.root);
    // A second host over the same root finds the aid left behind and can retire it.
    EXPECT_TRUE(other.retireAllAids());
    EXPECT_EQ(log, "asafa~");
}

// A step still open when the tool changes goes to the host, and the levels
// that were open in it are forgotten: closing them later touches nothing of
// the delivered step.
TEST(PinselAidStack, StartAidHandsTheOpenStepOverAndForgetsItsLevels)
{
    std::string log;
    Page page;
    struct DeletingHost : FeedbackHost {
        using FeedbackHost::FeedbackHost;
        void takeUndo(const void *, Pinsel *, FBitmap::UndoAry *step) override
        {
            ++handed;
            delete step; // as a page's own host does
        }
        int handed = 0;
    } host(&page.root);
    // Two nested levels share one step, so the change of tool delivers once, not twice.
    host.beginUndo(nullptr);
    host.beginUndo(nullptr);
    host.addUndo(new FBitmap::UndoOffset(nullptr, Pt(0, 0)));
    host.startAid(new ScriptAid(log, 'a'), 0);
    EXPECT_EQ(host.handed, 1);
    EXPECT_EQ(host.undoDepth(), 0);
    // takeUndo has already deleted the step, so a late close that still reached it would use freed
    // memory. Closing with either argument has to answer null and deliver nothing.
    EXPECT_EQ(host.endUndo(true), nullptr);
    EXPECT_EQ(host.endUndo(false), nullptr);
    EXPECT_EQ(host.handed, 1);
}

TEST(PinselCursor, ChoosesBusyAidCommandOrDefault)
{
    struct Case {
        const char *name;
        bool busyShown, aid, command, consents;
        int32_t slot0;
        int32_t expected;
    };
    // Slot 0 holds the command's code, slot 1 the default 3 and slot 2 the aid's 9, while 4 is the
    // busy cursor. Busy wins over the aid, the aid over a consenting command with a nonzero code,
    // and the default comes last.
    const Case cases[] = {
        {"default", false, false, false, false, 7, 3},
        {"command refusing", false, false, true, false, 7, 3},
        {"command consenting", false, false, true, true, 7, 7},
        {"consenting, no code", false, false, true, true, 0, 3},
        {"aid", false, true, true, true, 7, 9},
        {"busy shown", true, true, true, true, 7, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string log;
        Page page;
        FeedbackHost host(&page.root);
        ConsentingCmd cmd;
        cmd.answer = c.consents;
        if (c.command)
            host.setCommand(&cmd, 0);
        if (c.aid)
            host.startAid(new ScriptAid(log, 'a'), 0);
        // The slots are filled after the command and the aid are installed, because both write
        // slots themselves: setCommand clears slot 1 and startAid puts 1 into slot 2.
        host.setCursorSlot(c.slot0, 0);
        host.setCursorSlot(3, 1);
        host.setCursorSlot(9, 2);
        host.tick = 600;
        host.beginBusy();
        host.tickBusy(); // 600 ms: not yet
        EXPECT_NE(host.cursorKind(), 4);
        if (c.busyShown)
            host.tickBusy(); // 1200 ms: shown
        EXPECT_EQ(host.cursorKind(), c.expected);
        host.endBusy();
        EXPECT_NE(host.cursorKind(), 4);
        // Done by hand because the end of a host leaves its aids on the root's stack.
        host.retireAllAids();
    }
}

TEST(PinselGrid, SnapsOnlyWithUsableSteps)
{
    struct Case {
        bool snap;
        float step;
        float x, y;
        float ex, ey;
    };
    // Halves go up, not away from zero: 15 / 10 = 1.5 becomes 20, but -15 / 10 = -1.5 becomes -10.
    // A step of 0 or 0.0001 leaves the point where it was, as does snapping switched off.
    const Case cases[] = {
        {true, 10.0f, 14.9f, 15.0f, 10.0f, 20.0f},
        {true, 10.0f, -14.9f, -15.0f, -10.0f, -10.0f},
        {true, 10.0f, 5.0f, 4.99f, 10.0f, 0.0f},
        {true, 0.0001f, 14.9f, 15.0f, 14.9f, 15.0f},
        {true, 0.0f, 14.9f, 15.0f, 14.9f, 15.0f},
        {false, 10.0f, 14.9f, 15.0f, 14.9f, 15.0f},
    };
    FeedbackHost host;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << " " << c.x << "," << c.y);
        host.gridSnap = c.snap;
        host.gridStepX = host.gridStepY = c.step;
        float x = c.x, y = c.y;
        host.snapToGrid(x, y);
        EXPECT_FLOAT_EQ(x, c.ex);
        EXPECT_FLOAT_EQ(y, c.ey);
    }
    // One usable step is not enough.
    host.gridStepX = 10.0f;
    host.gridStepY = 0.0001f;
    float x = 14.9f, y = 3.0f;
    host.snapToGrid(x, y);
    EXPECT_FLOAT_EQ(x, 14.9f);
}

TEST(PinselCommand, SetCommandHandsTheOpenStepOverFirst)
{
    Page page;
    FeedbackHost host(&page.root);
    FBitmap::ShapeList shapes;
    shapes.append(new GStrokeLine(TmpPoint<float>(0, 0), TmpPoint<float>(5, 5)));
    host.showFeedbackShapes(shapes, 0);
    ASSERT_NE(page.root.outlineList(0), nullptr);
    EXPECT_EQ(page.root.outlineList(0)->count, 1);

    // The pointer given here names the source of the step and arrives with it in sources[0].
    host.beginUndo(&page);
    host.addUndo(new FBitmap::UndoOffset(nullptr, Pt(1, 1)));
    host.setCursorSlot(12, 1);
    ConsentingCmd cmd;
    host.setCommand(&cmd, 4);
    ASSERT_EQ(host.taken.size(), 1u); // before the command sees anything
    EXPECT_EQ(host.sources[0], &page);
    EXPECT_EQ(host.undoDepth(), 0);
    EXPECT_EQ(host.command, &cmd);
    EXPECT_EQ(cmd.stamp, 4);
    EXPECT_EQ(host.cursorSlots[1], 0);
    EXPECT_EQ(page.root.outlineList(0)->count, 0); // the old tool's shapes go
    // The answer 1 shows that counting starts afresh after the hand-over.
    EXPECT_EQ(host.beginUndo(nullptr), 1);         // the next step is new
    // Nothing was added to this step, so closing it yields null and the number of taken steps
    // stays at one.
    EXPECT_EQ(host.endUndo(true), nullptr);
    EXPECT_EQ(host.taken.size(), 1u);

    // Without a command, the queries below have to answer false.
    host.setCommand(nullptr, 0);
    EXPECT_EQ(host.command, nullptr);
    EXPECT_FALSE(host.isPathCommand());
    EXPECT_FALSE(host.commandTakesEvents());
    // The root's list held copies, so the originals still belong to the test and are deleted here.
    for (GStroke *s : shapes)
        delete s;
}

TEST(PinselFeedback, ShapesAreCopiedIntoTheBaseList)
{
    Page page;
    FeedbackHost host(&page.root);
    FBitmap::ShapeList shapes;
    shapes.append(new GStrokeLine(TmpPoint<float>(0, 0), TmpPoint<float>(5, 5)));
    auto *marker = new GStrokeOval(FloatRect(-1, -1, 1, 1), 0);
    // These fields lie outside the oval's rectangle; the checks on the copy catch one that carries
    // over the geometry alone.
    marker->shapeId = 4;
    marker->anchor = TmpPoint<float>(7, 8);
    marker->anchored = 1;
    shapes.append(marker);
    host.showFeedbackShapes(shapes, 2);
    EXPECT_EQ(shapes.count, 2); // the caller's list is untouched
    ASSERT_NE(page.root.outlineList(2), nullptr);
    ASSERT_EQ(page.root.outlineList(2)->count, 2);
    // Different pointers prove a copy, which lets the caller delete its own shapes without leaving
    // the root's list dangling.
    EXPECT_NE(page.root.outlineList(2)->items[0], shapes.items[0]);
    const GStroke *copy = page.root.outlineList(2)->items[1];
    EXPECT_EQ(copy->kind(), marker->kind());
    EXPECT_TRUE(copy->equals(*marker));
    EXPECT_EQ(copy->shapeId, 4);
    EXPECT_EQ(copy->anchor, marker->anchor);
    EXPECT_EQ(copy->anchored, 1);

    FeedbackHost bare;
    bare.showFeedbackShapes(shapes, 0); // nothing without base
    for (GStroke *s : shapes)
        delete s;
}

TEST(PinselPreview, TheSelectedPartOfTheFirstVisibleActiveLayer)
{
    FBitmapRoot root(128, 128);
    auto *hidden = new FBitmap8Bit(128, 128, 0);
    auto *layer = new FBitmap8Bit(128, 128, 0);
    root.addLayer(hidden, false);
    root.addLayer(layer, false);
    // The hidden layer is added first and is active too, so visibility alone makes the preview
    // pass over it.
    hidden->setVisible(false);
    root.toggleActive(hidden, false);
    root.toggleActive(layer, false);
    FeedbackHost host(&root);
    struct Case {
        const char *name;
        int selectedRows; // -1: no selection channel
        int width, height; // 0: no preview
    };
    // The preview keeps the proportions of the selected part: 128 by 32 fitted into 16 by 16 is
    // scaled by 1/8 to 16 by 4. A channel with nothing selected gives no preview, unlike a missing
    // channel, which stands for the whole layer.
    const Case cases[] = {
        {"no selection: the whole layer", -1, 16, 16},
        {"a band of 32 rows", 32, 16, 4},
        {"an empty selection", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The channel stays on the root once made, so the case without a selection has to come
        // first in the table.
        if (c.selectedRows >= 0) {
            root.ensureChannel(0);
            FBitmap *channel = root.childAt(0);
            ASSERT_NE(channel, nullptr);
            // All 128 rows are written, zeros included, so nothing of the previous case's
            // selection remains.
            for (int y = 0; y < 128; ++y)
                channel->fillSpan(Pt(0, y), 128, y < c.selectedRows ? 0xFFFF : 0, false);
        }
        // The caller owns the returned bitmap, hence the unique_ptr; null is a valid answer.
        std::unique_ptr<FBitmap> preview(host.targetPreview(16, 16, 0));
        if (c.width == 0) {
            EXPECT_FALSE(preview);
        } else {
            ASSERT_TRUE(preview);
            EXPECT_EQ(preview->width, c.width);
            EXPECT_EQ(preview->height, c.height);
        }
        EXPECT_EQ(host.target, &root); // the swap lasts only for the call
        EXPECT_EQ(host.swappedTarget, nullptr);
    }
    FeedbackHost bare;
    EXPECT_EQ(bare.targetPreview(16, 16, 0), nullptr);
}

} // namespace

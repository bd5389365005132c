// Progress runs and busy periods of the tool host over a fake clock: when
// the displays show, what they are told, and cancellation from the host's
// answers, end to end through startAid on a real picture.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/Err.h"
#include "framework/tools/Pinsel.h"
#include "framework/core/Progress.h"

#include "framework/tools/PinselAids.h"
#include "tests/bitmap/records/RecordBytes.h"
#include "tests/tools/FeedbackHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ;

namespace {

using Pt = TmpPoint<int>;
using Log = std::vector<std::string>;

TEST(PinselProgress, StagesSpreadTheWholeOverTheirSteps)
{
    FeedbackHost host;
    EXPECT_EQ(host.beginStage(4, "t"), 1);
    std::vector<float> at;
    host.advance(1);
    at.push_back(host.progressPos);
    // A nested stage spreads the second step over its own ten.
    EXPECT_EQ(host.beginStage(10, nullptr), 2);
    for (int i = 0; i < 10; ++i) {
        host.advance(1);
        if (i == 0)
            at.push_back(host.progressPos);
    }
    host.endStage();
    at.push_back(host.progressPos);
    host.advance(1);
    at.push_back(host.progressPos);
    host.advance(1);
    at.push_back(host.progressPos);
    EXPECT_EQ(at, (std::vector<float>{250, 275, 500, 750, 1000}));
    EXPECT_EQ(host.progressRunning, 1);
    host.endStage();
    EXPECT_EQ(host.stageDepth, 0);
    EXPECT_EQ(host.progressRunning, 0);
    host.endStage(); // at depth 0: harmless
    EXPECT_EQ(host.stageDepth, 0);

    host.beginStage(0, nullptr); // a stage of no steps does not move
    host.advance(3);
    EXPECT_EQ(host.progressPos, 0.0f);
    host.endStage();
    host.advance(1); // outside a stage: nothing to move by
    EXPECT_EQ(host.progressPos, 0.0f);
    EXPECT_TRUE(host.log.empty()); // the clock never moved: nothing shown
}

TEST(PinselProgress, ShownRunsStepByWholeUnits)
{
    struct Case {
        int total; // units per step: 1000 / total
        float from;
        Log expected;
    };
    const Case cases[] = {
        {2000, 12.9f, {"step 1"}}, // 12.9 -> 13.4
        {1250, 13.1f, {}},         // 13.1 -> 13.9
        {4, 0.0f, {"step 250"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        FeedbackHost host;
        host.beginStage(c.total, "t");
        host.now = 1000;
        host.advance(0);
        ASSERT_EQ(host.log, (Log{"show 1000 0 t", "text "}));
        host.log.clear();
        host.progressPos = c.from;
        host.advance(1);
        EXPECT_EQ(host.log, c.expected);
    }
}

TEST(PinselProgress, TheDisplayWaitsForTheDelayAndSkipsNearlyDoneRuns)
{
    struct Case {
        int stepsBeforeDelay;
        bool shown;
    };
    // Four steps: the advance when the delay has passed reaches 500, 750 or
    // 1000.
    const Case cases[] = {{1, true}, {2, false}, {3, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stepsBeforeDelay);
        FeedbackHost host;
        host.now = 100;
        host.beginStage(4, "t");
        for (int i = 0; i < c.stepsBeforeDelay; ++i)
            host.advance(1);
        host.now = 1099;
        host.advance(0); // 999 ms: not yet
        EXPECT_TRUE(host.log.empty());
        host.now = 1100;
        host.advance(1);
        EXPECT_EQ(host.progressVisible, c.shown);
        host.endStage();
        EXPECT_EQ(host.progressVisible, false);
        EXPECT_EQ(host.log.empty(), !c.shown);
    }

    FeedbackHost never;
    never.progressDelay = -1;
    never.beginStage(4, "t");
    never.now = 1000000;
    never.advance(1);
    EXPECT_TRUE(never.log.empty());
}

TEST(PinselProgress, TextsWaitForTheDisplay)
{
    FeedbackHost host;
    host.beginStage(10, "title");
    EXPECT_EQ(host.setProgressText("first"), 0); // hidden: kept
    host.now = 5000;
    host.advance(1);
    EXPECT_EQ(host.log, (Log{"show 1000 100 title", "text first"}));
    EXPECT_EQ(host.setProgressText("second"), 7); // the display's answer
    EXPECT_EQ(host.log.back(), "text second");
    EXPECT_EQ(host.setProgressText(nullptr), 7);
    EXPECT_EQ(host.progressText.size(), 0);
    host.setProgressText("third");
    host.endStage();
    EXPECT_TRUE(host.progressText.isEmpty());
    EXPECT_EQ(host.log.back(), "hide");

    // A run that ended is left alone by closeFeedback.
    host.log.clear();
    host.closeFeedback();
    EXPECT_TRUE(host.log.empty());
}

TEST(PinselProgress, RefusedStepResetsTheRunAndCancels)
{
    FeedbackHost host;
    host.refuseFrom = 500;
    host.beginStage(4, "t");
    host.now = 1000;
    host.advance(1);
    host.beginStage(2, nullptr);
    host.advance(1);
    EXPECT_THROW(host.advance(1), Err);
    EXPECT_EQ(host.stageDepth, 0);
    EXPECT_EQ(host.progressRunning, 0);
    EXPECT_EQ(host.log, (Log{"show 1000 250 t", "text ", "step 125", "step 125", "abort"}));
    host.endStage(); // the stages are gone: harmless
    host.closeFeedback();
    EXPECT_EQ(host.log.back(), "abort");
}

TEST(PinselBusy, NestedPeriodsShowAfterTheDelayAndCancel)
{
    FeedbackHost host;
    host.beginBusy();
    host.beginBusy();
    EXPECT_EQ(host.busyDepth, 2);
    host.now = 999;
    host.tickBusy();
    EXPECT_TRUE(host.log.empty());
    host.now = 1000;
    host.tickBusy();
    host.tickBusy();
    EXPECT_EQ(host.log, (Log{"busy", "poll"}));
    host.endBusy();
    EXPECT_TRUE(host.busyVisible); // still nested
    host.endBusy();
    EXPECT_FALSE(host.busyVisible);
    EXPECT_EQ(host.busyActive, 0);
    host.endBusy(); // at depth 0: harmless
    EXPECT_EQ(host.busyDepth, 0);

    host.log.clear();
    host.refusePoll = host.polls + 1;
    host.beginBusy();
    host.now = 3000;
    host.tickBusy();
    EXPECT_THROW(host.tickBusy(), Err);
    EXPECT_EQ(host.log, (Log{"busy", "poll", "unbusy"}));
    host.closeFeedback();
    EXPECT_EQ(host.busyDepth, 0);
    EXPECT_EQ(host.busyActive, 0);

    FeedbackHost never;
    never.busyDelay = -1;
    never.beginBusy();
    never.now = 100000;
    never.tickBusy();
    EXPECT_TRUE(never.log.empty());
}

// The default clock always answers 0: no display ever shows, so nothing
// asks the host whether to go on.
TEST(PinselProgress, TheDefaultClockShowsNothing)
{
    struct Counting : Pinsel {
        Counting() : Pinsel(nullptr, nullptr) {}
        void showProgress(int, int, const char *) override { ++calls; }
        bool stepProgress(int) override { return ++calls, false; }
        void showBusy() override { ++calls; }
        bool pollBusy() override { return ++calls, false; }
        int calls = 0;
    } host;
    host.beginStage(1000, "t");
    host.beginBusy();
    for (int i = 0; i < 1000; ++i) {
        host.advance(1);
        host.tickBusy();
    }
    host.endBusy();
    host.endStage();
    EXPECT_EQ(host.calls, 0);
}

// An aid whose start opens a step and works through four steps, one tile
// record each, reporting progress or busy ticks before each step.
class TileSteps : public Pinsel::Aid {
public:
    TileSteps(FBitmap *layer, bool busy) : layer(layer), busy(busy) {}
    void start(Pinsel &host) override
    {
        host.beginUndo(nullptr);
        ProgressStage stage(busy ? nullptr : &host, 4);
        if (busy)
            host.beginBusy();
        for (int i = 0; i < 4; ++i) {
            if (busy)
                host.tickBusy();
            else
                stage.step();
            auto *record = new FBitmap::Undo(layer, false);
            host.addUndo(record);
            record->noteTile(i, 0);
            layer->setSample(Pt(i * 64 + 3, 5), 0xFFFF, false);
        }
        if (busy)
            host.endBusy();
        host.endUndo(true);
        done = true;
    }
    FBitmap *layer;
    bool busy;
};

TEST(PinselCancel, PartialWorkReachesTheHostAsOneUndoableStep)
{
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "busy" : "progress");
        FBitmapRoot root(256, 64);
        auto *layer = new FBitmap8Bit(256, 64, 0);
        root.addLayer(layer, false);
        const std::string before = RecordBytes::recordOf(root, 3);

        // Every reading of the clock is a second later, so the display shows
        // at the first step; the host refuses at the third.
        FeedbackHost host(&root);
        host.tick = 1000;
        host.refuseFrom = 750;
        host.refusePoll = 2;
        host.startAid(new TileSteps(layer, busy), 0);

        EXPECT_EQ(host.activeAid(), nullptr);
        EXPECT_EQ(host.undoDepth(), 0);
        EXPECT_EQ(host.stageDepth, 0);
        EXPECT_EQ(host.busyDepth, 0);
        EXPECT_FALSE(host.progressVisible);
        EXPECT_FALSE(host.busyVisible);
        ASSERT_EQ(host.taken.size(), 1u);
        FBitmap::UndoAry *step = host.taken[0];
        EXPECT_EQ(step->count, 2);
        EXPECT_EQ(layer->getSample(Pt(3, 5)), 0xFFFF);
        EXPECT_EQ(layer->getSample(Pt(67, 5)), 0xFFFF);
        EXPECT_EQ(layer->getSample(Pt(131, 5)), 0);
        EXPECT_NE(RecordBytes::recordOf(root, 3), before);

        step->toggle(true);
        EXPECT_TRUE(RecordBytes::recordOf(root, 3) == before);
        step->toggle(true);
        EXPECT_EQ(layer->getSample(Pt(67, 5)), 0xFFFF);
    }
}

} // namespace

#pragma once
// The tool host's progress runs and busy periods: the Progress and Clock
// interfaces the lower libraries report through, implemented over the
// display slots the host's owner overrides. A display shows only once its
// delay has passed, and either display's answer can cancel the work.
#include "framework/core/Array.h"
#include "framework/core/Clock.h"
#include "framework/core/Progress.h"
#include "framework/core/String.h"

#include <cstdint>

namespace QZ {

class PinselFeedback : public Progress, public Clock {
public:
    PinselFeedback();

    // Progress runs nested stages over a whole of 1000 units; advance and
    // tickBusy throw ErrCancelled when the display's answer cancels.
    void advance(int steps) override;
    int beginStage(int total, const char *title) override;
    void endStage() override;
    void resetProgress() override;
    int setProgressText(const char *text) override;
    void beginBusy() override;
    void endBusy() override;
    void tickBusy() override;
    // Ends whatever progress run or busy period an input event left open.
    void closeFeedback();

    // The progress display; false from stepProgress cancels the run.
    virtual void showProgress(int whole, int position, const char *title);
    virtual void hideProgress();
    virtual bool stepProgress(int delta);
    virtual void abortProgress();
    virtual int showProgressText(const char *text);
    // A millisecond clock; with the default 0 no display ever shows.
    virtual int32_t tickCount();
    // The busy indicator; false from pollBusy cancels the work.
    virtual void showBusy();
    virtual void hideBusy();
    virtual bool pollBusy();

    struct Stage {
        float scale; // units per step of the stage
    };
    String progressTitle, progressText;
    int32_t progressRunning;
    int32_t progressShown; // shown in this run; cleared by the next
    int32_t progressStartTick;
    int32_t progressDelay; // ms; negative: never shown
    int32_t stageDepth;
    float progressWhole, progressPos;
    Array<Stage> stages;

    // Busy: a nested period, shown after a delay.
    int32_t busyActive, busyShown, busyStartTick;
    int32_t busyDelay; // ms; negative: never shown
    int32_t busyDepth;
};

} // namespace QZ

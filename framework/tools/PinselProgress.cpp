// The tool host's progress runs and busy periods.
#include "framework/tools/PinselFeedback.h"

#include "framework/core/Err.h"

#include <cmath>

namespace QZ {

namespace {

// Whether the delay since start has not yet passed; the difference is taken
// modulo 2^32 so that the system tick count's wrap does not hold a display
// back for weeks.
bool delayPending(int32_t now, int32_t start, int32_t delay)
{
    // With start 0x7FFFFFF0 and now 0x80000010 the unsigned difference is 32, where a signed
    // subtraction would overflow.
    const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(start));
    return elapsed < delay;
}

} // namespace

// A negative delay keeps advance and tickBusy from ever opening their display.
PinselFeedback::PinselFeedback()
    : progressRunning(0), progressShown(0), progressStartTick(0), progressDelay(1000), stageDepth(0),
      progressWhole(0), progressPos(0), stages(0, 16), busyActive(0), busyShown(0), busyStartTick(0),
      busyDelay(1000), busyDepth(0)
{
}

// ---- Progress and busy --------------------------------------------------------------

int PinselFeedback::beginStage(int total, const char *title)
{
    Stage stage;
    // Room is asked for before any run state changes, so an allocation failure here leaves the run
    // as it was.
    stages.reserve(1);
    if (stageDepth == 0 || stages.count == 0) {
        progressRunning = 1;
        progressStartTick = tickCount();
        progressShown = 0;
        progressTitle.set(title);
        progressPos = 0;
        progressWhole = 1000.0f;
        stages.removeAll();
        stageDepth = 0;
        stage.scale = total != 0 ? 1000.0f / static_cast<float>(total) : 0.0f;
    } else {
        const float outer = stages.items[stages.count - 1].scale;
        // A nested stage divides one step of the stage around it. An outer total of 4 gives 250 a
        // step; a nested total of 5 then gives 50, so finishing the nested stage moves the run as
        // far as one outer step. A total of 0 gives steps that move nothing.
        stage.scale = total != 0 ? outer / static_cast<float>(total) : 0.0f;
    }
    stages.append(stage);
    return ++stageDepth;
}

void PinselFeedback::advance(int steps)
{
    // Outside a stage there is no step size to move by.
    if (stages.count == 0)
        return;
    const float old = progressPos;
    progressPos = old + static_cast<float>(steps) * stages.items[stages.count - 1].scale;
    if (progressShown) {
        // The display is told of whole units only: 10.4 to 10.9 sends nothing, 10.9 to 11.1 sends
        // one. The fraction stays in progressPos, so small steps still add up.
        const int delta = static_cast<int>(std::trunc(progressPos)) - static_cast<int>(std::trunc(old));
        if (delta >= 1 && !stepProgress(delta)) {
            // Cleared before the throw, so that endStage calls made while unwinding find a depth
            // of 0 and return at once.
            resetProgress();
            throw ErrCancelled;
        }
        return;
    }
    if (progressDelay < 0 || delayPending(tickCount(), progressStartTick, progressDelay))
        return;
    // A run three quarters done is let finish without a display.
    if (progressWhole * 0.75f > progressPos) {
        showProgress(static_cast<int>(progressWhole), static_cast<int>(progressPos), progressTitle.c_str());
        progressShown = 1;
        showProgressText(progressText.c_str());
    }
}

void PinselFeedback::endStage()
{
    if (stageDepth == 0)
        return;
    --stageDepth;
    if (stageDepth == 0) {
        progressRunning = 0;
        if (progressShown)
            hideProgress();
        stages.removeAll();
    } else if (stages.count > 0) {
        stages.removeAt(stages.count - 1, 1);
    }
    // Nested stages drop the text too, so an outer stage that still wants one has to set it again.
    progressText.set(nullptr);
}

void PinselFeedback::resetProgress()
{
    progressRunning = 0;
    abortProgress();
    stageDepth = 0;
    stages.removeAll();
    progressText.set(nullptr);
}

int PinselFeedback::setProgressText(const char *text)
{
    progressText.set(text);
    // Text set before the display is up is kept, and advance passes it on when the display opens.
    return progressShown ? showProgressText(progressText.c_str()) : 0;
}

void PinselFeedback::beginBusy()
{
    // The outermost period alone starts the clock; nested ones just count, so the delay runs from
    // the first beginBusy.
    if (busyDepth == 0) {
        busyActive = 1;
        busyStartTick = tickCount();
        busyShown = 0;
    }
    ++busyDepth;
}

void PinselFeedback::endBusy()
{
    if (busyDepth <= 0)
        return;
    if (--busyDepth == 0) {
        busyActive = 0;
        if (busyShown)
            hideBusy();
    }
}

void PinselFeedback::tickBusy()
{
    if (busyShown) {
        if (!pollBusy()) {
            hideBusy();
            throw ErrCancelled;
        }
        return;
    }
    if (busyDelay < 0 || delayPending(tickCount(), busyStartTick, busyDelay))
        return;
    showBusy();
    busyShown = 1;
}

// Ends everything open in one call, whatever the depth, where endStage and endBusy go down a
// single level each.
void PinselFeedback::closeFeedback()
{
    if (stageDepth != 0) {
        progressRunning = 0;
        if (progressShown)
            hideProgress();
        stageDepth = 0;
    }
    stages.removeAll();
    if (busyDepth != 0) {
        busyActive = 0;
        if (busyShown)
            hideBusy();
        busyDepth = 0;
    }
}

// These bodies show nothing and never cancel. With tickCount fixed at 0 the elapsed time is 0 too,
// so a delay of 1000 never runs out and no display opens.
void PinselFeedback::showProgress(int, int, const char *) {}
void PinselFeedback::hideProgress() {}
bool PinselFeedback::stepProgress(int) { return true; }
void PinselFeedback::abortProgress() {}
int PinselFeedback::showProgressText(const char *) { return 0; }
int32_t PinselFeedback::tickCount() { return 0; }
void PinselFeedback::showBusy() {}
void PinselFeedback::hideBusy() {}
bool PinselFeedback::pollBusy() { return true; }

} // namespace QZ

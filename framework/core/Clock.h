#pragma once

namespace QZ {

// A busy period of work too short for progress steps: nested by count, shown
// as a busy indicator only after a delay. The tool host implements it.
class Clock {
public:
    virtual ~Clock() = default;
    // Opens a (nested) busy period. No failure.
    virtual void beginBusy() {}
    // Closes one level; at depth 0 nothing happens. No failure.
    virtual void endBusy() {}
    // Called now and then during busy work; may show the indicator. Throws
    // ErrCancelled when the user cancels.
    virtual void tickBusy() {}
};

} // namespace QZ

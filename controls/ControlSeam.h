#pragma once
// The timers, cursor position and key state of the owner-drawn controls and
// buttons go through one seam, so that tests can deliver the ticks
// themselves and place the pointer without moving the real one.
#include "platform/mfc/Win.h"

class FControlSeam {
public:
    virtual ~FControlSeam() = default;
    virtual UINT_PTR setTimer(HWND window, UINT_PTR id, UINT milliseconds);
    virtual BOOL killTimer(HWND window, UINT_PTR id);
    virtual POINT cursorPos();
    // True while the virtual key is held down.
    virtual bool keyDown(int virtualKey);

    // The seam in use (the system one unless a test installed another).
    static FControlSeam &current();
    // Installs a seam (none: the system one again); answers the previous.
    static FControlSeam *install(FControlSeam *seam);
};

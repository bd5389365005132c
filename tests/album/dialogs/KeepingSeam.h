#pragma once
// A controls' seam for the album dialog tests: keeps the timer periods
// started, counts the timers stopped and reports a pointer position of the
// test's choosing; installed for its lifetime.
#include "controls/ControlSeam.h"

#include <vector>

namespace QZTest {

class KeepingSeam : public FControlSeam {
public:
    KeepingSeam() { previous_ = install(this); }
    ~KeepingSeam() override { install(previous_); }
    UINT_PTR setTimer(HWND, UINT_PTR id, UINT ms) override
    {
        started.push_back(ms);
        return id;
    }
    BOOL killTimer(HWND, UINT_PTR) override
    {
        ++killed;
        return TRUE;
    }
    POINT cursorPos() override { return cursor; }
    std::vector<UINT> started;
    int killed = 0;
    POINT cursor = {0, 0};

private:
    FControlSeam *previous_;
};

} // namespace QZTest

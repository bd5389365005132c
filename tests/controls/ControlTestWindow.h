#pragma once
// A parent window that records the notifications of its children, a seam
// that keeps the controls' timers and reports a chosen pointer and Shift
// state, and memory device contexts for reading pixels back.
#include "controls/ControlSeam.h"
#include "platform/mfc/win32/AfxWin.h"

#include <vector>

namespace QZTest {

// Starts the class library once for the test program.
void startWindows();

class RecordingParent : public CWnd {
public:
    RecordingParent();
    ~RecordingParent() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;

    std::vector<UINT> codes;
    std::vector<std::vector<unsigned char>> records;
};

class TestSeam : public FControlSeam {
public:
    TestSeam() { previous_ = install(this); }
    ~TestSeam() override { install(previous_); }
    UINT_PTR setTimer(HWND, UINT_PTR id, UINT ms) override
    {
        timers.push_back({id, ms});
        running = true;
        return id ? id : 1;
    }
    BOOL killTimer(HWND, UINT_PTR) override
    {
        running = false;
        ++kills;
        return TRUE;
    }
    POINT cursorPos() override { return cursor; }
    bool keyDown(int key) override { return key == VK_SHIFT && shift; }

    struct Timer {
        UINT_PTR id;
        UINT ms;
    };
    std::vector<Timer> timers;
    bool running = false;
    int kills = 0;
    POINT cursor = {-1000, -1000};
    bool shift = false;

private:
    FControlSeam *previous_;
};

// A 32-bit memory bitmap filled with one colour, selected into a DC.
class MemoryDC {
public:
    MemoryDC(int width, int height, COLORREF fill);
    ~MemoryDC();
    CDC &dc() { return dc_; }
    COLORREF at(int x, int y) const { return ::GetPixel(dc_.m_hDC, x, y); }

private:
    CDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// The colour a memory DC actually stores for c.
COLORREF stored(COLORREF c);

} // namespace QZTest

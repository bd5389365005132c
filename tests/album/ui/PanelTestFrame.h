#pragma once
// The application and main window the panels talk to: a frame that records
// the commands it receives.
#include "platform/mfc/win32/AfxWin.h"

#include <vector>

namespace QZTest {

class RecordingFrame : public CFrameWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    std::vector<UINT> commands;
};

// Starts the library once, with an application object, and makes a visible
// recording frame the main window.
RecordingFrame &mainFrame();

} // namespace QZTest

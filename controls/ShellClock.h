#pragma once
// The timing the shell controls depend on, behind one seam so that tests can
// fire the refresh timer and shorten the share sweep instead of sleeping.
#include <windows.h>

class ShellClock {
public:
    virtual ~ShellClock() = default;
    // The refresh timer of a control (SetTimer and KillTimer by default).
    virtual UINT_PTR startTimer(HWND window, UINT_PTR id, UINT milliseconds);
    virtual void stopTimer(HWND window, UINT_PTR id);
    // Length of one sweep of the folder tree's share worker, in ms (3000).
    // Read by the worker thread each round: set it before threads start.
    virtual DWORD sweepMilliseconds() const;

    // The clock in use; the default one unless a test installed another
    // (null restores the default). User-interface thread only.
    static ShellClock &current();
    static void install(ShellClock *clock);
};

// The refresh timer's identifier and delay (every change report restarts it).
constexpr UINT_PTR kShellRefreshTimer = 2;
constexpr UINT kShellRefreshDelay = 100;
// The private messages of the shell controls.
constexpr UINT WM_SHELL_FOLDER_CHANGED = WM_USER + 102;
constexpr UINT WM_SHELL_TREE_CHANGED = WM_USER + 103;

#pragma once
// Scope guards of the document window: ModalGuard while a modal dialog or
// message box is open, CMenuDisable (and CDocWnd::DisableEvent) while a
// send runs. Both undo their effect when they leave scope.
class CDocWnd;
struct HWND__;

// Timer 0 of a window restarted with a period, or stopped (period 0): the
// system's timer calls, unless a test puts a recorder in.
extern void (*guardTimer)(HWND__ *window, unsigned period);

// Slows the panels' animation timers to 500 ms, stops the idle updates and
// the main window's 15-minute timer; the outermost guard alone acts, and
// its end restores them and gives the focus back to the document window.
class ModalGuard {
public:
    explicit ModalGuard(CDocWnd *window);
    ~ModalGuard();
    ModalGuard(const ModalGuard &) = delete;
    ModalGuard &operator=(const ModalGuard &) = delete;

private:
    CDocWnd *window_;
    int idleToRestore_ = 1;
};

// Greys every top-level item of the main window's menu (when it has one)
// and enables them again at its end.
class CMenuDisable {
public:
    CMenuDisable();
    virtual ~CMenuDisable();
    CMenuDisable(const CMenuDisable &) = delete;
    CMenuDisable &operator=(const CMenuDisable &) = delete;
};

// The timer period of the panels' animation: normal and under a modal.
constexpr unsigned kSkinTickMs = 50;
constexpr unsigned kModalTickMs = 500;
// The main frame's timer 0.
constexpr unsigned kFrameTimerMs = 900000;

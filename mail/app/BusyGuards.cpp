/*
 * Quiets the document window while a modal dialog is open and greys the main menu for the length
 * of a scope. ModalGuard counts nesting in the window's modalDepth, so guards on one window share
 * that state, and it changes timers through the replaceable guardTimer pointer. CMenuDisable keeps
 * no count.
 */
#include "mail/app/BusyGuards.h"

#include "mail/app/CDocWnd.h"
#include "mail/app/CWndContent.h"
#include "mail/skin/win32/FDialog.h"

#include <windows.h>

namespace {

void systemTimer(HWND window, unsigned period)
{
    ::KillTimer(window, 0);
    if (period)
        ::SetTimer(window, 0, period, nullptr);
}

} // namespace

void (*guardTimer)(HWND__ *window, unsigned period) = systemTimer;

namespace {

// Timer 0 of the content window and of every panel, restarted with period.
void restartTimers(CDocWnd *w, unsigned period)
{
    auto restart = [&](HWND h) {
        // A panel may exist without a live window, so both the handle and the window are checked.
        if (h && ::IsWindow(h))
            guardTimer(h, period);
    };
    if (w->content)
        restart(w->content->GetSafeHwnd());
    for (const char *name : {"MEditTBox", "TransmitBox", "MGMenu", "MTBar", "editbar", "status", "vscrollbar"})
        if (QZ::FDialog *p = w->panelWindow(name))
            restart(p->GetSafeHwnd());
}

HWND mainWindow()
{
    CWnd *main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

} // namespace

ModalGuard::ModalGuard(CDocWnd *window) : window_(window)
{
    // The old depth decides: the first guard sees 0 and acts, a nested one sees 1 and only counts.
    if (!window_ || window_->modalDepth++ > 0)
        return;
    window_->idleActive = 0;
    restartTimers(window_, kModalTickMs);
    if (HWND main = mainWindow())
        guardTimer(main, 0);
    window_->modalGuardActive = 1;
}

ModalGuard::~ModalGuard()
{
    // The new depth decides: from 2 to 1 nothing is restored, from 1 to 0 everything is.
    if (!window_ || --window_->modalDepth > 0)
        return;
    window_->idleActive = static_cast<uint8_t>(idleToRestore_);
    restartTimers(window_, kSkinTickMs);
    window_->modalGuardActive = 0;
    if (HWND main = mainWindow())
        guardTimer(main, kFrameTimerMs);
    if (HWND self = window_->GetSafeHwnd()) {
        ::SetActiveWindow(self);
        ::SetFocus(self);
    }
}

namespace {

void enableMenu(bool enable)
{
    HWND main = mainWindow();
    HMENU menu = main ? ::GetMenu(main) : nullptr;
    if (!menu)
        return;
    const int n = ::GetMenuItemCount(menu);
    // Items are addressed by position because top-level popups have no command id.
    for (int i = 0; i < n; ++i)
        ::EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
    ::DrawMenuBar(main);
}

} // namespace

CMenuDisable::CMenuDisable() { enableMenu(false); }

CMenuDisable::~CMenuDisable() { enableMenu(true); }

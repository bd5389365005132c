/*
 * Gives the album's windows four independent helpers over Win32: focus, parent notification,
 * foreground activation and client area prediction. Apart from the notification, each one does
 * without a missing window.
 */
#include "album/model/win32/AlbumWindows.h"

#include "platform/mfc/win32/WinApp.h"
#include "platform/mfc/win32/Wnd.h"

#include <windows.h>

#include <cstdint>

void focusMainWindow()
{
    CWnd *main = AfxGetMainWnd();
    if (main && main->m_hWnd)
        main->SetFocus();
}

void notifyParent(CWnd *control, unsigned code)
{
    HWND parent = ::GetParent(control->m_hWnd);
    if (!parent)
        return;
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(control->m_hWnd));
    // The header can live on the stack because SendMessage returns after the parent has handled
    // it.
    NMHDR header = {control->m_hWnd, id, code};
    ::SendMessageA(parent, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
}

void forceForegroundWindow(CWnd *window)
{
    if (!window || !window->GetSafeHwnd())
        return;
    const DWORD own = GetWindowThreadProcessId(window->GetSafeHwnd(), nullptr);
    HWND front = GetForegroundWindow();
    const DWORD other = front ? GetWindowThreadProcessId(front, nullptr) : 0;
    // Attaches when another thread owns the foreground window, and remembers success so that the
    // detach below pairs with it.
    const bool attached = other && other != own && AttachThreadInput(own, other, TRUE);
    DWORD timeout = 0;
    SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
    SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
    SetForegroundWindow(window->GetSafeHwnd());
    // The setter takes the timeout itself in the pointer argument, not an address.
    SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<PVOID>(static_cast<uintptr_t>(timeout)), 0);
    if (attached)
        AttachThreadInput(own, other, FALSE);
}

void getClientRectForScrollBars(CWnd *window, RECT &rect, bool horizontal, bool vertical)
{
    rect = RECT{0, 0, 0, 0};
    if (!window || !window->GetSafeHwnd())
        return;
    window->GetClientRect(&rect);
    // The client rectangle already leaves out the bars now shown, so just a difference is
    // corrected: with a 17 pixel bar that is hidden but asked for, a bottom of 300 becomes 283.
    const DWORD style = window->GetStyle();
    const bool hasH = (style & WS_HSCROLL) != 0, hasV = (style & WS_VSCROLL) != 0;
    if (horizontal && !hasH)
        rect.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    else if (!horizontal && hasH)
        rect.bottom += GetSystemMetrics(SM_CYHSCROLL);
    if (vertical && !hasV)
        rect.right -= GetSystemMetrics(SM_CXVSCROLL);
    else if (!vertical && hasV)
        rect.right += GetSystemMetrics(SM_CXVSCROLL);
}

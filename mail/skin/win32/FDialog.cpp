#include "mail/skin/win32/FDialog.h"

#include <algorithm>
#include <cstdlib>

namespace QZ {

BEGIN_MESSAGE_MAP(FHostWnd, CWnd)
ON_WM_CHAR()
END_MESSAGE_MAP()

FHostWnd::FHostWnd(const char *name, FWindow::ObjTable *objectTable, CWnd *, uint32_t stateFlags, bool pathFlag,
                   const char *classNameIn, DWORD style, DWORD exStyle)
    : FWnd(name, objectTable, stateFlags, pathFlag), className(classNameIn)
{
    windowStyle = style;
    windowExStyle = exStyle;
}

void FHostWnd::create(CWnd *parent)
{
    host = this;
    if (!CreateEx(windowExStyle, className.isEmpty() ? nullptr : className.c_str(), FWindow::Base::name.c_str(),
                  windowStyle, 0, 0, 0, 0, parent ? parent->GetSafeHwnd() : nullptr, nullptr)) {
        host = nullptr;
        AfxThrowResourceException();
    }
    updateComponent();
    initComponent();
    if (savedLocation().isValid())
        moveWindow(savedLocation());
}

LRESULT FHostWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    return windowProc(message, wParam, lParam, result);
}

void FHostWnd::OnChar(UINT ch, UINT, UINT)
{
    if (!isInputDevice())
        return;
    notifyEvent(WndChar, getID(), getGroupID(), this, 0, 0);
    keyChar(ch);
}

IntRect FHostWnd::screenRect() const
{
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    return IntRect(r.left, r.top, r.right - 1, r.bottom - 1);
}

void FHostWnd::moveWindow(const IntRect &r)
{
    MoveWindow(r.left, r.top, std::abs(r.right - r.left) + 1, std::abs(r.bottom - r.top) + 1, TRUE);
}

FDialog::FDialog(const char *name, FWindow::ObjTable *objectTable, CWnd *parent, uint32_t stateFlags, bool pathFlag,
                 const char *className, DWORD style, DWORD exStyle)
    : FHostWnd(name, objectTable, parent, stateFlags, pathFlag, className, style, exStyle)
{
    create(parent);
}

IntRect FDialog::getWindowRect()
{
    IntRect r = screenRect();
    if (HWND parentWindow = ::GetParent(m_hWnd)) {
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        ::ScreenToClient(parentWindow, &corners[0]);
        ::ScreenToClient(parentWindow, &corners[1]);
        r = IntRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    }
    return r;
}

void FDialog::fitRect(IntRect &out, const IntRect &rect, const IntRect &, int, bool allowOutside) const
{
    if (!allowOutside) {
        Component::fitRect(out, rect);
        return;
    }
    out = rect;
    HWND parentWindow = ::GetParent(m_hWnd);
    if (!parentWindow)
        return;
    RECT client, window;
    ::GetClientRect(parentWindow, &client);
    ::GetWindowRect(m_hWnd, &window);
    POINT top = {window.left, window.top};
    ::ScreenToClient(parentWindow, &top);
    out.bottom = std::min<int32_t>(rect.bottom, client.bottom - top.y);
}

FModalDialog::FModalDialog(const char *name, FWindow::ObjTable *objectTable, CWnd *parent, uint32_t stateFlags,
                           bool pathFlag, const char *className, DWORD style, DWORD exStyle)
    : FHostWnd(name, objectTable, parent, stateFlags, pathFlag, className, style, exStyle)
{
    create(parent);
}

IntRect FModalDialog::getWindowRect() { return screenRect(); }

void FModalDialog::fitRect(IntRect &out, const IntRect &rect, const IntRect &, int, bool allowOutside) const
{
    if (!allowOutside) {
        Component::fitRect(out, rect);
        return;
    }
    out = rect;
    const IntRect own = getRect();
    out.bottom = std::min<int32_t>(rect.bottom, own.bottom - own.top + 200);
}

void FModalDialog::endModal(int result)
{
    saveState(windowStateFlags);
    EndModalLoop(result);
}

int FModalDialog::doModal()
{
    CWnd *main = AfxGetMainWnd();
    HWND mainWindow = main ? main->GetSafeHwnd() : nullptr;
    if (mainWindow)
        ::EnableWindow(mainWindow, FALSE);
    ShowWindow(SW_SHOW);
    EnableWindow(TRUE);
    SetFocus();
    const int result = RunModalLoop(0);
    if (mainWindow)
        ::EnableWindow(mainWindow, TRUE);
    return result;
}

} // namespace QZ

#include "platform/mfc/win32/MiniFrameWnd.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

BOOL CMiniFrameWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                           void *)
{
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

BOOL CMiniFrameWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect,
                             CWnd *parent, UINT id)
{
    m_miniStyle = style & kMiniStyles;
    if (!className)
        className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)),
                                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    m_strTitle = windowName;
    const DWORD windowStyle = style & ~kMiniStyles;
    return CWnd::CreateEx(exStyle | WS_EX_TOOLWINDOW, className, windowName, windowStyle, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

#pragma once
// A small frame window for pop-ups and palettes: a frame without menu or
// bars whose MFS_ behaviour bits travel with its style and never reach the
// system. Like every frame it deletes itself when its window is gone.
#include "platform/mfc/win32/FrameWnd.h"

#define MFS_SYNCACTIVE 0x00000100L
#define MFS_4THICKFRAME 0x00000200L
#define MFS_THICKFRAME 0x00000400L
#define MFS_MOVEFRAME 0x00000800L
#define MFS_BLOCKSYSMENU 0x00001000L

class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    static constexpr DWORD kMiniStyles =
        MFS_SYNCACTIVE | MFS_4THICKFRAME | MFS_THICKFRAME | MFS_MOVEFRAME | MFS_BLOCKSYSMENU;

    CMiniFrameWnd() = default;
    // A window of the class (none: a registered class with the arrow cursor
    // and the button face) as a tool window; the MFS_ bits are kept in
    // m_miniStyle. False when the window cannot be made.
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent = nullptr,
                UINT id = 0, void *context = nullptr) override;
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect,
                  CWnd *parent = nullptr, UINT id = 0);

    DWORD m_miniStyle = 0;
};

#pragma once
// The parts palette: the floating mini-frame "パーツパレット" owned by the
// main frame. So far the window, its stamp folder and target, and its place;
// its trees and part list come with it later.
#include "platform/mfc/win32/AfxWin.h"
#include "platform/mfc/win32/MiniFrameWnd.h"

class CPartPaletteDlg : public CMiniFrameWnd {
public:
    CPartPaletteDlg() = default;
    ~CPartPaletteDlg() override;

    // The stamp folder, ending in a backslash.
    void SetStampRoot(const char *folder) { stampRoot = folder ? folder : ""; }
    // Created hidden, owned by the frame.
    BOOL create(CWnd *owner);
    // Pasted and dropped parts go to this window.
    void SetTargetWindow(CWnd *window) { target = window; }
    // Device arrival and removal (the partner disc); true.
    BOOL OnDeviceChange(UINT event, DWORD_PTR data);

    CString stampRoot;
    CWnd *target = nullptr;

protected:
    // The window's end does not end the object: the frame owns it.
    void PostNcDestroy() override {}
    BOOL OnEraseBkgnd(CDC *dc);
    void OnClose();
    DECLARE_MESSAGE_MAP()
};

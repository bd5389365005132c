#pragma once
// The system's WebBrowser control in a child window. The window is a plain
// host; the control is created by its class id and activated in place
// inside it through a small container site of our own (client site,
// in-place site and frame), and follows the host's size. Of the control's
// automation interface only Navigate is used. Windows tree only.
#include "platform/mfc/win32/AfxWin.h"

#include <ole2.h>

class CWebBrowser2 : public CWnd {
    DECLARE_DYNCREATE(CWebBrowser2)
public:
    // {8856F961-340A-11D0-A96B-00C04FD705A2}
    static const CLSID kClassId;
    enum : DISPID { kNavigate = 104 };

    CWebBrowser2();
    ~CWebBrowser2() override;

    // Creates the host window and, inside it, the control. The window is
    // made even when the control cannot be (it stays empty); false only
    // when the window itself fails.
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                void *context = nullptr) override;
    BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);

    // Navigates to url. Empty pointers stand for empty variants. Nothing is
    // reported (a control that is missing or refuses does nothing).
    void Navigate(BSTR url, VARIANT *flags, VARIANT *targetFrame, VARIANT *postData, VARIANT *headers);

    // Whether the control was created and activated.
    bool hasControl() const { return object_ != nullptr; }
    // The control's own window, none before activation or without one.
    HWND controlWindow() const;

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    void releaseControl();

    class Site;
    Site *site_ = nullptr;         // one reference
    IOleObject *object_ = nullptr; // one reference
    IOleInPlaceObject *inPlace_ = nullptr;
    bool oleStarted_ = false;

    DECLARE_MESSAGE_MAP()
};

#pragma once
// The plain pane that fills the main frame's client area and carries the
// document window; it paints nothing beyond its class background.
#include "platform/mfc/win32/AfxWin.h"

class CChildView : public CWnd {
public:
    CChildView() = default;
    ~CChildView() override;

    // The client edge instead of the border the frame asks for, in a class
    // with the arrow cursor and the window colour.
    BOOL PreCreateWindow(CREATESTRUCTA &cs) override;

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};

#pragma once
// The strip across the top of the main frame: the logo and the mode buttons
// start, edit, print and exit. Every idle update follows the frame mode: the
// buttons' selection and enabling and the frame's accelerator table.
#include "album/ui/CModeButton.h"
#include "platform/mfc/win32/AfxWin.h"

class LumoroModeBar : public CControlBar {
    DECLARE_DYNAMIC(LumoroModeBar)
public:
    static constexpr UINT kStart = 1297, kEdit = 1298, kPrint = 1299, kExit = 1300;

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd *target, BOOL disableIfNoHandler) override;
    virtual BOOL Create(CWnd *parent, UINT id);

    CModeButton &button(UINT id) { return buttons[id - kStart]; }
    // The accelerator table the last update loaded (0 none yet).
    UINT loadedAccelerators = 0;

    // The last width seen, shared by all mode bars.
    static int lastWidth;
    // The band a width change repaints (new width - 6 or old width - 6 to
    // the new width).
    static CRect resizeBand(int oldWidth, int newWidth, int height);

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    void onStart();
    void onEdit();
    void onPrint();
    void onExit();
    DECLARE_MESSAGE_MAP()

    CModeButton buttons[4];
};

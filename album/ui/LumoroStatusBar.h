#pragma once
// The status bar along the bottom of the main frame (dialog bar from
// template 235): four readout panes or, while a message is set (menu help,
// the print preview's sheet number), one message line; a size grip unless the
// main window is maximised.
#include "platform/mfc/win32/AfxWin.h"

class LumoroStatusBar : public CDialogBar {
    DECLARE_DYNAMIC(LumoroStatusBar)
public:
    static constexpr UINT kTemplate = 235;
    static constexpr UINT kMessage = 1205, kPane0 = 1206;
    static constexpr int kPanes = 4;
    static constexpr int kDefaultPaneWidth = 138;

    BOOL Create(CWnd *parent, UINT templateId, UINT style, UINT id);
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;

    void setMessage(const char *text);
    // An index above 3 is ignored.
    void setPane(int index, const char *text, int width);

    // Pane rectangles for a client width: each starts 2 pixels after the
    // previous one at y 2, 17 high, cut 20 pixels short of the right edge;
    // once no room is left the pane and all after it get width 0.
    static void layoutPanes(int clientWidth, const int widths[kPanes], CRect out[kPanes]);

    CString message;
    CString paneTexts[kPanes];
    int paneWidths[kPanes] = {kDefaultPaneWidth, kDefaultPaneWidth, kDefaultPaneWidth, kDefaultPaneWidth};

protected:
    void layout(BOOL fromSize, int oldWidth, int oldHeight);
    static BOOL mainWindowMaximized();
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    LRESULT OnNcHitTest(CPoint p);
    HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT kind);
    LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CSize lastSize;
};

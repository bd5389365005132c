#pragma once
// The bar of the print preview (template 198): page buttons and the zoom
// list. Its commands belong to the preview view.
#include "album/dialogs/CToolButton.h"
#include "platform/mfc/win32/AfxWin.h"

class CPanelPreview : public CDialogBar {
public:
    static constexpr UINT IDD = 198;

    // Creates the bar and attaches its buttons and zoom list.
    BOOL Create(CWnd *parent, UINT style, UINT id);
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    CComboBox &zoomList() { return zoom_; }
    CToolButton &button(int index) { return buttons_[index]; }

    void OnPaint();
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnHelpHitTest(WPARAM, LPARAM) { return 0x200C6; }

private:
    CToolButton buttons_[6];
    CComboBox zoom_;
    CFont font_;
    DECLARE_MESSAGE_MAP()
};

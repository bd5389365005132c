#pragma once
// A modeless dialog used as a child panel of the album's bars and pickers,
// with tool tips taken from the string table by control id.
#include "platform/mfc/win32/AfxWin.h"

class CPanelBase : public CDialog {
    DECLARE_DYNAMIC(CPanelBase)
public:
    explicit CPanelBase(UINT templateId, CWnd *parent = nullptr);
    ~CPanelBase() override;

    // Creates the dialog as a child of parent, moves it to rect and turns
    // its tool tips on; false when the dialog cannot be created.
    virtual BOOL CreatePanel(const RECT &rect, CWnd *parent);

    // The string-table text of a child window's control id; empty when the
    // id has none.
    static CString toolTipText(HWND child);

    UINT templateId() const { return templateId_; }

    void OnOK() override {}
    void OnCancel() override {}

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;
    void enableToolTips();

    UINT templateId_;
    CToolTipCtrl toolTips_;
    char tipBuffer_[256] = {};
};

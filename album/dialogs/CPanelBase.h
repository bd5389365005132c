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

    // The width a single-line edit needs to show every value of low..high
    // whole in its own font: the widest digit written as often as the
    // longest value has digits (a minus sign before it for negative values),
    // plus what the edit keeps around its text and room for the caret.
    static int numberEditWidth(HWND edit, int low, int high);
    // Widens the edit to numberEditWidth when it is narrower, its left edge
    // staying; answers the pixels it grew by.
    static int fitNumberEdit(HWND edit, int low, int high);

    void OnOK() override {}
    void OnCancel() override {}

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;
    void enableToolTips();

    UINT templateId_;
    CToolTipCtrl toolTips_;
    char tipBuffer_[256] = {};
};

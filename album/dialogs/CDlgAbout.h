#pragma once
// The program's information box (template 100): 500 x 300 pixels where it
// opens; a left click anywhere ends it with 0.
#include "platform/mfc/win32/AfxWin.h"

class CDlgAbout : public CDialog {
public:
    static constexpr UINT IDD = 100;
    explicit CDlgAbout(CWnd *parent = nullptr) : CDialog(IDD, parent) {}
    BOOL OnInitDialog() override;

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

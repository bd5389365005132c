#pragma once
// The picture size dialog: a percentage of 10 to 200 on a slider and in an
// edit that follow each other. OK with a number outside the range tells the
// user and keeps the dialog open.
#include "controls/FCustomSimpleSlider.h"
#include "platform/mfc/win32/AfxWin.h"

class CDialogResizeBitmap : public CDialog {
    DECLARE_DYNAMIC(CDialogResizeBitmap)
public:
    enum : UINT { IDD = 141 };
    static constexpr int kMinPercent = 10, kMaxPercent = 200;

    explicit CDialogResizeBitmap(CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;

    // The percentage: set before DoModal, the result after IDOK.
    int percent = 100;

    FCustomSimpleSlider slider;

protected:
    void DoDataExchange(CDataExchange *dx) override;
    void OnEditChange();
    void showPercent(int value);

    DECLARE_MESSAGE_MAP()
};

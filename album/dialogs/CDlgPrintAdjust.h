#pragma once
// The print adjustment (template 205): the printed page's shift across and
// down in millimetres (-20 ... 20) and its scale across and down in percent
// (90 ... 110). Each entry is clamped as it is typed; leaving an edit shows
// the clamped value with one decimal.
#include "album/dialogs/YDialogBase.h"

class CDlgPrintAdjust : public YDialogBase {
public:
    static constexpr UINT IDD = 205;
    explicit CDlgPrintAdjust(CWnd *parent = nullptr) : YDialogBase(IDD, parent) {}
    BOOL OnInitDialog() override;

    // "%.1f" ... "%.6f" for 1 ... 6 decimals, else "%f".
    static CString formatNumber(float value, int decimals);

    // In the order of CLumoroApp::getPrintAdjust.
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    float m_scaleX = 100.0f;
    float m_scaleY = 100.0f;

protected:
    void OnEditChange(UINT id);
    void OnEditKillFocus(UINT id);
    void OnDefaults();

    float *valueOf(UINT id);
    void show(UINT id);
    void showAll();

    bool updating_ = false;
    DECLARE_MESSAGE_MAP()
};

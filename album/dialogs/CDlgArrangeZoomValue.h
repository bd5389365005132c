#pragma once
// Scale by a factor (template 171): width and height in percent and in
// millimetres of a starting size, optionally locked to one aspect ratio.
// Every edit updates its partners; values are shown with "%.2f".
#include "album/dialogs/YDialogBase.h"

class CDlgArrangeZoomValue : public YDialogBase {
public:
    static constexpr UINT IDD = 171;
    explicit CDlgArrangeZoomValue(CWnd *parent = nullptr) : YDialogBase(IDD, parent) {}
    BOOL OnInitDialog() override;

    double m_startWidth = 100.0; // millimetres, from the caller
    double m_startHeight = 100.0;
    double m_widthMm = 100.0;
    double m_heightMm = 100.0;
    double m_widthPercent = 100.0;
    double m_heightPercent = 100.0;
    bool m_keepAspect = true;

protected:
    void OnWidthPercent();
    void OnWidthMm();
    void OnHeightPercent();
    void OnHeightMm();
    void OnKillFocus(UINT id);
    void OnKeepAspect();

    double read(int id) const;
    void show(int id, double value);
    void heightFollowsWidth();
    void enableHeight(bool on);

    bool updating_ = false;
    DECLARE_MESSAGE_MAP()
};

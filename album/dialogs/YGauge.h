#pragma once
// The rulers of the editing window: control bars along the top (YGaugeHor)
// and the left (YGaugeVer) edge with a cursor mark that follows the mouse.
// So far they keep their origin and scale and draw a plain scale.
#include "platform/mfc/win32/AfxWin.h"

class YGauge : public CControlBar {
    DECLARE_DYNAMIC(YGauge)
public:
    static constexpr int kThickness = 16;

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd *, BOOL) override {}
    // False when the window or its mark cannot be created. Created hidden.
    virtual BOOL Create(CWnd *parent, UINT id);
    // Moves the mark to a point in the ruler's client coordinates and
    // updates the ruler at once.
    void setCursorMark(CPoint clientPoint);
    void setScale(int flag, double origin, double scaleA, double scaleB);

    bool horizontal() const { return horizontal_; }
    double origin = 0, scaleA = 1, scaleB = 1;
    CWnd mark;

protected:
    explicit YGauge(bool horizontal) : horizontal_(horizontal) {}
    void OnPaint();
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }
    DECLARE_MESSAGE_MAP()
    bool horizontal_;
};

class YGaugeHor : public YGauge {
public:
    YGaugeHor() : YGauge(true) {}
};

class YGaugeVer : public YGauge {
public:
    YGaugeVer() : YGauge(false) {}
};

#pragma once
// The rulers of the editing window: control bars docked along the top
// (YGaugeHor) and the left (YGaugeVer) edge. Each holds a ruler strip
// (CmeterH, CmeterV) that draws ticks and numbers for the page coordinate
// under each of its pixels, and a thin black marker that follows the mouse.
#include "album/dialogs/CmeterTicks.h"
#include "platform/mfc/win32/AfxWin.h"

// The ruler strip: a static that paints its scale.
class Cmeter : public CStatic {
    DECLARE_DYNAMIC(Cmeter)
public:
    // Stores the scale and repaints (with erasing) unless all four equal
    // the current ones. Unit: 0 page pixels, 1 millimetres; offset: page
    // pixels at the strip's first pixel; zoom: screen pixels per page pixel;
    // resolution: page pixels per inch.
    void setScale(int unit, float offset, float zoom, int resolution);
    // Paints the strip into dc as WM_PAINT does, over a client rectangle
    // at (0, 0) of that size; nothing without a device context.
    void paint(HDC dc, const CRect &client);
    bool vertical() const { return vertical_; }

    int unit = CmeterTicks::kMillimetres;
    float offset = 0;
    float zoom = 1;
    int resolution = 180;

    static const char kFace[];
    // The face's height for a strip of thickness T: -(T * 8 / 10).
    static int fontHeight(int thickness) { return -(thickness * 8 / 10); }

protected:
    explicit Cmeter(bool vertical) : vertical_(vertical) {}
    void OnPaint();
    DECLARE_MESSAGE_MAP()
    bool vertical_;
};

class CmeterH : public Cmeter {
public:
    CmeterH() : Cmeter(false) {}
};

class CmeterV : public Cmeter {
public:
    CmeterV() : Cmeter(true) {}
};

class YGauge : public CControlBar {
    DECLARE_DYNAMIC(YGauge)
public:
    static constexpr int kThickness = 20;

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd *, BOOL) override {}
    // Creates the bar (hidden), its strip, corner box and marker; false
    // when any of them cannot be created.
    virtual BOOL Create(CWnd *parent, UINT id);
    // Moves the marker to the mouse cursor's column (row) in the strip and
    // updates the strip at once.
    void setCursorMark();
    void setScale(int unit, float offset, float zoom, int resolution) { strip().setScale(unit, offset, zoom, resolution); }

    bool horizontal() const { return horizontal_; }
    virtual Cmeter &strip() = 0;
    CStatic marker;

protected:
    explicit YGauge(bool horizontal) : horizontal_(horizontal) {}
    // The vertical bar's corner box; none on the horizontal bar.
    virtual CStatic *cornerBox() { return nullptr; }
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
    bool horizontal_;
};

class YGaugeHor : public YGauge {
public:
    YGaugeHor() : YGauge(true) {}
    Cmeter &strip() override { return meter; }
    CmeterH meter;
};

class YGaugeVer : public YGauge {
public:
    YGaugeVer() : YGauge(false) {}
    Cmeter &strip() override { return meter; }
    CmeterV meter;
    // A box beside the strip's top end; at x 24 it lies beyond the bar's
    // width of 20 and stays out of sight.
    CStatic corner;

protected:
    CStatic *cornerBox() override { return &corner; }
};

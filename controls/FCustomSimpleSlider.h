#pragma once
// Owner-drawn sliders over the system trackbar's window: arrow thumbs (one
// to three) on a sunken groove, optional ticks, snapping to one value and
// the keyboard for a single thumb. The trackbar itself never sees the
// mouse or the keys and its own position is not used; owners write the
// public members directly and hear of changes through WM_NOTIFY with the
// codes below and an FSliderNotify record.
#include "platform/mfc/win32/AfxWin.h"

// Sent by pointer with WM_NOTIFY to the direct parent. extra and rect are
// filled only for kSliderPaintChannel.
struct FSliderNotify {
    NMHDR hdr;
    int thumbCount;
    int values[3];
    int rangeMin, rangeMax;
    int lineStep, pageStep;
    LPARAM extra;
    RECT rect;
};

enum : UINT {
    kSliderPaintChannel = 1, // FCustomColorSlider: paint the channel's interior (extra: the HDC)
    kSliderMovedUp = 2,      // press-moves-nearest sliders: a single thumb moved up in one step
    kSliderMovedDown = 3,    // ... or down
    kSliderChanged = 4,      // after every value change
    kSliderValue1 = 5,       // 5, 6, 7: the value of thumb 1, 2, 3 changed
    kSliderTaken = 8,        // a press took hold of a thumb
    kSliderDragged = 9,      // a drag step was applied
    kSliderReleased = 10,    // the button was released after holding a thumb
    kSliderTaken1 = 11,      // 11, 12, 13: thumb 1, 2, 3 taken
    kSliderDragged1 = 14,    // 14, 15, 16: thumb 1, 2, 3 dragged
    kSliderReleased1 = 17,   // 17, 18, 19: thumb 1, 2, 3 released
};

class FCustomSimpleSlider : public CSliderCtrl {
    DECLARE_DYNAMIC(FCustomSimpleSlider)
public:
    FCustomSimpleSlider() = default;

    // Layout of the client rectangle: the groove, the track the thumbs move
    // on and each thumb's rectangle (client coordinates).
    virtual void CalcLayout(CRect &channel, CRect &track, CRect thumbs[3], const CRect &client);
    // Draws the whole control into dc over client (off-screen, then copied).
    virtual void DrawSlider(CDC *dc, const CRect &client);

    // 1-3 a thumb's rectangle, updating the parent at once; 5-7 the same
    // without updating; 8 the whole control without updating; 0 nothing;
    // any other value the whole control, updated at once. Invalidated in
    // the parent, which repaints what lies under the control.
    void InvalidatePart(int part);
    void SetHotPart(int part);
    // The channel shrunk by 2 on every side (the rectangle owners paint).
    void GetChannelContentRect(CRect &rect);
    // Fills and sends the record; nothing without a window.
    void SendNotify(UINT code, LPARAM extra = 0, const RECT *rect = nullptr);
    // The 8 x 8 checkerboard (bitmap 161) laid over every second pixel in
    // the face colour, outside the tick band.
    void DrawDisabled(CDC *dc, const CRect &client);

    bool isVertical() const { return m_hWnd && (GetStyle() & TBS_VERT) != 0; }
    // The value under a client point (limited to the range).
    int valueAt(CPoint p, const CRect &track) const;

    int thumbCount = 1;
    int values[3] = {0, 128, 255};
    int rangeMin = 0, rangeMax = 255;
    int lineStep = 1, pageStep = 10;
    int keepOrder = 0;
    int ticks = 0;
    int middleTick = 0;
    int snap = 0;
    int snapValue = 0;
    int hotPart = 0;
    int snapped = 0;
    CPoint snapPoint;
    int lastDragValue = 0;
    // The mail program's press: a press inside a thumb takes it at the
    // pointer's value and drags it (codes 11 + thumb, 8); a press elsewhere
    // on the track moves the nearest thumb there in one step without a drag
    // (one thumb: 2 or 3 when it moved, then 5 and 17; more: 5 + thumb and
    // 17 + thumb; then 4 and 10).
    int pressMovesNearest = 0;

    void OnPaint();
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint p);
    void OnMouseMove(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnTimer(UINT_PTR) {}
    void OnCaptureChanged(CWnd *) {}

protected:
    // The thumb a press at value v takes (1-based).
    int chooseThumb(int v) const;
    int clampValue(int v) const { return v < rangeMin ? rangeMin : v > rangeMax ? rangeMax : v; }
    // The thumb's pixel along the axis.
    int valuePixel(int v, const CRect &track) const;
    void drawThumb(CDC *dc, const CRect &thumb, int pixel, COLORREF face);
    COLORREF thumbFace(int index) const;
    void drawTicks(CDC *dc, const CRect &track, bool solidPen, bool colourMiddle);
    virtual COLORREF bandColor() const;
    virtual void drawChannel(CDC *dc, const CRect &channel);
    void pressNearest(CPoint p, const CRect &track, const CRect thumbs[3]);

    DECLARE_MESSAGE_MAP()
};

// The same with a tall channel whose interior the owner paints (code 1).
class FCustomColorSlider : public FCustomSimpleSlider {
    DECLARE_DYNAMIC(FCustomColorSlider)
public:
    void CalcLayout(CRect &channel, CRect &track, CRect thumbs[3], const CRect &client) override;
    void DrawSlider(CDC *dc, const CRect &client) override;
};

#pragma once
// Owner-drawn spin button over the system up-down window: up and down
// arrows with a repeat, and a middle band that changes the value while it
// is dragged up or down. Shift uses the big step. The control keeps its own
// value and range, writes the value into its buddy as text and reports
// every change to its parent with WM_NOTIFY (an FSpinNotify block).
#include "platform/mfc/win32/AfxWin.h"

struct FSpinNotify {
    NMHDR hdr;
    int value;
    int minimum, maximum;
    int step, bigStep;
};

enum : UINT {
    kSpinUp = 1,       // the value went up by a step
    kSpinBandDown = 2, // the middle band was pressed
    kSpinDragged = 3,  // the value changed by dragging
    kSpinReleased = 4, // the button was released
    kSpinDown = 5,     // the value went down by a step
};

class FCustomSpin : public CSpinButtonCtrl {
    DECLARE_DYNAMIC(FCustomSpin)
public:
    static constexpr UINT kBandCursor = 196;
    static constexpr UINT_PTR kRepeatTimer = 0;

    // The three parts of a client rectangle; the down arrow's first row is
    // also the band's last, where the band wins.
    struct Parts {
        CRect up, band, down;
    };
    static Parts layoutParts(const CRect &client);

    void SetPressedPart(int part);
    void notifyParent(UINT code);
    void updateBuddyText();

    int pressedPart = 0;
    int value = 0;
    int minimum = 0;
    int maximum = 255;
    int step = 1;
    int bigStep = 10;
    int repeatCount = 0;
    int dragStartValue = 0;
    int dragStartY = 0;

    void OnPaint();
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint p);
    void OnLButtonDblClk(UINT flags, CPoint p) { OnLButtonDown(flags, p); }
    void OnMouseMove(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);
    void OnTimer(UINT_PTR id);

protected:
    // 1 up arrow, 2 band, 3 down arrow, 0 none.
    int partAt(CPoint p) const;
    void stepBy(int delta);
    void setCursorFor(CPoint p);
    DECLARE_MESSAGE_MAP()
};

#pragma once
// The owner-drawn bitmap button of every bar and panel of the album's
// editing window: frames cut from a strip the button's size (0 normal,
// 1 hover, 2 selected, 3 disabled, 4 hovered and pressed), hover found by a
// 100-millisecond timer, an optional toggle, and the focus handed back to
// the main window after every release.
#include "platform/mfc/win32/AfxWin.h"

class CToolButton : public CButton {
    DECLARE_DYNAMIC(CToolButton)
public:
    static constexpr UINT_PTR kHoverTimer = 1;
    static constexpr UINT kHoverMilliseconds = 100;

    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    virtual void setBitmapId(int id);
    virtual int getBitmapId() const { return bitmapId; }
    // Repaints when the flag changes.
    virtual void setSelected(BOOL on);
    virtual BOOL isSelected() const { return selected; }
    virtual void setGreyWhenDisabled(BOOL on) { greyWhenDisabled = on; }
    virtual void setToggleStyle(BOOL on) { toggleStyle = on; }

    // The strip frame for the item state of a draw (ODS_DISABLED, ODS_SELECTED).
    virtual int frameFor(UINT itemState) const;
    BOOL isHovered() const { return hover; }

    int bitmapId = -1;
    BOOL toggleStyle = FALSE;
    BOOL selected = FALSE;
    BOOL greyWhenDisabled = TRUE;
    BOOL timerRunning = FALSE;
    BOOL hover = FALSE;

    void OnMouseMove(UINT flags, CPoint p);
    void OnTimer(UINT_PTR id);
    void OnLButtonUp(UINT flags, CPoint p);
    void OnLButtonDblClk(UINT flags, CPoint p);
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }

    DECLARE_MESSAGE_MAP()
};

// Shared by the album's bitmap buttons: copies frame `frame` of the strip
// resource `bitmapId` (three-dimensional greys mapped to the system colours)
// over the rectangle; nothing when the strip cannot be loaded.
void drawStripFrame(HDC dc, const RECT &rect, int bitmapId, int frame);
// True when the window under the screen point has the button's control id.
bool releasedOverSelf(CWnd *button, CPoint clientPoint);
// Gives the keyboard focus back to the application's main window (the
// album-wide helper).
void focusMainWindow();

#pragma once
// The bitmap button of the mode bar: frames 0 normal, 1 hover, 2 selected,
// 3 disabled; a release over the button selects it.
#include "platform/mfc/win32/AfxWin.h"

class CModeButton : public CButton {
    DECLARE_DYNAMIC(CModeButton)
public:
    static constexpr UINT_PTR kHoverTimer = 1;

    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    virtual void setBitmapId(int id);
    virtual int getBitmapId() const { return bitmapId; }
    virtual void setSelected(BOOL on);
    virtual BOOL isSelected() const { return selected; }
    // Kept for the bars that call them; they change nothing visible.
    virtual void setGreyWhenDisabled(BOOL) {}
    virtual BOOL isEnabledLook() const { return TRUE; }
    virtual void setToggleStyle(BOOL on) { toggleStyle = on; }
    virtual void setFlat(BOOL on) { flat = on; }

    int frameFor(UINT itemState) const;

    int bitmapId = -1;
    BOOL selected = FALSE;
    BOOL timerRunning = FALSE;
    BOOL hover = FALSE;
    BOOL toggleStyle = FALSE; // never read
    BOOL flat = FALSE;        // never read

    void OnMouseMove(UINT flags, CPoint p);
    void OnTimer(UINT_PTR id);
    void OnLButtonUp(UINT flags, CPoint p);
    void OnLButtonDblClk(UINT flags, CPoint p);
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }

    DECLARE_MESSAGE_MAP()
};

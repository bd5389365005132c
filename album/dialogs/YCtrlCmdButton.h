#pragma once
// An owner-drawn picture button with a latched checked state: its strip
// holds frames as wide as the button side by side (0 normal, 1 pressed or
// checked, 2 disabled). A release over the button checks it when
// auto-check is on; unchecking the others of a group is the dialog's.
#include "platform/mfc/win32/AfxWin.h"

class YCtrlCmdButton : public CButton {
    DECLARE_DYNAMIC(YCtrlCmdButton)
public:
    // Repaint without erasing when the value changes.
    virtual void setBitmapId(int id);
    virtual int getBitmapId() const { return bitmapId; }
    virtual void setChecked(bool on);
    virtual bool isChecked() const { return checked; }
    virtual void setUseDisabledFrame(bool on) { useDisabledFrame = on; }
    virtual void setAutoCheck(bool on) { autoCheck = on; }

    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    // The strip frame for an item state (ODS_SELECTED, ODS_DISABLED).
    int frameFor(UINT itemState) const;

    int bitmapId = -1;
    bool autoCheck = true;
    bool checked = false;
    bool useDisabledFrame = false;

    void OnLButtonUp(UINT flags, CPoint p);
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }

    DECLARE_MESSAGE_MAP()
};

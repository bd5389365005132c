#pragma once
// The bitmap button of the mode bar: the tool button's strip, hover and
// focus, with frames 0 normal, 1 hover, 2 selected, 3 disabled (selected
// before hover, no pressed frame) and a release over the button that
// selects it instead of toggling.
#include "album/dialogs/CToolButton.h"

class CModeButton : public CToolButton {
    DECLARE_DYNAMIC(CModeButton)
public:
    // Kept for the bars that call them; they change nothing visible.
    void setGreyWhenDisabled(BOOL) override {}
    virtual BOOL isEnabledLook() const { return TRUE; }
    virtual void setFlat(BOOL on) { flat = on; }

    int frameFor(UINT itemState) const override;

    BOOL flat = FALSE; // never read

    void OnLButtonUp(UINT flags, CPoint p);

    DECLARE_MESSAGE_MAP()
};

#pragma once
// The colour and line-width pop-ups of the colour panel. So far a plain
// pop-up window over the owner's list that reports a pick to the owner
// with WM_NOTIFY (control id 192 or 193, code 1 an entry, 2 a new one);
// the owner reads the chosen index and destroys it.
#include "framework/core/Array.h"
#include "framework/core/colour/FColor.h"
#include "platform/mfc/win32/AfxWin.h"

class YPopSelectBase : public CWnd {
public:
    static constexpr UINT kPicked = 1;
    static constexpr UINT kNew = 2;

    int chosenIndex() const { return index_; }
    // What a click on an entry (or the new-entry button) does.
    void pick(int index, UINT code);

protected:
    BOOL createAt(CPoint topLeft, CWnd *owner, int width, int height, LPCSTR title, int index, UINT controlId);
    CWnd *owner_ = nullptr;
    int index_ = -1;
    UINT controlId_ = 0;
};

class YPopColorSelect : public YPopSelectBase {
public:
    static constexpr UINT kControlId = 192;
    BOOL Show(CPoint topLeft, CWnd *owner, const QZ::Array<QZ::WRGBColor> *palette, int index);
};

class YPopLineSelect : public YPopSelectBase {
public:
    static constexpr UINT kControlId = 193;
    BOOL Show(CPoint topLeft, CWnd *owner, const QZ::Array<float> *widths, int index);
};

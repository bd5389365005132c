#pragma once
// The photo clip dialog's shape list: 48 shapes in two columns, painted from
// a cached picture of the sharp-edged or the soft-edged set (bitmaps 224 and
// 225, with the mark 223 of no clipping in cell 0). The list box is only a
// scrolling surface; its own keys and clicks are swallowed.
#include "platform/mfc/win32/AfxWin.h"

class CCtrlMaskList : public CListBox {
public:
    static constexpr int kShapes = 48;
    static constexpr int kRows = 24;
    static constexpr UINT kSharpSet = 224, kSoftSet = 225, kNoClipMark = 223;

    void initLayout();
    void selectIndex(int index);
    void setSharpSet(bool sharp);
    bool sharpSet() const { return sharp_; }
    int selection() const { return selection_; }
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    int scrollPosition() const { return scroll_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // The shape under a client point, limited to the list.
    int hitTest(CPoint point) const;
    virtual void selectionChanged(int /*index*/) {}

    void OnPaint();
    void OnVScroll(UINT code, UINT position, CScrollBar *bar);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnSwallowKey(UINT, UINT, UINT) {}
    void OnSwallowMouse(UINT, CPoint) {}
    void OnSetFocus(CWnd *) {}
    // Kept from the list box, which would size its scroll bar to its (no)
    // items and so undo the picture's scroll range.
    void OnSize(UINT, int, int) {}

private:
    void buildPicture(CDC &dc, CBitmap &picture, UINT resource);
    void redraw();
    void paint(CDC &dc);
    CBitmap sharpPicture_, softPicture_;
    bool sharp_ = true;
    bool initialised_ = false;
    int cellWidth_ = 0, cellHeight_ = 0;
    int totalWidth_ = 0, totalHeight_ = 0;
    int scroll_ = 0;
    bool enabled_ = true;
    int selection_ = 0;
    DECLARE_MESSAGE_MAP()
};

#pragma once
// The mesh dialog's grid of the 80 preset patterns, four to a row, each a
// filled outline. The list box is only a scrolling surface: the grid is
// painted from two prepared sheets (enabled and pale), the list box's own
// keys and clicks are swallowed, and a click picks the pattern under it.
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "platform/mfc/win32/AfxWin.h"

#include <vector>

class MeshPtnList : public CListBox {
public:
    static constexpr int kPatterns = 80;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 20;

    void prepare();
    void setEnabled(bool enabled);
    void select(int index);
    int selection() const { return selection_; }
    bool prepared() const { return prepared_; }
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    int scrollPosition() const { return scroll_; }
    // The pattern under a client point, clamped to the grid.
    int hitTest(CPoint point) const;
    virtual void selectionChanged(int /*index*/) {}

    // How many outlines the sheets were drawn from.
    static int outlineRequests;

    void OnPaint();
    void OnVScroll(UINT code, UINT position, CScrollBar *bar);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnSwallowKey(UINT, UINT, UINT) {}
    void OnSwallowMouse(UINT, CPoint) {}
    void OnSetFocus(CWnd *) {}
    // Kept from the list box, which would size its scroll bar to its (no)
    // items and so undo the sheet's scroll range.
    void OnSize(UINT, int, int) {}

private:
    void paint(CDC &dc);
    void repaint();
    void setScroll(int position);
    CBitmap sheet_, paleSheet_;
    bool prepared_ = false;
    int cellWidth_ = 0, cellHeight_ = 0;
    int sheetWidth_ = 0, sheetHeight_ = 0;
    int scroll_ = 0;
    bool enabled_ = false;
    int selection_ = 0;
    DECLARE_MESSAGE_MAP()
};

// A preset's outline at an amount mapped by (x × sx + ox, y × sy + oy) and
// flattened into integer polygon points; empty for no preset.
std::vector<POINT> meshOutlinePolygon(int pattern, float amount, float sx, float ox, float sy, float oy);

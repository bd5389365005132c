#pragma once
// A list box used only as a scrolling surface for a grid of equal cells
// painted from a prepared sheet: the derived list lays the cells out, draws
// its sheets and says which one shows; the base scrolls, paints the shown
// sheet with a double frame round the selected cell, picks the cell under a
// click and swallows the list box's own keys and clicks.
#include "platform/mfc/win32/AfxWin.h"

class YCtrlCellSheet : public CListBox {
public:
    int selection() const { return selection_; }
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    int scrollPosition() const { return scroll_; }
    // The cell under a client point, clamped to the grid.
    int hitTest(CPoint point) const;
    virtual void selectionChanged(int /*index*/) {}

    void OnPaint();
    void OnVScroll(UINT code, UINT position, CScrollBar *bar);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnSwallowKey(UINT, UINT, UINT) {}
    void OnSwallowMouse(UINT, CPoint) {}
    void OnSetFocus(CWnd *) {}
    // Kept from the list box, which would size its scroll bar to its (no)
    // items and so undo the sheet's scroll range.
    void OnSize(UINT, int, int) {}

protected:
    YCtrlCellSheet(int cells, int columns) : cells_(cells), columns_(columns) {}
    // Sets the cell size (measured with the scroll bar shown); the sheet is
    // the grid's.
    void layOut(int cellWidth, int cellHeight);
    // The sheets are drawn: painting starts and the scroll range is set.
    void sheetsReady();
    // The sheet painted now; none before sheetsReady.
    virtual CBitmap *shownSheet() = 0;
    // Selects the cell, scrolling it into view.
    void moveSelection(int index);
    void repaint();

    const int cells_, columns_;
    int cellWidth_ = 0, cellHeight_ = 0;
    int sheetWidth_ = 0, sheetHeight_ = 0;
    int scroll_ = 0;
    bool enabled_ = true;
    bool ready_ = false;
    int selection_ = 0;

private:
    void paint(CDC &dc);
    DECLARE_MESSAGE_MAP()
};

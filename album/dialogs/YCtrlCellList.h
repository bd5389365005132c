#pragma once
// The base of the album's picker grids (swatches, line widths): cells of a
// size at a pitch in columns and rows over the owner's items, one selected;
// a press, drag and release over a cell selects it, and the release sends
// the parent WM_NOTIFY with kPicked. The kinds draw the cells.
#include "platform/mfc/win32/AfxWin.h"

class YCtrlCellList : public CStatic {
    DECLARE_DYNAMIC(YCtrlCellList)
public:
    static constexpr UINT kPicked = 1;

    YCtrlCellList(int columns, int rows) : columns(columns), rows(rows) {}

    int columns;
    int rows;

    // Repaints.
    bool SetCurSel(int index);
    int GetCurSel() const { return selected_; }
    // The cell under a client point; −1 outside, between cells, or past the
    // items.
    int hitTest(CPoint point) const;

    virtual int pitch() const = 0;
    virtual int cellSize() const = 0;
    // Cell i's rectangle in client coordinates.
    CRect cellRect(int i) const;

    BOOL OnEraseBkgnd(CDC *) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);

protected:
    virtual int itemCount() const = 0;
    // The cell under the point selected, when there is one; its index or -1.
    int selectAt(CPoint point);
    int selected_ = -1;

    DECLARE_MESSAGE_MAP()
};

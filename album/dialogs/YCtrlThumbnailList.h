#pragma once
// A scrolling grid of equal cells, one per item, each under a numbered label
// (the page number, and the page's marker when it has one). The base lays
// the grid out, scrolls it, paints the background and the labels, follows
// the mouse and tells its parent which item was clicked; derived lists draw
// the items (the album's page list draws page thumbnails).
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>

class YCtrlThumbnailList : public CWnd {
    DECLARE_DYNAMIC(YCtrlThumbnailList)
public:
    // WM_NOTIFY code of a left click on an item.
    static constexpr UINT kNotifyClick = 1;
    // The record sent with kNotifyClick.
    struct ClickNotify {
        NMHDR header;
        int32_t index;
        int32_t other; // always -1
    };

    YCtrlThumbnailList();
    ~YCtrlThumbnailList() override;

    // A visible child window of its own class, registered once per process.
    virtual BOOL Create(const RECT &rect, CWnd *parent, UINT id);
    // Draws item `index` into its rectangle; the base fills it grey.
    virtual void drawItem(CDC *dc, int index, int x, int y, int width, int height);
    // The owner's periodic refresh turn; nothing in the base.
    virtual void idle();

    // Columns, rows and scroll bars for the item count and the window size;
    // both scroll positions go back to 0.
    void Layout();
    // False for an index outside 0 … count − 1.
    bool GetItemRect(int index, RECT &rect) const;
    // The first item whose rectangle holds the client point, or -1 (labels
    // and gaps are no hits).
    int HitTest(int x, int y) const;
    // Draws one item at once through a client device context.
    void RedrawItem(int index);
    // The number and marker labels; with no scroll pair, the current
    // positions.
    void DrawLabels(CDC *dc, const POINT *scroll = nullptr);
    // One line of the vertical bar down (true) or up.
    void WheelStep(bool down);

    // The label boxes of item n (number box 30 × 16, marker box 98 × 16 to
    // its right) at the given scroll positions.
    void labelBoxes(int index, int hpos, int vpos, RECT &number, RECT &marker) const;
    // The current scroll positions (0 for a bar that is not shown).
    int horizontalPos() const;
    int verticalPos() const;

    int m_cellWidth = 148;
    int m_cellHeight = 129;
    int m_count = 0;
    int m_columns = 0;
    int m_rows = 0;
    int m_selected = -1;
    bool m_leftDrag = false;
    bool m_rightDrag = false;
    int m_pressX = 0, m_pressY = 0;
    int m_currentX = 0, m_currentY = 0;
    bool m_moved = false;
    int m_pressed = -1;

protected:
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CScrollBar *bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar *bar);
    void OnLButtonDown(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);
    void OnMouseMove(UINT flags, CPoint p);
    void OnLButtonDblClk(UINT flags, CPoint p);
    void OnRButtonDown(UINT flags, CPoint p);
    void OnRButtonUp(UINT flags, CPoint p);
    void OnCaptureChanged(CWnd *wnd);

    void scrollBy(int bar, UINT code, int cell);
    void cancelLeftDrag();

    bool inLayout_ = false;

    DECLARE_MESSAGE_MAP()
};

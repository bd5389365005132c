#pragma once
// One cell of the album's owner-drawn icon lists (the stamp list and the
// album list), drawn off-screen in the list's font and copied to the target
// in one blit: the item's bounds in grey, the icon rectangle in the button
// face with a 3-D frame and, for a selected or drop-highlighted item, a
// 4-pixel highlight frame; the owner draws the picture into pictureArea();
// then the label on its band and the focus rectangle.
#include "platform/mfc/win32/AfxWin.h"

class ThumbnailCell {
public:
    // The item's data, or 0 when the item has none or needs no drawing
    // (outside the client area or the target's clip box) or no off-screen
    // bitmap can be made.
    LPARAM begin(CListCtrl &list, CDC *target, int index);
    CDC &surface() { return memory_; }
    // The icon rectangle inset by 5, in cell coordinates.
    CRect pictureArea() const;
    // Draws the label and the focus rectangle and copies the cell.
    void finish(const CString &label);
    ~ThumbnailCell();

private:
    CDC memory_;
    CBitmap picture_;
    CBitmap *oldBitmap_ = nullptr;
    CFont *oldFont_ = nullptr;
    CDC *target_ = nullptr;
    CRect bounds_, icon_, label_;
    UINT state_ = 0;
    bool selected_ = false;
};

// The reflected NM_CUSTOMDRAW of those lists: item drawing is asked for,
// each item is drawn by draw(dc, index) and the default drawing skipped.
template <typename Draw> LRESULT thumbnailCustomDraw(NMHDR *header, Draw draw)
{
    auto *stage = reinterpret_cast<NMLVCUSTOMDRAW *>(header);
    switch (stage->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        draw(CDC::FromHandle(stage->nmcd.hdc), int(stage->nmcd.dwItemSpec));
        return CDRF_SKIPDEFAULT;
    default:
        return 0;
    }
}

// The first item whose bounds hold the pointer, or -1 (a double-click
// between items hits none).
int itemUnderCursor(CListCtrl &list);

// Detaches every item's record from its item and deletes it (with the
// thumbnail it holds).
template <typename Record> void deleteItemRecords(CListCtrl &list)
{
    for (int i = 0; i < list.GetItemCount(); ++i) {
        Record *record = reinterpret_cast<Record *>(list.GetItemData(i));
        list.SetItemData(i, 0);
        delete record;
    }
}

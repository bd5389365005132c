#pragma once
// The parts palette's picture list: the album's stamp list (its custom
// draw, thumbnail size, drag start) over the mail program's PartItem
// records and QZWData thumbnails. Each item is a framed thumbnail square
// with its name below, made the first time the item is drawn and kept. A
// double-click on an item, or a drag that ends on the target window,
// reaches the parent as a PartListNotify. User-interface thread only.
#include "album/dialogs/YCtrlStampList.h"
#include "mail/app/PartItems.h"

class CPartListCtrl : public YCtrlStampList {
public:
    static constexpr UINT kNotifyId = 3009;

    // The window over which a drag may end.
    void SetTargetWindow(HWND window) { m_target = window; }
    HWND targetWindow() const { return m_target; }
    BOOL SetThumbnailSize(int size) { return setThumbnailSize(size); }
    PartItem *partItem(int index) const { return reinterpret_cast<PartItem *>(GetItemData(index)); }

    // Appends an item at the end (the list sorts by text) with the record
    // as its data; the list owns it from here.
    void appendPart(std::unique_ptr<PartItem> item);
    // Frees every item's record and thumbnail, then deletes the items.
    void clearParts();

    void DrawStampItem(CDC *dc, int index) override;

    // The stored thumbnail of an archive entry decoded toward width x
    // height, or none (unreadable or not a picture).
    static QZWData *loadArchiveThumbnail(const PartItem &item, int width, int height);

protected:
    void OnDoubleClick(NMHDR *header, LRESULT *result);
    void OnMouseMove(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);
    void OnDestroy();
    void notifyParent(int item, bool dropped, POINT screen);

    HWND m_target = nullptr;

    DECLARE_MESSAGE_MAP()
};

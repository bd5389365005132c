#pragma once
// The owner-drawn icon list of pictures: the image files of a folder or the
// entries of a parts archive. Each item is a framed thumbnail square with its
// name below; thumbnails load the first time their item is drawn and are
// kept. A double-click on an item, or a drag that ends on the page the album
// view shows, reaches the parent as a StampNotify, and the parent places the
// picture. User-interface thread only.
#include "platform/mfc/win32/AfxWin.h"

namespace QZ {
class FBitmap;
class ThumbnailImage;
} // namespace QZ

// One picture of the list, its item data (the list owns it from insertion).
struct StampItem {
    StampItem();
    ~StampItem();
    StampItem(const StampItem &) = delete;
    StampItem &operator=(const StampItem &) = delete;

    CString path; // the image file, or the archive of an entry
    CString name; // the file name, or the entry's "name"
    int bodyOffset = 0, bodySize = 0;   // "bpos", "bsiz" (0 for a file)
    int thumbOffset = 0, thumbSize = 0; // "tpos", "tsiz" (0 for a file)
    QZ::ThumbnailImage *thumbnail = nullptr; // loaded on first drawing; freed by the list

    // Records alive in the process (for the tests).
    static int liveCount();
};

// What the list sends its parent with WM_NOTIFY (wParam 0).
struct StampNotify {
    NMHDR hdr;    // the list, idFrom 1072 whatever the list's own id, code 0
    int item;     // the item's index
    BYTE dropped; // 0 a double-click, 1 a drop
    POINT point;  // a drop's pointer position on the screen; 0, 0 otherwise
};

class YCtrlStampList : public CListCtrl {
    DECLARE_DYNAMIC(YCtrlStampList)
public:
    static constexpr UINT kNotifyId = 1072;
    // The program's cursors while dragging: over the page, and elsewhere.
    static constexpr UINT kCursorOverPage = 139, kCursorElsewhere = 140;

    YCtrlStampList();
    ~YCtrlStampList() override;

    // Draws one item through an off-screen bitmap onto the target.
    virtual void DrawStampItem(CDC *dc, int index);
    // The size asked of the thumbnail loaders (128 at first). A change
    // redraws every item; cached thumbnails stay as they are. TRUE.
    BOOL setThumbnailSize(int size);
    int thumbnailSize() const { return m_thumbnailSize; }
    StampItem *itemRecord(int index) const { return reinterpret_cast<StampItem *>(GetItemData(index)); }

    // An archive entry's thumbnail decoded at a size hint of width x height,
    // or none (an unreadable entry or a picture that does not decode).
    static QZ::ThumbnailImage *loadThumbnailFromArchive(const StampItem &item, int width, int height);

    bool isDragging() const { return m_dragging; }

protected:
    void OnCustomDraw(NMHDR *header, LRESULT *result);
    void OnDoubleClick(NMHDR *header, LRESULT *result);
    void OnBeginDrag(NMHDR *header, LRESULT *result);
    void OnMouseMove(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);
    void OnLButtonDown(UINT flags, CPoint p);
    void OnDestroy();

    // Whether the screen point lies strictly inside the page of the main
    // frame's active album view.
    bool isOverPage(POINT screen) const;
    void notifyParent(int item, bool dropped, POINT screen);

    int m_thumbnailSize = 128;
    bool m_dragging = false;
    int m_dragItem = -1;

    DECLARE_MESSAGE_MAP()
};

// The owners' thumbnail size change: the list's image list is made again at
// size x size (ILC_COLORDDB) with an icon spacing of size + 24, the list
// takes the size, is arranged and shows item 0. The owner lists its items
// again first.
void SetStampThumbnailSize(YCtrlStampList &list, CImageList &images, int size);
// Frees every item's record and thumbnail, then deletes the items.
void EmptyStampList(YCtrlStampList &list);
// Appends the pictures of a folder (its image files; folders and system
// files left out) or, for a path ending in ".ifi", the entries of a parts
// archive. An archive that cannot be opened or read adds nothing.
void FillStampList(YCtrlStampList &list, const CString &path);
// The whole picture of an item as a new bitmap (the caller's), or none when
// it does not decode: true then. False when an archive entry's bytes cannot
// be read (its size outside 0..0x7FFFFFF, or not inside the archive).
bool LoadStampPicture(const StampItem &item, QZ::FBitmap *&picture);

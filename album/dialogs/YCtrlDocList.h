#pragma once
// The album chooser's icon list (list control 1288 of dialog 265): each
// album is its cover thumbnail in a frame with its title below. The list
// draws its items itself, reads each thumbnail from the album's info file
// (Bramwick.INI) the first time the item is drawn and keeps it; a
// double-click on an item reaches the parent as WM_NOTIFY (wParam 0) with
// the start of an NMLISTVIEW: header {list, 1288, 0}, the item, then zeros.
// User-interface thread only.
#include "platform/mfc/win32/AfxWin.h"

namespace QZ {
class FBitmap;
} // namespace QZ

// One album of the list, its item data (the list owns it from insertion).
struct DocListItem {
    DocListItem();
    ~DocListItem();
    DocListItem(const DocListItem &) = delete;
    DocListItem &operator=(const DocListItem &) = delete;

    CString folderPath;
    CString title;
    int fields[4] = {0, 0, 0, 0}; // the chooser's own
    QZ::FBitmap *thumbnail = nullptr; // loaded on first drawing; freed with the record

    // Records alive in the process (for the tests).
    static int liveCount();
};

class YCtrlDocList : public CListCtrl {
    DECLARE_DYNAMIC(YCtrlDocList)
public:
    static constexpr UINT kNotifyId = 1288;

    // Draws one item through an off-screen bitmap onto the target.
    virtual void DrawItem(CDC *dc, int index);
    DocListItem *itemRecord(int index) const { return reinterpret_cast<DocListItem *>(GetItemData(index)); }
    // Appends an album (taking the record); its text is the title.
    int addAlbum(DocListItem *record);

    int m_thumbnailSize = 128;

protected:
    void OnCustomDraw(NMHDR *header, LRESULT *result);
    void OnDoubleClick(NMHDR *header, LRESULT *result);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()
};

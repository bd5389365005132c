#pragma once
// An icon-view list of the files of one shell folder, each drawn as a grey
// tile with its picture reduced to fit and its name underneath, optionally
// limited to a list of extensions. Pictures are loaded through the image-IO
// bridge the first time an item is drawn and kept with the item; a folder
// watcher makes the list reload itself 100 ms after the last change.
#include "controls/FolderWatcher.h"
#include "controls/ShellHelpers.h"

#include "platform/mfc/win32/AfxWin.h"

namespace QZ {
class ThumbnailImage;
}

class FShellThumbnailCtrl : public CListCtrl {
    DECLARE_DYNCREATE(FShellThumbnailCtrl)
public:
    // One per list item, in its parameter; owned by the item.
    struct ItemData {
        LPITEMIDLIST list = nullptr;              // absolute, owned
        QZ::ThumbnailImage *thumbnail = nullptr;  // owned; null until drawn or when loading failed
        int seen = 1;
    };

    FShellThumbnailCtrl();
    ~FShellThumbnailCtrl() override;

    // A "SysListView32" window named windowName ("FShellListCtrl" when none).
    virtual BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id, LPCSTR windowName = nullptr);
    // Draws one item into dc (the item pre-paint stage of custom draw).
    virtual void DrawCustomItem(CDC *dc, int index);

    // Stores the side of the square picture cell and sets the view up for it;
    // call once before use.
    void SetThumbnailSize(int size);
    // Shows the folder (nothing when it is the one shown), tells the
    // ancestors and watches it.
    void SetFolder(LPCITEMIDLIST list);
    // Extensions with their dot, compared ignoring case; empty shows every
    // file. Reloads the folder.
    void SetExtensions(const CStringArray &extensions);
    // Index of the first item whose list equals list, or -1.
    int FindItem(LPCITEMIDLIST list) const;
    // Reloads the shown folder from its list; 1.
    int LoadFolder(LPCITEMIDLIST list);

    LPCITEMIDLIST folderList() const { return m_folder; }
    const FFolderWatcher &watcher() const { return m_watcher; }
    ItemData *itemData(int index) const { return reinterpret_cast<ItemData *>(GetItemData(index)); }

    BYTE m_multipleSelection = 0;
    BYTE m_thumbnailLoadFlag = 0;

protected:
    // Draws one item; with preferPreview from the small copy in "S\" when
    // there is one.
    void drawItem(CDC *dc, int index, bool preferPreview);
    void ApplyThumbnailSize();
    void NotifyAncestors();
    LRESULT OnFolderChanged(WPARAM, LPARAM);
    void OnTimer(UINT_PTR id);
    BOOL OnEraseBkgnd(CDC *dc);
    void OnCustomDraw(NMHDR *header, LRESULT *result);
    void OnDeleteItem(NMHDR *header, LRESULT *result);
    void OnDestroy();
    void freeItemData(int index);

    LPITEMIDLIST m_folder = nullptr;
    CStringArray m_extensions;
    FFolderWatcher m_watcher;
    int m_refreshTimer = -1;
    CImageList m_imageList;
    int m_textHeight = 16;
    int m_thumbnailSize = 80;

    DECLARE_MESSAGE_MAP()
};

// The album's variant: a picture's small copy of the same name in the
// sub-folder "S" of its folder is drawn instead when it exists.
class FShellThumbnailCtrl2 : public FShellThumbnailCtrl {
    DECLARE_DYNCREATE(FShellThumbnailCtrl2)
public:
    void DrawCustomItem(CDC *dc, int index) override;
};

// The path of the file of the same name in the sub-folder "S" of the file's
// folder.
CString previewCopyPath(const CString &path);

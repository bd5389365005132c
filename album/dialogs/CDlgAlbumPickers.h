#pragma once
// The design pickers of the album's document commands: a page background,
// a cover and a binding chosen from the thumbnails of a data folder, and the
// new-page dialog (a copy of the current page or a layout template). The
// caller sets the members before DoModal and reads them after OK; OK without
// a click returns what was handed in. None keeps a saved state.
#include "controls/FResizeDialog.h"
#include "controls/ShellThumbnailCtrl.h"
#include "framework/core/Array.h"

class CAlbumPage;

// The background and cover pickers: a genre combo box over the genre file's
// folders below the page texture folder, and the genre's thumbnails.
class CDlgGenrePicker : public FResizeDialog {
    DECLARE_DYNAMIC(CDlgGenrePicker)
public:
    BOOL OnInitDialog() override;

    FShellThumbnailCtrl2 m_list;
    CComboBox m_genre;
    // The chosen texture: the current one before DoModal; empty after a
    // click outside every item (OK is then disabled).
    CString m_path;
    QZ::Array<CString> m_genres{0, 16};

protected:
    CDlgGenrePicker(UINT templateId, int listId, int genreId, const char *genreFile, bool coverImages, CWnd *parent);
    void DoDataExchange(CDataExchange *dx) override;
    CString genreFolder() const;
    void choose(int index);

    void OnGenre();
    void OnListClick(NMHDR *header, LRESULT *result);
    void OnListChanged(NMHDR *header, LRESULT *result);
    void OnListDoubleClick(NMHDR *header, LRESULT *result);
    void OnGetMinMaxInfo(MINMAXINFO *info);

    int listId_, genreId_;
    const char *genreFile_;
    bool coverImages_;

    DECLARE_MESSAGE_MAP()
};

// "背景の変更": a background for an inner page, genres of "ALIASPAGE.INI".
class CDlgAlbumBack : public CDlgGenrePicker {
    DECLARE_DYNAMIC(CDlgAlbumBack)
public:
    explicit CDlgAlbumBack(CWnd *parent = nullptr);
};

// "表紙の変更": a cover, genres of "ALIASCOVER.INI".
class CDlgAlbumFront : public CDlgGenrePicker {
    DECLARE_DYNAMIC(CDlgAlbumFront)
public:
    explicit CDlgAlbumFront(CWnd *parent = nullptr);
};

// "綴じの変更": a binding texture of the binding folder; the list's first
// thumbnail stands for no binding (an empty path).
class CDlgAlbumRing : public FResizeDialog {
    DECLARE_DYNAMIC(CDlgAlbumRing)
public:
    explicit CDlgAlbumRing(CWnd *parent = nullptr);
    BOOL OnInitDialog() override;

    FShellThumbnailCtrl m_list;
    CString m_path;

protected:
    void DoDataExchange(CDataExchange *dx) override;
    void choose(int index);
    void OnListClick(NMHDR *header, LRESULT *result);
    void OnListChanged(NMHDR *header, LRESULT *result);
    void OnListDoubleClick(NMHDR *header, LRESULT *result);
    void OnGetMinMaxInfo(MINMAXINFO *info);

    DECLARE_MESSAGE_MAP()
};

// "新規ページ": pages made from a layout template or copies of the current
// page. The page copy handed in is the dialog's: it is deleted when the
// window is destroyed (or with the dialog when no window was made).
class CDlgNewPage : public FResizeDialog {
    DECLARE_DYNAMIC(CDlgNewPage)
public:
    explicit CDlgNewPage(CWnd *parent = nullptr);
    ~CDlgNewPage() override;
    BOOL OnInitDialog() override;

    FShellThumbnailCtrl m_list;
    int m_count = 1;
    CString m_templatePath;
    // Kept for the caller, unchanged.
    CString m_texturePath, m_bindingPath;
    bool m_canDuplicate = true;
    // True: pages of the template; false: copies of the current page.
    bool m_fromTemplate = true;
    CAlbumPage *m_pageCopy = nullptr;

protected:
    void DoDataExchange(CDataExchange *dx) override;
    void choose(int index);
    void OnDuplicate();
    void OnTemplate();
    void OnListClick(NMHDR *header, LRESULT *result);
    void OnListChanged(NMHDR *header, LRESULT *result);
    void OnListDoubleClick(NMHDR *header, LRESULT *result);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()
};

/*
 * Runs the thumbnail dialogs that let the user choose a texture or a template file. Each one opens
 * by attaching its controls, anchoring them for resizing, filling the list from a host folder and
 * selecting the path the caller handed in. Clicks and selection changes, from mouse or keyboard,
 * both end in the dialog's choose(), which stores the item's path where the caller reads it after
 * DoModal. The dialogs differ in what choose() does with an index that has no item: the genre and
 * binding pickers clear the path, while the new-page dialog keeps it. Folder filling, path lookup
 * and the minimum window size are shared with CDlgNewAlbum2.
 */
#include "album/dialogs/CDlgAlbumPickers.h"

#include "album/dialogs/AlbumDialogHost.h"
#include "album/dialogs/CDlgNewAlbum2.h"
#include "album/dialogs/resource.h"
#include "album/model/CAlbumPage.h"

#include <cstring>

namespace {

// Grip right and bottom, the list with all four edges, OK and Cancel right
// and bottom.
void anchorControls(FResizeDialog &dialog, int listId)
{
    // Anchored to right and bottom only, a control keeps its size and moves with the corner; the
    // list, tied to all four edges, takes up the growth.
    const int corner = FResizeDialogData::Right | FResizeDialogData::Bottom;
    dialog.AddResizeControl(IDC_PICKER_GRIP, corner);
    dialog.AddResizeControl(listId, FResizeDialogData::Left | FResizeDialogData::Right | FResizeDialogData::Top |
                                        FResizeDialogData::Bottom);
    dialog.AddResizeControl(IDOK, corner);
    dialog.AddResizeControl(IDCANCEL, corner);
}

void setUpList(FShellThumbnailCtrl &list, bool coverImages, bool loadOption)
{
    CStringArray extensions;
    extensions.Add(".qzf");
    extensions.Add(".png");
    extensions.Add(".jpg");
    if (coverImages)
        extensions.Add(".qzb");
    list.SetThumbnailSize(128);
    if (loadOption)
        list.m_thumbnailLoadFlag = 1;
    list.SetExtensions(extensions);
}

// The item a selection change made selected, or -1 for any other change.
int newlySelected(NMHDR *header)
{
    const auto *change = reinterpret_cast<const NMLISTVIEW *>(header);
    // Moving the selection from item 2 to item 5 sends one change for each: item 2 loses the state
    // and gives -1, item 5 gains it and gives 5. Changes of focus alone also give -1.
    if (!(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) ||
        (change->uOldState & LVIS_SELECTED))
        return -1;
    return change->iItem;
}

bool hasItemData(const FShellThumbnailCtrl &list, int index)
{
    // The range is tested first, so itemData() is asked only about an index the list holds.
    return index >= 0 && index < list.GetItemCount() && list.itemData(index) != nullptr;
}

void enableOk(CDialog &dialog, bool on)
{
    if (CWnd *ok = dialog.GetDlgItem(IDOK))
        ok->EnableWindow(on);
}

} // namespace

// ---- background and cover --------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgGenrePicker, FResizeDialog)

BEGIN_MESSAGE_MAP(CDlgGenrePicker, FResizeDialog)
ON_WM_GETMINMAXINFO()
ON_CBN_SELCHANGE(IDC_BACK_GENRE, OnGenre)
ON_CBN_SELCHANGE(IDC_FRONT_GENRE, OnGenre)
ON_NOTIFY(NM_CLICK, IDC_BACK_LIST, OnListClick)
ON_NOTIFY(NM_CLICK, IDC_FRONT_LIST, OnListClick)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_BACK_LIST, OnListChanged)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_FRONT_LIST, OnListChanged)
ON_NOTIFY(NM_DBLCLK, IDC_BACK_LIST, OnListDoubleClick)
ON_NOTIFY(NM_DBLCLK, IDC_FRONT_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CDlgGenrePicker::CDlgGenrePicker(UINT templateId, int listId, int genreId, const char *genreFile, bool coverImages,
                                 CWnd *parent)
    : FResizeDialog(templateId, parent), listId_(listId), genreId_(genreId), genreFile_(genreFile),
      coverImages_(coverImages)
{
}

void CDlgGenrePicker::DoDataExchange(CDataExchange *dx)
{
    FResizeDialog::DoDataExchange(dx);
    // The exchange runs again when OK saves the dialog's data; the controls are attached on the
    // first pass only.
    if (m_list.m_hWnd)
        return;
    DDX_Control(dx, listId_, m_list);
    DDX_Control(dx, genreId_, m_genre);
}

BOOL CDlgGenrePicker::OnInitDialog()
{
    // Must come first: the base class runs the data exchange that attaches the list and the combo
    // box used below.
    FResizeDialog::OnInitDialog();
    anchorControls(*this, listId_);

    const CString current = CDlgNewAlbum2::genreKeyOf(m_path);
    CStringArray names;
    // Fills two parallel arrays, the folder keys in m_genres and the display names in names. The
    // combo box index is later used as an index into m_genres, so the box must keep the order of
    // insertion.
    CDlgNewAlbum2::readGenres(AlbumDialogHost::get().pageTextureFolder() + genreFile_, m_genres, names);
    int selection = -1;
    for (int i = 0; i < m_genres.size(); ++i) {
        m_genre.AddString(names[i]);
        if (selection < 0 && std::strcmp(m_genres[i], current) == 0) // byte for byte, as the keys are stored
            selection = i;
    }
    // With no genre matching the current path, the first one is shown. SetCurSel sends no
    // CBN_SELCHANGE, so OnGenre() does not run and the folder has to be shown explicitly below.
    if (m_genres.size() > 0)
        m_genre.SetCurSel(selection >= 0 ? selection : 0);

    // The current item's selection comes back as a change to the same path.
    setUpList(m_list, coverImages_, false);
    CDlgNewAlbum2::showFolder(m_list, genreFolder());
    // The list must already hold the folder's items, or there would be nothing to select.
    CDlgNewAlbum2::selectPath(m_list, m_path);
    return TRUE;
}

CString CDlgGenrePicker::genreFolder() const
{
    // No combo window and no selection both give -1, which results in an empty folder name.
    const int selection = m_genre.m_hWnd ? m_genre.GetCurSel() : -1;
    if (selection < 0 || selection >= m_genres.size())
        return CString();
    return AlbumDialogHost::get().pageTextureFolder() + m_genres[selection];
}

// Only the list changes; m_path keeps the earlier choice until an item is chosen in the new genre.
void CDlgGenrePicker::OnGenre() { CDlgNewAlbum2::showFolder(m_list, genreFolder()); }

void CDlgGenrePicker::choose(int index)
{
    // A negative index is a click beside the items: it clears the choice and disables OK, so the
    // dialog cannot be confirmed with an empty path that way.
    if (index < 0) {
        m_path.Empty();
        enableOk(*this, false);
        return;
    }
    // An item without data has no path to read, so the earlier choice and the state of OK both
    // stay.
    if (!hasItemData(m_list, index))
        return;
    m_path = CDlgNewAlbum2::itemPath(m_list, index);
    enableOk(*this, true);
}

void CDlgGenrePicker::OnListClick(NMHDR *header, LRESULT *result)
{
    *result = 0;
    // A click outside every item arrives with iItem -1, which choose() takes as clearing. A click
    // on a new item also arrives as a selection change; choosing the same item twice does no harm.
    choose(reinterpret_cast<const NMITEMACTIVATE *>(header)->iItem);
}

void CDlgGenrePicker::OnListChanged(NMHDR *header, LRESULT *result)
{
    *result = 0;
    const int item = newlySelected(header);
    // Here -1 means a change to ignore, not an empty click. Passed on, it would clear the path
    // each time an item lost its selection.
    if (item >= 0)
        choose(item);
}

// The clicks have already chosen the item; a double click neither confirms nor closes the dialog.
void CDlgGenrePicker::OnListDoubleClick(NMHDR *, LRESULT *result) { *result = 0; }

void CDlgGenrePicker::OnGetMinMaxInfo(MINMAXINFO *info)
{
    FResizeDialog::OnGetMinMaxInfo(info);
    // Applied after the base class, so that this minimum size is written last.
    CDlgNewAlbum2::applyMinTrackSize(info);
}

// Genres come from the page list, and cover files (.qzb) are left out of the thumbnails.
IMPLEMENT_DYNAMIC(CDlgAlbumBack, CDlgGenrePicker)

CDlgAlbumBack::CDlgAlbumBack(CWnd *parent)
    : CDlgGenrePicker(IDD_ALBUM_BACK, IDC_BACK_LIST, IDC_BACK_GENRE, "ALIASPAGE.INI", false, parent)
{
}

// Same dialog with the cover genres; the thumbnails also include .qzb files.
IMPLEMENT_DYNAMIC(CDlgAlbumFront, CDlgGenrePicker)

CDlgAlbumFront::CDlgAlbumFront(CWnd *parent)
    : CDlgGenrePicker(IDD_ALBUM_FRONT, IDC_FRONT_LIST, IDC_FRONT_GENRE, "ALIASCOVER.INI", true, parent)
{
}

// ---- binding ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgAlbumRing, FResizeDialog)

BEGIN_MESSAGE_MAP(CDlgAlbumRing, FResizeDialog)
ON_WM_GETMINMAXINFO()
ON_NOTIFY(NM_CLICK, IDC_RING_LIST, OnListClick)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_RING_LIST, OnListChanged)
ON_NOTIFY(NM_DBLCLK, IDC_RING_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CDlgAlbumRing::CDlgAlbumRing(CWnd *parent) : FResizeDialog(IDD_ALBUM_RING, parent) {}

void CDlgAlbumRing::DoDataExchange(CDataExchange *dx)
{
    FResizeDialog::DoDataExchange(dx);
    if (!m_list.m_hWnd)
        DDX_Control(dx, IDC_RING_LIST, m_list);
}

BOOL CDlgAlbumRing::OnInitDialog()
{
    FResizeDialog::OnInitDialog();
    // There is no genre box here: the binding folder is the only one shown.
    anchorControls(*this, IDC_RING_LIST);
    setUpList(m_list, false, true);
    CDlgNewAlbum2::showFolder(m_list, AlbumDialogHost::get().bindTextureFolder());
    CDlgNewAlbum2::selectPath(m_list, m_path);
    return TRUE;
}

void CDlgAlbumRing::choose(int index)
{
    if (index < 0) {
        m_path.Empty();
        enableOk(*this, false);
    } else if (index == 0) {
        // Tested before the item data, so the first thumbnail counts as a choice whether or not it
        // carries any. The path is empty as after a click outside, but OK stays enabled.
        m_path.Empty(); // the first thumbnail: no binding
        enableOk(*this, true);
    } else if (!hasItemData(m_list, index)) {
        // OK is disabled but m_path is kept, unlike in the genre pickers, where such an item
        // changes nothing.
        enableOk(*this, false);
    } else {
        m_path = CDlgNewAlbum2::itemPath(m_list, index);
        enableOk(*this, true);
    }
}

void CDlgAlbumRing::OnListClick(NMHDR *header, LRESULT *result)
{
    *result = 0;
    choose(reinterpret_cast<const NMITEMACTIVATE *>(header)->iItem);
}

void CDlgAlbumRing::OnListChanged(NMHDR *header, LRESULT *result)
{
    *result = 0;
    const int item = newlySelected(header);
    if (item >= 0)
        choose(item);
}

void CDlgAlbumRing::OnListDoubleClick(NMHDR *, LRESULT *result) { *result = 0; }

void CDlgAlbumRing::OnGetMinMaxInfo(MINMAXINFO *info)
{
    FResizeDialog::OnGetMinMaxInfo(info);
    CDlgNewAlbum2::applyMinTrackSize(info);
}

// ---- new page -----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgNewPage, FResizeDialog)

BEGIN_MESSAGE_MAP(CDlgNewPage, FResizeDialog)
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_NEWPAGE_DUPLICATE, OnDuplicate)
ON_BN_CLICKED(IDC_NEWPAGE_TEMPLATE, OnTemplate)
ON_NOTIFY(NM_CLICK, IDC_NEWPAGE_LIST, OnListClick)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_NEWPAGE_LIST, OnListChanged)
ON_NOTIFY(NM_DBLCLK, IDC_NEWPAGE_LIST, OnListDoubleClick)
END_MESSAGE_MAP()

CDlgNewPage::CDlgNewPage(CWnd *parent) : FResizeDialog(IDD_NEW_PAGE, parent) {}

// Only when no window was ever made to destroy.
CDlgNewPage::~CDlgNewPage() { delete m_pageCopy; }

void CDlgNewPage::DoDataExchange(CDataExchange *dx)
{
    FResizeDialog::DoDataExchange(dx);
    if (!m_list.m_hWnd)
        DDX_Control(dx, IDC_NEWPAGE_LIST, m_list);
}

BOOL CDlgNewPage::OnInitDialog()
{
    FResizeDialog::OnInitDialog();
    anchorControls(*this, IDC_NEWPAGE_LIST);
    // When copying is impossible, a request for it falls back to the template, so the checked
    // button is never the disabled one.
    if (!m_fromTemplate && !m_canDuplicate)
        m_fromTemplate = true;
    CheckDlgButton(IDC_NEWPAGE_TEMPLATE, m_fromTemplate ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_NEWPAGE_DUPLICATE, m_fromTemplate ? BST_UNCHECKED : BST_CHECKED);
    if (CWnd *duplicate = GetDlgItem(IDC_NEWPAGE_DUPLICATE))
        duplicate->EnableWindow(m_canDuplicate);

    // The list stays usable in both modes; choosing a template does not switch m_fromTemplate.
    m_list.ShowWindow(SW_SHOW);
    m_list.EnableWindow(TRUE);
    setUpList(m_list, false, true);
    CDlgNewAlbum2::showFolder(m_list, AlbumDialogHost::get().pageTemplateFolder());
    CDlgNewAlbum2::selectPath(m_list, m_templatePath);
    return TRUE;
}

void CDlgNewPage::OnDuplicate() { m_fromTemplate = false; }

void CDlgNewPage::OnTemplate() { m_fromTemplate = true; }

void CDlgNewPage::choose(int index)
{
    // This also rejects -1, so a click beside the items keeps the last template, and OK is not
    // touched.
    if (!hasItemData(m_list, index))
        return;
    m_templatePath = CDlgNewAlbum2::itemPath(m_list, index);
}

void CDlgNewPage::OnListClick(NMHDR *header, LRESULT *result)
{
    *result = 0;
    choose(reinterpret_cast<const NMITEMACTIVATE *>(header)->iItem);
}

void CDlgNewPage::OnListChanged(NMHDR *header, LRESULT *result)
{
    *result = 0;
    const int item = newlySelected(header);
    if (item >= 0)
        choose(item);
}

void CDlgNewPage::OnListDoubleClick(NMHDR *, LRESULT *result) { *result = 0; }

void CDlgNewPage::OnDestroy()
{
    FResizeDialog::OnDestroy();
    // The copy is gone once the window closes, so a caller cannot use it after DoModal. Clearing
    // the pointer keeps the destructor from deleting it a second time.
    delete m_pageCopy;
    m_pageCopy = nullptr;
}

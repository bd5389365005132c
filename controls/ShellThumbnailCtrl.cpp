/*
 * Lists the files of one shell folder in an icon view and paints each item itself as a tile.
 * SetFolder copies the folder's list, has LoadFolder enumerate it into items that each own an
 * ItemData, tells the parent windows and then starts the watcher. A change message from the
 * watcher only starts a timer, and OnTimer does the reload. Painting runs from OnCustomDraw
 * through the virtual DrawCustomItem to drawItem, which loads an item's picture the first time it
 * is needed and leaves it in the ItemData until OnDeleteItem or freeItemData releases it.
 */
#include "controls/ShellThumbnailCtrl.h"

#include "controls/PathHelpers.h"
#include "controls/ShellClock.h"
#include "controls/ThumbnailFit.h"

#include "framework/bitmap/imageio/ThumbnailImage.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/winenv/WDC.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNCREATE(FShellThumbnailCtrl, CListCtrl)
IMPLEMENT_DYNCREATE(FShellThumbnailCtrl2, FShellThumbnailCtrl)

namespace {

// Shared by the erased background and the tiles, so that the gaps between items and the items
// themselves look like one surface.
const COLORREF kTileGrey = RGB(128, 128, 128);

// The notification the ancestors receive after a folder was loaded.
struct FolderNotify {
    // Must stay the first member: a WM_NOTIFY receiver reads the pointer it is given as an NMHDR.
    NMHDR header;
    int a;
    int b;
};

} // namespace

BEGIN_MESSAGE_MAP(FShellThumbnailCtrl, CListCtrl)
ON_MESSAGE(WM_SHELL_FOLDER_CHANGED, OnFolderChanged)
ON_WM_TIMER()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_NOTIFY_REFLECT(LVN_DELETEITEM, OnDeleteItem)
END_MESSAGE_MAP()

FShellThumbnailCtrl::FShellThumbnailCtrl() = default;

FShellThumbnailCtrl::~FShellThumbnailCtrl()
{
    m_watcher.Stop();
    // The window goes while the object is still of this class, so that its message map still leads
    // WM_DESTROY and the item deletions to the handlers that free the items' data.
    if (m_hWnd)
        DestroyWindow();
    freeIDList(m_folder);
    m_folder = nullptr;
    m_imageList.DeleteImageList();
}

BOOL FShellThumbnailCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id, LPCSTR windowName)
{
    // Registers the list view's window class, without which CreateEx could not find it.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    return CreateEx(0, WC_LISTVIEWA, windowName ? windowName : "FShellListCtrl", style | WS_CHILD, rect, parent, id);
}

void FShellThumbnailCtrl::SetThumbnailSize(int size)
{
    m_thumbnailSize = size;
    ApplyThumbnailSize();
}

void FShellThumbnailCtrl::ApplyThumbnailSize()
{
    // Without a window only the number has been stored; the styles, cell and spacing are set by a
    // call made once the window exists.
    if (!m_hWnd)
        return;
    DWORD add = LVS_ICON | LVS_AUTOARRANGE;
    if (!m_multipleSelection)
        add |= LVS_SINGLESEL;
    // LVS_SINGLESEL is removed before it is perhaps added again, so m_multipleSelection takes
    // effect in both directions, but not before this method next runs.
    ModifyStyle(LVS_TYPEMASK | LVS_SINGLESEL, add);
    if (HDC dc = ::GetDC(m_hWnd)) {
        HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
        HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
        TEXTMETRICA tm;
        if (::GetTextMetricsA(dc, &tm))
            m_textHeight = tm.tmHeight;
        if (old)
            ::SelectObject(dc, old);
        ::ReleaseDC(m_hWnd, dc);
    }
    m_imageList.DeleteImageList();
    // The image list holds no pictures; it only makes the control reserve a cell of the right
    // size. With a size of 80 the cell is 80 by 80 and the items stand 104 apart across and 124
    // down, the extra height leaving room for the name.
    m_imageList.Create(m_thumbnailSize, m_thumbnailSize, ILC_COLORDDB, 0, 1);
    SetImageList(&m_imageList, LVSIL_NORMAL);
    SetIconSpacing(m_thumbnailSize + 24, m_thumbnailSize + 44);
}

void FShellThumbnailCtrl::SetFolder(LPCITEMIDLIST list)
{
    if (isSameIDList(list, m_folder))
        return;
    LoadFolder(list);
    // Sent after the load, so that a parent asking for the items in its handler finds those of the
    // new folder.
    NotifyAncestors();
    if (m_folder)
        m_watcher.Watch(m_hWnd, getIDListPath(m_folder), false, false, WM_SHELL_FOLDER_CHANGED, 0);
    else
        m_watcher.Stop();
}

void FShellThumbnailCtrl::SetExtensions(const CStringArray &extensions)
{
    m_extensions.RemoveAll();
    for (INT_PTR i = 0; i < extensions.GetSize(); ++i)
        m_extensions.Add(extensions[i]);
    LoadFolder(m_folder);
}

int FShellThumbnailCtrl::FindItem(LPCITEMIDLIST list) const
{
    const int n = GetItemCount();
    for (int i = 0; i < n; ++i)
        if (ItemData *data = itemData(i))
            if (isSameIDList(data->list, list))
                return i;
    return -1;
}

int FShellThumbnailCtrl::LoadFolder(LPCITEMIDLIST list)
{
    BeginWaitCursor();
    // Compares pointers, not contents: the reloads pass m_folder itself, and freeing it first
    // would leave nothing to copy from.
    if (list != m_folder) {
        freeIDList(m_folder);
        m_folder = copyIDList(list);
    }
    // Each deletion reaches OnDeleteItem, which also frees the loaded picture, so a reload loads
    // the pictures again as they are drawn.
    DeleteAllItems();
    IEnumIDList *items = m_folder ? enumFolderObjects(m_hWnd, m_folder, SHCONTF_NONFOLDERS) : nullptr;
    if (!items) {
        EndWaitCursor();
        return 1;
    }
    LPITEMIDLIST child = nullptr;
    ULONG fetched = 0;
    int index = 0;
    while (items->Next(1, &child, &fetched) == S_OK && child) {
        // The enumerator gives lists relative to the folder; the items keep absolute ones, which
        // can be used without knowing the folder.
        LPITEMIDLIST absolute = concatIDList(m_folder, child);
        freeIDList(child);
        child = nullptr;
        if (!absolute)
            continue;
        const CString name = getIDListDisplayName(absolute, SHGDN_INFOLDER);
        bool keep = !name.IsEmpty();
        if (keep && m_extensions.GetSize() > 0) {
            const CString path = getIDListPath(absolute);
            const int dot = path.ReverseFind('.');
            // The dot stays in the extension: "C:\Pics\a.JPG" gives ".JPG", which matches ".jpg".
            // A path without a dot is compared whole and so matches no extension.
            const CString extension = dot > 0 ? path.Mid(dot) : path;
            keep = false;
            for (INT_PTR i = 0; i < m_extensions.GetSize() && !keep; ++i)
                keep = extension.CompareNoCase(m_extensions[i]) == 0;
        }
        if (!keep) {
            freeIDList(absolute);
            continue;
        }
        // The list item owns this once InsertItem succeeds; when it fails, the list and the data
        // are freed here and index stays put, so the next file takes the same position.
        ItemData *data = new ItemData;
        data->list = absolute;
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = index;
        item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(name));
        item.iImage = 0;
        item.lParam = reinterpret_cast<LPARAM>(data);
        if (InsertItem(&item) < 0) {
            freeIDList(data->list);
            delete data;
            continue;
        }
        ++index;
    }
    items->Release();
    EndWaitCursor();
    return 1;
}

// Sends the notification upwards until a window answers non-zero. The style is tested after
// sending, so the top-level window is still told, and the walk ends there because GetParent would
// go on to a popup's owner. The structure is on the stack: receivers must not keep its address.
void FShellThumbnailCtrl::NotifyAncestors()
{
    FolderNotify notify = {};
    notify.header.hwndFrom = m_hWnd;
    notify.header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notify.header.code = 1;
    for (HWND parent = ::GetParent(m_hWnd); parent; parent = ::GetParent(parent)) {
        if (::SendMessageA(parent, WM_NOTIFY, notify.header.idFrom, reinterpret_cast<LPARAM>(&notify)) != 0)
            break;
        if (!(::GetWindowLongA(parent, GWL_STYLE) & WS_CHILD))
            break;
    }
}

// Restarts the wait on each change, so a burst gives one reload: with a delay of 100 ms, changes
// at 0, 60 and 120 ms reload once at 220 ms.
LRESULT FShellThumbnailCtrl::OnFolderChanged(WPARAM, LPARAM)
{
    ShellClock &clock = ShellClock::current();
    if (m_refreshTimer != -1)
        clock.stopTimer(m_hWnd, static_cast<UINT_PTR>(m_refreshTimer));
    m_refreshTimer = static_cast<int>(clock.startTimer(m_hWnd, kShellRefreshTimer, kShellRefreshDelay));
    if (m_refreshTimer == 0)
        m_refreshTimer = -1;
    return 0;
}

void FShellThumbnailCtrl::OnTimer(UINT_PTR id)
{
    if (m_refreshTimer == -1 || id != static_cast<UINT_PTR>(m_refreshTimer))
        return;
    // Stopped and forgotten before the load, so that it does not fire again and a change arriving
    // afterwards starts a timer of its own.
    ShellClock::current().stopTimer(m_hWnd, id);
    m_refreshTimer = -1;
    LoadFolder(m_folder);
}

// Paints only what lies outside the items: each visible item's bounds are cut out of the client
// region. The items cover their whole bounds when drawn, so erasing beneath them would just
// flicker.
BOOL FShellThumbnailCtrl::OnEraseBkgnd(CDC *dc)
{
    CRect client;
    GetClientRect(&client);
    HRGN rest = ::CreateRectRgnIndirect(&client);
    const int n = GetItemCount();
    for (int i = 0; i < n && rest; ++i) {
        CRect r;
        if (!GetItemRect(i, &r, LVIR_BOUNDS))
            continue;
        CRect meet;
        if (!meet.IntersectRect(&r, &client))
            continue;
        HRGN item = ::CreateRectRgnIndirect(&r);
        ::CombineRgn(rest, rest, item, RGN_DIFF);
        ::DeleteObject(item);
    }
    if (rest) {
        HBRUSH grey = ::CreateSolidBrush(kTileGrey);
        ::FillRgn(dc->m_hDC, rest, grey);
        ::DeleteObject(grey);
        ::DeleteObject(rest);
    }
    return FALSE;
}

// The answer to the first stage is what makes the control send a stage for each item;
// CDRF_SKIPDEFAULT then keeps it from drawing its own icon and label over the tile.
void FShellThumbnailCtrl::OnCustomDraw(NMHDR *header, LRESULT *result)
{
    NMLVCUSTOMDRAW *draw = reinterpret_cast<NMLVCUSTOMDRAW *>(header);
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *result = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        DrawCustomItem(CDC::FromHandle(draw->nmcd.hdc), static_cast<int>(draw->nmcd.dwItemSpec));
        *result = CDRF_SKIPDEFAULT;
        break;
    default:
        *result = 0;
        break;
    }
}

void FShellThumbnailCtrl::freeItemData(int index)
{
    ItemData *data = itemData(index);
    if (!data)
        return;
    // Cleared before the data is freed, so that the later LVN_DELETEITEM carries 0 and
    // OnDeleteItem frees nothing twice.
    SetItemData(index, 0);
    freeIDList(data->list);
    delete data->thumbnail;
    delete data;
}

void FShellThumbnailCtrl::OnDeleteItem(NMHDR *header, LRESULT *result)
{
    const NMLISTVIEW *view = reinterpret_cast<const NMLISTVIEW *>(header);
    ItemData *data = reinterpret_cast<ItemData *>(view->lParam);
    if (data) {
        freeIDList(data->list);
        delete data->thumbnail;
        delete data;
    }
    *result = 0;
}

void FShellThumbnailCtrl::OnDestroy()
{
    // The items' data goes now, while the window can still be asked for it;
    // the deletions that follow find none.
    m_watcher.Stop();
    const int n = GetItemCount();
    for (int i = 0; i < n; ++i)
        freeItemData(i);
    Default();
}

void FShellThumbnailCtrl::DrawCustomItem(CDC *dc, int index) { drawItem(dc, index, false); }

void FShellThumbnailCtrl2::DrawCustomItem(CDC *dc, int index) { drawItem(dc, index, true); }

CString previewCopyPath(const CString &path)
{
    CString drive, folder, name, extension;
    splitPath(path, drive, folder, name, extension);
    // Relies on the folder part ending in a backslash: "C:\Pics\a.jpg" becomes "C:\Pics\S\a.jpg".
    return makePath(drive, folder + "S\\", name, extension);
}

void FShellThumbnailCtrl::drawItem(CDC *dc, int index, bool preferPreview)
{
    if (!dc || !dc->m_hDC)
        return;
    const UINT state = GetItemState(index, LVIS_SELECTED | LVIS_DROPHILITED | LVIS_FOCUSED);
    const bool highlighted = (state & (LVIS_SELECTED | LVIS_DROPHILITED)) != 0;
    CRect bounds, client, meet;
    if (!GetItemRect(index, &bounds, LVIR_BOUNDS))
        return;
    GetClientRect(&client);
    if (!meet.IntersectRect(&bounds, &client))
        return;
    CRect clip;
    // Items outside the view or the area being painted stop here, before their picture would be
    // loaded.
    if (dc->GetClipBox(&clip) == NULLREGION || !meet.IntersectRect(&clip, &bounds))
        return;
    CRect icon, label;
    GetItemRect(index, &icon, LVIR_ICON);
    GetItemRect(index, &label, LVIR_LABEL);
    // Moves both rectangles into the bitmap's coordinates: with bounds.left 104, an icon at 116 is
    // drawn at 12.
    icon.OffsetRect(-bounds.left, -bounds.top);
    label.OffsetRect(-bounds.left, -bounds.top);

    HDC target = dc->m_hDC;
    HDC memory = ::CreateCompatibleDC(target);
    HBITMAP bitmap = memory ? ::CreateCompatibleBitmap(target, bounds.Width(), bounds.Height()) : nullptr;
    if (!bitmap) {
        if (memory)
            ::DeleteDC(memory);
        return;
    }
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    HGDIOBJ oldFont = font ? ::SelectObject(memory, font) : nullptr;

    const RECT whole = {0, 0, bounds.Width(), bounds.Height()};
    HBRUSH grey = ::CreateSolidBrush(kTileGrey);
    ::FillRect(memory, &whole, grey);

    if (highlighted) {
        HPEN pen = ::CreatePen(PS_INSIDEFRAME, 4, ::GetSysColor(COLOR_HIGHLIGHT));
        HGDIOBJ oldPen = ::SelectObject(memory, pen);
        HGDIOBJ oldBrush = ::SelectObject(memory, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(memory, icon.left + 1, icon.top + 1, icon.right - 1, icon.bottom - 1);
        ::SelectObject(memory, oldBrush);
        ::SelectObject(memory, oldPen);
        ::DeleteObject(pen);
    }

    CRect area = icon;
    // The frame of a selected item starts 1 pixel in and is 4 wide, so 5 pixels clear it. They are
    // kept for unselected items too, so the picture does not move on selection.
    area.DeflateRect(5, 5);
    ItemData *data = itemData(index);
    if (data && !data->thumbnail && data->list) {
        CString path = getIDListPath(data->list);
        if (preferPreview && !path.IsEmpty()) {
            const CString preview = previewCopyPath(path);
            if (isFilePath(preview))
                path = preview;
        }
        int32_t size[3] = {0, 0, 0};
        if (!path.IsEmpty())
            data->thumbnail =
                YImageAccess::loadThumbnail(path, m_thumbnailSize, m_thumbnailSize, size, m_thumbnailLoadFlag != 0);
    }
    if (data && data->thumbnail && area.Width() > 0 && area.Height() > 0) {
        const int pictureWidth = std::max(1, data->thumbnail->width());
        const int pictureHeight = std::max(1, data->thumbnail->height());
        const RECT destination = fitThumbnail(area, pictureWidth, pictureHeight);
        const RECT source = {0, 0, pictureWidth, pictureHeight};
        QZ::WDC wdc(CDC::FromHandle(memory));
        data->thumbnail->draw(wdc, destination, source, false, false, false);
    }

    // The name's band is widened to the icon's sides and raised: a label from 90 to 120 gives a
    // band from 87 to 120.
    CRect band = label;
    band.left = std::min(band.left, icon.left);
    band.right = std::max(band.right, icon.right);
    band.OffsetRect(0, -1);
    band.DeflateRect(1, 0);
    band.top -= 2;
    band.bottom += 1;
    if (highlighted) {
        HBRUSH highlight = ::CreateSolidBrush(::GetSysColor(COLOR_HIGHLIGHT));
        ::FillRect(memory, &band, highlight);
        ::DeleteObject(highlight);
    } else {
        ::FillRect(memory, &band, grey);
    }
    ::DeleteObject(grey);

    const CString name = data && data->list ? getIDListDisplayName(data->list, SHGDN_INFOLDER) : CString();
    CRect text = label;
    text.DeflateRect(2, 0);
    ::SetTextColor(memory, RGB(255, 255, 255));
    ::SetBkMode(memory, TRANSPARENT);
    ::DrawTextA(memory, name, name.GetLength(), &text,
                DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS | DT_EDITCONTROL);

    if (state & LVIS_FOCUSED) {
        CRect focus = band;
        focus.DeflateRect(1, 1);
        const COLORREF oldBack = ::SetBkColor(memory, RGB(255, 255, 255));
        ::DrawFocusRect(memory, &focus);
        ::SetBkColor(memory, oldBack);
    }

    ::BitBlt(target, bounds.left, bounds.top, bounds.Width(), bounds.Height(), memory, 0, 0, SRCCOPY);
    // The old objects go back first, since GDI does not delete a bitmap that is still selected
    // into a device context.
    if (oldFont)
        ::SelectObject(memory, oldFont);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
}

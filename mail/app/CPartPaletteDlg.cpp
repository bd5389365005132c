/*
 * Runs the floating palette from which pictures are put into the mail. Three trees, one per tab,
 * choose a folder or archive; LoadParts turns the selection into records for the picture list. A
 * double-click, a drop or the paste button leads to PastePart, which loads the full picture and
 * sends it to the target window. SetStampRoot has to be called before Create, since OnCreate fills
 * the trees. Closing the palette only hides it, so its trees and list stay as they are.
 */
#include "mail/app/CPartPaletteDlg.h"

#include "album/dialogs/LumoroStampPanel.h"
#include "mail/app/FImageAccess.h"
#include "mail/app/PartPaletteIds.h"
#include "mail/app/PartPasteNotify.h"
#include "mail/app/PictureBlock.h"

#include <dbt.h>

#include <algorithm>
#include <cstring>
#include <memory>

IMPLEMENT_DYNCREATE(CPartPaletteDlg, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CPartPaletteDlg, CMiniFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_GETMINMAXINFO()
ON_WM_NCHITTEST()
ON_WM_CLOSE()
ON_NOTIFY(TCN_SELCHANGE, IDC_PART_TABS, OnTabChanged)
ON_NOTIFY(TVN_SELCHANGEDA, IDC_PART_DISC_TREE, OnDiscSelChanged)
ON_NOTIFY(TVN_SELCHANGEDA, IDC_PART_STAMP_TREE, OnStampSelChanged)
ON_NOTIFY(TVN_SELCHANGEDA, IDC_PART_SHELL_TREE, OnShellSelChanged)
ON_NOTIFY(0, IDC_PART_LIST, OnListNotify)
ON_BN_CLICKED(IDC_PART_PASTE, OnPaste)
ON_BN_CLICKED(IDC_PART_CLOSE, OnSizeOrClose)
ON_CBN_SELCHANGE(IDC_PART_SIZE, OnSizeChanged)
END_MESSAGE_MAP()

namespace {

void place(CWnd &w, int x, int y, int cx, int cy)
{
    if (w.m_hWnd)
        w.MoveWindow(x, y, cx, cy);
}

constexpr DWORD kTreeStyle = WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;

} // namespace

// The trees are children of the tab control: their notifications go on to
// the palette.
BOOL CPartPaletteDlg::Tabs::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    // The tab control's own handlers come first; what they leave is passed on unchanged, so the
    // palette's entries for the tree ids match.
    if (CTabCtrl::OnNotify(wParam, lParam, result))
        return TRUE;
    CWnd *palette = GetParent();
    *result = palette ? palette->SendMessage(WM_NOTIFY, wParam, lParam) : 0;
    return TRUE;
}

// The drive type is asked first, so the marker file is looked for on CD drives only.
bool CPartPaletteDlg::isPartnerDisc(char letter)
{
    char drive[4] = {letter, ':', '\\', 0};
    if (::GetDriveTypeA(drive) != DRIVE_CDROM)
        return false;
    char marker[16];
    std::snprintf(marker, sizeof marker, "%c:\\CDDATA.INF", letter);
    return ::GetFileAttributesA(marker) != INVALID_FILE_ATTRIBUTES;
}

CPartPaletteDlg::CPartPaletteDlg()
{
    // Without a matching disc the disc tree starts at "C:\" as well.
    discRoot = discPath = stampRoot = stampPath = "C:\\";
    if (const char letter = firstPartnerDrive(isPartnerDisc)) {
        discRoot.Format("%c:\\", letter);
        discPath = discRoot;
    }
}

// Tries the letters in order and stops at the first that the probe accepts. The 0 for "none" is
// what the constructor's test relies on.
char CPartPaletteDlg::firstPartnerDrive(const std::function<bool(char)> &probe)
{
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (probe(letter))
            return letter;
    return 0;
}

CPartPaletteDlg::~CPartPaletteDlg()
{
    // Destroyed here while the object is still whole; in a base destructor the handlers and child
    // controls of this class would be gone already.
    if (m_hWnd)
        DestroyWindow();
}

// Just stores the path: a call after creation does not refill the tree. Null gives an empty path.
void CPartPaletteDlg::SetStampRoot(const char *folder) { stampRoot = stampPath = folder ? folder : ""; }

BOOL CPartPaletteDlg::Create(CWnd *parent)
{
    // Without WS_VISIBLE the palette starts hidden, until ToggleVisible shows it.
    const DWORD style =
        WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_THICKFRAME | MFS_SYNCACTIVE;
    return CMiniFrameWnd::Create(nullptr, "パーツパレット", style, CRect(0, 0, 500, 400), parent);
}

void CPartPaletteDlg::SetTargetWindow(CWnd *window)
{
    target = window ? window->GetSafeHwnd() : nullptr;
    m_list.SetTargetWindow(target);
}

void CPartPaletteDlg::ToggleVisible() { ShowWindow(IsWindowVisible() ? SW_HIDE : SW_SHOW); }

int CPartPaletteDlg::OnCreate(LPCREATESTRUCT cs)
{
    if (CMiniFrameWnd::OnCreate(cs) == -1)
        return -1;
    ModifyStyle(0, WS_CLIPCHILDREN);
    {
        CClientDC screen(nullptr);
        // The size is in tenths of a point and is chosen to give 12 pixels at any resolution: 8640
        // / 96 = 90, so 9 points, and 8640 / 120 = 72, so 7.2 points. The max avoids a division by
        // zero.
        m_font.CreatePointFont(8640 / std::max(1, screen.GetDeviceCaps(LOGPIXELSY)), "MS UI Gothic");
    }
    // A dummy size; layoutControls gives the controls their real places below.
    const CRect none(0, 0, 10, 10);
    if (!m_splitter.Create(this, IDC_PART_SPLITTER) ||
        !m_sizeText.Create("サムネイルの表示サイズ", WS_CHILD | WS_VISIBLE, none, this, 0xFFFF) ||
        !m_pasteButton.Create("貼り付け", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, this,
                              IDC_PART_PASTE) ||
        !m_sizeCombo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(0, 0, 100, 100),
                            this, IDC_PART_SIZE) ||
        !m_closeButton.Create("閉じる", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, this,
                              IDC_PART_CLOSE) ||
        !m_tabs.Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, none, this, IDC_PART_TABS))
        return -1;
    m_splitter.setKind(YCtrlDlgSplitter::kPartsPalette);
    for (CWnd *w :
         {static_cast<CWnd *>(&m_splitter), static_cast<CWnd *>(&m_sizeText), static_cast<CWnd *>(&m_pasteButton),
          static_cast<CWnd *>(&m_sizeCombo), static_cast<CWnd *>(&m_closeButton), static_cast<CWnd *>(&m_tabs)})
        w->SetFont(&m_font);
    m_sizeCombo.AddString("大");
    m_sizeCombo.AddString("小");
    // The order of the two entries is fixed: OnSizeChanged reads index 1 as 64 pixels and anything
    // else as 128, the size with which the image list starts.
    m_sizeCombo.SetCurSel(0);
    m_tabs.InsertItem(kStampTab, "スタンプ");
    m_tabs.InsertItem(kDiscTab, "翠墨データディスク");
    m_tabs.InsertItem(kDesktopTab, "デスクトップ");
    // Selecting a tab from code sends no TCN_SELCHANGE, so showTree is called by hand further
    // down.
    m_tabs.SetCurSel(kStampTab);

    if (!m_discTree.Create(kTreeStyle, none, &m_tabs, IDC_PART_DISC_TREE) ||
        !m_stampTree.Create(kTreeStyle, none, &m_tabs, IDC_PART_STAMP_TREE) ||
        !m_shellTree.Create(kTreeStyle, none, &m_tabs, IDC_PART_SHELL_TREE))
        return -1;
    for (CWnd *w :
         {static_cast<CWnd *>(&m_discTree), static_cast<CWnd *>(&m_stampTree), static_cast<CWnd *>(&m_shellTree)}) {
        w->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
        w->SetFont(&m_font);
    }
    attachPartTreeImages(m_discTree);
    attachPartTreeImages(m_stampTree);

    if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_ICON | LVS_SORTASCENDING | LVS_SINGLESEL, none, this,
                       IDC_PART_LIST))
        return -1;
    m_list.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    m_list.SetFont(&m_font);
    m_listImages.Create(128, 128, ILC_COLORDDB, 0, 1);
    m_list.SetImageList(&m_listImages, LVSIL_NORMAL);
    m_list.SetIconSpacing(152, 152);
    // Covers a target that was set before the list had its window.
    m_list.SetTargetWindow(target);

    CRect client;
    GetClientRect(&client);
    // Has to wait for the list, because layoutControls does nothing without it.
    layoutControls(client.Width(), client.Height());
    m_discTree.FillTree(discRoot, discPath);
    m_stampTree.FillTree(stampRoot, stampPath);
    showTree(kStampTab);
    m_shellTree.SetRootFolder(nullptr);
    return 0;
}

// ---- Layout ------------------------------------------------------------------------

void CPartPaletteDlg::layoutControls(int W, int H)
{
    // WM_SIZE can arrive during creation. The list is created last, so its window shows that the
    // other controls exist too.
    if (!m_list.m_hWnd)
        return;
    // All places follow from the splitter. With W = 500, H = 400 and s = 200 the tabs span 12 to
    // 199, the splitter starts at 200, and the list runs from 207 to 492 and from 40 down to 365,
    // above the close button at 371.
    const int s = splitterPosition;
    place(m_pasteButton, s + 9, 14, 80, 20);
    m_pasteButton.Invalidate();
    place(m_sizeText, W - 234, 19, 120, 16);
    place(m_sizeCombo, W - 112, 14, 103, 100);
    place(m_closeButton, W - 88, H - 29, 80, 20);
    place(m_tabs, 12, 14, s - 13, H - 25);
    place(m_splitter, s, 14, YCtrlDlgSplitter::kWidth, H - 25);
    CRect in;
    m_tabs.GetClientRect(&in);
    for (CWnd *tree :
         {static_cast<CWnd *>(&m_discTree), static_cast<CWnd *>(&m_stampTree), static_cast<CWnd *>(&m_shellTree)})
        place(*tree, in.left + 8, in.top + 27, in.right - in.left - 17, in.bottom - in.top - 37);
    place(m_list, s + 7, 40, W - s - 15, H - 75);
    // A new width changes how many icons fit in a row, so they are arranged anew.
    m_list.Arrange(LVA_DEFAULT);
    m_list.Invalidate();
}

// Takes the position from the splitter window itself, turned from screen to client coordinates,
// and ignores the argument.
void CPartPaletteDlg::relayoutPanes(int)
{
    CRect bar;
    m_splitter.GetWindowRect(&bar);
    ScreenToClient(&bar);
    splitterPosition = bar.left;
    CRect client;
    GetClientRect(&client);
    layoutControls(client.Width(), client.Height());
}

void CPartPaletteDlg::OnSize(UINT type, int cx, int cy)
{
    CMiniFrameWnd::OnSize(type, cx, cy);
    layoutControls(cx, cy);
    // Covers the size grip at both its old and its new corner. Growing from 500 to 600 pixels in
    // width repaints from 487 to 600, which also removes the old grip.
    const CRect grip(std::min(m_lastWidth, cx) - 13, std::min(m_lastHeight, cy) - 13, cx, cy);
    InvalidateRect(&grip);
    m_lastWidth = cx;
    m_lastHeight = cy;
}

BOOL CPartPaletteDlg::OnEraseBkgnd(CDC *dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    // TRUE tells Windows that the background is done, so it is not erased a second time.
    return TRUE;
}

void CPartPaletteDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    LumoroStampPanel::paintSizeGrip(dc, client);
}

void CPartPaletteDlg::OnGetMinMaxInfo(MINMAXINFO *info)
{
    info->ptMinTrackSize.x = kMinWidth;
    info->ptMinTrackSize.y = kMinHeight;
}

// Makes the whole uncovered area a handle for moving, with thin edges for sizing. In a window from
// 0, 0 to 500, 400 the point 250, 200 gives HTCAPTION, and 495, 395 gives HTBOTTOMRIGHT. The order
// of the tests matters, because each one relies on those above having returned.
LRESULT CPartPaletteDlg::frameHitTest(const RECT &w, POINT p, LRESULT standard)
{
    // Kept as they are, otherwise the system menu and the close box would act as caption or
    // border.
    if (standard == HTSYSMENU || standard == HTCLOSE)
        return standard;
    const int L = w.left, T = w.top, R = w.right, B = w.bottom, x = p.x, y = p.y;
    if (x >= R - 10 && y >= B - 10)
        return HTBOTTOMRIGHT;
    if (x > L + 3 && x >= R - 3)
        return y <= T + 5 ? HTTOPRIGHT : y < B - 5 ? HTRIGHT : HTBOTTOMRIGHT;
    if (x > L + 3 && y > T + 3)
        return y < B - 3 ? HTCAPTION : HTBOTTOM;
    if (x > L + 5)
        return x < R - 5 ? HTTOP : HTTOPRIGHT;
    if (x <= L + 3 && y > T + 5)
        return y < B - 5 ? HTLEFT : HTBOTTOMLEFT;
    return HTTOPLEFT;
}

LRESULT CPartPaletteDlg::OnNcHitTest(CPoint p)
{
    const LRESULT standard = CMiniFrameWnd::OnNcHitTest(p);
    CRect window;
    GetWindowRect(&window);
    return frameHitTest(window, p, standard);
}

// The base handler would destroy the window, so it is not called.
void CPartPaletteDlg::OnClose() { ToggleVisible(); }

void CPartPaletteDlg::OnSizeOrClose() { ToggleVisible(); }

// ---- Sources -----------------------------------------------------------------------

void CPartPaletteDlg::showTree(int tab)
{
    m_stampTree.ShowWindow(tab == kStampTab ? SW_SHOW : SW_HIDE);
    m_discTree.ShowWindow(tab == kDiscTab ? SW_SHOW : SW_HIDE);
    m_shellTree.ShowWindow(tab == kDesktopTab ? SW_SHOW : SW_HIDE);
}

void CPartPaletteDlg::LoadParts(int tab)
{
    // Filling or changing a tree behind another tab also leads here; such calls must not touch the
    // list that is on show.
    if (m_tabs.GetCurSel() != tab)
        return;
    clearList();
    CString path;
    if (tab == kDesktopTab) {
        if (!m_shellTree.GetSelectedItem())
            return;
        path = m_shellTree.GetSelectedPath();
    } else {
        // The path chosen here is remembered for the stamp and disc trees; OnDeviceChange uses the
        // disc path to fill its tree again.
        YCtrlDirTreeBase &tree = tab == kStampTab ? static_cast<YCtrlDirTreeBase &>(m_stampTree) : m_discTree;
        HTREEITEM selected = tree.GetSelectedItem();
        if (!selected)
            return;
        path = tree.GetItemPath(selected);
        (tab == kStampTab ? stampPath : discPath) = path;
    }
    // An item without a path (the insert-disc item, a shell item outside
    // the file system) lists nothing.
    if (path.IsEmpty())
        return;
    PartItems items;
    if (isPartArchivePath(path)) {
        readArchiveParts(path, items);
    } else {
        FImageAccess access;
        // The filter lets through just the files that the picture library recognises.
        readFolderParts(
            path, [&](const CString &full) { return access.isImageFile(full); }, items);
    }
    // Each record's ownership passes to the list here.
    for (auto &item : items)
        m_list.appendPart(std::move(item));
}

void CPartPaletteDlg::OnTabChanged(NMHDR *, LRESULT *result)
{
    clearList();
    const int tab = m_tabs.GetCurSel();
    showTree(tab);
    LoadParts(tab);
    *result = 0;
}

void CPartPaletteDlg::OnDiscSelChanged(NMHDR *, LRESULT *result)
{
    LoadParts(kDiscTab);
    if (HTREEITEM selected = m_discTree.GetSelectedItem())
        m_discTree.Expand(selected, TVE_EXPAND);
    *result = 0;
}

void CPartPaletteDlg::OnStampSelChanged(NMHDR *, LRESULT *result)
{
    LoadParts(kStampTab);
    if (HTREEITEM selected = m_stampTree.GetSelectedItem())
        m_stampTree.Expand(selected, TVE_EXPAND);
    *result = 0;
}

void CPartPaletteDlg::OnShellSelChanged(NMHDR *, LRESULT *result)
{
    LoadParts(kDesktopTab);
    if (HTREEITEM selected = m_shellTree.GetSelectedItem()) {
        // The children have to be there before the next line, since an item without children
        // cannot expand.
        m_shellTree.FillChildren(selected);
        m_shellTree.Expand(selected, TVE_EXPAND);
    }
    *result = 0;
}

void CPartPaletteDlg::OnSizeChanged()
{
    // Thumbnails are kept at the size they were first drawn in, so the list is emptied and loaded
    // again to have them made anew.
    const int size = m_sizeCombo.GetCurSel() == 1 ? 64 : 128;
    clearList();
    LoadParts(m_tabs.GetCurSel());
    SetStampThumbnailSize(m_list, m_listImages, size);
}

// ---- Device events -----------------------------------------------------------------

BOOL CPartPaletteDlg::OnDeviceChange(UINT event, DWORD_PTR data)
{
    const auto *header = reinterpret_cast<const DEV_BROADCAST_HDR *>(data);
    // The data can be null, and only volume messages have the layout read below.
    if (!header || header->dbch_devicetype != DBT_DEVTYP_VOLUME || !m_discTree.m_hWnd)
        return TRUE;
    const auto *volume = reinterpret_cast<const DEV_BROADCAST_VOLUME *>(data);
    // Reacts to a disc put into or taken out of a drive, not to the drive itself coming or going.
    if (!(volume->dbcv_flags & DBTF_MEDIA))
        return TRUE;
    char letter = 0;
    // Takes the lowest bit set: a mask of 0x18 has bits 3 and 4, which gives 'D'.
    for (int i = 0; i < 26 && !letter; ++i)
        if (volume->dbcv_unitmask & (1u << i))
            letter = char('A' + i);
    if (!letter)
        return TRUE;
    if (event == DBT_DEVICEARRIVAL) {
        HTREEITEM first = m_discTree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
        // A tree whose first visible item has children is kept, so a second disc does not replace
        // it.
        if (!first || m_discTree.GetChildItem(first))
            return TRUE;
        discRoot.Format("%c:\\", letter);
        discPath = discRoot;
        m_discTree.FillTree(discRoot, discPath);
        LoadParts(kDiscTab);
    } else if (event == DBT_DEVICEREMOVECOMPLETE) {
        // Only the removal of the disc on show matters; the tree is then filled again from the
        // same root.
        if (!discRoot.IsEmpty() && discRoot[0] == letter) {
            m_discTree.FillTree(discRoot, discPath);
            LoadParts(kDiscTab);
        }
    }
    return TRUE;
}

// ---- Putting a part into the mail --------------------------------------------------

void CPartPaletteDlg::OnListNotify(NMHDR *header, LRESULT *result)
{
    const auto *notify = reinterpret_cast<const PartListNotify *>(header);
    PastePart(notify->item, notify);
    *result = 0;
}

// Without a drop record the picture goes to the middle of the target.
void CPartPaletteDlg::OnPaste() { PastePart(m_list.GetSelectionMark(), nullptr); }

void CPartPaletteDlg::PastePart(int index, const PartListNotify *drop)
{
    // The selection mark is -1 when nothing has been selected.
    if (index < 0 || index >= m_list.GetItemCount())
        return;
    const PartItem *item = m_list.partItem(index);
    if (!item || item->path.IsEmpty() || item->name.IsEmpty())
        return;
    std::unique_ptr<QZWData> picture(new QZWData);
    FImageAccess access;
    try {
        if (isPartArchivePath(item->path)) {
            CByteArray body;
            if (!readPartBody(*item, body))
                return;
            access.loadImageFromMemory(body.GetData(), unsigned(body.GetSize()), *picture);
        } else {
            access.loadImage(item->path, *picture);
        }
    } catch (iXERR &) {
        return;
    }
    if (!picture->block || !target || !::IsWindow(target))
        return;
    PartPasteNotify record;
    // Zeroing the record also ends the name, as strncpy below copies at most one character less
    // than the field holds.
    std::memset(&record, 0, sizeof record);
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = IDN_PART_PASTE;
    record.hdr.code = 0;
    RECT client;
    ::GetClientRect(target, &client);
    // The default place is the centre, 300, 200 for a client area of 600 by 400. A drop replaces
    // it with the mouse position, which arrives in screen coordinates and is converted first.
    record.x = (client.right - client.left) / 2;
    record.y = (client.bottom - client.top) / 2;
    if (drop && (drop->dropped & 0xFF)) {
        POINT at = {drop->x, drop->y};
        ::ScreenToClient(target, &at);
        record.x = at.x;
        record.y = at.y;
    }
    record.block = static_cast<HGLOBAL>(picture->block);
    // The record has taken over the block, so the picture, which is deleted on return, must no
    // longer point to it.
    picture->block = nullptr;
    std::strncpy(record.name, item->name, sizeof record.name - 1);
    ::SendMessageA(target, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&record));
}

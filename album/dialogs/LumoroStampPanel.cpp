/*
 * Runs the parts palette, a pop-up frame with three folder trees on tabs at the left, a thumbnail
 * list at the right and a splitter between them. A change of tree selection, tab, thumbnail size
 * or disc leads to the listing methods, which refill the list through sources_ and remember the
 * folder shown. A stamp dropped from the list, or chosen with the button, ends in placePicture,
 * which loads it and starts an aid on the album page. AlbumDialogHost supplies the folders, the
 * target page and the store for the window's placement. The controls must exist before any layout
 * or listing, so OnCreate makes them first and restores the placement last.
 */
#include "album/dialogs/LumoroStampPanel.h"

#include "album/dialogs/AlbumDialogHost.h"
#include "album/dialogs/PartsPaths_p.h"
#include "controls/ShellTreeCtrl.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/stroke/Aid.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselAids.h"

#include <dbt.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

IMPLEMENT_DYNAMIC(LumoroStampPanel, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(LumoroStampPanel, CMiniFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_GETMINMAXINFO()
ON_WM_NCHITTEST()
ON_WM_CLOSE()
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_NOTIFY(TVN_SELCHANGEDA, LumoroStampPanel::kDiscTreeId, OnDiscSelChanged)
ON_NOTIFY(TVN_SELCHANGEDA, LumoroStampPanel::kStampTreeId, OnStampSelChanged)
ON_NOTIFY(TVN_SELCHANGEDA, LumoroStampPanel::kShellTreeId, OnShellSelChanged)
ON_NOTIFY(TCN_SELCHANGE, LumoroStampPanel::kTabsId, OnTabChanged)
ON_NOTIFY(0, LumoroStampPanel::kListId, OnStampNotify)
ON_BN_CLICKED(LumoroStampPanel::kPlaceId, OnPlace)
ON_BN_CLICKED(LumoroStampPanel::kCloseId, OnCloseButton)
ON_CBN_SELCHANGE(LumoroStampPanel::kSizeComboId, OnSizeChanged)
END_MESSAGE_MAP()

namespace {

// The tab control holds the trees: their notifications go on to the
// palette, whose message map handles them.
class PaletteTabs : public CTabCtrl {
public:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        // The tab control gets the first try. What it does not handle is sent to the palette,
        // whose answer becomes the result, or 0 without a parent.
        if (CTabCtrl::OnNotify(wParam, lParam, result))
            return TRUE;
        CWnd *palette = GetParent();
        *result = palette ? palette->SendMessage(WM_NOTIFY, wParam, lParam) : 0;
        return TRUE;
    }
};

// The client size of the last WM_SIZE, kept process-wide: the size grip's
// old and new places are both invalidated.
int lastWidth = 0, lastHeight = 0;

void place(CWnd *w, int x, int y, int cx, int cy)
{
    if (w && w->m_hWnd)
        w->MoveWindow(x, y, cx, cy);
}

// WS_VISIBLE is left out on purpose of the shared style: the three trees lie on top of each other,
// and showTree decides which one is seen.
DWORD treeStyle() { return WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS; }

} // namespace

LumoroStampPanel::LumoroStampPanel()
{
    AlbumDialogHost &host = AlbumDialogHost::get();
    // The disc tree starts with its root selected, the stamp tree with a fixed folder below its
    // root.
    discRoot = discSelection = host.discRoot();
    stampRoot = host.stampFolder();
    stampSelection = joinPartsPath(joinPartsPath(stampRoot, ""), "S_001\\S01_0001\\");
}

LumoroStampPanel::~LumoroStampPanel()
{
    // The window has to go while this class is still whole. OnDestroy uses the control members and
    // stores the placement, which would be too late once the base destructors run.
    if (m_hWnd)
        DestroyWindow();
}

void LumoroStampPanel::reserved() {}

BOOL LumoroStampPanel::Create(CWnd *parent)
{
    // The style has no WS_VISIBLE, so the window is created hidden. The 500 x 400 size holds only
    // until OnCreate finds a stored placement.
    return CMiniFrameWnd::Create(nullptr, "ﾊﾟｰﾂﾊﾟﾚｯﾄ",
                                 WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | MFS_SYNCACTIVE | MFS_THICKFRAME |
                                     MFS_MOVEFRAME,
                                 CRect(0, 0, 500, 400), parent);
}

// The object outlives its window: the frame owns it as a member.
void LumoroStampPanel::PostNcDestroy() {}

int LumoroStampPanel::OnCreate(LPCREATESTRUCT cs)
{
    if (CMiniFrameWnd::OnCreate(cs) == -1)
        return -1;
    const CRect none(0, 0, 10, 10);
    splitter_.reset(new YCtrlDlgSplitter);
    caption_.reset(new CStatic);
    placeButton_.reset(new CButton);
    sizeCombo_.reset(new CComboBox);
    closeButton_.reset(new CButton);
    tabs_.reset(new PaletteTabs);
    discTree_.reset(new YCtrlQuensoDirTree);
    stampTree_.reset(new YCtrlStampDirTree);
    shellTree_.reset(new FShellTreeCtrl);
    list_.reset(new YCtrlStampList);
    // The first control that fails ends the chain, and the -1 makes the creation of the whole
    // window fail. The trees are children of the tab control, so it has to come before them. The
    // list comes last, and layoutControls takes its window as the sign that the others exist.
    if (!splitter_->Create(this, kSplitterId) ||
        !caption_->Create("ｻﾑﾈｲﾙの表示ｻｲｽﾞ", WS_CHILD | WS_VISIBLE, none, this) ||
        !placeButton_->Create("貼り付け", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, this, kPlaceId) ||
        !sizeCombo_->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(0, 0, 100, 100),
                            this, kSizeComboId) ||
        !closeButton_->Create("閉じる", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, this, kCloseId) ||
        !tabs_->Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, none, this, kTabsId) ||
        !discTree_->Create(treeStyle(), none, tabs_.get(), kDiscTreeId) ||
        !stampTree_->Create(treeStyle(), none, tabs_.get(), kStampTreeId) ||
        !shellTree_->Create(treeStyle(), none, tabs_.get(), kShellTreeId) ||
        !list_->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_ICON | LVS_SORTASCENDING | LVS_SINGLESEL, none, this,
                       kListId))
        return -1;
    splitter_->setKind(YCtrlDlgSplitter::kPartsPalette);
    // Plain pointers to the controls, which the members above still own. They must be set again
    // whenever the controls are made anew.
    sources_ = PartsSources{tabs_.get(), stampTree_.get(), discTree_.get(), shellTree_.get(), list_.get()};
    CFont *font = AlbumDialogHost::get().uiFont();
    for (CWnd *w : {static_cast<CWnd *>(caption_.get()), static_cast<CWnd *>(placeButton_.get()),
                    static_cast<CWnd *>(sizeCombo_.get()), static_cast<CWnd *>(closeButton_.get()),
                    static_cast<CWnd *>(tabs_.get()), static_cast<CWnd *>(discTree_.get()),
                    static_cast<CWnd *>(stampTree_.get()), static_cast<CWnd *>(shellTree_.get()),
                    static_cast<CWnd *>(list_.get())})
        w->SetFont(font);
    // SWP_FRAMECHANGED makes Windows work out the border again, since the style is changed after
    // creation.
    for (CWnd *w : {static_cast<CWnd *>(discTree_.get()), static_cast<CWnd *>(stampTree_.get()),
                    static_cast<CWnd *>(shellTree_.get()), static_cast<CWnd *>(list_.get())})
        w->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    // The box is not sorted, so the order of these calls fixes the indexes: OnSizeChanged reads 1
    // as small.
    sizeCombo_->AddString("大");
    sizeCombo_->AddString("小");
    sizeCombo_->SetCurSel(0);
    // The tab constants are used as positions here, and OnTabChanged hands the selected position
    // to showTree, so both must keep the same order.
    tabs_->InsertItem(kStampTab, "ｽﾀﾝﾌﾟ");
    tabs_->InsertItem(kDiscTab, "翠墨ﾃﾞｰﾀﾃﾞｨｽｸ");
    tabs_->InsertItem(kDesktopTab, "ﾃﾞｽｸﾄｯﾌﾟ");
    tabs_->SetCurSel(kStampTab);
    attachTreeImages(*discTree_);
    attachTreeImages(*stampTree_);
    // The object can outlive its window and be created again, so an image list from an earlier
    // window is removed first.
    listImages_.DeleteImageList();
    listImages_.Create(128, 128, ILC_COLORDDB, 0, 1);
    list_->SetImageList(&listImages_, LVSIL_NORMAL);
    list_->SetIconSpacing(152, 152);
    CRect client;
    GetClientRect(&client);
    // The last argument is false because the splitter has not been placed yet: its creation
    // position would otherwise be taken for a dragged one.
    layoutControls(client.Width(), client.Height(), false);

    // Filling a tree can change its selection and so call the handlers above, which need sources_,
    // the list and its images to be ready.
    discTree_->FillTree(discRoot, discSelection);
    stampTree_->FillTree(stampRoot, stampSelection);
    sources_.showTree(kStampTab);
    shellTree_->SetRootFolder(nullptr);
    // Last, because a new size sends WM_SIZE, and OnSize then lays out controls that must already
    // exist.
    restorePlacement();
    return 0;
}

void LumoroStampPanel::OnDestroy()
{
    // Must come first, while the window still has its rectangle.
    storePlacement();
    // The test also passes over controls that OnCreate never got to make. The tab control and the
    // others go with the frame as its child windows.
    for (CWnd *w : {static_cast<CWnd *>(discTree_.get()), static_cast<CWnd *>(stampTree_.get()),
                    static_cast<CWnd *>(shellTree_.get()), static_cast<CWnd *>(list_.get())})
        if (w && w->m_hWnd)
            w->DestroyWindow();
    CMiniFrameWnd::OnDestroy();
}

// Closing only hides the window, so the trees, the list and the selection are still there when it
// is shown again.
void LumoroStampPanel::OnClose() { ShowWindow(SW_HIDE); }

// ---- Placement ----------------------------------------------------------------------

void LumoroStampPanel::storePlacement()
{
    CRect r;
    GetWindowRect(&r);
    // Left, top, width and height in screen coordinates, not right and bottom. kStateSize has to
    // be the 16 bytes of these four values, as restorePlacement copies that many back.
    const int32_t record[4] = {r.left, r.top, r.Width(), r.Height()};
    AlbumDialogHost::get().storeState(kStateId, record, kStateSize);
}

void LumoroStampPanel::clampPlacement(int W, int H, int &x, int &y, int width, int height)
{
    // Only a window wholly off the left side is moved: x = -600 with width 500 goes to 0, while x
    // = -100 stays.
    if (x + width < 0)
        x = 0;
    if (W < x - 16)
        x = W - width;
    // With H = 1000 and height 400, y = 990 leaves fewer than 16 pixels in view and becomes 600.
    if (H < y + 16)
        y = H - height;
    // Checked last so that it also catches the step above: a window taller than the screen would
    // get a negative y there, and its title bar would be out of reach.
    if (y < 0)
        y = 0;
}

void LumoroStampPanel::restorePlacement()
{
    const void *data = nullptr;
    int size = 0;
    // Without a record, or with one of another size, the window stays as Create made it.
    if (!AlbumDialogHost::get().findState(kStateId, data, size) || size != kStateSize)
        return;
    int32_t record[4];
    std::memcpy(record, data, sizeof record);
    int x = record[0], y = record[1];
    const int frame = ::GetSystemMetrics(SM_CXFRAME);
    clampPlacement(::GetSystemMetrics(SM_CXMAXIMIZED) - 2 * frame, ::GetSystemMetrics(SM_CYMAXIMIZED) - 2 * frame, x,
                   y, record[2], record[3]);
    SetWindowPos(nullptr, x, y, record[2], record[3], SWP_NOZORDER);
}

// ---- Frame --------------------------------------------------------------------------

void LumoroStampPanel::layoutControls(int cx, int cy, bool afterDrag)
{
    // A size message can arrive before the controls are made.
    if (!list_ || !list_->m_hWnd)
        return;
    // After a drag the splitter window itself holds the new position. In other cases the
    // remembered position puts the splitter in its place, so resizing the frame leaves the left
    // pane's width alone.
    if (afterDrag) {
        CRect bar;
        splitter_->GetWindowRect(&bar);
        ScreenToClient(&bar);
        splitterPosition = bar.left;
    }
    const int S = splitterPosition;
    place(placeButton_.get(), S + 9, 32, 80, 20);
    place(caption_.get(), cx - 224, 37, 110, 16);
    place(sizeCombo_.get(), cx - 112, 32, 103, 100);
    if (afterDrag)
        place(closeButton_.get(), cx - 95, 8, 80, 20);
    else
        place(closeButton_.get(), cx - 92, 7, 80, 20);
    // With cx = 500, cy = 400 and a splitter at 200, the tabs reach from 12 to 199 and the list
    // from 207 to 492. Both end at 389, so a change to one height needs the same change to the
    // other.
    place(tabs_.get(), 12, 14, S - 13, cy - 25);
    place(splitter_.get(), S, 14, YCtrlDlgSplitter::kWidth, cy - 25);
    CRect inside;
    tabs_->GetClientRect(&inside);
    // These are coordinates within the tab control, the trees' parent; the 27 pixels leave room
    // for the row of tabs. All three are placed, the hidden ones too, so switching tabs needs no
    // layout.
    for (CWnd *tree : {static_cast<CWnd *>(discTree_.get()), static_cast<CWnd *>(stampTree_.get()),
                       static_cast<CWnd *>(shellTree_.get())})
        place(tree, inside.left + 8, inside.top + 27, inside.Width() - 17, inside.Height() - 37);
    place(list_.get(), S + 7, 58, cx - S - 15, cy - 69);
    // The icons are arranged again to fit the new width of the list.
    list_->Arrange(LVA_DEFAULT);
    list_->Invalidate();
}

// The argument is ignored, as the position is read from the splitter window.
void LumoroStampPanel::relayoutPanes(int)
{
    CRect client;
    GetClientRect(&client);
    layoutControls(client.Width(), client.Height(), true);
}

void LumoroStampPanel::OnSize(UINT, int cx, int cy)
{
    layoutControls(cx, cy, false);
    // Growing from 500 x 400 to 600 x 450 invalidates from (487, 387) to (600, 450), which covers
    // the old grip and the new one. The 13 pixels take in the grip's longest line, which starts 12
    // from the corner.
    const CRect grip(std::min(lastWidth, cx) - 13, std::min(lastHeight, cy) - 13, cx, cy);
    InvalidateRect(&grip);
    lastWidth = cx;
    lastHeight = cy;
}

BOOL LumoroStampPanel::OnEraseBkgnd(CDC *dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    // Tells Windows that the background is done. The frame's WS_CLIPCHILDREN style keeps the fill
    // off the controls.
    return 1;
}

void LumoroStampPanel::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    paintSizeGrip(dc, client);
}

void LumoroStampPanel::paintSizeGrip(CDC &dc, const CRect &client)
{
    const int R = client.right, B = client.bottom;
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)), light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen *old = dc.SelectObject(&shadow);
    // Each d gives a diagonal from the bottom edge to the right edge. Together with the light
    // lines at 12, 8 and 4 this makes three ridges, each one light line followed by two dark ones.
    for (int d : {11, 10, 7, 6, 3, 2}) {
        dc.MoveTo(R - d, B);
        dc.LineTo(R, B - d);
    }
    dc.SelectObject(&light);
    for (int d : {12, 8, 4}) {
        dc.MoveTo(R - d, B);
        dc.LineTo(R, B - d);
    }
    // The old pen goes back before the two local pens are destroyed, as a pen must not be deleted
    // while it is selected.
    dc.SelectObject(old);
}

void LumoroStampPanel::OnGetMinMaxInfo(MINMAXINFO *info)
{
    info->ptMinTrackSize.x = kMinWidth;
    info->ptMinTrackSize.y = kMinHeight;
}

LRESULT LumoroStampPanel::frameHitTest(const RECT &w, POINT p)
{
    // The 10-pixel grip corner is tested before the thin edges, so it wins where they overlap. For
    // a window from (0, 0) to (500, 400), the point (495, 392) sizes the bottom right corner, (2,
    // 200) the left edge and (2, 3) the top left corner.
    if (p.x >= w.right - 10 && p.y >= w.bottom - 10)
        return HTBOTTOMRIGHT;
    if (p.x <= w.left + 3)
        return p.y <= w.top + 5 ? HTTOPLEFT : p.y < w.bottom - 5 ? HTLEFT : HTBOTTOMLEFT;
    if (p.x >= w.right - 3)
        return p.y <= w.top + 5 ? HTTOPRIGHT : p.y < w.bottom - 5 ? HTRIGHT : HTBOTTOMRIGHT;
    if (p.y <= w.top + 3)
        return p.x <= w.left + 5 ? HTTOPLEFT : p.x < w.right - 5 ? HTTOP : HTTOPRIGHT;
    if (p.y >= w.bottom - 3)
        return HTBOTTOM;
    return HTCLIENT;
}

LRESULT LumoroStampPanel::OnNcHitTest(CPoint p)
{
    CRect window;
    GetWindowRect(&window);
    return frameHitTest(window, p);
}

LRESULT LumoroStampPanel::OnHelpHitTest(WPARAM, LPARAM) { return kHelpContext; }

// ---- Sources ------------------------------------------------------------------------

// The stamp and disc tabs list and remember the folder their tree shows.
void LumoroStampPanel::listStampTab()
{
    const CString path = sources_.listStamps();
    // An empty path leaves the remembered folder as it was.
    if (!path.IsEmpty())
        stampSelection = path;
}

void LumoroStampPanel::listDiscTab()
{
    const CString path = sources_.listDisc();
    if (!path.IsEmpty())
        discSelection = path;
}

void LumoroStampPanel::listCurrentTab()
{
    listStampTab();
    listDiscTab();
    sources_.listDesktop();
}

void LumoroStampPanel::OnDiscSelChanged(NMHDR *, LRESULT *result)
{
    listDiscTab();
    sources_.expandSelection(kDiscTab);
    *result = 0;
}

void LumoroStampPanel::OnStampSelChanged(NMHDR *, LRESULT *result)
{
    listStampTab();
    sources_.expandSelection(kStampTab);
    *result = 0;
}

void LumoroStampPanel::OnShellSelChanged(NMHDR *, LRESULT *result)
{
    sources_.listDesktop();
    sources_.expandSelection(kDesktopTab);
    *result = 0;
}

void LumoroStampPanel::OnTabChanged(NMHDR *, LRESULT *result)
{
    // Emptied before the switch, so that stamps of the previous tab do not stay beside the new
    // tree.
    EmptyStampList(*list_);
    sources_.showTree(tabs_->GetCurSel());
    listCurrentTab();
    *result = 0;
}

void LumoroStampPanel::OnSizeChanged()
{
    // Only index 1 gives 64. Index 0, and no selection at all, give 128.
    const int size = sizeCombo_->GetCurSel() == 1 ? 64 : 128;
    EmptyStampList(*list_);
    listCurrentTab();
    SetStampThumbnailSize(*list_, listImages_, size);
}

void LumoroStampPanel::onDeviceChange(UINT event, const void *data)
{
    const auto *header = static_cast<const DEV_BROADCAST_HDR *>(data);
    // The header has to be checked before the cast below, because only a volume message has the
    // drive mask and flags. The tree is missing until the window has been created.
    if (!header || header->dbch_devicetype != DBT_DEVTYP_VOLUME || !discTree_)
        return;
    const auto *volume = static_cast<const DEV_BROADCAST_VOLUME *>(data);
    // This flag marks a change of the disc in a drive. Messages about the drive itself are left
    // alone.
    if (!(volume->dbcv_flags & DBTF_MEDIA))
        return;
    char letter = 0;
    // Bit 0 stands for A, so a mask of 0x8 gives 'D'. When several bits are set, the lowest letter
    // is taken.
    for (int i = 0; i < 26 && !letter; ++i)
        if (volume->dbcv_unitmask & (1u << i))
            letter = char('A' + i);
    if (!letter)
        return;
    if (event == DBT_DEVICEREMOVECOMPLETE) {
        // Clearing bit 0x20 turns a lower-case letter into upper case, so "d:\" matches 'D' as
        // well.
        if (!discRoot.IsEmpty() && (discRoot[0] & ~0x20) == letter) {
            discTree_->FillTree(discRoot, discSelection);
            listDiscTab();
        }
        return;
    }
    if (event != DBT_DEVICEARRIVAL)
        return;
    // A new disc is taken only when the first item in view has no children. A tree that already
    // shows folders is not replaced.
    HTREEITEM first = discTree_->GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
    if (!first || discTree_->GetChildItem(first))
        return;
    // Only the partner disc: a CD-ROM drive whose root holds CDDATA.INF, as
    // the start-up looks for it (a memory card is no data disc).
    AlbumDialogHost &host = AlbumDialogHost::get();
    if (!host.isPartnerDisc(letter))
        return;
    discRoot.Format("%c:\\", letter);
    discSelection = discRoot;
    discTree_->FillTree(discRoot, discSelection);
    listDiscTab();
    host.setDiscRoot(discRoot);
}

// ---- Placing ------------------------------------------------------------------------

void LumoroStampPanel::placePicture(const StampItem *record, const StampNotify *drop)
{
    if (!record || record->path.IsEmpty() || record->name.IsEmpty())
        return;
    QZ::FBitmap *bitmap = nullptr;
    if (!LoadStampPicture(*record, bitmap) || !bitmap)
        return;
    // Takes over the loaded bitmap, so each way out below frees it.
    std::unique_ptr<QZ::FBitmap> picture(bitmap);
    AlbumDialogHost &host = AlbumDialogHost::get();
    AlbumDialogHost::AlbumTarget target;
    int width = 0, height = 0;
    if (!host.albumTarget(target) || !target.toolHost || !host.pageSize(width, height))
        return;
    // The middle of the page in whole pixels: a width of 2001 gives 1000.
    QZ::TmpPoint<float> at(float(width / 2), float(height / 2));
    if (drop && drop->dropped) {
        CWnd *view = host.activeView();
        // A drop point is in screen coordinates and is converted first to the view and then to the
        // page. If either step fails, nothing is placed. The copy is needed because ScreenToClient
        // writes into it.
        POINT client = drop->point;
        if (!view || !::ScreenToClient(view->m_hWnd, &client) || !host.clientToPage(client, at.x, at.y))
            return;
    } else if (target.pageType == 1) {
        // Three quarters across the page, and one quarter for type 3 below: a width of 2000 gives
        // x = 1500 or 500 instead of 1000.
        at.x = at.x * 1.5f;
    } else if (target.pageType == 3) {
        at.x = at.x - at.x * 0.5f;
    }
    // The aid keeps a pointer to the bitmap and copies its picture when it
    // runs, which startAid does at once.
    auto *aid = new QZ::FStroke::AidNewBitmap(target.page, at, picture.get());
    target.toolHost->startAid(new QZ::Pinsel::AidPathNewBitmap(target.page, aid), 0);
}

void LumoroStampPanel::OnStampNotify(NMHDR *header, LRESULT *result)
{
    const auto *notify = reinterpret_cast<const StampNotify *>(header);
    // An index outside the list is ignored, so itemRecord is asked only for items that exist.
    if (notify->item >= 0 && notify->item < list_->GetItemCount())
        placePicture(list_->itemRecord(notify->item), notify);
    *result = 0;
}

void LumoroStampPanel::OnPlace()
{
    // The mark is -1 when nothing has been chosen, and the upper bound guards against a mark
    // beyond the current items.
    const int mark = list_->GetSelectionMark();
    if (mark >= 0 && mark < list_->GetItemCount())
        placePicture(list_->itemRecord(mark), nullptr);
}

void LumoroStampPanel::OnCloseButton()
{
    // Posted, not sent, so this click handler finishes before the parent acts on the command.
    // Unlike OnClose, it leaves the hiding to the parent.
    if (CWnd *parent = GetParent())
        parent->PostMessage(WM_COMMAND, kToggleCommand);
}

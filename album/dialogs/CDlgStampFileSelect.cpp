/*
 * Lets the user pick one picture from three folder trees that feed a single stamp list. The
 * constructor takes the root folders from the host, and OnInitDialog fills the trees from them. A
 * change of tab, tree selection or thumbnail size refills the list through a PartsSources built
 * for that call. OnOK decodes the marked item into m_picture. The splitter's left edge, kept in
 * m_splitterPosition, decides how the width is shared between trees and list.
 */
#include "album/dialogs/CDlgStampFileSelect.h"

#include "album/dialogs/AlbumDialogHost.h"
#include "album/dialogs/PartsSources.h"
#include "album/dialogs/resource.h"
#include "framework/bitmap/base/FBitmap.h"

IMPLEMENT_DYNAMIC(CDlgStampFileSelect, FResizeDialog)

BEGIN_MESSAGE_MAP(CDlgStampFileSelect, FResizeDialog)
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_NOTIFY(TVN_SELCHANGEDA, IDC_STAMPSEL_DISC_TREE, OnDiscSelChanged)
ON_NOTIFY(TVN_SELCHANGEDA, IDC_STAMPSEL_STAMP_TREE, OnStampSelChanged)
ON_NOTIFY(TVN_SELCHANGEDA, IDC_STAMPSEL_SHELL_TREE, OnShellSelChanged)
ON_NOTIFY(TCN_SELCHANGE, IDC_STAMPSEL_TABS, OnTabChanged)
ON_CBN_SELCHANGE(IDC_STAMPSEL_SIZE, OnSizeChanged)
END_MESSAGE_MAP()

namespace {

// MoveWindow wants a child's place in the parent's client coordinates, while GetWindowRect gives
// screen coordinates.
CRect childRect(CWnd &parent, CWnd &child)
{
    CRect r;
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

} // namespace

CDlgStampFileSelect::CDlgStampFileSelect(CWnd *parent) : FResizeDialog(IDD, parent)
{
    AlbumDialogHost &host = AlbumDialogHost::get();
    // Selection and root start out equal, so each tree opens at its root unless the member is
    // changed before OnInitDialog reads it.
    m_discRoot = m_discSelection = host.discRoot();
    m_stampRoot = m_stampSelection = host.stampFolder();
}

CDlgStampFileSelect::~CDlgStampFileSelect() { delete m_picture; }

void CDlgStampFileSelect::DoDataExchange(CDataExchange *dx)
{
    FResizeDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_STAMPSEL_TABS, m_tabs);
    DDX_Control(dx, IDC_STAMPSEL_DISC_TREE, m_discTree);
    DDX_Control(dx, IDC_STAMPSEL_STAMP_TREE, m_stampTree);
    DDX_Control(dx, IDC_STAMPSEL_SHELL_TREE, m_shellTree);
    DDX_Control(dx, IDC_STAMPSEL_SIZE, m_sizeCombo);
    DDX_Control(dx, IDC_STAMPSEL_LIST, m_list);
}

namespace {

// Only points at the dialog's own controls, so the result must not outlive the dialog.
PartsSources sourcesOf(CDlgStampFileSelect &d)
{
    return PartsSources{&d.m_tabs, &d.m_stampTree, &d.m_discTree, &d.m_shellTree, &d.m_list};
}

} // namespace

// Only horizontal places change; the rest is read back from the controls. With S = 200 and a tab
// control at left 7, its width is 190 and it ends 3 pixels before the bar. The trees end at 192. A
// list whose right edge is 500 runs from 208 with width 292, so that edge stays put.
void CDlgStampFileSelect::placePanes(int S)
{
    const CRect tab = childRect(*this, m_tabs);
    m_tabs.MoveWindow(tab.left, tab.top, S - tab.left - 3, tab.Height());
    m_splitter->MoveWindow(S, tab.top, YCtrlDlgSplitter::kWidth, tab.Height());
    for (CWnd *tree : {static_cast<CWnd *>(&m_discTree), static_cast<CWnd *>(&m_stampTree),
                       static_cast<CWnd *>(&m_shellTree)}) {
        const CRect r = childRect(*this, *tree);
        tree->MoveWindow(r.left, r.top, S - r.left - 8, r.Height());
    }
    const CRect list = childRect(*this, m_list);
    m_list.MoveWindow(S + 8, list.top, list.right - S - 8, list.Height());
}

BOOL CDlgStampFileSelect::OnInitDialog()
{
    FResizeDialog::OnInitDialog();
    m_splitter.reset(new YCtrlDlgSplitter);
    m_splitter->Create(this, IDC_STAMPSEL_SPLITTER);
    m_splitter->setKind(YCtrlDlgSplitter::kImageChooser);
    const CRect tab = childRect(*this, m_tabs);
    // -1 stands for no position yet. Starting 3 pixels right of the tab control leaves its width
    // as it is, because placePanes takes the same 3 off again.
    if (m_splitterPosition == -1)
        m_splitterPosition = tab.right + 3;
    placePanes(m_splitterPosition);

    const int bottomRight = FResizeDialogData::Right | FResizeDialogData::Bottom;
    const int leftColumn = FResizeDialogData::Left | FResizeDialogData::Top | FResizeDialogData::Bottom;
    const int topRight = FResizeDialogData::Right | FResizeDialogData::Top;
    AddResizeControl(IDC_STAMPSEL_GRIP, bottomRight);
    AddResizeControl(IDOK, bottomRight);
    AddResizeControl(IDCANCEL, bottomRight);
    // The list gets all four sides and the left column no Right, so extra width goes to the list.
    AddResizeControl(IDC_STAMPSEL_LIST, bottomRight | leftColumn);
    for (UINT id : {IDC_STAMPSEL_DISC_TREE, IDC_STAMPSEL_STAMP_TREE, IDC_STAMPSEL_SHELL_TREE, IDC_STAMPSEL_TABS})
        AddResizeControl(id, leftColumn);
    AddResizeControl(IDC_STAMPSEL_SIZE, topRight);
    AddResizeControl(IDC_STAMPSEL_SIZE_LABEL, topRight);
    EnableToolTips(TRUE);

    m_sizeCombo.AddString("大");
    m_sizeCombo.AddString("小");
    m_sizeCombo.SetCurSel(0);
    // Inserted in the order of the Tab values, so that GetCurSel can be compared with them
    // directly.
    m_tabs.InsertItem(kStampTab, "ｽﾀﾝﾌﾟ");
    m_tabs.InsertItem(kDiscTab, "翠墨ﾃﾞｰﾀﾃﾞｨｽｸ");
    m_tabs.InsertItem(kDesktopTab, "ﾃﾞｽｸﾄｯﾌﾟ");
    m_tabs.SetCurSel(kStampTab);
    attachTreeImages(m_discTree);
    attachTreeImages(m_stampTree);
    m_discTree.FillTree(m_discRoot, m_discSelection);
    m_discTree.ShowWindow(SW_HIDE);
    m_stampTree.FillTree(m_stampRoot, m_stampSelection);
    m_stampTree.ShowWindow(SW_SHOW);
    m_shellTree.SetRootFolder(nullptr);
    m_shellTree.ShowWindow(SW_HIDE);
    // 128 pixels matches the combo's first entry, which is selected above; OnSizeChanged maps the
    // same index to 128.
    m_listImages.Create(128, 128, ILC_COLORDDB, 0, 1);
    m_list.SetImageList(&m_listImages, LVSIL_NORMAL);
    m_list.SetIconSpacing(152, 152);
    // FALSE keeps the dialog manager from setting the default focus.
    return FALSE;
}

// The bar has already moved when this runs: its window rectangle is the source of the new
// position, and the panes follow it.
void CDlgStampFileSelect::relayoutPanes(int)
{
    CRect bar;
    m_splitter->GetWindowRect(&bar);
    ScreenToClient(&bar);
    m_splitterPosition = bar.left;
    placePanes(m_splitterPosition);
    m_tabs.Invalidate();
    m_list.Invalidate();
}

void CDlgStampFileSelect::OnSize(UINT type, int cx, int cy)
{
    FResizeDialog::OnSize(type, cx, cy);
    // WM_SIZE can arrive before OnInitDialog has made the splitter and attached the controls,
    // hence the tests. The splitter is not among the resize controls, so it is moved here, after
    // the base class, to take the tab control's new height.
    if (m_splitter && m_splitter->m_hWnd && m_tabs.m_hWnd) {
        const CRect tab = childRect(*this, m_tabs);
        m_splitter->MoveWindow(m_splitterPosition, tab.top, YCtrlDlgSplitter::kWidth, tab.Height());
    }
    if (m_list.m_hWnd)
        m_list.Arrange(LVA_DEFAULT);
}

void CDlgStampFileSelect::OnShowWindow(BOOL show, UINT status) { FResizeDialog::OnShowWindow(show, status); }

void CDlgStampFileSelect::listCurrentTab()
{
    // No tab is tested here: all three loaders are called, and the choice by current tab is left
    // to them.
    const PartsSources sources = sourcesOf(*this);
    sources.listStamps();
    sources.listDisc();
    sources.listDesktop();
}

void CDlgStampFileSelect::OnDiscSelChanged(NMHDR *, LRESULT *result)
{
    sourcesOf(*this).listDisc();
    sourcesOf(*this).expandSelection(kDiscTab);
    *result = 0;
}

void CDlgStampFileSelect::OnStampSelChanged(NMHDR *, LRESULT *result)
{
    sourcesOf(*this).listStamps();
    sourcesOf(*this).expandSelection(kStampTab);
    *result = 0;
}

void CDlgStampFileSelect::OnShellSelChanged(NMHDR *, LRESULT *result)
{
    sourcesOf(*this).listDesktop();
    sourcesOf(*this).expandSelection(kDesktopTab);
    *result = 0;
}

void CDlgStampFileSelect::OnTabChanged(NMHDR *, LRESULT *result)
{
    const PartsSources sources = sourcesOf(*this);
    // Emptied before anything else, because the desktop tab lists nothing here and would otherwise
    // go on showing the previous tab's stamps.
    EmptyStampList(m_list);
    const int tab = m_tabs.GetCurSel();
    sources.showTree(tab);
    // The desktop tab waits for a shell item to be selected.
    if (tab == kStampTab)
        sources.listStamps();
    else if (tab == kDiscTab)
        sources.listDisc();
    *result = 0;
}

void CDlgStampFileSelect::OnSizeChanged()
{
    // Index 1 gives 64; everything else, including no selection (-1), gives 128.
    const int size = m_sizeCombo.GetCurSel() == 1 ? 64 : 128;
    EmptyStampList(m_list);
    listCurrentTab();
    SetStampThumbnailSize(m_list, m_listImages, size);
}

void CDlgStampFileSelect::OnOK()
{
    const int mark = m_list.GetSelectionMark();
    // With no item marked the dialog simply stays open.
    if (mark == -1)
        return;
    const StampItem *record = m_list.itemRecord(mark);
    // An item without a path or name still closes with IDOK but loads nothing, so the caller must
    // be ready for a null m_picture.
    if (!record || record->path.IsEmpty() || record->name.IsEmpty()) {
        FResizeDialog::OnOK();
        return;
    }
    // The earlier picture is deleted and the member cleared before loading. A failed load
    // therefore leaves null, not a dangling pointer, and keeps the dialog open for another choice.
    delete m_picture;
    m_picture = nullptr;
    QZ::FBitmap *picture = nullptr;
    if (!LoadStampPicture(*record, picture))
        return;
    m_picture = picture;
    FResizeDialog::OnOK();
}

void CDlgStampFileSelect::OnCancel() { FResizeDialog::OnCancel(); }

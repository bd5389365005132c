#include "album/dialogs/LumoroStampPanel.h"

#include "album/dialogs/AlbumDialogHost.h"
#include "album/dialogs/PartsPaths_p.h"

IMPLEMENT_DYNAMIC(LumoroStampPanel, CWnd)

BEGIN_MESSAGE_MAP(LumoroStampPanel, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_CLOSE()
ON_NOTIFY(TVN_SELCHANGEDA, LumoroStampPanel::kStampTreeId, OnStampSelChanged)
END_MESSAGE_MAP()

LumoroStampPanel::LumoroStampPanel()
{
    stampRoot = AlbumDialogHost::get().stampFolder();
    stampSelection = joinPartsPath(stampRoot, "S_001\\S01_0001\\");
}

BOOL LumoroStampPanel::Create(CWnd *parent)
{
    LPCSTR cls =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return CreateEx(WS_EX_TOOLWINDOW, cls, "ﾊﾟｰﾂﾊﾟﾚｯﾄ", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
                    100, 100, 500, 400, parent ? parent->m_hWnd : nullptr, nullptr);
}

int LumoroStampPanel::OnCreate(LPCREATESTRUCT)
{
    const CRect none(0, 0, 0, 0);
    if (!stampTree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                          none, this, kStampTreeId) ||
        !list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SORTASCENDING | LVS_SINGLESEL, none, this, kListId))
        return -1;
    stampTree.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    list.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    CFont *font = AlbumDialogHost::get().uiFont();
    stampTree.SetFont(font);
    list.SetFont(font);
    attachTreeImages(stampTree);
    listImages.Create(128, 128, ILC_COLORDDB, 0, 1);
    list.SetImageList(&listImages, LVSIL_NORMAL);
    list.SetIconSpacing(152, 152);
    stampTree.FillTree(stampRoot, stampSelection);
    return 0;
}

void LumoroStampPanel::OnSize(UINT, int cx, int cy)
{
    if (!stampTree.m_hWnd)
        return;
    const int split = cx * 2 / 5;
    stampTree.MoveWindow(4, 4, split - 6, cy - 8);
    list.MoveWindow(split + 2, 4, cx - split - 6, cy - 8);
    list.Arrange(LVA_DEFAULT);
}

void LumoroStampPanel::listStamps()
{
    EmptyStampList(list);
    HTREEITEM selected = stampTree.GetSelectedItem();
    if (!selected)
        return;
    stampSelection = stampTree.GetItemPath(selected);
    FillStampList(list, stampSelection);
}

void LumoroStampPanel::OnStampSelChanged(NMHDR *, LRESULT *result)
{
    listStamps();
    if (HTREEITEM selected = stampTree.GetSelectedItem())
        stampTree.Expand(selected, TVE_EXPAND);
    *result = 0;
}

void LumoroStampPanel::onDeviceChange(UINT, const void *) { ++deviceChanges; }

void LumoroStampPanel::OnPaint()
{
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    ::EndPaint(m_hWnd, &ps);
}

// Closing the palette only hides it; the frame shows it again.
void LumoroStampPanel::OnClose() { ShowWindow(SW_HIDE); }

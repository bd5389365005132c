/*
 * Builds the child windows of the left panel once, in OnCreate, and afterwards only shows and
 * hides them. OnUpdateCmdUI compares the frame's mode with shownMode and switches between the
 * start buttons and the editing tabs; the tab handlers then swap the page list and the drawing
 * panels through showPageList. Background painting reads the same mode and tab, so a switch also
 * has to invalidate the panel. The start buttons only post commands to the parent, and makeTool()
 * gathers the values of the child panels into a drawing command.
 */
#include "album/ui/LumoroMainPanel.h"

#include "album/model/CLumoroApp.h"
#include "album/model/LumoroHost.h"
#include "album/ui/BarHelpers_p.h"
#include "album/ui/CCtrlAlbumPageList.h"
#include "album/ui/CLumoroMainFrame.h"
#include "album/ui/resource.h"
#include "framework/tools/PinselCommands.h"

IMPLEMENT_DYNAMIC(LumoroMainPanel, CControlBar)

BEGIN_MESSAGE_MAP(LumoroMainPanel, CControlBar)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_BN_CLICKED(LumoroMainPanel::kNewAlbum, onNewAlbum)
ON_BN_CLICKED(LumoroMainPanel::kPrevious, onPrevious)
ON_BN_CLICKED(LumoroMainPanel::kReopen, onReopen)
ON_BN_CLICKED(LumoroMainPanel::kDrawTab, onDrawTab)
ON_BN_CLICKED(LumoroMainPanel::kThumbTab, onThumbTab)
END_MESSAGE_MAP()

int LumoroMainPanel::lastHeight = 0;

namespace {
// Skips windows that are not created yet. Enabling goes with showing, so a hidden control cannot
// take input. It also means that showing the start buttons enables all three, and updateFromBook()
// has to run afterwards to grey out those that do not apply.
void show(CWnd &w, BOOL on)
{
    if (!w.m_hWnd)
        return;
    w.ShowWindow(on ? SW_SHOW : SW_HIDE);
    w.EnableWindow(on);
}
} // namespace

LumoroMainPanel::LumoroMainPanel() = default;
LumoroMainPanel::~LumoroMainPanel() = default;

// The width equals that of the three drawing panels. The height, 16383 pixels, asks for more than
// a usual window offers, so the bar can take the full height it is given.
CSize LumoroMainPanel::CalcFixedLayout(BOOL, BOOL) { return CSize(227, 0x3FFF); }

BOOL LumoroMainPanel::Create(CWnd *parent, UINT id)
{
    SetBarStyle(0x1004);
    if (!LumoroBars::createBarWindow(this, parent, "CommandPanel", CRect(0, 0, 172, 100), id))
        return FALSE;
    // OnCreate has already run inside the window creation above, so the children can be checked
    // here.
    if (!newAlbum || !newAlbum->m_hWnd || !pageListWnd || !color.m_hWnd)
        return FALSE;
    EnableDocking(0x1000);
    SetBarStyle(0x1004);
    return TRUE;
}

CToolButton &LumoroMainPanel::startButton(UINT id)
{
    // An id other than the first two yields the reopen button. The pointers are dereferenced, so
    // call this only after OnCreate has made the buttons.
    return id == kNewAlbum ? *newAlbum : id == kPrevious ? *previous : *reopen;
}

int LumoroMainPanel::OnCreate(LPCREATESTRUCT cs)
{
    if (CControlBar::OnCreate(cs) == -1)
        return -1;
    // Keeps the panel's own background painting from drawing over the child windows.
    ModifyStyle(0, WS_CLIPCHILDREN);
    struct Start {
        std::unique_ptr<CToolButton> *button;
        UINT id;
        const char *caption;
        int y;
    };
    // Each button is 190 by 43 pixels at x 19, with only the top edge given here: the first spans
    // y 34 to 77, the second 80 to 123 and the third 164 to 207.
    const Start starts[3] = {
        {&newAlbum, kNewAlbum, "新規", 34}, {&previous, kPrevious, "前回", 80}, {&reopen, kReopen, "保存", 164}};
    // The control id also serves as the bitmap id. Returning -1 on a failure makes Windows abandon
    // the panel's creation.
    for (const Start &s : starts) {
        *s.button = std::make_unique<CToolButton>();
        if (!(*s.button)->Create(s.caption, WS_CHILD | BS_OWNERDRAW, CRect(19, s.y, 19 + 190, s.y + 43), this, s.id))
            return -1;
        (*s.button)->setBitmapId(static_cast<int>(s.id));
    }
    if (!drawTab.Create("作図", WS_CHILD | BS_OWNERDRAW, CRect(1, 6, 62, 26), this, kDrawTab) ||
        !thumbTab.Create("ｻﾑﾈｲﾙ", WS_CHILD | BS_OWNERDRAW, CRect(62, 6, 123, 26), this, kThumbTab))
        return -1;
    drawTab.setBitmapId(kDrawTab);
    thumbTab.setBitmapId(kThumbTab);
    drawTab.setToggleStyle(TRUE);
    thumbTab.setToggleStyle(TRUE);
    // showPageList starts at 1, so the thumbnail tab is the one selected at first.
    drawTab.setSelected(showPageList == 0);
    thumbTab.setSelected(showPageList == 1);
    auto list = std::make_unique<CCtrlAlbumPageList>();
    if (!list->Create(CRect(0, 31, 200, 200), this, kPageList))
        return -1;
    list->ShowWindow(SW_HIDE);
    // Taken before the move, which empties the local pointer. All three members refer to one
    // window; only ownedPageList deletes it. If Create fails, the members stay null and the local
    // pointer frees the object.
    albumPageList = list.get();
    ownedPageList = std::move(list);
    pageListWnd = ownedPageList.get();
    if (!command.CreatePanel(CRect(0, 31, 227, 76), this) || !option.CreatePanel(CRect(0, 79, 227, 136), this) ||
        !color.CreatePanel(CRect(0, 139, 227, 327), this))
        return -1;
    command.setOptionPanel(&option);
    // Everything stays hidden until the first OnUpdateCmdUI. shownMode starts at -1, so a first
    // mode of 0 or 1 counts as a change and shows the right group.
    for (CWnd *w : {static_cast<CWnd *>(&command), static_cast<CWnd *>(&option), static_cast<CWnd *>(&color)})
        w->ShowWindow(SW_HIDE);
    return 0;
}

void LumoroMainPanel::showDrawingPanels(BOOL on)
{
    show(command, on);
    show(option, on);
    show(color, on);
}

void LumoroMainPanel::showPageListWnd(BOOL on)
{
    if (pageListWnd)
        show(*pageListWnd, on);
}

void LumoroMainPanel::OnUpdateCmdUI(CFrameWnd *target, BOOL)
{
    const CLumoroMainFrame *frame = dynamic_cast<CLumoroMainFrame *>(target);
    if (!frame)
        return;
    // MFC calls this repeatedly while idle, so the windows are touched only when the mode has
    // changed.
    if (frame->mode != shownMode) {
        shownMode = frame->mode;
        switch (shownMode) {
        case 0:
            for (UINT id : {kNewAlbum, kPrevious, kReopen})
                show(startButton(id), TRUE);
            show(drawTab, FALSE);
            show(thumbTab, FALSE);
            showPageListWnd(FALSE);
            showDrawingPanels(FALSE);
            break;
        case 1:
            for (UINT id : {kNewAlbum, kPrevious, kReopen})
                show(startButton(id), FALSE);
            show(drawTab, TRUE);
            show(thumbTab, TRUE);
            // The other group needs no hiding here: OnCreate, mode 0 or the tab handlers have
            // already hidden it.
            if (showPageList == 1)
                showPageListWnd(TRUE);
            else
                showDrawingPanels(TRUE);
            break;
        // Other modes leave the children as they are, so going from 1 to 2 and back finds the same
        // tab contents.
        default:
            break;
        }
        Invalidate();
    }
    // Runs on each idle update in mode 1, even while the drawing tab hides the list.
    if (frame->mode == 1 && albumPageList && albumPageList->m_hWnd)
        albumPageList->idleRefresh();
}

int LumoroMainPanel::currentToolKind() const { return command.toolKind(); }

QZ::Pinsel::Cmd *LumoroMainPanel::makeTool()
{
    // A local copy whose address goes to buildTool, so the pointer is valid only during that call.
    const QZ::WRGBColor colour = color.getColor();
    return command.buildTool(&colour, static_cast<float>(color.getOpacity()), color.getLineWidth());
}

int LumoroMainPanel::pageListHitTest(CPoint screenPoint)
{
    if (!albumPageList || !albumPageList->m_hWnd)
        return -1;
    // Converts the by-value parameter in place; the caller's point stays in screen coordinates.
    albumPageList->ScreenToClient(&screenPoint);
    return albumPageList->HitTest(screenPoint.x, screenPoint.y);
}

// A null book skips only the colour panel; the two start buttons are still brought up to date.
void LumoroMainPanel::updateFromBook(CAlbumBook *book)
{
    if (book && color.m_hWnd)
        color.updateFromSelection(book);
    const CLumoroMainFrame *frame = LumoroBars::albumFrame(this);
    if (reopen && reopen->m_hWnd)
        reopen->EnableWindow(frame && !frame->lastAlbumPath.IsEmpty());
    // The wizard's remembered choices, read without showing it: the previous
    // settings are reusable only when all five paths are there.
    NewAlbumChoices choices;
    LumoroDialogHost *dialogs = LumoroDialogHost::installed();
    const bool complete = dialogs && dialogs->rememberedNewAlbumChoices(choices) && !choices.coverTexture.IsEmpty() &&
                          !choices.innerTemplate.IsEmpty() && !choices.innerTexture.IsEmpty() &&
                          !choices.backTexture.IsEmpty() && !choices.spineImage.IsEmpty();
    if (previous && previous->m_hWnd)
        previous->EnableWindow(complete);
}

void LumoroMainPanel::onNewAlbum()
{
    // Posted, not sent, so this click handler has returned before the command runs and possibly
    // hides the button.
    if (CWnd *p = GetParent())
        p->PostMessage(WM_COMMAND, ID_FILE_NEW_ALBUM);
}

void LumoroMainPanel::onPrevious()
{
    if (CWnd *p = GetParent())
        p->PostMessage(WM_COMMAND, ID_FILE_NEW_PREVIOUS);
}

void LumoroMainPanel::onReopen()
{
    if (CWnd *p = GetParent())
        p->PostMessage(WM_COMMAND, ID_FILE_REOPEN);
}

void LumoroMainPanel::onDrawTab()
{
    // A click on the tab already shown only selects it again, because toggling must not leave both
    // tabs unselected.
    if (showPageList != 1) {
        drawTab.setSelected(TRUE);
        return;
    }
    showPageList = 0;
    drawTab.setSelected(TRUE);
    thumbTab.setSelected(FALSE);
    showPageListWnd(FALSE);
    showDrawingPanels(TRUE);
    // The separators between the drawing panels belong to the background and depend on
    // showPageList, so it must be repainted.
    Invalidate();
}

void LumoroMainPanel::onThumbTab()
{
    if (showPageList == 1) {
        thumbTab.setSelected(TRUE);
        return;
    }
    showPageList = 1;
    thumbTab.setSelected(TRUE);
    drawTab.setSelected(FALSE);
    showPageListWnd(TRUE);
    showDrawingPanels(FALSE);
    Invalidate();
}

LRESULT LumoroMainPanel::OnHelpHitTest(WPARAM, LPARAM)
{
    const CLumoroMainFrame *frame = LumoroBars::albumFrame(this);
    // Without an album frame the help id is that of mode 0. In mode 1 it follows the selected tab.
    const int m = frame ? frame->mode : 0;
    if (m == 0)
        return 0x200EC;
    if (m == 1)
        return showPageList == 1 ? 0x103EB : 0x20094;
    return 0x200CE;
}

BOOL LumoroMainPanel::OnEraseBkgnd(CDC *cdc)
{
    using namespace LumoroBars;
    HDC dc = cdc->m_hDC;
    CRect r;
    GetClientRect(&r);
    hline(dc, 0, r.right, 0, ::GetSysColor(COLOR_BTNSHADOW));
    hline(dc, 0, r.right, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CRect rest(0, 2, r.right, r.bottom);
    cdc->FillSolidRect(&rest, kFace);
    const CLumoroMainFrame *frame = albumFrame(this);
    if (!frame || frame->mode == 0) {
        drawBarBackground(cdc, 299, 297, 298, 10, 10, 131);
        drawBarBackground(cdc, 302, 297, 298, 10, 140, 215);
    } else {
        hline(dc, 0, 226, 25, kBevelDark);
        hline(dc, 0, 226, 26, RGB(255, 255, 255));
        if (showPageList == 0) {
            // The three-row ridges start at the joins below the command and option panels, which
            // OnCreate ends at y 76 and 136. The last column, x 226, is painted over in the face
            // colour.
            for (int y : {77, 137}) {
                hline(dc, 0, 226, y, RGB(216, 210, 189));
                hline(dc, 0, 226, y + 1, RGB(203, 199, 184));
                hline(dc, 0, 226, y + 2, RGB(255, 255, 255));
                CRect block(226, y, 227, y + 3);
                cdc->FillSolidRect(&block, kFace);
            }
        }
    }
    return TRUE;
}

void LumoroMainPanel::OnSize(UINT, int cx, int cy)
{
    // Only growth needs repainting, from two pixels above the old lower edge: going from 300 to
    // 500 invalidates 298 to 500. The stored height also follows a shrink, so the next growth is
    // measured from the smaller size.
    if (cy > lastHeight) {
        CRect band(0, lastHeight - 2, cx, cy);
        InvalidateRect(&band);
    }
    lastHeight = cy;
    // WM_SIZE can arrive before OnCreate has made the list. The list fills the area below the
    // tabs: a 227 by 600 panel gives it 224 by 569 at (1, 31).
    if (pageListWnd && pageListWnd->m_hWnd)
        pageListWnd->MoveWindow(1, 31, cx - 3, cy - 31);
}

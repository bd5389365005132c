/*
 * Builds a fixed row of buttons from one table and routes their clicks. The table kSpecs supplies
 * position, identity, command and help for each button, and the buttons array runs parallel to it
 * by index. On idle updates the state is first read from the book into a plain States record and
 * then applied to the buttons, so the reading and the applying can be used separately. A click
 * either starts the companion program, drops a menu or posts the table's command to the parent.
 */
#include "album/ui/LumoroToolBar.h"

#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/ui/BarHelpers_p.h"
#include "album/ui/CLumoroMainFrame.h"
#include "album/ui/resource.h"
#include "framework/stroke/Basis.h"
#include "framework/tools/CommandState.h"

#include <shellapi.h>

IMPLEMENT_DYNAMIC(LumoroToolBar, CControlBar)

BEGIN_MESSAGE_MAP(LumoroToolBar, CControlBar)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

const LumoroToolBar::ButtonSpec LumoroToolBar::kSpecs[kButtons] = {
    {1316, "ﾒﾓﾘ", {12, 13, 89, 44}, 0, 32811},          {1004, "ﾊﾟｰﾂ", {92, 13, 169, 44}, 32814, 32814},
    {1317, "背景", {172, 13, 274, 44}, 32827, 32827},   {1318, "ﾍﾟｰｼﾞ", {277, 13, 389, 44}, 0, 32859},
    {1016, "Cut", {392, 13, 423, 44}, 57635, 57635},    {1017, "Copy", {426, 13, 457, 44}, 57634, 57634},
    {1018, "Paste", {460, 13, 491, 44}, 57637, 57637},  {1019, "Undo", {494, 13, 525, 44}, 57643, 57643},
    {1020, "Redo", {528, 13, 559, 44}, 57644, 57644},   {1076, "Pos", {562, 13, 621, 44}, 0, 32868},
    {1077, "Lineup", {624, 13, 683, 44}, 32839, 32839}, {1078, "Fit", {686, 13, 785, 44}, 32788, 32788},
};

// Held in a pointer so that the call can be redirected; it starts out as the real function.
HINSTANCE(WINAPI *LumoroToolBar::shellExecute)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT) = ::ShellExecuteA;

// An id that is not in the table yields the first button and no error, so callers must pass a
// known one.
CToolButton &LumoroToolBar::button(UINT id)
{
    for (int i = 0; i < kButtons; ++i)
        if (kSpecs[i].id == id)
            return buttons[i];
    return buttons[0];
}

CSize LumoroToolBar::CalcFixedLayout(BOOL, BOOL) { return CSize(16383, 52); }

BOOL LumoroToolBar::Create(CWnd *parent, UINT id)
{
    SetBarStyle(0x8004);
    if (!CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW)), "LumoroToolBar",
                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 216, 52), parent, id))
        return FALSE;
    // The buttons are made by OnCreate, which runs inside CreateEx, so each must have its window
    // by now.
    for (CToolButton &b : buttons)
        if (!b.m_hWnd)
            return FALSE;
    EnableDocking(0x2000);
    SetBarStyle(0x2004);
    return TRUE;
}

int LumoroToolBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CControlBar::OnCreate(cs) == -1)
        return -1;
    // Returning -1 from here makes the window creation fail, and Create then returns FALSE.
    for (int i = 0; i < kButtons; ++i) {
        const ButtonSpec &s = kSpecs[i];
        if (!buttons[i].Create(s.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, s.rect, this, s.id))
            return -1;
        buttons[i].setBitmapId(static_cast<int>(s.id));
    }
    button(1316).setToggleStyle(TRUE);
    button(1004).setToggleStyle(TRUE);
    return 0;
}

void LumoroToolBar::applyStates(const States &s)
{
    // The order must follow kSpecs, as the entries are matched by index alone. The last three also
    // need a path command to be active.
    const bool enabled[kButtons] = {true,
                                    true,
                                    s.innerPage,
                                    true,
                                    s.canCut,
                                    s.canCopy,
                                    s.canPaste,
                                    s.canUndo,
                                    s.canRedo,
                                    s.pathCommand && s.wholeUnitsSelected,
                                    s.pathCommand && s.canArrange,
                                    s.pathCommand && s.canModify};
    // Compares first because this runs on every idle update; enabling unconditionally would
    // repaint the buttons over and over.
    for (int i = 0; i < kButtons; ++i)
        if ((buttons[i].IsWindowEnabled() != FALSE) != enabled[i])
            buttons[i].EnableWindow(enabled[i]);
    CToolButton &parts = button(1004);
    if ((parts.isSelected() != FALSE) != s.partsPaletteVisible)
        parts.setSelected(s.partsPaletteVisible);
}

// Other kinds of frame are ignored. The palette's visibility comes from the frame and not the
// book, so it is added after readStates.
void LumoroToolBar::OnUpdateCmdUI(CFrameWnd *target, BOOL)
{
    CLumoroMainFrame *frame = dynamic_cast<CLumoroMainFrame *>(target);
    if (!frame)
        return;
    States s = readStates(frame->getBook());
    s.partsPaletteVisible = frame->partsPalette.m_hWnd && frame->partsPalette.IsWindowVisible();
    applyStates(s);
}

LumoroToolBar::States LumoroToolBar::readStates(CAlbumBook *book)
{
    States s;
    if (!book)
        return s;
    const int index = book->getCurrentPageIndex();
    // The first and the last page do not count: with 10 pages indexes 1 to 8 qualify, and with two
    // or fewer none does.
    s.innerPage = index > 0 && index < book->getPageCount() - 1;
    // Without a current page undo and redo stay off.
    if (CAlbumPage *page = book->getCurrentPage()) {
        s.canUndo = page->canUndo();
        s.canRedo = page->canRedo();
    }
    s.pathCommand = book->isPathCommand();
    if (const QZ::FStroke::Basis *basis = book->drafter.basis)
        s.wholeUnitsSelected = basis->guideUnits.count > 0 || basis->guidePointUnits.count > 0;
    s.canCut = book->canCut();
    s.canCopy = book->canCopy();
    s.canPaste = book->canPaste(true);
    s.canArrange = QZ::FStroke::canArrangeActive(book->drafter, 5, true);
    s.canModify = QZ::FStroke::canModifyActive(book->drafter, false, true, true);
    return s;
}

// A double click counts as another click, so fast repeated presses are not lost. Commands are
// posted, not sent, so they run after the button has finished its own click handling. Ids outside
// the table and other notifications go to the base class.
BOOL LumoroToolBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED || code == BN_DOUBLECLICKED) {
        for (const ButtonSpec &s : kSpecs) {
            if (s.id != id)
                continue;
            if (id == 1316)
                OnCompanion();
            else if (id == 1318)
                dropMenu(id, IDR_MENU_PAGE);
            else if (id == 1076)
                dropMenu(id, IDR_MENU_POSITION);
            else if (CWnd *p = GetParent())
                p->PostMessage(WM_COMMAND, s.command);
            return TRUE;
        }
    }
    return CControlBar::OnCommand(wParam, lParam);
}

CString LumoroToolBar::companionPath()
{
    char module[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, module, MAX_PATH);
    CString path = module;
    // The folder ends at the last backslash, found character by character
    // so a second byte of a double-byte character is never taken for one.
    int cut = -1;
    for (int i = 0; i < path.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        // Skips both bytes of a double-byte character. A lead byte at the very end has no partner
        // and is treated as an ordinary character.
        if (::IsDBCSLeadByte(c) && i + 1 < path.GetLength()) {
            ++i;
            continue;
        }
        if (c == '\\')
            cut = i;
    }
    // For C:\App\x.exe the cut is 6 and the first 7 characters, C:\App\, are kept. With no
    // backslash the cut stays -1 and the bare file name results.
    return path.Left(cut + 1) + "QDXManager.exe";
}

void LumoroToolBar::OnCompanion()
{
    // The result is not examined: a missing companion shows nothing.
    shellExecute(m_hWnd, "open", companionPath(), "/LIB", nullptr, SW_SHOWNORMAL);
}

// Opens the menu 4 pixels below the button, aligned with its left edge. The choice goes to the
// parent, or to the bar itself if it has none. The local CMenu owns the loaded menu and destroys
// it on return.
void LumoroToolBar::dropMenu(UINT buttonId, UINT menuId)
{
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    // The resource loads as a menu bar, and TrackPopupMenu needs the popup inside it.
    HMENU popup = ::GetSubMenu(menu.m_hMenu, 0);
    if (!popup)
        return;
    CRect r;
    button(buttonId).GetWindowRect(&r);
    CWnd *parent = GetParent();
    ::TrackPopupMenu(popup, TPM_LEFTBUTTON, r.left, r.bottom + 4, 0, parent ? parent->m_hWnd : m_hWnd, nullptr);
}

LRESULT LumoroToolBar::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    // The casts to short keep negative coordinates negative.
    const CPoint p(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    // Right and bottom edges are outside a rectangle: x 88 hits the first button, while 89 to 91
    // is the gap and gets the bar's own answer.
    for (const ButtonSpec &s : kSpecs)
        if (CRect(s.rect).PtInRect(p))
            return 0x10000 + s.helpCommand;
    return 0x20084;
}

void LumoroToolBar::OnPaint()
{
    using namespace LumoroBars;
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect r;
    GetClientRect(&r);
    hline(dc, r.left, r.right, r.top, RGB(172, 168, 153));
    hline(dc, r.left, r.right, r.top + 1, RGB(113, 111, 100));
    hline(dc, r.left, r.right, r.top + 2, RGB(255, 255, 255));
    r.top += 3;
    // The rectangle shrinks by one pixel on each side after every outline, so the four rings nest,
    // and the white fill covers only what is left inside.
    for (COLORREF c : {kFace, kBevelDark, kBevelMid, kBevelLight}) {
        outline(dc, r, c);
        r.DeflateRect(1, 1);
    }
    ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::EndPaint(m_hWnd, &ps);
}

// The bevel at the right edge moves with the width, so both the old and the new edge need
// repainting: going from 800 to 1000 invalidates 794 to 800 and 994 to 1000. The stored width is
// replaced only after the old band has been computed.
void LumoroToolBar::OnSize(UINT, int cx, int cy)
{
    CRect oldBand(lastWidth - 6, 0, lastWidth, cy), newBand(cx - 6, 0, cx, cy);
    InvalidateRect(&oldBand, FALSE);
    InvalidateRect(&newBand, FALSE);
    lastWidth = cx;
}

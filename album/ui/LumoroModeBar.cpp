/*
 * Runs the row of mode buttons along the top and paints its bevelled frame. The frame's mode is
 * the only source of truth: clicks send or post commands to the main window and do not set the
 * mode, and OnUpdateCmdUI later copies the resulting mode into the first three buttons and the
 * frame's accelerator table. The Exit button stays outside that update. Print preview changes what
 * the clicks do, so the handlers for Start, Edit and Exit ask the frame about it first.
 */
#include "album/ui/LumoroModeBar.h"

#include "album/ui/BarHelpers_p.h"
#include "album/ui/CLumoroMainFrame.h"

IMPLEMENT_DYNAMIC(LumoroModeBar, CControlBar)

BEGIN_MESSAGE_MAP(LumoroModeBar, CControlBar)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_BN_CLICKED(LumoroModeBar::kStart, onStart)
ON_BN_CLICKED(LumoroModeBar::kEdit, onEdit)
ON_BN_CLICKED(LumoroModeBar::kPrint, onPrint)
ON_BN_CLICKED(LumoroModeBar::kExit, onExit)
END_MESSAGE_MAP()

namespace {
// The close command of the print preview.
constexpr UINT kClosePreview = 0xE300;
constexpr UINT kFilePrint = 57609;

// Copies w by h pixels unscaled from the bitmap's top left corner; a bitmap that cannot be loaded
// is skipped. It is loaded and freed on each call, so nothing is kept between paints.
void blitBitmap(HDC dc, UINT id, int x, int y, int w, int h)
{
    HBITMAP bmp = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    if (!bmp)
        return;
    HDC mem = ::CreateCompatibleDC(dc);
    // The old object has to go back into the memory DC before the bitmap is deleted, since a
    // bitmap still selected cannot be freed.
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(bmp);
}
} // namespace

int LumoroModeBar::lastWidth = 0;

CSize LumoroModeBar::CalcFixedLayout(BOOL, BOOL) { return CSize(0x3FFF, 50); }

BOOL LumoroModeBar::Create(CWnd *parent, UINT id)
{
    SetBarStyle(0x8004);
    if (!LumoroBars::createBarWindow(this, parent, "LumoroModeBar", CRect(0, 0, 216, 50), id))
        return FALSE;
    // The buttons are made in OnCreate, which has run by now.
    for (CModeButton &b : buttons)
        if (!b.m_hWnd)
            return FALSE;
    EnableDocking(0x2000);
    SetBarStyle(0x2004);
    return TRUE;
}

int LumoroModeBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CControlBar::OnCreate(cs) == -1)
        return -1;
    ModifyStyle(0, WS_CLIPCHILDREN);
    struct Spec {
        UINT id;
        const char *caption;
        RECT r;
    };
    const Spec specs[4] = {{kStart, "ｽﾀｰﾄ", {124, 10, 193, 43}},
                           {kEdit, "編集", {210, 10, 279, 43}},
                           {kPrint, "印刷", {296, 10, 365, 43}},
                           {kExit, "終了", {712, 10, 781, 43}}};
    for (const Spec &s : specs) {
        CModeButton &b = button(s.id);
        if (!b.Create(s.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, s.r, this, s.id))
            return -1;
        b.setBitmapId(static_cast<int>(s.id));
    }
    return 0;
}

void LumoroModeBar::OnUpdateCmdUI(CFrameWnd *target, BOOL)
{
    CLumoroMainFrame *frame = dynamic_cast<CLumoroMainFrame *>(target);
    // Without a book the buttons and accelerators keep their last state.
    if (!frame || !frame->hasBook())
        return;
    struct State {
        BOOL selected, enabled;
    };
    State start, edit, print;
    UINT accelerators = 0;
    switch (frame->mode) {
    case 0:
        start = {TRUE, TRUE}, edit = {FALSE, FALSE}, print = {FALSE, FALSE};
        accelerators = 128;
        break;
    case 1:
        start = {FALSE, TRUE}, edit = {TRUE, TRUE}, print = {FALSE, TRUE};
        accelerators = 129;
        break;
    case 2:
        // Start is disabled in this mode while Edit stays enabled, because Edit is the way back
        // out of the print preview.
        start = {FALSE, FALSE}, edit = {FALSE, TRUE}, print = {TRUE, TRUE};
        break;
    default:
        return;
    }
    // Relies on buttons[0] to buttons[2] being Start, Edit and Print in that order.
    const State *states[3] = {&start, &edit, &print};
    for (int i = 0; i < 3; ++i) {
        CModeButton &b = buttons[i];
        // Only differences are applied, so the repeated idle updates do not make the buttons
        // redraw.
        if (b.isSelected() != states[i]->selected)
            b.setSelected(states[i]->selected);
        if ((b.IsWindowEnabled() != FALSE) != (states[i]->enabled != FALSE))
            b.EnableWindow(states[i]->enabled);
    }
    // Mode 2 leaves the value at 0 and so keeps the table the frame already has.
    if (accelerators) {
        if (frame->m_hAccelTable)
            ::DestroyAcceleratorTable(frame->m_hAccelTable);
        frame->m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(accelerators));
        loadedAccelerators = accelerators;
    }
}

void LumoroModeBar::onStart()
{
    CLumoroMainFrame *frame = LumoroBars::albumFrame(this);
    if (frame && frame->bookInPrintPreview())
        return;
    if (CWnd *main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, ID_FILE_NEW);
}

// Has an effect only during print preview, which it closes; otherwise the click does nothing.
void LumoroModeBar::onEdit()
{
    CLumoroMainFrame *frame = LumoroBars::albumFrame(this);
    if (frame && frame->bookInPrintPreview())
        if (CWnd *main = AfxGetMainWnd())
            main->SendMessage(WM_COMMAND, kClosePreview);
}

void LumoroModeBar::onPrint()
{
    if (CWnd *main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, kFilePrint);
}

void LumoroModeBar::onExit()
{
    // OnUpdateCmdUI does not manage this button, so its selection is cleared here.
    button(kExit).setSelected(FALSE);
    CLumoroMainFrame *frame = LumoroBars::albumFrame(this);
    CWnd *main = AfxGetMainWnd();
    if (!main)
        return;
    // During a preview, Exit closes just the preview and the program goes on. The real exit is
    // posted, so this handler finishes before the windows, its own button included, are destroyed.
    if (frame && frame->bookInPrintPreview())
        main->SendMessage(WM_COMMAND, kClosePreview);
    else
        main->PostMessage(WM_COMMAND, ID_APP_EXIT);
}

LRESULT LumoroModeBar::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    // The halves are read as signed, so a point left of or above the bar stays negative: 0xFFFF
    // becomes -1, not 65535.
    const CPoint p(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    for (CModeButton &b : buttons) {
        if (!b.m_hWnd)
            continue;
        CRect r;
        b.GetWindowRect(&r);
        // The button's rectangle arrives in screen coordinates and must be made relative to the
        // bar, like the point.
        ScreenToClient(&r);
        if (r.PtInRect(p))
            return 0x10000 + b.GetDlgCtrlID();
    }
    return 0x2009C;
}

void LumoroModeBar::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect r;
    GetClientRect(&r);
    using namespace LumoroBars;
    outline(dc, r, RGB(0, 0, 0));
    for (int i = 0; i < 3; ++i) {
        r.DeflateRect(1, 1);
        outline(dc, r, kFace);
    }
    r.DeflateRect(1, 1);
    outline(dc, r, kBevelDark);
    const COLORREF tops[2] = {kBevelMid, kBevelLight};
    for (COLORREF top : tops) {
        // Only the left and top edges move, so the inset grows from 4 to 6 there and stays 4 at
        // the right and bottom. After the last deflation the white area has insets of 7 and 5: in
        // a bar 50 pixels high it covers rows 7 to 44.
        r.left += 1;
        r.top += 1;
        CDC::FromHandle(dc)->Draw3dRect(&r, top, kBevelDark);
    }
    r.DeflateRect(1, 1);
    ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    blitBitmap(dc, 1301, 18, 9, 89, 30);
    blitBitmap(dc, 1302, 197, 20, 7, 11);
    blitBitmap(dc, 1302, 283, 20, 7, 11);
    ::EndPaint(m_hWnd, &ps);
}

CRect LumoroModeBar::resizeBand(int oldWidth, int newWidth, int height)
{
    // The band starts six pixels before the smaller width, enough to cover the frame at the right
    // end. Growing from 800 to 1000 gives 794 to 1000, which wipes the old edge and draws the new
    // one; shrinking from 1000 to 800 gives 794 to 800.
    const int from = newWidth > oldWidth ? oldWidth - 6 : newWidth - 6;
    return CRect(from, 0, newWidth, height);
}

void LumoroModeBar::OnSize(UINT, int cx, int cy)
{
    // A change of height alone invalidates nothing here.
    if (cx != lastWidth) {
        CRect band = resizeBand(lastWidth, cx, cy);
        InvalidateRect(&band, FALSE);
    }
    lastWidth = cx;
}

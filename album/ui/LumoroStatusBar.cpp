/*
 * Shows either one message line or a row of panes, and keeps both fitted to the bar's width. The
 * message string decides which is visible: setMessage hides one set and shows the other. Pane
 * widths are wishes that layoutPanes cuts to the room there is, and this is redone after each
 * resize and each setPane call. Painting and hit testing both ask whether the main window is
 * maximised, so the size grip is drawn and active under the same condition.
 */
#include "album/ui/LumoroStatusBar.h"

#include "album/model/CLumoroApp.h"
#include "album/ui/BarHelpers_p.h"

IMPLEMENT_DYNAMIC(LumoroStatusBar, CDialogBar)

BEGIN_MESSAGE_MAP(LumoroStatusBar, CDialogBar)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_NCHITTEST()
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

BOOL LumoroStatusBar::Create(CWnd *parent, UINT templateId, UINT style, UINT id)
{
    if (!CDialogBar::Create(parent, templateId, style, id))
        return FALSE;
    CRect r;
    GetClientRect(&r);
    lastSize = r.Size();
    // The application's status font on the message line and the panes.
    CFont &font = lumoroFixedFont();
    // Runs to kPanes inclusive: the message line's id 1205 directly precedes the panes' 1206 to
    // 1209, so five controls get the font.
    if (font.m_hObject)
        for (int i = 0; i <= kPanes; ++i)
            if (CWnd *control = GetDlgItem(static_cast<int>(kMessage) + i))
                control->SetFont(&font, FALSE);
    EnableToolTips(TRUE);
    setMessage("");
    layout(FALSE, 0, 0);
    return TRUE;
}

CSize LumoroStatusBar::CalcFixedLayout(BOOL, BOOL) { return CSize(32767, 20); }

// Null or empty text ends the message and brings the panes back. Without a window only the string
// is kept.
void LumoroStatusBar::setMessage(const char *text)
{
    message = text ? text : "";
    if (!m_hWnd)
        return;
    const BOOL showMessage = !message.IsEmpty();
    if (CWnd *line = GetDlgItem(kMessage)) {
        line->SetWindowText(message);
        line->ShowWindow(showMessage ? SW_SHOW : SW_HIDE);
    }
    for (int i = 0; i < kPanes; ++i)
        if (CWnd *pane = GetDlgItem(static_cast<int>(kPane0) + i))
            pane->ShowWindow(showMessage ? SW_HIDE : SW_SHOW);
}

// Negative indexes are ignored too. A width given before the window exists takes effect through
// the layout call in Create.
void LumoroStatusBar::setPane(int index, const char *text, int width)
{
    if (index < 0 || index >= kPanes)
        return;
    paneTexts[index] = text ? text : "";
    paneWidths[index] = width;
    if (!m_hWnd)
        return;
    if (CWnd *pane = GetDlgItem(static_cast<int>(kPane0) + index))
        pane->SetWindowText(paneTexts[index]);
    layout(FALSE, 0, 0);
}

// With a client width of 400 and four widths of 138 the limit is 380: the panes span 2 to 140, 142
// to 280 and 282 to 380, the third cut to 98, and the fourth starts at 382 with width 0.
void LumoroStatusBar::layoutPanes(int clientWidth, const int widths[kPanes], CRect out[kPanes])
{
    const int limit = clientWidth - 20;
    int x = 2;
    bool full = false;
    for (int i = 0; i < kPanes; ++i) {
        int w = full ? 0 : widths[i];
        if (!full && x + w > limit) {
            w = limit - x;
            // The pane may begin at or beyond the limit, which would give it a zero or negative
            // width.
            if (w < 1)
                w = 0;
            full = true;
        }
        out[i] = CRect(x, 2, x + w, 2 + 17);
        x += w + 2;
    }
}

// After a resize both the old and the new corner are invalidated, as the old one may still show
// the grip inside a bar that grew.
void LumoroStatusBar::layout(BOOL fromSize, int oldWidth, int oldHeight)
{
    CRect client;
    GetClientRect(&client);
    if (fromSize) {
        // The grip's corner of the old and the new size.
        CRect oldCorner(oldWidth - 13, oldHeight - 13, oldWidth, oldHeight);
        CRect newCorner(client.right - 13, client.bottom - 13, client.right, client.bottom);
        InvalidateRect(&oldCorner);
        InvalidateRect(&newCorner);
    }
    // Any narrower and the message line's width, client width less 22, would be negative; the
    // controls stay where they were.
    if (client.Width() < 22)
        return;
    if (fromSize)
        if (CWnd *line = GetDlgItem(kMessage)) {
            // Only the width changes; the position and height are read back from the control and
            // converted from screen to client coordinates.
            CRect r;
            line->GetWindowRect(&r);
            ScreenToClient(&r);
            line->MoveWindow(r.left, r.top, client.Width() - 22, r.Height());
        }
    CRect panes[kPanes];
    layoutPanes(client.Width(), paneWidths, panes);
    for (int i = 0; i < kPanes; ++i)
        if (CWnd *pane = GetDlgItem(static_cast<int>(kPane0) + i))
            pane->MoveWindow(&panes[i]);
}

void LumoroStatusBar::OnSize(UINT, int cx, int cy)
{
    Default();
    // The old size must be saved before it is overwritten, since layout needs it to find the old
    // grip corner.
    const CSize old = lastSize;
    lastSize = CSize(cx, cy);
    layout(TRUE, old.cx, old.cy);
}

// Without a main window the answer is false, so the grip is shown.
BOOL LumoroStatusBar::mainWindowMaximized()
{
    CWnd *main = AfxGetMainWnd();
    return main && main->m_hWnd && main->IsZoomed();
}

void LumoroStatusBar::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect r;
    GetClientRect(&r);
    CDC::FromHandle(dc)->FillSolidRect(&r, LumoroBars::kFace);
    if (!mainWindowMaximized()) {
        // Loaded and freed within each paint. The old bitmap is selected back before the deletes,
        // because a bitmap still selected into a device context cannot be deleted. If loading
        // fails, the bar is painted without a grip.
        HBITMAP grip = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(275));
        if (grip) {
            HDC mem = ::CreateCompatibleDC(dc);
            HGDIOBJ old = ::SelectObject(mem, grip);
            ::BitBlt(dc, r.right - 16, 4, 16, 16, mem, 0, 0, SRCCOPY);
            ::SelectObject(mem, old);
            ::DeleteDC(mem);
            ::DeleteObject(grip);
        }
    }
    ::EndPaint(m_hWnd, &ps);
}

// The point is in screen coordinates, hence the window rectangle and not the client one.
LRESULT LumoroStatusBar::OnNcHitTest(CPoint p)
{
    if (!mainWindowMaximized()) {
        CRect r;
        GetWindowRect(&r);
        CRect corner(r.right - 16, r.bottom - 16, r.right, r.bottom);
        if (corner.PtInRect(p))
            return HTBOTTOMRIGHT;
    }
    return Default();
}

HBRUSH LumoroStatusBar::OnCtlColor(CDC *dc, CWnd *, UINT kind)
{
    if (kind == CTLCOLOR_STATIC) {
        // The text background must match the white brush, or the letters would stand on a
        // differently coloured box.
        dc->SetBkColor(RGB(255, 255, 255));
        return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    }
    return reinterpret_cast<HBRUSH>(Default());
}

LRESULT LumoroStatusBar::OnHelpHitTest(WPARAM, LPARAM) { return 0x20083; }

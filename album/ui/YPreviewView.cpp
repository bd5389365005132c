/*
 * Shows print sheets at a chosen zoom, sized from the application's paper size and the printer and
 * screen resolutions. A sizeScaleRatio with cx 0 marks a sheet slot whose geometry is stale:
 * SetCurrentPage sets it on reset, OnSize in the fitted zoom states, and the next OnDraw lays the
 * slot out again. PositionPage must store the unscaled size and the fit ratio before
 * CalcPageDisplaySize, which derives the screen rectangle and scroll sizes from them. Zoom changes
 * and refresh skip the marker and lay out the first slot at once.
 */
#include "album/ui/YPreviewView.h"

#include "album/model/CLumoroApp.h"
#include "album/ui/CLumoroView.h"
#include "album/ui/LumoroPrintPanel.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNCREATE(YPreviewView, CPreviewView)

BEGIN_MESSAGE_MAP(YPreviewView, CPreviewView)
ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, OnUpdateNextPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, OnUpdatePrevPage)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
ON_CBN_SELCHANGE(YPreviewView::kZoomList, OnZoomListChange)
ON_BN_CLICKED(YPreviewView::kPrintAdjust, OnPrintAdjust)
ON_BN_DOUBLECLICKED(YPreviewView::kPrintAdjust, OnPrintAdjust)
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
ON_WM_SETCURSOR()
ON_WM_ERASEBKGND()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

namespace {
// The sheet's frame stands 8 pixels in; the rectangle is 3 wider than the
// sheet for the frame and its shadow.
constexpr int kMargin = 8;
constexpr int kFrameExtra = 11;
// The rectangle starts 8 pixels in, so 16 extra leave 8 clear beyond its far edge.
constexpr int kScrollExtra = 16;
constexpr int kAvailableLess = 24;
constexpr int kScrollBarRoom = 17;
} // namespace

YPreviewView::YPreviewView() { m_nZoomState = kFitWholeSheet; }

CSize YPreviewView::screenDpi() const
{
    HDC screen = ::GetDC(nullptr);
    const CSize dpi(::GetDeviceCaps(screen, LOGPIXELSX), ::GetDeviceCaps(screen, LOGPIXELSY));
    ::ReleaseDC(nullptr, screen);
    return dpi;
}

BOOL YPreviewView::SetPrintView(CView *printView)
{
    // The framework's steps, without OnBeginPrinting: the printer record
    // stays as print mode set it and the book's printing flag off.
    if (!printView || !PreparePreview(printView))
        return FALSE;
    // CScrollView needs a mapping mode before it can prepare a DC; this 1 by 1 size only holds
    // until the first PositionPage.
    SetScrollSizes(MM_TEXT, CSize(1, 1));
    ShowScrollBar(SB_VERT, FALSE);
    SetCurrentPage(m_pPreviewInfo->m_nCurPage, TRUE);
    return TRUE;
}

CSize YPreviewView::unscaledSheetSize(float paperWidth, float paperHeight, CSize printerDpi, CSize screenDpi)
{
    int width, height;
    // The longer side always becomes the width. Paper of 210 by 297 at 600 dpi both ways gives
    // 7015 by 4960 dots, which is 1122 by 794 pixels on a 96 dpi screen.
    if (paperWidth >= paperHeight) {
        width = static_cast<int>(paperWidth * static_cast<float>(printerDpi.cx) / 25.4f);
        height = static_cast<int>(paperHeight * static_cast<float>(printerDpi.cy) / 25.4f);
    } else {
        width = static_cast<int>(paperHeight * static_cast<float>(printerDpi.cy) / 25.4f);
        height = static_cast<int>(paperWidth * static_cast<float>(printerDpi.cx) / 25.4f);
    }
    // MulDiv answers -1 for a zero divisor, so a missing resolution is turned into an empty size
    // here.
    if (printerDpi.cx <= 0 || printerDpi.cy <= 0)
        return CSize(0, 0);
    return CSize(::MulDiv(width, screenDpi.cx, printerDpi.cx), ::MulDiv(height, screenDpi.cy, printerDpi.cy));
}

CSize YPreviewView::CalcScaleRatio(CSize available, CSize unscaled)
{
    if (unscaled.cx <= 0 || unscaled.cy <= 0)
        return CSize(1, 1);
    // The result is a fraction, cx over cy, taken from the side that limits the fit. For 1122 by
    // 794 in 800 by 600, full height would need a width of 848, so the answer is 800 over 1122.
    if (::MulDiv(unscaled.cx, available.cy, unscaled.cy) > available.cx)
        return CSize(available.cx, unscaled.cx);
    return CSize(available.cy, unscaled.cy);
}

CSize YPreviewView::displaySize(UINT state, CSize unscaled, CSize available, CSize zoomOut)
{
    static const int kPercent[] = {200, 150, 100, 75, 50, 25, 10};
    // States 0 to 6 index the percentages; 7 fits the width, 8 the height, and higher ones use the
    // whole-sheet fraction.
    if (state < 7)
        return CSize(unscaled.cx * kPercent[state] / 100, unscaled.cy * kPercent[state] / 100);
    if (unscaled.cx <= 0 || unscaled.cy <= 0)
        return CSize(0, 0);
    if (state == 7) {
        // Fitting the width usually makes the sheet taller than the window, so room for a vertical
        // bar is set aside: 800 available gives a width of 783.
        const int width = available.cx - kScrollBarRoom;
        return CSize(width, ::MulDiv(unscaled.cy, width, unscaled.cx));
    }
    if (state == 8)
        return CSize(::MulDiv(unscaled.cx, available.cy, unscaled.cy), available.cy);
    if (zoomOut.cy <= 0)
        return unscaled;
    // With the fraction 800 over 1122, a sheet of 1122 by 794 comes out as 800 by 566.
    return CSize(::MulDiv(unscaled.cx, zoomOut.cx, zoomOut.cy), ::MulDiv(unscaled.cy, zoomOut.cx, zoomOut.cy));
}

CSize YPreviewView::getAvailableSize() const
{
    CRect client;
    GetClientRect(&client);
    // A sheet that fills this size gets a scroll extent 19 larger (3 for the frame, 16 extra),
    // still 5 under the client's.
    return CSize(client.Width() - kAvailableLess, client.Height() - kAvailableLess);
}

void YPreviewView::PositionPage(UINT page)
{
    // Millimetres, kept as the paper size when there is no application object.
    float width = 297.0f, height = 210.0f;
    if (CLumoroApp *app = CLumoroApp::get())
        app->getPaperSize(width, height);
    PAGE_INFO &info = m_pPageInfo[page];
    info.sizeUnscaled = unscaledSheetSize(width, height, m_sizePrinterPPI, screenDpi());
    info.sizeZoomOutRatio = CalcScaleRatio(getAvailableSize(), info.sizeUnscaled);
    CalcPageDisplaySize(page);
}

void YPreviewView::CalcPageDisplaySize(UINT page)
{
    PAGE_INFO &info = m_pPageInfo[page];
    const CSize available = getAvailableSize();
    const CSize shown = displaySize(m_nZoomState, info.sizeUnscaled, available, info.sizeZoomOutRatio);
    // A sheet without size stores 1 by 1, because a cx of 0 would mark the slot stale again.
    info.sizeScaleRatio = info.sizeUnscaled.cx > 0 ? CSize(shown.cx, info.sizeUnscaled.cx) : CSize(1, 1);
    info.rectScreen = CRect(kMargin, kMargin, shown.cx + kFrameExtra, shown.cy + kFrameExtra);
    // In a client 24 pixels or smaller the available size is 0 or negative, so the page scroll
    // amount is held at 1 or more.
    SetScrollSizes(MM_TEXT,
                   CSize(info.rectScreen.Width() + kScrollExtra, info.rectScreen.Height() + kScrollExtra),
                   CSize(std::max(1, static_cast<int>(available.cx)), std::max(1, static_cast<int>(available.cy))));
}

void YPreviewView::OnPrepareDC(CDC *dc, CPrintInfo *info)
{
    // While the first slot is stale the scroll sizes are out of date too; OnDraw sets the viewport
    // itself once the layout is done.
    if (m_pPageInfo[0].sizeScaleRatio.cx != 0)
        CScrollView::OnPrepareDC(dc, info);
}

void YPreviewView::OnDraw(CDC *dc)
{
    if (!m_pPreviewInfo || !m_pPrintView)
        return;
    CLumoroView *album = dynamic_cast<CLumoroView *>(m_pPrintView);
    const UINT last = m_pPreviewInfo->GetMaxPage();
    for (UINT i = 0; i < m_nPages; ++i) {
        const UINT sheet = m_nCurrentPage + i;
        const bool inRange = sheet >= m_pPreviewInfo->GetMinPage() && sheet <= last;
        if (inRange) {
            // The sheet number must be in the shared print info first, since both OnPrepareDC and
            // drawPreviewSheet receive that info.
            m_pPreviewInfo->m_nCurPage = sheet;
            m_pPrintView->OnPrepareDC(m_pPreviewDC, m_pPreviewInfo);
        }
        PAGE_INFO &page = m_pPageInfo[i];
        if (page.sizeScaleRatio.cx == 0)
            PositionPage(i);
        dc->SetMapMode(MM_TEXT);
        // Read only after PositionPage, whose SetScrollSizes call can move the scroll position.
        const CPoint at = GetDeviceScrollPosition();
        dc->SetViewportOrg(-at.x, -at.y);
        const CRect &r = page.rectScreen;

        CPen frame(PS_SOLID, 2, ::GetSysColor(COLOR_WINDOWFRAME));
        CPen shadow(PS_SOLID, 3, ::GetSysColor(COLOR_BTNSHADOW));
        CGdiObject *oldBrush = dc->SelectStockObject(NULL_BRUSH);
        CPen *oldPen = dc->SelectObject(&frame);
        dc->Rectangle(&r);
        dc->SelectObject(&shadow);
        dc->MoveTo(r.right + 1, r.top + 3);
        dc->LineTo(r.right + 1, r.bottom + 1);
        dc->MoveTo(r.left + 3, r.bottom + 1);
        dc->LineTo(r.right + 1, r.bottom + 1);
        // Both pens are destroyed at the end of this pass, and GDI can't delete a pen still
        // selected into a DC, so the old one goes back first.
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
        // The insets take off exactly the 3 pixels added for the frame: a sheet shown 800 wide has
        // its rectangle from 8 to 811 and this one from 9 to 809.
        const CRect inner(r.left + 1, r.top + 1, r.right - 2, r.bottom - 2);
        dc->FillSolidRect(&inner, RGB(255, 255, 255));
        if (album && inRange)
            album->drawPreviewSheet(dc, &inner, m_pPreviewInfo);

        // A first slot past the end steps back one sheet, and the invalidation in SetCurrentPage
        // brings another paint. The page number text is left for that paint.
        if (!inRange) {
            if (i == 0 && m_nCurrentPage > 1)
                SetCurrentPage(m_nCurrentPage - 1, TRUE);
            return;
        }
    }
    OnDisplayPageNumber(m_nCurrentPage, m_nPages);
}

void YPreviewView::OnDisplayPageNumber(UINT page, UINT pagesDisplayed)
{
    if (!m_pPreviewInfo)
        return;
    CString formats = m_pPreviewInfo->m_strPageDesc;
    if (formats.IsEmpty())
        AfxLoadStandardString(AFX_IDS_PREVIEWPAGEDESC, formats);
    // "one sheet\ntwo sheets"
    const int split = formats.Find('\n');
    const CString one = split >= 0 ? formats.Left(split) : formats;
    CString two = split >= 0 ? formats.Mid(split + 1) : formats;
    const int end = two.Find('\n');
    if (end >= 0)
        two = two.Left(end);
    char text[128];
    if (pagesDisplayed > 1)
        std::snprintf(text, sizeof text, static_cast<const char *>(two), page, page + pagesDisplayed - 1);
    else
        std::snprintf(text, sizeof text, static_cast<const char *>(one), page);
    CWnd *main = AfxGetMainWnd();
    // Sent, not posted, because the text lives in this function's buffer and must be read before
    // it returns.
    if (main && main->m_hWnd)
        main->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text));
}

void YPreviewView::SetCurrentPage(UINT page, BOOL reset)
{
    if (!m_pPreviewInfo)
        return;
    const UINT low = m_pPreviewInfo->GetMinPage(), high = m_pPreviewInfo->GetMaxPage();
    // The lower limit is applied last, so it wins if the range is empty.
    m_nCurrentPage = std::max(low, std::min(page, high));
    if (reset)
        for (UINT i = 0; i < m_nPages; ++i)
            m_pPageInfo[i].sizeScaleRatio = CSize(0, 0);
    CWaitCursor wait;
    Invalidate(TRUE);
}

void YPreviewView::SetZoomState(UINT state)
{
    if (state == m_nZoomState || state >= kZoomStates)
        return;
    m_nZoomState = state;
    DoZoom();
}

void YPreviewView::DoZoom()
{
    m_nPages = 1;
    PositionPage(0);
    // Needs the rectangle and scroll sizes that PositionPage has just set.
    ScrollToPosition(m_pPageInfo[0].rectScreen.TopLeft());
    Invalidate(TRUE);
}

void YPreviewView::refresh()
{
    if (!m_hWnd)
        return;
    // Reads the paper size again, so a changed paper shows at once with the same sheet and zoom
    // state.
    PositionPage(0);
    Invalidate(TRUE);
    UpdateWindow();
}

void YPreviewView::OnNextPage()
{
    // Compares the last sheet on display: with sheets 3 and 4 shown and a maximum of 4, it stays
    // put.
    if (m_pPreviewInfo && m_nCurrentPage + m_nPages - 1 < m_pPreviewInfo->GetMaxPage())
        SetCurrentPage(m_nCurrentPage + 1, TRUE);
}

void YPreviewView::OnPrevPage()
{
    if (m_nCurrentPage > 1)
        SetCurrentPage(m_nCurrentPage - 1, TRUE);
}

void YPreviewView::OnUpdateNextPage(CCmdUI *ui)
{
    ui->Enable(m_pPreviewInfo && m_nCurrentPage + m_nPages - 1 < m_pPreviewInfo->GetMaxPage());
}

void YPreviewView::OnUpdatePrevPage(CCmdUI *ui) { ui->Enable(m_nCurrentPage > 1); }

void YPreviewView::OnZoomListChange()
{
    if (!m_pToolBar)
        return;
    // The list index is used directly as the zoom state, so the entries must keep the order
    // displaySize expects. With nothing selected the answer is -1 and the zoom stays.
    const int selected = static_cast<int>(::SendDlgItemMessageA(m_pToolBar->m_hWnd, kZoomList, CB_GETCURSEL, 0, 0));
    if (selected >= 0 && selected < static_cast<int>(kZoomStates))
        SetZoomState(static_cast<UINT>(selected));
    // Takes the focus off the list, so that later arrow keys don't go on changing the zoom.
    if (CWnd *main = AfxGetMainWnd())
        main->SetFocus();
}

void YPreviewView::OnPrintAdjust() { LumoroPrintPanel::runPrintAdjust(this); }

void YPreviewView::OnSize(UINT type, int cx, int cy)
{
    // Calls CScrollView directly, so CPreviewView's own resize handling doesn't run.
    CScrollView::OnSize(type, cx, cy);
    // The fitted states follow the window; the fixed ones keep their size.
    if (m_nZoomState >= 7)
        for (UINT i = 0; i < m_nPages; ++i)
            m_pPageInfo[i].sizeScaleRatio = CSize(0, 0);
    // A minimised window reports 0 by 0, which would leave no scroll amounts. At 800 by 600 a line
    // step is 80 by 60.
    if (cx > 0 && cy > 0) {
        m_pageDev = CSize(cx, cy);
        m_lineDev = CSize(cx / 10, cy / 10);
    }
}

BOOL YPreviewView::OnSetCursor(CWnd *, UINT hitTest, UINT)
{
    // Borders and scroll bars keep their default cursors.
    if (hitTest != HTCLIENT)
        return static_cast<BOOL>(Default());
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

BOOL YPreviewView::OnEraseBkgnd(CDC *dc)
{
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, RGB(128, 128, 128));
    return TRUE;
}

void YPreviewView::OnHScroll(UINT code, UINT pos, CScrollBar *bar) { CScrollView::OnHScroll(code, pos, bar); }
// Goes past CPreviewView, whose vertical bar can turn pages; here it only moves the sheet.
void YPreviewView::OnVScroll(UINT code, UINT pos, CScrollBar *bar) { CScrollView::OnVScroll(code, pos, bar); }

void YPreviewView::OnActivateView(BOOL activate, CView *activateView, CView *deactiveView)
{
    CPreviewView::OnActivateView(activate, activateView, deactiveView);
    if (!activate || !m_pToolBar || !m_pToolBar->m_hWnd)
        return;
    // Focus already inside the toolbar stays where it is, so activation doesn't pull the user out
    // of the zoom list; otherwise it moves to the print button.
    HWND focus = ::GetFocus();
    if (focus && (focus == m_pToolBar->m_hWnd || ::IsChild(m_pToolBar->m_hWnd, focus)))
        return;
    if (HWND print = ::GetDlgItem(m_pToolBar->m_hWnd, AFX_ID_PREVIEW_PRINT))
        ::SetFocus(print);
}

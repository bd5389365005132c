#include "platform/mfc/win32/Print.h"

#include "platform/mfc/win32/WinApp.h"

#include <winspool.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)
IMPLEMENT_DYNAMIC(CScrollView, CView)
IMPLEMENT_DYNAMIC(CPreviewDC, CDC)
IMPLEMENT_DYNAMIC(CPreviewView, CScrollView)

namespace {

// A DC for a DEVNAMES block and its DEVMODE (either may be absent); none
// without names.
HDC createDevNamesDC(HGLOBAL devNames, HGLOBAL devMode)
{
    if (!devNames)
        return nullptr;
    const auto *names = static_cast<const DEVNAMES *>(::GlobalLock(devNames));
    if (!names)
        return nullptr;
    const char *base = reinterpret_cast<const char *>(names);
    const DEVMODEA *mode = devMode ? static_cast<const DEVMODEA *>(::GlobalLock(devMode)) : nullptr;
    HDC dc = ::CreateDCA(base + names->wDriverOffset, base + names->wDeviceOffset, base + names->wOutputOffset, mode);
    if (mode)
        ::GlobalUnlock(devMode);
    ::GlobalUnlock(devNames);
    return dc;
}

// The printer named by a DEVNAMES block still exists.
bool devNamesPrinterExists(HGLOBAL devNames)
{
    const auto *names = static_cast<const DEVNAMES *>(::GlobalLock(devNames));
    if (!names)
        return false;
    HANDLE printer = nullptr;
    const bool ok = ::OpenPrinterA(const_cast<char *>(reinterpret_cast<const char *>(names) + names->wDeviceOffset),
                                   &printer, nullptr) != FALSE;
    ::GlobalUnlock(devNames);
    if (printer)
        ::ClosePrinter(printer);
    return ok;
}

// The frame's close while the preview shows: the preview closes instead.
void previewCloseProc(CFrameWnd *frame)
{
    CWnd *pane = CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST));
    if (pane && pane->IsKindOf(RUNTIME_CLASS(CPreviewView)))
        static_cast<CPreviewView *>(pane)->OnPreviewClose();
}

// The program's preview accelerators, else the standard three keys.
HACCEL previewAccelerators()
{
    if (HACCEL table = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(AFX_IDR_PREVIEW_ACCEL)))
        return table;
    ACCEL keys[] = {{FVIRTKEY, VK_NEXT, AFX_ID_PREVIEW_NEXT},
                    {FVIRTKEY, VK_PRIOR, AFX_ID_PREVIEW_PREV},
                    {FVIRTKEY, VK_ESCAPE, AFX_ID_PREVIEW_CLOSE}};
    return ::CreateAcceleratorTableA(keys, 3);
}

} // namespace

// ---- the print dialog --------------------------------------------------------------------

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd *parent) : m_pd()
{
    m_pParentWnd = parent;
    m_pd.lStructSize = sizeof m_pd;
    m_pd.Flags = flags & ~PD_RETURNIC;
    m_pd.Flags |= printSetupOnly ? PD_PRINTSETUP : PD_RETURNDC;
    m_pd.nCopies = 1;
}

INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = ModalOwner();
    return ::PrintDlgA(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults()
{
    // The system fills the blocks only when none are handed in.
    m_pd.hDevMode = nullptr;
    m_pd.hDevNames = nullptr;
    m_pd.Flags |= PD_RETURNDEFAULT;
    const BOOL ok = ::PrintDlgA(&m_pd);
    m_pd.Flags &= ~PD_RETURNDEFAULT;
    return ok;
}

CString CPrintDialog::DevName(int which) const
{
    if (!m_pd.hDevNames)
        return CString();
    const auto *names = static_cast<const DEVNAMES *>(::GlobalLock(m_pd.hDevNames));
    if (!names)
        return CString();
    const WORD offsets[3] = {names->wDriverOffset, names->wDeviceOffset, names->wOutputOffset};
    CString text(reinterpret_cast<const char *>(names) + offsets[which]);
    ::GlobalUnlock(m_pd.hDevNames);
    return text;
}

CString CPrintDialog::GetDriverName() const { return DevName(0); }
CString CPrintDialog::GetDeviceName() const { return DevName(1); }
CString CPrintDialog::GetPortName() const { return DevName(2); }

HDC CPrintDialog::CreatePrinterDC()
{
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
    m_pd.hDC = createDevNamesDC(m_pd.hDevNames, m_pd.hDevMode);
    return m_pd.hDC;
}

// ---- a job's print information ------------------------------------------------------------

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION |
                                                             PD_HIDEPRINTTOFILE))
{
    SetMinPage(1);
    SetMaxPage(0xFFFF);
}

CPrintInfo::~CPrintInfo()
{
    if (m_pPD->m_pd.hDC)
        ::DeleteDC(m_pPD->m_pd.hDC);
    delete m_pPD;
}

CPrintPreviewState::CPrintPreviewState()
    : lpfnCloseProc(previewCloseProc), dwStates(1u << (AFX_IDW_STATUS_BAR - AFX_IDW_CONTROLBAR_FIRST))
{
}

// ---- the application's printer ------------------------------------------------------------

void CWinApp::LoadStdProfileSettings(UINT maxMRU)
{
    m_nMaxMRU = maxMRU;
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

void CWinApp::UpdatePrinterSelection(BOOL forceDefaults)
{
    if (!forceDefaults && m_hDevNames && !devNamesPrinterExists(m_hDevNames))
        forceDefaults = TRUE;
    if (!forceDefaults)
        return;
    CPrintDialog defaults(TRUE);
    const BOOL found = defaults.GetDefaults();
    SelectPrinter(found ? defaults.m_pd.hDevNames : nullptr, found ? defaults.m_pd.hDevMode : nullptr);
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA *dialog)
{
    UpdatePrinterSelection(m_hDevNames == nullptr);
    if (!m_hDevNames)
        return FALSE;
    dialog->hDevNames = m_hDevNames;
    dialog->hDevMode = m_hDevMode;
    return TRUE;
}

void CWinApp::SelectPrinter(HANDLE devNames, HANDLE devMode, BOOL freeOld)
{
    if (devNames != m_hDevNames) {
        if (m_hDevNames && freeOld)
            ::GlobalFree(m_hDevNames);
        m_hDevNames = static_cast<HGLOBAL>(devNames);
    }
    if (devMode != m_hDevMode) {
        if (m_hDevMode && freeOld)
            ::GlobalFree(m_hDevMode);
        m_hDevMode = static_cast<HGLOBAL>(devMode);
    }
}

BOOL CWinApp::CreatePrinterDC(CDC &dc)
{
    HDC made = createDevNamesDC(m_hDevNames, m_hDevMode);
    if (!made)
        return FALSE;
    dc.DeleteDC();
    dc.Attach(made);
    return TRUE;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog *dialog)
{
    UpdatePrinterSelection(FALSE);
    dialog->m_pd.hDevMode = m_hDevMode;
    dialog->m_pd.hDevNames = m_hDevNames;
    const INT_PTR result = dialog->DoModal();
    // The dialog may have replaced the blocks (freeing the ones handed in):
    // what it holds now is the application's printer.
    m_hDevMode = dialog->m_pd.hDevMode;
    m_hDevNames = dialog->m_pd.hDevNames;
    return result;
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog setup(TRUE);
    DoPrintDialog(&setup);
}

// ---- the view's print job ----------------------------------------------------------------

BOOL CView::OnPreparePrinting(CPrintInfo *info) { return DoPreparePrinting(info); }
void CView::OnBeginPrinting(CDC *, CPrintInfo *) {}
void CView::OnPrint(CDC *dc, CPrintInfo *) { OnDraw(dc); }
void CView::OnEndPrinting(CDC *, CPrintInfo *) {}

BOOL CView::DoPreparePrinting(CPrintInfo *info)
{
    CWinApp *app = AfxGetApp();
    CPrintDialog *dialog = info->m_pPD;
    dialog->m_pd.nFromPage = static_cast<WORD>(info->GetMinPage());
    dialog->m_pd.nToPage = static_cast<WORD>(info->GetMaxPage());
    if (info->m_bPreview || info->m_bDirect) {
        if (!dialog->m_pd.hDC) {
            // Without any printer the dialog tells the user (and may let
            // them choose one).
            if (!app->GetPrinterDeviceDefaults(&dialog->m_pd) && app->DoPrintDialog(dialog) != IDOK)
                return FALSE;
            if (!dialog->m_pd.hDC && !dialog->CreatePrinterDC())
                return FALSE;
        }
    } else if (app->DoPrintDialog(dialog) != IDOK) {
        return FALSE;
    }
    if (!dialog->m_pd.hDC)
        return FALSE;
    info->m_nNumPreviewPages = app->m_nNumPreviewPages;
    AfxLoadStandardString(AFX_IDS_PREVIEWPAGEDESC, info->m_strPageDesc);
    return TRUE;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    const MSG *message = GetCurrentMessage();
    if (message && message->message == WM_COMMAND && LOWORD(message->wParam) == ID_FILE_PRINT_DIRECT)
        info.m_bDirect = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    // The print information keeps the DC; the job only borrows it.
    CDC dc;
    dc.Attach(info.m_pPD->m_pd.hDC);
    dc.m_bPrinting = TRUE;
    const CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    DOCINFOA doc = {};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = title;

    CWnd *main = AfxGetMainWnd();
    if (main)
        main->EnableWindow(FALSE);
    OnBeginPrinting(&dc, &info);
    if (::StartDocA(dc.m_hDC, &doc) <= 0) {
        if (main)
            main->EnableWindow(TRUE);
        OnEndPrinting(&dc, &info);
        dc.Detach();
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return;
    }
    // The dialog's range, inside the view's; printed in either direction.
    const UINT low = info.GetMinPage(), high = info.GetMaxPage();
    const UINT first = std::min(std::max(info.GetFromPage(), low), high);
    const UINT last = std::min(std::max(info.GetToPage(), low), high);
    const int step = last >= first ? 1 : -1;
    bool failed = false;
    for (UINT page = first;; page = static_cast<UINT>(static_cast<int>(page) + step)) {
        info.m_nCurPage = page;
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(reinterpret_cast<LPPOINT>(&info.m_rectDraw), 2);
        if (::StartPage(dc.m_hDC) <= 0) {
            failed = true;
            break;
        }
        OnPrint(&dc, &info);
        if (::EndPage(dc.m_hDC) <= 0) {
            failed = true;
            break;
        }
        if (page == last)
            break;
    }
    if (failed)
        ::AbortDoc(dc.m_hDC);
    else
        ::EndDoc(dc.m_hDC);
    if (main)
        main->EnableWindow(TRUE);
    OnEndPrinting(&dc, &info);
    dc.Detach();
}

void CView::OnEndPrintPreview(CDC *dc, CPrintInfo *info, POINT, CPreviewView *preview)
{
    if (preview->m_pPrintView)
        preview->m_pPrintView->OnEndPrinting(dc, info);
    CFrameWnd *frame = preview->GetParentFrame();
    if (!frame) {
        preview->DestroyWindow();
        return;
    }
    frame->OnSetPreviewMode(FALSE, preview->m_pPreviewState);
    frame->SetActiveView(preview->m_pPreviewState->pViewActiveOld);
    if (frame != GetParentFrame())
        OnActivateView(TRUE, this, this);
    // The preview deletes itself (and what it owns) with its window.
    preview->DestroyWindow();
    frame->RecalcLayout();
    frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    frame->UpdateWindow();
}

// ---- the frame in preview mode -------------------------------------------------------------

void CFrameWnd::OnSetPreviewMode(BOOL preview, CPrintPreviewState *state)
{
    // Owned pop-ups (palettes) hide with the frame's own tools.
    ::ShowOwnedPopups(m_hWnd, !preview);
    DWORD shownBefore = 0;
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWnd *w = FromHandlePermanent(child);
        const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        if (!w || !w->IsKindOf(RUNTIME_CLASS(CControlBar)) || id < AFX_IDW_CONTROLBAR_FIRST ||
            id > AFX_IDW_CONTROLBAR_FIRST + 31)
            continue;
        const DWORD mask = 1u << (id - AFX_IDW_CONTROLBAR_FIRST);
        if (::IsWindowVisible(child))
            shownBefore |= mask;
        ShowControlBar(static_cast<CControlBar *>(w), (state->dwStates & mask) != 0, TRUE);
    }
    state->dwStates = shownBefore;
    if (preview) {
        state->hMenu = ::GetMenu(m_hWnd);
        if (state->hMenu)
            ::SetMenu(m_hWnd, nullptr);
        m_lpfnCloseProc = state->lpfnCloseProc;
        if (HWND pane = ::GetDlgItem(m_hWnd, static_cast<int>(state->nIDMainPane))) {
            ::SetWindowLongA(pane, GWL_ID, AFX_IDW_PANE_SAVE);
            ::ShowWindow(pane, SW_HIDE);
        }
        state->hAccelTable = m_hAccelTable;
        m_hAccelTable = previewAccelerators();
    } else {
        m_lpfnCloseProc = nullptr;
        if (state->hMenu)
            ::SetMenu(m_hWnd, state->hMenu);
        if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_SAVE)) {
            ::SetWindowLongA(pane, GWL_ID, static_cast<LONG>(state->nIDMainPane));
            ::ShowWindow(pane, SW_SHOW);
        }
        if (m_hAccelTable)
            ::DestroyAcceleratorTable(m_hAccelTable);
        m_hAccelTable = state->hAccelTable;
        state->hAccelTable = nullptr;
    }
    RecalcLayout();
}

// ---- the scroll view -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_SIZE()
END_MESSAGE_MAP()

void CScrollView::SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line)
{
    m_nMapMode = mapMode;
    m_totalDev = total;
    m_pageDev = CSize(page.cx ? page.cx : total.cx / 10, page.cy ? page.cy : total.cy / 10);
    m_lineDev = CSize(line.cx ? line.cx : m_pageDev.cx / 10, line.cy ? line.cy : m_pageDev.cy / 10);
    UpdateBars();
}

CPoint CScrollView::GetDeviceScrollPosition() const { return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)); }

void CScrollView::UpdateBars()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const int sizes[2] = {client.Width(), client.Height()};
    const int totals[2] = {m_totalDev.cx, m_totalDev.cy};
    for (int axis = 0; axis < 2; ++axis) {
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = std::max(0, totals[axis] - 1);
        si.nPage = static_cast<UINT>(std::max(0, sizes[axis]));
        si.nPos = std::min(GetScrollPos(axis == 0 ? SB_HORZ : SB_VERT), std::max(0, totals[axis] - sizes[axis]));
        SetScrollInfo(axis == 0 ? SB_HORZ : SB_VERT, &si, TRUE);
    }
}

void CScrollView::ScrollToPosition(POINT position)
{
    CRect client;
    GetClientRect(&client);
    const CPoint before = GetDeviceScrollPosition();
    const int x = std::max(0, std::min(static_cast<int>(position.x), static_cast<int>(m_totalDev.cx - client.Width())));
    const int y = std::max(0, std::min(static_cast<int>(position.y), static_cast<int>(m_totalDev.cy - client.Height())));
    SetScrollPos(SB_HORZ, x);
    SetScrollPos(SB_VERT, y);
    const CPoint after = GetDeviceScrollPosition();
    if (after != before)
        ScrollWindow(before.x - after.x, before.y - after.y);
}

void CScrollView::ScrollAxis(int bar, UINT code)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(bar, &si);
    const int line = bar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
    const int page = bar == SB_HORZ ? m_pageDev.cx : m_pageDev.cy;
    int pos = si.nPos;
    switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
    }
    CPoint target = GetDeviceScrollPosition();
    (bar == SB_HORZ ? target.x : target.y) = pos;
    ScrollToPosition(target);
}

void CScrollView::OnHScroll(UINT code, UINT, CScrollBar *) { ScrollAxis(SB_HORZ, code); }
void CScrollView::OnVScroll(UINT code, UINT, CScrollBar *) { ScrollAxis(SB_VERT, code); }

void CScrollView::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    UpdateBars();
}

void CScrollView::OnPrepareDC(CDC *dc, CPrintInfo *info)
{
    if (!dc->IsPrinting()) {
        dc->SetMapMode(MM_TEXT);
        const CPoint at = GetDeviceScrollPosition();
        dc->SetViewportOrg(-at.x, -at.y);
    }
    CView::OnPrepareDC(dc, info);
}

// ---- the preview -------------------------------------------------------------------------------

CPreviewDC::~CPreviewDC()
{
    // Both DCs belong to others: the print information and the paint.
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
}

BEGIN_MESSAGE_MAP(CPreviewView, CScrollView)
ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
END_MESSAGE_MAP()

CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView()
{
    m_dcPrint.Detach();
    delete m_pPreviewDC;
    delete m_pPreviewInfo;
    delete m_pPreviewState;
}

BOOL CPreviewView::PreparePreview(CView *printView)
{
    m_pPrintView = printView;
    m_pPreviewInfo = new CPrintInfo;
    // A preview asks for no DC of the dialog: it makes one of its printer.
    CPrintDialog *dialog = m_pPreviewInfo->m_pPD;
    dialog->m_pd.Flags = (dialog->m_pd.Flags | PD_PRINTSETUP) & ~PD_RETURNDC;
    dialog->m_nIDHelp = kPrintSetupHelpId;
    m_pPreviewInfo->m_bPreview = TRUE;
    if (!printView->OnPreparePrinting(m_pPreviewInfo))
        return FALSE;
    HDC printer = m_pPreviewInfo->m_pPD->m_pd.hDC;
    if (!printer)
        return FALSE;
    m_dcPrint.Attach(printer);
    m_pPreviewDC = new CPreviewDC;
    m_pPreviewDC->SetAttribDC(printer);
    m_sizePrinterPPI = CSize(m_dcPrint.GetDeviceCaps(LOGPIXELSX), m_dcPrint.GetDeviceCaps(LOGPIXELSY));
    m_nPages = std::max(1u, std::min(m_pPreviewInfo->m_nNumPreviewPages, m_nMaxPages));
    m_nZoomOutPages = m_nPages;
    return TRUE;
}

void CPreviewView::OnPreviewClose()
{
    if (m_pToolBar) {
        m_pToolBar->DestroyWindow();
        m_pToolBar = nullptr;
    }
    m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
    // Destroys this view.
    m_pOrigView->OnEndPrintPreview(m_pPreviewDC, m_pPreviewInfo, CPoint(0, 0), this);
}

void CPreviewView::OnPreviewPrint()
{
    OnPreviewClose();
    // The job is the main window's (its active view is the printing view
    // again).
    if (CWnd *main = AfxGetMainWnd())
        main->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

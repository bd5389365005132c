#pragma once
// Printing: the print dialog, the record of one print job or preview
// (CPrintInfo), and the print preview: the frame's state saved while it
// shows, the scroll view it stands on, its DC and the preview view base.
// The view's print steps (CView::DoPreparePrinting, OnFilePrint) and the
// application's printer (CWinApp::SelectPrinter and the rest) are declared
// with their classes and built in Print.cpp.
#include "platform/mfc/win32/Bars.h"
#include "platform/mfc/win32/Dialog.h"
#include "platform/mfc/win32/Doc.h"

#include <commdlg.h>

// The print dialog (PrintDlgA). Its blocks (m_pd.hDevMode, m_pd.hDevNames)
// are the application's when it ran through CWinApp::DoPrintDialog or
// GetPrinterDeviceDefaults: the dialog never frees them. m_pd.hDC belongs to
// whoever holds the dialog (CPrintInfo deletes it).
class CPrintDialog : public CDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    // printSetupOnly: the setup form (PD_PRINTSETUP), which makes no DC;
    // else the print form, which returns one (PD_RETURNDC).
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                          CWnd *parent = nullptr);

    // IDOK or IDCANCEL; the chosen printer's blocks (and DC) stay in m_pd.
    INT_PTR DoModal() override;
    // The default printer's blocks without showing anything; FALSE without
    // a default printer. A DC is made when PD_RETURNDC is set.
    BOOL GetDefaults();
    // The names of the DEVNAMES block; empty without one.
    CString GetDriverName() const;
    CString GetDeviceName() const;
    CString GetPortName() const;
    HDC GetPrinterDC() const { return m_pd.hDC; }
    // A DC for the blocks (the previous one deleted); none when it cannot
    // be made.
    HDC CreatePrinterDC();

    PRINTDLGA m_pd;

private:
    CString DevName(int which) const;
};

// One print job or preview: its dialog (owned, with its DC), the page range
// and the page being printed or shown.
struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo &) = delete;
    CPrintInfo &operator=(const CPrintInfo &) = delete;

    void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = static_cast<WORD>(page); }
    void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(page); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
    UINT GetToPage() const { return m_pPD->m_pd.nToPage; }

    CPrintDialog *m_pPD;
    BOOL m_bPreview = FALSE;
    BOOL m_bDirect = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    // Sheets a preview shows side by side: the application's setting.
    UINT m_nNumPreviewPages = 0;
    // The preview's message line: "one page\ntwo pages" formats.
    CString m_strPageDesc;
    void *m_lpUserData = nullptr;
    // The printable area of the page being printed, in logical units.
    CRect m_rectDraw;
};

// What the frame was before the print preview took it over, put back when
// the preview ends (CFrameWnd::OnSetPreviewMode).
struct CPrintPreviewState {
    CPrintPreviewState();
    // Called instead of closing while the preview shows (the frame's close
    // ends the preview).
    void (*lpfnCloseProc)(CFrameWnd *frame);
    UINT nIDMainPane = AFX_IDW_PANE_FIRST;
    HMENU hMenu = nullptr;
    // Visible flags of the first 32 standard bars (AFX_IDW_CONTROLBAR_FIRST
    // and on): on entry the ones to show, afterwards the ones shown before.
    DWORD dwStates;
    CView *pViewActiveOld = nullptr;
    HACCEL hAccelTable = nullptr;
};

// A view over a document larger than its window: scroll bars of its own and
// a viewport origin that follows them (MM_TEXT only).
class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    // Sizes in device pixels; a page or line of 0 takes a tenth of the total
    // (line) or the total's tenth of the page.
    void SetScrollSizes(int mapMode, SIZE total, SIZE page = CSize(0, 0), SIZE line = CSize(0, 0));
    CPoint GetDeviceScrollPosition() const;
    CSize GetTotalSize() const { return m_totalDev; }
    void ScrollToPosition(POINT position);
    // The viewport moved by the scroll position (unless printing).
    void OnPrepareDC(CDC *dc, CPrintInfo *info = nullptr) override;

    void OnHScroll(UINT code, UINT pos, CScrollBar *bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar *bar);
    void OnSize(UINT type, int cx, int cy);

protected:
    // Both bars' ranges and positions from the sizes and the client area.
    void UpdateBars();
    void ScrollAxis(int bar, UINT code);

    int m_nMapMode = 0;
    CSize m_totalDev{0, 0}, m_pageDev{0, 0}, m_lineDev{0, 0};
    DECLARE_MESSAGE_MAP()
};

// The DC a preview hands to the printing view: it measures on the printer
// (m_hAttribDC) and draws into the preview window (m_hDC, only while a
// paint runs).
class CPreviewDC : public CDC {
    DECLARE_DYNAMIC(CPreviewDC)
public:
    CPreviewDC() { m_bPrinting = TRUE; }
    ~CPreviewDC() override;
    void SetAttribDC(HDC dc) { m_hAttribDC = dc; }
    void SetOutputDC(HDC dc) { m_hDC = dc; }
    void ReleaseOutputDC() { m_hDC = nullptr; }
};

// The print preview in the frame's main pane: the printing view's pages at a
// scale, one or two at a time. It owns the job's print information, its
// preview DC and the frame's saved state, and closes through the printing
// view's OnEndPrintPreview (58112); 58116 closes it and prints. What it
// draws and how it scales is its subclass's.
class CPreviewView : public CScrollView {
    DECLARE_DYNAMIC(CPreviewView)
public:
    CPreviewView();
    ~CPreviewView() override;

    // Takes the view that prints; FALSE when it declined (its
    // OnPreparePrinting) or no printer DC could be had.
    virtual BOOL SetPrintView(CView *printView) = 0;
    // The scale of a page of the given printer size on the screen.
    virtual CSize CalcScaleRatio(CSize screen, CSize actual) = 0;
    // Places page i (0 or 1 of those shown).
    virtual void PositionPage(UINT page) = 0;
    // The page numbers on the message line.
    virtual void OnDisplayPageNumber(UINT page, UINT pagesDisplayed) = 0;

    void OnPreviewClose();
    void OnPreviewPrint();

    struct PAGE_INFO {
        CRect rectScreen;     // where the page stands, in client pixels
        CSize sizeUnscaled;   // its size at 100 %, in screen pixels
        CSize sizeScaleRatio; // numerator and denominator of its scale
        CSize sizeZoomOutRatio;
    };

    CPrintPreviewState *m_pPreviewState = nullptr; // owned
    CView *m_pOrigView = nullptr;
    CView *m_pPrintView = nullptr;
    CPrintInfo *m_pPreviewInfo = nullptr; // owned
    CPreviewDC *m_pPreviewDC = nullptr;   // owned
    CDC m_dcPrint;                        // the print info's DC, attached
    CDialogBar *m_pToolBar = nullptr;
    UINT m_nPages = 1;
    UINT m_nCurrentPage = 1;
    UINT m_nMaxPages = 2;
    UINT m_nZoomOutPages = 1;
    UINT m_nZoomState = 0;
    CSize m_sizePrinterPPI{0, 0};
    PAGE_INFO m_pageInfoArray[2];
    PAGE_INFO *m_pPageInfo = m_pageInfoArray;
    BOOL m_bPageNumDisplayed = FALSE;

protected:
    // The help id of the printer setup form.
    static constexpr UINT kPrintSetupHelpId = 0x7009;
    // What every preview does first: the print info in preview form (its
    // dialog in the setup form, which makes no DC), the printing view's
    // OnPreparePrinting, the printer DC under a preview DC, the printer's
    // pixels per inch and the number of pages shown. FALSE when the view
    // declined or no DC came.
    BOOL PreparePreview(CView *printView);
    DECLARE_MESSAGE_MAP()
};

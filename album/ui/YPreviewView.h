#pragma once
// The print mode's preview: one sheet of the album at a time, in landscape,
// at one of ten zoom states (those of the preview bar's zoom list 1138), on
// a grey ground. The album view draws the sheet (drawPreviewSheet).
#include "platform/mfc/win32/AfxWin.h"

class YPreviewView : public CPreviewView {
    DECLARE_DYNCREATE(YPreviewView)
public:
    enum : UINT { kZoomStates = 10, kFitWholeSheet = 9, kZoomList = 1138, kPrintAdjust = 1144 };

    YPreviewView();

    BOOL SetPrintView(CView *printView) override;
    void OnDraw(CDC *dc) override;
    // The scroll view prepares the DC only once the first sheet is placed.
    void OnPrepareDC(CDC *dc, CPrintInfo *info = nullptr) override;
    void OnActivateView(BOOL activate, CView *activateView, CView *deactiveView) override;
    // The zoom-out ratio of a sheet of the unscaled size into the available
    // size: (numerator, denominator).
    CSize CalcScaleRatio(CSize available, CSize unscaled) override;
    void PositionPage(UINT page) override;
    void OnDisplayPageNumber(UINT page, UINT pagesDisplayed) override;

    // The sheet clamped to the page range; reset marks every shown sheet for
    // placing again.
    void SetCurrentPage(UINT page, BOOL reset);
    void SetZoomState(UINT state);
    void DoZoom();
    // The displayed size and the screen rectangle of sheet i for the zoom
    // state.
    void CalcPageDisplaySize(UINT page);
    // The client area less 24 pixels each way.
    CSize getAvailableSize() const;
    // Sheet 0 placed again and the whole view drawn at once.
    void refresh();

    // The sheet in screen pixels, always landscape: the application's paper
    // (millimetres) at the printer's dpi, then at the screen's.
    static CSize unscaledSheetSize(float paperWidth, float paperHeight, CSize printerDpi, CSize screenDpi);
    // The displayed size of a sheet for a zoom state.
    static CSize displaySize(UINT state, CSize unscaled, CSize available, CSize zoomOutRatio);

    UINT zoomState() const { return m_nZoomState; }
    UINT currentSheet() const { return m_nCurrentPage; }
    UINT sheetsShown() const { return m_nPages; }
    const PAGE_INFO &pageInfo(UINT i) const { return m_pPageInfo[i]; }
    CPrintInfo *printInfo() const { return m_pPreviewInfo; }

    void OnNextPage();
    void OnPrevPage();
    void OnUpdateNextPage(CCmdUI *ui);
    void OnUpdatePrevPage(CCmdUI *ui);
    void OnZoomIn() {}
    void OnZoomOut() {}
    void OnZoomListChange();
    void OnPrintAdjust();
    void OnLButtonDown(UINT, CPoint) {}
    void OnSize(UINT type, int cx, int cy);
    BOOL OnSetCursor(CWnd *wnd, UINT hitTest, UINT message);
    BOOL OnEraseBkgnd(CDC *dc);
    void OnHScroll(UINT code, UINT pos, CScrollBar *bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar *bar);

private:
    CSize screenDpi() const;
    DECLARE_MESSAGE_MAP()
};

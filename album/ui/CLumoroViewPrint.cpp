// The album view's print job: the sheet range, the presets after the print
// dialog, the book's modes around the job and the sheets it prints.
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CLumoroApp.h"
#include "album/model/FPrinterInfo.h"
#include "album/ui/CLumoroMainFrame.h"
#include "album/ui/CLumoroView.h"
#include "album/ui/CPanelPreview.h"
#include "album/ui/PrinterPresets.h"
#include "album/ui/YPreviewView.h"

#include <cstring>

// Words 0, 1, 3 and 4 are -1 and the rest of the structure is zero except words 2 and 5. When no
// paper id was found, word 2 is -1 as well.
EpsonPrinterPreset makeEpsonPrinterPreset(int paperId)
{
    EpsonPrinterPreset preset;
    std::memset(&preset, 0, sizeof preset);
    preset.words[0] = preset.words[1] = preset.words[3] = preset.words[4] = -1;
    preset.words[2] = paperId;
    preset.words[5] = 1;
    return preset;
}

// Unpacks the print job for runEpsonModifyDevMode. A result of 1 stands for a preset that was not
// applied, here for want of a job.
int applyEpsonPrinterPreset(CPrintInfo *info, EpsonPrinterPreset *preset, const char *presetPath, int reserved)
{
    if (!info)
        return 1;
    return runEpsonModifyDevMode(info->m_pPD, info->m_bPreview, preset, presetPath, reserved);
}

int runEpsonModifyDevMode(CPrintDialog *dialog, BOOL preview, EpsonPrinterPreset *preset, const char *presetPath,
                          int reserved)
{
    // A preview has no use for the preset, and without a print dialog there are no settings to
    // change. Both return before a library is loaded.
    if (preview || !dialog)
        return 1;
    // Only shows that the printer software is installed.
    HMODULE sdk = ::LoadLibraryA("PICSDK.DLL");
    if (!sdk)
        return 1;
    ::FreeLibrary(sdk);
    HMODULE library = ::LoadLibraryA("EpsonPrn.dll");
    if (!library)
        return 1;
    using Modify = int(WINAPI *)(CPrintDialog *, int, EpsonPrinterPreset *, const char *, int);
    auto modify = reinterpret_cast<Modify>(
        reinterpret_cast<void *>(::GetProcAddress(library, "EpsonModifyDevModeEx")));
    int result = 1;
    // An MFC exception from the call is deleted and becomes result 1, so that the library is still
    // released below.
    try {
        if (modify)
            result = modify(dialog, 0, preset, presetPath, reserved);
    } catch (CException *e) {
        e->Delete();
        result = 1;
    }
    ::FreeLibrary(library);
    return result;
}

BOOL CLumoroView::OnPreparePrinting(CPrintInfo *info)
{
    LumoroViewSite *s = site();
    if (!hasCurrentPage())
        return FALSE;
    info->SetMinPage(1);
    info->SetMaxPage(static_cast<UINT>(s->pageCount() - 1));
    // Sheets count from 1 and pages from 0: page index 2 is sheet 3, and OnPrint subtracts 1 to
    // get back to 2.
    info->m_nCurPage = static_cast<UINT>(s->currentPageIndex() + 1);
    const BOOL result = DoPreparePrinting(info);
    // A cancelled or failed dialog ends here, before its settings are read or changed.
    if (result != TRUE)
        return result;
    // Stays -1 when the dialog left no device settings or they cannot be locked.
    int paperId = -1;
    if (HGLOBAL block = info->m_pPD->m_pd.hDevMode) {
        if (const auto *mode = static_cast<const DEVMODEA *>(::GlobalLock(block))) {
            paperId = mode->dmPaperSize;
            ::GlobalUnlock(block);
        }
    }
    EpsonPrinterPreset preset = makeEpsonPrinterPreset(paperId);
    CString folder;
    if (CLumoroApp *app = CLumoroApp::get())
        folder = app->programFolder;
    else
        getProgramFolder(folder);
    const CString path = folder + "EpsonPrnPreset.dat";
    // The preset goes in after the dialog, so it works on the printer and paper the user chose.
    // Its result is not checked: ModifyDevMode follows in either case.
    applyEpsonPrinterPreset(info, &preset, path, 0);
    ModifyDevMode(info);
    return result;
}

void CLumoroView::OnBeginPrinting(CDC *, CPrintInfo *info)
{
    // Preview mode, which OnAlbumPrint switched on, is switched off before print mode goes on.
    // OnEndPrinting clears both.
    if (CAlbumBook *book = site() ? site()->albumBook() : nullptr) {
        book->setPreviewMode(false);
        book->setPrintMode(true);
    }
    if (CLumoroApp *app = CLumoroApp::get())
        app->getPrinterInfo()->setFromPrintInfo(info);
}

void CLumoroView::OnPrint(CDC *dc, CPrintInfo *info)
{
    if (CAlbumBook *book = site() ? site()->albumBook() : nullptr)
        book->printSheet(dc, static_cast<int>(info->m_nCurPage) - 1);
}

void CLumoroView::OnEndPrinting(CDC *, CPrintInfo *)
{
    if (CAlbumBook *book = site() ? site()->albumBook() : nullptr) {
        book->setPreviewMode(false);
        book->setPrintMode(false);
    }
}

// The sheet is fitted to the given rectangle's position and size. False means there is nothing to
// draw on; a view without a book draws nothing and still returns true.
bool CLumoroView::drawPreviewSheet(CDC *dc, const CRect *rect, CPrintInfo *info)
{
    if (!dc || !rect)
        return false;
    if (CAlbumBook *book = site() ? site()->albumBook() : nullptr)
        book->drawSheetPreview(dc, static_cast<int>(info->m_nCurPage) - 1, rect->left, rect->top, 0, 0,
                               rect->Width(), rect->Height());
    return true;
}

namespace {

CLumoroMainFrame *albumFrame(LumoroViewSite *site)
{
    // Gives null for a missing site and also for a main frame of another class, so callers need
    // just one test.
    return site ? dynamic_cast<CLumoroMainFrame *>(site->mainFrame()) : nullptr;
}

// The book's preview flag and the frame's bars for print mode, or back.
void setPrintMode(LumoroViewSite *site, bool printing)
{
    if (CAlbumBook *book = site ? site->albumBook() : nullptr)
        book->setPreviewMode(printing);
    if (CLumoroMainFrame *frame = albumFrame(site))
        frame->setPrintModeBars(printing);
}

} // namespace

void CLumoroView::OnAlbumPrint()
{
    if (CLumoroApp *app = CLumoroApp::get())
        app->getPrinterInfo()->initFromDefaultPrinter();
    // Book and bars change over before the preview is built. A failure below changes them back;
    // after a success OnEndPrintPreview does it.
    setPrintMode(site(), true);
    auto *state = new CPrintPreviewState;
    if (!DoPrintPreview(CPanelPreview::IDD, this, RUNTIME_CLASS(YPreviewView), state)) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        delete state;
        setPrintMode(site(), false);
    }
}

// FALSE leaves the state with the caller, who deletes it. TRUE means the preview took it over,
// even when it closes again at once.
BOOL CLumoroView::DoPrintPreview(UINT barTemplate, CView *printView, CRuntimeClass *previewClass,
                                 CPrintPreviewState *state)
{
    CWaitCursor wait;
    CFrameWnd *frame = GetParentFrame();
    CLumoroMainFrame *albumMain = albumFrame(site());
    if (albumMain)
        frame = albumMain;
    if (!frame || !previewClass)
        return FALSE;
    CObject *made = previewClass->CreateObject();
    // The class arrives at run time, so the object is checked before the cast. One that is not a
    // preview view is deleted.
    auto *preview = made && made->IsKindOf(RUNTIME_CLASS(CPreviewView)) ? static_cast<CPreviewView *>(made) : nullptr;
    if (!preview) {
        delete made;
        return FALSE;
    }
    // The frame is in preview mode from here on, so each failure below has to switch it back
    // before returning.
    frame->OnSetPreviewMode(TRUE, state);

    auto *bar = new CPanelPreview;
    if (!bar->Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_PREVIEW_BAR) || barTemplate != CPanelPreview::IDD) {
        frame->OnSetPreviewMode(FALSE, state);
        if (bar->m_hWnd)
            bar->DestroyWindow();
        // Neither object is left with a window to delete it: the bar's is gone and the preview
        // never had one, so both are deleted by hand.
        delete bar;
        delete preview;
        return FALSE;
    }
    // Set only after the branch above, which deletes the bar itself.
    bar->m_bAutoDeleteBar = TRUE;
    preview->m_pToolBar = bar;

    CCreateContext context;
    context.m_pCurrentFrame = frame;
    context.m_pCurrentDoc = GetDocument();
    context.m_pLastView = this;
    if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 0, 0), frame,
                         AFX_IDW_PANE_FIRST, &context)) {
        frame->OnSetPreviewMode(FALSE, state);
        bar->DestroyWindow();
        // A view deletes itself with its window; the state stays the caller's.
        return FALSE;
    }
    // From here the preview owns the state.
    preview->m_pPreviewState = state;
    if (albumMain)
        albumMain->showPrintPanel(preview);
    // The old view is remembered in the state for the way back, and is deactivated before the
    // preview becomes the active view.
    state->pViewActiveOld = frame->GetActiveView();
    if (CView *old = state->pViewActiveOld)
        old->OnActivateView(FALSE, old, old);
    preview->m_pOrigView = printView;
    if (preview->SetPrintView(printView)) {
        frame->SetActiveView(preview);
        // Updates the bar's buttons now instead of at the next idle time.
        bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        frame->RecalcLayout();
        frame->UpdateWindow();
    } else {
        // The print view refused, for example because preparing the job failed. The preview closes
        // itself and takes the state along, hence TRUE below.
        preview->OnPreviewClose();
    }
    return TRUE;
}

void CLumoroView::OnEndPrintPreview(CDC *dc, CPrintInfo *info, POINT point, CPreviewView *view)
{
    // The panel and the bars are put back first, because the base class call destroys the preview
    // view.
    if (CLumoroMainFrame *frame = albumFrame(site()))
        frame->hidePrintPanel();
    setPrintMode(site(), false);
    CView::OnEndPrintPreview(dc, info, point, view);
}

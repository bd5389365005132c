// The album view's print job: the sheet range, the presets after the print
// dialog, the book's modes around the job and the sheets it prints.
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CLumoroApp.h"
#include "album/model/FPrinterInfo.h"
#include "album/ui/CLumoroView.h"
#include "album/ui/PrinterPresets.h"

#include <cstring>

EpsonPrinterPreset makeEpsonPrinterPreset(int paperId)
{
    EpsonPrinterPreset preset;
    std::memset(&preset, 0, sizeof preset);
    preset.words[0] = preset.words[1] = preset.words[3] = preset.words[4] = -1;
    preset.words[2] = paperId;
    preset.words[5] = 1;
    return preset;
}

int applyEpsonPrinterPreset(CPrintInfo *info, EpsonPrinterPreset *preset, const char *presetPath, int reserved)
{
    if (!info)
        return 1;
    return runEpsonModifyDevMode(info->m_pPD, info->m_bPreview, preset, presetPath, reserved);
}

int runEpsonModifyDevMode(CPrintDialog *dialog, BOOL preview, EpsonPrinterPreset *preset, const char *presetPath,
                          int reserved)
{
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
    info->m_nCurPage = static_cast<UINT>(s->currentPageIndex() + 1);
    const BOOL result = DoPreparePrinting(info);
    if (result != TRUE)
        return result;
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
    applyEpsonPrinterPreset(info, &preset, path, 0);
    return result;
}

void CLumoroView::OnBeginPrinting(CDC *, CPrintInfo *info)
{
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

bool CLumoroView::drawPreviewSheet(CDC *dc, const CRect *rect, CPrintInfo *info)
{
    if (!dc || !rect)
        return false;
    if (CAlbumBook *book = site() ? site()->albumBook() : nullptr)
        book->drawSheetPreview(dc, static_cast<int>(info->m_nCurPage) - 1, rect->left, rect->top, 0, 0,
                               rect->Width(), rect->Height());
    return true;
}

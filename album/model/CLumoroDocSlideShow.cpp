// The slide-show export of the album document.
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CDlgMakeSlideShow.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/LumoroHost.h"
#include "album/model/SlideShow.h"
#include "framework/bitmap/base/FBitmap.h"

#include <memory>

namespace {

const char kExportFailed[] = "スライドショーを出力できませんでした。";

} // namespace

void CLumoroDoc::OnSlideShowExport()
{
    if (!book)
        return;
    SlideShowSettings settings;
    SlideShowEffect effect;
    std::unique_ptr<QZ::FBitmap> previewA, previewB;
    // The previews should show two neighbouring pages. With 4 pages or more, indexes 1 and 2 are
    // both inner pages; with 3, index 2 is already the back cover, so the front cover and the one
    // inner page are used.
    if (book->getPageCount() > 3) {
        previewA.reset(book->renderPageImage(1, 0, 0, 0, true));
        previewB.reset(book->renderPageImage(2, 0, 0, 0, true));
    } else {
        previewA.reset(book->renderPageImage(0, 0, 0, 2, true));
        previewB.reset(book->renderPageImage(1, 0, 0, 0, true));
    }
    LumoroDialogHost *dialogs = LumoroDialogHost::installed();
    CDlgMakeSlideShow dialog(settings, effect, previewA.get(), previewB.get(), AfxGetMainWnd());
    if (!dialogs->runSlideShowDialog(dialog))
        return;
    // The dialog was given bare pointers to these pictures, so they are released only once it has
    // run. After this its music path is all that is read from it.
    previewA.reset();
    previewB.reset();
    CString path;
    if (!dialogs->chooseSlideShowPath(path) || path.IsEmpty())
        return;

    CString programFolder;
    getProgramFolder(programFolder);
    const CString player = programFolder + "Env\\Lumoro\\SlideShow\\Vistelle.exe";
    // The chosen path first receives a copy of the player program, FALSE letting it replace an
    // existing file; the package writer is then given the same path.
    if (!::CopyFileA(player, path, FALSE)) {
        AfxMessageBox(kExportFailed, MB_ICONEXCLAMATION);
        return;
    }
    if (!writeSlideShowPackage(*book, path, dialog.m_musicPath, settings, effect))
        AfxMessageBox(kExportFailed, MB_ICONEXCLAMATION);
}

// The document's commands over the album as a whole: pages added and
// deleted, the album settings, a page's background, the cover and the
// binding. Each runs its dialog through the dialog host and applies the
// answer to the book; none does anything without a book.
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/LumoroHost.h"
#include "framework/display/cache/CacheView.h"
#include "platform/mfc/win32/WinApp.h"

#include <memory>

#include <shlwapi.h>

BEGIN_MESSAGE_MAP(CLumoroDoc, CDocument)
ON_COMMAND(CLumoroDoc::kAddPagesBefore, OnAddPagesBefore)
ON_UPDATE_COMMAND_UI(CLumoroDoc::kAddPagesBefore, OnUpdateAddPagesBefore)
ON_COMMAND(CLumoroDoc::kAddPagesAfter, OnAddPagesAfter)
ON_UPDATE_COMMAND_UI(CLumoroDoc::kAddPagesAfter, OnUpdateAddPagesAfter)
ON_COMMAND(CLumoroDoc::kDeletePage, OnDeletePage)
ON_UPDATE_COMMAND_UI(CLumoroDoc::kDeletePage, OnUpdateDeletePage)
ON_COMMAND(CLumoroDoc::kAlbumSettings, OnAlbumSettings)
ON_UPDATE_COMMAND_UI(CLumoroDoc::kAlbumSettings, OnUpdateHasBook)
ON_COMMAND(CLumoroDoc::kPageBackground, OnPageBackground)
ON_UPDATE_COMMAND_UI(CLumoroDoc::kPageBackground, OnUpdatePageBackground)
ON_COMMAND(CLumoroDoc::kCover, OnCover)
ON_UPDATE_COMMAND_UI(CLumoroDoc::kCover, OnUpdateHasBook)
ON_COMMAND(CLumoroDoc::kBinding, OnBinding)
ON_UPDATE_COMMAND_UI(CLumoroDoc::kBinding, OnUpdateHasBook)
END_MESSAGE_MAP()

namespace {

bool isInnerIndex(const CAlbumBook *book)
{
    const int current = book->getCurrentPageIndex();
    return current > 0 && current < book->getPageCount() - 1;
}

} // namespace

void CLumoroDoc::OnUpdateHasBook(CCmdUI *ui) { ui->Enable(book != nullptr); }

void CLumoroDoc::OnUpdateAddPagesBefore(CCmdUI *ui) { ui->Enable(book && book->getCurrentPageIndex() != 0); }

void CLumoroDoc::OnUpdateAddPagesAfter(CCmdUI *ui)
{
    ui->Enable(book && book->getCurrentPageIndex() != book->getPageCount() - 1);
}

void CLumoroDoc::OnUpdateDeletePage(CCmdUI *ui)
{
    const CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    ui->Enable(page && page->getPageType() == CAlbumPage::kInnerPage && book->getPageCount() > 3);
}

void CLumoroDoc::OnUpdatePageBackground(CCmdUI *ui) { ui->Enable(book && isInnerIndex(book)); }

void CLumoroDoc::OnAddPagesBefore() { addPages(false); }

void CLumoroDoc::OnAddPagesAfter() { addPages(true); }

void CLumoroDoc::addPages(bool after)
{
    CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    if (!page)
        return;
    const int kind = page->getPageType();
    if (kind == (after ? CAlbumPage::kBackCover : CAlbumPage::kCover))
        return;
    NewPageRequest request;
    request.innerTemplate = book->getInnerTemplate();
    request.innerTexture = book->getInnerTexture();
    request.binding = book->getBindingImage();
    // Only an inner page is offered as the pattern: a copy of a cover would
    // put a cover among the inner pages.
    if (kind == CAlbumPage::kInnerPage)
        request.pageCopy = page->duplicateLayout();
    request.canDuplicate = request.pageCopy != nullptr;
    if (!LumoroDialogHost::installed()->runNewPageDialog(request))
        return;

    CWaitCursor wait;
    SetModifiedFlag();
    const auto at = [&] { return book->getCurrentPageIndex() + (after ? 1 : 0); };
    if (request.fromTemplate || !request.canDuplicate) {
        book->setInnerTemplate(request.innerTemplate);
        book->setInnerTexture(request.innerTexture);
        book->setBindingImage(request.binding);
        for (int i = 0; i < request.count; ++i)
            book->insertPage(at(), i == request.count - 1, nullptr);
    } else if (CAlbumPage *current = book->getCurrentPage()) {
        std::unique_ptr<CAlbumPage> pattern(current->duplicateLayout());
        for (int i = 0; pattern && i < request.count; ++i)
            if (CAlbumPage *copy = pattern->duplicateLayout())
                book->insertPage(at(), i == request.count - 1, copy);
    }
    if (after)
        if (CAlbumPage *first = book->getPage(0))
            if (QZ::CacheView *cache = first->getViewCache())
                book->setDisplayZoom(cache->scale());
    UpdateAllViews(nullptr, 1);
}

void CLumoroDoc::OnDeletePage()
{
    const CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    if (!page || page->getPageType() != CAlbumPage::kInnerPage || book->getPageCount() <= 3)
        return;
    if (AfxMessageBox("ページ削除は元に戻すことができません。\nこのページを削除してもよろしいですか？", MB_YESNO) != IDYES)
        return;
    book->deletePage(book->getCurrentPageIndex());
    UpdateAllViews(nullptr, 1);
    SetModifiedFlag();
}

void CLumoroDoc::OnAlbumSettings()
{
    if (!book)
        return;
    CAlbumBookInfo record = book->getSettings();
    if (!LumoroDialogHost::installed()->runAlbumSettings(record))
        return;
    SetModifiedFlag();
    book->setTitle(record.title);
    book->setCoverTexture(record.coverTexture, record.coverTextureOption);
    book->setBackTexture(record.backTexture, record.backTextureOption);
    book->setBindingImage(record.innerBinding);
    book->setPhotoResolution(record.photoResolution);
    book->setSpineImage(record.spineImage, record.spineOption);
    book->setTitleColour(record.titleColour);
    // The frames of the views take the album's title from the book.
    SetTitle(record.title);
    UpdateAllViews(nullptr, 1);
}

void CLumoroDoc::OnPageBackground()
{
    if (!book || !isInnerIndex(book))
        return;
    CAlbumPage *page = book->getCurrentPage();
    CString path = page->getTexturePath();
    if (!LumoroDialogHost::installed()->chooseBackground(path))
        return;
    page->changeTexture(path);
    SetModifiedFlag();
}

void CLumoroDoc::OnCover()
{
    if (!book)
        return;
    CString path = book->getCoverTexture();
    if (!LumoroDialogHost::installed()->chooseCover(path))
        return;
    // A cover with a back-cover variant ("B" for "C" in its folder and file
    // name) takes it as the spine, option 1; otherwise one picture for all.
    CString back = path;
    if (makeBackCoverPath(back) && PathFileExistsA(back)) {
        book->setCoverTexture(path, 1);
        book->setBackTexture(path, 1);
        book->setSpineImage(back, 1);
    } else {
        book->setCoverTexture(path, 0);
        book->setBackTexture(path, 0);
        book->setSpineImage(path, 0);
    }
    SetModifiedFlag();
}

void CLumoroDoc::OnBinding()
{
    if (!book)
        return;
    CString path = book->getBindingImage();
    if (!LumoroDialogHost::installed()->chooseBinding(path))
        return;
    book->setBindingImage(path);
    SetModifiedFlag();
}

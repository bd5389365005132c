// The document's commands over the album as a whole: pages added and
// deleted, the album settings, a page's background, the cover and the
// binding. Each runs its dialog through the dialog host and applies the
// answer to the book; none does anything without a book.
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/LumoroHost.h"
#include "album/model/SearchStart.h"
#include "album/model/UnitTags.h"
#include "framework/display/cache/CacheView.h"
#include "platform/mfc/win32/WinApp.h"

#include <memory>
#include <vector>

#include <shlwapi.h>

// Commands that need nothing but an open book share OnUpdateHasBook; those that also depend on the
// current page or the selection have an update handler of their own. The update handlers only grey
// the menu entry, so the command handlers test their conditions again and can be called at a wrong
// moment without effect.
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
ON_COMMAND(CLumoroDoc::kSearchDate, OnSearchDate)
ON_UPDATE_COMMAND_UI(CLumoroDoc::kSearchDate, OnUpdateHasBook)
ON_COMMAND(CLumoroDoc::kSearchText, OnSearchText)
ON_UPDATE_COMMAND_UI(CLumoroDoc::kSearchText, OnUpdateHasBook)
ON_COMMAND(CLumoroDoc::kSlideShowExport, OnSlideShowExport)
ON_UPDATE_COMMAND_UI(CLumoroDoc::kSlideShowExport, OnUpdateHasBook)
ON_COMMAND(CLumoroDoc::kSearchSamePhoto, OnSearchSamePhoto)
ON_UPDATE_COMMAND_UI(CLumoroDoc::kSearchSamePhoto, OnUpdateSearchSamePhoto)
ON_COMMAND(CLumoroDoc::kMailPage, OnMailPage)
ON_UPDATE_COMMAND_UI(CLumoroDoc::kMailPage, OnUpdateHasBook)
END_MESSAGE_MAP()

namespace {

// Tells inner pages from covers by position alone: the covers are the first and last page. In a
// book of 5 pages the indexes 1 to 3 pass and 0 and 4 fail. The book must not be null here, so
// callers test it first.
bool isInnerIndex(const CAlbumBook *book)
{
    const int current = book->getCurrentPageIndex();
    return current > 0 && current < book->getPageCount() - 1;
}

const char kNoPhotos[] = "アルバム内に写真がありません。";

// The one photo selected on the current page, or none.
QZ::FStroke::Unit *selectedPhoto(CAlbumBook *book)
{
    // A null book is accepted and gives null, which is why OnUpdateSearchSamePhoto and
    // OnSearchSamePhoto pass the member without a test of their own.
    CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    QZ::FStroke::Basis *document = page ? page->getVectorDocument() : nullptr;
    QZ::Array<KV::UnitInfo> photos;
    // Two counts are needed: the first asks for a single selected unit of whatever kind, the
    // second that this unit is a photo. A photo selected together with a text therefore gives
    // null, as does a lone text.
    if (!document || countSelectedUnits(document) != 1 || collectSelectedUnits(document, photos, kCategoryPhoto) != 1)
        return nullptr;
    return photos[0].unit;
}

int positionOf(const AlbumSearch &search, const QZ::FStroke::Unit *unit)
{
    for (int i = 0; i < search.units.count; ++i)
        if (search.units[i] == unit)
            return i;
    return -1;
}

} // namespace

void CLumoroDoc::OnUpdateHasBook(CCmdUI *ui) { ui->Enable(book != nullptr); }

// Index 0 is the front cover, and nothing may come before it.
void CLumoroDoc::OnUpdateAddPagesBefore(CCmdUI *ui) { ui->Enable(book && book->getCurrentPageIndex() != 0); }

void CLumoroDoc::OnUpdateAddPagesAfter(CCmdUI *ui)
{
    ui->Enable(book && book->getCurrentPageIndex() != book->getPageCount() - 1);
}

void CLumoroDoc::OnUpdateDeletePage(CCmdUI *ui)
{
    const CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    // Three pages are the least a book keeps: front cover, one inner page, back cover. With 4
    // pages one inner page can go; with 3 the command is greyed.
    ui->Enable(page && page->getPageType() == CAlbumPage::kInnerPage && book->getPageCount() > 3);
}

void CLumoroDoc::OnUpdatePageBackground(CCmdUI *ui) { ui->Enable(book && isInnerIndex(book)); }

void CLumoroDoc::OnAddPagesBefore() { addPages(false); }

void CLumoroDoc::OnAddPagesAfter() { addPages(true); }

// Serves both add commands. The request carries the book's current look to the dialog and brings
// the user's choice back; then either blank pages from the template or copies of the current page
// are inserted next to it. Cancelling leaves the book as it was.
void CLumoroDoc::addPages(bool after)
{
    CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    if (!page)
        return;
    const int kind = page->getPageType();
    // Keeps the covers outermost: nothing goes after the back cover or before the front cover.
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
    // False for a cover, and also when the layout of an inner page could not be copied. In both
    // cases the template branch below is taken, whatever fromTemplate says.
    request.canDuplicate = request.pageCopy != nullptr;
    if (!LumoroDialogHost::installed()->runNewPageDialog(request))
        return;

    CWaitCursor wait;
    SetModifiedFlag();
    // A lambda rather than a stored number, so the index is read afresh for each insertion and
    // follows the current page should an insertion move it. With page 2 current it gives 3 for
    // "after" and 2 for "before".
    const auto at = [&] { return book->getCurrentPageIndex() + (after ? 1 : 0); };
    if (request.fromTemplate || !request.canDuplicate) {
        // The template, texture and binding chosen are stored in the book before the first
        // insertion, since insertPage gets no page here and none of these as an argument. They
        // stay set and are offered again by the next request.
        book->setInnerTemplate(request.innerTemplate);
        book->setInnerTexture(request.innerTexture);
        book->setBindingImage(request.binding);
        // The second argument is true for the last insertion alone: a count of 3 passes false,
        // false, true.
        for (int i = 0; i < request.count; ++i)
            book->insertPage(at(), i == request.count - 1, nullptr);
    } else if (CAlbumPage *current = book->getCurrentPage()) {
        // The pattern is taken once, before anything is inserted, so that all copies come from the
        // page the user saw even if the current page changes in the loop. insertPage is handed a
        // fresh copy each time, while the pattern itself is freed at the end of the branch.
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
    // The same test as in OnUpdateDeletePage, made before the question is asked, so that a cover
    // or the last inner page is never put up for deletion.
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
    // The dialog edits a copy of the settings; the book is touched only after it is accepted,
    // field by field through the setters.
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
    // isInnerIndex keeps the covers out; their pictures are set through OnCover and
    // OnAlbumSettings.
    if (!book || !isInnerIndex(book))
        return;
    CAlbumPage *page = book->getCurrentPage();
    // One string does both jobs: it shows the dialog the present texture and comes back holding
    // the chosen one. OnCover and OnBinding work the same way.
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
    // makeBackCoverPath rewrites its argument, hence the separate copy: path must still name the
    // front picture below. A name that can be rewritten is not enough, the file must exist too;
    // otherwise the spine would point at a missing picture.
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
    // This is the image that addPages puts into its request and that the album settings can change
    // as well.
    book->setBindingImage(path);
    SetModifiedFlag();
}

void CLumoroDoc::OnUpdateSearchSamePhoto(CCmdUI *ui) { ui->Enable(selectedPhoto(book) != nullptr); }

// Walks the pages in order and appends one entry per unit of the category, so search.pages is
// ascending and runs parallel to search.units. Two photos on page 1 and one on page 3 give pages
// {1, 1, 3}. The units are pointers into the pages' documents, so the result is good only while
// those units exist.
void CLumoroDoc::collectSearch(AlbumSearch &search, uint32_t category)
{
    for (int i = 0; i < book->getPageCount(); ++i) {
        QZ::Array<KV::UnitInfo> units;
        collectPageUnits(book->getPage(i)->getVectorDocument(), units, category);
        for (const KV::UnitInfo &unit : units) {
            if (category == kCategoryPhoto) {
                const CAlbumPhotoInfo *record = book->findPhotoInfo(static_cast<int32_t>(unit.tagId));
                const CString path = record ? record->getOriginalPath(true) : CString();
                // A photo without a record or an original path is left out before anything is
                // added, so the three lists keep the same length. For other categories paths stays
                // empty and must not be indexed.
                if (path.IsEmpty())
                    continue;
                search.paths.add(path);
            }
            search.pages.add(i);
            search.units.add(unit.unit);
        }
    }
}

// Finds where a search should begin in each direction, from the current page and what is selected
// on it. It relies on collectSearch having filled the lists with the same category.
void CLumoroDoc::startSearch(AlbumSearch &search, uint32_t category)
{
    std::vector<int> pages(search.pages.begin(), search.pages.end()), selected;
    QZ::Array<KV::UnitInfo> units;
    if (CAlbumPage *page = book->getCurrentPage())
        collectSelectedUnits(page->getVectorDocument(), units, category);
    for (const KV::UnitInfo &unit : units) {
        const int at = positionOf(search, unit.unit);
        // A selected photo that collectSearch dropped for want of a path has no position and does
        // not influence the start.
        if (at >= 0)
            selected.push_back(at);
    }
    const SearchStart start = searchStartPositions(pages, book->getCurrentPageIndex(), selected);
    search.backward = start.backward;
    search.forward = start.forward;
}

void CLumoroDoc::OnSearchDate()
{
    if (!book)
        return;
    AlbumSearch search;
    collectSearch(search, kCategoryPhoto);
    // Also true when the album has photos but none of them has an original path. The test comes
    // before startSearch, so the dialog is not run on an empty list.
    if (search.units.count == 0) {
        AfxMessageBox(kNoPhotos);
        return;
    }
    startSearch(search, kCategoryPhoto);
    LumoroDialogHost::installed()->runDateSearch(book, search);
}

void CLumoroDoc::OnSearchText()
{
    if (!book)
        return;
    AlbumSearch search;
    collectSearch(search, kCategoryTextObject);
    if (search.units.count == 0) {
        AfxMessageBox("アルバム内に文字列がありません。");
        return;
    }
    startSearch(search, kCategoryTextObject);
    LumoroDialogHost::installed()->runTextSearch(book, search);
}

void CLumoroDoc::OnSearchSamePhoto()
{
    const QZ::FStroke::Unit *photo = selectedPhoto(book);
    if (!photo)
        return;
    AlbumSearch search;
    collectSearch(search, kCategoryPhoto);
    // This search starts from one given photo, so it passes that photo's position instead of the
    // backward and forward starts.
    search.selected = positionOf(search, photo);
    // A single photo has nothing to be compared with, and a selected photo without an original
    // path is not in the list and gives -1.
    if (search.units.count < 2 || search.selected < 0) {
        AfxMessageBox(kNoPhotos);
        return;
    }
    LumoroDialogHost::installed()->runSamePhotoSearch(book, search);
}

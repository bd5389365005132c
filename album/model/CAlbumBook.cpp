/*
 * Owns an album's pages and photo records and connects them to the drawing tool it derives from.
 * makePage builds a page from the settings, addPage or insertPage puts it in the list, and
 * setCurrentPage points the tool at that page's bitmap and stroke document. Pointer and key events
 * go through pageAt to one page, where a negative index stands for the current one. Undo steps
 * come back from the tool with a view pointer or page, are wrapped, and end in that page's undo
 * control or are freed.
 */
#include "album/model/CAlbumBook.h"

#include "album/model/AlbumBitmaps.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/LumoroHost.h"
#include "album/model/UnitTags.h"
#include "album/model/YUndo.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/Err.h"
#include "framework/stroke/Undo.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/display/cache/CacheView.h"
#include "framework/stroke/Basis.h"

#include <windows.h>

#include <memory>

namespace {

// The value is handed to CAlbumPage as its page type, and addPage tests getPageType against it to
// choose the position.
enum PageKind { kCover = 1, kInner = 2, kBack = 3 };

} // namespace

CAlbumBook::CAlbumBook(CLumoroDoc *owner, const CAlbumBookInfo &info)
    : QZ::Pinsel(nullptr, nullptr), coverPicture(nullptr), spinePicture(nullptr), bindingPicture(nullptr),
      settings(info), previewMode(false), printMode(false), document(owner),
      bookStamp(static_cast<int32_t>(GetTickCount())), currentPage(-1), panelRefresh(false),
      textEditPending(false)
{
    // The list of photo files in use is left alone here: it names the files
    // of the folder's data file on disk, and only a successful read or write
    // of that file changes them (a book made and then discarded must not
    // expose them to a release).
    if (!settings.spineImage.IsEmpty())
        spinePicture = YImageAccess::loadImage(settings.spineImage, false, 0);
    // An empty path and a failed load both end here, with a plain 64 by 64 picture in place of the
    // spine image.
    if (!spinePicture)
        spinePicture = newBitmapRGB(64, 64, false, false, 8);
}

CAlbumBook::~CAlbumBook()
{
    for (int i = pages.count - 1; i >= 0; --i)
        delete pages[i];
    pages.removeAll();
    for (int i = photos.count - 1; i >= 0; --i) {
        // Slots in the photo list may be null, so each is tested. releaseFiles needs the live
        // record and so comes before the delete.
        if (photos[i]) {
            photos[i]->releaseFiles();
            delete photos[i];
        }
    }
    photos.removeAll();
    delete coverPicture;
    delete spinePicture;
    delete bindingPicture;
}

// ---- Settings -------------------------------------------------------------------------

void CAlbumBook::folderMoved(const CString &folder)
{
    // The names in use are filed under the folder path. They are copied out before the old key is
    // cleared, then entered under the new one; clearing first would lose them.
    const CString before = settings.folderPath;
    const QZ::Array<CString> names = getPhotoFilesInUse(before);
    clearPhotoFilesInUse(before);
    restorePhotoFilesInUse(folder, names);
    settings.folderPath = folder;
    // Records live both in the book's own list and on the pages, and each carries its own copy of
    // the folder path, so both sets have to be updated.
    for (CAlbumPhotoInfo *record : photos)
        if (record)
            record->albumFolder = folder;
    for (CAlbumPage *page : pages)
        for (CAlbumPhotoInfo *record : page->getPhotoInfos())
            if (record)
                record->albumFolder = folder;
}

void CAlbumBook::getPageSize(int &width, int &height) const
{
    width = settings.pageWidth;
    height = settings.pageHeight;
}

void CAlbumBook::setPhotoResolution(int resolution)
{
    // The value is held within 64 to 1600: 50 becomes 64, 2000 becomes 1600, and 800 stays.
    settings.photoResolution = resolution < 64 ? 64 : resolution > 1600 ? 1600 : resolution;
}

void CAlbumBook::setCoverTexture(const CString &path, int option)
{
    // The first page is taken to be the cover and changes at once; the stored settings serve
    // covers that makePage builds later.
    if (pages.count > 0)
        pages[0]->changeTexture(path);
    settings.coverTexture = path;
    settings.coverTextureOption = option;
}

void CAlbumBook::setBackTexture(const CString &path, int option)
{
    if (pages.count > 0)
        pages[pages.count - 1]->changeTexture(path);
    settings.backTexture = path;
    settings.backTextureOption = option;
}

void CAlbumBook::setBindingImage(const CString &path)
{
    // The loop leaves out the first and last page, so cover and back keep their own bindings. With
    // two pages or fewer no page changes, but the setting is still stored for inner pages made
    // later.
    for (int i = 1; i < pages.count - 1; ++i)
        pages[i]->changeBinding(path);
    settings.innerBinding = path;
}

void CAlbumBook::setSpineImage(const CString &path, int option)
{
    // The new picture is loaded before the old one is deleted, so a failed load leaves both the
    // picture and the settings as they were.
    QZ::FBitmap *picture = YImageAccess::loadImage(path, false, 0);
    if (!picture)
        return;
    delete spinePicture;
    spinePicture = picture;
    settings.spineImage = path;
    settings.spineOption = option;
}

// ---- Pages ------------------------------------------------------------------------------

CAlbumPage *CAlbumBook::getPage(int index) const
{
    return index >= 0 && index < pages.count ? pages[index] : nullptr;
}

// Before any page has been chosen currentPage is -1, so a negative index then gives null and
// callers must test the result.
CAlbumPage *CAlbumBook::pageAt(int index) const { return getPage(index < 0 ? currentPage : index); }

CAlbumPage *CAlbumBook::pageOfView(const void *view) const
{
    // The view pointer is compared with the page addresses themselves, so the tool must have been
    // given the CAlbumPage pointer as its view; any other pointer finds nothing.
    for (int i = 0; i < pages.count; ++i)
        if (pages[i] == view)
            return pages[i];
    return nullptr;
}

CAlbumPage *CAlbumBook::makePage(int kind)
{
    // These point into the settings rather than copying them. The inner set is the default, and
    // cover and back switch all three together.
    const CString *texture = &settings.innerTexture, *binding = &settings.innerBinding,
                  *layout = &settings.innerTemplate;
    if (kind == kCover) {
        texture = &settings.coverTexture;
        binding = &settings.coverBinding;
        layout = &settings.coverTemplate;
    } else if (kind == kBack) {
        texture = &settings.backTexture;
        binding = &settings.backBinding;
        layout = &settings.backTemplate;
    }
    // A page that cannot be built (memory, a framework error) is left out.
    try {
        std::unique_ptr<CAlbumPage> page(new CAlbumPage(kind, settings.pageWidth, settings.pageHeight, 0, 0, texture,
                                                        binding, layout, true));
        // A page without a bitmap counts as a failure, and the unique_ptr frees it on return.
        // Callers must expect null.
        if (!page->getBitmap())
            return nullptr;
        return page.release();
    } catch (QZ::Err) {
        return nullptr;
    } catch (std::bad_alloc &) {
        return nullptr;
    }
}

bool CAlbumBook::createPages(int pageCount)
{
    clearPhotoFilesInUse(settings.folderPath);
    bookStamp = static_cast<int32_t>(GetTickCount());
    currentPage = 0;
    addPage(makePage(kCover), false);
    // The requested count includes cover and back: 10 gives 8 inner pages, while 2 or less still
    // gives one, making three pages in all. A page that could not be built is null, and addPage
    // passes over it.
    const int inner = pageCount >= 3 ? pageCount - 2 : 1;
    for (int i = 0; i < inner; ++i)
        addPage(makePage(kInner), false);
    addPage(makePage(kBack), false);
    setCurrentPage(currentPage, true);
    return true;
}

bool CAlbumBook::addPage(CAlbumPage *page, bool select)
{
    // A page that is not null belongs to the book after this call. The result tells whether it was
    // selected, not whether it was added, so with select false it is false even on success;
    // appendPage returns its own true for that reason.
    if (!page)
        return false;
    page->setBook(this);
    switch (page->getPageType()) {
    case kCover:
        pages.insertAt(0, page);
        break;
    case kInner:
        // A new inner page goes in front of the back page if there is one: with cover, inner, back
        // it lands at index 2 and the back moves to 3. While createPages is still building there
        // is no back yet, and the page is appended.
        if (pages.count > 0 && pages[pages.count - 1]->getPageType() == kBack)
            pages.insertAt(pages.count - 1, page);
        else
            pages.append(page);
        break;
    default:
        pages.append(page);
        break;
    }
    return select ? selectPage(page, true) : false;
}

bool CAlbumBook::insertPage(int index, bool select, CAlbumPage *page)
{
    if (!page)
        page = makePage(kInner);
    if (!page)
        return false;
    page->setBook(this);
    // Unlike addPage, this goes by the index alone and ignores the page type. An index equal to
    // the count is valid and inserts at the end; anything outside the range appends.
    if (index < 0 || index > pages.count)
        pages.append(page);
    else
        pages.insertAt(index, page);
    if (select)
        selectPage(page, true);
    return true;
}

bool CAlbumBook::appendPage(bool select)
{
    CAlbumPage *page = makePage(kInner);
    if (!page)
        return false;
    addPage(page, select);
    return true;
}

void CAlbumBook::deletePage(int index)
{
    if (index < 0 || index >= pages.count)
        return;
    CAlbumPage *page = pages[index];
    // The page leaves the list before it is freed, so the list holds no pointer to a deleted page.
    pages.removeAt(index);
    delete page;
    setCurrentPage(index, true);
}

bool CAlbumBook::selectPage(CAlbumPage *page, bool bind)
{
    for (int i = 0; i < pages.count; ++i)
        if (pages[i] == page) {
            setCurrentPage(i, bind);
            return true;
        }
    return false;
}

bool CAlbumBook::setCurrentPage(int index, bool bind)
{
    if (index < 0 || index >= pages.count)
        return false;
    // The number is stored before binding because bindCurrentPage fetches its page through
    // getCurrentPage.
    currentPage = index;
    if (bind)
        bindCurrentPage(index);
    pages[index]->invalidateCaches(true);
    LumoroFrameHost::installed()->pageChanged(this);
    return true;
}

bool CAlbumBook::bindCurrentPage(int index)
{
    if (index < 0)
        index = currentPage;
    if (index < 0 || index >= pages.count)
        return false;
    // The index has served only for the range check; the page bound is the current one, whatever
    // index was passed.
    CAlbumPage *page = getCurrentPage();
    if (!page)
        return false;
    QZ::FBitmapRoot *root = page->getBitmap();
    base = root;
    rootFallback = root;
    // The stroke document is reached through layer 1, so a bitmap with a single layer leaves the
    // target null. The drafter is then given a null basis, which keeps it from going on with the
    // previous page's document.
    target = root && root->layerCount() > 1 ? root->layerAt(1) : nullptr;
    drafter.setBasis(target ? target->pathDocument.get() : nullptr);
    panelRefresh = true;
    return true;
}

// ---- Display ------------------------------------------------------------------------------

int CAlbumBook::setDisplayZoom(double zoom)
{
    for (int i = 0; i < pages.count; ++i) {
        // A page may have no view cache yet, and a cache already at this scale is left alone. The
        // result is the number of pages, not of caches changed.
        QZ::CacheView *cache = pages[i]->getViewCache();
        if (cache && cache->scale() != zoom)
            cache->setZoom(zoom);
    }
    return pages.count;
}

void CAlbumBook::setViewMargins(int a, int b, int c, int d)
{
    for (int i = 0; i < pages.count; ++i)
        pages[i]->setViewMargins(a, b, c, d);
}

bool CAlbumBook::invalidatePageRect(int index, const CRect &rect)
{
    // A rectangle dragged up or to the left has its edges reversed and would count as empty.
    // Normalizing a copy turns left 50, right 10 into 10 to 50, so only a truly empty one is
    // refused.
    CRect r(rect);
    r.NormalizeRect();
    CAlbumPage *page = pageAt(index);
    if (r.IsRectEmpty() || !page)
        return false;
    page->invalidateRect(r);
    return true;
}

bool CAlbumBook::drawPageStep(CDC *dc, int index, int originX, int originY, const CRect &rect, int budget)
{
    CAlbumPage *page = pageAt(index);
    // The rectangle is not normalized here, so one with reversed edges counts as empty and nothing
    // is drawn.
    if (!dc || rect.IsRectEmpty() || !page)
        return false;
    return page->drawView(dc, originX, originY, rect, budget);
}

void CAlbumBook::idleStep()
{
    if (CAlbumPage *page = getCurrentPage())
        page->onIdle();
}

bool CAlbumBook::drawPageThumbnail(CDC *dc, int index, int x, int y, int width, int height)
{
    // Thumbnails use getPage, so a negative index does not mean the current page here but gives
    // false.
    CAlbumPage *page = getPage(index);
    return page && page->drawThumbnail(dc, x, y, width, height);
}

bool CAlbumBook::renderPageThumbnail(int index, int step)
{
    CAlbumPage *page = getPage(index);
    return page && page->renderThumbnail(step);
}

void CAlbumBook::setPreviewMode(bool on)
{
    // Switching on only sets the flag; switching off also frees the preview bitmap of every page.
    previewMode = on;
    if (!on)
        dropPreviewRenderings();
}

void CAlbumBook::setPrintMode(bool on)
{
    printMode = on;
    // The print bitmaps are kept for as long as print mode lasts and are freed together when it
    // ends.
    if (!on)
        for (int i = 0; i < pages.count; ++i)
            pages[i]->freePrintBitmap();
}

void CAlbumBook::dropPreviewRenderings()
{
    for (int i = 0; i < pages.count; ++i)
        pages[i]->freePreviewBitmap();
}

// ---- Input ------------------------------------------------------------------------------

void CAlbumBook::pointerDown(float x, float y, uint16_t buttons, uint8_t keys, int index)
{
    // As in the other input methods, an event for which no page is found is dropped silently.
    if (CAlbumPage *page = pageAt(index))
        page->buttonDown(QZ::TmpPoint<float>(x, y), buttons, keys);
}

void CAlbumBook::pointerUp(float x, float y, uint16_t buttons, uint8_t keys, int index)
{
    if (CAlbumPage *page = pageAt(index))
        page->buttonUp(QZ::TmpPoint<float>(x, y), buttons, keys);
}

void CAlbumBook::pointerMove(float x, float y, uint16_t buttons, uint8_t keys, int index)
{
    if (CAlbumPage *page = pageAt(index))
        page->mouseMove(QZ::TmpPoint<float>(x, y), buttons, keys);
}

void CAlbumBook::rightDown(float x, float y, uint16_t buttons, uint8_t keys, int index)
{
    if (CAlbumPage *page = pageAt(index))
        page->rightButtonDown(QZ::TmpPoint<float>(x, y), buttons, keys);
}

void CAlbumBook::rightUp(float x, float y, uint16_t buttons, uint8_t keys, int index)
{
    if (CAlbumPage *page = pageAt(index))
        page->rightButtonUp(QZ::TmpPoint<float>(x, y), buttons, keys);
}

void CAlbumBook::keyDown(int key, int repeat, int index)
{
    if (CAlbumPage *page = pageAt(index))
        page->keyDown(key, repeat);
}

void CAlbumBook::keyUp(int key, int repeat, int index)
{
    if (CAlbumPage *page = pageAt(index))
        page->keyUp(key, repeat);
}

// ---- Photo records ------------------------------------------------------------------------

CAlbumPhotoInfo *CAlbumBook::findPhotoInfo(int32_t id)
{
    // The pages are searched before the book's own list, so where both hold a record with the same
    // id, the one on the page is returned.
    for (int i = 0; i < pages.count; ++i)
        if (CAlbumPhotoInfo *found = pages[i]->findPhotoInfo(id))
            return found;
    for (int i = 0; i < photos.count; ++i)
        if (photos[i] && photos[i]->id == id)
            return photos[i];
    return nullptr;
}

bool CAlbumBook::addPhotoInfo(CAlbumPhotoInfo *record)
{
    if (!record)
        return false;
    // The destructor deletes what is in this list, so the book owns the record from here on.
    // Duplicates are not looked for, and adding one record twice would free it twice.
    photos.append(record);
    return true;
}

// ---- Tool-host slots ----------------------------------------------------------------------

void CAlbumBook::giveToPage(CAlbumPage *page, YUndoBase *record)
{
    // This takes over the record in every case: without a page or an undo control it is deleted
    // here, so callers must not touch it afterwards.
    YUndoControl *control = page ? page->getUndoControl() : nullptr;
    if (!control) {
        delete record;
        return;
    }
    // The document is marked as modified only when the control reports that it took the record.
    if (control->take(record) && document)
        document->SetModifiedFlag(TRUE);
}

void CAlbumBook::takeUndo(const void *view, Pinsel *, QZ::FBitmap::UndoAry *step)
{
    if (!step)
        return;
    CAlbumPage *page = pageOfView(view);
    // The raw step is already ours to free at this point, so without a taker it is deleted before
    // any wrapper is made.
    if (!page || !page->getUndoControl()) {
        delete step;
        return;
    }
    giveToPage(page, new LumUndoPinsel(step));
}

void CAlbumBook::takeStrokeUndo(CAlbumPage *page, QZ::FStroke::Undo *record)
{
    if (!record)
        return;
    if (!page || !page->getUndoControl()) {
        delete record;
        return;
    }
    giveToPage(page, new LumUndoFStroke(record));
}

void CAlbumBook::takeThumbnailUndo(CAlbumPage *page, CAlbumPhotoInfo *photo, int32_t previous)
{
    // There is nothing to free on this early return: the photo is only referred to, and no record
    // has been made yet.
    if (!photo || !page || !page->getUndoControl())
        return;
    giveToPage(page, new LumUndoPhotoInfoThumbnail(photo, previous));
}

void CAlbumBook::invalidate(void *view, Pinsel *, Compose *, const QZ::FloatRect &)
{
    if (view && document)
        LumoroFrameHost::installed()->documentModified(document);
}

void CAlbumBook::captureMouse(void *, Pinsel *) { LumoroFrameHost::installed()->captureMouse(); }

void CAlbumBook::releaseMouse(void *, Pinsel *) { ::ReleaseCapture(); }

int32_t CAlbumBook::tickCount() { return static_cast<int32_t>(GetTickCount()); }

int CAlbumBook::dragOutside(void *, const PointF &) { return 0; }

// Never reached (dragOutside never asks for a copy); the bitmap is owned here.
void CAlbumBook::takeDroppedBitmap(void *, const PointF &, QZ::FBitmap *bitmap) { delete bitmap; }

bool CAlbumBook::editNewString(QZ::FStroke::Unit *unit, int32_t flags)
{
    return LumoroDialogHost::installed()->insertPlainText(unit, flags);
}

int32_t CAlbumBook::editStrings(QZ::FStroke::ObjectList &attrs)
{
    // The target is null when the current page has no stroke layer, so the document may be null in
    // the calls below.
    QZ::FStroke::Basis *doc = target ? target->pathDocument.get() : nullptr;
    // Editing needs exactly one selected unit, and its category picks the dialog: 1 for a text
    // object, 0 for shape text. Any other selection returns 0x8000, the answer for nothing edited,
    // without opening a dialog.
    if (countSelectedUnits(doc) != 1)
        return 0x8000;
    int flag;
    switch (getSelectedCategories(doc)) {
    case kCategoryTextObject:
        flag = 1;
        break;
    case kCategoryShapeText:
        flag = 0;
        break;
    default:
        return 0x8000;
    }
    const int32_t result = LumoroDialogHost::installed()->editTextAttributes(&attrs, flag);
    // Only 0x8001, the answer for changed text, touches the page's undo group and raises the
    // pending flag; a cancelled dialog leaves both alone.
    if (result == 0x8001) {
        if (CAlbumPage *page = getCurrentPage())
            page->undoGroup(true);
        textEditPending = true;
    }
    return result;
}

// The notification only raises the flag that bindCurrentPage also sets, so no panel is redrawn
// from inside the stroke document's change.
void CAlbumBook::strokeDocumentModified(QZ::FStroke::Basis *, int32_t, int32_t) { panelRefresh = true; }

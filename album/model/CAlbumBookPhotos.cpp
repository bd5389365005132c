// The album book's photo placement: a photo file into an empty photo cell
// of the current page (moving on and adding pages when asked), and the move
// of the selection to another page.
#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/Guarded_p.h"
#include "album/model/UnitTags.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/MaskList.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/Err.h"
#include "framework/core/win32/WARC.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/TextAttrSet.h"
#include "framework/stroke/Unit.h"
#include "framework/stroke/UnitMesh.h"
#include "framework/stroke/Drafter.h"
#include "framework/tools/PinselAids.h"

#include <memory>
#include <new>

namespace {

using AlbumModel::guarded;
using QZ::FBitmap;
using QZ::FStroke::Unit;

// Thumbnail size of the record made only for its id.
constexpr int kFreshRecordThumbnail = 320;
// Thumbnail size of an inserted picture's record (not the photo resolution).
constexpr int kInsertedThumbnail = 320;

} // namespace

bool scaleDownBitmap(FBitmap *bitmap, int limit)
{
    if (!bitmap)
        return false;
    if (limit >= bitmap->width && limit >= bitmap->height)
        return true;
    const float ex = static_cast<float>(limit) / static_cast<float>(bitmap->width);
    const float ey = static_cast<float>(limit) / static_cast<float>(bitmap->height);
    const float e = ex < ey ? ex : ey;
    if (static_cast<float>(bitmap->width) * e < 1.0f || static_cast<float>(bitmap->height) * e < 1.0f)
        return false;
    delete bitmap->resizeTree(e, e, true, true, false, nullptr, 0, false, false);
    return true;
}

QZ::FStroke::Basis *CAlbumBook::targetDocument() const { return target ? target->pathDocument.get() : nullptr; }

bool CAlbumBook::placePhotoFile(const CString &image, const CString &alternative, const CString &captionFile,
                                bool advance, bool appendPages, Unit *targetCell)
{
    Unit *cell = targetCell;
    while (!cell) {
        QZ::Array<KV::UnitInfo> cells;
        collectPageUnits(targetDocument(), cells, kCategoryEmptyCell);
        if (cells.count > 0) {
            cell = cells[0].unit;
        } else if (advance && currentPage < pages.count - 2) {
            if (!setCurrentPage(currentPage + 1, true))
                return false;
        } else if (!appendPages) {
            return false;
        } else {
            if (!appendPage(true))
                return false;
            QZ::Array<KV::UnitInfo> fresh;
            collectPageUnits(targetDocument(), fresh, kCategoryEmptyCell);
            if (fresh.count == 0)
                return false;
            cell = fresh[0].unit;
        }
    }
    CAlbumPage *page = getCurrentPage();
    if (!page)
        return false;
    CAlbumPageUndoGroup group(page);
    if (QZ::FStroke::Basis *doc = targetDocument()) {
        const bool selected = guarded<bool>(false, [&] {
            takeStrokeUndo(page, doc->deselectAll(true));
            takeStrokeUndo(page, doc->select(cell, true, true));
            return true;
        });
        if (!selected)
            return false;
    }
    return placePhotoInCell(cell, image, alternative, captionFile);
}

bool CAlbumBook::placePhotoInCell(Unit *cell, const CString &image, const CString &alternative,
                                  const CString &captionFile)
{
    const int resolution = settings.photoResolution;
    FBitmap *picture = nullptr;
    if (!alternative.IsEmpty())
        picture = YImageAccess::loadImage(alternative, false, resolution);
    if (!picture && !image.IsEmpty())
        picture = YImageAccess::loadImage(image, false, resolution);
    // A caption file that cannot be opened or read, damaged or short, gives
    // no attribute: the caption stays as it is.
    std::unique_ptr<QZ::FStroke::AttrString> caption;
    if (!captionFile.IsEmpty())
        caption.reset(guarded<QZ::FStroke::AttrString *>(nullptr, [&] {
            QZ::TmpWArc archive(captionFile, "r");
            return QZ::FStroke::AttrString::readCaption(archive);
        }));
    return placeBitmapInCell(cell, picture, image, alternative, caption.get());
}

bool CAlbumBook::placeBitmapInCell(Unit *cell, FBitmap *picture, const CString &image, const CString &alternative,
                                   QZ::FStroke::AttrString *caption)
{
    std::unique_ptr<FBitmap> loaded(picture);
    CAlbumPage *page = getCurrentPage();
    if (!loaded || !cell || !page)
        return false;
    std::unique_ptr<FBitmap> copy(composedCopy(loaded.get(), true));
    loaded.reset();
    if (!copy)
        return false;

    CAlbumPageUndoGroup group(page);
    const uint32_t formerId = getUnitTagId(cell);
    scaleDownBitmap(copy.get(), settings.photoResolution);
    // The cell's document takes the copy when the step links it; otherwise
    // it is freed here.
    std::unique_ptr<QZ::FStroke::AidUnitChgBitmap> change(
        new QZ::FStroke::AidUnitChgBitmap(page, cell, copy.get(), false, true));
    startAid(new QZ::Pinsel::AidPathUnitChgBitmap(page, change.release()), 0);
    if (QZ::FStroke::AidUnitChgBitmap::linked(cell, copy.get()))
        copy.release();
    copy.reset();

    std::unique_ptr<CAlbumPhotoInfo> record(new (std::nothrow) CAlbumPhotoInfo);
    if (!record) {
        if (QZ::Pinsel::AidPathUnitChgUsrBuff *untag = makeUnitTagAid(page, cell, kTagRemove, 0, nullptr, 0))
            startAid(untag, 0);
        return true;
    }
    guarded<bool>(false, [&] {
        return record->importFiles(image, alternative, CString(), settings.folderPath, settings.photoResolution);
    });
    const int32_t id = record->id;
    if (QZ::Pinsel::AidPathUnitChgUsrBuff *tag = makeUnitTagAid(page, cell, kTagPhoto, uint32_t(id), nullptr, 0))
        startAid(tag, 0);
    addPhotoInfo(record.release());
    // The caption follows its photo. A cell without an id ties no caption
    // (free text objects carry id 0 too).
    if (formerId != 0) {
        QZ::Array<KV::UnitInfo> texts;
        collectPageUnits(targetDocument(), texts, kCategoryTextObject);
        for (const KV::UnitInfo &text : texts)
            if (text.tagId == formerId) {
                // The new attribute is a clone without the old one's tag: the
                // tag step comes after it.
                if (caption)
                    startAid(new QZ::Pinsel::AidPath(page, new QZ::FStroke::AidChgAttr(page, text.unit, caption)), 0);
                if (QZ::Pinsel::AidPathUnitChgUsrBuff *tag =
                        makeUnitTagAid(page, text.unit, kTagText, uint32_t(id), nullptr, 0))
                    startAid(tag, 0);
                break;
            }
    }
    return true;
}

bool CAlbumBook::relinkPastedUnits()
{
    CAlbumPage *page = getCurrentPage();
    if (!page || !page->getBitmap())
        return false;
    ::relinkPastedUnits(*this, page, page->getVectorDocument(), page->getUndoControl(), *this);
    return true;
}

CAlbumPhotoInfo *CAlbumBook::copyRecord(const CAlbumPhotoInfo &record)
{
    std::unique_ptr<CAlbumPhotoInfo> copy;
    try {
        copy.reset(record.copyToFolder(settings.folderPath));
    } catch (const std::bad_alloc &) {
        return nullptr;
    } catch (QZ::Err) {
        return nullptr;
    }
    if (!copy)
        return nullptr;
    // A name left empty marks a file that did not copy: the copy would show
    // another picture than the unit it is for.
    const bool complete = (record.pictureName.IsEmpty() || !copy->pictureName.IsEmpty()) &&
                          (record.editedName.IsEmpty() || !copy->editedName.IsEmpty()) &&
                          (record.maskName.IsEmpty() || !copy->maskName.IsEmpty());
    if (!complete) {
        copy->releaseFiles();
        return nullptr;
    }
    return copy.release();
}

uint32_t CAlbumBook::freshRecordId()
{
    std::unique_ptr<CAlbumPhotoInfo> record(new (std::nothrow) CAlbumPhotoInfo);
    if (!record)
        return 0;
    try {
        record->importFiles(CString(), CString(), CString(), settings.folderPath, kFreshRecordThumbnail);
    } catch (const std::bad_alloc &) {
        return 0;
    } catch (QZ::Err) {
        return 0;
    }
    return static_cast<uint32_t>(record->id);
}

bool CAlbumBook::hasSelectedUnits() const
{
    QZ::Array<KV::UnitInfo> selected;
    collectSelectedUnits(targetDocument(), selected, 0xFFFFFFFFu);
    return selected.count > 0;
}

namespace {

// The text attributes of a text the book inserts: the default set at
// character size 48, laid out flat (mesh mode 2), string mode 1.
QZ::FStroke::TextAttrSet insertedTextAttributes()
{
    QZ::FStroke::TextAttrSet set;
    set.chip.size = 48.0f;
    set.textMode = 2;
    set.stringMode = 1;
    return set;
}

// The mid-point of the unit's corners 0 and 2 (a mesh's own corners, else
// its bounds).
bool unitCentre(Unit *unit, float &x, float &y)
{
    if (unit->kind() == QZ::FStroke::KindUnitMesh) {
        QZ::TmpPoint<float> corners[4];
        if (static_cast<QZ::FStroke::UnitMesh *>(unit)->getPoints4(corners, false) < 4)
            return false;
        x = (corners[0].x + corners[2].x) / 2;
        y = (corners[0].y + corners[2].y) / 2;
        return true;
    }
    QZ::FloatRect r;
    unit->bounds(r);
    if (!r.isValid())
        return false;
    x = (r.left + r.right) / 2;
    y = (r.top + r.bottom) / 2;
    return true;
}

// A new text object in the 256 x 256 box around (cx, cy), tagged with the id,
// in one undo group of the page.
void newTextObject(CAlbumBook &book, CAlbumPage *page, float cx, float cy, const char *text, uint32_t id)
{
    CAlbumPageUndoGroup group(page);
    const QZ::FStroke::TextAttrSet attributes = insertedTextAttributes();
    book.startAid(new QZ::Pinsel::AidPathNewString(
                      page, new QZ::FStroke::AidNewString(page, QZ::TmpPoint<float>(cx - 128, cy - 128),
                                                          QZ::TmpPoint<float>(cx + 128, cy + 128), nullptr,
                                                          &attributes, text)),
                  0);
    QZ::Array<Unit *> texts;
    getSelectedUnits(page->getVectorDocument(), texts, kCategoryTexts);
    if (texts.count > 0)
        if (QZ::Pinsel::AidPathUnitChgUsrBuff *tag = makeUnitTagAid(page, texts[0], kTagText, id, nullptr, 0))
            book.startAid(tag, 0);
}

} // namespace

bool CAlbumBook::insertBitmap(FBitmap *bitmap, const CString &sourcePath)
{
    CAlbumPage *page = getCurrentPage();
    if (!bitmap || !page || !page->getBitmap())
        return false;
    CAlbumPageUndoGroup group(page);
    const float x = static_cast<float>(settings.pageWidth / 2), y = static_cast<float>(settings.pageHeight / 2);
    QZ::TmpPoint<float> position(x, y);
    if (page->getPageType() == CAlbumPage::kCover)
        position.x = x * 1.5f;
    else if (page->getPageType() == CAlbumPage::kBackCover)
        position.x = x - x * 0.5f;
    {
        std::unique_ptr<FBitmap> held(bitmap);
        scaleDownBitmap(held.get(), settings.photoResolution);
        // The new unit holds its own copy of the bitmap.
        startAid(new QZ::Pinsel::AidPathNewBitmap(page, new QZ::FStroke::AidNewBitmap(page, position, held.get())),
                 0);
    }
    QZ::Array<Unit *> fresh;
    getSelectedUnits(targetDocument(), fresh, kCategoryPicture);
    if (fresh.count == 0)
        return true;
    Unit *unit = fresh[0];
    QZ::Pinsel::AidPathUnitChgUsrBuff *tag = nullptr;
    if (sourcePath.IsEmpty()) {
        // An empty photo cell: a fresh id, no record.
        const uint32_t id = freshRecordId();
        tag = id != 0 ? makeUnitTagAid(page, unit, kTagEmptyCell, id, nullptr, 0)
                      : makeUnitTagAid(page, unit, kTagRemove, 0, nullptr, 0);
    } else {
        // A record whose file did not copy would stand for no picture: the
        // unit stays a plain picture then.
        std::unique_ptr<CAlbumPhotoInfo> record(new (std::nothrow) CAlbumPhotoInfo);
        const bool imported = record && guarded<bool>(false, [&] {
            return record->importFiles(sourcePath, CString(), CString(), settings.folderPath, kInsertedThumbnail);
        });
        if (imported) {
            tag = makeUnitTagAid(page, unit, kTagPhoto, uint32_t(record->id), nullptr, 0);
            addPhotoInfo(record.release());
        } else {
            tag = makeUnitTagAid(page, unit, kTagRemove, 0, nullptr, 0);
        }
    }
    if (tag)
        startAid(tag, 0);
    return true;
}

bool CAlbumBook::insertText(CAlbumPage *page, const char *text)
{
    if (!page || page != getCurrentPage() || !text)
        return false;
    // Every text inserted this way is a text object tied to no photo.
    newTextObject(*this, page, static_cast<float>(settings.pageWidth / 2), static_cast<float>(settings.pageHeight / 2),
                  text, 0);
    return true;
}

bool CAlbumBook::setPhotoCaption(CAlbumPage *page, const KV::UnitInfo *photo, const char *text)
{
    if (!page || page != getCurrentPage() || !photo || !photo->unit || !text)
        return false;
    QZ::Array<KV::UnitInfo> captions;
    collectPageUnits(targetDocument(), captions, kCategoryTextObject);
    for (const KV::UnitInfo &caption : captions) {
        if (caption.tagId != photo->tagId)
            continue;
        // An empty change mask and no font check: only the text changes.
        QZ::FStroke::TextAttrSet keep;
        keep.chip.mask = 0;
        guarded<bool>(false, [&] {
            QZ::FStroke::Drafter::Step step(drafter, page);
            float oldWidth = 0, oldHeight = 0;
            Unit *unit = caption.unit;
            const bool measured = unit->attr(0) && unit->attr(0)->contentSize(oldWidth, oldHeight);
            drafter.addUndo(Unit::applyTextAttr(unit, keep, text, false, nullptr, true));
            // A flat caption's frame is laid out again for the new text.
            if (measured && unit->kind() == QZ::FStroke::KindUnitMesh)
                drafter.addUndo(static_cast<QZ::FStroke::UnitMesh *>(unit)->refitFreeText(oldWidth, oldHeight, true));
            return true;
        });
        return true;
    }
    float cx = 0, cy = 0;
    if (!unitCentre(photo->unit, cx, cy))
        return false;
    newTextObject(*this, page, cx, cy, text, photo->tagId);
    return true;
}

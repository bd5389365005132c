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
#include "framework/stroke/Unit.h"
#include "framework/tools/PinselAids.h"

#include <memory>
#include <new>

namespace {

using AlbumModel::guarded;
using QZ::FBitmap;
using QZ::FStroke::Unit;

// Thumbnail size of the record made only for its id.
constexpr int kFreshRecordThumbnail = 320;

// The picture composed into a new 8-bit RGB bitmap of its size with an
// alpha mask (transparent where the picture draws nothing); none when it
// cannot be made.
FBitmap *copyWithAlpha(FBitmap *picture)
{
    return guarded<FBitmap *>(nullptr, [&]() -> FBitmap * {
        std::unique_ptr<FBitmap> copy(newBitmapRGB(picture->width, picture->height, true, false, 8));
        if (!copy)
            return nullptr;
        QZ::MaskList masks;
        copy->composeFrom(QZ::BlitParam(1, -1, 0, nullptr, 0, 0), picture, masks, true, false, nullptr, nullptr);
        return copy.release();
    });
}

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
    std::unique_ptr<FBitmap> copy(copyWithAlpha(loaded.get()));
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

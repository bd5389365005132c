#include "album/model/PastedUnits.h"

#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/UnitTags.h"
#include "album/model/YUndo.h"
#include "framework/tools/Pinsel.h"

#include <memory>
#include <vector>

namespace {

// Photo, empty frame and text object: the units that carry a record id.
constexpr uint32_t kRelinkMask = kCategoryPhoto | kCategoryEmptyCell | kCategoryTextObject;

// The tag change as an undoable step of the tool host.
void retag(QZ::Pinsel &host, void *page, QZ::FStroke::Unit *unit, uint32_t kind, uint32_t id)
{
    if (QZ::Pinsel::AidPathUnitChgUsrBuff *aid = makeUnitTagAid(page, unit, kind, id, nullptr, 0))
        host.startAid(aid, 0);
}

} // namespace

void relinkPastedUnits(QZ::Pinsel &host, void *page, QZ::FStroke::Basis *document, YUndoControl *undo,
                       PasteRecords &records)
{
    YUndoGroup group(undo);
    QZ::Array<KV::UnitInfo> units;
    collectSelectedUnits(document, units, kRelinkMask);
    // The id each photo and frame ends with (0 once untagged).
    std::vector<uint32_t> newIds(static_cast<size_t>(units.count), 0);
    for (int i = 0; i < units.count; ++i) {
        const KV::UnitInfo &u = units[i];
        if (u.category == kCategoryPhoto) {
            const CAlbumPhotoInfo *record = records.findPhotoInfo(static_cast<int32_t>(u.tagId));
            std::unique_ptr<CAlbumPhotoInfo> copy(record ? records.copyRecord(*record) : nullptr);
            if (copy) {
                const uint32_t id = static_cast<uint32_t>(copy->id);
                newIds[static_cast<size_t>(i)] = id;
                // The album holds the record before the unit names it, so a
                // failure in between never leaves a unit without its record.
                records.addPhotoInfo(copy.get());
                copy.release();
                retag(host, page, u.unit, kTagPhoto, id);
            } else {
                retag(host, page, u.unit, kTagRemove, 0);
            }
        } else if (u.category == kCategoryEmptyCell) {
            const uint32_t id = records.freshRecordId();
            newIds[static_cast<size_t>(i)] = id;
            retag(host, page, u.unit, id ? kTagEmptyCell : kTagRemove, id);
        }
    }
    for (int i = 0; i < units.count; ++i) {
        const KV::UnitInfo &text = units[i];
        if (text.category != kCategoryTextObject)
            continue;
        uint32_t id = 0;
        for (int j = 0; j < units.count; ++j) {
            const KV::UnitInfo &owner = units[j];
            if ((owner.category == kCategoryPhoto || owner.category == kCategoryEmptyCell) &&
                owner.tagId == text.tagId) {
                id = newIds[static_cast<size_t>(j)];
                break;
            }
        }
        retag(host, page, text.unit, kTagText, id);
    }
}

/*
 * Sorts drawing units into categories by the kind of their first attribute and the tag in that
 * attribute's user data, and builds the step that changes such a tag. The collecting functions
 * share one path: gather the units of the document or of the selection, then filter them by a
 * category mask into a list of units or of KV::UnitInfo. They append to the caller's list and
 * return its whole count. makeUnitTagAid changes nothing itself but returns a step object, or null
 * when the unit or the kind does not qualify.
 */
#include "album/model/UnitTags.h"

#include "album/model/AlbumHelpers.h"
#include "framework/core/AlignedBuf.h"
#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Unit.h"
#include "framework/tools/PinselAids.h"

#include <memory>

using QZ::FStroke::Attr;
using QZ::FStroke::Basis;
using QZ::FStroke::Unit;

namespace {

// Attribute 0 alone decides category, id and payload; a null unit is treated like one without
// attributes.
Attr *firstAttrOf(Unit *unit) { return unit ? unit->attr(0) : nullptr; }

// The all-ones mask is a separate case because a unit without attributes has category 0, which
// shares no bit with a mask and would otherwise be left out.
bool matches(uint32_t category, uint32_t mask) { return mask == 0xFFFFFFFFu || (category & mask) != 0; }

// Units of the document in document (creation) order.
void allUnits(Basis *document, QZ::Array<Unit *> &out)
{
    for (QZ::FStroke::Base *o = document->oldest(); o; o = document->newerThan(o))
        if (o->isUnit())
            out.append(static_cast<Unit *>(o));
}

void selectedUnits(Basis *document, QZ::Array<Unit *> &out)
{
    // Null entries and selected objects that are not units are passed over, which also makes the
    // cast valid.
    for (int i = 0; i < document->selection.count; ++i)
        if (document->selection[i] && document->selection[i]->isUnit())
            out.append(static_cast<Unit *>(document->selection[i]));
}

int toInfos(const QZ::Array<Unit *> &units, QZ::Array<KV::UnitInfo> &out, uint32_t mask)
{
    for (int i = 0; i < units.count; ++i) {
        const uint32_t category = getUnitCategory(units[i]);
        // A null unit has category 0 by now and would pass the all-ones mask, so it is tested
        // separately.
        if (units[i] && matches(category, mask))
            out.append(KV::UnitInfo(units[i], category, getUnitTagId(units[i])));
    }
    // Entries already in the list count too: two old ones and three matches return 5.
    return out.count;
}

} // namespace

uint32_t getUnitCategory(Unit *unit)
{
    Attr *attr = firstAttrOf(unit);
    if (!attr)
        return 0;
    const uint32_t tag = getUnitTagKind(attr->userData, attr->userSize);
    // The same tag means different things on different attributes: kTagText marks a text object on
    // a string attribute but makes a bitmap attribute foreign.
    switch (attr->kind()) {
    case QZ::FStroke::KindAttrColor:
        return tag == kTagNone ? kCategoryColour : kCategoryForeign;
    case QZ::FStroke::KindAttrString:
        if (tag == kTagNone)
            return kCategoryShapeText;
        return tag == kTagText ? kCategoryTextObject : kCategoryForeign;
    case QZ::FStroke::KindAttrBitmap:
        switch (tag) {
        case kTagNone: return kCategoryPicture;
        case kTagImage: return kCategoryImage;
        case kTagPhoto: return kCategoryPhoto;
        case kTagLogo: return kCategoryLogo;
        case kTagEmptyCell: return kCategoryEmptyCell;
        default: return kCategoryForeign;
        }
    case QZ::FStroke::KindAttrBitmapFrame:
        return tag == kTagNone ? kCategoryFrame : kCategoryForeign;
    default:
        return kCategoryForeign;
    }
}

uint32_t getUnitTagId(Unit *unit)
{
    Attr *attr = firstAttrOf(unit);
    return attr ? readTagId(attr->userData, attr->userSize) : 0;
}

bool getUnitTagPayload(Unit *unit, QZ::Array<uint8_t> &out)
{
    Attr *attr = firstAttrOf(unit);
    // The first 12 bytes are the block's head, so a buffer of 12 bytes or fewer has no payload,
    // and out keeps its old contents.
    if (!attr || !attr->userData || attr->userSize <= 12)
        return false;
    // The stored length, held to what the buffer has.
    int n = attr->userSize - 12;
    // With 20 bytes in the buffer n is 8: a stored length of 5 gives 5 bytes, one of 100 gives 8.
    // The comparison is unsigned, so a huge stored value cannot turn into a negative count. A
    // stored 0 empties out and still returns true.
    const uint32_t stored = QZ::LE::get32(attr->userData + 8);
    if (stored < static_cast<uint32_t>(n))
        n = static_cast<int>(stored);
    out.removeAll();
    for (int i = 0; i < n; ++i)
        out.append(attr->userData[12 + i]);
    return true;
}

int filterUnitsByCategory(const QZ::Array<Unit *> &units, QZ::Array<Unit *> &out, uint32_t mask)
{
    for (int i = 0; i < units.count; ++i)
        if (units[i] && matches(getUnitCategory(units[i]), mask))
            out.append(units[i]);
    return out.count;
}

int collectLayerUnits(Basis *document, QZ::Array<Unit *> &out, uint32_t mask)
{
    if (!document)
        return 0;
    QZ::Array<Unit *> units;
    allUnits(document, units);
    return filterUnitsByCategory(units, out, mask);
}

int collectPageUnits(Basis *document, QZ::Array<KV::UnitInfo> &out, uint32_t mask)
{
    if (!document)
        return 0;
    QZ::Array<Unit *> units;
    allUnits(document, units);
    return toInfos(units, out, mask);
}

int getSelectedUnits(Basis *document, QZ::Array<Unit *> &out, uint32_t mask)
{
    if (!document)
        return 0;
    QZ::Array<Unit *> units;
    selectedUnits(document, units);
    return filterUnitsByCategory(units, out, mask);
}

int collectSelectedUnits(Basis *document, QZ::Array<KV::UnitInfo> &out, uint32_t mask)
{
    if (!document)
        return 0;
    QZ::Array<Unit *> units;
    selectedUnits(document, units);
    return toInfos(units, out, mask);
}

uint32_t getSelectedCategories(Basis *document)
{
    if (!document)
        return 0;
    QZ::Array<Unit *> units;
    selectedUnits(document, units);
    uint32_t all = 0;
    // The categories are combined as bits, so a selection of a photo and a logo reports both.
    // Units of category 0 add nothing here, though countSelectedUnits counts them.
    for (int i = 0; i < units.count; ++i)
        all |= getUnitCategory(units[i]);
    return all;
}

int countSelectedUnits(Basis *document)
{
    if (!document)
        return 0;
    QZ::Array<Unit *> units;
    selectedUnits(document, units);
    return units.count;
}

Unit *getUnitAt(Basis *document, const QZ::TmpPoint<float> &point)
{
    return document ? document->unitAt(point, 0) : nullptr;
}

QZ::Pinsel::AidPathUnitChgUsrBuff *makeUnitTagAid(void *page, Unit *unit, uint32_t kind, uint32_t id,
                                                  const uint8_t *payload, int length)
{
    // The tag lives in the first attribute's user data, so a unit without one cannot take a step.
    if (!firstAttrOf(unit))
        return nullptr;
    switch (kind) {
    case kTagRemove:
    case kTagImage:
    case kTagPhoto:
    case kTagLogo:
    case kTagEmptyCell:
    case kTagText:
        break;
    default:
        return nullptr;
    }
    try {
        // The block is built aligned as the attribute keeps it; the step
        // copies it.
        QZ::AlignedBuf block;
        int size = 0;
        if (kind != kTagRemove) {
            // A null payload or a length of 0 or less gives a block of just the 12-byte head; a
            // payload of 5 bytes needs 17.
            const int n = payload && length > 0 ? length : 0;
            block.allocBytes(12 + n);
            size = buildUnitTag(kind, id, payload, n, block.bytes());
        }
        // For kTagRemove size is still 0, so the step gets a null block instead of a tag.
        std::unique_ptr<QZ::FStroke::AidUnitChgUsrBuff> inner(
            new QZ::FStroke::AidUnitChgUsrBuff(page, unit, size ? block.data : nullptr, size));
        // inner keeps ownership until the outer step exists: if its construction throws, the inner
        // step is freed, and release comes only afterwards.
        auto *aid = new QZ::Pinsel::AidPathUnitChgUsrBuff(page, inner.get());
        inner.release();
        return aid;
    } catch (QZ::Err) {
        // Framework errors become null here, the same answer as for a kind that is not accepted;
        // other exceptions pass to the caller.
        return nullptr;
    }
}

#pragma once
// Categories of the album's vector units, from the kind of a unit's first
// attribute and the tag block in that attribute's user data, and the
// collectors that list a document's units by category.
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselAids.h"

#include <cstdint>

namespace QZ {
namespace FStroke {
class Basis;
class Unit;
} // namespace FStroke
} // namespace QZ

enum UnitCategory : uint32_t {
    kCategoryPicture = 0x1,
    kCategoryImage = 0x2,
    kCategoryPhoto = 0x4,
    kCategoryLogo = 0x8,
    kCategoryEmptyCell = 0x10,
    kCategoryShapeText = 0x100,
    kCategoryTextObject = 0x200,
    kCategoryTexts = 0xF00,
    kCategoryColour = 0x1000,
    kCategoryFrame = 0x10000,
    kCategoryForeign = 0x80000000u,
};

namespace KV {

// A unit (not owned) with its category and tag id.
class UnitInfo {
public:
    UnitInfo() : unit(nullptr), category(0), tagId(0) {}
    UnitInfo(QZ::FStroke::Unit *u, uint32_t c, uint32_t id) : unit(u), category(c), tagId(id) {}
    virtual ~UnitInfo() = default;

    QZ::FStroke::Unit *unit;
    uint32_t category;
    uint32_t tagId;
};

} // namespace KV

// 0 for no unit or no first attribute.
uint32_t getUnitCategory(QZ::FStroke::Unit *unit);
// The id of the unit's tag; 0 without unit, attribute or id.
uint32_t getUnitTagId(QZ::FStroke::Unit *unit);
// The tag's payload (the bytes after the 12-byte head); false for no unit,
// no attribute or no payload.
bool getUnitTagPayload(QZ::FStroke::Unit *unit, QZ::Array<uint8_t> &out);

// Mask -1 takes every unit; another mask the units whose category has a
// bit of it. Returns the output's count.
int filterUnitsByCategory(const QZ::Array<QZ::FStroke::Unit *> &units, QZ::Array<QZ::FStroke::Unit *> &out,
                          uint32_t mask);
// Over a document (none gives 0 and leaves the output alone): all units in
// document order, or the selected ones.
int collectLayerUnits(QZ::FStroke::Basis *document, QZ::Array<QZ::FStroke::Unit *> &out, uint32_t mask);
int collectPageUnits(QZ::FStroke::Basis *document, QZ::Array<KV::UnitInfo> &out, uint32_t mask);
int getSelectedUnits(QZ::FStroke::Basis *document, QZ::Array<QZ::FStroke::Unit *> &out, uint32_t mask);
int collectSelectedUnits(QZ::FStroke::Basis *document, QZ::Array<KV::UnitInfo> &out, uint32_t mask);
uint32_t getSelectedCategories(QZ::FStroke::Basis *document);
int countSelectedUnits(QZ::FStroke::Basis *document);
// The topmost unlocked unit of the document under the point (page units,
// no tolerance); none without a document.
QZ::FStroke::Unit *getUnitAt(QZ::FStroke::Basis *document, const QZ::TmpPoint<float> &point);

// A new tool-host step (owned by the caller, run with Pinsel::startAid) that
// sets the unit's tag block (kinds 2, 4, 8, 16, 512; the payload counts
// when given with a positive length) or, for kind 1, removes its user data.
// The page is the view the step's undo record is for. None for another
// kind, no unit or a unit without a first attribute.
QZ::Pinsel::AidPathUnitChgUsrBuff *makeUnitTagAid(void *page, QZ::FStroke::Unit *unit, uint32_t kind, uint32_t id,
                                                  const uint8_t *payload, int length);

#include "framework/stroke/AttrColor.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/Polygon.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/stroke/AttrTurn_p.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <initializer_list>

namespace QZ {
namespace FStroke {

namespace {

constexpr int kBuffStep = 65536;

bool isGradation(const Cat *c) { return c && c->kind() == Cat::KindGradation; }

// Neither the same object (none on both sides included) nor equal.
bool differ(const Cat *a, const Cat *b) { return a != b && (!a || !b || !a->equals(b)); }

void replace(Cat *&slot, const Cat *with)
{
    Cat *c = with ? with->clone() : nullptr;
    delete slot;
    slot = c;
}

} // namespace

// ---- categories ------------------------------------------------------------

void Cat::write(ARCBase &archive) const
{
    archive.writeInt32(kind());
    archive.writeInt32(0);
    BuffArc body(kBuffStep, kBuffStep);
    body.version = archive.version;
    writeBody(body);
    archive.writeInt32(body.size());
    archive.write(body.data(), body.size());
    archive.writeInt32(0);
}

Cat *Cat::read(ARCBase &archive)
{
    const int32_t kind = archive.readInt32() & 0xF;
    archive.readInt32();
    const int32_t length = archive.readInt32();
    BuffArc body;
    readBounded(archive, length, body);
    Cat *cat = nullptr;
    if (kind == KindColor) {
        CatColor *c = new CatColor;
        cat = c;
        try {
            c->FColor::read(body);
            body.skipBlock();
        } catch (...) {
            delete cat;
            throw;
        }
    } else if (kind == KindGradation) {
        body.skipBlock();
        std::unique_ptr<ColorSpec> spec(body.readUInt8() ? new ColorSpec(body, nullptr) : nullptr);
        cat = new CatGradation(spec.get());
        spec.release();
    }
    try {
        archive.skipBlock();
    } catch (...) {
        delete cat;
        throw;
    }
    return cat;
}

bool CatColor::equals(const Cat *other) const
{
    const CatColor *o = dynamic_cast<const CatColor *>(other);
    return o && static_cast<const FColor &>(*this) == static_cast<const FColor &>(*o);
}

void CatColor::writeBody(ARCBase &archive) const
{
    FColor::write(archive);
    archive.writeInt32(0);
}

CatGradation::~CatGradation() { delete spec; }

Cat *CatGradation::clone() const { return new CatGradation(spec ? new ColorSpec(*spec) : nullptr); }

bool CatGradation::equals(const Cat *other) const
{
    const CatGradation *o = dynamic_cast<const CatGradation *>(other);
    if (!o)
        return false;
    if (!spec || !o->spec)
        return !spec && !o->spec;
    return *spec == *o->spec;
}

void CatGradation::writeBody(ARCBase &archive) const
{
    archive.writeInt32(0);
    archive.writeUInt8(spec ? 1 : 0);
    if (spec)
        spec->write(archive, nullptr);
}

// ---- AttrColor -------------------------------------------------------------

void AttrColor::setDefaults()
{
    penExtent1 = penExtent2 = 0;
    penStyle1 = penStyle2 = 0;
    startArrowAngle = endArrowAngle = 40.0f;
    startArrowSize = endArrowSize = 5.0f;
    startArrowStyle = endArrowStyle = 0;
    opacity = 1.0f;
    mask = -1;
}

AttrColor::AttrColor(Cat *line, Cat *fill, float o) : lineCat(line), fillCat(fill)
{
    setDefaults();
    opacity = o;
}

AttrColor::AttrColor(ARCBase &archive, Basis *ownerDoc) : Attr(archive, ownerDoc), lineCat(nullptr), fillCat(nullptr)
{
    setDefaults();
    try {
        penExtent1 = archive.readFloat();
        penExtent2 = archive.readFloat();
        penStyle1 = archive.readUInt8();
        penStyle2 = archive.readUInt8();
        opacity = archive.readFloat();
        archive.readInt32();
        if (archive.readInt32())
            lineCat = Cat::read(archive);
        if (archive.readInt32())
            fillCat = Cat::read(archive);
        const int32_t marks = archive.readInt32();
        if (marks > 0) {
            BuffArc block;
            readBounded(archive, marks, block);
            startArrowAngle = block.readFloat();
            endArrowAngle = block.readFloat();
            startArrowSize = block.readFloat();
            endArrowSize = block.readFloat();
            startArrowStyle = block.readInt32();
            endArrowStyle = block.readInt32();
            block.skipBlock();
        }
    } catch (...) {
        delete lineCat;
        delete fillCat;
        throw;
    }
}

AttrColor::~AttrColor()
{
    delete lineCat;
    delete fillCat;
}

void AttrColor::saveData(ARCBase &archive)
{
    Attr::saveData(archive);
    archive.writeFloat(penExtent1);
    archive.writeFloat(penExtent2);
    archive.writeUInt8(penStyle1);
    archive.writeUInt8(penStyle2);
    archive.writeFloat(opacity);
    archive.writeInt32(0);
    for (const Cat *c : {lineCat, fillCat}) {
        archive.writeInt32(c ? 1 : 0);
        if (c)
            c->write(archive);
    }
    BuffArc block(kBuffStep, kBuffStep);
    block.writeFloat(startArrowAngle);
    block.writeFloat(endArrowAngle);
    block.writeFloat(startArrowSize);
    block.writeFloat(endArrowSize);
    block.writeInt32(startArrowStyle);
    block.writeInt32(endArrowStyle);
    block.writeInt32(0);
    archive.writeInt32(block.size());
    archive.write(block.data(), block.size());
}

Attr *AttrColor::cloneAttr() const
{
    AttrColor *c = new AttrColor(lineCat ? lineCat->clone() : nullptr, fillCat ? fillCat->clone() : nullptr, opacity);
    c->penExtent1 = penExtent1;
    c->penExtent2 = penExtent2;
    c->penStyle1 = penStyle1;
    c->penStyle2 = penStyle2;
    c->startArrowAngle = startArrowAngle;
    c->endArrowAngle = endArrowAngle;
    c->startArrowSize = startArrowSize;
    c->endArrowSize = endArrowSize;
    c->startArrowStyle = startArrowStyle;
    c->endArrowStyle = endArrowStyle;
    c->copyUserData(*this);
    return c;
}

FloatRect AttrColor::paintBounds(const TmpPolyPolygon<float> &curves)
{
    FloatRect r = Attr::paintBounds(curves);
    if (lineCat && r.isValid()) {
        const float d = (penExtent1 + penExtent2) * 2 + 1;
        r.left -= d;
        r.top -= d;
        r.right += d;
        r.bottom += d;
    }
    return r;
}

Attr *AttrColor::transformed(float angle, float scaleX, float scaleY, const float *, bool)
{
    const float ax = std::fabs(scaleX), ay = std::fabs(scaleY);
    if (ax == 1 && ay == 1 && !isGradation(fillCat) && (angle == 0 || !isGradation(lineCat)))
        return nullptr;
    AttrColor *c = static_cast<AttrColor *>(cloneAttr());
    const float m = std::min(ax, ay);
    c->penExtent1 *= m;
    c->penExtent2 *= m;
    for (Cat *cat : {c->lineCat, c->fillCat})
        if (isGradation(cat))
            if (ColorSpec *spec = static_cast<CatGradation *>(cat)->spec)
                spec->angle = turnedDegrees(spec->angle, angle);
    return c;
}

void AttrColor::applyValues(const AttrColor &values, bool recolour)
{
    const int32_t m = values.mask & mask;
    if (!recolour) {
        if (m & MaskLine)
            replace(lineCat, values.lineCat);
        if (m & MaskFill)
            replace(fillCat, values.fillCat);
    } else if (m & MaskLine) {
        // Each paint present takes the one colour; an absent one stays absent.
        if (values.lineCat) {
            if (lineCat)
                replace(lineCat, values.lineCat);
            if (fillCat)
                replace(fillCat, values.lineCat);
        } else {
            replace(lineCat, nullptr);
            replace(fillCat, nullptr);
        }
    }
    if (mask & MaskLine) {
        if (m & MaskPenExtent1)
            penExtent1 = values.penExtent1;
        if (m & MaskPenExtent2)
            penExtent2 = values.penExtent2;
        if (m & MaskPenStyle1)
            penStyle1 = values.penStyle1;
        if (m & MaskPenStyle2)
            penStyle2 = values.penStyle2;
    }
    if (m & MaskOpacity)
        opacity = values.opacity;
    if (m & MaskStartMark) {
        startArrowAngle = values.startArrowAngle;
        startArrowSize = values.startArrowSize;
        startArrowStyle = values.startArrowStyle;
    }
    if (m & MaskEndMark) {
        endArrowAngle = values.endArrowAngle;
        endArrowSize = values.endArrowSize;
        endArrowStyle = values.endArrowStyle;
    }
}

void AttrColor::intersectValues(const AttrColor &other, bool recolour)
{
    int32_t groups, result;
    if (recolour) {
        // One colour a side: this fill (when it counts) becomes the line.
        if ((mask & MaskFill) && fillCat) {
            delete lineCat;
            lineCat = fillCat;
            fillCat = nullptr;
            mask = (mask & ~MaskFill) | MaskLine;
        }
        const Cat *colour = nullptr;
        int32_t otherMask = other.mask;
        if ((other.mask & MaskFill) && other.fillCat) {
            colour = other.fillCat;
            otherMask = (otherMask & ~MaskFill) | MaskLine;
        } else if ((other.mask & MaskLine) && other.lineCat) {
            colour = other.lineCat;
        }
        groups = otherMask & mask;
        result = groups;
        if (colour && (groups & MaskLine) && differ(lineCat, colour))
            result &= ~MaskLine;
    } else {
        groups = mask & other.mask;
        result = groups;
        if (differ(lineCat, other.lineCat))
            result &= ~MaskLine;
        if (differ(fillCat, other.fillCat))
            result &= ~MaskFill;
    }
    // The pen values count where the line group was compared.
    if (groups & MaskLine) {
        if (penExtent1 != other.penExtent1)
            result &= ~MaskPenExtent1;
        if (penExtent2 != other.penExtent2)
            result &= ~MaskPenExtent2;
        if (penStyle1 != other.penStyle1)
            result &= ~MaskPenStyle1;
        if (penStyle2 != other.penStyle2)
            result &= ~MaskPenStyle2;
    }
    if (opacity != other.opacity)
        result &= ~MaskOpacity;
    if (startArrowAngle != other.startArrowAngle || startArrowSize != other.startArrowSize ||
        startArrowStyle != other.startArrowStyle)
        result &= ~MaskStartMark;
    if (endArrowAngle != other.endArrowAngle || endArrowSize != other.endArrowSize ||
        endArrowStyle != other.endArrowStyle)
        result &= ~MaskEndMark;
    mask = result;
}

} // namespace FStroke
} // namespace QZ

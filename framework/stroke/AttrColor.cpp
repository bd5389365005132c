#include "framework/stroke/AttrColor.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/ColorSpec.h"

#include <initializer_list>

namespace QZ {
namespace FStroke {

namespace {
constexpr int kBuffStep = 65536;
}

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
    readFramed(archive, length, body);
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
        ColorSpec *spec = body.readUInt8() ? new ColorSpec(body, nullptr) : nullptr;
        cat = new CatGradation(spec);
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
            readFramed(archive, marks, block);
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

} // namespace FStroke
} // namespace QZ

/*
 * Builds, stores and resolves the text look that the drawing code works from. The archive
 * constructor and writeBody go through the record in the same order, so a field changed in one
 * must change in the other. resolve then picks the one attribute whose values count.
 */
#include "mail/skin/TextAttr.h"

#include "framework/core/BuffArc.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"

namespace QZ {
namespace FWindow {

namespace {

void setDefaults(TextAttr &a)
{
    // Runs after TextChip's own constructor and replaces its named default face and size 15 with
    // no face and size 12.
    a.face.set(nullptr);
    a.size = 12.0f;
    a.style = 0;
    a.bold = 0;
    a.colour = WRGBColor(0, 0, 0, 0xFFFF);
    a.charSpace = 0;
    a.leading = 0;
    a.offsetX = a.offsetY = 0;
    a.spare = 0;
}

} // namespace

TextAttr::TextAttr() { setDefaults(*this); }

TextAttr::TextAttr(ARCBase &archive, ObjTable *table) : Base(archive, table)
{
    setDefaults(*this);
    skipExtension(archive);
    readObjectRef(archive, table, baseAttr);
    readStringField(archive, face);
    size = archive.readFloat();
    const uint8_t s = archive.readUInt8();
    // A byte of 2 gives upright and bold, 3 italic and bold; the higher bits are dropped.
    style = s & 1;
    bold = (s >> 1) & 1;
    leading = archive.readFloat();
    colour.red = static_cast<uint16_t>(archive.readInt16());
    colour.green = static_cast<uint16_t>(archive.readInt16());
    colour.blue = static_cast<uint16_t>(archive.readInt16());
    colour.extra = static_cast<uint16_t>(archive.readInt16());
    charSpace = archive.readFloat();
    offsetX = archive.readInt32();
    offsetY = archive.readInt32();
    spare = archive.readUInt8();
    // These two words are read only to keep the place in the record; writeBody stores zeros for
    // them.
    archive.readInt32();
    archive.readInt32();
    // A sized block: parsed only when its size is above 0, never skipped by
    // its size.
    if (archive.readInt32() != 0) {
        readObjectRef(archive, table, charset);
        skipExtension(archive);
    }
}

void TextAttr::writeBody(ARCBase &archive, ObjTable *table)
{
    Base::writeBody(archive, table);
    writeExtension(archive);
    writeObjectRef(archive, table, baseAttr.base());
    writeStringField(archive, face);
    archive.writeFloat(size);
    archive.writeUInt8(static_cast<uint8_t>((style ? 1 : 0) | (bold ? 2 : 0)));
    archive.writeFloat(leading);
    archive.writeInt16(static_cast<int16_t>(colour.red));
    archive.writeInt16(static_cast<int16_t>(colour.green));
    archive.writeInt16(static_cast<int16_t>(colour.blue));
    archive.writeInt16(static_cast<int16_t>(colour.extra));
    archive.writeFloat(charSpace);
    archive.writeInt32(offsetX);
    archive.writeInt32(offsetY);
    archive.writeUInt8(spare);
    archive.writeInt32(0);
    archive.writeInt32(0);
    LengthPrefixedBlock sized(archive);
    // The block's content has to go through its own archive, and before finish.
    writeObjectRef(sized.archive(), table, charset.base());
    writeExtension(sized.archive());
    sized.finish();
}

Base *TextAttr::clone() const
{
    auto *copy = new TextAttr;
    // With a base attribute the copy resolves to the same values as this one; without a base it
    // resolves to the defaults.
    copy->baseAttr = baseAttr.get();
    return copy;
}

void TextAttr::resolve(TextAttr &out) const
{
    const TextAttr *from = baseAttr.get();
    if (!from)
        from = this;
    if (from == &out)
        return;
    // Nothing is merged field by field: a base's values win even where they are defaults. The
    // base's own base is copied along but not followed.
    static_cast<TextChip &>(out) = *from;
    out.baseAttr = from->baseAttr.get();
    out.offsetX = from->offsetX;
    out.offsetY = from->offsetY;
    out.spare = from->spare;
    out.charset.set(from->charset.base());
}

} // namespace FWindow
} // namespace QZ

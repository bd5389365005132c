/*
 * Stores the look of tooltips and owns the one instance used program-wide. Both constructors start
 * from the same default values; the reading one then replaces them with what the record holds.
 * Delays are stored with a marker bit, so a record can leave a default in place, while writing
 * always marks them as given.
 */
#include "mail/skin/ChipHelpAttr.h"

#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/TextAttr.h"

namespace QZ {
namespace FWindow {

namespace {

std::unique_ptr<ChipHelpAttr> gAttr;

// Bit 15 set: bits 0 to 14 hold the value; clear: the default stays.
void readDelay(ARCBase &a, uint32_t &value)
{
    // For example 0x8258 sets 600, while 0x0258 has bit 15 clear and leaves the value as the
    // caller initialised it.
    const uint16_t w = static_cast<uint16_t>(a.readInt16());
    if (w & 0x8000)
        value = w & 0x7FFF;
}

} // namespace

ChipHelpAttr *chipHelpAttr() { return gAttr.get(); }
void setChipHelpAttr(ChipHelpAttr *attr) { gAttr.reset(attr); }

ChipHelpAttr::ChipHelpAttr()
    : colour(0, 0xFFFF, 0xFFFF, 0xFFFF), opacity(128), margins(2, 2, -2, -2), showDelay(600), fadeOut(500)
{
}

ChipHelpAttr::ChipHelpAttr(ARCBase &a, ObjTable *table)
    : Base(a, table), colour(0, 0xFFFF, 0xFFFF, 0xFFFF), opacity(128), margins(2, 2, -2, -2), showDelay(600),
      fadeOut(500)
{
    skipExtension(a);
    colour.red = static_cast<uint16_t>(a.readInt16());
    colour.green = static_cast<uint16_t>(a.readInt16());
    colour.blue = static_cast<uint16_t>(a.readInt16());
    colour.extra = static_cast<uint16_t>(a.readInt16());
    opacity = a.readUInt8();
    margins = readRectRecord(a);
    readObjectRef(a, table, background);
    if (a.readUInt8() == 1) {
        // The record is read whatever its type, which keeps the archive at the right place for the
        // delays; an object that is no text attribute is then deleted.
        Base *o = readObject(a, table);
        if (auto *t = dynamic_cast<TextAttr *>(o))
            textAttr.reset(t);
        else
            delete o;
    }
    readDelay(a, showDelay);
    readDelay(a, fadeOut);
    for (int i = 0; i < 3; ++i)
        a.readInt32();
}

ChipHelpAttr::~ChipHelpAttr() = default;

void ChipHelpAttr::writeBody(ARCBase &a, ObjTable *table)
{
    Base::writeBody(a, table);
    writeExtension(a);
    a.writeInt16(static_cast<int16_t>(colour.red));
    a.writeInt16(static_cast<int16_t>(colour.green));
    a.writeInt16(static_cast<int16_t>(colour.blue));
    a.writeInt16(static_cast<int16_t>(colour.extra));
    a.writeUInt8(opacity);
    writeRectRecord(a, margins);
    writeObjectRef(a, table, background.base());
    a.writeUInt8(textAttr ? 1 : 0);
    if (textAttr)
        textAttr->writeRecord(a, table);
    // Only 15 bits fit beside the marker, so a delay above 32767 loses its upper bits: 40000 is
    // written as 7232.
    a.writeInt16(static_cast<int16_t>(0x8000 | (showDelay & 0x7FFF)));
    a.writeInt16(static_cast<int16_t>(0x8000 | (fadeOut & 0x7FFF)));
    for (int i = 0; i < 3; ++i)
        a.writeInt32(0);
}

Base *ChipHelpAttr::clone() const
{
    auto *c = new ChipHelpAttr;
    c->colour = colour;
    c->opacity = opacity;
    c->margins = margins;
    c->background.set(background.base());
    // The text attribute has a single owner and must be copied, while the background above is only
    // referenced and stays shared between both objects.
    if (textAttr)
        c->textAttr.reset(static_cast<TextAttr *>(textAttr->clone()));
    c->showDelay = showDelay;
    c->fadeOut = fadeOut;
    return c;
}

} // namespace FWindow
} // namespace QZ

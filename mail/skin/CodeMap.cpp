/*
 * Decides byte by byte which characters may be entered, from a bit table or from class flags, and
 * stores that choice. The caller learns through doubleByte whether a trail byte follows.
 */
#include "mail/skin/CodeMap.h"

#include "framework/core/Sjis.h"
#include "mail/skin/SkinArc.h"

#include <cstring>

namespace QZ {
namespace FWindow {

CodeMap::CodeMap(uint32_t f) : flags(f), hasTable(false) { std::memset(table, 0, sizeof table); }

CodeMap::CodeMap(ARCBase &archive, ObjTable *) : flags(0), hasTable(false)
{
    std::memset(table, 0, sizeof table);
    skipExtension(archive);
    flags = static_cast<uint32_t>(archive.readInt32());
    hasTable = archive.readUInt8() != 0;
    if (hasTable)
        archive.readExact(table, sizeof table);
}

void CodeMap::writeBody(ARCBase &archive, ObjTable *)
{
    writeExtension(archive);
    archive.writeInt32(static_cast<int32_t>(flags));
    archive.writeUInt8(hasTable ? 1 : 0);
    if (hasTable)
        archive.write(table, sizeof table);
}

bool CodeMap::accepts(uint8_t c, bool &doubleByte) const
{
    doubleByte = isSjisLeadByte(c);
    // Lead bytes are settled before the table is looked at, so the table has no say over
    // double-byte characters.
    if (doubleByte)
        return (flags & DoubleByte) != 0;
    // One bit per code: for 'A' (65) this tests byte 8 with mask 0x40, the second bit from the
    // top.
    if (hasTable)
        return (table[c / 8] & (0x80 >> (c % 8))) != 0;
    if (c >= '0' && c <= '9')
        return flags & Digits;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return flags & Letters;
    switch (c) {
    case '.':
        return flags & Period;
    case '-':
        return flags & Hyphen;
    case '_':
        return flags & Underscore;
    case ' ':
        return flags & Space;
    default:
        return false;
    }
}

} // namespace FWindow
} // namespace QZ

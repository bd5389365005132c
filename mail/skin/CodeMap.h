#pragma once
#include "mail/skin/FWindowBase.h"

#include <cstdint>

namespace QZ {
namespace FWindow {

// Which characters a text-entry widget accepts (type 0x304).
class CodeMap : public Base {
public:
    enum Flag : uint32_t {
        Digits = 0x1,
        Period = 0x2,
        Hyphen = 0x4,
        Letters = 0x8,
        Underscore = 0x10,
        Space = 0x20,
        DoubleByte = 0x100000,
    };

    explicit CodeMap(uint32_t flags = 0);
    // The body has no Base part: an extension block, the flags (uint32), a
    // has-table byte and, when it is not 0, the 32-byte table.
    CodeMap(ARCBase &archive, ObjTable *table);

    int getType() const override { return TypeCodeMap; }
    void writeBody(ARCBase &archive, ObjTable *table) override;

    // A Shift-JIS lead byte opens a double-byte character, accepted by the
    // DoubleByte flag; any other byte by the table (most significant bit
    // first) when there is one, else by the flags' character classes.
    bool accepts(uint8_t c, bool &doubleByte) const;

    uint32_t flags;
    bool hasTable;
    uint8_t table[32];
};

} // namespace FWindow
} // namespace QZ

#pragma once
// Vector units carrying the album's tags, for the model tests: an attribute
// of any kind code, a tag written into an attribute, and a tagged unit
// linked into a document.
#include "framework/stroke/Attr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"

#include <cstdint>
#include <cstring>

namespace AlbumTest {

// An attribute of a kind code only (enough for the categories).
class KindAttr : public QZ::FStroke::Attr {
public:
    explicit KindAttr(int32_t k) : code(k) {}
    int32_t kind() const override { return code; }
    Attr *cloneAttr() const override { return new KindAttr(code); }
    int32_t code;
};

// The tag's four letters, its big-endian id, the payload's length and the
// payload (bytes 0xA0, 0xA1, ...).
inline void tagAttr(QZ::FStroke::Attr &attr, const char *kind, uint32_t id, int payload = 0)
{
    uint8_t block[32] = {};
    std::memcpy(block, kind, 4);
    for (int i = 0; i < 4; ++i)
        block[4 + i] = static_cast<uint8_t>(id >> (24 - 8 * i));
    block[8] = static_cast<uint8_t>(payload);
    for (int i = 0; i < payload; ++i)
        block[12 + i] = static_cast<uint8_t>(0xA0 + i);
    attr.setUserData(block, 12 + payload);
}

// A 50-pixel square unit at (10, 10) in the document, its first attribute
// the one given (linked too), tagged unless the tag is none.
inline QZ::FStroke::Unit *addTaggedUnit(QZ::FStroke::Basis *doc, QZ::FStroke::Attr *attr, const char *tag,
                                        uint32_t id)
{
    using namespace QZ::FStroke;
    Pt *p[4];
    const float xy[4][2] = {{10, 10}, {10, 60}, {60, 10}, {60, 60}};
    for (int i = 0; i < 4; ++i) {
        p[i] = new Pt(xy[i][0], xy[i][1]);
        doc->link(p[i]);
    }
    UnitBez *unit = new UnitBez(p[0], p[1], p[2], p[3]);
    doc->link(unit);
    doc->link(attr);
    if (tag)
        tagAttr(*attr, tag, id);
    unit->setAttr(attr, 0);
    return unit;
}

} // namespace AlbumTest

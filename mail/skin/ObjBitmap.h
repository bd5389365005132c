#pragma once
#include "mail/skin/Animation.h"
#include "mail/skin/Obj.h"

#include <cstdint>

namespace QZ {
namespace FWindow {

// A skin image or animation shown in the rectangle (type 0x100C).
class ObjBitmap : public Obj {
public:
    enum Layout : uint32_t { Stretched = 0, StretchedCentred = 1, Natural = 2, NaturalCentred = 3 };

    ObjBitmap(Obj *templ, Component *parent, const IntRect &rect);
    // Body after the Obj part: an extension block, the image (reference),
    // layout (uint32), opacity, shared clock (bytes), transform (uint32),
    // mirror top-bottom, mirror left-right (bytes), four words, an
    // extension block.
    ObjBitmap(ARCBase &archive, ObjTable *table);

    int getType() const override { return TypeObjBitmap; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    // An animation that changed its frame invalidates the widget.
    void tick() override;
    void draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask) override;
    bool hasHoverLook() const override { return false; }

    RefBase image; // a Bitmap or an Animation
    uint32_t layout;
    uint8_t imageOpacity;
    bool sharedClock;
    uint32_t transform;
    bool mirrorTopBottom;
    bool mirrorLeftRight;
    PlayState play;
};

} // namespace FWindow
} // namespace QZ

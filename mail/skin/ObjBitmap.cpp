/*
 * Shows a bitmap or the current frame of an animation inside an object's rectangle. tick advances
 * the play state and asks for a redraw when the frame changed; draw picks the frame from that same
 * state, renders it with its mask into temporary planes and composes them into the target.
 */
#include "mail/skin/ObjBitmap.h"

#include "mail/skin/Bitmap.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinPlane8.h"
#include "mail/skin/SkinRender.h"
#include "mail/skin/SkinUtil.h"

namespace QZ {
namespace FWindow {

ObjBitmap::ObjBitmap(Obj *templ, Component *parent, const IntRect &rect)
    : Obj(templ, parent, rect, nullptr), layout(0), imageOpacity(255), sharedClock(false), transform(0),
      mirrorTopBottom(false), mirrorLeftRight(false)
{
}

ObjBitmap::ObjBitmap(ARCBase &a, ObjTable *table) : Obj(a, table)
{
    skipExtension(a);
    readObjectRef(a, table, image);
    // Within this class the field hides Obj::layout, so the anchor method has to be called through
    // an Obj reference or with its qualified name.
    layout = static_cast<uint32_t>(a.readInt32());
    imageOpacity = a.readUInt8();
    sharedClock = a.readUInt8() != 0;
    transform = static_cast<uint32_t>(a.readInt32());
    mirrorTopBottom = a.readUInt8() != 0;
    mirrorLeftRight = a.readUInt8() != 0;
    // Four words are read and dropped; writeBody puts zeros there, which keeps the closing
    // extension block in its place.
    for (int i = 0; i < 4; ++i)
        a.readInt32();
    skipExtension(a);
}

void ObjBitmap::writeBody(ARCBase &a, ObjTable *table)
{
    Obj::writeBody(a, table);
    writeExtension(a);
    writeObjectRef(a, table, image.base());
    a.writeInt32(static_cast<int32_t>(layout));
    a.writeUInt8(imageOpacity);
    a.writeUInt8(sharedClock ? 1 : 0);
    a.writeInt32(static_cast<int32_t>(transform));
    a.writeUInt8(mirrorTopBottom ? 1 : 0);
    a.writeUInt8(mirrorLeftRight ? 1 : 0);
    for (int i = 0; i < 4; ++i)
        a.writeInt32(0);
    writeExtension(a);
}

void ObjBitmap::tick()
{
    Obj::tick();
    if (advanceOf(image.base(), sharedClock, play))
        invalidate();
}

void ObjBitmap::draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask)
{
    Bitmap *shown = imageOf(image.base(), play);
    if (!shown || !rect_.isValid())
        return;
    const bool natural = layout == Natural || layout == NaturalCentred;
    // The natural layouts pass 0 for both sizes, so the rectangle then affects only the position.
    const int w = natural ? 0 : wrap32(spanOf(rect_.left, rect_.right));
    const int h = natural ? 0 : wrap32(spanOf(rect_.top, rect_.bottom));
    // The mirror flags can only add bits 4 and 8; a mirroring already in transform stays when they
    // are false.
    const uint32_t t = transform | (mirrorLeftRight ? 4 : 0) | (mirrorTopBottom ? 8 : 0);
    SkinPlaneSet p;
    SkinPlane8 m;
    render(shown, w, h, p, m, t);
    if (imageOpacity != 255)
        m.scale(imageOpacity);
    int64_t dx = 0, dy = 0;
    if (layout == StretchedCentred || layout == NaturalCentred) {
        // Without colour planes the size is taken from the mask.
        const int iw = p.count > 0 ? p.width() : m.width, ih = p.count > 0 ? p.height() : m.height;
        // Edges are inclusive, hence the + 1: left 10, right 109 and an image 40 wide give (99 -
        // 40 + 1) / 2 = 30. A larger image gets a negative offset and sticks out on both sides.
        dx = (static_cast<int64_t>(rect_.right) - rect_.left - iw + 1) / 2;
        dy = (static_cast<int64_t>(rect_.bottom) - rect_.top - ih + 1) / 2;
    }
    composePlaneSet(planes, mask,
                    SkinPlane8::Point(wrap32(rect_.left + origin.x + dx), wrap32(rect_.top + origin.y + dy)), p, m);
}

} // namespace FWindow
} // namespace QZ

#include "framework/stroke/AttrBitmap.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/Polygon.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/AttrTurn_p.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace QZ {
namespace FStroke {

// ---- AttrBitmap --------------------------------------------------------------

AttrBitmap::AttrBitmap(Bitmap *object) : bitmapObject(object), bitmapId(-1)
{
    if (object)
        object->addReferrer(this);
}

AttrBitmap::AttrBitmap(ARCBase &archive, Basis *ownerDoc)
    : Attr(archive, ownerDoc), bitmapObject(nullptr), bitmapId(-1)
{
    bitmapId = readRef(archive);
    archive.readInt32();
    archive.readInt32();
    archive.skipBlock();
}

AttrBitmap::~AttrBitmap()
{
    if (present)
        leaveReferrers();
}

void AttrBitmap::forget(Base *object)
{
    if (bitmapObject == object)
        bitmapObject = nullptr;
    Attr::forget(object);
}

void AttrBitmap::leaveReferrers()
{
    if (bitmapObject)
        bitmapObject->removeReferrer(this);
}

void AttrBitmap::saveData(ARCBase &archive)
{
    Attr::saveData(archive);
    // An object outside any document has no id of this record.
    writeRef(archive, bitmapObject && bitmapObject->owner ? bitmapObject : nullptr);
    archive.writeInt32(0);
    archive.writeInt32(0);
    archive.writeInt32(0);
}

void AttrBitmap::collectPoints(ObjectList &list)
{
    if (bitmapObject)
        list.append(bitmapObject);
}

void AttrBitmap::relink(const RelinkTable &table)
{
    Base *o = table.at(bitmapId);
    if (o && o->kind() != KindBitmap)
        QZGlobal::throwError(ErrBadData);
    bitmapObject = static_cast<Bitmap *>(o);
    bitmapId = -1;
}

Attr *AttrBitmap::cloneAttr() const
{
    AttrBitmap *c = new AttrBitmap(bitmapObject);
    c->copyUserData(*this);
    return c;
}

FBitmap *AttrBitmap::getFBitmap() const { return bitmapObject ? bitmapObject->raster : nullptr; }

bool AttrBitmap::computeContentSize()
{
    const FBitmap *r = getFBitmap();
    if (!r || r->unbounded)
        return false;
    float s = 1;
    if (owner && owner->resolution != 0 && r->resolution != 0)
        s = owner->resolution / r->resolution;
    // max keeps 1 for a product that is not a number.
    contentWidth = static_cast<float>(std::max(1.0, std::trunc(static_cast<double>(s * r->width))));
    contentHeight = static_cast<float>(std::max(1.0, std::trunc(static_cast<double>(s * r->height))));
    return true;
}

// ---- AttrBitmapFrame -------------------------------------------------------------

AttrBitmapFrame::AttrBitmapFrame(Bitmap *object, int32_t type, float sizeX, float sizeY, float width, float paramA,
                                 float paramB, float angle)
    : AttrBitmap(object), frameType(type), frameSizeX(sizeX), frameSizeY(sizeY), frameWidth(width),
      frameParamA(paramA), frameParamB(paramB), frameAngle(angle), frameWord1(0), frameWord2(0), frameWord3(0),
      frameWord4(0), mask(-1)
{
}

AttrBitmapFrame::AttrBitmapFrame(ARCBase &archive, Basis *ownerDoc)
    : AttrBitmap(archive, ownerDoc), frameType(1), frameSizeX(30), frameSizeY(30), frameWidth(30), frameParamA(20),
      frameParamB(0), frameAngle(0), frameWord1(0), frameWord2(0), frameWord3(0), frameWord4(0), mask(-1)
{
    frameType = archive.readInt32();
    frameSizeX = archive.readFloat();
    frameSizeY = archive.readFloat();
    frameWidth = archive.readFloat();
    frameParamA = archive.readFloat();
    frameParamB = archive.readFloat();
    frameAngle = archive.readFloat();
    frameWord1 = static_cast<uint32_t>(archive.readInt32());
    frameWord2 = static_cast<uint32_t>(archive.readInt32());
    frameWord3 = static_cast<uint32_t>(archive.readInt32());
    frameWord4 = static_cast<uint32_t>(archive.readInt32());
    archive.skipBlock();
}

void AttrBitmapFrame::saveData(ARCBase &archive)
{
    AttrBitmap::saveData(archive);
    archive.writeInt32(frameType);
    archive.writeFloat(frameSizeX);
    archive.writeFloat(frameSizeY);
    archive.writeFloat(frameWidth);
    archive.writeFloat(frameParamA);
    archive.writeFloat(frameParamB);
    archive.writeFloat(frameAngle);
    for (uint32_t w : {frameWord1, frameWord2, frameWord3, frameWord4})
        archive.writeInt32(static_cast<int32_t>(w));
    archive.writeInt32(0);
}

void AttrBitmapFrame::copyWords(const AttrBitmapFrame &from)
{
    frameWord1 = from.frameWord1;
    frameWord2 = from.frameWord2;
    frameWord3 = from.frameWord3;
    frameWord4 = from.frameWord4;
}

Attr *AttrBitmapFrame::cloneAttr() const
{
    AttrBitmapFrame *c = new AttrBitmapFrame(bitmapObject, frameType, frameSizeX, frameSizeY, frameWidth, frameParamA,
                                             frameParamB, frameAngle);
    c->copyWords(*this);
    c->copyUserData(*this);
    return c;
}

AttrBitmapFrame *AttrBitmapFrame::copyValues() const
{
    AttrBitmapFrame *c =
        new AttrBitmapFrame(nullptr, frameType, frameSizeX, frameSizeY, frameWidth, frameParamA, frameParamB, frameAngle);
    c->copyWords(*this);
    c->copyUserData(*this);
    return c;
}

FloatRect AttrBitmapFrame::paintBounds(const TmpPolyPolygon<float> &curves)
{
    FloatRect r = Attr::paintBounds(curves);
    float dx, dy;
    if (frameType == 0) {
        dx = frameSizeX;
        dy = frameSizeY;
    } else if (frameType == 1) {
        dx = dy = 1.5f * std::max(frameSizeX, frameSizeY);
    } else {
        dx = dy = frameWidth + 2;
    }
    r.left -= dx;
    r.right += dx;
    r.top -= dy;
    r.bottom += dy;
    return r;
}

Attr *AttrBitmapFrame::transformed(float angle, float scaleX, float scaleY, const float *, bool scaleSizes)
{
    if (angle == 0 && ((scaleX == 1 && scaleY == 1) || !scaleSizes))
        return nullptr;
    AttrBitmapFrame *c = static_cast<AttrBitmapFrame *>(cloneAttr());
    c->frameAngle = turnedDegrees(frameAngle, angle);
    if (scaleSizes) {
        // The signed scales, as the frame has always taken them.
        const float m = std::min(scaleX, scaleY);
        c->frameSizeX *= m;
        c->frameSizeY *= m;
        c->frameWidth *= m;
        c->frameParamA *= m;
    }
    return c;
}

void AttrBitmapFrame::applyValues(const AttrBitmapFrame &values)
{
    const int32_t m = values.mask;
    if (m & MaskType)
        frameType = values.frameType;
    if (m & MaskSizeX)
        frameSizeX = values.frameSizeX;
    if (m & MaskSizeY)
        frameSizeY = values.frameSizeY;
    if (m & MaskWidth)
        frameWidth = values.frameWidth;
    if (m & MaskParamA)
        frameParamA = values.frameParamA;
    if (m & MaskParamB)
        frameParamB = values.frameParamB;
    if (m & MaskUserData)
        copyUserData(values);
}

void AttrBitmapFrame::intersectValues(const AttrBitmapFrame &other)
{
    mask &= other.mask;
    if (frameType != other.frameType)
        mask &= ~MaskType;
    if (frameSizeX != other.frameSizeX)
        mask &= ~MaskSizeX;
    if (frameSizeY != other.frameSizeY)
        mask &= ~MaskSizeY;
    if (frameWidth != other.frameWidth)
        mask &= ~MaskWidth;
    if (frameParamA != other.frameParamA)
        mask &= ~MaskParamA;
    if (frameParamB != other.frameParamB)
        mask &= ~MaskParamB;
    const bool sameUser = userSize == other.userSize &&
                          (userSize <= 0 || std::memcmp(userData, other.userData, static_cast<size_t>(userSize)) == 0);
    if (!sameUser)
        mask &= ~MaskUserData;
}

} // namespace FStroke
} // namespace QZ

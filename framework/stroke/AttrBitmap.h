#pragma once
#include "framework/stroke/Attr.h"

namespace QZ {

class FBitmap;

namespace FStroke {

class Bitmap;

// Shows the raster of a bitmap object (kind 515); the attribute is in the
// object's referrers list.
class AttrBitmap : public Attr {
public:
    // Joins the object's referrers (none: no object).
    explicit AttrBitmap(Bitmap *object);
    // The attribute record and the bitmap attribute data; the object id
    // waits for relink. Damaged data throws ErrBadData.
    AttrBitmap(ARCBase &archive, Basis *owner);
    // While present, leaves its object's referrers.
    ~AttrBitmap() override;

    int32_t kind() const override { return KindAttrBitmap; }
    void forget(Base *object) override;
    void leaveReferrers() override;
    void saveData(ARCBase &archive) override;
    // Appends the bitmap object, when there is one.
    void collectPoints(ObjectList &list) override;
    // The stored id becomes its object: none for -1 and for records that
    // were skipped; an object that is no bitmap object throws ErrBadData.
    void relink(const RelinkTable &table) override;
    // On the same object, with a copy of the user data.
    Attr *cloneAttr() const override;
    // The raster's size scaled by document / raster resolution, at least
    // 1 x 1; none without a raster or for an unbounded one.
    bool computeContentSize() override;

    FBitmap *getFBitmap() const;

    Bitmap *bitmapObject;

protected:
    int32_t bitmapId;
};

// The bitmap drawn inside a frame (kind 516).
class AttrBitmapFrame : public AttrBitmap {
public:
    // Value groups of mask; the angle and the four words belong to none.
    enum : int32_t {
        MaskType = 0x1,
        MaskSizeX = 0x2,
        MaskSizeY = 0x4,
        MaskWidth = 0x8,
        MaskParamA = 0x10,
        MaskParamB = 0x20,
        MaskUserData = static_cast<int32_t>(0x80000000u),
    };

    // The four words start at 0; mask -1.
    AttrBitmapFrame(Bitmap *object, int32_t type, float sizeX, float sizeY, float width, float paramA, float paramB,
                    float angle);
    // Mask -1. Damaged data throws ErrBadData.
    AttrBitmapFrame(ARCBase &archive, Basis *owner);

    int32_t kind() const override { return KindAttrBitmapFrame; }
    void saveData(ARCBase &archive) override;
    // The seven values, the four words and the user data; mask -1.
    Attr *cloneAttr() const override;
    // Type 0: the sides move out by frameSizeX and frameSizeY; type 1 by
    // 1.5 x the larger size; any other by frameWidth + 2.
    FloatRect paintBounds(const TmpPolyPolygon<float> &curves) override;
    // None for angle 0 when both scales are 1 or scaleSizes is off; else a
    // clone turned by the angle and, with scaleSizes, its four sizes
    // multiplied by the smaller signed scale.
    Attr *transformed(float angle, float scaleX, float scaleY, const float *rest, bool scaleSizes) override;

    // A value set: no object, this attribute's values, words and user
    // data, mask -1.
    AttrBitmapFrame *copyValues() const;
    // Takes each group of values.mask from values.
    void applyValues(const AttrBitmapFrame &values);
    // mask AND other's mask, less the groups whose values differ.
    void intersectValues(const AttrBitmapFrame &other);

    int32_t frameType;
    float frameSizeX;
    float frameSizeY;
    float frameWidth;
    float frameParamA;
    float frameParamB;
    float frameAngle;
    uint32_t frameWord1;
    uint32_t frameWord2;
    uint32_t frameWord3;
    uint32_t frameWord4;
    int32_t mask;

private:
    void copyWords(const AttrBitmapFrame &from);
};

} // namespace FStroke
} // namespace QZ

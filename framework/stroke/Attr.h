#pragma once
#include "framework/stroke/Base.h"

namespace QZ {

template <typename T> class TmpPolyPolygon;

namespace FStroke {

// Abstract base of the attributes (how a unit is painted). Attributes are
// values: an edit clones one, changes the clone and swaps it into the
// unit's slot. Each carries an opaque user data block and a lazily computed
// content size.
class Attr : public Base {
public:
    Attr();
    // Common record and the attribute record. Damaged data throws
    // ErrBadData; the user block's allocation may throw ErrNoMemory.
    Attr(ARCBase &archive, Basis *owner);
    ~Attr() override;

    bool isAttr() const override { return true; }
    // The attribute record; kinds append their own data.
    void saveData(ARCBase &archive) override;

    // Bounds of all curve points (invalid without points).
    virtual FloatRect paintBounds(const TmpPolyPolygon<float> &curves);
    // The rectangle grown by the decorations; here an exact copy.
    virtual FloatRect decoratedBounds(const FloatRect &rect);
    // A new, unlinked copy.
    virtual Attr *cloneAttr() const = 0;
    virtual bool isString() const { return false; }
    virtual void reverseAlong(int pointCount);
    // The attribute of a path joined from this one and other: a clone here.
    virtual Attr *joinedWith(Attr *other, int indexOffset);
    virtual bool canJoinWith(Attr *other);
    virtual Attr *concatenated(Attr *other);
    // None means unchanged. rest carries the caller's further transform
    // values, which no attribute kind reads.
    virtual Attr *transformed(float angle, float scaleX, float scaleY, const float *rest, bool scaleSizes);
    // Fills contentWidth and contentHeight; false when there is no size.
    virtual bool computeContentSize();

    // Copies size bytes into a block of its own (32-byte aligned); no data
    // or size <= 0 leaves an empty block when there was data.
    void setUserData(const void *data, int32_t size);
    // Computed once, then cached; outputs untouched without a size. (The
    // rasterizer's side calls it getLayoutSize.)
    bool contentSize(float &width, float &height);

    void *userBlock;
    uint8_t *userData;
    int32_t userSize;
    uint8_t sizeDirty;
    uint8_t sizeValid;
    float contentWidth;
    float contentHeight;

protected:
    // For clones: a copy of other's user data.
    void copyUserData(const Attr &other) { setUserData(other.userData, other.userSize); }

private:
    void allocBlock(int32_t size);
};

} // namespace FStroke
} // namespace QZ

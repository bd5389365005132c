// The layer object's members that make tiled planes. They live with the
// planes so that the layer object's library needs nothing above it.
#include "framework/core/PlaneValues.h"
#include "framework/tiles/nbit/FBitmapNBit.h"

namespace QZ {

FBitmap *FBitmap::newPlane(int w, int h, uint8_t flags, int bits, const FBitmap *templ)
{
    if (bits == 0 && templ)
        bits = templ->kind() == Kind1Bit ? 1 : templ->kind() == Kind16Bit ? 16 : 8;
    switch (bits) {
    case 1:
        return new FBitmap1Bit(w, h, flags);
    case 8:
        return new FBitmap8Bit(w, h, flags);
    case 16:
        return new FBitmap16Bit(w, h, flags);
    default:
        return nullptr;
    }
}

namespace {

FBitmap *uniformPlane(const FBitmap &b, uint16_t value, int bits)
{
    FBitmap *m = FBitmap::newPlane(b.width, b.height, b.createFlags, bits, nullptr);
    if (m) {
        PlaneValues v;
        v.add(value);
        m->fill(v, 0);
    }
    return m;
}

} // namespace

void FBitmap::createAlphaMask(uint16_t value, int bits)
{
    FBitmap *old = alphaMask;
    setAlphaMask(nullptr, true);
    // A container's alpha mask is the container's to delete.
    if (!containerAlpha)
        delete old;
    if (FBitmap *m = uniformPlane(*this, value, bits))
        setAlphaMask(m, true);
}

void FBitmap::createClipMask(uint16_t value, int bits)
{
    FBitmap *old = clipMask;
    setClipMask(nullptr, true);
    delete old;
    if (FBitmap *m = uniformPlane(*this, value, bits))
        setClipMask(m, true);
}

void FBitmap::createStrokeMask(uint16_t value, int bits)
{
    FBitmap *old = strokeMask;
    setStrokeMask(nullptr);
    delete old;
    if (FBitmap *m = uniformPlane(*this, value, bits))
        setStrokeMask(m);
}

} // namespace QZ

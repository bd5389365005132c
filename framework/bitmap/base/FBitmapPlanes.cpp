// Making planes and masks. The plane kinds live a library higher; they reach
// this one through the maker they install.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/PlaneValues.h"

namespace QZ {

namespace {

// Constant-initialised, so it is set before any maker's registration runs.
FBitmap::PlaneMaker planeMaker = nullptr;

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

void FBitmap::setPlaneMaker(PlaneMaker maker) { planeMaker = maker; }

FBitmap *FBitmap::newPlane(int w, int h, uint8_t flags, int bits, const FBitmap *templ)
{
    if (bits == 0 && templ)
        bits = templ->kind() == Kind1Bit ? 1 : templ->kind() == Kind16Bit ? 16 : 8;
    if ((bits != 1 && bits != 8 && bits != 16) || !planeMaker)
        return nullptr;
    return planeMaker(w, h, flags, bits);
}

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

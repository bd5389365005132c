// Installs the tiled planes as the layer object's plane maker. The library's
// link options keep this file in every program that links the library (see
// CMakeLists.txt), so FBitmap::newPlane works wherever the planes exist.
#include "framework/bitmap/nbit/FBitmapNBit.h"

namespace QZ {

namespace {

FBitmap *makePlane(int w, int h, uint8_t flags, int bits)
{
    switch (bits) {
    case 1:
        return new FBitmap1Bit(w, h, flags);
    case 16:
        return new FBitmap16Bit(w, h, flags);
    default:
        return new FBitmap8Bit(w, h, flags);
    }
}

const bool installed = (FBitmap::setPlaneMaker(makePlane), true);

} // namespace

} // namespace QZ

// The symbol the link options name, so that the linker takes this file.
extern "C" const bool qz_bitmap_nbit_planes = QZ::installed;

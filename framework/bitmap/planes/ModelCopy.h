#pragma once
#include <cstdint>

namespace QZ {

class FBitmap;
class FBitmapRoot;
class PaletteCopyMap;

// Writes source's pixels into target (of the same size) converted to the
// target's colour type: 1 grey, 2 RGB or 3 CMYK. Grey, RGB, CMYK,
// multi-channel (three planes read as RGB, else the first plane as grey) and
// indexed sources (through their palette).
void copyPixelsAs(FBitmap &source, FBitmap &target, int targetType);

// The samples' bits of a bitmap: a plane's own, a container's first plane's,
// else 8.
int sampleBits(const FBitmap &b);

// A copy of b's pixels in colour type t (0: b's own) with bits per sample
// (0: b's own): 1 a plane, 2 RGB, 3 CMYK, 11 indexed (a palette built for b,
// exact colours when they fit, else error diffusion). The planes of a
// container of the same type are copied through copyPlane (with the map).
// None for another type.
using PlaneCopier = FBitmap *(*)(FBitmap &plane, FBitmapRoot *root, int bits, bool copyAlpha, bool copyClip,
                                 bool copyLayers, bool withActive, PaletteCopyMap *map);
FBitmap *copyAsModel(FBitmap &b, FBitmapRoot *root, int t, int bits, bool copyAlpha, bool copyClip, bool copyLayers,
                     bool withActive, PaletteCopyMap *map, PlaneCopier copyPlane);

} // namespace QZ

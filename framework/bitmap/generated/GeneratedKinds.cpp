// The record forms of the generated layers, entered in the bitmap-record
// factory. The gradient's record came after version 0: a version-0 write
// stores it flattened.
#include "framework/bitmap/generated/FBitmapGrad.h"
#include "framework/bitmap/generated/FBitmapSimpleColor.h"
#include "framework/bitmap/generated/FBitmapTexture.h"
#include "framework/bitmap/records/BitmapRecord.h"

namespace QZ {

namespace {

FBitmap *makeTexture(int w, int h, uint8_t flags) { return new FBitmapTexture(w, h, flags); }
FBitmap *makeSimpleColor(int w, int h, uint8_t flags) { return new FBitmapSimpleColor(w, h, flags); }
FBitmap *makeGrad(int w, int h, uint8_t flags) { return new FBitmapGrad(w, h, flags, nullptr); }

void readTexture(FBitmap &b, ARCBase &a, PaletteReadTable *, Progress *) { static_cast<FBitmapTexture &>(b).readBody(a); }
void readSimpleColor(FBitmap &b, ARCBase &a, PaletteReadTable *, Progress *)
{
    static_cast<FBitmapSimpleColor &>(b).readBody(a);
}
void readGrad(FBitmap &b, ARCBase &a, PaletteReadTable *, Progress *) { static_cast<FBitmapGrad &>(b).readBody(a); }

bool install()
{
    BitmapRecord::registerKind(FBitmap::KindTexture, makeTexture, readTexture);
    BitmapRecord::registerKind(FBitmap::KindSimpleColor, makeSimpleColor, readSimpleColor);
    BitmapRecord::registerKind(FBitmap::KindGrad, makeGrad, readGrad, 1);
    return true;
}

const bool installed = install();

} // namespace

} // namespace QZ

// The symbol the link options name, so that the linker takes this file.
extern "C" const bool qz_bitmap_generated_kinds = QZ::installed;

// What the vector documents' bitmap objects need of their rasters,
// installed when this library is linked (the objects sit below it and
// cannot name the stream or the tree copy).
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/files/QZF.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/stroke/Bitmap.h"

namespace QZ {

namespace {

// The raster goes at the version it is read back with: record layouts
// differ by version, and at 0 a 16-bit plane would be cut to 8 bits.
constexpr int kRasterVersion = 9999;

void writeRaster(FBitmap &raster, ARCBase &archive)
{
    writeQZF(raster, archive, nullptr, nullptr, 0, kQZFInfoBlockType, kRasterVersion, -1, nullptr, false);
}

FBitmap *readRaster(ARCBase &archive)
{
    return readQZF(archive, false, nullptr, nullptr, nullptr, kQZFInfoBlockType, kRasterVersion, -1);
}

FBitmap *copyRaster(FBitmap &raster)
{
    return copyTreeFrom(raster, nullptr, 0, 0, true, true, true, true, nullptr, nullptr);
}

const FStroke::Bitmap::RasterOps ops = {writeRaster, readRaster, copyRaster};

bool install()
{
    FStroke::Bitmap::setRasterOps(&ops);
    return true;
}

const bool installed = install();

} // namespace

} // namespace QZ

// The symbol the link options name, so that the linker takes this file.
extern "C" const bool qz_bitmap_files_stroke_rasters = QZ::installed;

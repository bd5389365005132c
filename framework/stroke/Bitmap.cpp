#include "framework/stroke/Bitmap.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"

namespace QZ {
namespace FStroke {

namespace {

const Bitmap::RasterOps *installedOps = nullptr;

// The operations, or ErrBadData: a raster must never be skipped silently.
const Bitmap::RasterOps &needOps()
{
    if (!installedOps)
        QZGlobal::throwError(ErrBadData);
    return *installedOps;
}

constexpr int32_t kHasRaster = 1;

} // namespace

void Bitmap::setRasterOps(const RasterOps *ops) { installedOps = ops; }

const Bitmap::RasterOps *Bitmap::rasterOps() { return installedOps; }

Bitmap::Bitmap(FBitmap *r, Basis *ownerDoc) : Base(ownerDoc, nullptr), raster(r) {}

Bitmap::Bitmap(ARCBase &archive, Basis *ownerDoc) : Base(archive, ownerDoc), raster(nullptr)
{
    // Not constructed until the body ends: a throw must free the raster
    // here (the common part is freed by its own destructor).
    try {
        if (archive.readInt32() & kHasRaster)
            raster = needOps().read(archive);
        archive.readInt32();
        archive.readInt32();
        archive.skipBlock();
    } catch (...) {
        delete raster;
        throw;
    }
}

Bitmap::~Bitmap() { delete raster; }

Base *Bitmap::clone() const
{
    FBitmap *copy = raster ? needOps().copy(*raster) : nullptr;
    try {
        return new Bitmap(copy);
    } catch (...) {
        delete copy;
        throw;
    }
}

void Bitmap::saveData(ARCBase &archive)
{
    const RasterOps *ops = raster ? &needOps() : nullptr;
    archive.writeInt32(raster ? kHasRaster : 0);
    if (raster)
        ops->write(*raster, archive);
    archive.writeInt32(0);
    archive.writeInt32(0);
    archive.writeInt32(0);
}

} // namespace FStroke
} // namespace QZ

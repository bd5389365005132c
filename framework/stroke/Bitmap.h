#pragma once
#include "framework/stroke/Base.h"

namespace QZ {

class FBitmap;

namespace FStroke {

// A layered raster inside a vector document (kind 768), shown by the
// bitmap attributes in its referrers list.
class Bitmap : public Base {
public:
    // What the object needs of the raster stream and the tree copy, which
    // belong to libraries above this one; the picture-file library
    // installs them when it is linked.
    struct RasterOps {
        // The raster as one stream (header, main picture, end).
        void (*write)(FBitmap &raster, ARCBase &archive);
        // The raster of one stream, or none when it holds no picture.
        FBitmap *(*read)(ARCBase &archive);
        // A deep copy of the tree: properties, masks, path documents and
        // layers.
        FBitmap *(*copy)(FBitmap &raster);
    };
    // None uninstalls.
    static void setRasterOps(const RasterOps *ops);
    static const RasterOps *rasterOps();

    // Takes ownership of the raster (may be none).
    explicit Bitmap(FBitmap *raster, Basis *owner = nullptr);
    // The common record and the bitmap data. Damaged data throws
    // ErrBadData (the raster reader's own errors pass on), as does a
    // raster to read while no raster operations are installed.
    Bitmap(ARCBase &archive, Basis *owner);
    ~Bitmap() override;

    int32_t kind() const override { return KindBitmap; }
    bool isBitmap() const override { return true; }
    // A new object, outside any document, with a deep copy of the raster.
    // Throws ErrBadData when there is a raster and no raster operations.
    Base *clone() const override;
    // Flags, the raster stream when there is a raster, and three 0 words.
    // Throws ErrBadData (writing nothing) when there is a raster and no
    // raster operations.
    void saveData(ARCBase &archive) override;

    FBitmap *raster;
};

} // namespace FStroke
} // namespace QZ

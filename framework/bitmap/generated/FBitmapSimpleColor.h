#pragma once
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/PlaneValues.h"

#include <cstdint>

namespace QZ {

// A layer of one colour everywhere (a page background, the eraser colour):
// uniform tiles of its channel values and full default alpha.
class FBitmapSimpleColor : public FBitmap {
public:
    // Unbounded, with the colour set by setRgb.
    FBitmapSimpleColor(uint16_t red, uint16_t green, uint16_t blue, uint16_t alpha);
    // Sized (the record reader and newSameKind), default colour, no values.
    FBitmapSimpleColor(int width, int height, uint8_t createFlags);

    int kind() const override { return KindSimpleColor; }
    bool isSameKind(const FBitmap *other) const override { return other && other->kind() == KindSimpleColor; }
    // The model as set: never stale.
    ColorModel &colors() override { return colorModel; }

    // Colour model and values of a grey, RGB or CMYK colour (the model's
    // change is announced to its views). The layer is not invalidated.
    void setGrey(uint16_t grey);
    void setRgb(uint16_t red, uint16_t green, uint16_t blue, uint16_t alpha);
    void setCmyk(uint16_t cyan, uint16_t magenta, uint16_t yellow, uint16_t black, uint16_t alpha);

    FBitmap *newSameKind(int width, int height, uint8_t createFlags) override;
    FBitmap *copyRectAs(FBitmapRoot *root, int t, int bits, bool copyAlpha, bool copyClip, bool copyLayers,
                        bool withActive, PaletteCopyMap *map) override;
    int memoryUse() override { return 0; }

    uint16_t getSampleImpl(Point p) override;
    void getSamplesImpl(Point p, PlaneValues &out) override;
    void getTileImpl(Tile16 &out, Point tile) override;
    void getPlaneTilesImpl(TileSet16 &out, Point tile) override;

    // Body: the value count and values, two reserved words, an end marker.
    void saveBody(ARCBase &archive, Progress *progress, PaletteWriteTable *table) override;
    // The values come back, the colour record keeps its default. A count
    // beyond four values is bad data.
    void readBody(ARCBase &archive);

    FColor color;
    PlaneValues values; // at most four, in the model's channel order
};

} // namespace QZ

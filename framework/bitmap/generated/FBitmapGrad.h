#pragma once
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/Point.h"

#include <cstdint>
#include <vector>

namespace QZ {

// A layer whose pixels are computed: each takes its colour and alpha from a
// ramp (row 0 of the one child, the source) at a position given by the
// pixel's place in a figure: stripes across the layer, a line, a circle, an
// ellipse, a square, a rectangle, an angle around a centre, or the distance
// from the edge of a painted shape. No pixel memory of its own.
class FBitmapGrad : public FBitmap {
public:
    // Figure types.
    enum Type {
        TypeNone = 0,
        TypeStripes = 1,
        TypeLinear = 2,
        TypeCircle = 3,
        TypeEllipse = 4,
        TypeSquare = 5,
        TypeRectangle = 6,
        TypeAngle = 7,
        TypeShape = 8,
    };
    using FPoint = TmpPoint<float>;

    // Unbounded, without source.
    FBitmapGrad();
    // Takes the source (or none) as child 0.
    FBitmapGrad(int width, int height, uint8_t createFlags, FBitmap *source);
    ~FBitmapGrad() override;

    int kind() const override { return KindGrad; }
    bool isSameKind(const FBitmap *other) const override { return other && other->kind() == KindGrad; }
    int contentClass() const override { return 1; }

    // Child 0 is the source; a record reader opens the slot first.
    int childCount() const override { return source || slotOpen ? 1 : 0; }
    FBitmap *childAt(int index) const override { return index == 0 ? source : nullptr; }
    int appendChild() override;
    void setChild(int index, FBitmap *child) override;

    bool hasGeneratedTile(Point) override { return source != nullptr; }
    uint16_t generatedUniformity(Point tile) override;
    bool generateTile(Tile16 &out, Point tile) override;
    void getPlaneTilesImpl(TileSet16 &out, Point tile) override;
    uint16_t defaultAlpha() const override { return 0; }
    int memoryUse() override;

    void rebuildColors() override;
    FBitmap *newSameKind(int width, int height, uint8_t createFlags) override;
    // The source copied with the tree copy's arguments, the antialias flag,
    // the geometry and the distance map.
    FBitmap *copyRectAs(FBitmapRoot *root, int t, int bits, bool copyAlpha, bool copyClip, bool copyLayers,
                        bool withActive, PaletteCopyMap *map) override;

    // The geometry of the current type (2 to 7) from two points.
    void setPoints(FPoint first, FPoint second);
    // Appends the figure's outline for the tool's feedback; answers the
    // list's new count.
    int outlineShapes(ShapeList &list, FPoint first, FPoint second) const;
    // Type 8: the distances of every pixel of the shape (samples not 0) from
    // its edge, over the shape's box. Another type only frees the map.
    // Throws ErrCancelled from the progress object, leaving no map.
    void buildDistanceMap(FBitmap *shape, Progress *progress);
    // Marks the ramp (or stripe) caches for rebuilding.
    void markDirty() { dirty = 1; }
    // The end of a paint that used this gradient as its source: the ramp
    // caches are rebuilt at the next read, the geometry stays as placed.
    void finishPaint(FBitmap *) { dirty = 1; }

    // The ramp position s and footprint f (ramp samples per pixel) of layer
    // pixel (x, y) for types 2 to 8, over a ramp of length L.
    void position(int x, int y, int L, float &s, float &f) const;

    // Body: type, orientation, and an end marker whose block (from version
    // 1) holds the antialias flag, the geometry and the distance map, so
    // that a reader of the type and orientation alone skips the rest.
    void saveBody(ARCBase &archive, Progress *progress, PaletteWriteTable *table) override;
    // Bad data for a damaged block (non-finite geometry, a map larger than
    // its block or the size limits).
    void readBody(ARCBase &archive);

    FBitmap *source;
    uint8_t antialias;
    int32_t type;
    int32_t orientation;
    FPoint direction;
    float directionLength2;
    float projectionOffset;
    FPoint centre;
    float extent;
    FPoint radii;
    float startAngle;

    // Type 8: distances in 1/16384 pixel over the shape's box, 0xFFFFFFFF
    // where none was found.
    std::vector<uint32_t> distanceMap;
    int32_t distanceLeft, distanceTop, distanceWidth, distanceHeight;
    float maxDistance;
    // The geometry was set by a drag; a paint that gathers coverage for it
    // clears the mark (not stored).
    uint8_t placed = 0;

private:
    bool loadRamp();
    void loadStripes();
    void stripeTiles(TileSet16 *planes, Tile16 *coverage, Point tile);
    void copyGeometry(const FBitmapGrad &from);

    uint8_t dirty;
    uint8_t slotOpen;
    int32_t rampLength;
    int32_t rampChannelCount;
    std::vector<uint16_t> rampChannels; // rampLength samples per channel
    std::vector<uint16_t> rampAlpha;
    // Type 1: the ramp resampled to the layer's width, per column.
    std::vector<uint16_t> stripeChannels; // width samples per channel
    std::vector<uint16_t> stripeAlpha;
    int32_t stripeWidth;
};

} // namespace QZ

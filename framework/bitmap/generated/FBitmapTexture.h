#pragma once
#include "framework/bitmap/base/FBitmap.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileSet.h"

#include <cstdint>

namespace QZ {

// A layer that repeats its one child, the source bitmap, endlessly over the
// plane, optionally rotated, scaled and shifted (paper textures). Tiles are
// generated on demand; the last few are kept, since the compositor asks for
// the coverage and then the planes of the same tile, and a magnifying view
// asks for the same neighbours again and again.
class FBitmapTexture : public FBitmap {
public:
    // No source, the identity transform, sampling 3, no cached tile.
    FBitmapTexture(int width, int height, uint8_t createFlags);
    ~FBitmapTexture() override;

    int kind() const override { return KindTexture; }
    bool isSameKind(const FBitmap *other) const override { return other && other->kind() == KindTexture; }
    int contentClass() const override { return 1; }
    bool isPatternLayer() const { return true; }

    // The one child slot: the source.
    int childCount() const override { return 1; }
    FBitmap *childAt(int index) const override { return index == 0 ? source : nullptr; }
    int appendChild() override { return 0; }
    void setChild(int index, FBitmap *child) override;

    bool hasGeneratedTile(Point) override { return true; }
    uint16_t generatedUniformity(Point) override { return kMixed; }
    // False without a source.
    bool generateTile(Tile16 &out, Point tile) override;
    void getPlaneTilesImpl(TileSet16 &out, Point tile) override;
    uint16_t defaultAlpha() const override { return 0; }
    int memoryUse() override { return 0; }

    // The source's colour model.
    void rebuildColors() override;
    // A texture of that size without source.
    FBitmap *newSameKind(int width, int height, uint8_t createFlags) override;
    // The source copied by copyTreeFrom with the same arguments; the
    // transform is not copied.
    FBitmap *copyRectAs(FBitmapRoot *root, int t, int bits, bool copyAlpha, bool copyClip, bool copyLayers,
                        bool withActive, PaletteCopyMap *map) override;

    // Forgets the source (without deleting it), the identity transform,
    // sampling 3, the cached tile invalid.
    void resetTransform();
    // The kept tiles go: after a change of the source's pixels, which does
    // not reach them alone (the offsets and the transform are part of each
    // kept tile's key).
    void dropCachedTile() { forgetTiles(); }
    // The transform is the identity (the scales compared bit for bit).
    bool isIdentity() const;

    // Body: a marker (version 0: 99999999 and nothing else), then the
    // transform as a block of its length.
    void saveBody(ARCBase &archive, Progress *progress, PaletteWriteTable *table) override;
    // Reads the block only after its marker and with a length; non-finite
    // transform values are bad data.
    void readBody(ARCBase &archive);

    // Sampling bits: produce samples; bilinear (else nearest).
    enum { SampleOn = 1, SampleBilinear = 2 };

    FBitmap *source;
    float shiftX, shiftY;
    float angle;
    float scaleX, scaleY;
    int32_t sampling;

private:
    // What a generated tile depends on besides its position and the
    // source's pixels.
    struct Key {
        int32_t x, y;
        Point offset, sourceOffset;
        const FBitmap *source;
        float shiftX, shiftY, angle, scaleX, scaleY;
        int32_t sampling;
        bool operator==(const Key &o) const;
    };
    // Tiles generated before the current one: the display asks for the
    // same few neighbours over and over while it magnifies.
    struct Kept {
        Key key{};
        TileSet16 planes;
        Tile16 coverage{0};
        bool valid = false;
    };
    static constexpr int kKeptTiles = 8;

    Key keyFor(Point tile) const;
    void forgetTiles();
    void fillCache(Point tile);
    void generatePlain(Point tile);
    void generateTransformed(Point tile);

    uint8_t cacheValid;
    TileSet16 cachedPlanes;
    Tile16 cachedCoverage;
    int32_t cachedX, cachedY;
    Key cachedKey{};
    Kept kept[kKeptTiles];
    int keptNext = 0;
};

} // namespace QZ

#pragma once
#include "framework/bitmap/base/FBitmap.h"

#include <cstdint>

namespace QZ {

class PaletteReadTable;

// A colour picture as a container of single-channel planes (each a tiled
// plane of 1, 8 or 16 bits carrying its channel tint in its display block).
// The container holds no pixels: pixel and tile operations go to the planes,
// each at its own offset (container position p is p - plane offset in the
// plane). Readers visit planes that exist and are visible, writers those that
// exist and are editable; empty slots are skipped everywhere.
class FBitmapMLT : public FBitmap {
public:
    FBitmapMLT(int width, int height, uint8_t createFlags);
    // Deletes every plane, then the layer part.
    ~FBitmapMLT() override;

    int kind() const override { return KindMLT; }
    bool isMLT() const override { return true; }
    bool hasPlanes() const override { return true; }
    int contentClass() const override { return -1; }
    // Alpha masks alike, equal plane counts, and each slot empty in both or
    // of the same kind in both; the container kinds are not compared.
    bool isSameKind(const FBitmap *other) const override;

    int childCount() const override { return planes.count; }
    FBitmap *childAt(int index) const override
    {
        return index >= 0 && index < planes.count ? planes.items[index] : nullptr;
    }
    int appendChild() override;
    int insertChild(int index) override;
    void removeChild(int index) override;
    void setChild(int index, FBitmap *child) override;
    // The store behind setChild: detaches and unflags the old plane,
    // attaches and flags the new one, invalidating both places.
    void setPlane(int slot, FBitmap *plane);

    void fill(const PlaneValues &values, int invalidate) override;
    void invert(bool notify) override;
    bool uniformValues(PlaneValues &out) override;
    void assignTiles(FBitmap *source) override;
    void swapContent(FBitmap *other, bool notify) override;
    void rebuildColors() override;
    FBitmap *newSameKind(int width, int height, uint8_t createFlags) override;
    // Below version 1: 99999999; else 99999998 and an empty extension.
    void saveBody(ARCBase &archive, Progress *progress, PaletteWriteTable *table) override;
    // The body as saveBody writes it (any extension skipped); another marker
    // throws ErrBadData.
    static void readBody(ARCBase &archive);
    int memoryUse() override;
    void optimizeTiles() override;
    void compressIdleTiles() override;

    uint16_t getSampleImpl(Point p) override;
    void getSamplesImpl(Point p, PlaneValues &out) override;
    void setSampleImpl(Point p, int value, int invalidate) override;
    void setSamplesImpl(Point p, const PlaneValues &values, int invalidate) override;
    void read2x2Impl(Point p, uint8_t *out) override;
    void read2x2WideImpl(Point p, uint16_t *out) override;
    void read4x4WideImpl(Point p, uint16_t *out) override;
    void getPlaneTilesImpl(TileSet16 &out, Point tile) override;
    // One buffer per plane slot (at most four), each first made an empty
    // plane of the set's size; visible planes then read into theirs.
    void readRect16PlanesImpl(Point at, Point from, int w, int h, Plane16Set &buffers) override;
    void readRect8PlanesImpl(Point at, Point from, int w, int h, Plane8Set &buffers) override;
    void writeRect16PlanesImpl(Point at, Point from, int w, int h, const Plane16Set &buffers,
                               int invalidate) override;
    void writeRect8PlanesImpl(Point at, Point from, int w, int h, const Plane8Set &buffers, int invalidate) override;
    void putPlaneTilesImpl(const TileSet16 &tiles, Point at, int invalidate) override;
    void writeSpanImpl(Point at, int count, const uint16_t *const *buffers, int invalidate) override;
    void fillSpanImpl(Point at, int count, uint16_t value, int invalidate) override;
    void readSpanImpl(Point at, int count, uint16_t *const *buffers) override;
    void copyTileFromImpl(int col, int row, int srcCol, int srcRow, FBitmap *source) override;
    void swapTileWithImpl(int col, int row, FBitmap *other) override;

    Array<FBitmap *> planes; // owned; entries may be empty

protected:
    // The planes a reader visits.
    FBitmap *readable(int i) const
    {
        FBitmap *p = childAt(i);
        return p && p->visible ? p : nullptr;
    }
    // Calls f(i, plane) for each plane a writer visits; only the first one
    // written keeps its parent link meanwhile, so that the container's
    // area is invalidated and noted once.
    template <typename F>
    void forWritablePlanes(int limit, F f);
};

// Three planes tinted red, green and blue.
class FBitmapRGB : public FBitmapMLT {
public:
    // With createPlanes, three planes of the container's size and flags with
    // `bits` per sample (1, 8 or 16; any other value leaves the slots empty).
    FBitmapRGB(int width, int height, uint8_t createFlags, int bits, bool createPlanes);
    int kind() const override { return KindRGB; }
    void rebuildColors() override;
    FBitmap *newSameKind(int width, int height, uint8_t createFlags) override;
    // The container body twice.
    void saveBody(ARCBase &archive, Progress *progress, PaletteWriteTable *table) override;
    static void readBody(ARCBase &archive);
};

// Four planes tinted with the cyan, magenta, yellow and black inks.
class FBitmapCMYK : public FBitmapMLT {
public:
    FBitmapCMYK(int width, int height, uint8_t createFlags, int bits, bool createPlanes);
    int kind() const override { return KindCMYK; }
    void rebuildColors() override;
    FBitmap *newSameKind(int width, int height, uint8_t createFlags) override;
    void saveBody(ARCBase &archive, Progress *progress, PaletteWriteTable *table) override;
    static void readBody(ARCBase &archive);
};

// The tint of plane i of an RGB (kind 2) or CMYK (kind 3) container, and the
// tint an empty slot counts as.
FColor planeTint(int containerKind, int plane);
FColor defaultPlaneTint();

} // namespace QZ

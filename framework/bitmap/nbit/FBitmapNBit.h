#pragma once
#include "framework/bitmap/base/FBitmap.h"
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

class ARCBase;
class PlaneValues;
class Progress;

// A page of packed tile records shared by the entries referring to it: the
// records lie side by side after this header. A body read fills it; it goes
// back (kept for the next read within a bound, NBitPacking.cpp) when its
// last entry is cleared, wherever the entries have moved.
struct NBitRecordPage {
    static constexpr int kBytes = 64 << 10; // header included
    int32_t live;             // entries referring to it, and its writer
    NBitRecordPage *nextKept; // while kept
};
class NBitRecordWriter;

// A single-plane tiled bitmap of 1, 8 or 16 bits per sample (kinds 5, 6 and
// 7): selection channels and masks, grey and index planes, the colour planes
// of the containers. The samples lie in a grid of 256 x 256 super-blocks,
// row by row; each is either uniform (one value, no tiles) or holds 4 x 4
// tile records of 64 x 64 samples, any of which may be kept packed as its
// coded record until it is next read or written.
//
// Values cross the interface on the 16-bit scale: an 8-bit sample v is
// v * 257 and is stored from w as w >> 8; a 1-bit sample is 0 or 0xFFFF and
// is set by w >= 0x8000. Uniform tiles and super-blocks keep the 16-bit form.
//
// The pixel hooks trust their arguments: the layer object's front ends clip
// them first. Allocation failures throw ErrNoMemory or ErrNoTileMemory;
// packed bytes that do not decode throw the tile reader's ErrBadData out of
// the operation that touches them. One calling thread.
template <class Tile, int Bits>
class FBitmapNBit : public FBitmap {
public:
    using TileRecord = Tile;
    static constexpr int kBits = Bits;
    // Bytes of the sample block a tile record replaces (the packing ratio).
    static constexpr int kBlockBytes = Tile::kBlockBytes;

    // The coded record of one packed tile, or nothing.
    struct PackedTile {
        PackedTile() : bytes(nullptr), count(0), page(nullptr) {}
        ~PackedTile() { clear(); }
        PackedTile(const PackedTile &) = delete;
        PackedTile &operator=(const PackedTile &) = delete;

        // Frees the bytes (a shared page goes back with its last entry);
        // the entry is empty. No failure.
        void clear();
        // Keeps a copy of count bytes in a block of its own (none: the entry
        // becomes empty). The old bytes go only once the copy is made;
        // ErrNoMemory leaves the entry as it was.
        void assign(const uint8_t *from, int n);
        // Refers to n bytes at from inside page in, which counts the entry.
        // The old bytes go first. No failure.
        void share(NBitRecordPage *in, uint8_t *from, int n);
        // Exchanges the bytes with other. No failure.
        void swap(PackedTile &other);

        uint8_t *bytes;
        int32_t count;
        NBitRecordPage *page; // the shared page bytes lie in, or null: a block of their own
    };

    // One 256 x 256 area.
    class SuperBlk {
    public:
        enum Flags : uint8_t {
            Uniform = 1, // the whole area is the fill value; no tiles, no packed table
            Changed = 2, // tiles written since the area's uniformity was last examined
        };

        // Uniform 0 with the depth's bits in the fill word.
        SuperBlk();
        ~SuperBlk();
        SuperBlk(const SuperBlk &) = delete;
        SuperBlk &operator=(const SuperBlk &) = delete;

        bool isUniform() const { return (flags & Uniform) != 0; }
        bool isChanged() const { return (flags & Changed) != 0; }
        // The 16-bit fill value (bits 4..19 of the fill word).
        uint16_t fillValue() const { return static_cast<uint16_t>(fill >> 4); }
        void setFillValue(unsigned v) { fill = (fill & ~0xFFFF0u) | ((v & 0xFFFFu) << 4); }
        // The depth bits of the fill word read as a signed 4-bit number (an
        // 8-bit bitmap's 8 reads as -8, a 16-bit one's as 0).
        int depthField() const { return static_cast<int>((fill & 15u) ^ 8u) - 8; }
        void setDepthField(unsigned low4) { fill = (fill & ~15u) | (low4 & 15u); }
        bool isPacked(int k) const { return packed && packed[k].bytes; }
        Tile &tile(int k) { return tiles[k]; }

        // Gives a uniform area 16 uniform tiles of the fill (modified 0),
        // clears uniform and sets changed. Nothing for an area with tiles.
        void expand();
        // Frees tiles and packed bytes; the fill value becomes v (depth bits
        // kept); uniform set, changed clear. No failure.
        void setUniform(unsigned v);
        // Tile (i, j) (0..3 each) into out: a uniform area gives the fill as
        // a tile; a packed tile is unpacked in place first; out takes the
        // tile's value and modified flag and shares its block (1 bit: a copy).
        void getTile(int i, int j, Tile &out);
        // Replaces tile (i, j) by tile (shared block; 1 bit: a copy), drops
        // its packed bytes, renews the access stamp and sets changed; nothing
        // for a uniform area and a uniform tile of the fill value.
        void putTile(int i, int j, const Tile &tile);
        // The uniformity check over the covered w x h samples: modified tiles
        // are tested, and the area becomes uniform when every covered tile
        // is an unpacked uniform tile of one value (true). Changed is
        // cleared in every case. No failure.
        bool optimize(int w, int h);

        // Packing (all raise the tile codec's and the allocator's errors).

        // Tile k coded at version 3: kept packed (its block released) when
        // the record is below the packing threshold. True when the tile held
        // samples; false for a uniform area, a packed slot or a uniform tile.
        bool packTile(int k);
        // packTile for every slot; true when any returned true.
        bool packAll();
        // Decodes packed tile k back into its record; false when there was
        // nothing to unpack. A record that does not decode throws ErrBadData
        // and stays packed.
        bool unpackTile(int k);
        // The 16 empty packed entries when there are none.
        void makePackedTable();

        // One super-block record of the bitmap body at the archive's
        // version: the tile-entry form, or the quadrant form (version 0).
        // Fails only as the archive and the codec do.
        void write(ARCBase &archive, int level, bool quadrantForm) { writeRecord(archive, level, quadrantForm, true); }
        // Replaces the area by the record read. ErrBadData for short or bad
        // data (a tile entry length outside 1..8200 included), ErrNoTileMemory
        // when no block can be had; the area is then left uniform 0.
        void read(ARCBase &archive);
        // read, with the records it keeps packed placed side by side in the
        // writer's shared pages (none: each in a block of its own).
        void read(ARCBase &archive, NBitRecordWriter *records);
        // write, without the packing attempt of unpacked tiles (the body
        // writer has just made it).
        void writeRecord(ARCBase &archive, int level, bool quadrantForm, bool tryPacking);

        // The part of a 64 x 64 area at offset o (relative to this area)
        // that this area covers, into out (16 or 8 bits); other samples of
        // out stay. An aligned packed tile is decoded into a copy and stays
        // packed; unaligned reads unpack the tiles they overlap in place.
        void readArea16(PixBlk16<64, 64> &out, TmpPoint<int> o);
        void readArea8(PixBlk8<64, 64> &out, TmpPoint<int> o);
        // 0, 0xFFFF or 0xFFFE for the area at o by the tile-granular rule
        // (an empty piece gives 0). No failure.
        uint16_t areaUniformity(TmpPoint<int> o);
        // First tile index t and in-tile remainder (r) of offset o, with
        // division toward zero. No failure.
        static int tileIndexAt(TmpPoint<int> o, TmpPoint<int> &r);

        Tile *tiles;        // 16, slot = column + 4 * row; null while uniform
        uint8_t flags;
        uint32_t fill;      // bits 0..3 depth, 4..19 fill value
        PackedTile *packed; // 16 entries, or null when none was ever packed
        uint32_t stamp;     // access stamp renewed by putTile

    private:
        void freeAll();
        template <class Out> void readArea(Out &out, TmpPoint<int> o);
    };

    // An empty bitmap: every super-block uniform 0. A size of 0 or below
    // gives no super-blocks.
    FBitmapNBit(int width, int height, uint8_t createFlags);
    ~FBitmapNBit() override;

    // ---- Operations of the layer interface ---------------------------------

    // With a bitmap of the same class (anything else: nothing): exchanges
    // pixels, size and offset (and the alpha masks' content when both have
    // one), invalidating both places when notify is set.
    void swapContent(FBitmap *other, bool notify) override;
    int kind() const override;
    // Every super-block uniform with the first value (0 for none) in the
    // depth's stored form; with invalidate set, each 64 x 64 tile that changes is
    // first told to the undo record and invalidated.
    void fill(const PlaneValues &values, int invalidate) override;
    // Every sample becomes its complement; invalidateAll with notify.
    void invert(bool notify) override;
    // A tiled bitmap of the same depth (a subclass counts) whose alpha mask
    // matches this one's.
    bool isSameKind(const FBitmap *other) const override;
    // After optimizeTree: true with the one value when the whole bitmap is
    // uniform; false (out untouched) otherwise and for a bitmap without
    // super-blocks.
    bool uniformValues(PlaneValues &out) override;
    bool isNBit() const override { return true; }
    bool hasPlanes() const override { return true; }
    // Takes source's tiles (shared blocks) for every tile position of this
    // bitmap that the source's grid holds; nothing for none or another kind.
    void assignTiles(FBitmap *source) override;
    void read2x2Impl(Point p, uint8_t *out) override;
    void read2x2WideImpl(Point p, uint16_t *out) override;
    void read4x4WideImpl(Point p, uint16_t *out) override;
    // Collapses changed super-blocks whose covered tiles are uniform alike.
    void optimizeTiles() override;
    // Packs every tile that codes below the packing threshold.
    void compressIdleTiles() override;
    // The body: columns, rows, super-block records, end marker. Collapses
    // uniform areas and leaves packable tiles packed. ErrCancelled from the
    // progress leaves a partial body in the archive.
    void saveBody(ARCBase &archive, Progress *progress, PaletteWriteTable *table) override;
    void rebuildColors() override;
    FBitmap *newSameKind(int width, int height, uint8_t createFlags) override;
    uint16_t getSampleImpl(Point p) override;
    void getSamplesImpl(Point p, PlaneValues &out) override;
    void setSampleImpl(Point p, int value, int invalidate) override;
    void setSamplesImpl(Point p, const PlaneValues &values, int invalidate) override;
    void getTileImpl(Tile16 &out, Point at) override;
    void getTile8Impl(Tile8 &out, Point at) override;
    void getPlaneTilesImpl(TileSet16 &out, Point at) override;
    void readRect16Impl(Point at, Point from, int w, int h, Plane16 &buffer) override;
    void readRect16PlanesImpl(Point at, Point from, int w, int h, Plane16Set &buffers) override;
    void readRect8Impl(Point at, Point from, int w, int h, Plane8 &buffer) override;
    void readRect8PlanesImpl(Point at, Point from, int w, int h, Plane8Set &buffers) override;
    void copyTileFromImpl(int col, int row, int srcCol, int srcRow, FBitmap *source) override;
    void swapTileWithImpl(int col, int row, FBitmap *other) override;
    void putTileImpl(const Tile16 &tile, Point at, int invalidate) override;
    void putPlaneTilesImpl(const TileSet16 &tiles, Point at, int invalidate) override;
    void writeRect16Impl(Point at, Point from, int w, int h, const Plane16 &buffer, int invalidate) override;
    void writeRect16PlanesImpl(Point at, Point from, int w, int h, const Plane16Set &buffers, int invalidate) override;
    void writeRect8Impl(Point at, Point from, int w, int h, const Plane8 &buffer, int invalidate) override;
    void writeRect8PlanesImpl(Point at, Point from, int w, int h, const Plane8Set &buffers, int invalidate) override;
    void writeSpanImpl(Point at, int count, const uint16_t *const *buffers, int invalidate) override;
    void fillSpanImpl(Point at, int count, uint16_t value, int invalidate) override;
    void readSpanImpl(Point at, int count, uint16_t *const *buffers) override;
    uint16_t tileUniformityImpl(Point at) override;
    // A uniform area as one rectangle (none when its value is the
    // background), the tiles of the others but unpacked uniform tiles of
    // the background (when it is 0 or 0xFFFF).
    void offBackgroundImpl(std::vector<IntRect> &areas, std::vector<Point> &tiles, uint16_t background) override;
    // Bytes held by the pixel storage (shared blocks counted in full).
    int memoryUse() override;

    // A new bitmap of this class with the same size, flags and tiles (blocks
    // shared); offset, masks and name are not copied. The half-built copy is
    // deleted when an error passes.
    using FBitmap::duplicate;
    virtual FBitmapNBit *duplicate();

    // Replaces the grid by the body read from the archive (the counts must
    // be those of the bitmap's size). ErrBadData for short or bad data,
    // ErrNoTileMemory, ErrCancelled from the progress; the bitmap keeps its
    // old content on any failure.
    void readBody(ARCBase &archive, Progress *progress);

    // The quadtree level of the body: 2 up to 3 super-blocks, 1 up to 10,
    // else 0.
    int quadtreeLevel() const;
    SuperBlk &superBlock(int c, int r) { return superBlocks[c + r * columns]; }

    SuperBlk *superBlocks; // columns x rows, row by row
    int32_t columns;
    int32_t rows;

private:
    template <class Out> void readTileAs(Out &out, Point at);
    template <class PlaneT> void readRectAs(Point at, Point from, int w, int h, PlaneT &plane);
    template <class PlaneT> void writeRectAs(Point at, Point from, int w, int h, const PlaneT &plane);
    static void gridSize(int width, int height, int32_t &cols, int32_t &rows);
};

using FBitmapNBit1 = FBitmapNBit<PixBlk1<64, 64>, 1>;
using FBitmapNBit8 = FBitmapNBit<PixBlk8<64, 64>, 8>;
using FBitmapNBit16 = FBitmapNBit<PixBlk16<64, 64>, 16>;

class FBitmap1Bit : public FBitmapNBit1 {
public:
    FBitmap1Bit(int width, int height, uint8_t createFlags) : FBitmapNBit1(width, height, createFlags) {}
    ~FBitmap1Bit() override;
};

class FBitmap8Bit : public FBitmapNBit8 {
public:
    FBitmap8Bit(int width, int height, uint8_t createFlags) : FBitmapNBit8(width, height, createFlags) {}
    ~FBitmap8Bit() override;
};

class FBitmap16Bit : public FBitmapNBit16 {
public:
    FBitmap16Bit(int width, int height, uint8_t createFlags) : FBitmapNBit16(width, height, createFlags) {}
    ~FBitmap16Bit() override;
};

// Span helpers. fill16 writes v into count 16-bit values and returns p.
uint16_t *fill16(uint16_t *p, uint16_t v, int count);
// Sets or clears bits first..last (inclusive, either order) of a row of bit
// bytes, most significant bit first in each byte.
void setBitRun(uint8_t *row, int first, int last);
void clearBitRun(uint8_t *row, int first, int last);

} // namespace QZ

#pragma once
// Direct filters: free access to any pixel of the layer through pixel
// chips, 64 x 64 unpacked copies of the source, of a working copy that
// takes the results and of the mask, kept in bounded caches and walked by
// pixel cursors. Finished tiles of the working copy go back through the
// tile write-back, periodically and at the end of the run.
#include "framework/filters/FilterPixBlk.h"

#include <map>
#include <vector>

namespace QZ {

class Pinsel::FilterDirect : public Pinsel::Filter {
public:
    using Point = FBitmap::Point;
    using Tile16 = FBitmap::Tile16;

    class ChipMother;
    class ChipMotherSrc;
    class ChipMotherDst;
    class ChipMotherMask;
    struct PixelCursor;

    // One chip: tile column and row, the dirty flag, then the planes (alpha
    // or mask first), each 64 x 64 samples of the cache's depth.
    struct Chip {
        int32_t column, row;
        uint8_t dirty;
        uint8_t *data;
    };

    // Bounded cache of chips, evicted in ring order. Failures: memory.
    class ChipMother {
    public:
        ChipMother(int slotCount, int planeCount, int bits, int gridWidth, int gridHeight);
        virtual ~ChipMother();
        ChipMother(const ChipMother &) = delete;
        ChipMother &operator=(const ChipMother &) = delete;

        virtual void putChip(int x, int y, uint8_t *data) = 0;
        virtual void fetchChip(int x, int y, uint8_t *data) = 0;
        virtual void fetchChipFirst(int x, int y, uint8_t *data) { fetchChip(x, y, data); }

        // The chip of tile (x, y) at grid index, fetched (evicting at the
        // ring cursor) when not resident; the zero chip outside the grid.
        uint8_t *getChip(int x, int y, int index);
        // Writes every dirty chip back (release: and empties the cache).
        void writeBack(bool release);
        bool isZeroChip(const uint8_t *data) const { return data == zeroChip; }
        int residentCount() const { return resident; }

        int32_t ringCursor;
        int32_t dataSize;
        int32_t slotCount;
        int32_t recordSize;
        int32_t planeCount;
        int32_t bits;
        int32_t planeSize;
        std::vector<Chip> slots;
        std::vector<Chip *> grid;
        int32_t gridWidth, gridHeight;
        std::vector<uint8_t> fetchedBefore;
        ChipMother *second;           // the source cache of the destination cache; not owned
        uint8_t *zeroChip;
        // Run figures.
        int32_t resident;
        int32_t peakResident;
        int32_t evictions;
        std::vector<int32_t> evictedSlots; // the slot of each eviction, in order (bounded by kEvictionLog)
        static constexpr size_t kEvictionLog = 20000;
    };

    // Cursor over the chips of one cache.
    struct PixelCursor {
        int32_t x, y;
        int32_t column, row;
        int32_t index;
        int32_t cx, cy;
        int32_t byteIndex;
        uint8_t bitMask;
        uint32_t generation;
        uint8_t *data;
        ChipMother *cache;
        int32_t planeSize;
        int32_t bits;
        int32_t stride;

        void init(ChipMother *cache, int x, int y);
        // 16-bit value (1 bit: 0 or 0xFFFF, 8 bits: v x 257); channel -1 is
        // the first plane.
        unsigned read(int channel, bool refresh);
        // 1 bit: set when bit 15 is set; 8 bits: value >> 8. Nothing on the
        // zero chip.
        void write(unsigned value, int channel, bool refresh);
        void read2x2(uint16_t *out, int channel, bool refresh);
        void moveRight() { moveX(1); }
        void moveLeft() { moveX(-1); }
        void moveDown() { moveY(1); }
        void moveUp() { moveY(-1); }
        void moveX(int n);
        void moveY(int n);
        void moveTo(int px, int py)
        {
            moveX(px - x);
            moveY(py - y);
        }

    private:
        uint8_t *chip(bool refresh);
        void place();
    };

    // One counter for every cache and cursor: moves on every eviction,
    // write-back of all chips, and every chip border a cursor crosses.
    static uint32_t chipGeneration;
    // Chips per cache by sample depth: 4800 (1 bit), 600 (8), 300 (other).
    static int chipLimit(int bits);

    FilterDirect();
    ~FilterDirect() override;
    const char *className() const override { return "FilterDirect"; }

    // The chip run; a framework error inside is held until the flush and
    // the clean-up are done, then thrown again.
    void process(Pinsel &host, const MaskList &masks, const IntRect *clip, const Point *offset) override;
    int undoKind(Pinsel &host) override;
    void onInterval(Pinsel &) override { flush(false); }
    virtual bool processChips(Pinsel &host, const IntRect &area, int pitch, int width, Point topLeft,
                              PixelCursor *mask, int planeCount, PixelCursor *source, PixelCursor *sourceAlpha,
                              PixelCursor *destination, PixelCursor *destinationAlpha);
    virtual bool processChipsPacked(Pinsel &host, const IntRect &area, int pitch, int width, Point topLeft,
                                    PixelCursor mask, int planeCount, PixelCursor *source, PixelCursor sourceAlpha,
                                    PixelCursor *destination, PixelCursor destinationAlpha);
    virtual bool sixteenBitWork() { return false; }
    virtual bool flushAllTiles() { return false; }

    // Writes back dirty chips and the changed tiles (all when finishing or
    // with flushAllTiles, else the finished ones).
    void flush(bool finish);
    // Marks the working-copy tile at pixel (x, y) as finished.
    void markFinished(int x, int y);

    FBitmap *target;
    FBitmap *targetAlpha;             // none when not editable
    FBitmap *workAlpha;
    MaskList maskLayers;
    int32_t offsetX, offsetY;
    std::vector<uint8_t> changedTiles;   // working copy tile grid
    std::vector<uint8_t> finishedTiles;
    int32_t tileColumns, tileRows;
    FBitmap *work;                    // owned during a run
    ChipMother *sourceCache, *maskCache, *destinationCache;
    uint8_t convert;
    const IntRect *runClip;
    // The target's tiles as they were before the run, kept when a tile is
    // first written back so that the source still reads the old pixels.
    struct SavedTile {
        TileSet16 planes;
        Tile16 alpha;
    };
    std::map<int, SavedTile> preRun;

private:
    void clearRun();
};

class Pinsel::FilterWhole : public Pinsel::FilterDirect {
public:
    FilterWhole();
    const char *className() const override { return "FilterWhole"; }

    // With an entry of type 6 one selector-6 call with the whole block;
    // otherwise processWhole.
    bool processChips(Pinsel &host, const IntRect &area, int pitch, int width, Point topLeft, PixelCursor *mask,
                      int planeCount, PixelCursor *source, PixelCursor *sourceAlpha, PixelCursor *destination,
                      PixelCursor *destinationAlpha) override;
    virtual bool processWhole() { return true; }

    PixelCursor *dstCursors, *srcCursors; // planeCount each, of the running call
    PixelCursor dstAlphaCursor, srcAlphaCursor, maskCursor;
    uint8_t spareByte;
    int32_t planeCount;
    IntRect area;
    bool inRun;
};

} // namespace QZ

#pragma once
#include "framework/core/Array.h"

#include <cstdint>

namespace QZ {

struct TileBlockChunk;
struct TilePage;
class TilePool;

// Header of one pooled sample block. While it waits on a spare stack its
// refCount is 0 and it keeps its page slot.
struct TileBlock {
    TileBlockChunk *chunk;
    int16_t chunkSlot; // 0..4095
    int16_t pageSlot;  // 0..127
    TilePage *page;    // null once the header is back in its chunk
    int32_t refCount;  // tile records sharing the block
};

// The data blocks of several pages side by side in one block aligned to its
// size, which the system may back with large memory pages (where it has
// them: memLargePageBytes). Bit s of taken: slot s holds a page's data.
struct TileRun {
    void *raw;
    uint8_t *data;
    uint32_t taken;
};

// 128 sample blocks in one 32-byte aligned data block (its own, raw, or a
// slot of a run). Slot s is bit 31 - s % 32 of occupancy word s / 32.
struct TilePage {
    int32_t used;
    uint32_t occupancy[4];
    void *raw;
    uint8_t *data;
    TilePool *owner;
    TileBlock **slots; // the header holding each slot
    TileRun *run;      // the run holding data, or null
    int32_t runSlot;
    TilePage *nextKept; // the next emptied page kept for reuse
};

// Room for 4096 block headers; same bit order as a page.
struct TileBlockChunk {
    int32_t used;
    uint32_t occupancy[128];
    void *raw;
    TileBlock *headers;
};

// The blocks of one sample depth. A page leaves the list as soon as it
// empties (its entry becomes null and is reused by the next new page); the
// page itself is kept for the next new page while fewer than keepBound()
// pages are kept, else freed. Chunks live until the pool ends. No locks: one
// calling thread.
class TilePool {
public:
    static constexpr int kPageBlocks = 128;
    static constexpr int kChunkHeaders = 4096;
    static constexpr int kMaxSpares = 32;
    static constexpr int kRefill = 32;
    // The most bytes of emptied pages kept for reuse. New pages take kept
    // ones first, so the pool never holds more than at its peak.
    static constexpr int kKeepBytes = 64 << 20;

    explicit TilePool(int blockBytes);
    TilePool(const TilePool &) = delete;
    TilePool &operator=(const TilePool &) = delete;
    // Frees every page (kept ones too) and chunk; tile records still alive
    // are not released.
    ~TilePool();

    // Pushes n fresh headers with blocks (refCount 0) onto the stack, taking
    // the lowest free header slots and the lowest free page slots, and a new
    // page when those run out. Throws ErrNoMemory when memory runs out; the
    // slots not yet pushed are given back.
    void refill(Array<TileBlock *> &stack, int n);
    // Returns a block whose count reached 0 to its page and its header to its
    // chunk; an emptied page goes to freePage.
    void giveBack(TileBlock *header);
    // Nulls an empty page's list entry and keeps the page for reuse (within
    // keepBound()) or destroys it; a page not in the list is left alone.
    void freePage(TilePage *page);
    // Frees every kept page; returns whether there was any.
    bool releaseKept();
    // The most emptied pages kept at once.
    int keepBound() const { return kKeepBytes / (kPageBlocks * blockBytes); }

    Array<TilePage *> pages;
    Array<TileBlockChunk *> chunks;
    // Runs with a free slot or in use; a run is freed once its last page is.
    Array<TileRun *> runs;
    int blockBytes;
    TilePage *kept = nullptr; // emptied pages, the last one first
    int keptCount = 0;

private:
    TilePage *newPage();
    TileBlockChunk *newChunk();
    // Page data from a slot of a run (a new run when none has room), or from
    // a block of its own where the system has no large pages.
    void givePageData(TilePage *page);
    // Frees a page, its data going back to its run.
    void destroyPage(TilePage *page);
};

} // namespace QZ

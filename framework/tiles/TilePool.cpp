/*
 * Supplies sample blocks paired with headers and takes them back, recording both kinds of slot in
 * bitmaps. A refill first claims header slots from chunks, then matches them with free page slots,
 * adding pages when the present ones are full, and pushes each finished pair on the caller's
 * stack; giving a block back clears both slots. An emptied page leaves the page list and may wait
 * on the kept list, from which new pages are taken first. Bitmaps and used counts must change
 * together, because the searches for room look at the counts first.
 */
#include "framework/tiles/TilePool.h"

#include "framework/core/AlignedBuf.h"
#include "framework/core/Memory.h"
#include "framework/core/ScratchBuf.h"
#include "framework/tiles/PixBlk.h"

#include <cstring>

namespace QZ {

namespace {

// Slot 0 is the top bit of its word: slot 33 gives 0x40000000, to be used with word 33 >> 5 = 1.
inline uint32_t slotBit(int slot) { return 0x80000000u >> (slot & 31); }

// A header slot taken by a refill, in taking order.
struct TakenHeader {
    TileBlock *header;
    TileBlockChunk *chunk;
    int slot;
};

} // namespace

TilePool::TilePool(int bytes) : pages(2048, 2048), chunks(2048, 2048), runs(64, 64), blockBytes(bytes) {}

TilePool::~TilePool()
{
    // Kept pages are no longer in the page list, so the loop below would miss them. Runs need no
    // loop of their own, since destroyPage frees each one with its last page.
    releaseKept();
    for (TilePage *page : pages)
        if (page)
            destroyPage(page);
    for (TileBlockChunk *chunk : chunks) {
        if (chunk) {
            memFree(chunk->raw);
            delete chunk;
        }
    }
}

void TilePool::givePageData(TilePage *page)
{
    const size_t bytes = static_cast<size_t>(kPageBlocks) * static_cast<size_t>(blockBytes);
    const size_t large = memLargePageBytes();
    // The number of pages that exactly fill one large memory page, or 0 if they do not divide it.
    // With 4096-byte blocks a page is 512 KiB, so a 2 MiB large page takes 4.
    const size_t perRun = large && large % bytes == 0 ? large / bytes : 0;
    // Below 2 there is nothing to share, and above 32 the slots would not fit the 32-bit taken
    // mask.
    if (perRun < 2 || perRun > 32) {
        // The 32 spare bytes leave room to align the data; raw keeps the address that has to be
        // freed.
        page->raw = memAllocBlock(bytes + 32);
        page->data = static_cast<uint8_t *>(alignUp32(page->raw));
        // A page is made when the blocks have run out; its blocks are
        // written soon after.
        memMapAhead(page->data, bytes);
        return;
    }
    // Shifting a 32-bit value by 32 is undefined, so a run of 32 pages gets its mask as a
    // constant. For 4 pages the mask is 0xF.
    const uint32_t full = perRun == 32 ? 0xFFFFFFFFu : (1u << perRun) - 1;
    TileRun *run = nullptr;
    for (int i = 0; i < runs.count && !run; ++i)
        if (runs[i]->taken != full)
            run = runs[i];
    if (!run) {
        // Room in the list comes first, so that the finished run can be appended without another
        // allocation.
        runs.reserve(1);
        run = new TileRun();
        try {
            // Room to align the run to its size.
            run->raw = memAllocBlock(2 * large);
        } catch (...) {
            delete run;
            throw;
        }
        // Rounds up to a multiple of large, a power of two. This skips at most large - 1 bytes, so
        // 2 * large always leaves a whole aligned run.
        const uintptr_t at = (reinterpret_cast<uintptr_t>(run->raw) + large - 1) & ~(static_cast<uintptr_t>(large) - 1);
        run->data = reinterpret_cast<uint8_t *>(at);
        run->taken = 0;
        memAdviseLarge(run->data, large);
        runs.append(run);
    }
    int slot = 0;
    while (run->taken & (1u << slot))
        ++slot;
    run->taken |= 1u << slot;
    // run is set only once its slot is marked. If an earlier step throws, newPage calls
    // destroyPage with run still null, and no slot of another page is cleared.
    page->run = run;
    page->runSlot = slot;
    page->data = run->data + static_cast<size_t>(slot) * bytes;
    memMapAhead(page->data, bytes);
}

void TilePool::destroyPage(TilePage *page)
{
    memFree(page->slots);
    memFree(page->raw);
    if (TileRun *run = page->run) {
        run->taken &= ~(1u << page->runSlot);
        if (!run->taken) {
            // The run must leave the list before it is freed, or givePageData could pick it for a
            // later page.
            for (int i = 0; i < runs.count; ++i) {
                if (runs[i] == run) {
                    runs.removeAt(i);
                    break;
                }
            }
            memFree(run->raw);
            delete run;
        }
    }
    delete page;
}

TilePage *TilePool::newPage()
{
    if (TilePage *page = kept) {
        // Emptied: no slot taken, every occupancy bit clear.
        kept = page->nextKept;
        --keptCount;
        page->nextKept = nullptr;
        // giveBack clears occupancy bits but leaves the old header pointers in slots, so they are
        // wiped before reuse. The page still has its data block, run slot and owner.
        std::memset(page->slots, 0, kPageBlocks * sizeof(TileBlock *));
        return page;
    }
    // The parentheses zero all fields, which lets destroyPage take a page that was only partly
    // built.
    TilePage *page = new TilePage();
    try {
        givePageData(page);
        page->slots = static_cast<TileBlock **>(memAllocBlock(kPageBlocks * sizeof(TileBlock *)));
    } catch (...) {
        destroyPage(page);
        throw;
    }
    std::memset(page->slots, 0, kPageBlocks * sizeof(TileBlock *));
    page->owner = this;
    return page;
}

TileBlockChunk *TilePool::newChunk()
{
    TileBlockChunk *chunk = new TileBlockChunk();
    try {
        chunk->raw = memAllocBlock(kChunkHeaders * sizeof(TileBlock) + 32);
    } catch (...) {
        delete chunk;
        throw;
    }
    // The header memory is not initialised here; refill sets every field of a header when it pairs
    // it with a block.
    chunk->headers = static_cast<TileBlock *>(alignUp32(chunk->raw));
    return chunk;
}

void TilePool::refill(Array<TileBlock *> &stack, int n)
{
    if (n <= 0)
        return;
    // Room first, so that pushing below cannot fail half way.
    stack.reserve(n);
    ScratchBuf<TakenHeader, 1024> taken(n);
    int nTaken = 0;
    int placed = 0;

    // Gives free slots of one page to the waiting headers. Entries of taken below placed already
    // have a block and are on the stack; those from placed to nTaken are still waiting.
    auto takePageSlots = [&](TilePage *page) {
        for (int s = 0; s < kPageBlocks && placed < nTaken; ++s) {
            const uint32_t bit = slotBit(s);
            uint32_t &word = page->occupancy[s >> 5];
            if (word & bit)
                continue;
            word |= bit;
            ++page->used;
            const TakenHeader &t = taken.data[placed++];
            TileBlock *h = t.header;
            h->chunk = t.chunk;
            h->chunkSlot = static_cast<int16_t>(t.slot);
            h->pageSlot = static_cast<int16_t>(s);
            h->page = page;
            h->refCount = 0;
            page->slots[s] = h;
            stack.append(h);
        }
    };

    try {
        // Header slots: the first chunk with room, in increasing slot order.
        while (nTaken < n) {
            TileBlockChunk *chunk = nullptr;
            for (int i = 0; i < chunks.count && !chunk; ++i) {
                if (!chunks[i])
                    chunks[i] = newChunk();
                if (chunks[i]->used < kChunkHeaders)
                    chunk = chunks[i];
            }
            if (!chunk) {
                chunks.reserve(1);
                chunk = newChunk();
                chunks.append(chunk);
            }
            int want = kChunkHeaders - chunk->used;
            if (want > n - nTaken)
                want = n - nTaken;
            for (int s = 0; s < kChunkHeaders && want > 0; ++s) {
                uint32_t &word = chunk->occupancy[s >> 5];
                if (word == 0xFFFFFFFFu) {
                    // Skips a full word: at s = 32 this gives 63, and the loop's increment moves
                    // on to slot 64.
                    s |= 31;
                    continue;
                }
                const uint32_t bit = slotBit(s);
                if (word & bit)
                    continue;
                word |= bit;
                ++chunk->used;
                taken.data[nTaken++] = TakenHeader{chunk->headers + s, chunk, s};
                --want;
            }
        }

        // Block slots from the existing pages, lowest first.
        for (int i = 0; i < pages.count && placed < nTaken; ++i) {
            TilePage *page = pages[i];
            if (page && page->used < kPageBlocks)
                takePageSlots(page);
        }

        // New pages, each into the highest free list entry.
        while (placed < nTaken) {
            // Growing the list before the page exists means that the append below cannot fail and
            // lose the page.
            pages.reserve(1);
            TilePage *page = newPage();
            int entry = -1;
            for (int i = pages.count - 1; i >= 0; --i) {
                if (!pages[i]) {
                    entry = i;
                    break;
                }
            }
            if (entry >= 0)
                pages[entry] = page;
            else
                pages.append(page);
            takePageSlots(page);
        }
    } catch (...) {
        // Headers that got no block go back to their chunks; those already
        // pushed are good spares.
        for (int i = placed; i < nTaken; ++i) {
            const TakenHeader &t = taken.data[i];
            t.chunk->occupancy[t.slot >> 5] &= ~slotBit(t.slot);
            --t.chunk->used;
        }
        throw;
    }
}

// The caller must have taken the header off any stack. Its fields stay readable after the page is
// gone because headers live in chunk memory, not in the page.
void TilePool::giveBack(TileBlock *header)
{
    TilePage *page = header->page;
    page->occupancy[header->pageSlot >> 5] &= ~slotBit(header->pageSlot);
    // freePage may delete the page, so it is not touched after this point.
    if (--page->used <= 0)
        freePage(page);
    header->page = nullptr;
    TileBlockChunk *chunk = header->chunk;
    chunk->occupancy[header->chunkSlot >> 5] &= ~slotBit(header->chunkSlot);
    --chunk->used;
}

void TilePool::freePage(TilePage *page)
{
    for (int i = 0; i < pages.count; ++i) {
        if (pages[i] == page) {
            // The entry is nulled rather than removed, so other entries keep their places and
            // refill can fill the gap.
            pages[i] = nullptr;
            // With 4096-byte blocks the bound is 64 MiB / 512 KiB = 128 pages. A kept page holds
            // on to its run slot, so its run stays allocated as well.
            if (keptCount < keepBound()) {
                page->nextKept = kept;
                kept = page;
                ++keptCount;
            } else {
                destroyPage(page);
            }
            return;
        }
    }
}

bool TilePool::releaseKept()
{
    const bool any = kept != nullptr;
    while (TilePage *page = kept) {
        // The link is read first because destroyPage deletes the page that holds it.
        kept = page->nextKept;
        destroyPage(page);
    }
    keptCount = 0;
    return any;
}

} // namespace QZ

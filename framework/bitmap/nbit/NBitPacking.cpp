// Tiles held packed in memory: a tile whose version-3 record is below the
// packing threshold of its block size keeps only the record.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/nbit/NBitDepth_p.h"
#include "framework/bitmap/nbit/NBitRecords_p.h"
#include "framework/core/Memory.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/MemArc.h"
#include "framework/tiles/StackArc.h"

#include <cstring>
#include <utility>

namespace QZ {

using namespace nbit;

// ---- Shared record pages -----------------------------------------------------

namespace {

// Emptied pages, the last one first. Plain data: usable at any time of the
// program's start and end. One calling thread, as the tile pools.
struct KeptPages {
    // Head of a last-in, first-out list chained through nextKept; a page on it has live 0 and
    // belongs to nobody.
    NBitRecordPage *first;
    int count;
    bool hooked;
};
KeptPages g_keptPages = {nullptr, 0, false};

} // namespace

NBitRecordPage *nbit::takeRecordPage()
{
    NBitRecordPage *page = g_keptPages.first;
    if (page) {
        g_keptPages.first = page->nextKept;
        --g_keptPages.count;
    } else {
        // The release hook is registered only once a page has really been allocated; if
        // registering yields false, the next new page tries again.
        page = static_cast<NBitRecordPage *>(::operator new(NBitRecordPage::kBytes));
        if (!g_keptPages.hooked)
            g_keptPages.hooked = memAddKeptRelease(&releaseKeptRecordPages);
    }
    page->live = 1;
    page->nextKept = nullptr;
    return page;
}

void nbit::dropRecordPage(NBitRecordPage *page)
{
    // live counts the writer's hold plus one for each record placed in the page: a page with three
    // records still being filled stands at 4, and whichever hold goes last retires it.
    if (--page->live > 0)
        return;
    if (g_keptPages.count < kKeptRecordPages) {
        page->nextKept = g_keptPages.first;
        g_keptPages.first = page;
        ++g_keptPages.count;
    } else {
        ::operator delete(page);
    }
}

bool nbit::releaseKeptRecordPages()
{
    const bool any = g_keptPages.first != nullptr;
    while (NBitRecordPage *page = g_keptPages.first) {
        g_keptPages.first = page->nextKept;
        ::operator delete(page);
    }
    g_keptPages.count = 0;
    return any;
}

int nbit::keptRecordPages() { return g_keptPages.count; }

// ---- Packed entries ----------------------------------------------------------

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::PackedTile::clear()
{
    // page decides who owns bytes. With a page they point inside it and only the hold is dropped;
    // without one they are the entry's own array, or null in an empty entry, which delete[]
    // accepts.
    if (page) {
        dropRecordPage(page);
        page = nullptr;
    } else {
        delete[] bytes;
    }
    bytes = nullptr;
    count = 0;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::PackedTile::assign(const uint8_t *from, int n)
{
    if (!from || n <= 0) {
        clear();
        return;
    }
    // Copied before the old record is cleared, so from may point into this entry's own bytes, and
    // a failed allocation leaves the entry as it was.
    uint8_t *copy = new uint8_t[static_cast<size_t>(n)];
    std::memcpy(copy, from, static_cast<size_t>(n));
    clear();
    bytes = copy;
    count = n;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::PackedTile::share(NBitRecordPage *in, uint8_t *from, int n)
{
    ++in->live; // first: the old bytes may lie in the same page
    clear();
    page = in;
    bytes = from;
    count = n;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::PackedTile::swap(PackedTile &other)
{
    std::swap(bytes, other.bytes);
    std::swap(count, other.count);
    std::swap(page, other.page);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::SuperBlk::makePackedTable()
{
    if (!packed)
        packed = new PackedTile[16];
}

// The result tells whether tile k still had a block after the uniformity check, not whether it was
// packed: a record too large to be worth keeping also gives true.
template <class Tile, int Bits>
bool FBitmapNBit<Tile, Bits>::SuperBlk::packTile(int k)
{
    if (isUniform() || isPacked(k))
        return false;
    Tile &t = tiles[k];
    t.modified = 1;
    Depth<Tile>::checkUniform(t);
    if (!t.block)
        return false;
    // A threshold of 0 or less packs nothing: no record is coded to find
    // that out.
    if (theGlobal.packThreshold <= 0)
        return true;
    StackArc<8448> arc(3, -1);
    Depth<Tile>::writeRecord(t, arc, -1);
    const int n = arc.tell();
    // Integer division rounds down: with a block of 4096 bytes and a threshold of 50, a record of
    // 2047 bytes gives 49 and is packed, while 2048 gives 50 and keeps its block.
    if (n * 100 / kBlockBytes >= theGlobal.packThreshold)
        return true;
    makePackedTable();
    packed[k].assign(arc.data(), n);
    // The samples go only after the record is stored, so a failed allocation above loses nothing.
    // The 0 is a placeholder, not the tile's value: whoever reads the tile must call unpackTile or
    // test isPacked first.
    t.setUniform(0);
    return true;
}

template <class Tile, int Bits>
bool FBitmapNBit<Tile, Bits>::SuperBlk::packAll()
{
    bool any = false;
    // packTile stands first in the expression; the other way round, the first true would
    // short-circuit the remaining tiles.
    for (int k = 0; k < 16; ++k)
        any = packTile(k) || any;
    return any;
}

template <class Tile, int Bits>
bool FBitmapNBit<Tile, Bits>::SuperBlk::unpackTile(int k)
{
    if (isUniform() || !isPacked(k))
        return false;
    PackedTile &e = packed[k];
    MemArc arc(e.bytes, e.count);
    tiles[k].read(arc);
    // Cleared only after the read, which takes its input from these bytes; if the read throws, the
    // record is still there.
    e.clear();
    return true;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::compressIdleTiles()
{
    const int n = columns * rows;
    for (int s = 0; s < n; ++s) {
        SuperBlk &sb = superBlocks[s];
        if (sb.isUniform())
            continue;
        for (int k = 0; k < 16; ++k)
            sb.packTile(k);
    }
}

#define QZ_NBIT_PACKING(T, B) \
    template void FBitmapNBit<T, B>::PackedTile::clear(); \
    template void FBitmapNBit<T, B>::PackedTile::assign(const uint8_t *, int); \
    template void FBitmapNBit<T, B>::PackedTile::share(NBitRecordPage *, uint8_t *, int); \
    template void FBitmapNBit<T, B>::PackedTile::swap(PackedTile &); \
    template void FBitmapNBit<T, B>::SuperBlk::makePackedTable(); \
    template bool FBitmapNBit<T, B>::SuperBlk::packTile(int); \
    template bool FBitmapNBit<T, B>::SuperBlk::packAll(); \
    template bool FBitmapNBit<T, B>::SuperBlk::unpackTile(int); \
    template void FBitmapNBit<T, B>::compressIdleTiles();
// The template bodies are visible in this source alone, so a member defined here and called from
// another source must be in the list above or it will not link.
QZ_NBIT_FOR_EACH_DEPTH(QZ_NBIT_PACKING)

} // namespace QZ

// Tiles held packed in memory: a tile whose version-3 record is below the
// packing threshold of its block size keeps only the record.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/nbit/NBitDepth_p.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/MemArc.h"
#include "framework/tiles/StackArc.h"

#include <cstring>
#include <utility>

namespace QZ {

using namespace nbit;

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::PackedTile::clear()
{
    delete[] bytes;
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
    uint8_t *copy = new uint8_t[static_cast<size_t>(n)];
    std::memcpy(copy, from, static_cast<size_t>(n));
    delete[] bytes;
    bytes = copy;
    count = n;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::PackedTile::swap(PackedTile &other)
{
    std::swap(bytes, other.bytes);
    std::swap(count, other.count);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::SuperBlk::makePackedTable()
{
    if (!packed)
        packed = new PackedTile[16];
}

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
    if (n * 100 / kBlockBytes >= theGlobal.packThreshold)
        return true;
    makePackedTable();
    packed[k].assign(arc.data(), n);
    t.setUniform(0);
    return true;
}

template <class Tile, int Bits>
bool FBitmapNBit<Tile, Bits>::SuperBlk::packAll()
{
    bool any = false;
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
    template void FBitmapNBit<T, B>::PackedTile::swap(PackedTile &); \
    template void FBitmapNBit<T, B>::SuperBlk::makePackedTable(); \
    template bool FBitmapNBit<T, B>::SuperBlk::packTile(int); \
    template bool FBitmapNBit<T, B>::SuperBlk::packAll(); \
    template bool FBitmapNBit<T, B>::SuperBlk::unpackTile(int); \
    template void FBitmapNBit<T, B>::compressIdleTiles();
QZ_NBIT_FOR_EACH_DEPTH(QZ_NBIT_PACKING)

} // namespace QZ

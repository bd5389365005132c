#pragma once
#include "framework/core/Memory.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileSet.h"

#include <new>

namespace QZ {

// The work arrays of the transforms: n elements in one raw block of
// n x element size + 32 bytes, the elements from its first 32-byte
// boundary. build constructs every element (tiles empty and 16-bit), clear
// destroys them and keeps the block, release destroys them and frees it.
// The block comes from the framework allocator (ErrNoMemory on failure).
template <class T>
class ScratchTiles {
public:
    ScratchTiles() : raw(nullptr), items(nullptr), count(0) {}
    ScratchTiles(const ScratchTiles &) = delete;
    ScratchTiles &operator=(const ScratchTiles &) = delete;
    ~ScratchTiles() { release(); }

    T *build(int n)
    {
        release();
        if (n <= 0)
            return nullptr;
        raw = memAllocBlock(static_cast<size_t>(n) * sizeof(T) + 32);
        items = static_cast<T *>(alignUp32(raw));
        for (int i = 0; i < n; ++i)
            new (&items[i]) T();
        count = n;
        return items;
    }
    void clear()
    {
        for (int i = 0; i < count; ++i)
            items[i].~T();
        count = 0;
    }
    void release()
    {
        clear();
        memFree(raw);
        raw = nullptr;
        items = nullptr;
    }
    T &operator[](int i) { return items[i]; }

    void *raw;
    T *items;
    int count;
};

using ScratchTiles16 = ScratchTiles<PixBlk16<64, 64>>;
using ScratchTriples16 = ScratchTiles<TileRGB16>;
using ScratchTileSets16 = ScratchTiles<TileSet16>;

} // namespace QZ

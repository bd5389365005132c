/*
 * Places tile records by placement new at a 32-byte boundary inside a raw block, so each is
 * released by hand before raw, and never records, is freed.
 */
#include "framework/tiles/TileBuf8.h"

#include "framework/core/AlignedBuf.h"
#include "framework/core/Memory.h"

#include <new>

namespace QZ {

TileBuf8::~TileBuf8()
{
    releaseRecords();
    memFree(raw);
}

void TileBuf8::allocate(int n)
{
    releaseRecords();
    memFree(raw);
    raw = nullptr;
    records = nullptr;
    // Emptied before allocating, so that a throw leaves nothing to release or free a second time.
    count = 0;
    if (n < 0)
        n = 0;
    // The 32 spare bytes leave room to move the start up to the boundary.
    raw = memAllocBlock(sizeof(PixBlk8<64, 64>) * static_cast<size_t>(n) + 32);
    records = static_cast<PixBlk8<64, 64> *>(alignUp32(raw));
    for (int i = 0; i < n; ++i)
        new (records + i) PixBlk8<64, 64>();
    count = n;
}

void TileBuf8::clear()
{
    releaseRecords();
    memFree(raw);
    raw = nullptr;
    records = nullptr;
    count = 0;
}

void TileBuf8::releaseRecords()
{
    for (int i = 0; i < count; ++i)
        records[i].release();
}

} // namespace QZ

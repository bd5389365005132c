/*
 * Provides 32-byte-aligned storage by over-allocating and rounding up, keeping raw for freeing and
 * data for use. Blocks are taken in alloc and freed in release, and alloc releases first, so a
 * failed allocation leaves the buffer empty.
 */
#include "framework/core/AlignedBuf.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/Memory.h"

#include <new>

namespace QZ {

bool AlignedBuf::fromOrdinaryHeap = false;

AlignedBuf::~AlignedBuf() { release(); }

void AlignedBuf::alloc(int n, size_t itemSize)
{
    release();
    if (n < 0)
        throw ErrNoMemory;
    // Rounding up skips at most 31 bytes: raw at 0x1008 gives data at 0x1020, 24 bytes on.
    const size_t size = static_cast<size_t>(n) * itemSize + 32;
    // Remembered per block, because fromOrdinaryHeap may change before release has to pick the
    // matching free.
    heapBlock_ = fromOrdinaryHeap;
    raw = heapBlock_ ? ::operator new(size) : memAllocBlock(size);
    data = alignUp32(raw);
    count = n;
}

void AlignedBuf::resize(int n)
{
    if (count == n)
        return;
    alloc(n, 1);
}

void AlignedBuf::readBlob(ARCBase &archive)
{
    const int32_t n = archive.readInt32();
    if (n < 0)
        throw ErrBadData;
    resize(n);
    if (n > 0)
        archive.readExact(data, n);
}

void Blob::write(ARCBase &archive) const
{
    archive.writeInt32(count);
    if (count > 0)
        archive.write(data, count);
}

void AlignedBuf::release()
{
    if (heapBlock_)
        ::operator delete(raw);
    else
        memFree(raw);
    heapBlock_ = false;
    raw = data = nullptr;
    count = 0;
}

void CacheEntryList::setEntryValue64(uint32_t low, uint32_t high)
{
    // Halves 0 and 0x3FF00000 combine to 0x3FF0000000000000, the double 1.0.
    const uint64_t v = (static_cast<uint64_t>(high) << 32) | low;
    for (int i = 0; i < entries.count; ++i)
        std::memcpy(entries.bytes() + 8 * static_cast<size_t>(i), &v, 8);
}

} // namespace QZ

#include "framework/core/AlignedBuf.h"

#include "framework/core/Err.h"
#include "framework/core/Memory.h"

namespace QZ {

AlignedBuf::~AlignedBuf() { memFree(raw); }

void AlignedBuf::alloc(int n, size_t itemSize)
{
    release();
    if (n < 0)
        throw ErrNoMemory;
    raw = memAllocBlock(static_cast<size_t>(n) * itemSize + 32);
    data = alignUp32(raw);
    count = n;
}

void AlignedBuf::release()
{
    memFree(raw);
    raw = data = nullptr;
    count = 0;
}

ScratchBuffer::ScratchBuffer()
    : inlineData(alignUp32(inlineArea)), data(inlineData), heapRaw(nullptr), heapData(nullptr), size(0)
{
}

ScratchBuffer::~ScratchBuffer() { memFree(heapRaw); }

void ScratchBuffer::init(int n)
{
    memFree(heapRaw);
    heapRaw = heapData = nullptr;
    size = n;
    inlineData = alignUp32(inlineArea);
    if (n > kInline) {
        heapRaw = memAllocBlock(static_cast<size_t>(n) + 32);
        heapData = alignUp32(heapRaw);
        data = heapData;
    } else {
        data = inlineData;
    }
}

} // namespace QZ

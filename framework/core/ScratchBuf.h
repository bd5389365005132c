#pragma once
#include "framework/core/AlignedBuf.h"
#include "framework/core/Memory.h"

#include <cstddef>

namespace QZ {

// Stack work area for items of one type: room for N items inside the object
// and a heap block beyond that, the data 32-byte aligned either way (the
// sample kernels rely on it). The data points at the inline area until a
// reserve asks for more. Not copyable.
template <typename T, int N>
class ScratchBuf {
public:
    ScratchBuf() : data(static_cast<T *>(alignUp32(inlineArea))), heap(nullptr), count(0) {}
    explicit ScratchBuf(int n) : ScratchBuf() { reserve(n); }
    ScratchBuf(const ScratchBuf &) = delete;
    ScratchBuf &operator=(const ScratchBuf &) = delete;
    ~ScratchBuf() { memFree(heap); }

    // Room for n items (n <= 0: none) and the data pointer to it. Up to N
    // items stay inline; more take a heap block of n * sizeof(T) + 32 bytes,
    // replacing (and freeing) one taken by an earlier call. Throws
    // ErrNoMemory when the heap block cannot be had.
    T *reserve(int n)
    {
        memFree(heap);
        heap = nullptr;
        count = n < 0 ? 0 : n;
        if (count <= N) {
            data = static_cast<T *>(alignUp32(inlineArea));
        } else {
            heap = memAllocBlock(static_cast<size_t>(count) * sizeof(T) + 32);
            data = static_cast<T *>(alignUp32(heap));
        }
        return data;
    }

    alignas(T) unsigned char inlineArea[N * sizeof(T) + 32];
    T *data;
    void *heap;
    int count;
};

// The byte work area of the drawing code: up to 4096 bytes inside the
// object, larger requests on the heap.
class ScratchBuffer : public ScratchBuf<uint8_t, 4096> {
public:
    static constexpr int kInline = 4096;

    ScratchBuffer() = default;
    explicit ScratchBuffer(int n) { init(n); }
    // Room for n bytes, as reserve. Throws ErrNoMemory when the heap block
    // cannot be had.
    void init(int n) { reserve(n); }
    uint8_t *bytes() const { return data; }
};

} // namespace QZ

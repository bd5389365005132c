#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace QZ {

class ARCBase;

// Round a pointer up to the next multiple of 32 bytes.
inline void *alignUp32(void *p)
{
    return reinterpret_cast<void *>((reinterpret_cast<uintptr_t>(p) + 31) & ~uintptr_t(31));
}

// Heap block whose data starts on a 32-byte boundary (sample buffers, encoded
// JPEG data). Allocation failure throws ErrNoMemory; with fromOrdinaryHeap
// (the mail program's switch, set at its start) the block comes from the
// ordinary heap and a failure throws std::bad_alloc.
class AlignedBuf {
public:
    static bool fromOrdinaryHeap;

    AlignedBuf() : raw(nullptr), data(nullptr), count(0), heapBlock_(false) {}
    AlignedBuf(const AlignedBuf &) = delete;
    AlignedBuf &operator=(const AlignedBuf &) = delete;
    ~AlignedBuf();

    // n items of itemSize bytes, not initialised; any earlier block is freed
    // first. A negative n or an exhausted allocator throws ErrNoMemory.
    void alloc(int n, size_t itemSize);
    void allocBytes(int n) { alloc(n, 1); }
    void allocShorts(int n) { alloc(n, 2); }
    void allocLongs(int n) { alloc(n, 4); }
    void allocInts(int n) { alloc(n, 4); }
    void allocEntries8(int n) { alloc(n, 8); }
    // n entries of 16 bytes, the first 32-bit word of each set to 0.
    void allocEntries16(int n)
    {
        alloc(n, 16);
        for (int i = 0; i < n; ++i)
            std::memset(bytes() + 16 * static_cast<size_t>(i), 0, 4);
    }
    // n bytes: nothing when the buffer holds n already, else the old block
    // is freed and a new one (not initialised) taken. Failures as alloc.
    void resize(int n);
    // An int32 length n and n bytes from the archive; the block is taken
    // anew only when n differs from the count. A negative n or short data
    // throws ErrBadData (the buffer then holds n bytes, unfilled).
    void readBlob(ARCBase &archive);
    // Frees the block and leaves the buffer empty (as constructed); an empty
    // buffer stays empty, so it may be repeated. Never fails.
    void release();

    uint8_t *bytes() const { return static_cast<uint8_t *>(data); }
    uint16_t *shorts() const { return static_cast<uint16_t *>(data); }

    void *raw;
    void *data;
    int count;

private:
    bool heapBlock_; // raw came from the ordinary heap
};

// A byte block a record carries as it stands: readBlob's int32 length and
// bytes, written back by write.
class Blob : public AlignedBuf {
public:
    // The int32 length, then that many bytes; fails only as the archive's
    // write does.
    void write(ARCBase &archive) const;
};

// A list of 8-byte cache entries, each one 64-bit value (a weight: the
// callers set the halves of the double 1.0), 8-byte aligned in memory.
class CacheEntryList {
public:
    // n entries, not initialised; failures as AlignedBuf::alloc.
    void alloc(int n) { entries.allocEntries8(n); }
    int count() const { return entries.count; }
    uint64_t entryValue(int i) const
    {
        uint64_t v;
        std::memcpy(&v, entries.bytes() + 8 * static_cast<size_t>(i), 8);
        return v;
    }
    // Stores the 64-bit value of the two halves into every entry.
    void setEntryValue64(uint32_t low, uint32_t high);

private:
    AlignedBuf entries;
};

} // namespace QZ

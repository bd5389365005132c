#pragma once
#include <cstdint>

namespace QZ {

// A flat 16-bit plane: stride x height samples row by row, or none while
// every sample is the constant. The samples are shared copy on write; an
// 8-byte header in front of them holds the reference count in its first
// 32-bit word.
class Plane16 {
public:
    Plane16() : data(nullptr), constant(0), stride(0), height(0), modified(0) {}
    Plane16(int strideSamples, int rows, uint16_t value)
        : data(nullptr), constant(value), stride(strideSamples), height(rows), modified(0)
    {
    }
    Plane16(const Plane16 &) = delete;
    Plane16 &operator=(const Plane16 &) = delete;
    ~Plane16() { releaseSharedData(); }

    // A plane without samples gets stride x height of its own (count 1),
    // filled with the constant when fill is set, and modified 1; a plane
    // with samples is left untouched. Throws ErrNoMemory, leaving the plane
    // uniform, when the block cannot be had.
    void allocData(bool fill);
    // Drops this plane's reference to its samples (freeing them at 0); the
    // plane becomes uniform. No failure.
    void releaseSharedData();
    // n > 0: a fresh block of n samples (count 1, undefined) becomes data.
    // The previous block is not released: callers drop it first. Throws
    // ErrNoMemory when the block cannot be had.
    void newData(int n);
    // Samples counted twice or more are replaced by a private copy of
    // stride x height samples. Throws ErrNoMemory, leaving the sharing as it
    // was, when the copy cannot be had.
    void makeUnique();

    uint16_t *data;
    uint16_t constant;
    int32_t stride;
    int32_t height;
    uint8_t modified;
};

// The planes of one area (up to four, 0 .. count - 1 in use) and the size of
// the area they cover, which the creator sets after construction.
class Plane16Set {
public:
    Plane16Set() : count(0), width(0), height(0) {}
    Plane16Set(const Plane16Set &) = delete;
    Plane16Set &operator=(const Plane16Set &) = delete;

    // Plane i (0..3; not checked).
    Plane16 *plane(int i) { return &planes[i]; }

    int32_t count;
    Plane16 planes[4];
    int32_t width;
    int32_t height;
};

} // namespace QZ

#pragma once
#include "framework/tiles/PixBlk.h"

namespace QZ {

// A 32-byte aligned array of 8-bit tile records in one raw block (temporary
// 8-bit views of deeper tiles, scratch tile arrays).
class TileBuf8 {
public:
    TileBuf8() : raw(nullptr), records(nullptr), count(0) {}
    TileBuf8(const TileBuf8 &) = delete;
    TileBuf8 &operator=(const TileBuf8 &) = delete;
    // Releases every record, then frees the block.
    ~TileBuf8();

    // n records, each uniform 0 with 8 bits; what the buffer held before is
    // released and freed first. Throws ErrNoMemory when the block cannot be
    // had (the buffer is then empty).
    void allocate(int n);
    // Releases every record; the block and the count stay. No failure.
    void releaseRecords();
    // Releases every record, frees the block; count 0. No failure.
    void clear();

    void *raw;
    PixBlk8<64, 64> *records;
    int count;
};

} // namespace QZ

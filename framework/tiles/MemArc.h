#pragma once
#include "framework/core/ARCBase.h"

#include <cstdint>

namespace QZ {

// Archive over a block of memory that the caller owns (a packed tile record,
// a clipboard payload): reads and writes go to data + position. The block's
// length bounds every access: a read or write that would pass it throws
// ErrBadData and moves nothing. The archive never frees the block.
class MemArc : public ARCBase {
public:
    // Version 0, level -1.
    MemArc(void *data, int length, int position = 0);

    void readExact(void *buffer, int length) override;
    void write(const void *buffer, int length) override;
    bool isRandomAccess() override { return true; }
    int tell() override { return position; }
    // False, leaving the position, for a position outside 0..length.
    bool seek(int p) override;
    void readByte(uint8_t *out) override;
    void readShort(int16_t *out) override;
    void readLong(int32_t *out) override;

    uint8_t *data;
    int32_t length;
    int32_t position;

private:
    // Throws ErrBadData unless n bytes lie between position and length.
    void need(int n) const;
};

} // namespace QZ

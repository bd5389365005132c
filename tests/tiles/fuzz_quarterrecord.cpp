// Quarter records of 8 and 16 bits: arbitrary bytes are read or refused.
// Read as samples, the input must survive an 8-bit quarter record written at
// any version and level.
#include "framework/core/BuffArc.h"
#include "framework/core/Memory.h"
#include "framework/tiles/PixBlk.h"
#include "tests/tiles/FuzzUtil.h"

using namespace QZ;

// The first input byte picks the direction, sample width, version, level and quadrant; the rest is
// the payload. It is either read directly as a quarter record or repeated into a 64 by 64 tile, of
// which one quarter is written, read back and compared by value, record length and rows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const bool wide = data[0] & 1;
    const bool fromBytesAsSamples = data[0] & 2;
    const int version = (data[0] >> 2) & 3;
    const int level = (data[0] >> 4) & 7;
    const uint8_t *p = data + 1;
    const size_t n = size - 1;
    uint16_t value = 0;
    if (!fromBytesAsSamples) {
        BuffArc in;
        in.write(p, static_cast<int>(n));
        in.seek(0);
        QZFuzz::readOrRefuse([&] {
            if (wide)
                memFree(PixBlk16<64, 64>::readQuarter(in, value));
            else
                memFree(PixBlk8<64, 64>::readQuarter(in, value));
        });
        return 0;
    }
    std::vector<uint8_t> tile(4096);
    // The size check leaves n at 1 or more, so the modulo is defined for the shortest input.
    for (size_t i = 0; i < tile.size(); ++i)
        tile[i] = p[i % n];
    const int qx = data[0] >> 7, qy = (data[0] >> 6) & 1;
    BuffArc out;
    out.version = version;
    PixBlk8<64, 64>::writeQuarter(out, tile.data(), 0x1234, qx, qy, level);
    out.seek(0);
    uint8_t *back = PixBlk8<64, 64>::readQuarter(out, value);
    if (!back || value != 0x1234 || out.tell() != out.size())
        QZFuzz::mismatch("quarter record");
    // Quarter rows lie 32 bytes apart and tile rows 64: with qx = qy = 1, row 0 is compared with
    // tile offset 32 * 64 + 32 = 2080.
    for (int r = 0; r < 32; ++r)
        if (std::memcmp(back + r * 32, tile.data() + (qy * 32 + r) * 64 + qx * 32, 32) != 0)
            QZFuzz::mismatch("quarter samples");
    memFree(back);
    return 0;
}

// The 1-bit tile record and quadrant record readers: arbitrary records are
// read or refused; a record that was read is written and read back to the
// same tile.
#include "framework/core/BuffArc.h"
#include "framework/tiles/PixBlk.h"
#include "tests/tiles/FuzzUtil.h"

#include <cstring>
#include <new>

using namespace QZ;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    BuffArc arc;
    arc.write(data + 1, static_cast<int>(size - 1));
    arc.seek(0);
    if (data[0] & 1) {
        uint16_t value = 0;
        uint8_t *quadrant = nullptr;
        QZFuzz::decodeOrRefuse([&] { quadrant = PixBlk1<64, 64>::readQuadrant(arc, &value); });
        ::operator delete(quadrant);
        return 0;
    }
    PixBlk1<64, 64> tile;
    if (!QZFuzz::decodeOrRefuse([&] { tile.read(arc); }))
        return 0;
    BuffArc out;
    tile.write(out);
    out.seek(0);
    PixBlk1<64, 64> again(0xFFFF);
    again.read(out);
    if (again.value != tile.value || again.modified != tile.modified ||
        (again.block == nullptr) != (tile.block == nullptr))
        QZFuzz::mismatch("record fields");
    if (tile.block && std::memcmp(again.block, tile.block, PixBlk1<64, 64>::kBlockBytes) != 0)
        QZFuzz::mismatch("bits");
    return 0;
}

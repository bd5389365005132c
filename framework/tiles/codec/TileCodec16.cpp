// Tile codec of 16-bit tiles: the 8-bit record and block grammar on two-byte
// samples, and encoding 18, a complete 8-bit record of the high bytes for a
// tile whose every sample is an 8-bit value widened (v * 257).
#include "framework/core/Memory.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/codec/TileCodec_p.h"

namespace QZ {

using namespace tilecodec;

void Tile16::write(ARCBase &arc, int32_t level)
{
    modified = 1;
    checkUniform();
    uint8_t out[5 + 5 + kMaxCodedBytes];
    put16(out, value);
    out[2] = modified;
    out[3] = bits;
    if (!block) {
        put32(out + 4, 0);
        arc.write(out, 8);
        return;
    }
    const uint16_t *s = data();
    if (isByteDoubled(s, kSamples)) {
        out[4] = kWidened8;
        arc.write(out, 5 + codeWidenedBody(out + 5, value, s, level, arc.version));
        return;
    }
    out[4] = kCoded;
    BlockEncoder<uint16_t> encoder(recordLevel(arc.version, level), arc.version);
    arc.write(out, 5 + encoder.encode(64, 64, s, 0, out + 5));
}

void Tile16::read(ARCBase &arc)
{
    readTileRecord(*this, arc, [&arc](uint8_t encoding, Tile16 &t) {
        if (encoding != kWidened8)
            return false;
        Tile8 narrow;
        narrow.read(arc);
        t.assignFrom8(narrow);
        return true;
    });
}

uint16_t *Tile16::readQuarter(ARCBase &arc, uint16_t &value) { return readQuarterRecord<uint16_t>(arc, value); }

} // namespace QZ

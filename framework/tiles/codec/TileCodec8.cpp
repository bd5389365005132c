// Tile codec of 8-bit tiles: tile and quarter records around coded blocks.
//
// Tile record: value (2), modified (1, written 0), bits (1, 8), encoding (1):
// 0 uniform, then three bytes 0; 1 raw (read only), three skipped bytes and
// 4096 samples; 2 one coded block of 64 x 64 samples.
#include "framework/core/Memory.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/codec/TileCodec_p.h"

namespace QZ {

using namespace tilecodec;

namespace {

// The bytes of a record whose tile has a block and samples that are not all
// equal: the form the 16-bit codec embeds as well. Returns the length.
int codeRecord8(uint8_t *out, uint16_t value, const uint8_t *samples, int level, int version)
{
    put16(out, value);
    out[2] = 0;
    out[3] = 8;
    out[4] = kCoded;
    BlockEncoder<uint8_t> encoder(recordLevel(version, level), version);
    return 5 + encoder.encode(64, 64, samples, 0, out + 5);
}

} // namespace

namespace tilecodec {

int codeWidenedBody(uint8_t *out, uint16_t value16, const uint16_t *samples, int level, int version)
{
    uint8_t high[64 * 64];
    for (int i = 0; i < 64 * 64; ++i)
        high[i] = static_cast<uint8_t>(samples[i] >> 8);
    return codeRecord8(out, static_cast<uint16_t>((value16 >> 8) * 257), high, level, version);
}

} // namespace tilecodec

void Tile8::write(ARCBase &arc, int32_t level)
{
    modified = 1;
    checkUniform();
    uint8_t out[5 + kMaxCodedBytes];
    if (!block) {
        put16(out, value);
        out[2] = modified;
        out[3] = bits;
        put32(out + 4, 0);
        arc.write(out, 8);
        return;
    }
    arc.write(out, codeRecord8(out, value, data(), level, arc.version));
}

void Tile8::read(ARCBase &arc)
{
    readTileRecord(*this, arc, [](uint8_t, Tile8 &) { return false; });
}

void Tile8::writeQuarter(ARCBase &arc, const uint8_t *samples, uint16_t value, int qx, int qy, int level)
{
    uint8_t out[5 + 32 * 32 + 2];
    put16(out, value);
    out[2] = samples ? 1 : 0;
    out[3] = 8;
    if (!samples) {
        put32(out + 4, 0);
        arc.write(out, 8);
        return;
    }
    out[4] = kCoded;
    uint8_t quadrant[32 * 32];
    copyQuadrantOut(64, 64, qx, qy, samples, quadrant);
    // The level goes on as given: a quarter record may split at any version.
    BlockEncoder<uint8_t> encoder(level, arc.version);
    arc.write(out, 5 + encoder.encode(32, 32, quadrant, 0, out + 5));
}

uint8_t *Tile8::readQuarter(ARCBase &arc, uint16_t &value) { return readQuarterRecord<uint8_t>(arc, value); }

} // namespace QZ

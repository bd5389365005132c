// Tile codec of 16-bit tiles: the 8-bit record and block grammar on two-byte
// samples, and encoding 18, a complete 8-bit record of the high bytes for a
// tile whose every sample is an 8-bit value widened (v * 257).
#include "framework/core/Memory.h"
#include "framework/tiles/codec/TileCodec_p.h"

namespace QZ {

using namespace tilecodec;

namespace {

void skipThree(ARCBase &arc)
{
    uint8_t pad[3];
    arc.readExact(pad, 3);
}

} // namespace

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
    release();
    int16_t v;
    uint8_t flag, depth, encoding;
    arc.readShort(&v);
    arc.readByte(&flag);
    arc.readByte(&depth); // the record's depth byte; the tile keeps its own
    arc.readByte(&encoding);
    value = static_cast<uint16_t>(v);
    modified = flag;
    if (encoding == kUniform) {
        skipThree(arc);
        return;
    }
    allocBlock();
    if (!block)
        throw ErrNoTileMemory;
    modified = 1;
    try {
        if (encoding == kRaw) {
            skipThree(arc);
            makeUnique();
            arc.readExact(data(), kBlockBytes);
        } else if (encoding == kCoded) {
            makeUnique();
            decodeBlock(64, 64, data(), arc);
        } else if (encoding == kWidened8) {
            Tile8 narrow;
            narrow.read(arc);
            assignFrom8(narrow);
        } else {
            QZGlobal::throwError(ErrBadData);
        }
    } catch (...) {
        release();
        throw;
    }
    checkUniform();
}

int Tile16::encodeBlock(int w, int h, const uint16_t *samples, int depth, int level, int version, uint8_t *out)
{
    BlockEncoder<uint16_t> encoder(level, version);
    return encoder.encode(w, h, samples, depth, out);
}

void Tile16::decodeBlock(int w, int h, uint16_t *out, ARCBase &arc) { tilecodec::decodeBlock(w, h, out, arc); }

uint16_t *Tile16::readQuarter(ARCBase &arc, uint16_t &value)
{
    int16_t v;
    uint8_t present, depth, encoding;
    arc.readShort(&v);
    arc.readByte(&present);
    arc.readByte(&depth);
    arc.readByte(&encoding);
    value = static_cast<uint16_t>(v);
    if (encoding == kUniform) {
        skipThree(arc);
        return nullptr;
    }
    uint16_t *samples = static_cast<uint16_t *>(memAllocBlock(32 * 32 * 2));
    try {
        if (encoding == kRaw) {
            skipThree(arc);
            arc.readExact(samples, 32 * 32 * 2);
        } else if (encoding == kCoded) {
            decodeBlock(32, 32, samples, arc);
        } else {
            QZGlobal::throwError(ErrBadData);
        }
    } catch (...) {
        memFree(samples);
        throw;
    }
    return samples;
}

void Tile16::extractQuadrant(int w, int h, int qx, int qy, const uint16_t *samples, uint16_t *out)
{
    tilecodec::extractQuadrant(w, h, qx, qy, samples, out);
}

void Tile16::insertQuadrant(int w, int h, int qx, int qy, uint16_t *samples, const uint16_t *quadrant)
{
    tilecodec::insertQuadrant(w, h, qx, qy, samples, quadrant);
}

} // namespace QZ

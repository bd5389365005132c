// Coded blocks of both depths: the encoder with its fixed costs and
// quadtree, the guarded decoder, and the sample tests the records use.
#include "framework/tiles/codec/BlockCodec.h"

#include "framework/tiles/codec/TileCodec_p.h"

#include <cstring>

namespace QZ {
namespace tilecodec {

namespace {

// True when samples[0, count) all equal s; the ends are compared first.
template <typename S>
bool allEqualTo(const S *d, int count, S s)
{
    if (d[count - 1] != s)
        return false;
    uint64_t pattern = 0;
    for (unsigned i = 0; i < 8 / sizeof(S); ++i)
        pattern = pattern << (8 * sizeof(S)) | s;
    const int perWord = static_cast<int>(8 / sizeof(S));
    int i = 0;
    for (; i + perWord <= count; i += perWord) {
        uint64_t w;
        std::memcpy(&w, d + i, 8);
        if (w != pattern)
            return false;
    }
    for (; i < count; ++i)
        if (d[i] != s)
            return false;
    return true;
}

} // namespace

int encodeBlock(int w, int h, const uint8_t *samples, int depth, int level, int version, uint8_t *out)
{
    BlockEncoder<uint8_t> encoder(level, version);
    return encoder.encode(w, h, samples, depth, out);
}
int encodeBlock(int w, int h, const uint16_t *samples, int depth, int level, int version, uint8_t *out)
{
    BlockEncoder<uint16_t> encoder(level, version);
    return encoder.encode(w, h, samples, depth, out);
}

void decodeBlock(int w, int h, uint8_t *out, ARCBase &arc) { decodeBlockOf(w, h, out, arc); }
void decodeBlock(int w, int h, uint16_t *out, ARCBase &arc) { decodeBlockOf(w, h, out, arc); }

void extractQuadrant(int w, int h, int qx, int qy, const uint8_t *samples, uint8_t *out)
{
    copyQuadrantOut(w, h, qx, qy, samples, out);
}
void extractQuadrant(int w, int h, int qx, int qy, const uint16_t *samples, uint16_t *out)
{
    copyQuadrantOut(w, h, qx, qy, samples, out);
}

void insertQuadrant(int w, int h, int qx, int qy, uint8_t *samples, const uint8_t *quadrant)
{
    copyQuadrantIn(w, h, qx, qy, samples, quadrant);
}
void insertQuadrant(int w, int h, int qx, int qy, uint16_t *samples, const uint16_t *quadrant)
{
    copyQuadrantIn(w, h, qx, qy, samples, quadrant);
}

bool allEqual(int n, const uint8_t *samples) { return n <= 0 || allEqualTo(samples, n, samples[0]); }
bool allEqual(int n, const uint16_t *samples) { return n <= 0 || allEqualTo(samples, n, samples[0]); }

bool isByteDoubled(const uint16_t *samples, int n)
{
    // Both bytes of a sample equal: the low byte of s ^ (s >> 8) is 0. Runs
    // of 64 without a test inside keep the loop vectorisable.
    int i = 0;
    for (; i + 64 <= n; i += 64) {
        unsigned diff = 0;
        for (int k = 0; k < 64; ++k)
            diff |= (samples[i + k] ^ (samples[i + k] >> 8)) & 0xFF;
        if (diff)
            return false;
    }
    for (; i < n; ++i)
        if ((samples[i] ^ (samples[i] >> 8)) & 0xFF)
            return false;
    return true;
}

} // namespace tilecodec
} // namespace QZ

// Mask products and masked stores on whole tiles.
#include "framework/tiles/PixBlk.h"

#include "framework/core/Err.h"
#include "framework/display/base/MixKernels.h"

#include <cstring>

namespace QZ {

using Tile8 = PixBlk8<64, 64>;
using Tile16 = PixBlk16<64, 64>;

namespace {

// The 16-bit mask product: t + (t >> 15), t = floor(a * b / 65536), so
// that full x full is full.
inline uint16_t product16(unsigned a, unsigned b)
{
    const unsigned t = (a * b) >> 16;
    return static_cast<uint16_t>(t + (t >> 15));
}

// 16-bit weight w'' = w + (w >> 15) out of 65536: c moved toward b.
inline unsigned mixValue16(unsigned c, unsigned b, unsigned w)
{
    const int64_t d = (static_cast<int64_t>(b) - static_cast<int64_t>(c)) * static_cast<int64_t>(w + (w >> 15));
    return static_cast<unsigned>(static_cast<int64_t>(c) + (d >> 16));
}

} // namespace

// x -> product16(x, v); pairs of 0 stay, pairs of 0xFFFF become v.
void Tile16::multiplyValue(unsigned v)
{
    v &= 0xFFFF;
    if (v == 0) {
        release();
        value = 0;
        modified = 0;
        return;
    }
    if (v == 0xFFFF)
        return;
    if (!block) {
        value = value == 0xFFFF ? static_cast<uint16_t>(v) : product16(value, v);
        return;
    }
    makeUnique();
    uint16_t *d = data();
    for (int i = 0; i < kSamples; i += 2) {
        const unsigned a = d[i], b = d[i + 1];
        if ((a | b) == 0)
            continue;
        if ((a & b) == 0xFFFF) {
            d[i] = d[i + 1] = static_cast<uint16_t>(v);
            continue;
        }
        d[i] = product16(a, v);
        d[i + 1] = product16(b, v);
    }
    modified = 1;
}

// d -> product16(d, s), group by group: an other pair of 0 clears, of
// 0xFFFF keeps; a this pair of 0 stays, of 0xFFFF takes the other pair.
void Tile16::multiply(const PixBlk16 &other)
{
    if (!other.block) {
        if (other.value == 0) {
            release();
            value = 0;
            modified = 0;
        } else if (other.value != 0xFFFF) {
            multiplyValue(other.value);
        }
        return;
    }
    if (!block) {
        if (value == 0)
            return;
        if (value == 0xFFFF) {
            assign(other);
            return;
        }
        prepare(true);
    }
    makeUnique();
    uint16_t *d = data();
    const uint16_t *s = other.data();
    for (int i = 0; i < kSamples; i += 2) {
        const unsigned s0 = s[i], s1 = s[i + 1];
        if ((s0 | s1) == 0) {
            d[i] = d[i + 1] = 0;
            continue;
        }
        if ((s0 & s1) == 0xFFFF)
            continue;
        const unsigned d0 = d[i], d1 = d[i + 1];
        if ((d0 | d1) == 0)
            continue;
        if ((d0 & d1) == 0xFFFF) {
            d[i] = static_cast<uint16_t>(s0);
            d[i + 1] = static_cast<uint16_t>(s1);
            continue;
        }
        d[i] = product16(d0, s0);
        d[i + 1] = product16(d1, s1);
    }
    modified = 1;
}

// d -> d + floor((t - d) * w' / 256), t the source sample (or value >> 8),
// w the mask sample (or the uniform mask's high byte).
void Tile8::blendMasked(const PixBlk8 &source, const PixBlk8 &mask)
{
    if (mask.block) {
        prepare(true);
        makeUnique();
        if (source.block)
            mixSamplesByMask8(data(), source.data(), mask.data(), 512);
        else
            mixValueByMask8(data(), source.value >> 8, mask.data(), 512);
        modified = 1;
        return;
    }
    const unsigned w = mask.value;
    if (w == 0)
        return;
    if (w == 0xFFFF) {
        assign(source);
        return;
    }
    if (source.block) {
        prepare(true);
        makeUnique();
        mixSamplesByWeight8(data(), source.data(), w >> 8, 512);
    } else if (!block) {
        // Both uniform: mixed on the stored 16-bit values.
        value = static_cast<uint16_t>((mixValue16(value, source.value, w) >> 8) * 257);
    } else {
        makeUnique();
        mixValueByWeight8(data(), source.value >> 8, w >> 8, 512);
    }
    modified = 1;
}

void Tile8::blendSamples(const uint8_t *sourceSamples, unsigned sourceValue, const PixBlk8 &mask)
{
    PixBlk8 source(sourceValue);
    if (sourceSamples) {
        source.allocBlock();
        if (!source.block)
            throw ErrNoTileMemory;
        std::memcpy(source.data(), sourceSamples, kBlockBytes);
    }
    source.modified = 1;
    blendMasked(source, mask);
}

void Tile8::putMasked(const uint8_t *buffer, unsigned value16, const PixBlk8 &mask)
{
    if (!mask.block) {
        if (mask.value == 0)
            return;
        if (mask.value == 0xFFFF) {
            // The copy is made before the tile changes.
            PixBlk8 source(value16);
            if (buffer) {
                source.allocBlock();
                if (!source.block)
                    throw ErrNoTileMemory;
                std::memcpy(source.data(), buffer, kBlockBytes);
                source.modified = 1;
            }
            assign(source);
            return;
        }
    }
    blendSamples(buffer, value16, mask);
}

} // namespace QZ

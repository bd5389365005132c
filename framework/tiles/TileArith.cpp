// Tile arithmetic: inversion, products, quotients, screens, sums,
// thresholds and histograms of whole 8- and 16-bit tiles, with the
// shortcuts that keep uniform tiles uniform and skip groups of samples that
// are all 0 or all full.
#include "framework/tiles/TileArith.h"
#include "framework/tiles/TileArith_p.h"

#include "framework/core/QZGlobal.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileUniform_p.h"

#include <cstring>

namespace QZ {

// The plain product by a value, the definition TileArith_sse2.cpp must match.
namespace tilearith {

void multiplyPlain(uint16_t *d, unsigned v, int n)
{
    for (int i = 0; i < n; i += 2) {
        const unsigned a = d[i], b = d[i + 1];
        if ((a | b) == 0)
            continue;
        if ((a & b) == 0xFFFF) {
            d[i] = d[i + 1] = static_cast<uint16_t>(v);
            continue;
        }
        d[i] = static_cast<uint16_t>(product16(a, v));
        d[i + 1] = static_cast<uint16_t>(product16(b, v));
    }
}

} // namespace tilearith

namespace {

inline unsigned screen16(unsigned a, unsigned b) { return product16(a ^ 0xFFFF, b ^ 0xFFFF) ^ 0xFFFF; }

using tileops::becomeUniform;
using tileops::groupAt;

// The products by v (16-bit) that need no samples: 0 empties the tile, full
// keeps it, a uniform tile takes the product of its value. Otherwise false,
// with the block made unique for the samples' product.
template <class Tile>
bool multipliedWithoutSamples(Tile &t, unsigned v)
{
    if (v == 0) {
        becomeUniform(t, 0);
        return true;
    }
    if (v == 0xFFFF)
        return true;
    if (!t.block) {
        t.value = static_cast<uint16_t>(t.value == 0xFFFF ? v : product16(t.value, v));
        return true;
    }
    t.makeUnique();
    return false;
}

} // namespace

// ---- 8-bit -----------------------------------------------------------------

// x -> 255 - x
void Tile8::invert()
{
    if (!block) {
        value = static_cast<uint16_t>(0xFFFF - (value >> 8) * 257);
        return;
    }
    makeUnique();
    uint8_t *d = data();
    for (int i = 0; i < kSamples; ++i)
        d[i] = static_cast<uint8_t>(255 - d[i]);
}

// x -> M[v >> 8][x]; fours of 0 stay, fours of 255 become v >> 8.
void Tile8::multiplyValue(unsigned v)
{
    v &= 0xFFFF;
    if (multipliedWithoutSamples(*this, v))
        return;
    const unsigned c = v >> 8;
    const uint8_t *row = theGlobal.mulTable[c];
    uint8_t *d = data();
    for (int i = 0; i < kSamples; i += 4) {
        const uint32_t w = groupAt(d + i);
        if (w == 0)
            continue;
        if (w == 0xFFFFFFFFu) {
            std::memset(d + i, static_cast<int>(c), 4);
            continue;
        }
        for (int k = i; k < i + 4; ++k)
            d[k] = row[d[k]];
    }
    modified = 1;
}

void Tile8::scaleBy(unsigned v) { multiplyValue(v); }

// The 16-bit rules on widened copies; the narrowed result replaces this.
void Tile8::multiply(const PixBlk8 &other)
{
    Tile16 self, by;
    self.assignFrom8(*this);
    by.assignFrom8(other);
    self.multiply(by);
    Tile8 narrowed;
    narrowed.assignFrom16(self);
    assign(narrowed);
}

void Tile8::multiplyBy(const PixBlk8 &other)
{
    if (!other.block) {
        multiplyValue(other.value);
        return;
    }
    if (!block && value == 0)
        return;
    if (!block && value == 0xFFFF) {
        assign(other);
        return;
    }
    multiply(other);
}

// ---- 16-bit ----------------------------------------------------------------

// x -> x XOR 0xFFFF
void Tile16::invert()
{
    if (!block) {
        value ^= 0xFFFF;
        return;
    }
    makeUnique();
    uint16_t *d = data();
    for (int i = 0; i < kSamples; ++i)
        d[i] ^= 0xFFFF;
}

// x -> product16(x, v); pairs of 0 stay, pairs of 0xFFFF become v.
void Tile16::multiplyValue(unsigned v)
{
    v &= 0xFFFF;
    if (multipliedWithoutSamples(*this, v))
        return;
    if (theGlobal.useSSE)
        tilearith::sse2::multiply(data(), v, kSamples);
    else
        tilearith::multiplyPlain(data(), v, kSamples);
    modified = 1;
}

void Tile16::scaleBy(unsigned v) { multiplyValue(v); }

// x -> (x >= v ? 0xFFFF : divScale16(x, v))
void Tile16::divideByValue(unsigned v)
{
    v &= 0xFFFF;
    if (v == 0) {
        becomeUniform(*this, 0xFFFF);
        return;
    }
    if (v == 0xFFFF)
        return;
    if (!block) {
        value = static_cast<uint16_t>(divScale16(value, v));
        return;
    }
    makeUnique();
    uint16_t *d = data();
    for (int i = 0; i < kSamples; ++i)
        d[i] = static_cast<uint16_t>(divScale16(d[i], v));
    modified = 1;
}

// x -> screen16(x, v); pairs of 0 become v, pairs of 0xFFFF stay.
void Tile16::screenValue(unsigned v)
{
    v &= 0xFFFF;
    if (v == 0)
        return;
    if (v == 0xFFFF) {
        becomeUniform(*this, 0xFFFF);
        return;
    }
    if (!block) {
        value = static_cast<uint16_t>(screen16(value, v));
        return;
    }
    makeUnique();
    uint16_t *d = data();
    for (int i = 0; i < kSamples; i += 2) {
        const unsigned a = d[i], b = d[i + 1];
        if ((a | b) == 0) {
            d[i] = d[i + 1] = static_cast<uint16_t>(v);
            continue;
        }
        if ((a & b) == 0xFFFF)
            continue;
        d[i] = static_cast<uint16_t>(screen16(a, v));
        d[i + 1] = static_cast<uint16_t>(screen16(b, v));
    }
    modified = 1;
}

namespace {
inline uint16_t addSample(unsigned a, unsigned b, bool wrap)
{
    const unsigned s = a + b;
    return static_cast<uint16_t>(wrap ? s : (s > 0xFFFF ? 0xFFFF : s));
}
} // namespace

void Tile16::addValue(unsigned v, bool wrap)
{
    v &= 0xFFFF;
    if (!block) {
        value = addSample(value, v, wrap);
        return;
    }
    makeUnique();
    uint16_t *d = data();
    for (int i = 0; i < kSamples; ++i)
        d[i] = addSample(d[i], v, wrap);
    modified = 1;
}

void Tile16::threshold(unsigned t)
{
    t &= 0xFFFF;
    if (!block) {
        value = value >= t ? 0xFFFF : 0;
        return;
    }
    makeUnique();
    uint16_t *d = data();
    for (int i = 0; i < kSamples; ++i)
        d[i] = d[i] >= t ? 0xFFFF : 0;
    checkUniform();
}

int Tile16::histogram(int32_t counts[256], const PixBlk16 *mask) const
{
    if (mask && !mask->block && mask->value == 0)
        return 0;
    if (!mask || !mask->block) {
        if (!block) {
            counts[value >> 8] += kSamples;
        } else {
            const uint16_t *d = data();
            for (int i = 0; i < kSamples; ++i)
                ++counts[d[i] >> 8];
        }
        return kSamples;
    }
    const uint16_t *m = mask->data();
    int n = 0;
    if (!block) {
        for (int i = 0; i < kSamples; ++i)
            n += m[i] != 0;
        counts[value >> 8] += n;
        return n;
    }
    const uint16_t *d = data();
    for (int i = 0; i < kSamples; ++i) {
        if (m[i]) {
            ++counts[d[i] >> 8];
            ++n;
        }
    }
    return n;
}

// d -> product16(d, s), group by group: an other pair of 0 clears, of
// 0xFFFF keeps; a this pair of 0 stays, of 0xFFFF takes the other pair.
void Tile16::multiply(const PixBlk16 &other)
{
    if (!other.block) {
        multiplyValue(other.value);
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
        d[i] = static_cast<uint16_t>(product16(d0, s0));
        d[i + 1] = static_cast<uint16_t>(product16(d1, s1));
    }
    modified = 1;
}

// d -> (d >= s ? 0xFFFF : divScale16(d, s))
void Tile16::divideBy(const PixBlk16 &other)
{
    if (!other.block) {
        divideByValue(other.value);
        return;
    }
    if (!block) {
        if (value == 0)
            return;
        prepare(true);
    }
    makeUnique();
    uint16_t *d = data();
    const uint16_t *s = other.data();
    for (int i = 0; i < kSamples; ++i)
        d[i] = static_cast<uint16_t>(divScale16(d[i], s[i]));
    modified = 1;
}

// d -> screen16(d, s): an other pair of 0 keeps, of 0xFFFF fills; a this
// pair of 0 takes the other pair, of 0xFFFF stays.
void Tile16::screen(const PixBlk16 &other)
{
    if (!other.block) {
        if (other.value == 0)
            return;
        if (other.value == 0xFFFF) {
            becomeUniform(*this, 0xFFFF);
            return;
        }
        screenValue(other.value);
        return;
    }
    if (!block) {
        if (value == 0) {
            assign(other);
            return;
        }
        if (value == 0xFFFF)
            return;
        prepare(true);
    }
    makeUnique();
    uint16_t *d = data();
    const uint16_t *s = other.data();
    for (int i = 0; i < kSamples; i += 2) {
        const unsigned s0 = s[i], s1 = s[i + 1];
        if ((s0 | s1) == 0)
            continue;
        if ((s0 & s1) == 0xFFFF) {
            d[i] = d[i + 1] = 0xFFFF;
            continue;
        }
        const unsigned d0 = d[i], d1 = d[i + 1];
        if ((d0 | d1) == 0) {
            d[i] = static_cast<uint16_t>(s0);
            d[i + 1] = static_cast<uint16_t>(s1);
            continue;
        }
        if ((d0 & d1) == 0xFFFF)
            continue;
        d[i] = static_cast<uint16_t>(screen16(d0, s0));
        d[i + 1] = static_cast<uint16_t>(screen16(d1, s1));
    }
    modified = 1;
}

// d -> d + s; pairs of the other that are 0 are skipped.
void Tile16::add(const PixBlk16 &other, bool wrap)
{
    if (!other.block) {
        addValue(other.value, wrap);
        return;
    }
    prepare(true);
    makeUnique();
    uint16_t *d = data();
    const uint16_t *s = other.data();
    for (int i = 0; i < kSamples; i += 2) {
        if ((s[i] | s[i + 1]) == 0)
            continue;
        d[i] = addSample(d[i], s[i], wrap);
        d[i + 1] = addSample(d[i + 1], s[i + 1], wrap);
    }
    modified = 1;
}

// ---- helpers of the layer code ---------------------------------------------

Tile1 Tile1::fromTile16(const Tile16 &source, unsigned t)
{
    Tile1 bits;
    bits.thresholdFrom16(source, t);
    return bits;
}

void thresholdTileToBits(Tile1 &bits, const Tile16 &tile)
{
    bits.setUniform(0);
    bits.thresholdFrom16(tile, 0x8000);
}

} // namespace QZ

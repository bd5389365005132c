// The 8-bit change-mask expansion with the byte shuffle of SSSE3 (taken only
// where the processor has it). Once a value has been taken, the sample
// before each group of eight is the last value taken, so the eight samples
// of a mask byte are one shuffle of the bytes from that value on: sample k
// takes the value as far on as the mask byte's set bits up to bit 7 - k
// count. Eight zero mask bytes in a row (mask tiles have long runs) fill
// their 64 samples at once.
#include "framework/tiles/codec/ChangeMask.h"
#include "framework/tiles/codec/ChangeMask_p.h"

#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"

#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstring>

namespace QZ {
namespace tilecodec {
namespace ssse3 {

namespace {

// For each mask byte: for k = 0..7, the set bits among bits 7 .. 7 - k
// (the shuffle's index from the sample before), and in entry 8 all of them.
struct Ranks {
    uint8_t v[256][16];
    constexpr Ranks() : v()
    {
        for (int m = 0; m < 256; ++m) {
            int r = 0;
            for (int k = 0; k < 8; ++k) {
                r += (m >> (7 - k)) & 1;
                v[m][k] = static_cast<uint8_t>(r);
            }
            v[m][8] = static_cast<uint8_t>(r);
        }
    }
};
constexpr Ranks kRanks{};

int maskedCount(int n, const uint8_t *mask)
{
    int c = 0;
    const int whole = n >> 3;
    for (int i = 0; i < whole; ++i)
        c += kRanks.v[mask[i]][8];
    if (n & 7)
        c += kRanks.v[mask[whole] & (0xFF00u >> (n & 7))][8];
    return c;
}

#define QZ_SSSE3 __attribute__((target("ssse3")))

// The eight samples of mask byte m from the value before `values` on, with
// no byte at or after end read.
QZ_SSSE3 inline void shuffleEight(uint8_t m, const uint8_t *values, const uint8_t *end, uint8_t *out)
{
    const uint8_t *from = values - 1;
    __m128i window;
    if (end - from >= 16) {
        window = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
    } else {
        alignas(16) uint8_t tail[16] = {};
        std::memcpy(tail, from, static_cast<size_t>(end - from));
        window = _mm_load_si128(reinterpret_cast<const __m128i *>(tail));
    }
    const __m128i index = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(kRanks.v[m]));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(window, index));
}

} // namespace

QZ_SSSE3 const uint8_t *expandChangeMask8(int n, const uint8_t *values, int valueBytes, const uint8_t *mask,
                                          uint8_t *out)
{
    if (n <= 0)
        return values;
    if (maskedCount(n, mask) > valueBytes)
        QZGlobal::throwError(ErrBadData);
    const uint8_t *const start = values;
    const uint8_t *const end = values + valueBytes;
    uint8_t prev = 0;
    const int whole = n >> 3;
    int i = 0;
    // Until a value is taken the sample before is 0, not a stored byte.
    for (; i < whole && values == start; ++i, out += 8)
        values = maskSteps8[mask[i]](out, values, prev);
    while (i + 8 <= whole) {
        uint64_t eight;
        std::memcpy(&eight, mask + i, 8);
        if (!eight) {
            std::memset(out, values[-1], 64);
        } else {
            for (int g = 0; g < 8; ++g) {
                const uint8_t m = mask[i + g];
                shuffleEight(m, values, end, out + 8 * g);
                values += kRanks.v[m][8];
            }
        }
        i += 8;
        out += 64;
    }
    for (; i < whole; ++i, out += 8) {
        const uint8_t m = mask[i];
        shuffleEight(m, values, end, out);
        values += kRanks.v[m][8];
    }
    if (values != start)
        prev = values[-1];
    const unsigned last = (n & 7) ? mask[whole] : 0;
    for (int k = 0; k < (n & 7); ++k) {
        if (last & (0x80u >> k))
            prev = *values++;
        out[k] = prev;
    }
    return values;
}

} // namespace ssse3
} // namespace tilecodec
} // namespace QZ

#pragma once
#include <cstdint>

namespace QZ {

// A point-sampling row copier for 8-bit tile samples: for each of rows rows,
// dst[c] = src[c * N] for c < count, then dst advances by count + dstRowGap
// and src by count * N + srcRowAdvance. A count of 0 copies nothing in a row;
// rows below 1 copy nothing. No failure.
using SampleCopier = void (*)(uint8_t *dst, const uint8_t *src, int count, int rows, int srcRowAdvance,
                              int dstRowGap);

// Entry N - 1 reduces by N, for N = 1 .. 16; other factors take the any-N
// copier, which gives the same result.
extern const SampleCopier sampleCopiers[16];

// The same copier for any factor n >= 1.
void copyEveryNth8(uint8_t *dst, const uint8_t *src, int count, int rows, int srcRowAdvance, int dstRowGap, int n);

} // namespace QZ

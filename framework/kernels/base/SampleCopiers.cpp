/*
 * Reduces 8-bit rows by keeping one sample in every N. The table holds a copier compiled for each
 * factor from 1 to 16, and copyEveryNth8 does the same work with the factor as an argument. Both
 * walk the rows alike and keep no state between calls.
 */
#include "framework/kernels/base/SampleCopiers.h"

#include <cstddef>
#include <cstring>

namespace QZ {

namespace {

// dst[c] = src[c * N]; the factor is a constant of the loop, unrolled by four.
template <int N>
void copyEvery(uint8_t *dst, const uint8_t *src, int count, int rows, int srcRowAdvance, int dstRowGap)
{
    // A negative count would become a huge size in memcpy and would move the pointers backwards.
    if (count < 0)
        count = 0;
    for (int r = 0; r < rows; ++r) {
        // With factor 1 the row is contiguous; memcpy requires that the two rows do not overlap.
        if (N == 1) {
            std::memcpy(dst, src, static_cast<size_t>(count));
        } else {
            int c = 0;
            for (; c + 4 <= count; c += 4) {
                dst[c] = src[c * N];
                dst[c + 1] = src[(c + 1) * N];
                dst[c + 2] = src[(c + 2) * N];
                dst[c + 3] = src[(c + 3) * N];
            }
            for (; c < count; ++c)
                dst[c] = src[c * N];
        }
        // The last row's advance may point past the tile: no pointer is
        // formed from it.
        if (r + 1 < rows) {
            dst += count + dstRowGap;
            // The advance counts from the row's start: count 16 with N = 4 and an advance of 64
            // moves src by 128.
            src += static_cast<ptrdiff_t>(count) * N + srcRowAdvance;
        }
    }
}

} // namespace

void copyEveryNth8(uint8_t *dst, const uint8_t *src, int count, int rows, int srcRowAdvance, int dstRowGap, int n)
{
    if (count < 0)
        count = 0;
    // Widened so that the index products are not computed in int.
    const ptrdiff_t step = n;
    for (int r = 0; r < rows; ++r) {
        int c = 0;
        for (; c + 4 <= count; c += 4) {
            dst[c] = src[c * step];
            dst[c + 1] = src[(c + 1) * step];
            dst[c + 2] = src[(c + 2) * step];
            dst[c + 3] = src[(c + 3) * step];
        }
        for (; c < count; ++c)
            dst[c] = src[c * step];
        if (r + 1 < rows) {
            dst += count + dstRowGap;
            src += static_cast<ptrdiff_t>(count) * step + srcRowAdvance;
        }
    }
}

// The order matters, as callers index by N - 1.
const SampleCopier sampleCopiers[16] = {
    copyEvery<1>,  copyEvery<2>,  copyEvery<3>,  copyEvery<4>,  copyEvery<5>,  copyEvery<6>,
    copyEvery<7>,  copyEvery<8>,  copyEvery<9>,  copyEvery<10>, copyEvery<11>, copyEvery<12>,
    copyEvery<13>, copyEvery<14>, copyEvery<15>, copyEvery<16>,
};

} // namespace QZ

// The bilinear kernels, one instance per fraction so that the weights are
// constants (the compiler reduces their common factors, which truncates to
// the same results).
#include "framework/kernels/base/BilinearKernels.h"

#include "framework/kernels/base/ScaledRender.h"

#include <cstring>
#include <utility>

namespace QZ {

// All pointers start null, so the caller must set the pair for its sample width, and planeStride,
// before calling a pixel kernel.
ScaledPixelState scaledPixelState = {nullptr, nullptr, nullptr, nullptr, 0};

namespace {

template <class S, int K>
void rowMasked(S *row, const S *src, int stride, int neighbour, int count)
{
    for (int i = 0; i < count; ++i, ++src, row += 4) {
        // Widened to 32 bits before weighting: 16 * 65535 fits easily, while a 16-bit sum would
        // not.
        const uint32_t s[3] = {src[stride], src[2 * stride], src[3 * stride]};
        const uint32_t t[3] = {src[stride + neighbour], src[2 * stride + neighbour], src[3 * stride + neighbour]};
        uint32_t out[4];
        // With K = 4, masks 0 and 255 give mask (12 * 0 + 4 * 255) >> 4 = 63, but the colour is
        // wholly the neighbour's, since the first weight drops to 0.
        maskedMix(K, src[0], src[neighbour], s, t, out);
        for (int p = 0; p < 4; ++p)
            row[p] = static_cast<S>(out[p]);
    }
}

template <class S, int K>
void rowPlain(S *row, const S *src, int stride, int neighbour, int count)
{
    constexpr uint32_t w0 = 16 - K, w1 = K;
    for (int i = 0; i < count; ++i, ++src, row += 4)
        for (int p = 0; p < 3; ++p) {
            const S *x = src + p * stride;
            // At K = 0 the neighbour is not read, so the row need not have a valid one. At K = 4,
            // samples 100 and 200 give (12 * 100 + 4 * 200) >> 4 = 125.
            row[p + 1] = K == 0 ? x[0] : static_cast<S>((w0 * x[0] + w1 * x[neighbour]) >> 4);
        }
}

// Picks the state's pointer pair by sample type, so one kernel template serves both depths.
template <class S>
struct StatePointers;
template <>
struct StatePointers<uint16_t> {
    static const uint16_t *source() { return scaledPixelState.source16; }
    static uint16_t *output() { return scaledPixelState.output16; }
};
template <>
struct StatePointers<uint8_t> {
    static const uint8_t *source() { return scaledPixelState.source8; }
    static uint8_t *output() { return scaledPixelState.output8; }
};

template <class S, int K>
void pixelMasked()
{
    const S *p = StatePointers<S>::source();
    S *o = StatePointers<S>::output();
    const int stride = scaledPixelState.planeStride;
    const uint32_t s[3] = {p[1], p[2], p[3]}, t[3] = {p[5], p[6], p[7]};
    uint32_t out[4];
    maskedMix(K, p[0], p[4], s, t, out);
    // Written after the whole pixel is computed, so output that overlaps the source cannot disturb
    // the mix.
    for (int c = 0; c < 4; ++c)
        o[c * stride] = static_cast<S>(out[c]);
}

template <class S, int K>
void pixelPlain()
{
    constexpr uint32_t w0 = 16 - K, w1 = K;
    const S *p = StatePointers<S>::source();
    S *o = StatePointers<S>::output();
    const int stride = scaledPixelState.planeStride;
    // There is no K = 0 shortcut as in rowPlain: the second pixel, p[5] to p[7], must be readable
    // at every fraction.
    for (int c = 1; c < 4; ++c)
        o[c * stride] = static_cast<S>((w0 * p[c] + w1 * p[c + 4]) >> 4);
}

// Expands to one assignment per K. A kernel of the wrong sample width fails to compile in the row
// groups, but the pixel groups share one function type, so a mix-up there compiles silently.
template <template <class, int> class Kernel, class S, class Fn, int... K>
constexpr void fillRow(Fn (&group)[16], std::integer_sequence<int, K...>)
{
    ((group[K] = &Kernel<S, K>::run), ...);
}

// These wrappers exist because a function template cannot be a template template argument, while a
// class template can.
template <class S, int K>
struct RowMasked {
    static void run(S *row, const S *src, int stride, int neighbour, int count)
    {
        rowMasked<S, K>(row, src, stride, neighbour, count);
    }
};
template <class S, int K>
struct RowPlain {
    static void run(S *row, const S *src, int stride, int neighbour, int count)
    {
        rowPlain<S, K>(row, src, stride, neighbour, count);
    }
};
template <class S, int K>
struct PixelMasked {
    static void run() { pixelMasked<S, K>(); }
};
template <class S, int K>
struct PixelPlain {
    static void run() { pixelPlain<S, K>(); }
};

constexpr BilinearKernelTable buildTable()
{
    BilinearKernelTable t{};
    // Fractions 0 to 15 are enough: mapAxis truncates a remainder below 1 times 16, which never
    // reaches 16.
    const auto k = std::make_integer_sequence<int, 16>();
    fillRow<RowMasked, uint16_t>(t.rows16Masked, k);
    fillRow<RowPlain, uint16_t>(t.rows16Plain, k);
    fillRow<RowMasked, uint8_t>(t.rows8Masked, k);
    fillRow<RowPlain, uint8_t>(t.rows8Plain, k);
    fillRow<PixelMasked, uint16_t>(t.pixels16Masked, k);
    fillRow<PixelPlain, uint16_t>(t.pixels16Plain, k);
    fillRow<PixelMasked, uint8_t>(t.pixels8Masked, k);
    fillRow<PixelPlain, uint8_t>(t.pixels8Plain, k);
    return t;
}

} // namespace

// Constant-initialised: usable from any static initialiser.
constexpr BilinearKernelTable bilinearKernels = buildTable();

// Fills, for each of n target positions, the source index and the fraction in sixteenths towards
// the next of m source samples; at most length entries are written.
void ScaledRender::mapAxis(AxisPos *entries, int n, int m, int length, int bilinear)
{
    for (int i = 0; i < n && i < length; ++i) {
        AxisPos &e = entries[i];
        if (n == m) {
            e = {i, 0};
            continue;
        }
        double v;
        if (n < m || !bilinear) {
            // Plain proportion: n = 2, m = 5 gives 0 and 2.5, stored as {0, 0} and {2, 8}.
            v = static_cast<double>(i) * m / n;
        } else if (m == 1) {
            e = {0, 0};
            continue;
        } else {
            // Ends map to ends: n = 4, m = 2 gives {0, 0}, {0, 5}, {0, 10}, {1, 0}. The last
            // position has fraction 0, so nothing beyond the last sample gets any weight.
            v = static_cast<double>(i) * (m - 1) / (n - 1);
        }
        const int index = static_cast<int>(v);
        e = {index, static_cast<int>((v - index) * 16.0)};
    }
    // Entries past the target get index m, one past the last source sample; a negative n marks
    // them all this way.
    for (int i = n < 0 ? 0 : n; i < length; ++i)
        entries[i] = {m, 0};
}

} // namespace QZ

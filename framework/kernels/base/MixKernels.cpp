#include "framework/kernels/base/MixKernels.h"

#include "framework/core/QZGlobal.h"
#include "framework/kernels/base/MixKernels_p.h"

#include <cstddef>
#include <cstring>

// The plain forms are the reference; with the MMX switch on the 16-bit
// kernels and the 8-bit weight kernels take their vector forms
// (MixKernels_sse2.cpp), which round their own way. The row runs take
// vector forms too, which give the formula exactly. The group shortcuts
// below give exactly the formula's result for their groups.

namespace QZ {

namespace {

inline unsigned w16(unsigned m) { return m + (m >> 15); }
inline unsigned w8(unsigned m) { return m + (m >> 7); }

// Floor division of a signed product by 65536 (256): arithmetic shifts of
// negative values, as both compilers of the project do them.
inline uint16_t mix16(unsigned x, unsigned s, unsigned m)
{
    const int64_t d = (static_cast<int64_t>(s) - static_cast<int64_t>(x)) * static_cast<int64_t>(w16(m));
    return static_cast<uint16_t>(static_cast<int64_t>(x) + (d >> 16));
}

inline uint8_t mix8(unsigned x, unsigned s, unsigned m)
{
    const int d = (static_cast<int>(s) - static_cast<int>(x)) * static_cast<int>(w8(m));
    return static_cast<uint8_t>(static_cast<int>(x) + (d >> 8));
}

} // namespace

// x -> mix16(x, value, weight)
void mixToConst16(uint16_t *dst, unsigned value, unsigned weight, int n)
{
    if (theGlobal.useMMX)
        return detail::mixToConst16Vector(dst, value & 0xFFFF, weight & 0xFFFF, n);
    value &= 0xFFFF;
    weight &= 0xFFFF;
    for (int i = 0, count = n * 8; i < count; ++i)
        dst[i] = mix16(dst[i], value, weight);
}

// x -> mix16(x, s, weight)
void mixToSrc16(uint16_t *dst, const uint16_t *src, unsigned weight, int n)
{
    if (theGlobal.useMMX)
        return detail::mixToSrc16Vector(dst, src, weight & 0xFFFF, n);
    weight &= 0xFFFF;
    for (int i = 0, count = n * 8; i < count; ++i)
        dst[i] = mix16(dst[i], src[i], weight);
}

// x -> mix16(x, value, m); pairs whose masks are both 0 are kept, both 65535
// take the value.
void maskMixToConst16(uint16_t *dst, unsigned value, const uint16_t *mask, int n)
{
    if (theGlobal.useMMX)
        return detail::maskMixToConst16Vector(dst, value & 0xFFFF, mask, n);
    value &= 0xFFFF;
    for (int i = 0, count = n * 8; i < count; i += 2) {
        const unsigned m0 = mask[i], m1 = mask[i + 1];
        if ((m0 | m1) == 0)
            continue;
        if ((m0 & m1) == 0xFFFF) {
            dst[i] = dst[i + 1] = static_cast<uint16_t>(value);
            continue;
        }
        dst[i] = mix16(dst[i], value, m0);
        dst[i + 1] = mix16(dst[i + 1], value, m1);
    }
}

// x -> mix16(x, s, m); pairs whose masks are both 0 are kept, both 65535 copy
// the source.
void maskMixToSrc16(uint16_t *dst, const uint16_t *src, const uint16_t *mask, int n)
{
    if (theGlobal.useMMX)
        return detail::maskMixToSrc16Vector(dst, src, mask, n);
    for (int i = 0, count = n * 8; i < count; i += 2) {
        const unsigned m0 = mask[i], m1 = mask[i + 1];
        if ((m0 | m1) == 0)
            continue;
        if ((m0 & m1) == 0xFFFF) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            continue;
        }
        dst[i] = mix16(dst[i], src[i], m0);
        dst[i + 1] = mix16(dst[i + 1], src[i + 1], m1);
    }
}

// x -> mix8(x, value, weight)
void mixToConst8(uint8_t *dst, unsigned value, unsigned weight, int n)
{
    if (theGlobal.useMMX)
        return detail::mixToConst8Vector(dst, value & 0xFF, weight & 0xFF, n);
    value &= 0xFF;
    weight &= 0xFF;
    for (int i = 0, count = n * 8; i < count; ++i)
        dst[i] = mix8(dst[i], value, weight);
}

// x -> mix8(x, s, weight)
void mixToSrc8(uint8_t *dst, const uint8_t *src, unsigned weight, int n)
{
    if (theGlobal.useMMX)
        return detail::mixToSrc8Vector(dst, src, weight & 0xFF, n);
    weight &= 0xFF;
    for (int i = 0, count = n * 8; i < count; ++i)
        dst[i] = mix8(dst[i], src[i], weight);
}

// x -> mix8(x, value, m); fours whose masks are all 0 are kept, all 255 take
// the value.
void maskMixToConst8(uint8_t *dst, unsigned value, const uint8_t *mask, int n)
{
    value &= 0xFF;
    for (int i = 0, count = n * 8; i < count; i += 4) {
        uint32_t group;
        std::memcpy(&group, mask + i, 4);
        if (group == 0)
            continue;
        if (group == 0xFFFFFFFFu) {
            std::memset(dst + i, static_cast<int>(value), 4);
            continue;
        }
        for (int k = i; k < i + 4; ++k)
            dst[k] = mix8(dst[k], value, mask[k]);
    }
}

// x -> mix8(x, s, m); fours whose masks are all 0 are kept, all 255 copy the
// source.
void maskMixToSrc8(uint8_t *dst, const uint8_t *src, const uint8_t *mask, int n)
{
    for (int i = 0, count = n * 8; i < count; i += 4) {
        uint32_t group;
        std::memcpy(&group, mask + i, 4);
        if (group == 0)
            continue;
        if (group == 0xFFFFFFFFu) {
            std::memcpy(dst + i, src + i, 4);
            continue;
        }
        for (int k = i; k < i + 4; ++k)
            dst[k] = mix8(dst[k], src[k], mask[k]);
    }
}

namespace {

// The byte range of a row run (pointer at its first sample).
struct RunSpan {
    uintptr_t first, last;
};

RunSpan runSpan(const uint8_t *p, int width, int rows, int rowStep)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    const ptrdiff_t lastRow = static_cast<ptrdiff_t>(rows - 1) * rowStep;
    const uintptr_t a = at + static_cast<uintptr_t>(lastRow < 0 ? lastRow : 0);
    const uintptr_t b = at + static_cast<uintptr_t>(lastRow > 0 ? lastRow : 0) + static_cast<uintptr_t>(width) - 1;
    return RunSpan{a, b};
}

// The vector row runs read sixteen masks before they write: they are taken
// for forward runs whose mask is either the destination itself or lies
// wholly apart from it.
bool vectorRows(const uint8_t *dst, const uint8_t *mask, int width, int rows, int columnStep, int dstRowStep,
                int maskRowStep)
{
    if (!theGlobal.useMMX || columnStep != 1 || width < 16 || rows <= 0)
        return false;
    if (dst == mask && dstRowStep == maskRowStep)
        return true;
    const RunSpan d = runSpan(dst, width, rows, dstRowStep), m = runSpan(mask, width, rows, maskRowStep);
    return d.last < m.first || m.last < d.first;
}

} // namespace

// x -> (m == 255 ? value : x), one sample at a time
void selectValueRows8(uint8_t *dst, unsigned value, const uint8_t *mask, int width, int rows, int columnStep,
                      int dstRowStep, int maskRowStep)
{
    if (vectorRows(dst, mask, width, rows, columnStep, dstRowStep, maskRowStep))
        return detail::selectValueRows8Vector(dst, value & 0xFF, mask, width, rows, dstRowStep, maskRowStep);
    const uint8_t v = static_cast<uint8_t>(value);
    // Offsets from the first sample, so that no pointer is formed outside the
    // runs when the steps are negative.
    for (int r = 0; r < rows; ++r) {
        const ptrdiff_t dRow = static_cast<ptrdiff_t>(r) * dstRowStep;
        const ptrdiff_t mRow = static_cast<ptrdiff_t>(r) * maskRowStep;
        for (int c = 0; c < width; ++c) {
            const ptrdiff_t col = static_cast<ptrdiff_t>(c) * columnStep;
            if (mask[mRow + col] == 0xFF)
                dst[dRow + col] = v;
        }
    }
}

// x -> (m == 0 ? x : m == 255 ? value : mix8(x, value, m)), one at a time
void mixValueRows8(uint8_t *dst, unsigned value, const uint8_t *mask, int width, int rows, int columnStep,
                   int dstRowStep, int maskRowStep)
{
    if (vectorRows(dst, mask, width, rows, columnStep, dstRowStep, maskRowStep))
        return detail::mixValueRows8Vector(dst, value & 0xFF, mask, width, rows, dstRowStep, maskRowStep);
    const unsigned v = value & 0xFF;
    for (int r = 0; r < rows; ++r) {
        const ptrdiff_t dRow = static_cast<ptrdiff_t>(r) * dstRowStep;
        const ptrdiff_t mRow = static_cast<ptrdiff_t>(r) * maskRowStep;
        for (int c = 0; c < width; ++c) {
            const ptrdiff_t col = static_cast<ptrdiff_t>(c) * columnStep;
            const unsigned m = mask[mRow + col];
            if (m == 0)
                continue;
            uint8_t &x = dst[dRow + col];
            x = m == 0xFF ? static_cast<uint8_t>(v) : mix8(x, v, m);
        }
    }
}

void coverAndSelectRows8(uint8_t *cover, uint8_t *const planes[3], const uint8_t values[3], const uint8_t *mask,
                         int width, int rows, int dstRowStep, int maskRowStep)
{
    if (width <= 0 || rows <= 0)
        return;
    if (theGlobal.useMMX && width >= 16)
        return detail::coverAndSelectRows8Vector(cover, planes, values, mask, width, rows, dstRowStep, maskRowStep);
    mixValueRows8(cover, 0xFF, mask, width, rows, 1, dstRowStep, maskRowStep);
    for (int i = 0; i < 3; ++i)
        selectValueRows8(planes[i], values[i], mask, width, rows, 1, dstRowStep, maskRowStep);
}

} // namespace QZ

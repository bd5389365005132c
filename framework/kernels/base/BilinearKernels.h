#pragma once
#include <cstdint>

namespace QZ {

// The kernels of the two-pass bilinear enlargement, one per fraction k of a
// source sample in sixteenths: the sample itself weighs w0 = 16 - k, its
// neighbour w1 = k. Pixels have four samples: slot 0 the mask (0 = nothing
// there), slots 1..3 the colours.
//   plain:  c = (w0 s + w1 t) >> 4
//   masked: mask = (w0 m0 + w1 m1) >> 4; colour weights a0 = m0 ? w0 : 0,
//           a1 = m1 ? w1 : 0; c = (a0 s + a1 t) / (a0 + a1), or 0 when both
//           weights are 0. A colour under mask 0 never contributes.
// None of them checks or fails.

// Row kernels: count pixels from planar source rows (plane p of a sample
// p * planeStride samples on, the next row's sample neighbourOffset samples
// on) into an interleaved row buffer of four samples a pixel. Masked kernels
// read planes 0..3 into slots 0..3 (they read the neighbour's mask even at
// fraction 0); plain kernels read planes 0..2 (the caller passes the first
// colour plane) into slots 1..3 and never write slot 0.
using RowKernel16 = void (*)(uint16_t *rowBuffer, const uint16_t *source, int planeStride, int neighbourOffset,
                             int count);
using RowKernel8 = void (*)(uint8_t *rowBuffer, const uint8_t *source, int planeStride, int neighbourOffset,
                            int count);

// Pixel kernels: one output pixel from the interleaved pixel at the state's
// source pointer and the one four samples after it, written planar through
// the output pointer (slot s at s * planeStride). Masked kernels write slots
// 0..3, plain ones 1..3. They never move the pointers.
using PixelKernel = void (*)();

// The one state the pixel kernels read: one scaled pass at a time.
struct ScaledPixelState {
    const uint16_t *source16;
    uint16_t *output16;
    const uint8_t *source8;
    uint8_t *output8;
    int32_t planeStride;
};
extern ScaledPixelState scaledPixelState;

// 128 kernels in eight groups of sixteen, entry k of a group being the
// kernel of fraction k.
struct BilinearKernelTable {
    RowKernel16 rows16Masked[16];
    RowKernel16 rows16Plain[16];
    RowKernel8 rows8Masked[16];
    RowKernel8 rows8Plain[16];
    PixelKernel pixels16Masked[16];
    PixelKernel pixels16Plain[16];
    PixelKernel pixels8Masked[16];
    PixelKernel pixels8Plain[16];
};
extern const BilinearKernelTable bilinearKernels;

// One masked pixel of fraction w1 (of 16) between masks m0, m1 and colours
// s, t: out[0] the mask, out[1..3] the colours. At fraction 0 it is the
// first pixel, colours under mask 0 gone, whatever its neighbour.
inline void maskedMix(uint32_t w1, uint32_t m0, uint32_t m1, const uint32_t s[3], const uint32_t t[3],
                      uint32_t out[4])
{
    const uint32_t w0 = 16 - w1;
    if (w1 == 0 || m0 == m1) {
        out[0] = m0;
        for (int c = 0; c < 3; ++c)
            out[c + 1] = m0 ? (w0 * s[c] + w1 * t[c]) >> 4 : 0;
        return;
    }
    out[0] = (w0 * m0 + w1 * m1) >> 4;
    const uint32_t a0 = m0 ? w0 : 0, a1 = m1 ? w1 : 0, sum = a0 + a1;
    for (int c = 0; c < 3; ++c)
        out[c + 1] = sum ? (a0 * s[c] + a1 * t[c]) / sum : 0;
}

} // namespace QZ

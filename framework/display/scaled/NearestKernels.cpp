/*
 * Copies planar samples into interleaved four-slot pixels, and scatters such pixels back into
 * planes. The row functions get the plane distance and count as arguments, while the pixel
 * functions take nothing and read pointers and plane distance from the shared scaledPixelState,
 * which the caller must set beforehand and advance between calls. Each exported function fixes the
 * sample type and the masked or plain form of a template.
 */
#include "framework/display/scaled/NearestKernels.h"

namespace QZ {

namespace {

template <class S>
void rowsMasked(S *out, const S *src, int p, int count)
{
    for (int i = 0; i < count; ++i, out += 4) {
        const S m = src[i];
        if (m) {
            out[0] = m;
            // With p = 100, sample 5 has its mask at src[5] and its colours at src[105], src[205]
            // and src[305].
            out[1] = src[i + p];
            out[2] = src[i + 2 * p];
            out[3] = src[i + 3 * p];
        } else {
            out[0] = out[1] = out[2] = out[3] = 0;
        }
    }
}

template <class S>
void rowsPlain(S *out, const S *src, int p, int count)
{
    for (int i = 0; i < count; ++i, out += 4) {
        out[1] = src[i];
        out[2] = src[i + p];
        out[3] = src[i + 2 * p];
    }
}

template <class S>
inline void pixel(const S *s, S *o, int first)
{
    const int stride = scaledPixelState.planeStride;
    for (int c = first; c < 4; ++c)
        o[c * stride] = s[c];
}

} // namespace

void nearestRows16Masked(uint16_t *out, const uint16_t *src, int p, int, int count) { rowsMasked(out, src, p, count); }
void nearestRows16Plain(uint16_t *out, const uint16_t *src, int p, int, int count) { rowsPlain(out, src, p, count); }
void nearestRows8Masked(uint8_t *out, const uint8_t *src, int p, int, int count) { rowsMasked(out, src, p, count); }
void nearestRows8Plain(uint8_t *out, const uint8_t *src, int p, int, int count) { rowsPlain(out, src, p, count); }
void nearestPixel16Masked() { pixel(scaledPixelState.source16, scaledPixelState.output16, 0); }
void nearestPixel16Plain() { pixel(scaledPixelState.source16, scaledPixelState.output16, 1); }
void nearestPixel8Masked() { pixel(scaledPixelState.source8, scaledPixelState.output8, 0); }
void nearestPixel8Plain() { pixel(scaledPixelState.source8, scaledPixelState.output8, 1); }

} // namespace QZ

/*
 * Interleaves the first three planes into the byte triples of a bottom-up bitmap, one plane at a
 * time.
 */
#include "mail/skin/PlaneDib.h"

#include "framework/core/Dib.h"
#include "mail/skin/SkinPlane8.h"

namespace QZ {

std::vector<uint8_t> planesToDib24(const SkinPlaneSet &planes)
{
    const int w = planes.width(), h = planes.height();
    const size_t stride = static_cast<size_t>(dibRowBytes24(w));
    std::vector<uint8_t> pixels(stride * static_cast<size_t>(h), 0);
    for (int c = 0; c < 3 && c < planes.count; ++c) {
        const SkinPlane8 &p = planes[c];
        for (int y = 0; y < h; ++y) {
            // With h 3, plane row 0 lands in the last stored row, 2; plane 0 goes to byte 2 of
            // each triple, plane 2 to byte 0.
            uint8_t *row = &pixels[stride * static_cast<size_t>(h - 1 - y)] + (2 - c);
            const uint8_t *src = p.data ? p.data + static_cast<size_t>(y) * w : nullptr;
            for (int x = 0; x < w; ++x)
                row[static_cast<size_t>(x) * 3] = src ? src[x] : p.value;
        }
    }
    return pixels;
}

} // namespace QZ

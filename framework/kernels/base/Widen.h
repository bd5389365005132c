#pragma once
#include <cstdint>

namespace QZ {

// dst[i] = src[i] x 257 for i < count (count >= 0; nothing outside the run
// is read or written). The vector form of the 8-to-16-bit tile widening,
// taken with the SSE switch on. No failure.
void widen8To16Sse(uint16_t *dst, const uint8_t *src, int count);

} // namespace QZ

#pragma once
// Moving libjpeg's interleaved pixel rows (N samples a pixel) to and from N
// plane rows. The plain forms are the definition, a sample at a time; the
// SSE2 forms must give the same bytes (the differential tests hold them
// together).
#include <cstdint>

namespace QZ {
namespace jpegrows {

void splitPlain(const uint8_t *pixels, int width, int n, uint8_t *const *rows);
void joinPlain(uint8_t *pixels, int width, int n, const uint8_t *const *rows);

namespace sse2 {
// n is 3 or 4.
void split(const uint8_t *pixels, int width, int n, uint8_t *const *rows);
void join(uint8_t *pixels, int width, int n, const uint8_t *const *rows);
} // namespace sse2

// Three samples a pixel by byte shuffles (four: the SSE2 forms). Only where
// the processor has SSSE3 (available); allow(false) keeps the coders on the
// SSE2 forms and returns the previous setting.
namespace ssse3 {
bool available();
bool allow(bool on);
void split(const uint8_t *pixels, int width, int n, uint8_t *const *rows);
void join(uint8_t *pixels, int width, int n, const uint8_t *const *rows);
} // namespace ssse3

// The coders' roads: the SSSE3 forms where available, else the SSE2 ones.
void split(const uint8_t *pixels, int width, int n, uint8_t *const *rows);
void join(uint8_t *pixels, int width, int n, const uint8_t *const *rows);

} // namespace jpegrows
} // namespace QZ

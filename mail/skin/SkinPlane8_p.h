#pragma once
// The row kernels of the skin planes. The plain ones (SkinPlane8.cpp) are
// the rules; the vector ones (SkinPlane8_sse2.cpp, taken when the graphics
// base's MMX switch is on) must give the same bytes. Rows never overlap.
#include <cstdint>

namespace QZ {
namespace skinrows {

// The blend of c toward s by weight o: c + floor((s - c) * o' / 256), which
// is (c * (256 - o') + s * o') >> 8, o' = o + (o >> 7).
inline uint8_t blend(unsigned c, unsigned s, unsigned o)
{
    const unsigned w = o + (o >> 7);
    return static_cast<uint8_t>((c * (256 - w) + s * w) >> 8);
}

// The coverage union and the share of b in it.
inline uint8_t coverUnion(unsigned a, unsigned b)
{
    const unsigned r = ((255 - a) * (255 - b)) >> 8;
    return static_cast<uint8_t>(255 - (r + (r >> 7)));
}
inline uint8_t shareOf(unsigned b, unsigned u) { return static_cast<uint8_t>(b >= u ? 255 : b * 255 / u); }

// Mask m, source bytes s: 0 keeps, 255 copies, else blends by m.
void maskedRow(uint8_t *d, const uint8_t *s, const uint8_t *m, int n);
// Mask m, one source value v: the same; with hard, only m = 255 writes v.
void maskedValueRow(uint8_t *d, uint8_t v, const uint8_t *m, int n, bool hard);
// One weight o: toward the source bytes, or toward one value.
void weightedRow(uint8_t *d, const uint8_t *s, uint8_t o, int n);
void weightedValueRow(uint8_t *d, uint8_t v, uint8_t o, int n);
// addCoverage's rule on source bytes b over the coverage a: b = 0 share 0;
// b = 255 share 255, a := 255; a = 0 share 255, a := b; a = 255 share b;
// else the union and its share (a := u). a is written only with update.
void coverRow(uint8_t *a, const uint8_t *b, uint8_t *share, int n, bool update);

namespace sse2 {
void maskedRow(uint8_t *d, const uint8_t *s, const uint8_t *m, int n);
void maskedValueRow(uint8_t *d, uint8_t v, const uint8_t *m, int n, bool hard);
void weightedRow(uint8_t *d, const uint8_t *s, uint8_t o, int n);
void weightedValueRow(uint8_t *d, uint8_t v, uint8_t o, int n);
void coverRow(uint8_t *a, const uint8_t *b, uint8_t *share, int n, bool update);
} // namespace sse2

} // namespace skinrows
} // namespace QZ

#pragma once
// Tile arithmetic's vector roads and the plain forms they must match (the
// differential tests hold them together).
#include <cstdint>

namespace QZ {
namespace tilearith {

// Each pair of samples (2i, 2i + 1) becomes v when both are full, else each
// becomes product16(sample, v); n samples, even. The plain form is the
// definition.
void multiplyPlain(uint16_t *d, unsigned v, int n);

namespace sse2 {
// n a multiple of 8.
void multiply(uint16_t *d, unsigned v, int n);
} // namespace sse2

} // namespace tilearith
} // namespace QZ

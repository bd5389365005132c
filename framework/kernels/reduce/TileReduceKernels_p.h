#pragma once
// The vector forms of the 2x box kernels (TileReduceKernels_sse2.cpp), which
// boxReduceTiles8 takes with the MMX switch on; arguments as the plain
// kernels.
#include <cstdint>

namespace QZ {
namespace detail {

void boxPlain2Vector(uint8_t *dst, const uint8_t *src);
void boxWeighted2Vector(uint8_t *dst, const uint8_t *src, const uint8_t *weights);

} // namespace detail
} // namespace QZ

#pragma once
#include <cstdint>

namespace QZ {

// Stores value into count consecutive 32-bit words (nothing when count <= 0)
// and returns destination. No failure.
uint32_t *fill32(uint32_t *destination, uint32_t value, int count);

} // namespace QZ

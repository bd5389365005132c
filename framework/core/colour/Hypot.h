#pragma once
#include <cstdint>

namespace QZ {

// Table-driven sqrt(dx^2 + dy^2) in the 16-bit (0..65535) and 8-bit (0..255)
// sample range; each argument counts modulo the range (65536, 256). The
// tables are built on the first call. No failure.
uint16_t hypot16(int dx, int dy);
uint8_t hypot8(int dx, int dy);

} // namespace QZ

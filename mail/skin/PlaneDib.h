#pragma once
#include <cstdint>
#include <vector>

namespace QZ {

class SkinPlaneSet;

// A plane set's first three planes (red, green, blue) as the pixel block of
// a 24-bit bottom-up device-independent bitmap of their size: rows of
// dibRowBytes24 bytes (framework/core/Dib.h), blue-green-red, the padding 0.
std::vector<uint8_t> planesToDib24(const SkinPlaneSet &planes);

} // namespace QZ

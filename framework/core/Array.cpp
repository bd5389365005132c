#include "framework/core/Array.h"

#include <cstdint>

namespace QZ {

int compareInts(const void *a, const void *b)
{
    const int32_t x = *static_cast<const int32_t *>(a);
    const int32_t y = *static_cast<const int32_t *>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace QZ

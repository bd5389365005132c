/*
 * Stores one value into consecutive 32-bit words with a plain ascending loop.
 */
#include "framework/tiles/Fill32.h"

namespace QZ {

uint32_t *fill32(uint32_t *destination, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        destination[i] = value;
    return destination;
}

} // namespace QZ

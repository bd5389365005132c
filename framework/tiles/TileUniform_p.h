#pragma once
// Pieces the whole-tile operations share: a tile turned uniform, and a group
// of samples read as one word for the all-0 and all-full shortcuts.
#include <cstdint>
#include <cstring>

namespace QZ {
namespace tileops {

// Uniform v with modified 0, block released.
template <class Tile>
void becomeUniform(Tile &t, uint16_t v)
{
    t.release();
    t.value = v;
    t.modified = 0;
}

// Four bytes of samples (four 8-bit or two 16-bit) as one 32-bit word: 0
// when all are 0, all ones when all are full.
template <class S>
inline uint32_t groupAt(const S *p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

} // namespace tileops
} // namespace QZ

#pragma once
#include <cassert>
#include <cstdint>

namespace QZ {

// One 16-bit value per plane (a fill colour of a multi-plane bitmap, say).
class PlaneValues {
public:
    static constexpr int kMaxPlanes = 32;

    explicit PlaneValues(int /*planes*/ = 0) : count(0), values() {}

    // Appends a value; returns the count before the call.
    int add(uint16_t v)
    {
        assert(count < kMaxPlanes);
        values[count] = v;
        return count++;
    }

    int count;
    uint16_t values[kMaxPlanes];
};

} // namespace QZ

#pragma once
#include <cstdint>

namespace QZ {

// The scaled rendering engine: 64 x 64 tiles of a layered bitmap seen at a
// zoom. So far only its axis mapping, which the bilinear kernels are built
// around.
class ScaledRender {
public:
    // Output sample i of an axis shows source sample index + fraction / 16.
    struct AxisPos {
        int32_t index;
        int32_t fraction; // 0..15
    };

    // Fills length entries for an axis of n output and m source samples
    // (n, m >= 1, length >= n): n = m maps i to (i, 0); a reduction, or an
    // enlargement in nearest mode (bilinear 0), maps i to i * m / n; a
    // bilinear enlargement maps i to i * (m - 1) / (n - 1), so that the
    // first and last outputs fall exactly on the first and last source
    // samples (m = 1: every entry (0, 0)). Positions are computed in double
    // precision and truncated to sixteenths. Entries n .. length - 1 are
    // (m, 0). No failure.
    static void mapAxis(AxisPos *entries, int n, int m, int length, int bilinear);
};

} // namespace QZ

#pragma once
// A slow reference of the scaled colour passes, one output pixel at a time,
// written from the formulas of the design (axis map, box coverage and
// weights, the masked forms, the kernels) and sharing no code with the
// engine.
#include <cstdint>
#include <functional>
#include <vector>

namespace scaledref {

// Mask then three colours, at 16 or 8 bits.
struct Pixel {
    uint32_t v[4];
};

// The source at any integer position (the fetchers' tiles hold the same
// samples, outside the bitmap too).
using Source = std::function<Pixel(int x, int y)>;

struct Entry {
    int index, fraction;
};

// n outputs over m source samples, with 64 tail entries (m, 0).
std::vector<Entry> axisMap(int n, int m, bool bilinear);

// Output size of a zoom over a source size.
int outputSize(double zoom, int size);

class Reference {
public:
    Reference(Source source, int srcW, int srcH, double zoomX, double zoomY, bool bilinear, int bits);
    // Output pixel (x, y), 0 <= x < outW, 0 <= y < outH.
    Pixel at(int x, int y) const;

    int outW, outH;

private:
    Pixel vertical(int x, int y) const;
    Pixel box(const std::vector<Pixel> &s, int a, int b, int n) const;
    Pixel kernel(const Pixel &p, const Pixel &q, int k) const;
    uint32_t weigh(uint32_t c, uint32_t m) const;

    Source source;
    double zoomX, zoomY;
    bool bilinear;
    int bits;
    std::vector<Entry> mapX, mapY;
};

} // namespace scaledref

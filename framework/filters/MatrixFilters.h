#pragma once
// Integer convolution filters over the neighbourhood driver: a per-pixel
// kernel, the same kernel on a coarse grid with interpolation between grid
// points, and the blur whose kernel comes from a radius.
#include "framework/filters/FilterBuff.h"

#include <vector>

namespace QZ {

class Pinsel::FilterMatrix : public Pinsel::FilterBuff {
public:
    FilterMatrix();
    const char *className() const override { return "FilterMatrix"; }

    // Replaces the kernel with (top + bottom + 1) rows of (left + right + 1)
    // weights; returns the kernel height.
    int setKernel(int top, int bottom, int left, int right, int mode, const int16_t *weights, int divisorKind,
                  int divisor);

    void margins(int &top, int &bottom, int &left, int &right, int &rowStep, int &mode) override;
    void takeModuleData(const FilterModuleData &data) override;
    bool filterRows(Pinsel &host, const IntRect &area, int pitch, int width, Point pos, uint16_t *mask, int planeCount,
                    uint16_t **source, uint16_t *sourceAlpha, uint16_t **destination, uint16_t *destinationAlpha,
                    uint8_t *pixelFlags, uint8_t *uniformity) override;

    // x / |d| by the kernel rules (reciprocal products for |d| > 2), negated
    // for a negative d.
    static int64_t divideBy(int64_t x, int d);

    uint8_t offsetsOn;
    std::vector<int32_t> planeOffsets;
    int32_t alphaOffset;
    int32_t fixedDivisor;
    uint8_t invert;
    int32_t kTop, kBottom, kLeft, kRight;
    int32_t kernelMode;
    int32_t divisorKind;
    int32_t kernelWidth, kernelHeight, entryCount;
    int32_t kernelTotal;
    std::vector<int16_t> kernel;

protected:
    uint8_t listsStale;
};

class Pinsel::FilterMatrix2 : public Pinsel::FilterMatrix {
public:
    FilterMatrix2(int radiusX = 0, int radiusY = 0);
    const char *className() const override { return "FilterMatrix2"; }

    // Before a run: no saved sums, the uniformity map as the packed switch says.
    virtual void start(Pinsel &host);
    // Every run starts without a grid row above.
    void process(Pinsel &host, const MaskList &masks, const IntRect *clip, const Point *offset) override
    {
        firstGridRow = 1;
        savedValid = 0;
        FilterBuff::process(host, masks, clip, offset);
    }
    void steps(int &stepX, int &stepY, int &extraX, int &extraY) override;
    void takeModuleData(const FilterModuleData &data) override;
    bool processRows(Pinsel &host, const IntRect &area, int pitch, int width, Point pos, uint16_t *mask, int planeCount,
                     uint16_t **source, uint16_t *sourceAlpha, uint16_t **destination, uint16_t *destinationAlpha,
                     uint8_t *pixelFlags, uint8_t *uniformity) override;

    // The kernel adapted to the grid by the sampling mode (row-major, the
    // stored kernel's extent).
    std::vector<int16_t> gridKernel() const;

    int32_t radiusX, radiusY;
    uint8_t firstGridRow;
    uint8_t sharpen;
    int32_t gridSampling;

    // The sums come from weight-grouped offset lists and running
    // differences (set; the packed form without the saved row differences);
    // clear, every cell is summed from the kernel directly, the road the
    // lists are checked against.
    uint8_t fastSums = 1;
    // One group per distinct non-zero weight, in the order the weight first
    // occurs row by row; its sample offsets v x pitch + u in the same order.
    struct Group {
        int16_t weight;
        std::vector<long> offsets;
    };
    struct List {
        std::vector<Group> groups;
        int64_t total = 0;
    };
    List fullList, xList, xyList;

protected:
    // The samples between the grid cells of the row just computed, and of
    // the rows between it and the grid row above (none on a run's first
    // grid row), interpolated from the cells.
    void fillBetweenCells(int pitch, int width, int n, uint16_t **dst, uint16_t *dstAlpha);
    // Rebuilds the three lists for the pitch when stale.
    void buildLists(const std::vector<int16_t> &K, int pitch);
    int32_t listPitch = -1, listGx = -1, listGy = -1, listSampling = -1;
    // Saved differences of the last grid row: per cell a valid byte and
    // (plane count + 3) sums.
    uint8_t savedValid = 0;
    int32_t savedX = 0, savedY = 0, savedPitch = 0;
    std::vector<uint8_t> savedCell;
    std::vector<int64_t> savedSums;
};

class Pinsel::FilterOutFocus3 : public Pinsel::FilterMatrix2 {
public:
    FilterOutFocus3(int radiusX = 0, int radiusY = 0) : FilterMatrix2(radiusX, radiusY) {}
    const char *className() const override { return "FilterOutFocus3"; }
    const char *displayName() override { return "ぼかし"; }

    // The kernel of the radius and shape (2 Gaussian, other a bell).
    void buildKernel();

    float radius = 1.0f;
    int32_t shape = 2;
    int32_t kernelFilterMode = 1;
};

} // namespace QZ

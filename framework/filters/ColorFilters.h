#pragma once
// Filters that correct colour (balance, hue and saturation, tone curves) and
// the mosaic tile filters.
#include "framework/core/Array.h"
#include "framework/filters/FilterPixBlk.h"

#include <vector>

namespace QZ {

class Pinsel::FilterColorBrance : public Pinsel::FilterDot {
public:
    FilterColorBrance() = default;
    explicit FilterColorBrance(ARCBase &archive);
    const char *className() const override { return "FilterColorBrance"; }
    const char *displayName() override { return "色バランス"; }
    uint32_t acceptedColorTypes() override { return 4; }
    void writeParams(ARCBase &archive) override;
    int transformSamples(Pinsel &, int, int, int, Point, int, uint16_t **, uint16_t *, uint16_t *) override;
    int32_t tone = 0;
    int32_t saturation = 0;
    int32_t brightness = 0;
};

class Pinsel::FilterColorBrance3 : public Pinsel::FilterDot {
public:
    FilterColorBrance3() = default;
    // ErrBadData for a negative amount count or one the body cannot hold.
    explicit FilterColorBrance3(ARCBase &archive);
    const char *className() const override { return "FilterColorBrance3"; }
    const char *displayName() override { return "カラーバランス"; }
    uint32_t acceptedColorTypes() override { return 4; }
    void writeParams(ARCBase &archive) override;
    int transformSamples(Pinsel &, int, int, int, Point, int, uint16_t **, uint16_t *, uint16_t *) override;
    int32_t toneRange = 0;
    Array<int32_t> amounts; // red, green, blue; 256 = full strength
};

class Pinsel::FilterHLS : public Pinsel::FilterDot {
public:
    FilterHLS() = default;
    explicit FilterHLS(ARCBase &archive);
    const char *className() const override { return "FilterHLS"; }
    const char *displayName() override { return "色相・彩度変換"; }
    uint32_t acceptedColorTypes() override { return 4; }
    void writeParams(ARCBase &archive) override;
    int transformSamples(Pinsel &, int, int, int, Point, int, uint16_t **, uint16_t *, uint16_t *) override;
    int32_t hue = 0;        // hundredths of a degree
    int32_t lightness = 0;  // sample units
    int32_t saturation = 0; // chroma change in 65536ths
    int32_t method = 0;     // 0 rotate, 1 colourise
};

class Pinsel::FilterToneCurve : public Pinsel::FilterDot {
public:
    struct Curve {
        Curve();
        // 256 values (the identity for none); the 257th repeats the 256th,
        // and the table is rebuilt.
        void setControls(const int32_t *values);
        int32_t colorType;
        int32_t channel; // negative: every plane
        int32_t controls[257];
        int32_t table[257];
        uint8_t enabled;
        std::vector<uint8_t> extra; // kept, never interpreted
    };

    FilterToneCurve();
    // ErrBadData for a bad end marker, or a curve count or extra length the
    // body cannot hold.
    explicit FilterToneCurve(ARCBase &archive);
    const char *className() const override { return "FilterToneCurve"; }
    const char *displayName() override { return "トーンカーブ"; }
    // One curve's channel and controls below version 2, every curve from 2.
    void writeParams(ARCBase &archive) override;
    int transformSamples(Pinsel &, int, int, int, Point, int, uint16_t **, uint16_t *, uint16_t *) override;
    std::vector<Curve> curves;
    int32_t curveStep = 16; // the stored array's growth step
};

class Pinsel::FilterMozaic2 : public Pinsel::FilterPixBlk {
public:
    explicit FilterMozaic2(ARCBase &archive);
    const char *className() const override { return "FilterMozaic2"; }
    const char *displayName() override { return "モザイク"; }
    void writeParams(ARCBase &archive) override;
    int processTile(Pinsel &host, Point tilePos, TileSet16 &planes, Tile16 &alpha, Tile16 &coverage) override;
    int32_t cellSize = 8;
};

class Pinsel::FilterMozaic3 : public Pinsel::FilterPixBlk {
public:
    explicit FilterMozaic3(ARCBase &archive);
    const char *className() const override { return "FilterMozaic3"; }
    const char *displayName() override { return "モザイク"; }
    void writeParams(ARCBase &archive) override;
    int processTile(Pinsel &host, Point tilePos, TileSet16 &planes, Tile16 &alpha, Tile16 &coverage) override;
    int32_t columns = 1;
    int32_t rows = 1;
};

// Averages the cells of a 64 x 64 tile in place: edges xs[0..nx] and
// ys[0..ny]; a cell without weight keeps its samples.
void averageCells(uint16_t *samples, const uint16_t *weight, const int *xs, int nx, const int *ys, int ny);

} // namespace QZ

namespace QZ {

class Pinsel::FilterReplace : public Pinsel::FilterPixBlk {
public:
    FilterReplace() = default;
    // ErrBadData for a presence word other than 0 or 1 and for damaged
    // bitmap records; nothing half-read survives.
    explicit FilterReplace(ARCBase &archive);
    ~FilterReplace() override;
    FilterReplace(const FilterReplace &) = delete;
    FilterReplace &operator=(const FilterReplace &) = delete;
    const char *className() const override { return "FilterReplace"; }
    const char *displayName() override { return "色置換"; }
    bool limitsToOpaqueArea() override { return mode != 2; }
    // The five fields, range to fromBitmap, as one block.
    void *paramBlock(int32_t *size) override;
    // The fields as the record holds them (never the block's raw bytes: it
    // holds the bitmaps' pointers); the old bitmaps go once both are read.
    void readParams(ARCBase &archive) override;
    void writeParams(ARCBase &archive) override;
    // Code 0 without both bitmaps or for an unknown mode, else 4.
    int processTile(Pinsel &host, Point tilePos, TileSet16 &planes, Tile16 &alpha, Tile16 &coverage) override;
    // The similarity threshold from the tolerance: its 16.16 integer part,
    // saturated at 65535 (a tolerance of 1 or more changes nothing).
    uint32_t threshold16() const;

    uint16_t range = 0xFFFF;
    float tolerance = 0.005f;
    int32_t mode = 0;
    FBitmap *toBitmap = nullptr;   // owned
    FBitmap *fromBitmap = nullptr; // owned
};

// The colour similarity of two colours of n channels (65535 for equal ones).
uint32_t colourSimilarity(const uint16_t *t, const uint16_t *f, int n);

} // namespace QZ

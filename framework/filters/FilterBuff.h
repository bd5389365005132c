#pragma once
// The neighbourhood filter driver: a sliding window of tile bands with
// margins, handed to a row hook one row at a time and written back through
// the tile write-back.
#include "framework/filters/FilterPixBlk.h"

#include <vector>

namespace QZ {

class Pinsel::FilterBuff : public Pinsel::Filter {
public:
    using Point = FBitmap::Point;
    using Tile16 = FBitmap::Tile16;

    explicit FilterBuff(int orientation = 0, uint8_t spareByte = 0);
    ~FilterBuff() override;
    const char *className() const override { return "FilterBuff"; }

    // The module data record's pass count, else 1.
    virtual int passCount();
    // The module's 48-byte fill colour when its data record gives one.
    virtual bool fillColorBlock(uint8_t *out);
    // The fill colour's plane values in the target's model (and its alpha).
    virtual bool fillColor(FBitmap &bitmap, FBitmap *alphaMask, uint16_t *values, uint16_t *alpha);
    // Outputs come preset (0, 0, 0, 0, row step 1, mode 1); a module data
    // record gives its own.
    virtual void margins(int &top, int &bottom, int &left, int &right, int &rowStep, int &mode);
    virtual void steps(int &stepX, int &stepY, int &extraX, int &extraY);
    // The measures, orientation and flags of a module's data record replace
    // the filter's own (subclasses take their own fields too).
    virtual void takeModuleData(const FilterModuleData &data);
    // One row of the window (see the layout in the implementation); false
    // stops the run.
    virtual bool filterRows(Pinsel &host, const IntRect &area, int pitch, int width, Point pos, uint16_t *mask,
                            int planeCount, uint16_t **source, uint16_t *sourceAlpha, uint16_t **destination,
                            uint16_t *destinationAlpha, uint8_t *pixelFlags, uint8_t *uniformity);
    virtual bool processRows(Pinsel &host, const IntRect &area, int pitch, int width, Point pos, uint16_t *mask,
                             int planeCount, uint16_t **source, uint16_t *sourceAlpha, uint16_t **destination,
                             uint16_t *destinationAlpha, uint8_t *pixelFlags, uint8_t *uniformity);

    void process(Pinsel &host, const MaskList &masks, const IntRect *clip, const Point *offset) override;
    int undoKind(Pinsel &) override;
    // Expands a rectangle to what the filter reads.
    void setup(IntRect &rect) override;
    void writeParams(ARCBase &archive) override;

    // Edge measures of one plane at a pixel (mode 1 to 4); neighbours that
    // the mask or the alpha shut out count as the centre.
    static unsigned edgeMeasure(int mode, const uint16_t *plane, const uint16_t *mask, const uint16_t *alpha,
                                int pitch);
    // The threshold mapping (t = -1: none).
    static unsigned thresholdMap(unsigned v, int t);

    int32_t edgeMode;
    uint8_t invertMeasure;
    int16_t measureThreshold;
    FColor referenceColor;
    int32_t orientation;
    uint8_t spareByte;
    uint8_t buildUniformityMap;
    uint8_t wholeImage;
    std::vector<uint8_t> tileMap; // W x H marks of the whole-image window
    Point windowOrigin;
    int32_t pitch;
    int32_t windowWidth, windowHeight;
    ColorModel bufferModel;
    int32_t filterMode;
    int32_t passIndex;

protected:
    struct Run;
    Run *run = nullptr; // only during process
    // Writes the given window tile back (tile flush of the whole-image run).
    void writeWindowTile(int column, int row, bool invalidate);
    void allocateWindow(Pinsel &host, Run &run);
    bool runPass(Pinsel &host, Run &run, bool writes, bool last, int rowStep, bool withModule, bool &stage);
    // Reads count tile rows of the window from tile row first on.
    void readBand(int first, int count, bool firstRead);
    // Moves every buffer up by v tile rows.
    void scrollBands(int v);
    // The per-pixel flags and the uniformity map of the window's rows.
    void buildFlags();
    // Applies the edge or similarity measure to buffer rows from..to.
    void measureRows(int from, int to);
};

class Pinsel::FilterBuffAll : public Pinsel::FilterBuff {
public:
    explicit FilterBuffAll(int orientation = 0, uint8_t spareByte = 0);
    const char *className() const override { return "FilterBuffAll"; }
    void margins(int &top, int &bottom, int &left, int &right, int &rowStep, int &mode) override;
    // Writes back and clears every marked tile of the window.
    void onInterval(Pinsel &host) override;
};

} // namespace QZ

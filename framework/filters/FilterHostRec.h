#pragma once
// The record through which a filter module reaches back into the host: a
// head that describes the target and the program, seventy service entry
// points and a reserved area (4,496 bytes on i686). Every service catches
// the framework's errors: a failure is held on the filter that owns the
// record, answered through the service's result (0, none or untouched
// output), and thrown again by Filter::apply once the module has returned.
#include "framework/filters/FilterModule.h"

namespace QZ {

class FColor;
class Plane16;

struct FilterPoint {
    int32_t x, y;
};

struct Pinsel::FilterHostRec {
    using Rec = FilterHostRec;

    int32_t version;              // 0x100
    int32_t reservedSize;         // 4096
    int32_t mode;                 // 1 for a filter run
    Pinsel *host;
    Filter *filter;               // the owner; its sub-filter runs
    void *view;                   // never set by the host
    uint32_t cpuFlags;            // bit 0 MMX, bit 1 SSE
    uint8_t zero28[32];
    int32_t width, height;        // of the target's root
    float resolution;
    int32_t kind;                 // 2 plane, 4 RGB, 8 CMYK, 16 multi-channel, 0 other
    int32_t channelCount;
    IntRect area;
    uint8_t hasAlphaMask, alphaMaskLocked, hasClipMask, clipMaskLocked;
    int32_t *valueWord;
    const char *programPath;
    const char *programFolder;    // with a trailing backslash
    const char *envFolder;        // the folder followed by "Env\"

    // 120
    void *(*alloc)(int32_t size);
    void (*free)(void *block);
    uint8_t (*progressBegin)(Rec *rec, int32_t total);
    uint8_t (*progressAdvance)(Rec *rec, int32_t n);
    uint8_t (*progressEnd)(Rec *rec);
    void (*tileMapSetAll)(Rec *rec, int32_t value);
    void (*tileMapSetAt)(Rec *rec, const FilterPoint *point, int32_t value);
    void (*tileMapSetRect)(Rec *rec, const IntRect *rect, int32_t value);
    int32_t (*matrixSetKernel)(Rec *rec, int32_t top, int32_t bottom, int32_t left, int32_t right, int32_t mode,
                               const int16_t *weights, int32_t divisorKind, int32_t divisor);
    uint8_t (*histogram)(Rec *rec, int32_t *bins, int32_t *blockCount, int32_t *total, int32_t perChannel,
                         int32_t withProgress, uint32_t colorTypeBit);
    // 160
    void *(*previewRGB)(Rec *rec, int32_t width, int32_t height, int32_t option);
    void (*hostHook)(Rec *rec, int32_t value);
    uint8_t (*isShiftDown)(Rec *rec);
    uint8_t (*isCtrlDown)(Rec *rec);
    FColor *(*currentColor)(Rec *rec);
    FColor *(*currentColor2)(Rec *rec);
    void (*captureMouse)(Rec *rec);
    void (*releaseMouse)(Rec *rec);
    void (*invalidateRect)(Rec *rec, const IntRect *rect);
    Plane16 *(*planeNew)(int32_t width, int32_t height, int32_t value);
    // 200
    void (*planeDelete)(Plane16 *plane);
    void (*planeResize)(Plane16 *plane, int32_t width, int32_t height);
    void (*planeSize)(Plane16 *plane, int32_t *width, int32_t *height);
    uint16_t *(*planeSamples)(Plane16 *plane);
    void (*readChannel)(Rec *rec, const FilterPoint *point, int32_t channel, Plane16 *plane);
    void (*writeChannel)(Rec *rec, const FilterPoint *point, int32_t channel, Plane16 *plane, int32_t redraw);
    void (*writePlanes)(Rec *rec, const FilterPoint *point, Plane16 **planes, Plane16 *alpha, int32_t useSelection,
                        int32_t replace, int32_t redraw);
    void (*readComposedRGB)(Rec *rec, const FilterPoint *point, Plane16 *red, Plane16 *green, Plane16 *blue,
                            Plane16 *alpha);
    void (*writeRGB)(Rec *rec, const FilterPoint *point, Plane16 *red, Plane16 *green, Plane16 *blue,
                     Plane16 *alpha, int32_t useSelection, int32_t replace, int32_t redraw);
    FColor *(*colorNew)(int32_t white, uint32_t kindBit);
    // 240
    void (*colorDelete)(FColor *color);
    uint32_t (*colorKindBit)(FColor *color);
    uint16_t *(*colorValues)(FColor *color);
    uint16_t *(*colorSetValues)(FColor *color, const uint16_t *values);
    void (*copyPreviewHeader)(const void *from, void *to);
    void (*outlineClear)(Rec *rec, int32_t list);
    void (*outlineAddLine)(Rec *rec, const FilterPoint *p1, const FilterPoint *p2, int32_t id, int32_t list);
    void (*outlineAddRect)(Rec *rec, const IntRect *rect, int32_t ignored, int32_t id, int32_t list);
    void (*outlineAddOval)(Rec *rec, const IntRect *rect, int32_t ignored, int32_t id, int32_t list);
    void (*outlineAddAnchoredRect)(Rec *rec, const IntRect *rect, const FilterPoint *anchor, int32_t fill,
                                   int32_t id, int32_t list);
    // 280
    void (*outlineAddAnchoredOval)(Rec *rec, const IntRect *rect, const FilterPoint *anchor, int32_t fill,
                                   int32_t id, int32_t list);
    void (*outlineAddPolygon)(Rec *rec, int32_t count, const FilterPoint *points, int32_t closed, int32_t id,
                              int32_t list);
    void (*infoReset)(Rec *rec);
    void (*infoShowSize)(Rec *rec, const FilterPoint *point);
    void (*infoShowColor)(Rec *rec, const FilterPoint *point);
    void (*infoShowValue)(Rec *rec, int32_t kind, float value);
    void (*infoShowPoint)(Rec *rec, int32_t kind, float x, float y);
    void (*undoBegin)(Rec *rec, const uint8_t *flags);
    void (*undoEnd)(Rec *rec);
    uint32_t (*maskAt)(Rec *rec, const FilterPoint *point);
    // 320
    void (*mask2x2)(Rec *rec, const FilterPoint *point, uint16_t *out);
    void (*maskRow)(Rec *rec, const FilterPoint *point, int32_t count, uint16_t *buffer);
    uint32_t (*srcAlphaAt)(Rec *rec, const FilterPoint *point, int32_t withMask);
    void (*srcAlpha2x2)(Rec *rec, const FilterPoint *point, uint16_t *out, int32_t withMask);
    void (*srcAlphaRow)(Rec *rec, const FilterPoint *point, int32_t count, uint16_t *buffer, int32_t withMask);
    int32_t (*srcPixelAt)(Rec *rec, const FilterPoint *point, uint16_t *out);
    int32_t (*srcPixel2x2)(Rec *rec, const FilterPoint *point, uint16_t *out);
    int32_t (*srcPixelRows)(Rec *rec, const FilterPoint *point, int32_t count, uint16_t **rows);
    uint32_t (*dstAlphaAt)(Rec *rec, const FilterPoint *point);
    void (*dstAlpha2x2)(Rec *rec, const FilterPoint *point, uint16_t *out);
    // 360
    void (*dstAlphaRow)(Rec *rec, const FilterPoint *point, int32_t count, uint16_t *buffer);
    int32_t (*dstPixelAt)(Rec *rec, const FilterPoint *point, uint16_t *out);
    int32_t (*dstPixel2x2)(Rec *rec, const FilterPoint *point, uint16_t *out);
    int32_t (*dstPixelRows)(Rec *rec, const FilterPoint *point, int32_t count, uint16_t **rows);
    void (*setDstAlpha)(Rec *rec, const FilterPoint *point, int32_t value);
    void (*setDstAlphaRow)(Rec *rec, const FilterPoint *point, int32_t count, const uint16_t *values);
    void (*setDstPixel)(Rec *rec, const FilterPoint *point, const uint16_t *values);
    void (*setDstPixelRows)(Rec *rec, const FilterPoint *point, int32_t count, uint16_t **rows, int32_t rowCount);
    uint8_t (*areaRect)(Rec *rec, IntRect *out);
    uint8_t (*progressText)(Rec *rec, const char *text);

    uint8_t reserved[4096];

    // Clears the record and sets the head and the entry points for a run of
    // filter's sub-filter on host's target (area may be none; value goes
    // to the word valueWord points at). No failure.
    static void fill(FilterHostRec &record, int mode, Filter *filter, Pinsel *host, FBitmap *target,
                     const IntRect *area, int32_t value);
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(Pinsel::FilterHostRec) == 4496, "host services record");
static_assert(offsetof(Pinsel::FilterHostRec, mode) == 8 && offsetof(Pinsel::FilterHostRec, host) == 12 &&
                  offsetof(Pinsel::FilterHostRec, filter) == 16 && offsetof(Pinsel::FilterHostRec, view) == 20 &&
                  offsetof(Pinsel::FilterHostRec, cpuFlags) == 24 && offsetof(Pinsel::FilterHostRec, width) == 60 &&
                  offsetof(Pinsel::FilterHostRec, height) == 64 &&
                  offsetof(Pinsel::FilterHostRec, resolution) == 68 && offsetof(Pinsel::FilterHostRec, kind) == 72 &&
                  offsetof(Pinsel::FilterHostRec, channelCount) == 76 &&
                  offsetof(Pinsel::FilterHostRec, area) == 80 &&
                  offsetof(Pinsel::FilterHostRec, hasAlphaMask) == 100 &&
                  offsetof(Pinsel::FilterHostRec, clipMaskLocked) == 103 &&
                  offsetof(Pinsel::FilterHostRec, valueWord) == 104 &&
                  offsetof(Pinsel::FilterHostRec, programPath) == 108 &&
                  offsetof(Pinsel::FilterHostRec, programFolder) == 112 &&
                  offsetof(Pinsel::FilterHostRec, envFolder) == 116,
              "host record head");
static_assert(offsetof(Pinsel::FilterHostRec, alloc) == 120 && offsetof(Pinsel::FilterHostRec, previewRGB) == 160 &&
                  offsetof(Pinsel::FilterHostRec, planeNew) == 196 &&
                  offsetof(Pinsel::FilterHostRec, planeDelete) == 200 &&
                  offsetof(Pinsel::FilterHostRec, colorNew) == 236 &&
                  offsetof(Pinsel::FilterHostRec, colorDelete) == 240 &&
                  offsetof(Pinsel::FilterHostRec, outlineAddAnchoredRect) == 276 &&
                  offsetof(Pinsel::FilterHostRec, outlineAddAnchoredOval) == 280 &&
                  offsetof(Pinsel::FilterHostRec, infoShowValue) == 300 &&
                  offsetof(Pinsel::FilterHostRec, undoBegin) == 308 &&
                  offsetof(Pinsel::FilterHostRec, maskAt) == 316 && offsetof(Pinsel::FilterHostRec, mask2x2) == 320 &&
                  offsetof(Pinsel::FilterHostRec, dstAlphaRow) == 360 &&
                  offsetof(Pinsel::FilterHostRec, setDstPixel) == 384 &&
                  offsetof(Pinsel::FilterHostRec, areaRect) == 392 &&
                  offsetof(Pinsel::FilterHostRec, progressText) == 396 &&
                  offsetof(Pinsel::FilterHostRec, reserved) == 400,
              "host record services");
#endif

namespace FilterModule {
// The program's path, folder and "Env\" folder for the record (empty
// strings when the module file name cannot be read). Windows only reads
// them; the host build answers empty strings.
void programPaths(const char *&path, const char *&folder, const char *&env);
// A filter going away: services without a record no longer hold their
// failures on it.
void forgetOwner(Pinsel::Filter *filter);
} // namespace FilterModule

} // namespace QZ

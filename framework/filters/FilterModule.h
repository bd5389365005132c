#pragma once
// The records a filter module shares with the host: its entry records, the
// parameter block every filter hands to a callback, the module data record
// of the neighbourhood runs and the data blocks of selector 6. They are a
// binary interface of the 32-bit program: the layouts below hold on i686
// (4-byte pointers) and are checked there; other builds keep the fields but
// not the offsets.
#include "framework/core/Rect.h"
#include "framework/tools/Pinsel.h"

#include <cstddef>
#include <cstdint>

namespace QZ {

class FColor;

namespace FilterModule {

// Selectors a callback receives.
enum Selector : int32_t {
    SelStart = 2,    // neighbourhood start, after a fresh module data record
    SelPass = 4,     // before each pass
    SelEnd = 5,      // end of a neighbourhood run, also after a failure
    SelProcess = 6,  // one unit of work; its block is at ParamBlock::callBlock
    SelSetup = 9,    // the filter's setup, with the caller's argument
    SelAttach = 10,  // after the sub-filter of a selection is built
    SelDetach = 11,  // before switching away and on destruction
};

// selector, context (the calling filter's parameter block), data, result
// word (0 go on; anything else stops where the selector says).
using Callback = void (*)(int32_t selector, void *context, void *data, int32_t *result);

} // namespace FilterModule

// One entry of a module's table (92 bytes on i686); the host reads only the
// fields named here.
struct Pinsel::FilterEntry {
    uint32_t reserved0;
    FilterModule::Callback callback;
    uint32_t reserved8;
    int32_t type;                 // 1 to 6, see Filter::selectEntry
    uint8_t capability1;
    uint8_t capability2;
    uint8_t limitsToOpaqueArea;
    uint8_t needsTransparentLayer;
    uint32_t acceptedColorTypes;  // bit (1 << colour type)
    uint32_t reserved24;
    uint8_t progressEnabled;
    uint8_t reserved29[19];
    int32_t entryValue;
    const char *displayName;      // Shift-JIS, NUL-terminated
    uint8_t reserved56[36];
};

// The 80 bytes at the head of every filter's module fields.
struct FilterParamBlock {
    uint32_t tag1;                // "QZBi"
    uint32_t tag2;                // "Filt"
    uint32_t version;             // 0x100
    uint8_t zero12[32];
    uint32_t zero44;
    void *areaRecord;             // bytes 80..99 take the processed area; set by a module only
    const Pinsel::FilterEntry *entry;  // set before selectors 9, 10 and 11
    void *moduleData;             // set before selectors 2 and 9
    uint32_t zero60;
    uint32_t zero64;
    void *callBlock;              // the block of the current selector-6 call
    void *moduleBlock;            // allocated by the module through the host; freed with the filter
    uint32_t zero76;
};

// Per-run record of a neighbourhood run, filled in by the module before it
// answers selector 2 (148 bytes on i686).
struct FilterModuleData {
    int32_t version;
    uint8_t uniformShortcut;
    uint8_t pad5[3];
    int32_t passCount;
    uint8_t colorGiven;
    uint8_t pad13[3];
    uint8_t *fillColorBlock;      // 48 bytes, freed with the record
    uint16_t zero20;
    uint16_t pad22;
    int32_t marginTop, marginBottom, marginLeft, marginRight;
    int32_t rowStep;
    int32_t filterMode;
    int32_t stepX, stepY;
    int32_t extraX, extraY;
    int32_t orientation;
    uint8_t spareByte;
    uint8_t buildUniformityMap;
    uint8_t pad70[2];
    int32_t edgeMode;
    uint8_t invertMeasure;
    uint8_t pad77[3];
    uint8_t *referenceColor;      // 48 bytes, freed with the record
    uint16_t measureThreshold;
    uint16_t pad86;
    int32_t radiusX, radiusY;
    int32_t gridSampling;
    uint8_t sharpen;
    uint8_t invertResults;
    uint8_t planeOffsetsGiven;
    uint8_t pad103;
    int32_t *planeOffsets;
    int32_t planeOffsetCount;
    uint32_t zero112;
    uint8_t pad116[12];
    IntRect rect;

    // The host defaults; the colour blocks are none.
    FilterModuleData();
    ~FilterModuleData();
    FilterModuleData(const FilterModuleData &) = delete;
    FilterModuleData &operator=(const FilterModuleData &) = delete;
};

// Selector-6 block of the neighbourhood drivers (entry types 3 and 4).
struct FilterRowsBlock {
    int32_t version;
    void *host;
    uint8_t kind;                 // 0
    uint8_t pad9[3];
    IntRect area;
    int32_t pitch;                // samples
    int32_t width;                // pixels
    int32_t x, y;
    int32_t planeCount;
    uint16_t *mask;
    uint16_t **source;
    uint16_t *sourceAlpha;
    uint16_t **destination;
    uint16_t *destinationAlpha;
    uint8_t *pixelFlags;
    uint8_t *uniformity;
    int32_t passIndex;
};

// Selector-6 block of the direct filter on the whole bitmap (entry type 6);
// the pixels are reached through the host services.
struct FilterWholeBlock {
    int32_t version;
    void *host;
    uint8_t kind;                 // 1
    uint8_t pad9[3];
    IntRect area;
};

// Selector-6 blocks of the tile and per-sample drivers (entry types 1 and
// 2). The module sets mergeCode (see FilterPixBlk::mergeResult).
struct FilterTileBlock {
    int32_t version;
    void *host;
    uint8_t kind;                 // 2
    uint8_t pad9[3];
    int32_t x, y;                 // tile position in pixels
    int32_t planeCount;
    uint16_t **planes;            // 64 x 64 samples each
    uint16_t *alpha;
    uint16_t *coverage;
    int32_t mergeCode;
};

struct FilterSampleBlock {
    int32_t version;
    void *host;
    uint8_t kind;                 // 3
    uint8_t pad9[3];
    int32_t width, rows, bytesPerPlane;
    int32_t x, y;
    int32_t planeCount;
    uint16_t **planes;
    uint16_t *alpha;
    uint16_t *coverage;
    int32_t mergeCode;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(IntRect) == 20, "IntRect is 20 bytes");
static_assert(sizeof(Pinsel::FilterEntry) == 92, "entry record");
static_assert(offsetof(Pinsel::FilterEntry, callback) == 4 && offsetof(Pinsel::FilterEntry, type) == 12 &&
                  offsetof(Pinsel::FilterEntry, capability1) == 16 && offsetof(Pinsel::FilterEntry, capability2) == 17 &&
                  offsetof(Pinsel::FilterEntry, limitsToOpaqueArea) == 18 &&
                  offsetof(Pinsel::FilterEntry, needsTransparentLayer) == 19 &&
                  offsetof(Pinsel::FilterEntry, acceptedColorTypes) == 20 &&
                  offsetof(Pinsel::FilterEntry, progressEnabled) == 28 && offsetof(Pinsel::FilterEntry, entryValue) == 48 &&
                  offsetof(Pinsel::FilterEntry, displayName) == 52,
              "entry record offsets");
static_assert(sizeof(FilterParamBlock) == 80, "parameter block");
static_assert(offsetof(FilterParamBlock, zero12) == 12 && offsetof(FilterParamBlock, zero44) == 44 &&
                  offsetof(FilterParamBlock, areaRecord) == 48 && offsetof(FilterParamBlock, entry) == 52 &&
                  offsetof(FilterParamBlock, moduleData) == 56 && offsetof(FilterParamBlock, callBlock) == 68 &&
                  offsetof(FilterParamBlock, moduleBlock) == 72,
              "parameter block offsets");
static_assert(sizeof(FilterModuleData) == 148, "module data record");
static_assert(offsetof(FilterModuleData, uniformShortcut) == 4 && offsetof(FilterModuleData, passCount) == 8 &&
                  offsetof(FilterModuleData, colorGiven) == 12 && offsetof(FilterModuleData, fillColorBlock) == 16 &&
                  offsetof(FilterModuleData, zero20) == 20 && offsetof(FilterModuleData, marginTop) == 24 &&
                  offsetof(FilterModuleData, marginRight) == 36 && offsetof(FilterModuleData, rowStep) == 40 &&
                  offsetof(FilterModuleData, filterMode) == 44 && offsetof(FilterModuleData, stepX) == 48 &&
                  offsetof(FilterModuleData, extraX) == 56 && offsetof(FilterModuleData, orientation) == 64 &&
                  offsetof(FilterModuleData, spareByte) == 68 &&
                  offsetof(FilterModuleData, buildUniformityMap) == 69 &&
                  offsetof(FilterModuleData, edgeMode) == 72 && offsetof(FilterModuleData, invertMeasure) == 76 &&
                  offsetof(FilterModuleData, referenceColor) == 80 &&
                  offsetof(FilterModuleData, measureThreshold) == 84 && offsetof(FilterModuleData, radiusX) == 88 &&
                  offsetof(FilterModuleData, gridSampling) == 96 && offsetof(FilterModuleData, sharpen) == 100 &&
                  offsetof(FilterModuleData, invertResults) == 101 &&
                  offsetof(FilterModuleData, planeOffsetsGiven) == 102 &&
                  offsetof(FilterModuleData, planeOffsets) == 104 &&
                  offsetof(FilterModuleData, planeOffsetCount) == 108 && offsetof(FilterModuleData, rect) == 128,
              "module data offsets");
static_assert(sizeof(FilterRowsBlock) == 84, "rows block");
static_assert(offsetof(FilterRowsBlock, area) == 12 && offsetof(FilterRowsBlock, pitch) == 32 &&
                  offsetof(FilterRowsBlock, width) == 36 && offsetof(FilterRowsBlock, x) == 40 &&
                  offsetof(FilterRowsBlock, planeCount) == 48 && offsetof(FilterRowsBlock, mask) == 52 &&
                  offsetof(FilterRowsBlock, source) == 56 && offsetof(FilterRowsBlock, sourceAlpha) == 60 &&
                  offsetof(FilterRowsBlock, destination) == 64 && offsetof(FilterRowsBlock, destinationAlpha) == 68 &&
                  offsetof(FilterRowsBlock, pixelFlags) == 72 && offsetof(FilterRowsBlock, uniformity) == 76 &&
                  offsetof(FilterRowsBlock, passIndex) == 80,
              "rows block offsets");
static_assert(sizeof(FilterWholeBlock) == 32 && offsetof(FilterWholeBlock, area) == 12, "whole block");
#endif

} // namespace QZ

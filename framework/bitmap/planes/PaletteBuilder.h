#pragma once
#include <cstdint>

namespace QZ {

class Progress;

// Palette choice for indexed pictures: the pictures' exact colours when they
// fit, else a median cut of the 32 x 32 x 32 cube of 5-bit cells driven by a
// distance-weighted error, optionally around fixed colours; and the inverse
// map that gives, for every cell (b * 1024 + g * 32 + r), the index of the
// nearest palette entry, grown outwards from each entry by a flood fill.
// Colours are byte triples in the order the rows deliver them (r, g, b).
namespace PaletteBuilder {

constexpr int kCells = 32768;
constexpr int kMaxColours = 256;

// Where the pixels come from: row y of picture i into four planes of width
// bytes each (first component, second, third, and a mask: 0 ignores the
// pixel).
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual void row(int y, int width, uint8_t *buffer, int picture) = 0;
};

// Chooses at most n (1..256) colours for the pictures into palette (3 * n
// bytes) and their count into colourCount. fixed (f triples, or none) are
// kept first, as given. With inverseOut, a new 32768-entry map owned by the
// caller (delete[]); bitsPerAxis, when given, is set to 32. sortMode 1 sorts
// the whole palette by luminance, 2 the entries after the fixed ones. The
// progress sees a stage of n plus the picture heights. Answers 1 when the
// palette holds the pictures' exact colours, 0 when it was quantised.
// ErrNoMemory when the work areas cannot be had; ErrCancelled from the
// progress.
int buildPalette(const int *widths, const int *heights, int count, RowSource &rows, int n, uint8_t *palette,
                 int *colourCount, const uint8_t *fixed, int f, uint16_t **inverseOut, int *bitsPerAxis,
                 int sortMode, Progress *progress);

// The inverse map of an existing palette (count entries of three bytes,
// stride bytes apart); entries whose used flag has bit 0 clear are left out
// (all count without flags).
void buildInverseColorMap(const uint8_t *palette, int count, uint16_t *inverse, int stride, const uint8_t *used);

// The flood fill over 5-bit cells (three bytes each); earlier entries keep
// the cells at equal distance.
void fillInverseMap(uint16_t *inverse, const uint8_t *cells, int count, const uint8_t *used);

// Sorts entries first..count-1 (three bytes each) by ascending luminance
// and renumbers the inverse map's entries to the new positions.
void sortPaletteByLuminance(uint8_t *palette, int count, int first, uint16_t *inverse);

// The median cut over a histogram of 32768 cells: up to n - f cells into
// out (three 5-bit bytes each); the answer is how many.
int medianCut(const int32_t *histogram, uint8_t *out, int n, const uint8_t *fixedCells, int f, Progress *progress);

} // namespace PaletteBuilder

} // namespace QZ

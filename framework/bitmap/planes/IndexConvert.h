#pragma once
#include "framework/bitmap/planes/PaletteBuilder.h"

#include <cstdint>

namespace QZ {

class FBitmap;
class FBitmapIndex;
class Palette;
class Progress;
class WRGBColor;

// The rows of bitmaps as the palette builder and the index conversion read
// them: three 8-bit colour planes and an alpha plane. Without a background
// the alpha is thresholded (>= threshold: 255, else 0); with one, colours are
// laid over it and the alpha becomes 255. Grey, RGB, CMYK, multi-channel
// (three planes read as RGB) and indexed sources.
class PaletteRowSource : public PaletteBuilder::RowSource {
public:
    PaletteRowSource(FBitmap *const *bitmaps, int count, int threshold, const WRGBColor *background);
    void row(int y, int width, uint8_t *buffer, int picture) override;

private:
    FBitmap *const *bitmaps_;
    int count_;
    int threshold_;
    bool hasBackground_;
    int bg_[3];
};

// A new palette of at most maxColours (256) colours for the bitmaps.
// Reserved colours (reservedCount triples) whose flag has bit 0 clear, and
// transparentIndex when it names one of them, keep their index; the others
// go to the builder as fixed colours. With transparentIndex negative and
// reserveTransparent, one entry is held back: black, appended and marked
// transparent, its index in *transparentPos. *exact tells whether the
// palette holds the bitmaps' colours exactly. builderMode is the builder's
// sort mode.
Palette *buildPaletteForBitmaps(FBitmap *const *bitmaps, int count, bool *exact, int maxColours,
                                const uint8_t *reserved, int reservedCount, const uint8_t *reservedFlags,
                                int transparentIndex, int *transparentPos, bool reserveTransparent, int builderMode,
                                const WRGBColor *background, int threshold, Progress *progress);

// Writes the indices of source's pixels into target (of source's size) by
// mode 0 (nearest through the palette's maps), 1 (error diffusion with the
// weights 1, 3, 5 and 7 over 16) or 2 (exact entries, else nearest; alpha 0
// gives index 0). makeAlphaMask gives target a 1-bit alpha mask of source's
// alpha thresholded at threshold; the background is used only without it.
void convertToIndex(FBitmap &source, FBitmapIndex &target, Palette &palette, int mode, bool makeAlphaMask,
                    int threshold, const WRGBColor *background, Progress *progress);

// A new indexed bitmap of source's size, flags and layer properties,
// converted by convertToIndex and holding the palette.
FBitmapIndex *toIndexed(FBitmap &source, Palette *palette, int mode, bool makeAlphaMask,
                        const WRGBColor *background, int threshold, Progress *progress);

} // namespace QZ

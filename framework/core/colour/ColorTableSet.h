#pragma once
#include "framework/core/AlignedBuf.h"
#include "framework/core/String.h"
#include "framework/core/colour/ColorTableFormat.h"

#include <cstddef>

namespace QZ {

// The grids of one colour-table file (see ColorTableFormat.h), held while
// the conversion tables are built from them.
class ColorTableSet {
public:
    // Empty grids and threshold 0.15; then, when a source is given, readFile
    // (fromFile) or readMemory over `length` bytes. Check `loaded` for the
    // outcome.
    explicit ColorTableSet(const char *source = nullptr, bool fromFile = true, size_t length = 0);
    ~ColorTableSet();
    ColorTableSet(const ColorTableSet &) = delete;
    ColorTableSet &operator=(const ColorTableSet &) = delete;

    // Reads the file's grids. False (and `loaded` false) for no name, a file
    // that cannot be opened, a section whose length is not its grid's size,
    // or a file that ends early; the grids are then zero, never left
    // uninitialised. Throws ErrNoMemory when the grids cannot be allocated.
    bool readFile(const char *name);
    // The same over a memory image of `length` bytes.
    bool readMemory(const char *bytes, size_t length);
    // Fills every grid from the formulas of DefaultColorGrids.h.
    void fillDefault();
    // Every grid allocated at its size.
    bool isComplete() const;

    // Grid by its number (ColorTableFormat::Grid).
    AlignedBuf &grid(int index);
    const AlignedBuf &grid(int index) const;

    AlignedBuf rgbToCmyk;
    AlignedBuf rgbToScalar;
    AlignedBuf cmykToRgb;
    AlignedBuf rgbToRgb1;
    AlignedBuf rgbToRgb2;
    AlignedBuf rgbToRgb3;
    AlignedBuf rgbToRgb4;
    double threshold; // fraction of full scale for the scalar test
    // Set by a complete read (an environment that fills the set by other
    // means sets it too); the loader falls back on the formulas otherwise.
    bool loaded;

private:
    void allocGrids();
    void zeroGrids();
    template <typename Source> bool readFrom(Source &source);
};

// Where the colour-table file named `name` is looked for: beside the running
// program when `name` is a bare file name, else `name` itself. Empty when the
// program's folder cannot be found.
String colorTablePath(const char *name);

} // namespace QZ

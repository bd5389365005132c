#pragma once
#include <cstddef>
#include <cstdint>

namespace QZ {

// Device-independent bitmaps as they cross the clipboard: the header the
// framework writes for its own 24-bit copies, and the reader of blocks put
// there by any program. The reader trusts nothing in the block: every
// field is checked against the block's size before a byte is read.

// Pixels per metre written for a resolution in dots per inch: 2834 below 1
// dpi, else the whole dpi times 2834 / 72 (as a single-precision factor),
// truncated.
int32_t dibPixelsPerMetre(float dpi);
// The dpi reported for a block's pixels per metre, truncated.
int dibInfoDpi(int32_t pixelsPerMetre);
// The resolution a pasted bitmap takes, truncated.
int dibPasteResolution(int32_t pixelsPerMetre);

// The size check of bitmaps going to the clipboard: the 24-bit image with
// rows padded to four bytes stays below 0xFF0000 bytes.
bool dibSizeAllowed(int width, int height);
// Bytes of one 24-bit row, padded to four.
inline int32_t dibRowBytes24(int width) { return ((3 * width + 3) / 4) * 4; }
// Writes the 40-byte information header of a bottom-up 24-bit image.
void writeDibHeader24(uint8_t *out, int width, int height, int32_t pixelsPerMetre);

// A decoded block's description.
struct DibInfo {
    int32_t headerSize;
    int32_t width;
    int32_t height; // rows, always positive
    bool topDown;   // the block stored its rows top first (negative height)
    int bitCount;
    int compression;
    int32_t pixelsPerMetreX;
    int32_t pixelsPerMetreY;
    // For 8 bits: an indexed image whose palette has paletteCount entries;
    // every other depth gives RGB.
    bool indexed;
    int paletteCount;
    uint8_t palette[256][3]; // red, green, blue
};

// Receives the decoded rows, top row first (row 0 is the image's top).
class DibRowSink {
public:
    virtual ~DibRowSink() = default;
    // RGB images: three planes of width 8-bit samples.
    virtual void rgbRow(int row, const uint8_t *red, const uint8_t *green, const uint8_t *blue) = 0;
    // Indexed images: width palette indexes.
    virtual void indexRow(int row, const uint8_t *indexes) = 0;
};

enum class DibResult {
    Ok,
    Refused, // not a block this reader takes, or one that claims more than it holds
};

// Reads only the header (what the clipboard information needs): width,
// height and pixels per metre. Refused when the block cannot hold a header.
DibResult readDibHeader(const uint8_t *block, size_t size, DibInfo &info);

// The header, colour table and pixels of a block of size bytes. Takes the
// 40-byte header and its longer forms (masks inside the header), the
// 12-byte core header, 1, 4, 8, 16, 24 and 32 bits, uncompressed or with
// channel masks, rows bottom-up or top-down. Refused, before any row is
// given to the sink, for another form, a side of 0 or below, a colour table
// or pixel area that does not fit the block, or a channel mask that is zero,
// not one run of bits, or wider than 8 bits.
DibResult decodeDib(const uint8_t *block, size_t size, DibInfo &info, DibRowSink &sink);

} // namespace QZ

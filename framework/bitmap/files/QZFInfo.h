#pragma once
#include "framework/bitmap/files/PropertySet.h"

#include <cstdint>

namespace QZ {

class ARCBase;
class FBitmap;

// The colour record of a picture's information (block bytes 24 to 67):
// a word, three colour values, three floats and four words.
struct PictureColour {
    int32_t word0;
    int32_t red, green, blue;
    float floats[3];
    int32_t words[4];
    // 0, the three values, the floats -1.0 and the words -1.
    void init(int32_t r, int32_t g, int32_t b);
};
static_assert(sizeof(PictureColour) == 44, "eleven words");

// What the container readers tell a caller about a QZF picture besides the
// bitmap: the words of the information block (the meaning of most is not
// this program's), the "Stat" texts or the document summary's, and the
// summary property set.
struct QZFPictureInfo {
    QZFPictureInfo();

    FBitmap *bitmap;        // the caller owns it
    int32_t format;         // 6 from a compound file
    int32_t recordVersion;  // 512 from a plain file
    int32_t words[3];       // block words 4, 8, 12
    int32_t bits;           // 16 or 8
    int32_t word20;
    int32_t words24[11];
    int32_t words68[12];
    int16_t short116;
    int32_t words120[2];
    int32_t pair[2];        // (1, 9) when the block's word 384 is 0xffff
    CString texts[3];
    CPropertySet summary;
    uint16_t colour[3];     // plain files: 0xffff each
    int32_t word1;
    int32_t zeros[3];
    int32_t width, height;  // plain files without a block: the main picture's size
};

// The "Stat" stream of a compound file: three texts in the class library's
// archive form (a length byte, 0xff then a 16-bit length, 0xffff then a
// 32-bit one; then the bytes), then an int32 length and that many bytes,
// dropped. ErrBadData for a text above 1 MiB or a negative length; short
// data fails as the archive does.
void readQZFStatStream(ARCBase &archive, CString texts[3]);

// Sizes of a picture and its thumbnail, as the container probes give them.
struct QZFSizes {
    int width, height;
    int thumbWidth, thumbHeight;
};

} // namespace QZ

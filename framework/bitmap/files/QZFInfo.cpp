/*
 * Sets the starting values of the picture information and parses the stream of three short texts
 * that can accompany a picture.
 */
#include "framework/bitmap/files/QZFInfo.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"

#include <vector>

namespace QZ {

void PictureColour::init(int32_t r, int32_t g, int32_t b)
{
    word0 = 0;
    red = r;
    green = g;
    blue = b;
    for (float &f : floats)
        f = -1.0f;
    for (int32_t &w : words)
        w = -1;
}

QZFPictureInfo::QZFPictureInfo()
    : bitmap(nullptr), format(0), recordVersion(0), words{}, bits(8), word20(0), words24{}, words68{}, short116(0),
      words120{}, pair{}, colour{}, word1(0), zeros{}, width(0), height(0)
{
}

namespace {

CString readArchiveString(ARCBase &a)
{
    // The length widens in steps: 5 is one byte, 300 is 0xFF and a 16-bit value, and 0xFFFF there
    // announces a 32-bit one.
    uint32_t n = a.readUInt8();
    if (n == 0xFF) {
        n = static_cast<uint16_t>(a.readInt16());
        if (n == 0xFFFF)
            n = static_cast<uint32_t>(a.readInt32());
    }
    // The stream holds three short texts.
    if (n > 1u << 20)
        throw ErrBadData;
    // The extra zero byte terminates the text for CString, so an empty text works too.
    std::vector<char> text(n + 1, '\0');
    a.readExact(text.data(), static_cast<int>(n));
    return CString(text.data());
}

} // namespace

void readQZFStatStream(ARCBase &a, CString texts[3])
{
    for (int i = 0; i < 3; ++i)
        texts[i] = readArchiveString(a);
    a.skipBlock();
}

} // namespace QZ

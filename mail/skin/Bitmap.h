#pragma once
#include "framework/core/BuffArc.h"
#include "framework/core/Rect.h"
#include "mail/skin/FWindowBase.h"
#include "mail/skin/SkinPlane8.h"

#include <cstdint>

namespace QZ {
namespace FWindow {

// A skin image (type 0x300): colour planes (three: red, green, blue) and a
// coverage mask, the margins of its repeatable middle, its draw mode and
// frame flags. Read from a file its planes stay encoded until it is first
// rendered (decode), and a decoded image may drop its planes again
// (unload) while it keeps the encoded copy.
class Bitmap : public Base {
public:
    Bitmap();
    // Body after the Base part: two extension blocks, width, height, the
    // plane count (at most 4) and the plane records, the mask's plane
    // record, the margins (20 bytes), the draw mode, the frame flags, a
    // word, a sized block (text, two words, two extension blocks).
    Bitmap(ARCBase &archive, ObjTable *table);
    ~Bitmap() override;

    int getType() const override { return TypeBitmap; }
    // Decodes first: the planes are written freshly encoded.
    void writeBody(ARCBase &archive, ObjTable *table) override;

    // Makes the planes available: decodes them from the encoded copy once
    // (a damaged copy leaves the planes uniform 0).
    void decode();
    // Drops the decoded planes of an image that has its encoded copy.
    void unload();
    bool isDecoded() const { return decoded_; }
    // Bytes of the decoded planes and mask, 0 when not decoded.
    int64_t decodedSize() const;
    bool hasEncodedCopy() const { return encoded_.size() > 0; }

    int32_t width;
    int32_t height;
    SkinPlaneSet planes;
    SkinPlane8 mask;
    IntRect margins;
    uint32_t drawMode;
    uint32_t frameFlags;
    String text;

private:
    BuffArc encoded_;
    bool decoded_;
};

} // namespace FWindow
} // namespace QZ

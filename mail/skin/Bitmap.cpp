/*
 * Holds a skin image in two forms: the encoded bytes taken from the file and the planes decoded
 * from them on demand. The reading constructor collects the encoded planes and then the mask in
 * one buffer, and decode takes them out in that same order. The decoded_ flag tells which form is
 * available; unload turns it back, so that the next decode rebuilds the planes.
 */
#include "mail/skin/Bitmap.h"

#include "framework/core/Err.h"
#include "framework/tiles/MemArc.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinRender.h"

namespace QZ {
namespace FWindow {

Bitmap::Bitmap() : width(64), height(64), drawMode(0), frameFlags(0), encoded_(0, 65536), decoded_(true) {}

Bitmap::Bitmap(ARCBase &a, ObjTable *table)
    : Base(a, table), width(64), height(64), drawMode(0), frameFlags(0), encoded_(0, 65536), decoded_(false)
{
    skipExtension(a);
    skipExtension(a);
    width = a.readInt32();
    height = a.readInt32();
    const uint32_t n = static_cast<uint32_t>(a.readInt32());
    // The count is compared as unsigned, so a negative one is also rejected here, before it
    // becomes the size of the plane set.
    if (n > 4)
        throw ErrBadData;
    planes.count = static_cast<int32_t>(n);
    for (uint32_t i = 0; i < n; ++i)
        planes[static_cast<int>(i)].read(a, false, &encoded_);
    mask.read(a, false, &encoded_);
    margins = readRectRecord(a);
    drawMode = static_cast<uint32_t>(a.readInt32());
    frameFlags = static_cast<uint32_t>(a.readInt32());
    a.readInt32();
    if (a.readInt32() != 0) {
        readStringField(a, text);
        a.readInt32();
        a.readInt32();
        skipExtension(a);
        skipExtension(a);
    }
}

Bitmap::~Bitmap() { forgetDecoded(this); }

void Bitmap::decode()
{
    if (decoded_)
        return;
    // Set before the work starts, so a damaged copy is tried once and not again at each call.
    decoded_ = true;
    MemArc arc(encoded_.buf.data, encoded_.size());
    try {
        for (int i = 0; i < planes.count; ++i)
            planes[i].decode(arc);
        mask.decode(arc);
    } catch (Err) {
        // A damaged copy shows nothing rather than failing every paint.
        for (int i = 0; i < planes.count; ++i) {
            planes[i].freeData();
            planes[i].value = 0;
        }
        mask.freeData();
        mask.value = 0;
    }
}

void Bitmap::unload()
{
    // An image made in code has no encoded copy to rebuild its planes from, so they must stay.
    if (!decoded_ || !hasEncodedCopy())
        return;
    for (int i = 0; i < planes.count; ++i)
        planes[i].freeData();
    mask.freeData();
    decoded_ = false;
}

int64_t Bitmap::decodedSize() const
{
    if (!decoded_)
        return 0;
    // Counted from the dimensions at one byte per pixel: three planes and a mask of 64 by 64 give
    // 4 × 4096 = 16384.
    int64_t n = 0;
    for (int i = 0; i < planes.count; ++i)
        n += static_cast<int64_t>(planes[i].width) * planes[i].height;
    return n + static_cast<int64_t>(mask.width) * mask.height;
}

void Bitmap::writeBody(ARCBase &a, ObjTable *table)
{
    decode();
    Base::writeBody(a, table);
    writeExtension(a);
    writeExtension(a);
    a.writeInt32(width);
    a.writeInt32(height);
    a.writeInt32(planes.count);
    for (int i = 0; i < planes.count; ++i)
        planes[i].write(a);
    mask.write(a);
    writeRectRecord(a, margins);
    a.writeInt32(static_cast<int32_t>(drawMode));
    a.writeInt32(static_cast<int32_t>(frameFlags));
    a.writeInt32(0);
    LengthPrefixedBlock sized(a);
    writeStringField(sized.archive(), text);
    sized.archive().writeInt32(0);
    sized.archive().writeInt32(0);
    writeExtension(sized.archive());
    writeExtension(sized.archive());
    sized.finish();
}

} // namespace FWindow
} // namespace QZ

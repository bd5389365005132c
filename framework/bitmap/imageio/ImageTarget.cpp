/*
 * Deletes the band before the bitmap it lies over; nulled pointers let clear run again.
 */
#include "framework/bitmap/imageio/ImageTarget.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/nbit/FBitmapRowBuf.h"

namespace QZ {

void ImageTarget::clear()
{
    delete band;
    band = nullptr;
    delete preview;
    preview = nullptr;
    delete target;
    target = nullptr;
}

} // namespace QZ

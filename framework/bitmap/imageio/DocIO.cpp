/*
 * Moves pixel rows between the image-IO library and the bitmap of the shared ImageTarget through
 * one band kept in target->band. readRow needs a band of mode 0 and writeRow one of mode 1; each
 * first ends a band that does not suit it, then opens its own on demand. finishRows has to follow
 * the last writeRow, because finishBand is what flushes a writing band and puts the bitmap's
 * visibility back. FileIO adds the making and releasing of the bitmap those rows go into.
 */
#include "framework/bitmap/imageio/DocIO.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/imageio/ImageTarget.h"
#include "framework/bitmap/nbit/FBitmapRowBuf.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/Err.h"
#include "platform/mfc/Exception.h"

#include <algorithm>
#include <cstring>

using QZ::FBitmap;
using QZ::FBitmapRowBuf;

namespace {

constexpr int kRGB = 2;
// The library's rows: B, G, R, A.
constexpr bool kRowsWithAlpha = true;

} // namespace

DocIO::DocIO(QZ::ImageTarget *t) : target(t) {}

DocIO::~DocIO() = default;

int DocIO::capabilities(PIXCAPS_t &caps)
{
    caps.maxWidth = 0x7FFFFFFF;
    caps.maxHeight = 0x7FFFFFFF;
    caps.bitsPerChannel = 8;
    caps.storesRows = 1;
    caps.givesRows = 1;
    // Clears just these two bits; the other flags stay as the caller passed them, so caps.flags
    // must be set before the call.
    caps.flags &= ~(0x100000u | 0x40000u);
    return 1;
}

void DocIO::fillInfo(DocInfo_t &out, int resolution) const
{
    out = DocInfo_t();
    out.width = target ? target->width : 0;
    out.height = target ? target->height : 0;
    out.xResolution = resolution;
    out.yResolution = resolution;
    out.channels = 3;
    out.bitsPerChannel = 8;
    out.background = COLOR_t::fromRGBA8(0xFF, 0xFF, 0xFF, 0xFF);
}

int DocIO::writeInfo(DocInfo_t &out)
{
    fillInfo(out, 72);
    out.bytesPerPixel = 4;
    out.bitsPerPixel = 32;
    out.planes = 1;
    // Kept so that docInfo with a negative index can give the same record back later.
    lastInfo = out;
    return 1;
}

int DocIO::docInfo(int32_t index, int32_t mode, DocInfo_t &out)
{
    // A negative index repeats the record of the last writeInfo. With any other index, mode 1
    // leaves out as the caller filled it.
    if (index < 0)
        out = lastInfo;
    else if (mode != 1)
        fillInfo(out, 180);
    return 1;
}

int DocIO::layerInfo(int32_t index, LayerInfo_t &layer)
{
    // A negative index fills two fields and leaves the rest of the caller's record alone.
    if (index < 0) {
        layer.index = index;
        layer.properties[0] = valueWord;
        return 1;
    }
    // The first value is the index and the other ten are the properties, shifted by one:
    // values[5], 255, becomes properties[4].
    static const int32_t values[11] = {0, 1, 1, 3, 1, 255, 1, 1, 0, 0, 1};
    layer = LayerInfo_t();
    layer.name = "ﾚｲﾔ";
    layer.index = values[0];
    for (int i = 0; i < 10; ++i)
        layer.properties[i] = values[i + 1];
    layer.left = 0;
    layer.top = 0;
    layer.right = target ? target->width : 0;
    layer.bottom = target ? target->height : 0;
    return 1;
}

void DocIO::finishBand()
{
    if (!target || !target->band)
        return;
    FBitmapRowBuf *band = target->band;
    // Detached before the flush, so that a flush that throws leaves no pointer to a deleted band
    // and a second finishBand returns at once.
    target->band = nullptr;
    try {
        if (band->mode == 1) {
            band->flush();
            if (band->bitmap)
                band->bitmap->visible = static_cast<uint8_t>(band->ownerFlag);
        }
    } catch (QZ::Err) {
        // The failure path repeats the restoring, since the throw may have come from flush, before
        // the visibility was put back.
        if (band->mode == 1 && band->bitmap)
            band->bitmap->visible = static_cast<uint8_t>(band->ownerFlag);
        delete band;
        throw;
    }
    delete band;
}

int DocIO::readRow(int32_t x, int32_t y, int32_t count, uint8_t *buf, int32_t *alpha)
{
    if (count <= 0)
        return count;
    if (!target || !target->target || !buf)
        return -1;
    FBitmap *bitmap = target->target;
    if (y < 0 || y >= bitmap->height || x < 0 || x >= bitmap->width)
        return -1;
    // Clipped at the right edge: width 100, x 90 and count 20 give 10 pixels, and 10 is the
    // answer.
    count = std::min(count, bitmap->width - x);
    try {
        FBitmapRowBuf *band = target->band;
        // A band is reused only while its mode, depth, colour type, alpha and bitmap all match; a
        // writing band is thus flushed before its bitmap is read.
        if (band && (band->mode != 0 || band->bits != 8 || band->colourType != kRGB ||
                     band->withAlpha != kRowsWithAlpha || band->bitmap != bitmap)) {
            finishBand();
            band = nullptr;
        }
        if (!band)
            band = target->band = new FBitmapRowBuf(bitmap, 0, 8, kRGB, 0, kRowsWithAlpha);
        band->loadBand(x, y, count);
        if (!band->valid)
            return -1;
        // The colour planes plus alpha, laid out in reverse: with three channels k is 4, plane 0
        // fills byte 3 (alpha) and plane 3 fills byte 0 (blue).
        const int k = band->channels + 1;
        for (int i = 0; i < k; ++i) {
            // The band's row begins at column bandX, so x is made relative to it.
            const uint8_t *in = band->row8(i, y) + (x - band->bandX);
            uint8_t *out = buf + (k - 1 - i);
            for (int j = 0; j < count; ++j, out += k)
                *out = in[j];
        }
        if (alpha)
            *alpha = band->alphaState == 0xFFFF ? 1 : band->alphaState == 0 ? 2 : 0;
    } catch (QZ::Err) {
        return -1;
    }
    return count;
}

int DocIO::writeRow(const uint8_t *buf, int32_t x, int32_t count, int32_t y, int32_t flags)
{
    if (count <= 0 || (flags & RowSkip))
        return count;
    if (!target || !target->target || !buf)
        throw ImageLIB::Err(ImageLIB::ErrNoTarget);
    FBitmap *bitmap = target->target;
    // A row outside the picture is dropped but reported as stored, where readRow answers -1.
    // Likewise a row clipped to n pixels still answers the full count.
    if (y < 0 || y >= bitmap->height || x >= bitmap->width || x < 0)
        return count;
    const int n = std::min(count, bitmap->width - x);
    try {
        FBitmapRowBuf *band = target->band;
        if (band && (band->mode != 1 || band->bitmap != bitmap)) {
            finishBand();
            band = nullptr;
        }
        if (!band) {
            band = target->band = new FBitmapRowBuf(bitmap, 1, 8, kRGB, 0, kRowsWithAlpha);
            // The band's tiles are stored only into a visible bitmap.
            band->ownerFlag = bitmap->visible;
            // Must come after ownerFlag has taken the old value, otherwise finishBand would make a
            // hidden bitmap visible for good.
            bitmap->visible = 1;
        }
        band->putRow(x, y, n, buf);
    } catch (QZ::Err) {
        throw ImageLIB::Err(ImageLIB::ErrNoTarget);
    } catch (CException *e) {
        // MFC exceptions are caught by pointer and have to release themselves.
        e->Delete();
        throw ImageLIB::Err(ImageLIB::ErrNoTarget);
    }
    return count;
}

int DocIO::finishRows()
{
    try {
        finishBand();
    } catch (QZ::Err) {
        throw ImageLIB::Err(ImageLIB::ErrNoTarget);
    }
    return 1;
}

int DocIO::finishRowsAgain() { return finishRows(); }

int DocIO::clampSize(int32_t &width, int32_t &height)
{
    const int32_t m = maxSide;
    // A maximum of 0 means no limit.
    if (m == 0 || (width <= m && height <= m))
        return 1;
    // The smaller factor makes both sides fit: 4000 x 2000 with m 1000 gives min(0.5, 0.25) and so
    // 1000 x 500.
    const float f = std::min(static_cast<float>(m) / static_cast<float>(height),
                             static_cast<float>(m) / static_cast<float>(width));
    const int32_t w = static_cast<int32_t>(static_cast<float>(width) * f);
    const int32_t h = static_cast<int32_t>(static_cast<float>(height) * f);
    // Both sides change or neither: 5000 x 2 with m 1000 would give a height of 0, so the size
    // stays.
    if (w >= 1 && h >= 1) {
        width = w;
        height = h;
    }
    return 1;
}

FileIO::FileIO(QZ::ImageTarget *t, const ImageProgress *p) : DocIO(t)
{
    // Copied, so the caller's record need not outlive this object; without one the callback stays
    // null and progress answers 1, to go on.
    if (p)
        progressRecord = *p;
}

int FileIO::createTarget(DocInfo_t &record)
{
    if (!target)
        throw ImageLIB::Err(ImageLIB::ErrNoTarget);
    // The band goes first, as it lies over the bitmap, and without a flush: pending rows of the
    // old target are dropped. The pointers are nulled before the throws below, so that
    // ImageTarget::clear cannot delete them twice.
    delete target->band;
    target->band = nullptr;
    delete target->target;
    target->target = nullptr;
    if (record.width <= 0 || record.height <= 0)
        throw ImageLIB::Err(ImageLIB::ErrNoTarget);
    try {
        target->target = new QZ::FBitmapRGB(record.width, record.height, 1, 8, true);
    } catch (QZ::Err) {
        throw ImageLIB::Err(ImageLIB::ErrNoTarget);
    }
    target->width = record.width;
    target->height = record.height;
    // Tells the library the row layout writeRow takes, four bytes a pixel, although the bitmap
    // keeps three channels.
    record.channels = 3;
    record.bitsPerPixel = 32;
    record.bitsPerChannel = 8;
    record.bytesPerPixel = 4;
    record.planes = 1;
    return 1;
}

int FileIO::releaseTarget()
{
    if (!target)
        return 1;
    try {
        // Has to precede deleting the bitmap, which the flush writes into. A failed flush is
        // ignored because that bitmap is discarded next.
        finishBand();
    } catch (QZ::Err) {
    }
    delete target->preview;
    target->preview = nullptr;
    delete target->target;
    target->target = nullptr;
    return 1;
}

int FileIO::progress(int percent)
{
    if (!progressRecord.callback)
        return 1;
    return progressRecord.callback(percent, 100, progressRecord.user);
}

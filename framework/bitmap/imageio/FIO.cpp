/*
 * Connects the image-IO library to the framework's own file readers. The shared base does the
 * work, and the two plug-ins differ just in descriptors, dialog records and format code. probe,
 * load and loadPreview choose the reader in the same order: parts file, then storage file, and
 * whatever is left is taken as a plain file. The bitmaps they read belong to the shared
 * ImageTarget, which outlives the call; loadPreview also copies its bitmap into the library's
 * image.
 */
#include "framework/bitmap/imageio/FIO.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/files/win32/PartsFile.h"
#include "framework/bitmap/files/win32/QZFFile.h"
#include "framework/bitmap/files/win32/QZFStorage.h"
#include "framework/bitmap/imageio/ImageTarget.h"
#include "framework/bitmap/transform/Transform.h"
#include "framework/core/Err.h"
#include "framework/core/OwnPtr.h"

#include <algorithm>
#include <cstring>
#include <vector>

using QZ::FBitmap;

namespace {

// The texts are the format's own (half-width katakana in code page 932).
const iIMGIO::IODESC_t kQZFLoad = {"1QZF", "qzf", "QZF ﾓｰﾗﾝｸﾞｲﾒｰｼﾞﾌｧｲﾙ", 14, {0, 0, 0, 0}};
// QZF saves under 15, which is also its formatCode, but loads under 14; QZB uses 14 for both. The
// dialog records below repeat these numbers and have to stay in step.
const iIMGIO::IODESC_t kQZFSave = {"1QZF", "qzf", "QZF ﾓｰﾗﾝｸﾞｲﾒｰｼﾞﾌｧｲﾙ", 15, {0, 0, 0, 0}};
const iIMGIO::IODESC_t kQZBLoad = {"1QZB", "qzb", "QZB ﾓｰﾗﾝｸﾞｲﾒｰｼﾞﾌｧｲﾙ", 14, {0, 0, 0, 0}};
const iIMGIO::IODESC_t kQZBSave = {"1QZB", "qzb", "QZB ﾓｰﾗﾝｸﾞｲﾒｰｼﾞﾌｧｲﾙ", 14, {0, 0, 0, 0}};

// Never returns, so code after a failed check may rely on what was checked.
[[noreturn]] void fail(int code) { throw ImageLIB::Err(code); }

} // namespace

const iIMGIO::IODESC_t *FIO_QZF::loadDescriptor() { return &kQZFLoad; }
const iIMGIO::IODESC_t *FIO_QZF::saveDescriptor() { return &kQZFSave; }
const iIMGIO::IODESC_t *FIO_QZB::loadDescriptor() { return &kQZBLoad; }
const iIMGIO::IODESC_t *FIO_QZB::saveDescriptor() { return &kQZBSave; }

iIMGIO::DLGINFO &FIO_QZF::loadDialogInfo(DLGINFO &info)
{
    info = DLGINFO(14, 0x6100);
    return info;
}

iIMGIO::DLGINFO &FIO_QZB::loadDialogInfo(DLGINFO &info)
{
    info = DLGINFO(14, 0x6100);
    return info;
}

iIMGIO::DLGINFO &FIO_QZF::saveDialogInfo(DLGINFO &info)
{
    info = DLGINFO(15, 0xa100);
    // Cleared for QZF alone; the QZB record keeps what its constructor set.
    info.hasOptions = 0;
    return info;
}

iIMGIO::DLGINFO &FIO_QZB::saveDialogInfo(DLGINFO &info)
{
    info = DLGINFO(14, 0xa100);
    return info;
}

int FIO_QZFBase::probe(const char *path, ImgFileInfo_t &info)
{
    if (!path || !target)
        return 0;
    int w = 0, h = 0, tw = 0, th = 0;
    if (QZ::isPartsFile(path)) {
        if (!QZ::probePartsFile(path, w, h, tw, th))
            return 0;
    } else {
        QZ::QZFSizes sizes{};
        const bool ok = QZ::isQZFStorageFile(path) ? QZ::probeQZFStorageFile(path, &sizes)
                                                   : QZ::probeQZFFile(path, &sizes);
        if (!ok)
            return 0;
        w = sizes.width;
        h = sizes.height;
        tw = sizes.thumbWidth;
        th = sizes.thumbHeight;
    }
    // Stored only once a probe has succeeded, so a file that answers 0 leaves the sizes of an
    // earlier probe in place.
    target->width = w;
    target->height = h;
    target->thumbWidth = tw;
    target->thumbHeight = th;
    info = ImgFileInfo_t();
    info.width = w;
    info.height = h;
    info.channels = 3;
    info.bitsPerPixel = 32;
    info.bitsPerChannel = 8;
    info.bytesPerPixel = 4;
    info.planes = 1;
    // A fixed value, not one read from the file.
    info.xResolution = 72;
    info.yResolution = 72;
    info.xResolutionGiven = 1;
    info.yResolutionGiven = 1;
    // loadDescriptor is virtual, so the id names the plug-in that was asked, not the kind of file
    // found. The last byte of format is never written and stays as the reset above left it.
    std::strncpy(info.format, loadDescriptor()->id, sizeof info.format - 1);
    info.thumbWidth = tw;
    info.thumbHeight = th;
    info.thumbWidthGiven = 1;
    info.thumbHeightGiven = 1;
    return 1;
}

int FIO_QZFBase::load(const char *path, CObject *, iPIXIO *, iUI *)
{
    if (!path || !target)
        fail(ImageLIB::ErrRead);
    // The old picture is deleted and its pointer nulled before reading, so a reader that throws
    // leaves nothing stale for the target to delete again.
    delete target->target;
    target->target = nullptr;
    FBitmap *picture = nullptr;
    if (QZ::isPartsFile(path))
        picture = QZ::loadPartsFile(path);
    else if (QZ::isQZFStorageFile(path))
        picture = QZ::readQZFStorage(path, nullptr, false);
    else
        picture = QZ::readQZFFilePicture(path, false);
    if (!picture)
        fail(ImageLIB::ErrRead);
    // From here the target owns the picture. The sizes come from the bitmap itself and replace
    // those of the probe.
    target->target = picture;
    target->width = picture->width;
    target->height = picture->height;
    return 1;
}

int FIO_QZFBase::loadPreview(const char *path, DIBmp &image, iUI *)
{
    if (!path || !target)
        fail(ImageLIB::ErrRead);
    delete target->preview;
    target->preview = nullptr;
    if (QZ::isPartsFile(path))
        target->preview = QZ::loadPartsFile(path);
    else if (QZ::isQZFStorageFile(path))
        target->preview = QZ::readQZFStorageThumbnail(path, nullptr);
    else
        target->preview = QZ::readQZFFile(path, nullptr);
    if (!target->preview)
        fail(ImageLIB::ErrRead);
    // The loop below writes four bytes a pixel, so a width of 100 needs a stride of at least 400.
    // The preview read above stays in the target even when this check fails.
    if (!image.pixels || image.width <= 0 || image.height <= 0 || image.stride < image.width * 4)
        fail(ImageLIB::ErrNoTarget);
    // Flattened into RGB with its coverage; a preview larger than the image
    // the library made (a QZB file gives its whole picture) is reduced to fit
    // it, so that no row is written past the image.
    QZ::OwnPtr<FBitmap> flat;
    try {
        flat.reset(QZ::thumbnail(*target->preview, image.width, image.height, nullptr));
    } catch (QZ::Err) {
        fail(ImageLIB::ErrRead);
    }
    if (!flat.get())
        fail(ImageLIB::ErrNoTarget);
    // Bounds the loop by both bitmaps; pixels of the image beyond w and h keep what they held.
    const int w = std::min(flat->width, image.width), h = std::min(flat->height, image.height);
    // One row of scratch space in four runs of w samples: with w 100 the colours start at 0, 100
    // and 200 and the alpha at 300.
    std::vector<uint16_t> samples(static_cast<size_t>(w) * 4);
    uint16_t *spans[3] = {samples.data(), samples.data() + w, samples.data() + 2 * w};
    uint16_t *alpha = samples.data() + 3 * static_cast<size_t>(w);
    try {
        for (int y = 0; y < h; ++y) {
            flat->readSpan(FBitmap::Point(0, y), w, spans);
            flat->readAlphaSpan(FBitmap::Point(0, y), w, alpha);
            uint8_t *out = image.row(y);
            for (int x = 0; x < w; ++x, out += 4) {
                // The spans are stored last one first, giving B, G, R order. The shift keeps the
                // high byte of a 16-bit sample: 0xFFFF becomes 0xFF and 0x80FF becomes 0x80.
                out[0] = static_cast<uint8_t>(spans[2][x] >> 8);
                out[1] = static_cast<uint8_t>(spans[1][x] >> 8);
                out[2] = static_cast<uint8_t>(spans[0][x] >> 8);
                out[3] = static_cast<uint8_t>(alpha[x] >> 8);
            }
        }
    } catch (QZ::Err) {
        fail(ImageLIB::ErrRead);
    }
    return 1;
}

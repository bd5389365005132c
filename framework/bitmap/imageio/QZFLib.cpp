/*
 * Reads a picture file into one global memory block, or reports its sizes and colour kind. readQZF
 * picks a reader by file kind, flattens the result and hands back the block, which nothing here
 * keeps, so freeing it falls to the caller. readQZFStat goes through the probes instead and opens
 * a plain file a second time for its colour kind. Both answer a QZ::Err from the readers with null
 * or false.
 */
#include "framework/bitmap/imageio/QZFLib.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/files/QZF.h"
#include "framework/bitmap/files/win32/PartsFile.h"
#include "framework/bitmap/files/win32/QZFFile.h"
#include "framework/bitmap/files/win32/QZFStorage.h"
#include "framework/bitmap/transform/Transform.h"
#include "framework/core/Err.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/win32/WARC.h"
#include "platform/mfc/Exception.h"

#include <windows.h>

#include <vector>

using QZ::FBitmap;

namespace {

// A parts file ignores the thumbnail wish and gives its whole picture.
FBitmap *readPicture(const char *path, bool thumbnail)
{
    if (QZ::isPartsFile(path))
        return QZ::loadPartsFile(path);
    if (QZ::isQZFStorageFile(path))
        return thumbnail ? QZ::readQZFStorageThumbnail(path, nullptr) : QZ::readQZFStorage(path, nullptr, false);
    return QZ::readQZFFilePicture(path, thumbnail);
}

// The flattened picture as a block; none when it cannot be made.
HGLOBAL toBlock(FBitmap &picture)
{
    QZ::OwnPtr<FBitmap> flat(QZ::reduce(picture, 1, nullptr, false));
    if (!flat.get() || flat->width <= 0 || flat->height <= 0)
        return nullptr;
    const int w = flat->width, h = flat->height;
    // Two 32-bit sizes, then four bytes a pixel: 1000 x 500 needs 2,000,008 bytes. The sum is done
    // in 64 bits because 40000 x 40000 would wrap in 32 and pass the limit below.
    const unsigned long long bytes = 8ull + 4ull * static_cast<unsigned>(w) * static_cast<unsigned>(h);
    if (bytes > 0x7FFFFFFFull)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(bytes));
    if (!block)
        return nullptr;
    // A movable block has no fixed address until it is locked; each way out from here has to
    // unlock it.
    auto *words = static_cast<int32_t *>(GlobalLock(block));
    if (!words) {
        GlobalFree(block);
        return nullptr;
    }
    words[0] = w;
    words[1] = h;
    // Rows follow each other without padding, so pixel (x, y) starts at byte 8 + 4 * (y * w + x):
    // with w 100, pixel (2, 1) is at 416.
    uint8_t *out = reinterpret_cast<uint8_t *>(words + 2);
    try {
        std::vector<uint16_t> samples(static_cast<size_t>(w) * 4);
        uint16_t *spans[3] = {samples.data(), samples.data() + w, samples.data() + 2 * w};
        uint16_t *alpha = samples.data() + 3 * static_cast<size_t>(w);
        for (int y = 0; y < h; ++y) {
            flat->readSpan(FBitmap::Point(0, y), w, spans);
            flat->readAlphaSpan(FBitmap::Point(0, y), w, alpha);
            for (int x = 0; x < w; ++x, out += 4) {
                out[0] = static_cast<uint8_t>(spans[2][x] >> 8);
                out[1] = static_cast<uint8_t>(spans[1][x] >> 8);
                out[2] = static_cast<uint8_t>(spans[0][x] >> 8);
                out[3] = static_cast<uint8_t>(alpha[x] >> 8);
            }
        }
    } catch (...) {
        // No owner object holds the block, so whatever is thrown, even by the vector's allocation,
        // must release it here before going on.
        GlobalUnlock(block);
        GlobalFree(block);
        throw;
    }
    GlobalUnlock(block);
    return block;
}

// The colour kind and bits per channel of a plain file's main picture, from
// its chunk's kind word; layered and other kinds read as 8-bit RGB.
void plainKind(const char *path, int32_t &kind, int32_t &bits)
{
    // Set before anything can fail, so each early return leaves 8-bit RGB as the answer.
    kind = 0;
    bits = 8;
    int mainKind = 0;
    try {
        QZ::TmpWArc archive(path, "r");
        QZ::QZFProbe p;
        if (!QZ::probeQZF(archive, &p, nullptr, nullptr, QZ::kQZFInfoBlockType))
            return;
        mainKind = p.mainKind;
    } catch (QZ::Err) {
        return;
    } catch (CException *e) {
        e->Delete();
        return;
    }
    switch (mainKind) {
    case FBitmap::KindCMYK:
        kind = 1;
        break;
    // Both grey depths share kind 2 and are told apart by bits alone.
    case FBitmap::Kind8Bit:
        kind = 2;
        break;
    case FBitmap::Kind16Bit:
        kind = 2;
        bits = 16;
        break;
    case FBitmap::Kind1Bit:
        kind = 3;
        bits = 1;
        break;
    default:
        break;
    }
}

} // namespace

namespace QZFLib {

void *readQZF(const char *path, int mode, int, Progress, void *)
{
    if (!path)
        return nullptr;
    try {
        // Mode 1 tries the thumbnail first. A null result falls back to the whole picture, but a
        // QZ::Err ends the call with null.
        QZ::OwnPtr<FBitmap> picture(mode == 1 ? readPicture(path, true) : nullptr);
        if (!picture.get())
            picture.reset(readPicture(path, false));
        if (!picture.get())
            return nullptr;
        return toBlock(*picture.get());
    } catch (QZ::Err) {
        return nullptr;
    }
}

bool readQZFStat(const char *path, Stat &stat)
{
    if (!path)
        return false;
    // Reset before the probes, so a file that cannot be read leaves the defaults and not the
    // values of an earlier call.
    stat = Stat();
    int w = 0, h = 0, tw = 0, th = 0;
    bool plain = false;
    try {
        if (QZ::isPartsFile(path)) {
            if (!QZ::probePartsFile(path, w, h, tw, th))
                return false;
        } else {
            QZ::QZFSizes sizes{};
            // Remembered for the end, since plainKind reads the chunk layout of plain files only.
            plain = !QZ::isQZFStorageFile(path);
            const bool ok = plain ? QZ::probeQZFFile(path, &sizes) : QZ::probeQZFStorageFile(path, &sizes);
            if (!ok)
                return false;
            w = sizes.width;
            h = sizes.height;
            tw = sizes.thumbWidth;
            th = sizes.thumbHeight;
        }
    } catch (QZ::Err) {
        return false;
    }
    if (w <= 0 || h <= 0)
        return false;
    stat.width = w;
    stat.height = h;
    // A thumbnail counts only with both sides: 160 x 0 is reported as 0 x 0.
    stat.thumbWidth = tw > 0 && th > 0 ? tw : 0;
    stat.thumbHeight = tw > 0 && th > 0 ? th : 0;
    stat.resolution = 72;
    stat.kind = 0;
    stat.bits = 8;
    // Cannot fail the call: if the second reading goes wrong, kind 0 and 8 bits stand and the
    // sizes are still reported.
    if (plain)
        plainKind(path, stat.kind, stat.bits);
    return true;
}

} // namespace QZFLib

/*
 * Builds, loads, saves and fills the album's pictures, keeping each half-made bitmap in a
 * unique_ptr inside guarded until it is complete. Both savers pass a writer to writeFileReplacing,
 * which owns the temporary file and turns a thrown error or a false from the writer into a failed
 * save. Flattening draws a loaded tree onto a bitmap from newBitmapRGB, and a parts thumbnail is
 * the whole picture loaded and then resampled. Pointers handed back belong to the caller.
 */
#include "album/model/AlbumBitmaps.h"

#include "album/model/AlbumFiles.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/Guarded_p.h"
#include "album/model/StateStore.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/base/MaskList.h"
#include "framework/bitmap/files/QZB.h"
#include "framework/bitmap/files/QZF.h"
#include "framework/bitmap/files/win32/PartsFile.h"
#include "framework/bitmap/files/win32/QZFFile.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/transform/Resample.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/win32/WARC.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/win32/Gdi.h"

#include <cstring>
#include <memory>
#include <vector>

using QZ::FBitmap;

namespace {

using AlbumModel::guarded;

// Writes a file through a temporary file beside it that replaces it only
// once complete: a failed write (memory, disk) leaves the old file as it was
// instead of a cut one.
template <typename W>
bool writeFileReplacing(const char *path, W write)
{
    // The temporary file must lie in the target's own folder: without MOVEFILE_COPY_ALLOWED,
    // MoveFileExA cannot move a file to another volume.
    CString folder(path);
    stripFileName(folder);
    // A bare file name such as "a.qzf" strips to nothing, so the current folder is named
    // explicitly.
    if (folder.IsEmpty())
        folder = ".\\";
    char temp[MAX_PATH];
    // With 0 as its number this call also creates the file, which is why a failure further down
    // has to delete it.
    if (!GetTempFileNameA(folder, "qzt", 0, temp))
        return false;
    const bool written = guarded(false, [&] {
        QZ::TmpWArc archive(temp, "cw");
        if (!write(archive))
            return false;
        // Closed inside the guarded call, so that an error thrown while closing counts as a failed
        // write and the target is not replaced.
        archive.close();
        return true;
    });
    if (written && MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING))
        return true;
    // Reached when the write failed and also when the finished file could not be moved over the
    // target.
    DeleteFileA(temp);
    return false;
}

} // namespace

QZ::FBitmapRoot *newRootBitmap(int width, int height)
{
    return guarded<QZ::FBitmapRoot *>(nullptr, [&] { return new QZ::FBitmapRoot(width, height, 1); });
}

QZ::FBitmapRGB *newBitmapRGB(int width, int height, bool withAlpha, bool withClipMask, int bits)
{
    // Other depths would leave the container without planes.
    if (bits != 1 && bits != 8 && bits != 16)
        return nullptr;
    return guarded<QZ::FBitmapRGB *>(nullptr, [&]() -> QZ::FBitmapRGB * {
        std::unique_ptr<QZ::FBitmapRGB> b(new QZ::FBitmapRGB(width, height, 1, bits, true));
        if (withAlpha) {
            b->createAlphaMask(0, bits);
            if (!b->alphaMask)
                return nullptr;
        } else {
            // The same 65535 is given for 1, 8 and 16 bits: fill values are on the 16-bit scale
            // whatever the depth of the planes.
            QZ::PlaneValues white;
            for (int i = 0; i < 3; ++i)
                white.add(65535);
            b->fill(white, 0);
        }
        if (withClipMask) {
            // A mask that could not be made leaves its pointer null. The bitmap is then deleted by
            // the unique_ptr and not returned without the mask the caller asked for.
            b->createClipMask(65535, bits);
            if (!b->getClipMask())
                return nullptr;
        }
        return b.release();
    });
}

FBitmap *newEmptyCellPicture()
{
    return guarded<FBitmap *>(nullptr, []() -> FBitmap * {
        std::unique_ptr<FBitmap> b(FBitmap::newPlane(512, 384, 1, 8, nullptr));
        if (!b)
            return nullptr;
        // 0x4000 is 16384 of 65535, so the cell's picture is about a quarter opaque.
        b->createAlphaMask(0x4000, 8);
        return b->alphaMask ? b.release() : nullptr;
    });
}

FBitmap *loadBitmapFile(const char *path, bool thumbnailOnly, bool flatten)
{
    std::unique_ptr<FBitmap> tree(QZ::readQZFFilePicture(path, thumbnailOnly));
    // For a failed load this releases a null pointer, so one return serves both the failure and
    // the unflattened tree.
    if (!tree || !flatten)
        return tree.release();
    return guarded<FBitmap *>(nullptr, [&]() -> FBitmap * {
        // The alpha mask starts at 0, so whatever the tree does not cover stays transparent. The
        // tree remains owned by its unique_ptr and is deleted whether or not the composition
        // succeeds.
        std::unique_ptr<FBitmap> flat(newBitmapRGB(tree->width, tree->height, true, false, 8));
        if (!flat)
            return nullptr;
        QZ::MaskList masks;
        flat->composeFrom(QZ::BlitParam(1, -1, 0, nullptr, 0, 0), tree.get(), masks, true, false, nullptr,
                          nullptr);
        return flat.release();
    });
}

bool saveQZFFile(const char *path, FBitmap *bitmap)
{
    if (!bitmap)
        return false;
    return writeFileReplacing(path, [&](QZ::ARCBase &archive) {
        // Framework errors come back from writeQZFStream as false, while file errors pass through
        // it and are caught by the guarded call in writeFileReplacing.
        return writeQZFStream(bitmap, archive, nullptr, 0, QZ::kQZFInfoBlockType, 0, 6, true);
    });
}

FBitmap *readAlbumInfoThumbnail(const char *path)
{
    return guarded<FBitmap *>(nullptr, [&]() -> FBitmap * {
        QZ::TmpWArc archive(path, "r");
        uint8_t header[32], want[32];
        char title[64];
        archive.readExact(header, sizeof header);
        makeAlbumFileHeader("lmth", want);
        if (std::memcmp(header, want, sizeof header) != 0)
            return nullptr;
        // The title is read just to move past it: the QZF stream starts at byte 96, after 32 bytes
        // of header and 64 of title.
        archive.readExact(title, sizeof title);
        return QZ::readQZF(archive, true, nullptr, nullptr, nullptr, QZ::kQZFInfoBlockType, 2, -1);
    });
}

FBitmap *loadPartsFile(const char *path) { return QZ::loadPartsFile(path); }

bool savePartsFile(const char *path, FBitmap *bitmap)
{
    if (!bitmap)
        return false;
    return writeFileReplacing(path, [&](QZ::ARCBase &archive) {
        QZ::saveQZB(bitmap, archive);
        // saveQZB gives no result here, so a failure shows itself as an exception that
        // writeFileReplacing catches.
        return true;
    });
}

bool readPartsFileSize(const char *path, int &width, int &height, int &thumbWidth, int &thumbHeight)
{
    return QZ::probePartsFile(path, width, height, thumbWidth, thumbHeight);
}

FBitmap *loadPartsThumbnail(const char *path)
{
    std::unique_ptr<FBitmap> picture(loadPartsFile(path));
    if (!picture)
        return nullptr;
    int tw, th;
    // For example, 1024 x 512 becomes 128 x 64, while 600 x 100 keeps its size because one side is
    // not above 128.
    partsThumbnailSize(picture->width, picture->height, tw, th);
    return guarded<FBitmap *>(nullptr, [&] { return QZ::resample(*picture, tw, th, true, 0, nullptr, 0, 0); });
}

bool copyBGRAToBitmap(const uint8_t *bytes, FBitmap *bitmap)
{
    // Only three colour planes: a container of more would read buffers that
    // are not there.
    if (!bytes || !bitmap || bitmap->kind() != FBitmap::KindRGB || !bitmap->alphaMask)
        return false;
    const int w = bitmap->width, h = bitmap->height;
    // An empty bitmap has nothing to copy and counts as success.
    if (w < 1 || h < 1)
        return true;
    return guarded(false, [&] {
        // One buffer holds a row of each channel end to end: for a width of 100, red starts at 0,
        // green at 100, blue at 200 and alpha at 300.
        std::vector<uint16_t> rows(static_cast<size_t>(w) * 4);
        uint16_t *r = rows.data(), *g = r + w, *b = g + w, *a = b + w;
        const uint16_t *const planes[3] = {r, g, b};
        const uint8_t *p = bytes;
        for (int y = 0; y < h; ++y) {
            // The source pointer runs on from row to row, so the rows must be packed at width * 4
            // bytes without padding. Multiplying by 257 spreads a byte over the full 16-bit range:
            // 0 stays 0, 128 becomes 32896 and 255 becomes 65535.
            for (int x = 0; x < w; ++x, p += 4) {
                b[x] = static_cast<uint16_t>(p[0] * 257);
                g[x] = static_cast<uint16_t>(p[1] * 257);
                r[x] = static_cast<uint16_t>(p[2] * 257);
                a[x] = static_cast<uint16_t>(p[3] * 257);
            }
            bitmap->writeSpan(FBitmap::Point(0, y), w, planes, true);
            bitmap->writeAlphaSpan(FBitmap::Point(0, y), w, a, true);
        }
        return true;
    });
}

void fillGdiBitmap(CBitmap &bitmap, uint32_t colour)
{
    BITMAP info{};
    if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&info) || info.bmWidth < 1 || info.bmHeight < 1)
        return;
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return;
    CBitmap *old = dc.SelectObject(&bitmap);
    // The colour is a COLORREF with red in the lowest byte, so 0x0000FF fills with red.
    dc.FillSolidRect(0, 0, info.bmWidth, info.bmHeight, colour);
    // The caller's bitmap must leave the device context before that is deleted: GDI cannot delete
    // a bitmap or select it elsewhere while it is still selected.
    dc.SelectObject(old);
    dc.DeleteDC();
}

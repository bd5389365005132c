/*
 * Opens plain QZF files for their sizes, their picture or their thumbnail with information. Each
 * call opens its own archive inside orFailed, and errors come back as null or false. Reading with
 * information looks at the block length after the read: a full block fills the info, any other
 * length leads to a second opening that fetches just the sizes.
 */
#include "framework/bitmap/files/win32/QZFFile.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/files/QZF.h"
#include "framework/bitmap/files/win32/OrFailed_p.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/win32/WARC.h"

#include <cstring>
#include <memory>

namespace QZ {

namespace {

int32_t word(const uint8_t *b, int offset) { return static_cast<int32_t>(LE::get32(b + offset)); }

void fillFromBlock(QZFPictureInfo &info, const uint8_t *b)
{
    info.recordVersion = 512;
    // Any stored value but 16 counts as 8 bits.
    info.bits = word(b, 92) == 16 ? 16 : 8;
    for (int i = 0; i < 3; ++i)
        info.words[i] = word(b, 4 + 4 * i);
    for (int i = 0; i < 11; ++i)
        info.words24[i] = word(b, 28 + 4 * i);
    for (uint16_t &c : info.colour)
        c = 0xFFFF;
    info.word1 = 1;
    for (int32_t &z : info.zeros)
        z = 0;
    for (CString &t : info.texts)
        t.Empty();
}

} // namespace

bool probeQZFFile(const char *path, QZFSizes *sizes)
{
    return orFailed(false, [&] {
        TmpWArc archive(path, "r");
        QZFProbe p;
        if (!probeQZF(archive, &p, nullptr, nullptr, kQZFInfoBlockType))
            return false;
        if (sizes) {
            sizes->width = p.mainWidth;
            sizes->height = p.mainHeight;
            sizes->thumbWidth = p.thumbWidth;
            sizes->thumbHeight = p.thumbHeight;
        }
        return true;
    });
}

FBitmap *readQZFFilePicture(const char *path, bool thumbnailOnly)
{
    return orFailed<FBitmap *>(nullptr, [&] {
        TmpWArc archive(path, "r");
        return readQZF(archive, thumbnailOnly, nullptr, nullptr, nullptr, kQZFInfoBlockType, 2, -1);
    });
}

FBitmap *readQZFFile(const char *path, QZFPictureInfo *info)
{
    uint8_t block[kQZFFileBlockLength] = {};
    int length = kQZFFileBlockLength;
    std::unique_ptr<FBitmap> thumbnail;
    // The flag tells an archive that failed from a reader that gave no bitmap; in the second case
    // info is still filled.
    const bool read = orFailed(false, [&] {
        TmpWArc archive(path, "r");
        thumbnail.reset(readQZF(archive, true, nullptr, block, &length, kQZFInfoBlockType, 2, -1));
        return true;
    });
    if (!read)
        return nullptr;
    if (info) {
        if (length == kQZFFileBlockLength) {
            fillFromBlock(*info, block);
        } else {
            // The first archive was closed when the lambda ended, so the file can be opened again.
            // If this probe fails, info keeps its earlier width and height.
            QZFSizes sizes{};
            if (probeQZFFile(path, &sizes)) {
                info->width = sizes.width;
                info->height = sizes.height;
            }
        }
    }
    return thumbnail.release();
}

} // namespace QZ

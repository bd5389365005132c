// The album's QZF streams on an open archive: portable, for the page record.
#include "album/model/AlbumBitmaps.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/files/QZF.h"
#include "framework/core/Err.h"

bool writeQZFStream(QZ::FBitmap *bitmap, QZ::ARCBase &archive, const void *block, int blockLength, int32_t blockType,
                    int version, int level, bool thumbnail)
{
    if (!bitmap)
        return false;
    try {
        QZ::writeQZF(*bitmap, archive, nullptr, block, blockLength, blockType, version, level, nullptr, thumbnail);
        return true;
    } catch (QZ::Err) {
        return false;
    }
}

#pragma once
// The album records' readers and writers as the fuzz targets call them.
#include "album/model/CAlbumBookInfo.h"
#include "album/model/PageRecord.h"
#include "framework/core/ARCBase.h"

namespace AlbumFuzz {

inline const char kDataFolder[] = "D:\\Program\\Env\\Lumoro\\";
inline const char kAlbumFolder[] = "D:\\Album\\";

inline bool readSettings(CAlbumBookInfo &info, QZ::ARCBase &archive) { return info.read(archive, kDataFolder); }
inline bool writeSettings(CAlbumBookInfo &info, QZ::ARCBase &archive) { return info.write(archive); }
inline bool readPage(PageRecord &page, QZ::ARCBase &archive) { return page.read(archive, kDataFolder, kAlbumFolder); }
// With the pictures the record read.
inline bool writePage(PageRecord &page, QZ::ARCBase &archive)
{
    QZ::FBitmap *streams[PageRecord::kPictureCount];
    for (int i = 0; i < PageRecord::kPictureCount; ++i)
        streams[i] = page.pictures[i].get();
    return page.write(archive, streams);
}

} // namespace AlbumFuzz

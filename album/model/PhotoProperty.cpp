#include "album/model/PhotoProperty.h"

#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/CExifFile.h"

#include <cstdio>
#include <ctime>

namespace PhotoProperty {

const uint16_t kTags[18] = {0x9000, 0x010F, 0x0110, 0x9003, 0x9209, 0x9202, 0x9207, 0x920A, 0x9208,
                            0x829D, 0x8827, 0x8822, 0x829A, 0xA002, 0xA003, 0x9102, 0x010E, 0x8298};

CString fileText(const CAlbumPhotoInfo &photo)
{
    CString text;
    text += "ファイル名　：　";
    text += photo.getOriginalPath(false);
    text += "\r\n";
    CString size;
    size.Format("ファイルの大きさ　：　%d バイト\r\n", static_cast<int>(photo.pictureSize));
    text += size;
    // The stored time is a 32-bit time_t; a time the run-time cannot turn
    // into a local date leaves the value empty.
    // The run-time gives the weekday in its current locale; the rest is put
    // together here, because a format holding double-byte text fails under
    // the Japanese locale that the path helpers select (Wine's run-time).
    char when[128] = "";
    const std::time_t t = static_cast<std::time_t>(photo.pictureTime);
    if (const std::tm *local = std::localtime(&t)) {
        char weekday[32] = "";
        std::strftime(weekday, sizeof weekday, "%a", local);
        std::snprintf(when, sizeof when, "%04d年 %02d月 %02d日(%s) %02d時 %02d分 %02d秒", local->tm_year + 1900,
                      local->tm_mon + 1, local->tm_mday, weekday, local->tm_hour, local->tm_min, local->tm_sec);
    }
    text += "ファイル最終更新日時　：　";
    text += when;
    text += "\r\n";
    return text;
}

CString exifText(const CAlbumPhotoInfo &photo)
{
    CExifFile exif;
    CArray<CExifFile::itemInfo_t> items;
    const CString path = photo.getOriginalPath(true);
    const int n = exif.readItems(path, items, kTags, kTagCount);
    CString text;
    for (int i = 0; i < n; ++i) {
        CString line;
        line.Format("【%s】%s\r\n", static_cast<const char *>(items[i].name), static_cast<const char *>(items[i].value));
        text += line;
    }
    return text;
}

} // namespace PhotoProperty

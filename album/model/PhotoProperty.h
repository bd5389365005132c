#pragma once
// The texts the photo property dialog shows for a placed photo: its stored
// picture file (name, size, time) and the EXIF items of that file.
#include "platform/mfc/String.h"

#include <cstdint>

class CAlbumPhotoInfo;

namespace PhotoProperty {

// The EXIF tags the dialog lists, in its order.
extern const uint16_t kTags[18];
constexpr int kTagCount = 18;

// Three lines, each ending in "\r\n": the stored picture's name, its size in
// bytes and its last-write time (local time, weekday as the run-time's
// current locale writes it).
CString fileText(const CAlbumPhotoInfo &photo);
// One "【name】value\r\n" line per EXIF item of the stored picture; empty
// when the file has none or cannot be read.
CString exifText(const CAlbumPhotoInfo &photo);

} // namespace PhotoProperty

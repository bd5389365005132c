#pragma once
// The mail program's reader of the framework's QZF pictures (plain, in
// compound files, or parts files): pictures come back as movable global
// memory blocks holding the int32 width and height and then the pixels,
// top row first, four bytes each (blue, green, red, coverage).
#include <cstdint>

namespace QZFLib {

// The progress value and the caller's data; reading does not report yet.
typedef int (*Progress)(int value, void *data);

// Mode 0: the picture; mode 1: the stored thumbnail, or else the picture.
// page: -1 (the only picture). Answers the block (an HGLOBAL), or none when
// the file cannot be read.
void *readQZF(const char *path, int mode, int page, Progress progress, void *data);

// What the file holds, without reading its pixels.
struct Stat {
    int32_t width, height;
    int32_t thumbWidth, thumbHeight; // 0, 0 without a thumbnail
    int32_t resolution;              // dots per inch
    int32_t kind;                    // 0 RGB, 1 CMYK, 2 grey, 3 one bit
    int32_t bits;                    // per channel
};
bool readQZFStat(const char *path, Stat &stat);

} // namespace QZFLib

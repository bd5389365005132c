#pragma once
// The QZF raster stream: a 32-byte header ("Morlang", "qzf", a major and a
// minor version byte), then chunks of int32 type, int32 size and payload: an
// optional caller block, the thumbnail (0: kind, width, height, its bitmap
// record), the main picture (1: size -1, kind, width, height, its bitmap
// record) and the end (255, size 0). Readers skip other chunks by size.
#include "framework/core/Array.h"

#include <cstdint>

namespace QZ {

class ARCBase;
class FBitmap;
class Progress;

// The type of the caller block the container readers look for (matched on
// its upper 16 bits) and its lengths in compound and plain files.
constexpr int32_t kQZFInfoBlockType = 0x10000;
constexpr int kQZFStorageBlockLength = 644;
constexpr int kQZFFileBlockLength = 348;
// The highest version (major * 256 + minor) the readers take.
constexpr int kQZFMaxVersion = 0x0200;
// The side of the box a thumbnail is reduced to fit.
constexpr int kQZFThumbnailSide = 128;

// Writes one stream: the header (major 2 when version is non-zero, else 1),
// the caller block when given, the thumbnail when asked (the bitmap itself
// when it fits within 128 x 128, else a copy reduced to fit; kinds that
// cannot be reduced here get no thumbnail chunk), the main picture and the
// end. The archive's version and level are set for the call and restored.
// Fails as the archive and the record writer do.
void writeQZF(FBitmap &bitmap, ARCBase &archive, Progress *progress, const void *block, int blockLength,
              int32_t blockType, int version, int level, Array<FBitmap *> *keepColors, bool thumbnail);

// Reads one stream: the main picture, or with thumbnailWanted the
// thumbnail (a stream without one fails at the main chunk, whose size -1
// cannot be skipped). A caller block of the type's upper 16 bits and the
// length *blockLength held on entry is copied into block, its length stored
// back (0 when there was none). Returns the bitmap read, or none. Throws
// ErrBadData on a bad header, a chunk of negative size to skip, a second
// main picture, or bad record data; nothing read survives a throw.
FBitmap *readQZF(ARCBase &archive, bool thumbnailWanted, Progress *progress, void *block, int *blockLength,
                 int32_t blockType, int version, int level);

// The sizes from the header and the chunks up to the main chunk's three
// words, without reading a record. False on a bad header or a chunk of
// negative size; reading past the end fails as the archive does. Outputs
// may be null. The caller block is matched on its full type.
struct QZFProbe {
    int version;
    int mainKind, mainWidth, mainHeight;
    int thumbKind, thumbWidth, thumbHeight;
};
bool probeQZF(ARCBase &archive, QZFProbe *out, void *block, int *blockLength, int32_t blockType);

} // namespace QZ

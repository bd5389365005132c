#pragma once
// The album's bitmap helpers: new framework bitmaps of the kinds the pages
// use, QZF and QZB (parts) picture files, thumbnails of parts pictures and
// pixel copies in and out of the framework's planes. Except where noted a
// function catches the framework's errors and the class library's file
// errors, deletes whatever it had built and reports failure by none or
// false. User-interface thread only.
#include <cstdint>

class CBitmap;

namespace QZ {
class ARCBase;
class FBitmap;
class FBitmapRGB;
class FBitmapRoot;
} // namespace QZ

// A root of the size (group flags 1).
QZ::FBitmapRoot *newRootBitmap(int width, int height);
// An RGB bitmap with its three planes of `bits` per sample (1, 8 or 16).
// With alpha: an alpha mask filled with 0 (transparent); without: the planes
// filled with 65535 (white). With clip mask: a clip mask filled with 65535.
QZ::FBitmapRGB *newBitmapRGB(int width, int height, bool withAlpha, bool withClipMask, int bits);
// The stand-in picture of an empty photo cell: an 8-bit plane of 512 x 384
// whose alpha mask is 0x4000 throughout.
QZ::FBitmap *newEmptyCellPicture();

// The picture (or with thumbnailOnly its thumbnail) of a plain QZF file.
// With flatten the tree is composed into a new RGB bitmap with alpha of its
// size, which comes back instead (the tree is deleted).
QZ::FBitmap *loadBitmapFile(const char *path, bool thumbnailOnly, bool flatten);
// Writes the bitmap as a QZF stream of major version 1 (archive words 0 and
// 6) with its thumbnail and no caller block. Both savers write a temporary
// file in the target's folder that replaces the target only when complete,
// so that a failed save leaves an existing file unharmed.
bool saveQZFFile(const char *path, QZ::FBitmap *bitmap);
// The framework's QZF writer on an open archive (portable). False for no
// bitmap or a framework error; the class library's file errors are passed on.
bool writeQZFStream(QZ::FBitmap *bitmap, QZ::ARCBase &archive, const void *block, int blockLength,
                    int32_t blockType, int version, int level, bool thumbnail);

// The cover thumbnail of an album info file (Bramwick.INI: the 32-byte
// header of kind "lmth", the 64-byte title, then the cover's right half as a
// QZF stream with its thumbnail); none for a file that is missing, of
// another kind or damaged.
QZ::FBitmap *readAlbumInfoThumbnail(const char *path);

// Parts pictures (QZB files).
QZ::FBitmap *loadPartsFile(const char *path);
bool savePartsFile(const char *path, QZ::FBitmap *bitmap);
// Width and height from the file's node header alone, and the thumbnail
// size of partsThumbnailSize.
bool readPartsFileSize(const char *path, int &width, int &height, int &thumbWidth, int &thumbHeight);
// The picture resampled to its thumbnail size (area averaging, alpha mask
// along); none when the file does not read or the picture has no planes of
// its own.
QZ::FBitmap *loadPartsThumbnail(const char *path);

// Writes width x height 32-bit pixels (blue, green, red, alpha; rows from
// the top) into an RGB bitmap with an alpha mask, each byte b as b * 257.
// False without bytes, for another kind of bitmap or without an alpha mask.
bool copyBGRAToBitmap(const uint8_t *bytes, QZ::FBitmap *bitmap);
// Fills the whole GDI bitmap with the colour; nothing for an empty one.
void fillGdiBitmap(CBitmap &bitmap, uint32_t colour);

#pragma once
// QZF pictures in plain files: a QZF stream that may carry a 348-byte
// information block.
#include "framework/bitmap/files/QZFInfo.h"

namespace QZ {

class FBitmap;

// The thumbnail of a plain QZF file, or none when the file does not open or
// read. With info: the block's words (record version 512, bits, the copied
// words, colour 0xffff ×3, word 1, three zero words, empty texts) when the
// block is there, else the main picture's width and height.
FBitmap *readQZFFile(const char *path, QZFPictureInfo *info);
// The main picture of a plain QZF file (with thumbnailOnly its thumbnail),
// or none when the file does not open or read.
FBitmap *readQZFFilePicture(const char *path, bool thumbnailOnly);
// Main and thumbnail sizes; false when the file cannot be read.
bool probeQZFFile(const char *path, QZFSizes *sizes);

} // namespace QZ

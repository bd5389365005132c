#pragma once
// QZF pictures inside OLE compound files: the stream "Image" (a QZF stream
// with a 644-byte information block), the stream "Stat" (three texts) and
// the summary property streams. Paths are ANSI (code page of the process).
#include "framework/bitmap/files/QZFInfo.h"

#include <windows.h>
#include <objbase.h>

namespace QZ {

class FBitmap;

// A compound file that opens and holds a stream "Image".
bool isQZFStorageFile(const char *path);
// The picture (or its thumbnail) of the file, or none when the file does
// not open, the stream does not read, or its information block is missing
// or refused (block version 528 or more, word 20 neither 0 nor 1). With
// info, the block words, the texts and the summary set are filled in and
// info->bitmap is the result.
FBitmap *readQZFStorage(const char *path, QZFPictureInfo *info, bool thumbnail);
FBitmap *readQZFFromStorage(IStorage *storage, QZFPictureInfo *info, bool thumbnail);
FBitmap *readQZFStorageThumbnail(const char *path, QZFPictureInfo *info);
// Sizes from the "Image" stream; false when it cannot be read.
bool probeQZFStorageFile(const char *path, QZFSizes *sizes);
bool probeQZFStorage(IStorage *storage, QZFSizes *sizes);

} // namespace QZ

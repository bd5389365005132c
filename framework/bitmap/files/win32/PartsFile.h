#pragma once
// QZB (parts) pictures in plain files, as the album and the image-IO
// plug-ins open them. Paths are in the process's code page; each answers
// none, or false, on any failure.

namespace QZ {

class FBitmap;

// A path of at least four characters ending in "qzb" (any case) that names
// an existing file (a folder is not one).
bool isPartsFile(const char *path);
// The picture of a QZB file as a new layer tree.
FBitmap *loadPartsFile(const char *path);
// The width and height of the file's node header (nothing else is read) and
// their thumbnail size (QZB::thumbnailSize). The outputs are written only on
// success.
bool probePartsFile(const char *path, int &width, int &height, int &thumbWidth, int &thumbHeight);

} // namespace QZ

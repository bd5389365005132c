#pragma once
// Helpers the album program's document, pages, view and dialogs share:
// small path helpers, the user-data tags of vector units and units of
// measure. File and folder work is in AlbumFiles.h, windows in
// win32/AlbumWindows.h. User-interface thread only.
#include "platform/mfc/String.h"

#include <cstdint>

// Paths.
void addBackslash(CString &path);
// Keeps the file name and extension.
bool stripFolder(CString &path);
// Keeps drive and folder, with a trailing backslash.
bool stripFileName(CString &path);
// X:\Tex\Cover1\Cabc.jpg becomes X:\Tex\Bover1\Babc.jpg; a path whose last
// folder does not begin with C becomes empty (false).
bool makeBackCoverPath(CString &path);

// Thumbnail size of a parts picture: the longer side becomes 128 when both
// sides exceed 128, else the full size.
void partsThumbnailSize(int width, int height, int &thumbWidth, int &thumbHeight);

// Unit user-data tags: kind (four ASCII characters), big-endian id,
// little-endian payload length, payload.
enum UnitUserTag : uint32_t {
    kTagNone = 0,
    kTagRemove = 1,
    kTagImage = 2,     // "BI  "
    kTagPhoto = 4,     // "BP  "
    kTagLogo = 8,      // "BL  "
    kTagEmptyCell = 16, // "BC  "
    kTagText = 512,    // "SP  "
    kTagForeign = 0x80000000u,
};
uint32_t getUnitTagKind(const uint8_t *buffer, int size);
uint32_t readTagId(const uint8_t *buffer, int size);
// The tag block of a kind of the table (2, 4, 8, 16, 512): 12 bytes and the
// payload (length 0 without one). Returns the block's size, or 0 for another
// kind. `out` holds at least 12 + length bytes.
int buildUnitTag(uint32_t kind, uint32_t id, const uint8_t *payload, int length, uint8_t *out);

// Units of measure.
float millimetresToPixels(float millimetres, float dotsPerInch);
float pixelsToMillimetres(float pixels, float dotsPerInch);

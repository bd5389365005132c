#pragma once
// Helpers the album program's document, pages, view and dialogs share: its
// folders, small path and file helpers, folder trees, photo copies, the
// user-data tags of vector units and units of measure. User-interface
// thread only.
#include "platform/mfc/String.h"

#include <windows.h>

#include <cstdint>

// Folders and paths.
void getProgramFolder(CString &out);
bool getMyPicturesFolder(CString &out);
// <documents>\<subFolder>\ (the program folder when the shell has no
// documents folder); nothing is created. True.
bool getAlbumRoot(CString &out, const CString &subFolder);
// <application data>\Morlang\<subFolder>\ with its Env\ folder, all created;
// the program folder when the shell has no such folder. True.
bool getUserEnvFolder(CString &out, const CString &subFolder);
void addBackslash(CString &path);
// Keeps the file name and extension.
bool stripFolder(CString &path);
// Keeps drive and folder, with a trailing backslash.
bool stripFileName(CString &path);
// X:\Tex\Cover1\Cabc.jpg becomes X:\Tex\Bover1\Babc.jpg; a path whose last
// folder does not begin with C becomes empty (false).
bool makeBackCoverPath(CString &path);
// 0 for an empty path, a missing file or a failed status.
int getFileSize(const CString &path);
bool getLastWriteTime(const CString &path, FILETIME &out);
bool filesEqual(const CString &a, const CString &b);
bool isPartsFile(const CString &path);

// Modification time (seconds since 1970, UTC) and size of a file; false when
// the file has no status.
bool getFileTimeAndSize(const CString &path, int32_t &time, int32_t &size);

// Folder trees and photo copies.
bool deleteFolderTree(const CString &folder);
bool copyFolderTree(const CString &source, const CString &newFolder);
// Copies a file into a folder; when the name is taken and renaming is on,
// tries "Bmp_" + tick count "%08d" + a process-wide counter "%02d" (0..99,
// then 0 again) + the source's extension, up to 100 times. The copy's file
// name goes to `name`.
bool copyIntoFolder(const CString &source, const CString &folder, CString &name, bool overwrite, bool rename);

// Thumbnail size of a parts picture: the longer side becomes 128 when both
// sides exceed 128, else the full size.
void partsThumbnailSize(int width, int height, int &thumbWidth, int &thumbHeight);

// Unit user-data tags: kind (four ASCII characters), big-endian id,
// little-endian payload length, payload.
enum UnitTagKind : uint32_t {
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

// Windows.
class CWnd;
void focusMainWindow();
// Brings the window to the front even when another thread's window has the
// foreground: attaches to that thread's input and lifts the foreground lock
// timeout for the call.
void forceForegroundWindow(CWnd *window);
// The client rectangle as it would be with the horizontal and vertical
// scroll bars shown (true) or hidden.
void getClientRectForScrollBars(CWnd *window, RECT &rect, bool horizontal, bool vertical);

// Units of measure.
float millimetresToPixels(float millimetres, float dotsPerInch);
float pixelsToMillimetres(float pixels, float dotsPerInch);

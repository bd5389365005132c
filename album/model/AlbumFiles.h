#pragma once
// The album program's file and folder work: its folders, file sizes and
// times, folder trees and photo copies. Windows tree; user-interface thread
// only.
#include "platform/mfc/String.h"

#include <cstdint>

struct _FILETIME; // FILETIME of the Win32 headers

// Folders.
void getProgramFolder(CString &out);
bool getMyPicturesFolder(CString &out);
// <documents>\<subFolder>\ (the program folder when the shell has no
// documents folder); nothing is created. True.
bool getAlbumRoot(CString &out, const CString &subFolder);
// <application data>\Morlang\<subFolder>\ with its Env\ folder, all created;
// the program folder when the shell has no such folder. True.
bool getUserEnvFolder(CString &out, const CString &subFolder);

// Whether drive letter ('A' to 'Z') is a CD-ROM drive whose root holds
// CDDATA.INF: the partner product's data disc.
bool isPartnerDiscDrive(char letter);
// The first letter from A to Z that isPartner accepts, asking only the
// letters set in drives (bit 0 for A, as GetLogicalDrives reports them): a
// letter without a drive holds no disc. A mask of 0 asks every letter. 0
// when none is accepted.
char firstPartnerDiscDrive(unsigned long drives, bool (*isPartner)(char) = isPartnerDiscDrive);
// The same asking every letter from A to Z in turn.
char firstPartnerDiscDrivePlain(bool (*isPartner)(char) = isPartnerDiscDrive);

// Files.
// 0 for an empty path, a missing file or a failed status.
int getFileSize(const CString &path);
bool getLastWriteTime(const CString &path, _FILETIME &out);
bool filesEqual(const CString &a, const CString &b);
// QZ::isPartsFile: ends in "qzb" (any case) and names a file, not a folder.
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

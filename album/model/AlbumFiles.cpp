/*
 * Finds the album's folders, reads file times and sizes, compares files, looks for a data disc and
 * copies or deletes files and whole trees through the Win32 ANSI calls. Both tree functions
 * recurse through forEachEntry, which stops at the first entry that fails, so a false result can
 * leave a tree partly copied or partly deleted. copyIntoFolder draws its replacement names from a
 * counter shared by all its calls.
 */
#include "album/model/AlbumFiles.h"

#include "album/model/AlbumHelpers.h"
#include "controls/PathHelpers.h"
#include "controls/SpecialFolders.h"
#include "framework/bitmap/files/win32/PartsFile.h"
#include "platform/mfc/Mbcs.h"
#include "platform/mfc/win32/WinApp.h"

#include <windows.h>
// After windows.h, which they need.
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxPath = 260;

// The rename counter of copyIntoFolder, kept while the program runs.
int renameCounter = 0;

// PathFindFileNameA points into the text of path, so the name is copied into a string of its own.
CString fileNameOf(const CString &path) { return CString(PathFindFileNameA(path)); }

// Calls visit(entry data) for every entry of the folder but "." and "..",
// until it returns false; false when the folder cannot be listed or a visit
// failed.
template <typename Visit> bool forEachEntry(const CString &folder, Visit visit)
{
    // The folder comes without a trailing backslash, as the pattern adds one.
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(folder + "\\*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        // In a do-while loop, continue goes to the condition, so the next entry is still fetched
        // and ok keeps its value.
        if (!std::strcmp(data.cFileName, ".") || !std::strcmp(data.cFileName, ".."))
            continue;
        ok = visit(data);
    } while (ok && FindNextFileA(find, &data));
    // Closed before returning, because deleteFolderTree removes the folder next and an open search
    // handle can keep it from going away.
    FindClose(find);
    return ok;
}

// The extension of a file name with its dot, or empty.
CString extensionOf(const CString &path)
{
    CString drive, folder, name, extension;
    splitPath(path, drive, folder, name, extension);
    return extension;
}

} // namespace

void getProgramFolder(CString &out)
{
    char buffer[kMaxPath];
    getModuleFolder(buffer);
    out = buffer;
}

bool getMyPicturesFolder(CString &out) { return getShellFolder(CSIDL_MYPICTURES, out); }

bool getAlbumRoot(CString &out, const CString &subFolder)
{
    if (!getShellFolder(CSIDL_PERSONAL, out))
        getProgramFolder(out);
    // No separator is put in, so the folder found above has to end with a backslash already.
    out += subFolder;
    addBackslash(out);
    return true;
}

bool getUserEnvFolder(CString &out, const CString &subFolder)
{
    if (!getShellFolder(CSIDL_APPDATA, out)) {
        // Unlike in getAlbumRoot, the fallback is the bare program folder, with neither subFolder
        // nor Env added.
        getProgramFolder(out);
        return true;
    }
    out += "Morlang\\";
    // CreateDirectoryA makes one level at a time, so the parents come first. For a folder that
    // exists the call fails and changes nothing, so the results are not looked at.
    CreateDirectoryA(out, nullptr);
    out += subFolder;
    addBackslash(out);
    CreateDirectoryA(out, nullptr);
    CreateDirectoryA(out + "Env\\", nullptr);
    return true;
}

bool getFileTimeAndSize(const CString &path, int32_t &time, int32_t &size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.IsEmpty() || !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    ULARGE_INTEGER t;
    t.LowPart = data.ftLastWriteTime.dwLowDateTime;
    t.HighPart = data.ftLastWriteTime.dwHighDateTime;
    // 100-nanosecond units since 1601 to seconds since 1970.
    const uint64_t kEpoch = 116444736000000000ull;
    // A time of 116444736010000000 is 10000000 units past the epoch and gives 1. The comparison
    // keeps earlier times from wrapping round in the unsigned subtraction; they give 0.
    time = t.QuadPart > kEpoch ? static_cast<int32_t>((t.QuadPart - kEpoch) / 10000000ull) : 0;
    size = static_cast<int32_t>(data.nFileSizeLow);
    return true;
}

bool isPartnerDiscDrive(char letter)
{
    const char drive[4] = {letter, ':', '\\', '\0'};
    // The drive type is asked first, so that the file search below touches CD-ROM drives alone.
    if (letter < 'A' || letter > 'Z' || ::GetDriveTypeA(drive) != DRIVE_CDROM)
        return false;
    char probe[16];
    std::snprintf(probe, sizeof probe, "%c:\\CDDATA.INF", letter);
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA(probe, &found);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(h);
    return true;
}

char firstPartnerDiscDrive(unsigned long drives, bool (*isPartner)(char))
{
    // GetLogicalDrives returns 0 when it fails, so an empty mask means that the drives are
    // unknown, not that there are none.
    if (!drives)
        return firstPartnerDiscDrivePlain(isPartner);
    // With a mask of 0x0C, bits 2 and 3 are set and just C and D are asked, C first.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (((drives >> (letter - 'A')) & 1) && isPartner(letter))
            return letter;
    return 0;
}

char firstPartnerDiscDrivePlain(bool (*isPartner)(char))
{
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (isPartner(letter))
            return letter;
    return 0;
}

int getFileSize(const CString &path)
{
    int32_t time = 0, size = 0;
    return getFileTimeAndSize(path, time, size) ? size : 0;
}

bool getLastWriteTime(const CString &path, FILETIME &out)
{
    WIN32_FIND_DATAA data;
    // The time comes from the directory entry, without opening the file. A path with a wildcard
    // would give the time of the first match.
    HANDLE find = FindFirstFileA(path, &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    out = data.ftLastWriteTime;
    FindClose(find);
    return true;
}

bool filesEqual(const CString &a, const CString &b)
{
    FILE *fa = std::fopen(a, "rb");
    if (!fa)
        return false;
    FILE *fb = std::fopen(b, "rb");
    if (!fb) {
        std::fclose(fa);
        return false;
    }
    bool equal = true;
    // Blocks are compared until one comes up short. Files of 300 and 310 bytes differ at the
    // second read, 44 against 54. Two equal files of 512 bytes need a third read of 0 bytes, where
    // memcmp over nothing finds them equal.
    for (;;) {
        unsigned char x[256], y[256];
        size_t na = std::fread(x, 1, sizeof x, fa);
        size_t nb = std::fread(y, 1, sizeof y, fb);
        if (na != nb || std::memcmp(x, y, na) != 0) {
            equal = false;
            break;
        }
        if (na < sizeof x)
            break;
    }
    std::fclose(fa);
    std::fclose(fb);
    return equal;
}

bool isPartsFile(const CString &path) { return QZ::isPartsFile(path); }

bool deleteFolderTree(const CString &folder)
{
    // The contents go first, subfolders by recursion, because RemoveDirectoryA takes only an empty
    // folder.
    const bool ok = forEachEntry(folder, [&](const WIN32_FIND_DATAA &data) {
        const CString entry = folder + "\\" + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return deleteFolderTree(entry);
        // DeleteFileA refuses a read-only file, so the attribute is cleared first and put back if
        // the file still cannot be deleted.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
            SetFileAttributesA(entry, data.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
            if (!DeleteFileA(entry)) {
                SetFileAttributesA(entry, data.dwFileAttributes);
                return false;
            }
            return true;
        }
        return DeleteFileA(entry) != 0;
    });
    if (!ok)
        return false;
    DWORD attributes = GetFileAttributesA(folder);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(folder, attributes & ~FILE_ATTRIBUTE_READONLY);
    // The folder's own read-only attribute is treated like a file's: cleared above, restored below
    // if the removal fails.
    if (!RemoveDirectoryA(folder)) {
        if (attributes != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesA(folder, attributes);
        return false;
    }
    return true;
}

bool copyFolderTree(const CString &source, const CString &newFolder)
{
    // This fails for a folder that exists, so a tree is never merged into another one.
    if (!CreateDirectoryA(newFolder, nullptr))
        return false;
    DWORD attributes = GetFileAttributesA(source);
    // Setting the attributes before the copying does no harm: on a folder, read-only does not stop
    // files from being created in it.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(newFolder, attributes);
    return forEachEntry(source, [&](const WIN32_FIND_DATAA &data) {
        const CString from = source + "\\" + data.cFileName;
        const CString to = newFolder + "\\" + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return copyFolderTree(from, to);
        if (!CopyFileA(from, to, FALSE))
            return false;
        SetFileAttributesA(to, data.dwFileAttributes);
        return true;
    });
}

bool copyIntoFolder(const CString &source, const CString &folder, CString &name, bool overwrite, bool rename)
{
    if (source.IsEmpty() || !PathFileExistsA(source))
        return false;
    char base[kMaxPath + 1];
    // At most 259 characters are copied and the terminator is set at index 259. The extra byte of
    // the buffer leaves room for the backslash added next.
    std::strncpy(base, folder, kMaxPath - 1);
    base[kMaxPath - 1] = '\0';
    PathAddBackslashA(base);
    const CString prefix(base);
    CString target = prefix + fileNameOf(source);
    const CString extension = extensionOf(fileNameOf(source));
    // The first attempt uses the source's own name, the later ones generated names.
    for (int attempt = 0; attempt < 100; ++attempt) {
        bool copied = false;
        // A target that is too long counts as a failed attempt, so a shorter generated name may
        // still fit. Without overwriting, the TRUE makes CopyFileA refuse a file that appeared
        // after the existence check.
        if (target.GetLength() <= kMaxPath) {
            if (overwrite)
                copied = CopyFileA(source, target, FALSE) != 0;
            else if (!PathFileExistsA(target))
                copied = CopyFileA(source, target, TRUE) != 0;
        }
        if (copied) {
            name = fileNameOf(target);
            return true;
        }
        // Overwriting gets a single attempt, since another name would not replace the file that
        // was meant.
        if (overwrite || !rename)
            return false;
        char generated[64];
        // Tick count 123456 with counter 7 and a source ending in .jpg gives Bmp_0012345607.jpg.
        // The counter keeps names apart that are made within the same tick.
        std::snprintf(generated, sizeof generated, "Bmp_%08lu%02d", static_cast<unsigned long>(GetTickCount()),
                      renameCounter);
        renameCounter = renameCounter >= 99 ? 0 : renameCounter + 1;
        target = prefix + generated + extension;
    }
    return false;
}

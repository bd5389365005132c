#include "album/model/AlbumHelpers.h"

#include "controls/PathHelpers.h"
#include "controls/SpecialFolders.h"
#include "framework/bitmap/files/QZB.h"
#include "framework/core/LittleEndian.h"
#include "platform/mfc/Mbcs.h"
#include "platform/mfc/win32/WinApp.h"
#include "platform/mfc/win32/Wnd.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxPath = 260;

// The rename counter of copyIntoFolder, kept while the program runs.
int renameCounter = 0;

struct TagName {
    uint32_t kind;
    char text[5];
};
constexpr TagName kTagNames[] = {
    {kTagImage, "BI  "}, {kTagPhoto, "BP  "}, {kTagLogo, "BL  "}, {kTagEmptyCell, "BC  "}, {kTagText, "SP  "},
};

CString fileNameOf(const CString &path) { return CString(PathFindFileNameA(path)); }

// The extension of a file name with its dot, or empty.
// Calls visit(entry data) for every entry of the folder but "." and "..",
// until it returns false; false when the folder cannot be listed or a visit
// failed.
template <typename Visit> bool forEachEntry(const CString &folder, Visit visit)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(folder + "\\*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        if (!std::strcmp(data.cFileName, ".") || !std::strcmp(data.cFileName, ".."))
            continue;
        ok = visit(data);
    } while (ok && FindNextFileA(find, &data));
    FindClose(find);
    return ok;
}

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
    out += subFolder;
    addBackslash(out);
    return true;
}

bool getUserEnvFolder(CString &out, const CString &subFolder)
{
    if (!getShellFolder(CSIDL_APPDATA, out)) {
        getProgramFolder(out);
        return true;
    }
    out += "Morlang\\";
    CreateDirectoryA(out, nullptr);
    out += subFolder;
    addBackslash(out);
    CreateDirectoryA(out, nullptr);
    CreateDirectoryA(out + "Env\\", nullptr);
    return true;
}

void addBackslash(CString &path)
{
    char buffer[kMaxPath + 1];
    std::strncpy(buffer, path, kMaxPath - 1);
    buffer[kMaxPath - 1] = '\0';
    const int before = static_cast<int>(std::strlen(buffer));
    appendBackslash(buffer, kMaxPath);
    if (static_cast<int>(std::strlen(buffer)) > before)
        path += '\\';
}

bool stripFolder(CString &path)
{
    CString drive, folder, name, extension;
    splitPath(path, drive, folder, name, extension);
    path = makePath(CString(), CString(), name, extension);
    return true;
}

bool stripFileName(CString &path)
{
    CString drive, folder, name, extension;
    splitPath(path, drive, folder, name, extension);
    path = makePath(drive, folder, CString(), CString());
    addBackslash(path);
    return true;
}

bool makeBackCoverPath(CString &path)
{
    CString drive, folder, name, extension;
    splitPath(path, drive, folder, name, extension);
    if (endsWithSeparator(folder))
        folder = folder.Left(folder.GetLength() - 1);
    int sep = findLastSeparator(folder, folder.GetLength());
    if (sep < 3 || sep + 1 >= folder.GetLength() || (folder[sep + 1] != 'C' && folder[sep + 1] != 'c') ||
        name.IsEmpty()) {
        path.Empty();
        return false;
    }
    folder.SetAt(sep + 1, 'B');
    name.SetAt(0, 'B');
    path = makePath(drive, folder, name, extension);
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
    time = t.QuadPart > kEpoch ? static_cast<int32_t>((t.QuadPart - kEpoch) / 10000000ull) : 0;
    size = static_cast<int32_t>(data.nFileSizeLow);
    return true;
}

int getFileSize(const CString &path)
{
    int32_t time = 0, size = 0;
    return getFileTimeAndSize(path, time, size) ? size : 0;
}

bool getLastWriteTime(const CString &path, FILETIME &out)
{
    WIN32_FIND_DATAA data;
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

bool isPartsFile(const CString &path)
{
    const int n = path.GetLength();
    if (n <= 3)
        return false;
    const char *tail = static_cast<LPCSTR>(path) + n - 3;
    if ((tail[0] | 0x20) != 'q' || (tail[1] | 0x20) != 'z' || (tail[2] | 0x20) != 'b')
        return false;
    return PathFileExistsA(path) != 0;
}

bool deleteFolderTree(const CString &folder)
{
    const bool ok = forEachEntry(folder, [&](const WIN32_FIND_DATAA &data) {
        const CString entry = folder + "\\" + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            return deleteFolderTree(entry);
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
    if (!RemoveDirectoryA(folder)) {
        if (attributes != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesA(folder, attributes);
        return false;
    }
    return true;
}

bool copyFolderTree(const CString &source, const CString &newFolder)
{
    if (!CreateDirectoryA(newFolder, nullptr))
        return false;
    DWORD attributes = GetFileAttributesA(source);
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
    std::strncpy(base, folder, kMaxPath - 1);
    base[kMaxPath - 1] = '\0';
    PathAddBackslashA(base);
    const CString prefix(base);
    CString target = prefix + fileNameOf(source);
    const CString extension = extensionOf(fileNameOf(source));
    for (int attempt = 0; attempt < 100; ++attempt) {
        bool copied = false;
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
        if (overwrite || !rename)
            return false;
        char generated[64];
        std::snprintf(generated, sizeof generated, "Bmp_%08lu%02d", static_cast<unsigned long>(GetTickCount()),
                      renameCounter);
        renameCounter = renameCounter >= 99 ? 0 : renameCounter + 1;
        target = prefix + generated + extension;
    }
    return false;
}

void partsThumbnailSize(int width, int height, int &thumbWidth, int &thumbHeight)
{
    QZ::QZB::thumbnailSize(width, height, thumbWidth, thumbHeight);
}

uint32_t getUnitTagKind(const uint8_t *buffer, int size)
{
    if (!buffer || size <= 3)
        return kTagNone;
    for (const TagName &t : kTagNames)
        if (!std::memcmp(buffer, t.text, 4))
            return t.kind;
    return kTagForeign;
}

uint32_t readTagId(const uint8_t *buffer, int size)
{
    if (!buffer || size <= 7)
        return 0;
    return (uint32_t(buffer[4]) << 24) | (uint32_t(buffer[5]) << 16) | (uint32_t(buffer[6]) << 8) | buffer[7];
}

int buildUnitTag(uint32_t kind, uint32_t id, const uint8_t *payload, int length, uint8_t *out)
{
    const char *text = nullptr;
    for (const TagName &t : kTagNames)
        if (t.kind == kind)
            text = t.text;
    if (!text)
        return 0;
    const int n = payload && length > 0 ? length : 0;
    std::memcpy(out, text, 4);
    out[4] = uint8_t(id >> 24);
    out[5] = uint8_t(id >> 16);
    out[6] = uint8_t(id >> 8);
    out[7] = uint8_t(id);
    QZ::LE::put32(out + 8, static_cast<uint32_t>(n));
    if (n)
        std::memcpy(out + 12, payload, n);
    return 12 + n;
}

void focusMainWindow()
{
    if (CWnd *main = AfxGetMainWnd())
        main->SetFocus();
}

void forceForegroundWindow(CWnd *window)
{
    if (!window || !window->GetSafeHwnd())
        return;
    const DWORD own = GetWindowThreadProcessId(window->GetSafeHwnd(), nullptr);
    HWND front = GetForegroundWindow();
    const DWORD other = front ? GetWindowThreadProcessId(front, nullptr) : 0;
    const bool attached = other && other != own && AttachThreadInput(own, other, TRUE);
    DWORD timeout = 0;
    SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
    SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
    SetForegroundWindow(window->GetSafeHwnd());
    SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<PVOID>(static_cast<uintptr_t>(timeout)), 0);
    if (attached)
        AttachThreadInput(own, other, FALSE);
}

void getClientRectForScrollBars(CWnd *window, RECT &rect, bool horizontal, bool vertical)
{
    rect = RECT{0, 0, 0, 0};
    if (!window || !window->GetSafeHwnd())
        return;
    window->GetClientRect(&rect);
    const DWORD style = window->GetStyle();
    const bool hasH = (style & WS_HSCROLL) != 0, hasV = (style & WS_VSCROLL) != 0;
    if (horizontal && !hasH)
        rect.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    else if (!horizontal && hasH)
        rect.bottom += GetSystemMetrics(SM_CYHSCROLL);
    if (vertical && !hasV)
        rect.right -= GetSystemMetrics(SM_CXVSCROLL);
    else if (!vertical && hasV)
        rect.right += GetSystemMetrics(SM_CXVSCROLL);
}

float millimetresToPixels(float millimetres, float dotsPerInch) { return millimetres * dotsPerInch * 0.03937008f; }

float pixelsToMillimetres(float pixels, float dotsPerInch) { return pixels * 25.4f / dotsPerInch; }

#include "controls/SpecialFolders.h"

#include "controls/PathHelpers.h"

#include "platform/mfc/Mbcs.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <clocale>
#include <cstring>

namespace {

constexpr int kMaxPath = 260;

void freeIdList(LPITEMIDLIST list)
{
    IMalloc *malloc = nullptr;
    if (list && SUCCEEDED(SHGetMalloc(&malloc)) && malloc) {
        malloc->Free(list);
        malloc->Release();
    }
}

void copyBounded(char *destination, const char *text)
{
    const size_t n = strnlen(text, kMaxPath - 1);
    std::memmove(destination, text, n);
    destination[n] = '\0';
}

// Creates the folder; an existing one is fine and nothing is reported.
void ensureFolder(const CString &path) { CreateDirectoryA(path, nullptr); }

} // namespace

void appendBackslash(char *buffer, int size)
{
    if (!buffer || size < 2)
        return;
    static bool localeSet = false;
    if (!localeSet) {
        setlocale(LC_ALL, "Japanese");
        localeSet = true;
    }
    const int n = static_cast<int>(strnlen(buffer, size));
    int last = -1;
    for (int i = 0; i < n;) {
        last = i;
        i += Mbcs932::charLength(buffer + i, buffer + n);
    }
    if (last >= 0 && buffer[last] == '\\' && last == n - 1)
        return;
    if (n + 1 < size) {
        buffer[n] = '\\';
        buffer[n + 1] = '\0';
    }
}

void displayNameToPath(char *destination, const char *path)
{
    char result[kMaxPath];
    copyBounded(result, path ? path : "");
    WCHAR wide[kMaxPath];
    bool parsed = false;
    if (MultiByteToWideChar(CP_ACP, 0, result, -1, wide, kMaxPath) > 0) {
        IShellFolder *desktop = nullptr;
        if (SUCCEEDED(SHGetDesktopFolder(&desktop)) && desktop) {
            LPITEMIDLIST list = nullptr;
            ULONG eaten = 0;
            HRESULT hr = desktop->ParseDisplayName(nullptr, nullptr, wide, &eaten, &list, nullptr);
            desktop->Release();
            if (SUCCEEDED(hr) && list) {
                char fromList[kMaxPath] = {};
                SHGetPathFromIDListA(list, fromList);
                freeIdList(list);
                copyBounded(result, fromList);
                parsed = true;
            }
        }
    }
    if (!parsed) {
        SHFILEINFOA info = {};
        if (SHGetFileInfoA(result, 0, &info, sizeof info, SHGFI_DISPLAYNAME)) {
            CString drive, folder, name, extension;
            splitPath(CString(result), drive, folder, name, extension);
            CString displayed(info.szDisplayName);
            CString shownDrive, shownFolder, shownName, shownExtension;
            splitPath(displayed, shownDrive, shownFolder, shownName, shownExtension);
            CString rebuilt = drive + folder + displayed;
            if (shownExtension.IsEmpty() && !extension.IsEmpty())
                rebuilt += extension;
            copyBounded(result, rebuilt);
        }
    }
    copyBounded(destination, result);
}

void getModuleFolder(char *buffer)
{
    char module[kMaxPath] = {};
    GetModuleFileNameA(nullptr, module, kMaxPath);
    char full[kMaxPath] = {};
    LPSTR filePart = nullptr;
    DWORD n = GetFullPathNameA(module, kMaxPath, full, &filePart);
    if (n == 0 || n >= kMaxPath)
        copyBounded(full, module);
    else if (filePart)
        *filePart = '\0';
    displayNameToPath(buffer, full);
    appendBackslash(buffer, kMaxPath);
}

bool getShellFolder(int csidl, CString &out)
{
    out.Empty();
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list)) || !list)
        return false;
    char path[kMaxPath] = {};
    BOOL ok = SHGetPathFromIDListA(list, path);
    freeIdList(list);
    if (!ok || !path[0])
        return false;
    appendBackslash(path, kMaxPath);
    out = path;
    return true;
}

bool getAppDataFolder(CString &out)
{
    if (!getShellFolder(CSIDL_APPDATA, out)) {
        char folder[kMaxPath];
        getModuleFolder(folder);
        out = folder;
        return true;
    }
    out += "Morlang\\";
    ensureFolder(out);
    out += "Lumoro\\";
    ensureFolder(out);
    return true;
}

bool getMyDocumentsFolder(CString &out)
{
    if (!getShellFolder(CSIDL_PERSONAL, out)) {
        char folder[kMaxPath];
        getModuleFolder(folder);
        out = folder;
    }
    return true;
}

#pragma once
// A drive letter mapped, for the length of a test, to a folder as a
// removable drive of Wine's mount manager (or a CD-ROM drive when asked): it
// makes the prefix's dosdevices link and the drive's "floppy" (or "cdrom")
// type at once, without restarting the server (which reads
// HKLM\Software\Wine\Drives only when it starts). Windows tree under Wine
// only.
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>

namespace QZTest {

class RemovableDrive {
public:
    // folder: a Windows path of an existing folder; type DRIVE_REMOVABLE or
    // DRIVE_CDROM.
    RemovableDrive(char letter, const std::string &folder, UINT type = DRIVE_REMOVABLE) : letter_(letter), type_(type)
    {
        ok_ = define(unixPath(folder));
    }
    ~RemovableDrive()
    {
        if (ok_)
            define(std::string());
    }
    RemovableDrive(const RemovableDrive &) = delete;
    RemovableDrive &operator=(const RemovableDrive &) = delete;
    bool ok() const { return ok_; }

private:
    // Wine's own request record of the mount manager's define-drive call.
    struct Request {
        ULONG size;
        ULONG type;
        ULONG fsType;
        DWORD serial;
        ULONGLONG unixDevice;
        WCHAR letter;
        USHORT mountPointOffset;
        USHORT deviceOffset;
        USHORT labelOffset;
    };
    static std::string unixPath(const std::string &folder)
    {
        using ToUnix = char *(CDECL *)(LPCWSTR);
        auto toUnix = reinterpret_cast<ToUnix>(
            reinterpret_cast<void *>(::GetProcAddress(::GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
        wchar_t wide[MAX_PATH] = {};
        if (!toUnix || !::MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide, MAX_PATH))
            return std::string();
        char *path = toUnix(wide);
        if (!path)
            return std::string();
        std::string out(path);
        ::HeapFree(::GetProcessHeap(), 0, path);
        return out;
    }
    // A mount point maps the letter; none removes the mapping.
    bool define(const std::string &mountPoint)
    {
        char buffer[sizeof(Request) + MAX_PATH * 4] = {};
        auto *request = reinterpret_cast<Request *>(buffer);
        request->size = sizeof(Request);
        // Removal asks for no drive at all: a removable type without a
        // mount point would leave an empty removable drive (a card reader
        // without a card) that every later process of the prefix lists.
        request->type = mountPoint.empty() ? DRIVE_NO_ROOT_DIR : type_;
        request->letter = static_cast<WCHAR>(letter_ | 0x20);
        if (!mountPoint.empty()) {
            if (mountPoint.size() >= MAX_PATH * 4)
                return false;
            request->mountPointOffset = sizeof(Request);
            std::memcpy(buffer + sizeof(Request), mountPoint.c_str(), mountPoint.size() + 1);
            request->size += static_cast<ULONG>(mountPoint.size() + 1);
        }
        HANDLE manager = ::CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (manager == INVALID_HANDLE_VALUE)
            return false;
        DWORD returned = 0;
        const DWORD kDefineUnixDrive =
            CTL_CODE(0x6D, 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS); // 'm'
        const BOOL done =
            ::DeviceIoControl(manager, kDefineUnixDrive, request, request->size, nullptr, 0, &returned, nullptr);
        ::CloseHandle(manager);
        return done != FALSE;
    }
    char letter_;
    UINT type_;
    bool ok_ = false;
};

// The letters D to Z of removable drives, after waiting (up to the bound)
// for a drive another test process has just removed to go; empty when
// none is left.
inline std::string removableDrivesLeft(int waitMs = 5000)
{
    std::string letters;
    for (int waited = 0;; waited += 100) {
        letters.clear();
        for (char c = 'D'; c <= 'Z'; ++c) {
            const char root[] = {c, ':', '\\', 0};
            if (::GetDriveTypeA(root) == DRIVE_REMOVABLE)
                letters += c;
        }
        if (letters.empty() || waited >= waitMs)
            return letters;
        ::Sleep(100);
    }
}

} // namespace QZTest

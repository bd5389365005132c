// Start-up and shutdown of the album application as a process (the probe
// program beside this one): a cold start makes the per-user folder with its
// Env folder and the album root and shows the main window, a second start
// only activates the first and exits with -1, closing exits with 0, and the
// install-date check keeps or deletes the saved-state files.
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <windows.h>

#include <string>

namespace {

const char kFrameClass[] = "Morlang:QDXManager:Lumoro-00000";

std::string folderOf(int csidl)
{
    char path[MAX_PATH] = "";
    ::SHGetFolderPathA(nullptr, csidl, nullptr, 0, path);
    return path;
}

std::string userFolder() { return folderOf(CSIDL_APPDATA) + "\\Morlang\\ケストロ・アルバム\\"; }
std::string albumRoot() { return folderOf(CSIDL_PERSONAL) + "\\ケストロ・アルバム\\"; }

bool isFolder(const std::string &path)
{
    const DWORD a = ::GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string probePath()
{
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string p(self);
    return p.substr(0, p.rfind('\\') + 1) + "album_start_probe.exe";
}

class Probe {
public:
    Probe()
    {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        std::string command = "\"" + probePath() + "\"";
        started = ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &info);
    }
    ~Probe()
    {
        if (started) {
            if (::WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT)
                ::TerminateProcess(info.hProcess, 99);
            ::CloseHandle(info.hProcess);
            ::CloseHandle(info.hThread);
        }
    }
    // The exit code, or STILL_ACTIVE when it did not end in time.
    DWORD waitExit(DWORD ms)
    {
        ::WaitForSingleObject(info.hProcess, ms);
        DWORD code = STILL_ACTIVE;
        ::GetExitCodeProcess(info.hProcess, &code);
        return code;
    }
    BOOL started = FALSE;
    PROCESS_INFORMATION info = {};
};

// The probe's main window once it is shown.
HWND waitForWindow(DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 50) {
        HWND h = ::FindWindowA(kFrameClass, nullptr);
        if (h && ::IsWindowVisible(h))
            return h;
        ::Sleep(50);
    }
    return nullptr;
}

void setMachineDate(bool present, DWORD value)
{
    if (!present) {
        ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morlang\\Lumoro");
        return;
    }
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morlang\\Lumoro", 0, nullptr, 0, KEY_WRITE, nullptr,
                                &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(key, "InstallDate", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
    ::RegCloseKey(key);
}

// The profile's "InstallDate" ("Status" below the user's Morlang\Lumoro key).
bool profileDate(DWORD &out)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Morlang\\Lumoro\\Status", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = sizeof out, type = 0;
    const bool ok =
        ::RegQueryValueExA(key, "InstallDate", nullptr, &type, reinterpret_cast<BYTE *>(&out), &size) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return ok;
}

void removeTree(const std::string &folder)
{
    std::string from = folder;
    if (!from.empty() && from.back() == '\\')
        from.pop_back();
    from.push_back('\0');
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    ::SHFileOperationA(&op);
}

void writeStateFiles()
{
    QZTest::writeFileBytes(userFolder() + "BramwickINF1.INI", "stale");
    QZTest::writeFileBytes(userFolder() + "BramwickINF2.INI", "stale");
}

bool closeAndWait(Probe &probe, HWND window, DWORD &code)
{
    ::PostMessageA(window, WM_CLOSE, 0, 0);
    code = probe.waitExit(20000);
    return code != STILL_ACTIVE;
}

TEST(AppStart, ColdStartSecondStartAndClose)
{
    ASSERT_EQ(::FindWindowA(kFrameClass, nullptr), nullptr) << "a probe is running already";
    removeTree(userFolder());
    removeTree(albumRoot());
    setMachineDate(true, 20261227);

    Probe first;
    ASSERT_TRUE(first.started);
    HWND window = waitForWindow(30000);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(isFolder(userFolder()));
    EXPECT_TRUE(isFolder(userFolder() + "Env"));
    EXPECT_TRUE(isFolder(albumRoot()));
    DWORD date = 0;
    ASSERT_TRUE(profileDate(date));
    EXPECT_EQ(date, 20261227u);

    // A second start brings the first forward and ends with -1.
    ::ShowWindow(window, SW_MINIMIZE);
    Probe second;
    ASSERT_TRUE(second.started);
    EXPECT_EQ(second.waitExit(30000), static_cast<DWORD>(-1));
    EXPECT_EQ(::FindWindowA(kFrameClass, nullptr), window);
    EXPECT_FALSE(::IsIconic(window));

    DWORD code = 0;
    ASSERT_TRUE(closeAndWait(first, window, code));
    EXPECT_EQ(code, 0u);
    // The state file loaded at start is written at exit.
    EXPECT_TRUE(QZTest::fileExists(userFolder() + "BramwickINF1.INI"));
}

TEST(AppStart, InstallDateKeepsOrDeletesTheSavedState)
{
    ASSERT_EQ(::FindWindowA(kFrameClass, nullptr), nullptr);
    // The same date in the machine key and the profile: the files stay.
    setMachineDate(true, 20261227);
    {
        Probe once;
        HWND w = waitForWindow(30000);
        ASSERT_NE(w, nullptr);
        DWORD code = 0;
        ASSERT_TRUE(closeAndWait(once, w, code));
    }
    writeStateFiles();
    {
        Probe same;
        HWND w = waitForWindow(30000);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(QZTest::fileExists(userFolder() + "BramwickINF2.INI"));
        DWORD code = 0;
        ASSERT_TRUE(closeAndWait(same, w, code));
        EXPECT_EQ(code, 0u);
    }
    EXPECT_TRUE(QZTest::fileExists(userFolder() + "BramwickINF2.INI"));

    // Without the machine key both files go and -1 is stored.
    setMachineDate(false, 0);
    writeStateFiles();
    {
        Probe missing;
        HWND w = waitForWindow(30000);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(QZTest::fileExists(userFolder() + "BramwickINF2.INI"));
        DWORD date = 0;
        ASSERT_TRUE(profileDate(date));
        EXPECT_EQ(date, static_cast<DWORD>(-1));
        DWORD code = 0;
        ASSERT_TRUE(closeAndWait(missing, w, code));
    }
    // Only the state file of the run is back; the colour file stays gone.
    EXPECT_FALSE(QZTest::fileExists(userFolder() + "BramwickINF2.INI"));
    setMachineDate(true, 20261227);
}

} // namespace

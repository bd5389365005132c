// Start-up and shutdown of the album application as a process (the probe
// program beside this one, and the album program itself): a cold start makes
// the per-user folder with its Env folder and the album root and shows the
// main window, a second start only activates the first and exits with -1,
// closing exits with 0, the install-date check keeps or deletes the
// saved-state files, the file type is registered for the shell and a DDE
// open from this process reaches the running program.
#include "album/model/CAlbumBook.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <dde.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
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

std::string testFolder()
{
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string p(self);
    return p.substr(0, p.rfind('\\') + 1);
}

// The programs started: the probe beside this test and the album program
// itself, in the build tree.
struct Program {
    const char *name;
    std::string path() const
    {
        return std::string(name) == "Lumoro" ? testFolder() + "..\\..\\..\\album\\program\\Lumoro.exe"
                                             : testFolder() + name + ".exe";
    }
};
const Program *current = nullptr;

class Probe {
public:
    Probe()
    {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        std::string command = "\"" + current->path() + "\"";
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

// The program's main window once it is shown and its start has settled
// (the album program's splash closes on a 750-millisecond timer).
HWND waitForWindow(DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 50) {
        HWND h = ::FindWindowA(kFrameClass, nullptr);
        if (h && ::IsWindowVisible(h)) {
            ::Sleep(1000);
            DWORD_PTR result = 0;
            ::SendMessageTimeoutA(h, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
            return h;
        }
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

class AppStart : public ::testing::TestWithParam<Program> {
protected:
    void SetUp() override { current = &GetParam(); }
};

TEST_P(AppStart, ColdStartSecondStartAndClose)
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

    // A second start brings the first forward (restored from the task bar)
    // and ends with -1. The album program's frame is not minimised here: on
    // Xvfb, without a window manager, Wine has been seen to end the program
    // with an X error when its minimised frame with bars is restored.
    const bool minimise = std::string(current->name) != "Lumoro";
    if (minimise)
        ::ShowWindow(window, SW_MINIMIZE);
    Probe second;
    ASSERT_TRUE(second.started);
    EXPECT_EQ(second.waitExit(30000), static_cast<DWORD>(-1));
    EXPECT_EQ(::FindWindowA(kFrameClass, nullptr), window);
    EXPECT_FALSE(::IsIconic(window));

    // The shell's icon cache, which nothing drawn at start needs, is built
    // only once the window is drawn.
    if (std::string(current->name) != "Lumoro") {
        const std::string log = QZTest::readFileBytes(userFolder() + "probe.log");
        const size_t drawn = log.find("first drawing, icon cache waiting\n");
        EXPECT_NE(drawn, std::string::npos) << log;
        EXPECT_NE(log.find("started, icon cache started\n", drawn), std::string::npos) << log;
    }

    DWORD code = 0;
    ASSERT_TRUE(closeAndWait(first, window, code));
    EXPECT_EQ(code, 0u);
    // The state file loaded at start is written at exit.
    EXPECT_TRUE(QZTest::fileExists(userFolder() + "BramwickINF1.INI"));
}

std::string classesValue(const std::string &key)
{
    char value[MAX_PATH] = "";
    LONG size = sizeof value;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS)
        return "<none>";
    return value;
}

// The client side of the shell's conversation: a window that keeps the
// server's acknowledgements.
struct DdeClient {
    static LRESULT CALLBACK proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        DdeClient *self = reinterpret_cast<DdeClient *>(::GetWindowLongPtrA(h, GWLP_USERDATA));
        if (self && m == WM_DDE_ACK) {
            if (!self->server) {
                self->server = reinterpret_cast<HWND>(w);
                ::GlobalDeleteAtom(LOWORD(l));
                ::GlobalDeleteAtom(HIWORD(l));
            } else {
                UINT_PTR status = 0, data = 0;
                ::UnpackDDElParam(WM_DDE_ACK, l, &status, &data);
                ::FreeDDElParam(WM_DDE_ACK, l);
                self->executeStatus = static_cast<int>(status);
                ::GlobalFree(reinterpret_cast<HGLOBAL>(data));
                self->acked = true;
            }
            return 0;
        }
        if (self && m == WM_DDE_TERMINATE) {
            self->terminated = true;
            return 0;
        }
        return ::DefWindowProcA(h, m, w, l);
    }
    DdeClient()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "QzDdeClient";
        ::RegisterClassA(&wc);
        window = ::CreateWindowA("QzDdeClient", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~DdeClient() { ::DestroyWindow(window); }
    void pumpUntil(bool &flag, DWORD ms)
    {
        for (DWORD waited = 0; !flag && waited < ms; waited += 10) {
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageA(&msg);
            if (!flag)
                ::Sleep(10);
        }
    }
    HWND window = nullptr;
    HWND server = nullptr;
    bool acked = false, terminated = false;
    int executeStatus = 0;
};

TEST_P(AppStart, ShellTypeAndDdeOpenInTheRunningProgram)
{
    ASSERT_EQ(::FindWindowA(kFrameClass, nullptr), nullptr);
    setMachineDate(true, 20261227);
    ::DeleteFileA((userFolder() + "probe.log").c_str());
    Probe running;
    HWND w = waitForWindow(30000);
    ASSERT_NE(w, nullptr);

    EXPECT_EQ(classesValue(".qza"), "Lumoro.Document");
    EXPECT_EQ(classesValue("Lumoro.Document"), "Lumoro Document");
    const std::string command = classesValue("Lumoro.Document\\shell\\open\\command");
    EXPECT_NE(command.find(std::string(current->name) + ".exe\" /dde"), std::string::npos) << command;
    EXPECT_EQ(classesValue("Lumoro.Document\\shell\\open\\ddeexec"), "[open(\"%1\")]");
    EXPECT_EQ(classesValue("Lumoro.Document\\shell\\open\\ddeexec\\topic"), "system");

    // As the shell does for a second start: the running program is asked.
    DdeClient client;
    const ATOM app = ::GlobalAddAtomA(current->name), topic = ::GlobalAddAtomA("system");
    ::SendMessageA(w, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(client.window), MAKELPARAM(app, topic));
    ::GlobalDeleteAtom(app);
    ::GlobalDeleteAtom(topic);
    ASSERT_EQ(client.server, w);

    // An album of three pages written here, as the new-album command does.
    const std::string folder = albumRoot() + "旅行\\";
    ::CreateDirectoryA(folder.substr(0, folder.size() - 1).c_str(), nullptr);
    {
        CAlbumBookInfo settings;
        settings.folderPath = folder.c_str();
        settings.title = "夏の旅行";
        settings.pageWidth = 1170;
        settings.pageHeight = 826;
        CAlbumBook book(nullptr, settings);
        ASSERT_TRUE(book.createPages(3));
        ASSERT_TRUE(book.saveNewAlbumFiles());
    }
    const std::string album = folder + "Bramwick.qza";
    const std::string text = "[open(\"" + album + "\")]";
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    std::memcpy(::GlobalLock(block), text.c_str(), text.size() + 1);
    ::GlobalUnlock(block);
    ASSERT_TRUE(::PostMessageA(w, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(client.window),
                               ::PackDDElParam(WM_DDE_EXECUTE, 0, reinterpret_cast<UINT_PTR>(block))));
    client.pumpUntil(client.acked, 10000);
    EXPECT_TRUE(client.acked);
    EXPECT_EQ(client.executeStatus & 0x8000, 0x8000);
    ::PostMessageA(w, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(client.window), 0);
    client.pumpUntil(client.terminated, 5000);
    EXPECT_TRUE(client.terminated);

    // The running program opened it: its frame shows the album's title.
    char title[256] = "";
    for (int i = 0; i < 100 && !std::strstr(title, "夏の旅行"); ++i) {
        ::Sleep(50);
        ::GetWindowTextA(w, title, sizeof title);
    }
    if (std::string(current->name) == "Lumoro") {
        EXPECT_NE(std::strstr(title, "夏の旅行"), nullptr) << title;
    }

    DWORD code = 0;
    ASSERT_TRUE(closeAndWait(running, w, code));
    // The probe records what it was asked to open.
    if (std::string(current->name) != "Lumoro") {
        const std::string log = QZTest::readFileBytes(userFolder() + "probe.log");
        EXPECT_NE(log.find("open " + album), std::string::npos) << log;
    }
}

TEST_P(AppStart, InstallDateKeepsOrDeletesTheSavedState)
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

INSTANTIATE_TEST_SUITE_P(Programs, AppStart, ::testing::Values(Program{"album_start_probe"}, Program{"Lumoro"}),
                         [](const ::testing::TestParamInfo<Program> &info) { return std::string(info.param.name); });

} // namespace

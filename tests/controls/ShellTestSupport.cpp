/*
 * Supplies what the shell tests stand on: a count of COM allocations, timers fired by hand, a
 * message pump and temporary folders. A single allocation spy serves the whole process and numbers
 * the blocks allocated on one thread; each counter remembers the number reached when it was made
 * and counts only later blocks that are still live. Helpers that create or alter files throw when
 * the system refuses, so a test stops at its preparation, while removing a tree ignores failures.
 */
#include "tests/controls/ShellTestSupport.h"

#include "tests/support/TestPaths.h"

#include <tlhelp32.h>

#include <cstdio>
#include <map>
#include <stdexcept>

namespace ShellTest {

// Called by COM around its task allocator. Sizes and pointers pass through unchanged, so the
// address seen after an allocation is the same one seen before its release and can serve as the
// key.
class AllocationCount::Spy final : public IMallocSpy {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMallocSpy)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs)); }
    // Reaching zero deletes nothing: the object stays for the life of the process, whatever COM
    // does with its references.
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&refs)); }
    SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T cb) override { return cb; }
    void *STDMETHODCALLTYPE PostAlloc(void *actual) override
    {
        // Failed allocations and other threads are left out. For the count to balance, a block
        // must be allocated and freed on the watched thread; the check also keeps the map to a
        // single thread, so it needs no lock.
        if (actual && GetCurrentThreadId() == thread)
            live[actual] = ++serial;
        return actual;
    }
    void *STDMETHODCALLTYPE PreFree(void *request, BOOL) override
    {
        if (GetCurrentThreadId() == thread)
            live.erase(request);
        return request;
    }
    void STDMETHODCALLTYPE PostFree(BOOL) override {}
    SIZE_T STDMETHODCALLTYPE PreRealloc(void *request, SIZE_T cb, void **newRequest, BOOL) override
    {
        *newRequest = request;
        return cb;
    }
    void *STDMETHODCALLTYPE PostRealloc(void *actual, BOOL) override { return actual; }
    void *STDMETHODCALLTYPE PreGetSize(void *request, BOOL) override { return request; }
    SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T actual, BOOL) override { return actual; }
    void *STDMETHODCALLTYPE PreDidAlloc(void *request, BOOL) override { return request; }
    int STDMETHODCALLTYPE PostDidAlloc(void *, BOOL, int actual) override { return actual; }
    void STDMETHODCALLTYPE PreHeapMinimize() override {}
    void STDMETHODCALLTYPE PostHeapMinimize() override {}

    LONG refs = 1;
    // The thread that makes the first counter is the one watched for the rest of the run.
    DWORD thread = GetCurrentThreadId();
    // Rises with every recorded block and is never reset; the first block gets 1.
    unsigned long serial = 0;
    std::map<void *, unsigned long> live;
};

namespace {
// One spy for the whole run, registered on first use and never revoked: the
// shell keeps blocks of its own for the life of the process, and a spy
// cannot be revoked while blocks it saw are out.
AllocationCount::Spy *processSpy(bool &registered)
{
    // The outcome of the registration is kept beside the spy, so a failure is reported to every
    // later counter and not tried again.
    static AllocationCount::Spy *spy = nullptr;
    static bool ok = false;
    if (!spy) {
        spy = new AllocationCount::Spy;
        ok = SUCCEEDED(CoRegisterMallocSpy(spy));
    }
    registered = ok;
    return spy;
}
} // namespace

AllocationCount::AllocationCount()
{
    spy = processSpy(registered);
    // Marks the last number given out so far; older blocks stay in the map but fall at or below
    // it.
    start = spy->serial;
}

AllocationCount::~AllocationCount() = default;

// With start at 40 and live blocks numbered 38, 41 and 43 the answer is 2. Freeing block 38
// meanwhile changes nothing, so the result cannot go negative.
int AllocationCount::outstanding() const
{
    int n = 0;
    for (const auto &block : spy->live)
        n += block.second > start ? 1 : 0;
    return n;
}

DWORD handleCount()
{
    DWORD n = 0;
    GetProcessHandleCount(GetCurrentProcess(), &n);
    return n;
}

int threadCount()
{
    // The snapshot holds the threads of the whole system whatever process is named, hence the
    // comparison of owners below.
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return -1;
    THREADENTRY32 e = {};
    // Thread32First fails unless the structure's size is filled in beforehand.
    e.dwSize = sizeof e;
    int n = 0;
    const DWORD self = GetCurrentProcessId();
    for (BOOL ok = Thread32First(snap, &e); ok; ok = Thread32Next(snap, &e))
        if (e.th32OwnerProcessID == self)
            ++n;
    CloseHandle(snap);
    return n;
}

// Starting a timer that already runs replaces its interval, as SetTimer does, and adds no second
// entry; started still counts both calls.
UINT_PTR ManualClock::startTimer(HWND window, UINT_PTR id, UINT milliseconds)
{
    ++started;
    for (Timer &t : timers)
        if (t.window == window && t.id == id) {
            t.milliseconds = milliseconds;
            return id;
        }
    timers.push_back({window, id, milliseconds});
    return id;
}

void ManualClock::stopTimer(HWND window, UINT_PTR id)
{
    for (size_t i = 0; i < timers.size(); ++i)
        if (timers[i].window == window && timers[i].id == id) {
            timers.erase(timers.begin() + static_cast<long>(i));
            return;
        }
}

int ManualClock::fire()
{
    // Works on a copy because a handler may start or stop timers while it is called. One stopped
    // during the round still gets its message, and one started waits for the next round. The
    // intervals play no part.
    const std::vector<Timer> now = timers;
    for (const Timer &t : now)
        ::SendMessageA(t.window, WM_TIMER, t.id, 0);
    return static_cast<int>(now.size());
}

void pump(DWORD ms)
{
    // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // The body runs before the test, so even 0 ms empties the queue once.
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Sleeps until input arrives or 5 ms pass, so the loop neither spins nor overruns its time
        // by much.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

void makeFolder(const std::string &path)
{
    // A folder that is already there is accepted, but its parent must exist, since only the last
    // level is created.
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw std::runtime_error("cannot make " + path);
}

void moveAccessOn(const std::string &path, int days)
{
    // A folder can be opened as a handle only with FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + path);
    FILETIME access;
    GetSystemTimeAsFileTime(&access);
    ULARGE_INTEGER later = {{access.dwLowDateTime, access.dwHighDateTime}};
    // File times count units of 100 ns, 10000000 to the second, so 3 days are 2592000000000 units.
    // That exceeds 32 bits, so the cast must come before the multiplication.
    later.QuadPart += static_cast<unsigned long long>(days) * 24 * 3600 * 10000000;
    access.dwLowDateTime = later.LowPart;
    access.dwHighDateTime = later.HighPart;
    const BOOL set = SetFileTime(h, nullptr, &access, nullptr);
    // Closed before the result is tested, so that the throw does not leave the handle open.
    CloseHandle(h);
    if (!set)
        throw std::runtime_error("cannot set the access time of " + path);
}

void touchFile(const std::string &path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot write " + path);
    CloseHandle(h);
}

void removeTree(const std::string &path)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string n = fd.cFileName;
            // Following these two entries would recurse into the same folder or climb out of the
            // tree.
            if (n == "." || n == "..")
                continue;
            const std::string child = path + "\\" + n;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(child);
            else
                DeleteFileA(child.c_str());
        } while (FindNextFileA(h, &fd));
        // The search handle has to be closed first, as an open one can keep the folder from being
        // removed.
        FindClose(h);
    }
    RemoveDirectoryA(path.c_str());
}

void copyShellFixtures(const std::string &folder)
{
    const std::string from = QZTest::fixturePath("shell");
    for (const char *name : {"wide.png", "tall.bmp", "small.jpg", "notes", "readme.txt"})
        if (!CopyFileA((from + "\\" + name).c_str(), (folder + "\\" + name).c_str(), FALSE))
            throw std::runtime_error(std::string("cannot copy ") + name);
    makeFolder(folder + "\\S");
    if (!CopyFileA((from + "\\S\\wide.png").c_str(), (folder + "\\S\\wide.png").c_str(), FALSE))
        throw std::runtime_error("cannot copy S\\wide.png");
}

Folder::Folder(const std::string &name)
{
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    // The long form: the shell's parsing names are long.
    char full[MAX_PATH];
    if (GetLongPathNameA(tmp, full, MAX_PATH))
        std::snprintf(tmp, sizeof tmp, "%s", full);
    // Creation fails on an existing name, so success proves the folder new and empty. With process
    // 120 and tick count 5000 the tries end in qzshell_120_5000, then qzshell_120_5001, each
    // followed by name.
    for (unsigned n = GetTickCount(), i = 0; i < 1000; ++i) {
        char buffer[MAX_PATH];
        std::snprintf(buffer, sizeof buffer, "%sqzshell_%lu_%u%s", tmp, GetCurrentProcessId(), n + i, name.c_str());
        if (CreateDirectoryA(buffer, nullptr)) {
            path = buffer;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

} // namespace ShellTest

#pragma once
// What the shell-control tests share: a count of the blocks the shell
// allocator hands out and takes back, process handle and thread counts, a
// clock whose refresh timer the test fires, folders made and removed whole,
// and a message pump that runs for a while.
#include "controls/ShellClock.h"

#include <windows.h>
#include <objidl.h>

#include <set>
#include <string>
#include <vector>

namespace ShellTest {

// Watches the task allocator (the shell allocator) while it lives: blocks
// handed out in its lifetime and not yet freed.
class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount &) = delete;
    AllocationCount &operator=(const AllocationCount &) = delete;
    bool active() const { return registered; }
    int outstanding() const;
    class Spy;

private:
    Spy *spy = nullptr;
    bool registered = false;
    unsigned long start = 0;
};

DWORD handleCount();
// Threads of this process.
int threadCount();

// Records the refresh timers a control starts instead of starting them.
class ManualClock : public ShellClock {
public:
    ManualClock() { ShellClock::install(this); }
    ~ManualClock() override { ShellClock::install(nullptr); }
    UINT_PTR startTimer(HWND window, UINT_PTR id, UINT milliseconds) override;
    void stopTimer(HWND window, UINT_PTR id) override;
    DWORD sweepMilliseconds() const override { return sweep; }
    // Fires each pending timer once (WM_TIMER to its window); the number fired.
    int fire();
    int pending() const { return static_cast<int>(timers.size()); }

    struct Timer {
        HWND window;
        UINT_PTR id;
        UINT milliseconds;
    };
    std::vector<Timer> timers;
    int started = 0;
    DWORD sweep = 30;
};

// Runs the thread's message queue for about ms milliseconds.
void pump(DWORD ms);
// Runs it until the predicate holds or ms pass; whether it held.
template <class F> bool pumpUntil(F done, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms)
            return false;
        pump(10);
    }
    return true;
}

void makeFolder(const std::string &path);
// Moves a file's or folder's last access days on (the shell's item bytes
// carry it, so the item's bytes read after this differ from those before).
void moveAccessOn(const std::string &path, int days);
// An empty file (made anew).
void touchFile(const std::string &path);
void removeTree(const std::string &path);
// Copies tests/data/shell (with its sub-folder "S") into folder.
void copyShellFixtures(const std::string &folder);
// A fresh folder below the temporary folder, removed whole at the end.
class Folder {
public:
    explicit Folder(const std::string &name = "");
    ~Folder() { removeTree(path); }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    std::string file(const std::string &name) const { return path + "\\" + name; }
    std::string path;
};

} // namespace ShellTest

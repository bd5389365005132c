/*
 * Wraps a Windows critical section as a lock and runs a thread object's run on a Windows thread.
 * start hands the object itself to the new thread; stop clears running, the signal for run to end,
 * then waits as long as the thread lives, so a run that does not return blocks stop.
 */
#include "mail/skin/QZThread.h"

#include <windows.h>

namespace QZ {

QZ_Sync::QZ_Sync() : section_(new CRITICAL_SECTION) { InitializeCriticalSection(static_cast<CRITICAL_SECTION *>(section_)); }

QZ_Sync::~QZ_Sync()
{
    DeleteCriticalSection(static_cast<CRITICAL_SECTION *>(section_));
    delete static_cast<CRITICAL_SECTION *>(section_);
}

void QZ_Sync::enter() { EnterCriticalSection(static_cast<CRITICAL_SECTION *>(section_)); }
void QZ_Sync::leave() { LeaveCriticalSection(static_cast<CRITICAL_SECTION *>(section_)); }

namespace {

DWORD WINAPI threadEntry(LPVOID param)
{
    // No exception crosses the thread's entry.
    try {
        static_cast<QZ_Thread *>(param)->run();
    } catch (...) {
    }
    // Zero differs from STILL_ACTIVE, so stop and isRunning cannot take an ended thread for a live
    // one.
    return 0;
}

} // namespace

QZ_Thread::QZ_Thread() : running(true), handle(nullptr), threadId(-1) {}

QZ_Thread::~QZ_Thread() { stop(); }

void QZ_Thread::start()
{
    DWORD id = 0;
    handle = CreateThread(nullptr, 0, threadEntry, this, 0, &id);
    threadId = handle ? static_cast<int32_t>(id) : -1;
}

void QZ_Thread::stop()
{
    if (!handle)
        return;
    running = false;
    DWORD code = STILL_ACTIVE;
    while (GetExitCodeThread(static_cast<HANDLE>(handle), &code) && code == STILL_ACTIVE)
        Sleep(50);
    CloseHandle(static_cast<HANDLE>(handle));
    // With the handle null, a further stop, such as the destructor's after an explicit one,
    // returns at once.
    handle = nullptr;
}

bool QZ_Thread::isRunning() const
{
    DWORD code = 0;
    return handle && GetExitCodeThread(static_cast<HANDLE>(handle), &code) && code == STILL_ACTIVE;
}

} // namespace QZ

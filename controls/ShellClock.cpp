/*
 * Passes timer calls on to Win32 and holds the clock in use in one pointer, which install keeps
 * from ever being null.
 */
#include "controls/ShellClock.h"

namespace {
ShellClock g_defaultClock;
ShellClock *g_clock = &g_defaultClock;
} // namespace

UINT_PTR ShellClock::startTimer(HWND window, UINT_PTR id, UINT milliseconds)
{
    // With no callback given, the timer reaches the window as WM_TIMER messages.
    return ::SetTimer(window, id, milliseconds, nullptr);
}

void ShellClock::stopTimer(HWND window, UINT_PTR id) { ::KillTimer(window, id); }

DWORD ShellClock::sweepMilliseconds() const { return 3000; }

ShellClock &ShellClock::current() { return *g_clock; }

void ShellClock::install(ShellClock *clock) { g_clock = clock ? clock : &g_defaultClock; }

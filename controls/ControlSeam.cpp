/*
 * Passes timer, cursor and key queries to Win32 unless a replacement is installed; one
 * unsynchronized pointer selects between them for the whole program.
 */
#include "controls/ControlSeam.h"

namespace {
FControlSeam systemSeam;
FControlSeam *installed = nullptr;
} // namespace

UINT_PTR FControlSeam::setTimer(HWND window, UINT_PTR id, UINT milliseconds)
{
    return ::SetTimer(window, id, milliseconds, nullptr);
}

BOOL FControlSeam::killTimer(HWND window, UINT_PTR id) { return ::KillTimer(window, id); }

POINT FControlSeam::cursorPos()
{
    POINT p = {0, 0};
    ::GetCursorPos(&p);
    return p;
}

bool FControlSeam::keyDown(int virtualKey) { return (::GetKeyState(virtualKey) & 0x8000) != 0; }

FControlSeam &FControlSeam::current() { return installed ? *installed : systemSeam; }

// Takes no ownership: the caller keeps the seam alive while installed and can restore the returned
// one, null meaning the system seam.
FControlSeam *FControlSeam::install(FControlSeam *seam)
{
    FControlSeam *previous = installed;
    installed = seam;
    return previous;
}

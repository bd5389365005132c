#pragma once
#include <windows.h>

namespace QZ {

// The screen's device context with a font (none: the default) selected for
// the object's life. dc is none when the screen's could not be had.
class ScreenDC {
public:
    explicit ScreenDC(HFONT font) : dc(::GetDC(nullptr)), old(nullptr)
    {
        if (dc && font)
            old = ::SelectObject(dc, font);
    }
    ~ScreenDC()
    {
        if (!dc)
            return;
        if (old)
            ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
    }
    ScreenDC(const ScreenDC &) = delete;
    ScreenDC &operator=(const ScreenDC &) = delete;
    HDC dc;

private:
    HGDIOBJ old;
};

} // namespace QZ

#pragma once
// A plain test window that shows a skin plane set (red, green, blue) one to
// one, for the tests of the mail program's drawing; and the glyph text the
// tests draw into planes through the graphics base.
#include "mail/skin/SkinPlane8.h"

#include <windows.h>

#include <vector>

namespace QZTest {

class PlaneWindow {
public:
    // A visible pop-up of the planes' size at (x, y), client area only.
    PlaneWindow(const QZ::SkinPlaneSet &planes, int x, int y, const char *title);
    ~PlaneWindow();
    PlaneWindow(const PlaneWindow &) = delete;
    PlaneWindow &operator=(const PlaneWindow &) = delete;

    HWND hwnd() const { return hwnd_; }
    // Shows the planes again after a change and waits for the paint.
    void refresh();
    // The client area as the screen has it, 0x00RRGGBB per pixel, row by row.
    std::vector<uint32_t> screenPixels() const;

private:
    static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
    void paint(HDC dc) const;

    const QZ::SkinPlaneSet &planes_;
    HWND hwnd_;
};

// Lets the window system deliver what is pending for about ms milliseconds.
void pumpMessages(int ms);

// Draws text (Shift-JIS) in the graphics base's current font with its
// baseline at (x, y) into the planes and mask: every set bit of a glyph
// covers its pixel. Returns the pen's x after the text.
int drawGlyphText(QZ::SkinPlaneSet &planes, QZ::SkinPlane8 &mask, int x, int y, const char *text, uint8_t r, uint8_t g,
                  uint8_t b);

} // namespace QZTest

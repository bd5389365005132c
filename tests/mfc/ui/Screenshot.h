#pragma once
#include "platform/mfc/Win.h"

#include <vector>

namespace QZTest {

// Asks the test's runner (with_screenshots, which sets QZ_SCREENSHOT_DIR)
// for a picture of the X display cut to the window's rectangle, saved as
// <dir>/<name>, and waits for it. False when there is no runner.
bool screenshot(const char *name, HWND window);
bool screenshotsWanted();

// The colours a device context shows in a rectangle, row by row (copied
// through a 32-bit DIB section).
std::vector<COLORREF> readPixels(HDC source, const RECT &area);

} // namespace QZTest

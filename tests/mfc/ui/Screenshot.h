#pragma once
#include "platform/mfc/Win.h"

namespace QZTest {

// Asks the test's runner (with_screenshots, which sets QZ_SCREENSHOT_DIR)
// for a picture of the X display cut to the window's rectangle, saved as
// <dir>/<name>, and waits for it. False when there is no runner.
bool screenshot(const char *name, HWND window);
bool screenshotsWanted();

} // namespace QZTest

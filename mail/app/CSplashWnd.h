#pragma once
// The splash window shown while the program starts. So far its switch and
// message filter; the window itself comes with the content window.
#include "platform/mfc/win32/AfxWin.h"

class CSplashWnd {
public:
    static void EnableSplash(bool enable) { enabled = enable; }
    static bool splashEnabled() { return enabled; }
    // Shows the one splash window over parent when enabled (not yet drawn:
    // nothing is shown).
    static void ShowSplash(CWnd *parent);
    // While a splash window exists, a key or button press hides it and is
    // swallowed (true); otherwise false.
    static bool FilterAppMessage(MSG *msg);

private:
    static bool enabled;
};

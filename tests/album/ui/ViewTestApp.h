#pragma once
// The one application object of the view tests, with the library started.
#include "platform/mfc/win32/AfxWin.h"

namespace QZTest {

inline CWinApp &viewTestApp()
{
    static CWinApp *app = nullptr;
    if (!app) {
        static CWinApp theApp("QzAlbumViewTest");
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        app = &theApp;
    }
    return *app;
}

} // namespace QZTest

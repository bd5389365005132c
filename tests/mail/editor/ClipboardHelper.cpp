// The second process of the editor's clipboard tests:
//   editor_clip_helper check TEXT  exit 0 when the clipboard holds TEXT as
//                                  CF_TEXT and not this process's marker
//   editor_clip_helper hold        opens the clipboard, signals the event
//                                  "QZEditorClipHeld" and keeps it open until
//                                  "QZEditorClipRelease" (at most 15 s)
#include "framework/winenv/WGlobalEnv.h"

#include <windows.h>

#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 10;
    HWND wnd = ::CreateWindowA("STATIC", "helper", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (!std::strcmp(argv[1], "check") && argc >= 3) {
        const UINT marker = QZ::registerThreadClipboardFormat("Morlang::FHText::Flag::ThereadID%d");
        if (::IsClipboardFormatAvailable(marker))
            return 1;
        if (!::OpenClipboard(wnd))
            return 2;
        HANDLE h = ::GetClipboardData(CF_TEXT);
        const char *p = h ? static_cast<const char *>(::GlobalLock(h)) : nullptr;
        const std::string text = p ? p : "";
        if (p)
            ::GlobalUnlock(h);
        ::CloseClipboard();
        return text == argv[2] ? 0 : 3;
    }
    if (!std::strcmp(argv[1], "hold")) {
        HANDLE held = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, "QZEditorClipHeld");
        HANDLE release = ::OpenEventA(SYNCHRONIZE, FALSE, "QZEditorClipRelease");
        if (!held || !release || !::OpenClipboard(wnd))
            return 4;
        ::SetEvent(held);
        ::WaitForSingleObject(release, 15000);
        ::CloseClipboard();
        return 0;
    }
    return 10;
}

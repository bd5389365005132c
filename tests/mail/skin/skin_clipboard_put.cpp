// Another program on the clipboard: empties it and leaves its argument as
// CF_TEXT, as any Windows program copying plain text does. Exit code 0 on
// success.
#include <windows.h>

#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!owner || !OpenClipboard(owner))
        return 3;
    EmptyClipboard();
    const size_t n = std::strlen(argv[1]) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n);
    bool ok = false;
    if (block) {
        std::memcpy(GlobalLock(block), argv[1], n);
        GlobalUnlock(block);
        ok = SetClipboardData(CF_TEXT, block) != nullptr;
    }
    CloseClipboard();
    DestroyWindow(owner);
    return ok ? 0 : 4;
}

// Holds Wine's desktop until the Wine server ends (tools/hold-wine-desktop
// starts it before the tests): prints "ready" once the desktop is there.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    ::GetDesktopWindow();
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "ready\n", 6, &written, nullptr);
    ::Sleep(INFINITE);
    return 0;
}

// Holds Wine's desktop for a whole test run: tools/test starts it before the
// tests, with its output going to a file, and ends it with the Wine server.
// Wine starts its desktop process when a program first asks for the desktop
// and ends it a moment after the last one leaves; started by a test, that
// process holds the test's output open (so that a test that had ended looked
// as if it hung), and each new start races the programs starting beside it.
// Prints "ready" once the desktop is there.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    ::GetDesktopWindow();
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "ready\n", 6, &written, nullptr);
    ::Sleep(INFINITE);
    return 0;
}

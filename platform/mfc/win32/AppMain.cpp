// The program entry of applications built on the library: the application
// object is a global of the program; WinMain starts it.
#include "platform/mfc/win32/WinApp.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow)
{
    return AfxWinMain(instance, previous, cmdLine, cmdShow);
}

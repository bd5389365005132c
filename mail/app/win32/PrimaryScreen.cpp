#include "mail/app/PrimaryScreen.h"

#include <windows.h>

bool primaryScreenSize(int &width, int &height)
{
    HDC screen = GetDC(nullptr);
    if (!screen)
        return false;
    width = GetDeviceCaps(screen, HORZRES);
    height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    return width > 0 && height > 0;
}

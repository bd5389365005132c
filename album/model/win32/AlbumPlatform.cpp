#include "album/model/AlbumPlatform_p.h"

#include <windows.h>

uint32_t tickClock() { return GetTickCount(); }

void showWaitCursor(bool on) { SetCursor(LoadCursor(nullptr, on ? IDC_WAIT : IDC_ARROW)); }

/*
 * Provides the platform helpers through Win32 calls; replacing a file overwrites an existing
 * target and returns after the move has been flushed to disk.
 */
#include "album/model/AlbumPlatform_p.h"

#include <windows.h>

uint32_t tickClock() { return GetTickCount(); }

void showWaitCursor(bool on) { SetCursor(LoadCursor(nullptr, on ? IDC_WAIT : IDC_ARROW)); }

void deleteDeviceBitmap(void *handle)
{
    if (handle)
        DeleteObject(static_cast<HGDIOBJ>(handle));
}

bool replaceFileWith(const char *from, const char *to)
{
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void removeFileQuietly(const char *path) { DeleteFileA(path); }

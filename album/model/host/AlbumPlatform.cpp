/*
 * Provides the platform helpers through the standard library: a steady millisecond clock, rename
 * and remove; the cursor and bitmap helpers do nothing here.
 */
#include "album/model/AlbumPlatform_p.h"

#include <chrono>
#include <cstdio>

uint32_t tickClock()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void showWaitCursor(bool) {}

void deleteDeviceBitmap(void *) {}

bool replaceFileWith(const char *from, const char *to) { return std::rename(from, to) == 0; }

void removeFileQuietly(const char *path) { std::remove(path); }

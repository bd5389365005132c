#include "album/model/AlbumPlatform_p.h"

#include <chrono>

uint32_t tickClock()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void showWaitCursor(bool) {}

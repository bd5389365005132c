/*
 * Reads the system's millisecond tick count, which wraps to zero after about 49.7 days.
 */
#include "album/model/PhotoIdClock_p.h"

#include <windows.h>

uint32_t photoIdClock() { return GetTickCount(); }

#pragma once
// The clock photo ids start from: the system's millisecond tick count on the
// Windows tree, a steady millisecond clock on the host.
#include <cstdint>

uint32_t photoIdClock();

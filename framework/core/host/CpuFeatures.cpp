#include "framework/core/QZGlobal.h"

#include <cpuid.h>
#include <xmmintrin.h>

namespace QZ {

uint32_t cpuFeatures()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return 0;
    return d;
}

// Every x86-64 processor runs SSE.
bool probeSSE() { return true; }

void enableFlushToZero() { _mm_setcsr(_mm_getcsr() | 0x9FBF); }

} // namespace QZ

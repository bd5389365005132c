#include "framework/core/QZGlobal.h"

#include <windows.h>

#include <cpuid.h>
#include <xmmintrin.h>

namespace QZ {

uint32_t cpuFeatures()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    if (info.dwProcessorType != PROCESSOR_INTEL_PENTIUM)
        return 0;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return 0;
    return d;
}

// GCC has no structured exception handling to catch an illegal instruction;
// the system tells whether SSE instructions are available.
bool probeSSE() { return IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE) != 0; }

__attribute__((target("sse"))) void enableFlushToZero() { _mm_setcsr(_mm_getcsr() | 0x9FBF); }

} // namespace QZ

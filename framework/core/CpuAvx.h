#pragma once
// Whether AVX and AVX2 roads may run: the processor has the instructions and
// the system saves their register state (XSAVE enabled, with the SSE and AVX
// state in XCR0, bits 1 and 2).
#include <cpuid.h>

namespace QZ {

inline bool cpuAvxUsable()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX))
        return false;
    unsigned lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (lo & 6) == 6;
}

inline bool cpuAvx2Usable()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return cpuAvxUsable() && __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2) != 0;
}

} // namespace QZ

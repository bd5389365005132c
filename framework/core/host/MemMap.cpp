/*
 * Passes paging hints to the Linux kernel through madvise and ignores its result.
 */
#include "framework/core/Memory.h"

#include <cstdint>
#include <sys/mman.h>

namespace QZ {

void memMapAhead(void *p, size_t n)
{
#ifdef MADV_POPULATE_WRITE
    const uintptr_t unit = 4096;
    // Rounds the start up and the end down to whole pages: address 5000 with 10000 bytes gives
    // 8192..12288, one page.
    const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + unit - 1) & ~(unit - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + n) & ~(unit - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)n;
#endif
}

// The x86-64 page of the second level.
size_t memLargePageBytes() { return size_t(2) << 20; }

void memAdviseLarge(void *p, size_t n)
{
#ifdef MADV_HUGEPAGE
    madvise(p, n, MADV_HUGEPAGE);
#else
    (void)p;
    (void)n;
#endif
}

} // namespace QZ

#include "framework/core/Memory.h"

namespace QZ {

// The system has no call that maps committed memory ahead of its first
// writes: they map it.
void memMapAhead(void *, size_t) {}

// Large pages need a privilege the programs do not hold.
size_t memLargePageBytes() { return 0; }
void memAdviseLarge(void *, size_t) {}

} // namespace QZ

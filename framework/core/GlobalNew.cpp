// The program's global allocation operators: every framework object comes
// from the allocator with the reserve blocks. Linked only into programs and
// into the allocator's own test.
#include "framework/core/Memory.h"

#include <new>

void *operator new(size_t size) { return QZ::allocWithReserve(size); }
void *operator new[](size_t size) { return QZ::allocWithReserve(size); }

void *operator new(size_t size, const std::nothrow_t &) noexcept
{
    try {
        return QZ::allocWithReserve(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](size_t size, const std::nothrow_t &t) noexcept { return operator new(size, t); }

void operator delete(void *p) noexcept { QZ::memFree(p); }
void operator delete[](void *p) noexcept { QZ::memFree(p); }
void operator delete(void *p, size_t) noexcept { QZ::memFree(p); }
void operator delete[](void *p, size_t) noexcept { QZ::memFree(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { QZ::memFree(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { QZ::memFree(p); }

/*
 * Allocates through a replaceable set of system functions and answers a shortage in stages: kept
 * memory is released first, then the environment is asked, and allocWithReserve may also spend the
 * reserve blocks. When nothing helps, ErrNoMemory is thrown, so callers get no null.
 */
#include "framework/core/Memory.h"

#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"

#include <cstdlib>

namespace QZ {

namespace {

// Blocks are freed by whatever set is current, so a replacement must be able to free blocks
// already handed out.
SystemAllocator g_system = {&std::malloc, &std::realloc, &std::free};
KeptMemoryRelease g_keptRelease[4] = {};

// Gives back the memory kept for reuse; whether any was.
bool releaseKept()
{
    bool any = false;
    for (KeptMemoryRelease r : g_keptRelease)
        if (r && r())
            any = true;
    return any;
}

// malloc(0) may answer null; a failure must mean that memory is short.
size_t nonZero(size_t size) { return size ? size : 1; }

} // namespace

SystemAllocator setSystemAllocator(const SystemAllocator &a)
{
    SystemAllocator old = g_system;
    g_system = a;
    return old;
}

const SystemAllocator &systemAllocator() { return g_system; }

// Adding a function twice uses one slot; false means that all four are taken.
bool memAddKeptRelease(KeptMemoryRelease release)
{
    for (KeptMemoryRelease r : g_keptRelease)
        if (r == release)
            return true;
    for (KeptMemoryRelease &r : g_keptRelease)
        if (!r) {
            r = release;
            return true;
        }
    return false;
}

void memRemoveKeptRelease(KeptMemoryRelease release)
{
    for (KeptMemoryRelease &r : g_keptRelease)
        if (r == release)
            r = nullptr;
}

void *allocWithReserve(size_t size)
{
    size = nonZero(size);
    if (void *p = g_system.alloc(size))
        return p;
    // A release function must return false once it has nothing left, or this loop may not end.
    while (releaseKept())
        if (void *p = g_system.alloc(size))
            return p;
    for (;;) {
        QZGlobal::Env *env = QZGlobal::env;
        if (!env || !env->releaseMemory(size)) {
            if (QZGlobal::nextReserve >= 3)
                break;
            // The index only moves forward here, so each reserve is spent at most once.
            int slot = QZGlobal::nextReserve++;
            if (void *r = QZGlobal::reserves[slot]) {
                QZGlobal::reserves[slot] = nullptr;
                g_system.free(r);
            } else if (env) {
                // Only reached when the reserves were never allocated.
                env->warnMemory(1, QZGlobal::nextReserve, 3);
            }
        }
        if (void *p = g_system.alloc(size))
            return p;
    }
    if (QZGlobal::env)
        QZGlobal::env->warnMemory(2, 0, 0);
    throw ErrNoMemory;
}

namespace {

template <typename Try>
void *allocNoReserve(size_t size, Try attempt)
{
    for (;;) {
        if (void *p = attempt())
            return p;
        if (releaseKept())
            continue;
        QZGlobal::Env *env = QZGlobal::env;
        if (!env)
            throw ErrNoMemory;
        if (!env->releaseMemory(size)) {
            env->warnMemory(0, 0, 0);
            throw ErrNoMemory;
        }
    }
}

} // namespace

void *memAlloc(size_t size)
{
    size = nonZero(size);
    return allocNoReserve(size, [size] { return g_system.alloc(size); });
}

void *memAllocBlock(size_t size) { return memAlloc(size); }

// When this throws, the old block is still valid and still the caller's.
void *memRealloc(void *p, size_t size)
{
    // Keeps a zero size from acting as a free in the system's realloc.
    size = nonZero(size);
    return allocNoReserve(size, [p, size] { return g_system.realloc(p, size); });
}

void memFree(void *p)
{
    if (p)
        g_system.free(p);
}

} // namespace QZ

#pragma once
#include <cstddef>

namespace QZ {

// Allocation families. Blocks of every family are interchangeable: any of
// them is freed by memFree or operator delete.

// Behind the program's operator new: never returns null. On failure it asks
// the environment's releaseMemory hook, then gives back the reserve blocks one
// by one (largest first, silently), warning by level for an empty reserve
// slot; when nothing is left it shows the final warning and throws
// ErrNoMemory.
void *allocWithReserve(size_t size);

// Allocation that never touches the reserves (aligned and growing buffers,
// large work areas). Never returns null: after a refused releaseMemory it
// shows the work-memory warning and throws ErrNoMemory.
void *memAlloc(size_t size);
void *memAllocBlock(size_t size);
void *memRealloc(void *p, size_t size);

// Frees a block of any family; null is ignored.
void memFree(void *p);

// Bytes of a block about to be written in full: where the system can, the
// whole memory pages among them are mapped in one call rather than by a
// fault at the first write of each. What they hold is unchanged; without
// it (or when the system refuses) the first writes map them.
void memMapAhead(void *p, size_t n);

// The size of the system's large memory pages where a block aligned to that
// size may be backed by one (memAdviseLarge asks for it), else 0.
size_t memLargePageBytes();
// Asks for large memory pages behind the block (aligned to and a multiple of
// memLargePageBytes). What it holds is unchanged; a refusal changes nothing.
void memAdviseLarge(void *p, size_t n);

// Memory the framework keeps for its own reuse (the tile pools' emptied
// pages, the record pages of body reads) is given back by these handlers
// when the system refuses a request, before the environment is asked: the
// request is tried again whenever one answers that it freed some. Up to
// four, each asked in turn; adding one twice keeps one; false when no slot
// is left.
using KeptMemoryRelease = bool (*)();
bool memAddKeptRelease(KeptMemoryRelease release);
void memRemoveKeptRelease(KeptMemoryRelease release);

// The C library underneath the allocators. Tests replace it to make
// allocations fail on purpose; the reserve blocks go through it too.
struct SystemAllocator {
    void *(*alloc)(size_t);
    void *(*realloc)(void *, size_t);
    void (*free)(void *);
};
// Installs a system allocator and returns the one it replaces.
SystemAllocator setSystemAllocator(const SystemAllocator &a);
const SystemAllocator &systemAllocator();

} // namespace QZ

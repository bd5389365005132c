#pragma once
// The copy of a stored block of samples into a tile's block: 32-byte loads
// and stores with AVX where the processor and the system have it (the
// stored samples lie at any byte offset in the coded stream, and the
// library copy slows down for a source so placed), memcpy otherwise.
#include <cstdint>
#include <cstring>

namespace QZ {
namespace tilecodec {
namespace avx {

// True where the processor has AVX, the system keeps its registers and the
// road is allowed.
bool available();
// Allows or forbids the road (allowed at start; the tests run the copy both
// ways); returns the earlier setting.
bool allow(bool on);
// n bytes (a multiple of 128) between blocks that do not overlap; only where
// available() says so.
void copy(void *to, const void *from, int n);

} // namespace avx

// n bytes (a multiple of 128) between blocks that do not overlap, as memcpy.
inline void copyStoredBlock(void *to, const void *from, int n)
{
    if (avx::available())
        avx::copy(to, from, n);
    else
        std::memcpy(to, from, static_cast<size_t>(n));
}

} // namespace tilecodec
} // namespace QZ

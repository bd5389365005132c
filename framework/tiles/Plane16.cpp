/*
 * Manages the counted sample blocks of 16-bit planes, whose 8-byte header sits just before the
 * address that data holds. A new block starts at count 1, releaseSharedData frees it when the
 * count reaches 0, and makeUnique must run before writing to samples that may be shared.
 */
#include "framework/tiles/Plane16.h"

#include "framework/core/Err.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace QZ {

namespace {

// A block of n samples behind two 32-bit words, the first its count of 1.
uint16_t *newBlock(int64_t n)
{
    if (n > static_cast<int64_t>((SIZE_MAX - 8) / 2))
        throw ErrNoMemory;
    int32_t *header = static_cast<int32_t *>(::operator new(static_cast<size_t>(n) * 2 + 8));
    header[0] = 1;
    header[1] = 0;
    return reinterpret_cast<uint16_t *>(header + 2);
}

int32_t *headerOf(uint16_t *data) { return reinterpret_cast<int32_t *>(data) - 2; }

} // namespace

void Plane16::allocData(bool fill)
{
    if (data)
        return;
    const int64_t n = static_cast<int64_t>(stride) * height;
    if (n > 0) {
        data = newBlock(n);
        if (fill) {
            // memset can only repeat one byte, so it serves constants such as 0x4141; 0x4100 needs
            // the loop.
            if ((constant >> 8) == (constant & 0xFF)) {
                std::memset(data, constant & 0xFF, static_cast<size_t>(n) * 2);
            } else {
                for (int64_t i = 0; i < n; ++i)
                    data[i] = constant;
            }
        }
    }
    modified = 1;
}

void Plane16::releaseSharedData()
{
    if (!data)
        return;
    int32_t *header = headerOf(data);
    data = nullptr;
    if (--header[0] <= 0)
        ::operator delete(header);
}

void Plane16::newData(int n)
{
    if (n > 0)
        data = newBlock(n);
}

void Plane16::makeUnique()
{
    if (!data || headerOf(data)[0] < 2)
        return;
    const int64_t n = static_cast<int64_t>(stride) * height;
    uint16_t *copy = newBlock(n > 0 ? n : 0);
    if (n > 0)
        std::memcpy(copy, data, static_cast<size_t>(n) * 2);
    // The old count drops only once the copy exists, and stays at 1 or more, so nothing is freed
    // here.
    --headerOf(data)[0];
    data = copy;
}

} // namespace QZ

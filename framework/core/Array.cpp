/*
 * Stores integer arrays as count, step and values, all 32-bit, and supplies a qsort comparison for
 * them. Loading fills a separate array and swaps it in as the last step, after everything that can
 * throw.
 */
#include "framework/core/Array.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"

#include <cstdint>
#include <vector>

namespace QZ {

int compareInts(const void *a, const void *b)
{
    // Comparing instead of subtracting avoids overflow, for instance with INT32_MIN and 1.
    const int32_t x = *static_cast<const int32_t *>(a);
    const int32_t y = *static_cast<const int32_t *>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

template <>
void Array<int>::read(ARCBase &archive)
{
    const int32_t n = archive.readInt32();
    const int32_t growStep = archive.readInt32();
    // A step beyond any the program writes (16) would make a later append
    // take the memory of that many elements.
    if (n < 0 || n > INT32_MAX / 4 || growStep < 0 || growStep > 65536)
        throw ErrBadData;
    std::vector<uint8_t> bytes;
    // The limit on n above keeps n * 4 within int32.
    readBounded(archive, n * 4, bytes);
    Array fresh(n, growStep);
    for (int32_t i = 0; i < n; ++i)
        fresh.append(static_cast<int>(LE::get32(bytes.data() + 4 * static_cast<size_t>(i))));
    // fresh now holds the old storage and frees it on return.
    swap(fresh);
}

template <>
void Array<int>::write(ARCBase &archive) const
{
    archive.writeInt32(count);
    archive.writeInt32(step);
    for (int i = 0; i < count; ++i)
        archive.writeInt32(items[i]);
}

} // namespace QZ

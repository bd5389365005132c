/*
 * Keeps an archive in one heap block, with a position separate from the count of valid bytes. seek
 * moves the position unchecked; the range test comes with the next readExact or write. Pointers
 * from data() hold only until a write makes ensure move the block.
 */
#include "framework/core/BuffArc.h"

#include "framework/core/Err.h"
#include "framework/core/Memory.h"
#include "framework/core/QZGlobal.h"

#include <climits>
#include <cstring>

namespace QZ {

ExpandBuff::ExpandBuff(int initialCapacity, int growStep)
    : data(nullptr), size(0), capacity(0), step(growStep < 1 ? 1 : growStep)
{
    if (initialCapacity > 0) {
        data = static_cast<uint8_t *>(memAlloc(static_cast<size_t>(initialCapacity)));
        capacity = initialCapacity;
    }
}

ExpandBuff::~ExpandBuff() { memFree(data); }

void ExpandBuff::ensure(int n)
{
    if (n <= capacity)
        return;
    // Keeps n + step within int; with step 65536, a request for 10 bytes gives capacity 65546.
    if (n > INT_MAX - step)
        throw ErrNoMemory;
    data = static_cast<uint8_t *>(memRealloc(data, static_cast<size_t>(n) + step));
    capacity = n + step;
}

BuffArc::BuffArc(int initialCapacity, int growStep) : buf(initialCapacity, growStep), position(0) {}

BuffArc::~BuffArc() = default;

void BuffArc::readExact(void *buffer, int length)
{
    // Subtracting from size avoids the overflow that position + length could have. A failed test
    // leaves position unchanged.
    if (length < 0 || position < 0 || position > buf.size || length > buf.size - position)
        QZGlobal::throwError(ErrBadData);
    if (length)
        std::memcpy(buffer, buf.data + position, static_cast<size_t>(length));
    position += length;
}

void BuffArc::write(const void *buffer, int length)
{
    if (length <= 0)
        return;
    if (position < 0 || position > INT_MAX - length)
        throw ErrNoMemory;
    const int end = position + length;
    // With size 10 and position 14, writing 4 bytes zeroes bytes 10 to 13 and leaves size 18.
    buf.ensure(end);
    // Bytes between the old end and a position sought beyond it would
    // otherwise be uninitialised heap contents.
    if (position > buf.size)
        std::memset(buf.data + buf.size, 0, static_cast<size_t>(position - buf.size));
    std::memcpy(buf.data + position, buffer, static_cast<size_t>(length));
    // Size never shrinks here, so LengthPrefixedBlock can go back and patch its length without
    // losing what follows.
    if (end > buf.size)
        buf.size = end;
    position = end;
}

bool BuffArc::seek(int p)
{
    position = p;
    return true;
}

} // namespace QZ

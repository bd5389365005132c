/*
 * Copies bytes between callers' buffers and one fixed memory block. Each transfer passes the
 * bounds check first and advances the position last, so a throw leaves both the data and the
 * position as they were.
 */
#include "framework/tiles/MemArc.h"

#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/QZGlobal.h"

#include <cstring>

namespace QZ {

MemArc::MemArc(void *d, int len, int pos) : data(static_cast<uint8_t *>(d)), length(len < 0 ? 0 : len), position(pos)
{
}

// Comparing n with length - position avoids the overflow that position + n could cause: with
// length 10 and position 8, n may be at most 2.
void MemArc::need(int n) const
{
    // Position may have been set from outside; both ends are checked.
    if (n < 0 || position < 0 || position > length || n > length - position)
        QZGlobal::throwError(ErrBadData);
}

void MemArc::readExact(void *buffer, int n)
{
    need(n);
    // An empty transfer skips memcpy, whose pointers must be valid even for zero bytes.
    if (n > 0)
        std::memcpy(buffer, data + position, static_cast<size_t>(n));
    position += n;
}

void MemArc::write(const void *buffer, int n)
{
    need(n);
    if (n > 0)
        std::memcpy(data + position, buffer, static_cast<size_t>(n));
    position += n;
}

bool MemArc::seek(int p)
{
    if (p < 0 || p > length)
        return false;
    position = p;
    return true;
}

void MemArc::readByte(uint8_t *out)
{
    need(1);
    *out = data[position];
    position += 1;
}

void MemArc::readShort(int16_t *out)
{
    need(2);
    *out = static_cast<int16_t>(LE::get16(data + position));
    position += 2;
}

void MemArc::readLong(int32_t *out)
{
    need(4);
    *out = static_cast<int32_t>(LE::get32(data + position));
    position += 4;
}

} // namespace QZ

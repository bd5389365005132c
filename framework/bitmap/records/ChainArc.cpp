/*
 * Collects written bytes in a chain of equal blocks, so a writer can learn the total size before
 * passing the data on. Writing and reading move the same block number and offset, so restart()
 * must come between them. copyTo() works from the total alone and leaves that position as it was.
 */
#include "framework/bitmap/records/ChainArc.h"

#include "framework/core/Err.h"
#include "framework/core/Memory.h"
#include "framework/core/QZGlobal.h"

#include <algorithm>
#include <cstring>

namespace QZ {

// A block size below 1 would keep write() from ever advancing, so it is raised to 1.
ChainArc::ChainArc(int size)
    : blockSize(size > 0 ? size : 1), blocks(16), current(0), position(0), total(0), stopped(0), readSoFar(0)
{
}

ChainArc::~ChainArc()
{
    for (int i = 0; i < blocks.count; ++i)
        memFree(blocks.items[i]);
    blocks.removeAll();
}

void ChainArc::write(const void *buffer, int length)
{
    if (stopped || length <= 0)
        return;
    const uint8_t *from = static_cast<const uint8_t *>(buffer);
    while (length > 0) {
        // A full block stays current until another byte arrives, and a block that already exists
        // is reused before a new one is allocated. With blocks of 4, writing 10 bytes fills 4, 4
        // and 2.
        if (current == 0 || position == blockSize) {
            if (current < blocks.count) {
                ++current;
            } else {
                uint8_t *b = static_cast<uint8_t *>(memAlloc(blockSize));
                if (!b)
                    QZGlobal::throwError(ErrNoMemory);
                blocks.append(b);
                current = blocks.count;
            }
            position = 0;
        }
        const int n = std::min(length, blockSize - position);
        std::memcpy(blocks.items[current - 1] + position, from, static_cast<size_t>(n));
        position += n;
        from += n;
        length -= n;
        total += n;
    }
}

void ChainArc::readExact(void *buffer, int length)
{
    // Checked before anything is copied, and by subtraction, so a huge length cannot overflow the
    // sum.
    if (length < 0 || length > total - readSoFar)
        QZGlobal::throwError(ErrBadData);
    uint8_t *to = static_cast<uint8_t *>(buffer);
    while (length > 0) {
        if (current == 0 || position == blockSize) {
            ++current;
            position = 0;
        }
        const int n = std::min(length, blockSize - position);
        std::memcpy(to, blocks.items[current - 1] + position, static_cast<size_t>(n));
        position += n;
        to += n;
        length -= n;
        readSoFar += n;
    }
}

void ChainArc::restart()
{
    current = 0;
    position = 0;
    readSoFar = 0;
}

void ChainArc::copyTo(ARCBase &target) const
{
    int left = total;
    for (int i = 0; i < blocks.count && left > 0; ++i) {
        const int n = std::min(left, blockSize);
        target.write(blocks.items[i], n);
        left -= n;
    }
}

} // namespace QZ

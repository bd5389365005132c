/*
 * Reads and writes the basic fields of skin records and checks stored lengths before they are
 * used. A LimitArc forwards each read to its outer archive and counts the bytes down, so both
 * advance together, and skipRest leaves the outer archive at the end of the body. readCount and
 * readStringField compare what they read with bytesLeft, which picks its answer by the archive's
 * actual type.
 */
#include "mail/skin/SkinArc.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/tiles/MemArc.h"

#include <climits>
#include <cstring>
#include <vector>

namespace QZ {
namespace FWindow {

// A negative length makes an empty body. Version and level are copied so that code reading the
// body sees the outer archive's values.
LimitArc::LimitArc(ARCBase &outer, int32_t length) : outer_(outer), remaining_(length < 0 ? 0 : length)
{
    version = outer.version;
    level = outer.level;
}

void LimitArc::read(void *buffer, int length, int *count)
{
    // Unlike readExact, this shortens the request to what is left and reports the number
    // delivered, which is 0 at the end.
    const int n = length < 0 ? 0 : (length < remaining_ ? length : remaining_);
    if (n > 0)
        outer_.readExact(buffer, n);
    remaining_ -= n;
    if (count)
        *count = n;
}

void LimitArc::readExact(void *buffer, int length)
{
    // Tested before the outer archive is touched, so a refused read leaves both positions
    // unchanged.
    if (length < 0 || length > remaining_)
        throw ErrBadData;
    if (length == 0)
        return;
    outer_.readExact(buffer, length);
    remaining_ -= length;
}

void LimitArc::write(const void *, int) { throw ErrBadData; }

void LimitArc::skip(int n)
{
    if (n < 0 || n > remaining_)
        throw ErrBadData;
    outer_.skip(n);
    remaining_ -= n;
}

void LimitArc::skipRest()
{
    if (remaining_ > 0) {
        outer_.skip(remaining_);
        remaining_ = 0;
    }
}

int32_t bytesLeft(ARCBase &archive)
{
    if (auto *limited = dynamic_cast<LimitArc *>(&archive))
        return limited->remaining();
    if (auto *mem = dynamic_cast<MemArc *>(&archive))
        return mem->length - mem->position;
    // The position may lie beyond the size, which counts as nothing left.
    if (auto *buff = dynamic_cast<BuffArc *>(&archive))
        return buff->size() > buff->position ? buff->size() - buff->position : 0;
    return INT_MAX;
}

int32_t readCount(ARCBase &archive, int32_t itemBytes)
{
    const uint32_t n = static_cast<uint32_t>(archive.readInt32());
    // The product needs 64 bits: 1073741824 items of 8 bytes would wrap to 0 in 32 bits and pass
    // the test.
    const int64_t need = static_cast<int64_t>(n) * (itemBytes > 0 ? itemBytes : 1);
    if (n > INT32_MAX || need > bytesLeft(archive))
        throw ErrBadData;
    return static_cast<int32_t>(n);
}

void readStringField(ARCBase &archive, String &out)
{
    const uint32_t n = static_cast<uint32_t>(archive.readInt32());
    if (n == 0) {
        out.set(nullptr);
        return;
    }
    if (n > static_cast<uint32_t>(bytesLeft(archive)) || n > INT32_MAX - 1)
        throw ErrBadData;
    // A stream of unknown length grows its copy only with the bytes it
    // delivers.
    std::vector<uint8_t> bytes;
    readBounded(archive, static_cast<int32_t>(n), bytes);
    // Ends the text even when the stored bytes lack their NUL.
    bytes.push_back(0);
    out.set(reinterpret_cast<const char *>(bytes.data()));
}

void writeStringField(ARCBase &archive, const String &text)
{
    if (text.isEmpty()) {
        archive.writeInt32(0);
        return;
    }
    // The NUL is counted and written: "abc" takes a length of 4 and 4 bytes.
    const int n = static_cast<int>(std::strlen(text.text)) + 1;
    archive.writeInt32(n);
    archive.write(text.text, n);
}

void skipExtension(ARCBase &archive)
{
    const uint32_t n = static_cast<uint32_t>(archive.readInt32());
    // skip takes an int, in which a larger length would turn negative.
    if (n > INT32_MAX)
        throw ErrBadData;
    archive.skip(static_cast<int>(n));
}

IntRect readRectRecord(ARCBase &archive)
{
    IntRect r;
    r.left = archive.readInt32();
    r.top = archive.readInt32();
    r.right = archive.readInt32();
    r.bottom = archive.readInt32();
    // The word as the rectangle keeps it: bit 0 valid, the rest its owner's.
    r.flags = static_cast<uint8_t>(archive.readInt32());
    return r;
}

void writeRectRecord(ARCBase &archive, const IntRect &rect)
{
    archive.writeInt32(rect.left);
    archive.writeInt32(rect.top);
    archive.writeInt32(rect.right);
    archive.writeInt32(rect.bottom);
    archive.writeInt32(rect.flags);
}

} // namespace FWindow
} // namespace QZ

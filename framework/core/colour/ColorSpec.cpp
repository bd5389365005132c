/*
 * Reads, writes, copies and compares gradient records whose sample pattern is shared through a
 * reference count. The reading constructor and write() mirror each other: a counted block with
 * flags and data, the plain values, then a mode byte saying how the pattern follows. Mode 2 stores
 * no samples, so reading needs a reference spec that holds the pattern meant by the writer. The
 * flags also steer operator==, which write() uses to choose between modes 1 and 2.
 */
#include "framework/core/colour/ColorSpec.h"

#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/SharedPattern.h"

#include <cstring>

namespace QZ {

namespace {

void release(SharedPattern *p)
{
    if (p && --p->refCount <= 0)
        delete p;
}

bool samePatternContent(const SharedPattern *a, const SharedPattern *b)
{
    if (!a && !b)
        return true;
    if (!a || !b)
        return false;
    // Kind and flag are not looked at, so patterns differing just in those still count as the same
    // content.
    if (a->length != b->length || a->planeCount != b->planeCount)
        return false;
    const int32_t n = a->sampleCount();
    return n <= 0 || std::memcmp(a->samples, b->samples, static_cast<size_t>(n)) == 0;
}

} // namespace

ColorSpec::ColorSpec()
    : pattern(nullptr), angle(0.0f), type(0), param1(0), param2(0), param3(0), param4(0), flags(kDefaultFlags)
{
}

ColorSpec::ColorSpec(const ColorSpec &s)
    : pattern(s.pattern), angle(s.angle), type(s.type), param1(0), param2(0), param3(0), param4(s.param4),
      flags(s.flags)
{
    if (s.data.count > 0) {
        data.allocBytes(s.data.count);
        std::memcpy(data.data, s.data.data, static_cast<size_t>(s.data.count));
    }
    // Counted last: a failed data copy must not leave the count raised.
    if (pattern)
        ++pattern->refCount;
}

ColorSpec::ColorSpec(ARCBase &a, const ColorSpec *reference)
    : pattern(nullptr), angle(0.0f), type(0), param1(0), param2(0), param3(0), param4(0), flags(kDefaultFlags)
{
    const int32_t blockLength = a.readInt32();
    // Without a block the flags stay at 0x31 and the data stays empty.
    if (blockLength > 0) {
        // The block is parsed field by field; every length must fit in it.
        if (blockLength < 10)
            QZGlobal::throwError(ErrBadData);
        flags = static_cast<uint16_t>(a.readInt16());
        const int32_t n = a.readInt32();
        // The 10 fixed bytes are the int16 flags and two int32 lengths. In a block of 30, n may be
        // up to 20; with n = 12, e may be up to 8.
        if (n < 0 || n > kMaxDataLength || n > blockLength - 10)
            QZGlobal::throwError(ErrBadData);
        if (n != data.count) {
            if (n > 0)
                data.allocBytes(n);
            else
                data.release();
        }
        if (n > 0)
            a.readExact(data.data, n);
        const int32_t e = a.readInt32();
        if (e < 0 || e > blockLength - 10 - n)
            QZGlobal::throwError(ErrBadData);
        a.skip(e);
    }
    uint32_t bits = static_cast<uint32_t>(a.readInt32());
    std::memcpy(&angle, &bits, 4);
    param1 = a.readInt32();
    param2 = a.readInt32();
    param3 = a.readInt32();
    type = a.readInt32();
    param4 = a.readInt32();
    const uint8_t mode = a.readUInt8();
    // Mode 2 without a usable reference, like mode 0, leaves the spec without a pattern.
    if (mode == 1) {
        pattern = new SharedPattern(a);
    } else if (mode == 2 && reference && reference->pattern) {
        pattern = reference->pattern;
        // Balances the release() in this spec's destructor.
        ++pattern->refCount;
    }
}

ColorSpec::~ColorSpec() { release(pattern); }

void ColorSpec::write(ARCBase &a, const ColorSpec *reference) const
{
    BuffArc block(65536, 65536);
    block.writeInt16(static_cast<int16_t>(flags));
    block.writeInt32(data.count);
    if (data.count > 0)
        block.write(data.data, data.count);
    // Length of the part that the reader takes as e and skips.
    block.writeInt32(0);
    a.writeInt32(block.size());
    a.write(block.data(), block.size());

    uint32_t bits;
    std::memcpy(&bits, &angle, 4);
    a.writeInt32(static_cast<int32_t>(bits));
    a.writeInt32(param1);
    a.writeInt32(param2);
    a.writeInt32(param3);
    a.writeInt32(type);
    a.writeInt32(param4);
    if (!pattern) {
        a.writeUInt8(0);
    } else if (reference && *reference == *this) {
        // The comparison ran under the reference's flags. With 0x31 it asks for the same pattern
        // pointer, angle and type.
        a.writeUInt8(2);
    } else {
        a.writeUInt8(1);
        pattern->write(a);
    }
}

bool ColorSpec::operator==(const ColorSpec &o) const
{
    // The left side's mask decides, so swapping the sides can change the answer: 0x20 compares
    // just the type, while 0x31 also compares angle and pattern pointer.
    if ((flags & CompareAngle) && angle != o.angle)
        return false;
    if ((flags & CompareType) && type != o.type)
        return false;
    if ((flags & ComparePatternIdentity) && pattern != o.pattern)
        return false;
    if ((flags & ComparePatternContent) && !samePatternContent(pattern, o.pattern))
        return false;
    if ((flags & CompareParam4) && param4 != o.param4)
        return false;
    if (flags & CompareData) {
        // Equal counts come first, so memcmp stays within both blocks.
        if (data.count != o.data.count)
            return false;
        if (data.count > 0 && std::memcmp(data.data, o.data.data, static_cast<size_t>(data.count)) != 0)
            return false;
    }
    return true;
}

int32_t ColorSpec::patternKind() const { return pattern ? pattern->kind : 0; }
int32_t ColorSpec::patternLength() const { return pattern ? pattern->length : 0; }
const uint8_t *ColorSpec::patternSamples() const { return pattern ? pattern->samples : nullptr; }
uint8_t ColorSpec::patternFlag() const { return pattern ? pattern->flag : 0; }

} // namespace QZ

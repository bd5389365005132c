/*
 * Reads a gradient's sample pattern from an archive, writes it back, and keeps the registry of
 * live patterns in step with construction and destruction. The constructor and write handle the
 * same fields in the same order, so a change to one needs the same change in the other.
 */
#include "framework/core/colour/SharedPattern.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/Memory.h"
#include "framework/core/QZGlobal.h"

namespace QZ {

Array<SharedPattern *> SharedPattern::registry;

SharedPattern::SharedPattern(ARCBase &archive)
    : kind(0), refCount(1), length(0), planeCount(0), flag(0), param1(0), param2(0), param3(0), samples(nullptr)
{
    archive.skipBlock();
    kind = archive.readInt32();
    const int32_t n = archive.readInt32();
    const int32_t planes = archive.readInt32();
    // The sample count comes from the file: bound each factor and the
    // product before anything is allocated.
    if (n < 0 || n > kMaxLength || planes < 0 || planes > kMaxPlanes ||
        static_cast<int64_t>(n) * planes > kMaxSamples)
        QZGlobal::throwError(ErrBadData);
    // 2^20 samples with 16 planes just reach kMaxSamples; 17 planes throw.
    length = n;
    planeCount = planes;
    flag = archive.readUInt8();
    param1 = archive.readInt32();
    param2 = archive.readInt32();
    param3 = archive.readInt32();
    const int32_t count = sampleCount();
    if (count > 0)
        samples = static_cast<uint8_t *>(memAlloc(static_cast<size_t>(count)));
    try {
        if (count > 0)
            archive.readExact(samples, count);
        // Joins last, so a failed read leaves no dead pointer in the registry.
        registry.append(this);
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        memFree(samples);
        throw;
    }
}

SharedPattern::~SharedPattern()
{
    memFree(samples);
    const int i = registry.find(this);
    if (i >= 0)
        registry.removeAt(i);
}

void SharedPattern::write(ARCBase &archive) const
{
    // The empty block that the constructor skips first.
    archive.writeInt32(0);
    archive.writeInt32(kind);
    archive.writeInt32(length);
    archive.writeInt32(planeCount);
    archive.writeUInt8(flag);
    archive.writeInt32(param1);
    archive.writeInt32(param2);
    archive.writeInt32(param3);
    if (sampleCount() > 0)
        archive.write(samples, sampleCount());
}

} // namespace QZ

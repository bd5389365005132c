#pragma once
#include "framework/core/Array.h"

#include <cstdint>

namespace QZ {

class ARCBase;

// Sample pattern of a gradient description, shared by reference count
// between ColorSpec values (kind 2 with flag 0: red, green and blue planes of
// `length` samples each). Every pattern alive is listed in `registry`.
class SharedPattern {
public:
    // Limits on a pattern read from a file; the record sets none.
    static constexpr int32_t kMaxLength = 1 << 20;
    static constexpr int32_t kMaxPlanes = 256;
    static constexpr int32_t kMaxSamples = 1 << 24;

    // Reads the pattern record; joins the registry with refCount 1. A
    // negative or oversized length or plane count throws ErrBadData (nothing
    // is allocated for it); short data is the archive's failure.
    explicit SharedPattern(ARCBase &archive);
    // Frees the samples and leaves the registry.
    ~SharedPattern();
    SharedPattern(const SharedPattern &) = delete;
    SharedPattern &operator=(const SharedPattern &) = delete;

    void write(ARCBase &archive) const;
    // length x planeCount.
    int32_t sampleCount() const { return length * planeCount; }

    int32_t kind;
    int32_t refCount;
    int32_t length;
    int32_t planeCount;
    uint8_t flag;
    int32_t param1;
    int32_t param2;
    int32_t param3;
    uint8_t *samples; // plane after plane; null when there are none

    static Array<SharedPattern *> registry;
};

} // namespace QZ

#pragma once
#include "framework/core/AlignedBuf.h"

#include <cstdint>

namespace QZ {

class ARCBase;
class SharedPattern;

// Gradient description: a shared sample pattern, angle, type, parameters
// and an owned data block, with a mask of the members that take part in
// comparisons.
class ColorSpec {
public:
    enum CompareFlags : uint16_t {
        ComparePatternIdentity = 0x01,
        ComparePatternContent = 0x02,
        CompareParam4 = 0x04,
        CompareData = 0x08,
        CompareAngle = 0x10,
        CompareType = 0x20,
    };
    // The flags of a spec whose record has no flag block.
    static constexpr uint16_t kDefaultFlags = 0x31;
    // Limit on a data block read from a file; the record sets none.
    static constexpr int32_t kMaxDataLength = 1 << 24;

    // No pattern, zero values, no data, flags 0x31.
    ColorSpec();
    // Shares the pattern and copies angle, type, param4, flags and the data;
    // param1..param3 of the copy are 0, not the source's.
    ColorSpec(const ColorSpec &source);
    ColorSpec &operator=(const ColorSpec &) = delete;
    // Reads the record; `reference` supplies the pattern of pattern mode 2.
    // A negative, oversized or inconsistent length throws ErrBadData, as do
    // the pattern's own checks; short data is the archive's failure.
    ColorSpec(ARCBase &archive, const ColorSpec *reference);
    // Drops the pattern reference (the last one deletes the pattern).
    ~ColorSpec();

    // Writes the record: pattern mode 2 when a reference is given that
    // compares equal to this spec under its own flags, else 1 with the
    // pattern record, or 0 without pattern. Archive failures propagate.
    void write(ARCBase &archive, const ColorSpec *reference) const;

    // Compares the members selected by this spec's flags.
    bool operator==(const ColorSpec &other) const;
    bool operator!=(const ColorSpec &other) const { return !(*this == other); }

    // The pattern's members, or 0 / null without pattern.
    int32_t patternKind() const;
    int32_t patternLength() const;
    const uint8_t *patternSamples() const;
    uint8_t patternFlag() const;

    SharedPattern *pattern;
    float angle;
    int32_t type;
    int32_t param1;
    int32_t param2;
    int32_t param3;
    int32_t param4;
    uint16_t flags;
    AlignedBuf data; // count is the data length; empty: null and 0
};

} // namespace QZ

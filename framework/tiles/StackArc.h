#pragma once
#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"

#include <cstdint>
#include <cstring>

namespace QZ {

// Archive over a buffer of N bytes inside the object: one tile record is
// coded into it without touching the heap. It lives on the stack of its
// user. Writes past N and reads past the bytes written throw ErrBadData
// and move nothing.
template <int N>
class StackArc : public ARCBase {
public:
    StackArc(int formatVersion, int formatLevel) : position(0), size(0)
    {
        version = formatVersion;
        level = formatLevel;
    }

    void readExact(void *out, int n) override
    {
        if (n < 0 || position < 0 || n > size - position)
            QZGlobal::throwError(ErrBadData);
        std::memcpy(out, buffer + position, static_cast<size_t>(n));
        position += n;
    }
    void write(const void *in, int n) override
    {
        if (n < 0 || position < 0 || n > N - position)
            QZGlobal::throwError(ErrBadData);
        std::memcpy(buffer + position, in, static_cast<size_t>(n));
        position += n;
        if (position > size)
            size = position;
    }
    bool isRandomAccess() override { return true; }
    int tell() override { return position; }
    // False for a position outside 0..N.
    bool seek(int p) override
    {
        if (p < 0 || p > N)
            return false;
        position = p;
        return true;
    }

    const uint8_t *data() const { return buffer; }

    uint8_t buffer[N];
    int32_t position;
    int32_t size; // bytes written so far (the furthest position reached)
};

} // namespace QZ

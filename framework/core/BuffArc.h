#pragma once
#include "framework/core/ARCBase.h"

#include <cstdint>

namespace QZ {

// Growing heap block: size bytes of valid data in capacity bytes, growing by
// step (at least 1). Allocation failure throws ErrNoMemory.
class ExpandBuff {
public:
    ExpandBuff(int initialCapacity, int growStep);
    ~ExpandBuff();
    ExpandBuff(const ExpandBuff &) = delete;
    ExpandBuff &operator=(const ExpandBuff &) = delete;

    // Makes room for at least n bytes (capacity becomes n + step).
    void ensure(int n);

    uint8_t *data;
    int size;
    int capacity;
    int step;
};

// Random-access archive over a growing memory block. Reads past the end
// throw ErrBadData and copy nothing.
class BuffArc : public ARCBase {
public:
    BuffArc(int initialCapacity = 0, int growStep = 65536);
    ~BuffArc();

    void readExact(void *buffer, int length) override;
    // Writing beyond the end first zero-fills any gap left by a seek.
    void write(const void *buffer, int length) override;
    bool isRandomAccess() override { return true; }
    int tell() override { return position; }
    bool seek(int p) override;

    const uint8_t *data() const { return buf.data; }
    int size() const { return buf.size; }

    ExpandBuff buf;
    int position;
};

} // namespace QZ

#pragma once
#include "framework/core/ARCBase.h"
#include "framework/core/Array.h"

#include <cstdint>

namespace QZ {

// A write-then-read memory archive of equal blocks whose size is fixed at
// construction, so that a record of many megabytes is buffered without one
// growing (and copied) block. Reads and writes share one position; an owner
// that reads back what it wrote first rewinds with restart(). Not random
// access: tell answers 0 and seek fails.
class ChainArc : public ARCBase {
public:
    explicit ChainArc(int blockSize);
    ~ChainArc() override;
    ChainArc(const ChainArc &) = delete;
    ChainArc &operator=(const ChainArc &) = delete;

    // Reads past what was written throw ErrBadData.
    void readExact(void *buffer, int length) override;
    // Nothing while stopped. ErrNoMemory when a block cannot be had.
    void write(const void *buffer, int length) override;
    bool isRandomAccess() override { return false; }
    int tell() override { return 0; }
    bool seek(int) override { return false; }

    // Back to the start of the first block, for reading.
    void restart();
    // Copies every byte written, block by block, into another archive.
    void copyTo(ARCBase &target) const;

    int32_t blockSize;
    Array<uint8_t *> blocks;
    int32_t current;  // 0: none yet, else 1-based
    int32_t position; // inside the current block
    int32_t total;    // bytes written
    uint8_t stopped;  // set by an owner that has trimmed the last block

private:
    int32_t readSoFar;
};

} // namespace QZ

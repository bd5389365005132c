#pragma once
#include <cstdint>
#include <vector>

namespace QZ {

// Byte stream through which every framework object is saved and loaded.
// Numbers are stored little-endian (LittleEndian.h). Every archive carries
// two format words: version (0 by default) selects record forms, level (-1 by
// default) is set by container writers for nested records. Archives are
// created and destroyed by their concrete type.
class ARCBase {
public:
    // Record end markers.
    static constexpr int32_t kEndPlain = 99999999;    // version < 1
    static constexpr int32_t kEndExtended = 99999998; // followed by a length and extension bytes
    static constexpr int32_t kEndBitmap = 99999997;   // only the bitmap and filter records

    ARCBase() : version(0), level(-1) {}

    // Reads up to length bytes; count receives the number read. The base
    // form reads exactly length bytes (or throws).
    virtual void read(void *buffer, int length, int *count);
    // Reads exactly length bytes; a short read throws ErrBadData.
    virtual void readExact(void *buffer, int length) = 0;
    virtual void write(const void *buffer, int length) = 0;
    virtual bool isRandomAccess();
    virtual int tell();
    virtual bool seek(int position);
    // Reads and drops n bytes, in pieces of at most 16384.
    virtual void skip(int n);
    virtual void readByte(uint8_t *out);
    virtual void readShort(int16_t *out);
    virtual void readLong(int32_t *out);

    // Chainable reads.
    ARCBase &readLongInto(int32_t &v);
    ARCBase &readShortInto(int16_t &v);
    ARCBase &readByteInto(uint8_t &v);
    int32_t readInt32();
    int16_t readInt16();
    uint8_t readUInt8();
    // An IEEE single stored as its 32-bit pattern (writeFloat's form).
    float readFloat();

    void writeInt32(int32_t v);
    void writeInt16(int16_t v);
    void writeUInt8(uint8_t v) { write(&v, 1); }
    // The IEEE single's bits, as a 32-bit number.
    void writeFloat(float v);

    // Ends a record: 99999999 below version 1, else 99999998 and an empty
    // extension block.
    void writeEndMarker();
    // Reads a record end in either form (skipping any extension); any other
    // value throws ErrBadData.
    void readEndMarker();
    // Reads an int32 length and skips that many bytes.
    void skipBlock();

    virtual ~ARCBase() = default;

    int version;
    int level;
};

// Reads n bytes of a stored length. The bytes come in pieces of at most
// 16384 and memory grows only with bytes the archive has delivered, so a
// length no data backs fails on short data before much is allocated. A
// negative n throws ErrBadData.
// Into out, emptied first, then rewound, carrying a's version and level:
class BuffArc;
void readBounded(ARCBase &a, int32_t n, BuffArc &out);
// Appended to out:
void readBounded(ARCBase &a, int32_t n, std::vector<uint8_t> &out);

// Writes a block preceded by its int32 byte length. On a random-access
// archive the length is back-patched: a placeholder first, then the block,
// then the real length. Otherwise the block is built in a memory archive that
// carries the target's version and level and then copied.
//   LengthPrefixedBlock blk(arc);
//   blk.archive().writeInt32(...);
//   blk.finish();
class LengthPrefixedBlock {
public:
    explicit LengthPrefixedBlock(ARCBase &target);
    ~LengthPrefixedBlock();
    LengthPrefixedBlock(const LengthPrefixedBlock &) = delete;
    LengthPrefixedBlock &operator=(const LengthPrefixedBlock &) = delete;

    // Where the block's bytes go.
    ARCBase &archive();
    // Writes the length (and the buffered bytes); returns the block's length.
    int finish();

private:
    ARCBase &target_;
    BuffArc *buffer_;
    int lengthAt_;
    int start_;
    bool finished_;
};

} // namespace QZ

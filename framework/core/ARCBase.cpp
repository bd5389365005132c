/*
 * Turns typed values, end markers and length-prefixed blocks into little-endian byte runs that
 * pass through the two pure virtuals, readExact and write, so a concrete archive has to supply
 * just those. Lengths taken from the stream are refused when negative, then consumed in pieces of
 * at most 16384 bytes. LengthPrefixedBlock chooses between back-patching and buffering in its
 * constructor, and finish must follow to put the real length in place.
 */
#include "framework/core/ARCBase.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/QZGlobal.h"

#include <cstring>

namespace QZ {

void ARCBase::read(void *buffer, int length, int *count)
{
    readExact(buffer, length);
    // Set after the read, so a throw from readExact leaves count untouched.
    if (count)
        *count = length;
}

// Defaults of a forward-only stream: while isRandomAccess is false, LengthPrefixedBlock calls
// neither tell nor seek.
bool ARCBase::isRandomAccess() { return false; }
int ARCBase::tell() { return 0; }
bool ARCBase::seek(int) { return false; }

namespace {
constexpr int kReadPiece = 16384;
}

void readBounded(ARCBase &a, int32_t n, BuffArc &out)
{
    if (n < 0)
        QZGlobal::throwError(ErrBadData);
    out.version = a.version;
    out.level = a.level;
    out.seek(0);
    // The storage is kept for reuse. Size then follows the bytes delivered, so a throw partway
    // leaves just the complete pieces counted in out.
    out.buf.size = 0;
    int32_t done = 0;
    while (done < n) {
        const int32_t piece = n - done < kReadPiece ? n - done : kReadPiece;
        if (done + piece > out.buf.capacity) {
            // Doubling, never past n: a large block costs no quadratic copying,
            // and what is allocated stays within twice what has arrived.
            int64_t grow = 2 * static_cast<int64_t>(done);
            if (grow < done + piece)
                grow = done + piece;
            // From an empty block with step 1 and n 100000, the requests are 16384, 32768, 65536
            // and then 100000 instead of 131072.
            if (grow > n)
                grow = n;
            out.buf.ensure(static_cast<int>(grow));
        }
        a.readExact(out.buf.data + done, piece);
        done += piece;
        out.buf.size = done;
    }
    out.seek(0);
}

void readBounded(ARCBase &a, int32_t n, std::vector<uint8_t> &out)
{
    if (n < 0)
        QZGlobal::throwError(ErrBadData);
    // Pieces that arrived before a short one stay appended to out, so a caller that needs all or
    // nothing passes a local vector, as Array<int>::read does.
    uint8_t piece[kReadPiece];
    while (n > 0) {
        const int k = n < kReadPiece ? n : kReadPiece;
        a.readExact(piece, k);
        out.insert(out.end(), piece, piece + k);
        n -= k;
    }
}

void ARCBase::skip(int n)
{
    unsigned char work[16384];
    // 40000 bytes go as 16384, 16384 and 7232. A negative n reads nothing and raises no error, so
    // skipBlock has to test the sign itself.
    while (n > 0) {
        const int piece = n < 16384 ? n : 16384;
        readExact(work, piece);
        n -= piece;
    }
}

void ARCBase::readByte(uint8_t *out) { readExact(out, 1); }
void ARCBase::readShort(int16_t *out)
{
    uint8_t b[2];
    readExact(b, 2);
    *out = static_cast<int16_t>(LE::get16(b));
}

void ARCBase::readLong(int32_t *out)
{
    uint8_t b[4];
    readExact(b, 4);
    *out = static_cast<int32_t>(LE::get32(b));
}

void ARCBase::writeInt32(int32_t v)
{
    uint8_t b[4];
    LE::put32(b, static_cast<uint32_t>(v));
    write(b, 4);
}

void ARCBase::writeInt16(int16_t v)
{
    uint8_t b[2];
    LE::put16(b, static_cast<uint16_t>(v));
    write(b, 2);
}

void ARCBase::writeFloat(float v)
{
    uint32_t bits;
    static_assert(sizeof bits == sizeof v, "IEEE single");
    // Copying the bits avoids both an aliasing violation and a numeric conversion: 1.0f is stored
    // as 0x3F800000.
    std::memcpy(&bits, &v, 4);
    writeInt32(static_cast<int32_t>(bits));
}

ARCBase &ARCBase::readLongInto(int32_t &v)
{
    readLong(&v);
    return *this;
}
ARCBase &ARCBase::readShortInto(int16_t &v)
{
    readShort(&v);
    return *this;
}
ARCBase &ARCBase::readByteInto(uint8_t &v)
{
    readByte(&v);
    return *this;
}

int32_t ARCBase::readInt32()
{
    int32_t v;
    readLong(&v);
    return v;
}
int16_t ARCBase::readInt16()
{
    int16_t v;
    readShort(&v);
    return v;
}
float ARCBase::readFloat()
{
    const uint32_t bits = static_cast<uint32_t>(readInt32());
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

uint8_t ARCBase::readUInt8()
{
    uint8_t v;
    readByte(&v);
    return v;
}

void ARCBase::writeEndMarker()
{
    // The plain form takes 4 bytes, the extended one 8; its zero is the length that skipBlock
    // reads back.
    if (version < 1) {
        writeInt32(kEndPlain);
    } else {
        writeInt32(kEndExtended);
        writeInt32(0);
    }
}

void ARCBase::readEndMarker()
{
    const int32_t m = readInt32();
    // The marker alone decides, whatever version says; kEndBitmap matches neither form and ends in
    // the throw.
    if (m == kEndPlain)
        return;
    if (m == kEndExtended) {
        skipBlock();
        return;
    }
    QZGlobal::throwError(ErrBadData);
}

void ARCBase::skipBlock()
{
    const int32_t n = readInt32();
    if (n < 0)
        QZGlobal::throwError(ErrBadData);
    skip(n);
}

// ---- LengthPrefixedBlock -------------------------------------------------

LengthPrefixedBlock::LengthPrefixedBlock(ARCBase &target)
    : target_(target), buffer_(nullptr), lengthAt_(0), start_(0), finished_(false)
{
    // A block begun at position 100 has its placeholder in bytes 100 to 103 and start_ 104; if it
    // ends at 124, finish writes length 20 at 100.
    if (target.isRandomAccess()) {
        lengthAt_ = target.tell();
        target.writeInt32(0);
        start_ = target.tell();
    } else {
        buffer_ = new BuffArc(0, 65536);
        // Record forms depend on version, so writers such as writeEndMarker must see the target's
        // value inside the buffer too.
        buffer_->version = target.version;
        buffer_->level = target.level;
    }
}

// Does not call finish: without it, buffered bytes are dropped, and a random-access target keeps
// length 0 in front of what was written.
LengthPrefixedBlock::~LengthPrefixedBlock() { delete buffer_; }

ARCBase &LengthPrefixedBlock::archive() { return buffer_ ? static_cast<ARCBase &>(*buffer_) : target_; }

int LengthPrefixedBlock::finish()
{
    if (finished_)
        return 0;
    // Set before any output, so a second call writes nothing and returns 0, not the length.
    finished_ = true;
    if (buffer_) {
        const int n = buffer_->size();
        target_.writeInt32(n);
        if (n)
            target_.write(buffer_->data(), n);
        return n;
    }
    const int end = target_.tell();
    const int n = end - start_;
    target_.seek(lengthAt_);
    target_.writeInt32(n);
    // The position now stands at start_; without this seek the next write would overwrite the
    // block's own bytes.
    target_.seek(end);
    return n;
}

} // namespace QZ

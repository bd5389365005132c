// 1-bit tile records: the owned bit block, thresholds, bitwise edits,
// reduction, transfers through deeper tiles, and the archive record.
#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/ScratchBuf.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"

#include <cstring>
#include <new>

namespace QZ {

namespace {

using Point = TmpPoint<int>;

constexpr int kBytes = Tile1::kBlockBytes;

// The bytes come back uninitialised, so the caller fills them all. Blocks are raw ::operator new
// memory and must go back through ::operator delete, as everywhere in this class.
uint8_t *newBits() { return static_cast<uint8_t *>(::operator new(kBytes)); }

// A null block stays null, so copying a uniform tile allocates nothing.
uint8_t *copyBits(const uint8_t *bits)
{
    if (!bits)
        return nullptr;
    uint8_t *copy = newBits();
    std::memcpy(copy, bits, kBytes);
    return copy;
}

// A block being read, freed unless handed over.
struct BitsHolder {
    uint8_t *p;
    explicit BitsHolder(uint8_t *block) : p(block) {}
    BitsHolder(const BitsHolder &) = delete;
    BitsHolder &operator=(const BitsHolder &) = delete;
    ~BitsHolder() { ::operator delete(p); }
    // Clears p so that the destructor deletes null, which does nothing, and the caller becomes the
    // owner.
    uint8_t *release()
    {
        uint8_t *q = p;
        p = nullptr;
        return q;
    }
};

// Rows are 8 bytes, leftmost column in the top bit: row 2, column 10 is byte 17, shifted right by
// 5, mask 0x20.
inline bool bitAt(const uint8_t *bits, int row, int col) { return (bits[row * 8 + (col >> 3)] >> (7 - (col & 7))) & 1; }

inline void setBit(uint8_t *bits, int row, int col, bool on)
{
    const uint8_t m = static_cast<uint8_t>(0x80 >> (col & 7));
    uint8_t &b = bits[row * 8 + (col >> 3)];
    b = static_cast<uint8_t>(on ? (b | m) : (b & ~m));
}

// A bit of a tile, uniform or not; a null tile reads as empty.
inline bool tileBit(const Tile1 *t, int row, int col)
{
    if (!t)
        return false;
    return t->block ? bitAt(t->block, row, col) : t->value != 0;
}

// Offsets beyond the tile mean the same as +-64; negating them stays in range.
inline int negated(int v) { return v < -64 ? 64 : v > 64 ? -64 : -v; }

// Sets run bits [from, from + n) of the 4096-bit block.
void setRun(uint8_t *bits, int from, int n)
{
    // Single bits up to a byte boundary, then whole bytes, then the rest. From 6 with n = 12, bits
    // 6 and 7 are set singly, byte 1 as a whole, and bits 16 and 17 singly. A run of 0 sets
    // nothing.
    int i = from;
    const int end = from + n;
    for (; i < end && (i & 7); ++i)
        bits[i >> 3] |= static_cast<uint8_t>(0x80 >> (i & 7));
    for (; i + 8 <= end; i += 8)
        bits[i >> 3] = 0xFF;
    for (; i < end; ++i)
        bits[i >> 3] |= static_cast<uint8_t>(0x80 >> (i & 7));
}

// The run-length form into a block of 512 bytes: width w of each length,
// the first run's value in bit 7 of `first`, the run count, and the packed
// lengths (least significant bit first through little-endian 16-bit words,
// which is least significant bit first through the bytes).
void readRuns(ARCBase &archive, uint8_t *out)
{
    // A valid form needs at most 4096 lengths of 16 bits, 8192 bytes.
    constexpr int kMaxPacked = 16384;
    const int w = archive.readUInt8();
    const uint8_t first = archive.readUInt8();
    const int count = archive.readInt16();
    // Read as unsigned, so a stored length with its top bit set becomes a large number that the
    // limit below rejects, not a negative size.
    const int length = static_cast<uint16_t>(archive.readInt16());
    if (w < 1 || w > 16 || length > kMaxPacked)
        QZGlobal::throwError(ErrBadData);
    ScratchBuf<uint8_t, 1024> packed(length);
    if (length > 0)
        archive.readExact(packed.data, length);
    const int runs = count > 0 ? count : 0;
    // Makes sure the unpacking loop stays inside the packed bytes: 10 runs of width 5 need 50
    // bits, so 7 bytes pass and 6 are refused. The product is taken in 64 bits.
    if (static_cast<int64_t>(runs) * w > static_cast<int64_t>(length) * 8)
        QZGlobal::throwError(ErrBadData);
    // Bits no run reaches stay clear.
    std::memset(out, 0, kBytes);
    // Runs alternate from this value: with bit 7 set and lengths 3, 5, 2, bits 0 to 2 and 8 to 9
    // end up set.
    bool on = (first & 0x80) != 0;
    int position = 0;
    for (int i = 0, bit = 0; i < runs; ++i) {
        unsigned k = 0;
        for (int b = 0; b < w; ++b, ++bit)
            k |= static_cast<unsigned>((packed.data[bit >> 3] >> (bit & 7)) & 1) << b;
        // Compared with the room left before position moves, so setRun cannot write past bit 4095.
        // A length of 0 is allowed and merely flips the value.
        if (k > static_cast<unsigned>(64 * 64 - position))
            QZGlobal::throwError(ErrBadData);
        if (on)
            setRun(out, position, static_cast<int>(k));
        position += static_cast<int>(k);
        on = !on;
    }
}

} // namespace

// A deep copy: each tile owns its block alone. The depth is set to 1 whatever the other record
// holds.
Tile1::PixBlk1(const PixBlk1 &other)
    : block(copyBits(other.block)), value(other.value), modified(other.modified), bits(1)
{
}

Tile1::~PixBlk1() { ::operator delete(block); }

void Tile1::assign(const PixBlk1 &other)
{
    if (this == &other)
        return;
    // The copy is made before the old block goes: a failure changes nothing.
    uint8_t *copy = copyBits(other.block);
    ::operator delete(block);
    block = copy;
    value = other.value;
    modified = other.modified;
}

// Drops any samples and leaves modified at 0, since a tile without a block has nothing for
// checkUniform to scan.
void Tile1::setUniform(unsigned v)
{
    ::operator delete(block);
    block = nullptr;
    value = static_cast<uint16_t>(v);
    modified = 0;
}

// Gives a uniform tile real bits that read the same as before. An existing block returns early
// with modified untouched, so callers that edit bits set the flag themselves.
void Tile1::prepare()
{
    if (block)
        return;
    block = newBits();
    std::memset(block, value ? 0xFF : 0, kBytes);
    modified = 1;
}

void Tile1::setBit(Point p, unsigned v)
{
    if (p.x < 0 || p.x > 63 || p.y < 0 || p.y > 63)
        return;
    // Only bit 15 of v counts: 0x7FFF clears the bit, 0x8000 sets it.
    const bool on = (v & 0x8000) != 0;
    // Writing the value a uniform tile already shows must not cost it a block.
    if (!block && (value != 0) == on)
        return;
    prepare();
    QZ::setBit(block, p.y, p.x, on);
    modified = 1;
}

uint16_t Tile1::bitAt(Point p) const
{
    if (p.x < 0 || p.x > 63 || p.y < 0 || p.y > 63)
        return 0;
    if (!block)
        return value ? 0xFFFF : 0;
    return QZ::bitAt(block, p.y, p.x) ? 0xFFFF : 0;
}

// Turns a block of equal bits back into a uniform value. The flag modified means "edited since the
// last scan": it is cleared here, so an unedited mixed block is not scanned twice. True means the
// tile collapsed in this call; one that was already uniform returns false.
bool Tile1::checkUniform()
{
    if (!block || !modified) {
        modified = 0;
        return false;
    }
    modified = 0;
    const uint8_t b = block[0];
    if (b != 0 && b != 0xFF)
        return false;
    for (int k = 1; k < kBytes; ++k)
        if (block[k] != b)
            return false;
    // Repeats the byte in both halves: 0xFF * 257 is 0xFFFF, and 0 stays 0.
    setUniform(b * 257u);
    return true;
}

// Like checkUniform, but looks only at the top left width x height bits. On success the whole tile
// takes their value, so bits outside the rectangle are lost; they must not matter to the caller.
bool Tile1::checkUniformRect(int width, int height)
{
    if (!block || !modified) {
        modified = 0;
        return false;
    }
    modified = 0;
    if (width > 64)
        width = 64;
    if (height > 64)
        height = 64;
    const bool first = QZ::bitAt(block, 0, 0);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            if (QZ::bitAt(block, r, c) != first)
                return false;
    setUniform(first ? 0xFFFF : 0);
    return true;
}

void Tile1::invert()
{
    if (!block) {
        value = static_cast<uint16_t>(0xFFFF - value);
        return;
    }
    // The complement of a block is uniform exactly when the block was, so modified can stay as it
    // is.
    for (int k = 0; k < kBytes; ++k)
        block[k] = static_cast<uint8_t>(~block[k]);
}

void Tile1::orWith(const PixBlk1 &other)
{
    if (other.block) {
        // A uniform tile needs bits of its own, filled from its value, before the other block can
        // be merged in.
        prepare();
        for (int k = 0; k < kBytes; ++k)
            block[k] |= other.block[k];
        modified = 1;
        return;
    }
    if (block) {
        if (other.value != 0)
            std::memset(block, 0xFF, kBytes);
        return;
    }
    value |= other.value;
}

void Tile1::thresholdFrom16(const Tile16 &source, unsigned t)
{
    if (!source.block) {
        setUniform(source.value >= t ? 0xFFFF : 0);
        return;
    }
    if (!block)
        block = newBits();
    const uint16_t *s = source.data();
    for (int k = 0; k < kBytes; ++k) {
        // Eight samples make one byte, the first in the top bit: with t = 0x8000, samples 0x9000,
        // 0x7FFF, 0x8000 and five zeros give 0xA0.
        unsigned b = 0;
        for (int i = 0; i < 8; ++i)
            if (s[8 * k + i] >= t)
                b |= 0x80u >> i;
        block[k] = static_cast<uint8_t>(b);
    }
    value = 0;
    // Without this flag checkUniform would return before scanning the new bits.
    modified = 1;
    checkUniform();
}

void Tile1::thresholdFrom8(const Tile8 &source, unsigned t)
{
    // Samples and the uniform value alike are compared as bytes.
    const unsigned t8 = t >> 8;
    if (!source.block) {
        setUniform((source.value >> 8) >= t8 ? 0xFFFF : 0);
        return;
    }
    if (!block)
        block = newBits();
    const uint8_t *s = source.data();
    for (int k = 0; k < kBytes; ++k) {
        unsigned b = 0;
        for (int i = 0; i < 8; ++i)
            if (s[8 * k + i] >= t8)
                b |= 0x80u >> i;
        block[k] = static_cast<uint8_t>(b);
    }
    value = 0;
    modified = 1;
    checkUniform();
}

// Shrinks an n x n grid of tiles, listed row by row, into this one: each cell combines n x n
// source bits, by OR in mode 0 and AND in mode 1. Other modes clear the cells. Cells beyond width
// and height keep their bits.
void Tile1::reduceFrom(int n, const PixBlk1 *const *tiles, int width, int height, int mode)
{
    if (n < 1)
        return;
    prepare();
    modified = 1;
    if (width > 64)
        width = 64;
    if (height > 64)
        height = 64;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool out = false;
            if (mode == 0 || mode == 1) {
                // OR looks for a set bit, AND for a clear one; the first
                // found decides the cell.
                const bool seek = mode == 0;
                out = !seek;
                for (int r = n * y; r < n * y + n && out != seek; ++r)
                    for (int c = n * x; c < n * x + n; ++c) {
                        // With n = 2, cell x = 40, y = 3 covers columns 80 and 81 of rows 6 and 7,
                        // which are columns 16 and 17 of tiles[1].
                        const Tile1 *t = tiles[(r >> 6) * n + (c >> 6)];
                        if (tileBit(t, r & 63, c & 63) == seek) {
                            out = seek;
                            break;
                        }
                        if (t && !t->block) {
                            // The rest of this tile's part of the row reads
                            // the same uniform value.
                            c |= 63;
                        }
                    }
            }
            QZ::setBit(block, y, x, out);
        }
    checkUniform();
}

void Tile1::assembleQuadrants(const uint8_t *const sources[4], const uint16_t values[4])
{
    // Allocated before the old block is freed, so a failure leaves the tile intact. The sources
    // must not point into this tile's own block, which is gone before they are read.
    uint8_t *fresh = newBits();
    ::operator delete(block);
    block = fresh;
    value = 0;
    modified = 1;
    for (int k = 0; k < 4; ++k) {
        // Quadrants run top left, top right, bottom left, bottom right. For k = 3 the start is
        // byte 256 + 4 = 260, which is row 32, column 32. Each source holds 32 rows of 4 bytes.
        uint8_t *q = block + (k >> 1) * 32 * 8 + (k & 1) * 4;
        for (int r = 0; r < 32; ++r) {
            if (sources[k])
                std::memcpy(q + r * 8, sources[k] + r * 4, 4);
            else
                std::memset(q + r * 8, (values[k] & 0x8000) ? 0xFF : 0, 4);
        }
    }
}

void Tile1::copyShiftedTo8(Tile8 &destination, Point offset) const
{
    Tile8 expanded;
    expanded.assignFrom1Bit(*this);
    if (offset == Point(0, 0))
        destination.assign(expanded);
    else
        expanded.copyShiftedTo(destination, offset);
}

void Tile1::copyShiftedTo16(Tile16 &destination, Point offset) const
{
    Tile16 expanded;
    expanded.assignFrom1Bit(*this);
    if (offset == Point(0, 0))
        destination.assign(expanded);
    else
        expanded.copyShiftedTo(destination, offset);
}

void Tile1::pasteShifted16(const Tile16 &source, Point offset)
{
    Tile16 expanded;
    expanded.assignFrom1Bit(*this);
    expanded.makeUnique();
    // The offset is negated on each axis, with far values held to 64: (10, -70) becomes (-10, 64).
    source.copyShiftedTo(expanded, Point(negated(offset.x), negated(offset.y)));
    thresholdFrom16(expanded, 0x8000);
}

void Tile1::copyRectToPlane8(Point tilePoint, Point planePoint, int width, int rows, Plane8 &plane) const
{
    Tile8 expanded;
    expanded.assignFrom1Bit(*this);
    expanded.copyRectToPlane8(tilePoint, planePoint, width, rows, plane);
}

void Tile1::copyRectToPlane16(Point tilePoint, Point planePoint, int width, int rows, Plane16 &plane) const
{
    Tile16 expanded;
    expanded.assignFrom1Bit(*this);
    expanded.copyRectToPlane16(tilePoint, planePoint, width, rows, plane);
}

void Tile1::copyRectFromPlane8(Point planePoint, Point tilePoint, int width, int rows, const Plane8 &plane)
{
    // The rectangle may cover only part of the tile, so the present bits are expanded first and
    // the threshold below rebuilds the whole tile from the result.
    Tile8 expanded;
    expanded.assignFrom1Bit(*this);
    expanded.copyRectFromPlane8(planePoint, tilePoint, width, rows, plane);
    thresholdFrom8(expanded, 0x8000);
}

void Tile1::copyRectFromPlane16(Point planePoint, Point tilePoint, int width, int rows, const Plane16 &plane)
{
    Tile16 expanded;
    expanded.assignFrom1Bit(*this);
    expanded.copyRectFromPlane16(planePoint, tilePoint, width, rows, plane);
    thresholdFrom16(expanded, 0x8000);
}

// The archive record

void Tile1::write(ARCBase &archive) const
{
    archive.writeInt16(static_cast<int16_t>(value));
    archive.writeUInt8(modified);
    archive.writeUInt8(bits);
    // The form that read expects next: 0 for a uniform tile, 1 for the raw block. The run-length
    // form 2 is read but not written here.
    archive.writeInt32(block ? 1 : 0);
    if (block)
        archive.write(block, kBytes);
}

void Tile1::read(ARCBase &archive)
{
    // Everything is read before the tile changes: a failure leaves it as it was.
    const uint16_t v = static_cast<uint16_t>(archive.readInt16());
    const uint8_t m = archive.readUInt8();
    // The stored depth is read past; this record stays a 1-bit one.
    archive.readUInt8();
    const int32_t encoding = archive.readInt32();
    if (encoding != 0 && encoding != 1 && encoding != 2)
        QZGlobal::throwError(ErrBadData);
    // The holder frees the new block if reading its contents throws.
    BitsHolder fresh(encoding == 0 ? nullptr : newBits());
    if (encoding == 1)
        archive.readExact(fresh.p, kBytes);
    else if (encoding == 2)
        readRuns(archive, fresh.p);
    ::operator delete(block);
    block = fresh.release();
    value = v;
    modified = m;
}

// Reads a 32 x 32 quarter record, 128 bytes of bits, in the layout assembleQuadrants takes. Null
// means uniform, with the value in *value; otherwise the caller owns the block and frees it with
// ::operator delete.
uint8_t *Tile1::readQuadrant(ARCBase &archive, uint16_t *value)
{
    const uint16_t v = static_cast<uint16_t>(archive.readInt16());
    if (value)
        *value = v;
    archive.readUInt8();
    archive.readUInt8();
    if (archive.readInt32() == 0)
        return nullptr;
    BitsHolder quadrant(static_cast<uint8_t *>(::operator new(128, std::nothrow)));
    if (!quadrant.p)
        QZGlobal::throwError(ErrNoTileMemory);
    archive.readExact(quadrant.p, 128);
    return quadrant.release();
}

} // namespace QZ

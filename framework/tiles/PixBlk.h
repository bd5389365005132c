#pragma once
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Rect.h"
#include "framework/tiles/TilePool.h"
#include "framework/tiles/codec/BlockCodec.h"
#include "framework/tiles/codec/ChangeMask.h"
#include "framework/tiles/codec/PackedDiff.h"

#include <cstdint>
#include <utility>

namespace QZ {

class ARCBase;
class Plane8;
class Plane16;

// 64x64 tile records. A tile is uniform (no block, every sample the value)
// or refers to a pooled block of 4096 samples, row by row, shared copy on
// write by reference count. The one way to writable samples is makeUnique
// (or writableData, which passes through it); readers never copy. Records
// are process-wide state without locks: one calling thread.
template <int W, int H> class PixBlk1;
template <int W, int H> class PixBlk8;
template <int W, int H> class PixBlk16;
template <> class PixBlk8<64, 64>;
template <> class PixBlk16<64, 64>;

namespace detail {
// Every file that sees a tile record builds the tile pools and spare stacks
// before its own static objects and destroys them after those: static tiles
// of any file can be used and released safely at start and at exit.
struct TilePoolsInit {
    TilePoolsInit();
    ~TilePoolsInit();
};
static TilePoolsInit tilePoolsInit;
} // namespace detail

// 1-bit tile: 64x64 bits, uniform 0 / 0xFFFF or a 512-byte bit block the
// record owns alone (row r in bytes 8r..8r+7, column c in bit 7 - c % 8).
// A copy of the record copies the block.
template <>
class PixBlk1<64, 64> {
public:
    static constexpr int kBlockBytes = 512;

    PixBlk1() : block(nullptr), value(0), modified(0), bits(1) {}
    // Uniform 0xFFFF when bit 15 of v is set, else 0.
    explicit PixBlk1(unsigned v) : block(nullptr), value((v & 0x8000) ? 0xFFFF : 0), modified(0), bits(1) {}
    // Throws ErrNoMemory when the copy's block cannot be had.
    PixBlk1(const PixBlk1 &other);
    PixBlk1 &operator=(const PixBlk1 &other)
    {
        assign(other);
        return *this;
    }
    ~PixBlk1();

    // Takes other's value and modified flag and a private copy of its bits
    // (none when other is uniform). Throws ErrNoMemory, leaving this tile as
    // it was, when the copy cannot be had.
    void assign(const PixBlk1 &other);
    // Frees the bits; value v, modified 0. No failure.
    void setUniform(unsigned v);
    // Exchanges value, modified flag and bits with other. No failure.
    void swap(PixBlk1 &other)
    {
        std::swap(block, other.block);
        std::swap(value, other.value);
        std::swap(modified, other.modified);
    }

    // Every operation that gives the tile a block throws ErrNoMemory when
    // the 512 bytes cannot be had; the tile is then as before the call
    // unless stated.

    // A uniform tile gets a block (all ones for a non-zero value, else all
    // zeros) and modified 1; a tile with a block is left untouched.
    void prepare();
    // A modified tile whose bytes are all 0x00 or all 0xFF becomes uniform
    // (true); modified becomes 0 in every case. No failure.
    bool checkUniform();
    // The same with the bits of the top-left width x height area (sides
    // above 64 count as 64) compared with the first bit; on success the
    // whole tile becomes uniform. No failure.
    bool checkUniformRect(int width, int height);
    // Bit (x, y) of 0..63 set (bit 15 of v) or cleared: a uniform tile
    // already of that value stays uniform, otherwise the tile gets its block
    // (filled from its value) and modified 1. Positions outside the tile are
    // ignored.
    void setBit(TmpPoint<int> p, unsigned v);
    // 0xFFFF when bit (x, y) is set, else 0; the uniform value of a tile
    // without a block. 0 outside the tile.
    uint16_t bitAt(TmpPoint<int> p) const;
    // Every bit complemented; modified untouched. No failure.
    void invert();
    // Bitwise OR of other into this tile.
    void orWith(const PixBlk1 &other);
    // bit = (sample >= t) of a 16-bit source; an 8-bit source compares its
    // samples with t >> 8. Collapses to a uniform tile where it can.
    void thresholdFrom16(const PixBlk16<64, 64> &source, unsigned t);
    void thresholdFrom8(const PixBlk8<64, 64> &source, unsigned t);
    // A new tile whose bits are (sample >= t) of the 16-bit tile.
    static PixBlk1 fromTile16(const PixBlk16<64, 64> &source, unsigned t);
    // Output bit (x, y) for x < width, y < height (held to 64) from the n x n
    // cell at (n x, n y) of the n x n tiles (row-major; a null entry counts as
    // uniform 0) seen as one image: mode 0 ORs the cell, mode 1 ANDs it, any
    // other mode gives 0. Other bits keep their value; then checkUniform.
    // n below 1 does nothing.
    void reduceFrom(int n, const PixBlk1 *const *tiles, int width, int height, int mode);
    // A new block from four 32 x 32 quadrants k = 2i + j (i the half from
    // the top, j from the left), each 32 rows of 4 bytes, or, where the
    // source is null, all ones when bit 15 of values[k] is set. Value 0,
    // modified 1, no uniformity check.
    void assembleQuadrants(const uint8_t *const sources[4], const uint16_t values[4]);
    // Destination sample (c, r) = this tile's (c + dx, r + dy) where that
    // lies in the tile, as 0 / full; the rest of the destination stays.
    // Fails as the destination's block operations do.
    void copyShiftedTo8(PixBlk8<64, 64> &destination, TmpPoint<int> offset) const;
    void copyShiftedTo16(PixBlk16<64, 64> &destination, TmpPoint<int> offset) const;
    // This tile's bit (c, r) = source sample (c - dx, r - dy) >= 0x8000 where
    // that lies in the source; other bits stay.
    void pasteShifted16(const PixBlk16<64, 64> &source, TmpPoint<int> offset);
    // Rectangle transfers with a plane (tile point, plane point, width,
    // rows). Bits go out as 0 / full and come back as sample >= half. Parts
    // outside the tile or the plane are left out.
    void copyRectToPlane8(TmpPoint<int> tilePoint, TmpPoint<int> planePoint, int width, int rows,
                          Plane8 &plane) const;
    void copyRectToPlane16(TmpPoint<int> tilePoint, TmpPoint<int> planePoint, int width, int rows,
                           Plane16 &plane) const;
    void copyRectFromPlane8(TmpPoint<int> planePoint, TmpPoint<int> tilePoint, int width, int rows,
                            const Plane8 &plane);
    void copyRectFromPlane16(TmpPoint<int> planePoint, TmpPoint<int> tilePoint, int width, int rows,
                             const Plane16 &plane);

    // The tile record: value (2 bytes), modified, bits, encoding (int32: 0
    // no block, 1 the 512 bytes follow, 2 a run-length form follows). The
    // writer emits 0 or 1; it fails only as the archive does.
    void write(ARCBase &archive) const;
    // Reads a record written at any encoding. Short data, an unknown
    // encoding, a run-length form that is malformed or longer than 16384
    // bytes, or runs past the last bit throw ErrBadData, ErrNoMemory when the
    // bits cannot be had; the tile is then left as it was. Bits the runs do
    // not reach read as 0.
    void read(ARCBase &archive);
    // Reads one quadrant record: value (2 bytes, into value), two bytes
    // ignored, a present flag (int32), then 128 bytes (32 rows of 4) when
    // the flag is set. Returns them in a new block (free with operator
    // delete), or null for a flag of 0. Throws ErrNoTileMemory when no block
    // can be had and the archive's error on short data.
    static uint8_t *readQuadrant(ARCBase &archive, uint16_t *value);

    uint8_t *block;
    uint16_t value;
    uint8_t modified;
    uint8_t bits;
};

// 8-bit tile. A uniform 8-bit value v is held as v * 257; the sample value of
// a uniform tile is value >> 8.
template <>
class PixBlk8<64, 64> {
public:
    using Sample = uint8_t;
    static constexpr int kSamples = 4096;
    static constexpr int kBlockBytes = 4096;

    // Uniform 0, modified 0.
    PixBlk8() : block(nullptr), value(0), modified(0), bits(8) {}
    // Uniform ((v >> 8) * 257).
    explicit PixBlk8(unsigned v) : block(nullptr), value(static_cast<uint16_t>((v >> 8 & 0xFF) * 257)), modified(0), bits(8) {}
    // Shares other's block (one more reference) and takes its value and flag.
    PixBlk8(const PixBlk8 &other);
    // The high bytes of a 16-bit tile (assignFrom16).
    explicit PixBlk8(const PixBlk16<64, 64> &source);
    PixBlk8 &operator=(const PixBlk8 &other)
    {
        assign(other);
        return *this;
    }
    ~PixBlk8() { release(); }

    // Block life. When the pool needs memory it cannot get, ErrNoMemory
    // comes out of every operation that takes a fresh block (allocBlock,
    // makeUnique, prepare, writableData and the stores below).

    // A fresh block (refCount 1, samples undefined) for this tile; a block it
    // held before is released first. On failure the tile has no block.
    void allocBlock();
    // Drops this tile's share of its block; value and modified stay. No
    // failure.
    void release();
    // A shared block is replaced by a private copy; modified becomes 1 in
    // every case; a uniform tile stays without a block. On failure the tile
    // still shares its block as before.
    void makeUnique();
    // A uniform tile gets a block (filled with its sample value when fill is
    // set) and modified 1; a tile with a block is left untouched. On failure
    // the tile stays uniform.
    void prepare(bool fill);
    // A modified tile whose samples are all equal becomes uniform (true);
    // modified becomes 0 in every case. No failure.
    bool checkUniform();
    // The same test on the top-left width x height samples (1..64 each); on
    // success the whole tile becomes uniform. No failure.
    bool checkUniformRect(int width, int height);
    // The tile at origin (x, y) becomes the coverage mask (0xFF inside) of an
    // inclusive rectangle; uniform when it lies wholly inside or outside, or
    // when the rectangle is invalid (uniform 0).
    void setRectMask(int x, int y, const IntRect &rect);
    // One more reference to the block; the new count, -1 for a uniform tile.
    // No failure.
    int32_t addRef();
    // Takes other's value and modified flag and shares its block (bits
    // stay). No failure.
    void assign(const PixBlk8 &other);
    // Shares other's block; value and modified stay. No failure.
    void shareBlock(const PixBlk8 &other);
    // Exchanges value, modified flag and block with other. No failure.
    void swap(PixBlk8 &other)
    {
        std::swap(block, other.block);
        std::swap(value, other.value);
        std::swap(modified, other.modified);
    }

    // Samples of a block header; null for a header without a page.
    static uint8_t *blockData(const TileBlock *header);
    // Shared all-0 and all-0xFF blocks, filled on first request; read only.
    static const uint8_t *zeroBlock();
    static const uint8_t *fullBlock();
    // The process-wide pool and spare stack of this depth (at most 32
    // headers waiting for reuse, the last pushed on top).
    static TilePool &pool();
    static Array<TileBlock *> &spares();

    // Sample access.

    // The tile's 4096 samples; null for a uniform tile. No failure.
    uint8_t *data() const { return block ? blockData(block) : nullptr; }
    // Read-only view: the block's samples, the shared block for uniform 0 or
    // 0xFFFF, else buffer (4096 bytes) filled with value >> 8. No failure.
    const uint8_t *samples(uint8_t *buffer) const;
    // makeUnique, then prepare(fill): the caller may write all 4096 samples.
    // Null only if the pool gave no block.
    uint8_t *writableData(bool fill);
    // Uniform ((v >> 8) * 257), modified 0, block released. No failure.
    void setUniform(unsigned v);

    // Masked stores; they fail only as makeUnique and prepare do.

    // Puts buffer (4096 samples) or, without one, the value (16-bit form)
    // into the tile through mask: uniform-0 mask leaves the tile; uniform
    // 0xFFFF mask makes it the value, with a private copy of buffer when one
    // is given; any other mask mixes each sample toward the source by its
    // mask sample.
    void putMasked(const uint8_t *buffer, unsigned value, const PixBlk8 &mask);
    // Mixes the source samples (or, without them, the source value in 16-bit
    // form) into the tile through mask, by way of a temporary source tile.
    void blendSamples(const uint8_t *sourceSamples, unsigned sourceValue, const PixBlk8 &mask);
    // d -> d + floor((t - d) * w' / 256) with t the source sample and w the
    // mask sample (w' = w + (w >> 7)); uniform shortcuts, modified 1.
    void blendMasked(const PixBlk8 &source, const PixBlk8 &mask);
    // Mask 0 keeps the tile, mask 0xFFFF makes it a private copy of the
    // source (value (source value >> 8) * 257, a fresh block when the source
    // has one), any other mask blendSamples.
    void blendFrom(const PixBlk8 &source, const PixBlk8 &mask);
    // Block released, value (v >> 8) * 257; with samples a fresh block of
    // their copy and modified 1, without them uniform and modified 0.
    void assignSamples(const uint8_t *source, unsigned v);
    // The tile becomes what a record of value v and these 4096 stored
    // samples reads as: a fresh block of their copy, then checkUniform
    // (modified 0). ErrNoTileMemory or ErrNoMemory when no block can be had;
    // the tile is then left as it was.
    void takeRecordSamples(const uint8_t *stored, uint16_t v);

    // Tile arithmetic on bytes (0 none, 255 full): M[a][b] = a * b / 255 and
    // D[a][b] = a * 255 / b of the global tables; groups of four samples that
    // are all 0 or all 255 take their shortcut. Failures as makeUnique and
    // prepare.

    // x -> 255 - x; a uniform value becomes 0xFFFF - (value >> 8) * 257.
    void invert();
    // v is a 16-bit weight: 0 makes the tile uniform 0, 0xFFFF changes
    // nothing; samples x -> M[v >> 8][x], a uniform value its 16-bit product.
    void multiplyValue(unsigned v);
    void scaleBy(unsigned v);
    // Both tiles widened to 16 bits, multiplied there, narrowed back;
    // modified 1.
    void multiply(const PixBlk8 &other);
    // Mask product with the shortcuts of the renderers: a uniform other of
    // 0 empties this tile, of 0xFFFF leaves it, of any other value scales it
    // (multiplyValue); against samples an empty tile stays empty, a uniform
    // 0xFFFF tile shares other, anything else is multiply.
    void multiplyBy(const PixBlk8 &other);
    // The shared empty record (uniform 0), built on first use.
    static const PixBlk8 &emptyTile();
    // This coverage becomes the union u = 255 - M[255 - d][255 - s] with
    // other's; out (distinct from both) becomes other's share D[s][u] of it.
    void addMaskShare(const PixBlk8 &other, PixBlk8 &out);
    // Where m1 = m2 the result is c; else a or b moved toward c by the ratio
    // of the smaller mask to the larger (b when m1 is smaller). The inputs may
    // include this tile.
    void mixByMaskRatio(const PixBlk8 &a, const PixBlk8 &b, const PixBlk8 &c, const PixBlk8 &m1,
                        const PixBlk8 &m2);
    // The n x n group of tiles (row-major, n >= 1) reduced to this one:
    // top-left samples of each n x n cell with sampleOnly, else the truncated
    // mean of the cell, counting only samples whose mask is non-zero when
    // masks (same shape) are given. Collapses to uniform where it can.
    void reduceFrom(int n, const PixBlk8 *const *sources, const PixBlk8 *const *masks, bool sampleOnly);

    // Depth conversions and transfers (this tile is the destination unless
    // the name says To). They fail only as the block operations above do;
    // a conversion that cannot get its block leaves the tile uniform.

    // value = (source value >> 8) * 257, modified = the source's; bits
    // become 0x00 / 0xFF samples in a fresh block (modified 1).
    void assignFrom1Bit(const PixBlk1<64, 64> &source);
    // Samples x >> 8 in a fresh block, or uniform (value >> 8) * 257;
    // modified 1 in every case.
    void assignFrom16(const PixBlk16<64, 64> &source);
    // The 16-bit samples ordered-dithered to bytes (ditherRows16To8): the
    // tile made unique and given a block; a uniform source other than 0 and
    // 0xFFFF gives a patterned tile.
    void ditherFrom16(const PixBlk16<64, 64> &source);
    // A fresh block from four 32 x 32 quadrants k = 2i + j (i the half from
    // the top, j from the left), each 32 rows of 32 samples, or, where the
    // source is null, values[k] >> 8. Value 0, modified 1, no uniformity
    // check.
    void assembleQuadrants(const uint8_t *const sources[4], const uint16_t values[4]);
    // Shifted copies: destination sample (c, r) = source sample (c + dx,
    // r + dy) wherever both lie in 0..63; the rest of the destination stays.
    // Offset (0, 0) shares or converts the whole tile. Otherwise the
    // destination ends modified and collapses when uniform.
    void copyShiftedTo(PixBlk8 &destination, TmpPoint<int> offset) const;
    void copyShiftedTo16(PixBlk16<64, 64> &destination, TmpPoint<int> offset) const;
    // This tile made exclusive (modified 1) and then written from source.
    void copyShiftedFrom16(const PixBlk16<64, 64> &source, TmpPoint<int> offset);
    // Rectangle transfers with a plane: (tile point, plane point, width,
    // rows) into a plane, (plane point, tile point, width, rows) out of it;
    // 8-bit s <-> 16-bit s * 257, 16-bit x -> 8-bit x >> 8. A plane taking
    // samples is made exclusive first. Parts outside the tile or the plane
    // are left out.
    void copyRectToPlane8(TmpPoint<int> tilePoint, TmpPoint<int> planePoint, int width, int rows,
                          Plane8 &plane) const;
    void copyRectFromPlane8(TmpPoint<int> planePoint, TmpPoint<int> tilePoint, int width, int rows,
                            const Plane8 &plane);
    void copyRectToPlane16(TmpPoint<int> tilePoint, TmpPoint<int> planePoint, int width, int rows,
                           Plane16 &plane) const;
    void copyRectFromPlane16(TmpPoint<int> planePoint, TmpPoint<int> tilePoint, int width, int rows,
                             const Plane16 &plane);

    // The coding primitives under the tile's names; codec/ holds them and
    // documents each (lengths there count samples).
    static int encodeChangeMask(int n, const uint8_t *samples, uint8_t *out, int *maskLength)
    {
        return tilecodec::encodeChangeMask(n, samples, out, maskLength);
    }
    static int changeMaskSize(int n, const uint8_t *samples) { return tilecodec::changeMaskSize(n, samples); }
    static int encodeTwoLevel(int n, const uint8_t *samples, uint8_t *out, int *twoLevel)
    {
        return tilecodec::encodeTwoLevel(n, samples, out, twoLevel);
    }
    static const uint8_t *expandChangeMask(int n, const uint8_t *values, int valueBytes, const uint8_t *mask,
                                           uint8_t *out)
    {
        return tilecodec::expandChangeMask(n, values, valueBytes, mask, out);
    }
    static void decodeChangeMask(int n, const uint8_t *data, int length, uint8_t *out)
    {
        tilecodec::decodeChangeMask(n, data, length, out);
    }
    static void decodeTwoLevel(int n, const uint8_t *data, int length, uint8_t *out)
    {
        tilecodec::decodeTwoLevel(n, data, length, out);
    }
    using MaskStep = tilecodec::MaskStep8;
    static constexpr const MaskStep *maskStepTable = tilecodec::maskSteps8;

    static int deltaWidth(int w, int h, const uint8_t *samples, int32_t *differences)
    {
        return tilecodec::deltaWidth(w, h, samples, differences);
    }
    static void packDeltas(int w, int h, const int32_t *differences, uint8_t *out, int width)
    {
        tilecodec::packDeltas<uint8_t>(w, h, differences, out, width);
    }
    static void decodeDeltas(int w, int h, unsigned first, const uint8_t *packed, int packedLength, uint8_t *out,
                             int width)
    {
        tilecodec::decodeDeltas(w, h, first, packed, packedLength, out, width);
    }
    static void unpackCodes(int width, uint16_t *codes, const uint8_t *packed, int count)
    {
        tilecodec::unpackCodes<uint8_t>(width, codes, packed, count);
    }
    static int planPredictor(int w, int h, const uint8_t *samples, int32_t *residuals, int *estimate)
    {
        return tilecodec::planPredictor(w, h, samples, residuals, estimate);
    }
    static int encodePredictor(int w, int h, const uint8_t *samples, const int32_t *residuals, uint8_t *out, int k)
    {
        return tilecodec::encodePredictor(w, h, samples, residuals, out, k);
    }
    static void decodePredictor(int w, int h, uint8_t *out, const uint8_t *data, int length)
    {
        tilecodec::decodePredictor(w, h, out, data, length);
    }

    // Tile codec: tile and quarter records around coded blocks (a file
    // format; the same samples always code to the same bytes).

    static constexpr int kMaxCodedBytes = tilecodec::kMaxCodedBytes8;

    // Writes the tile record: uniform when the samples have all become
    // equal, else one coded block with the quadtree level + 1 below archive
    // version 3 and 0 from 3 on. The tile is checked for uniformity first and
    // left with modified 0. Fails only as the archive's write does.
    void write(ARCBase &arc, int32_t level);
    // Replaces the tile by the record read. ErrNoTileMemory or ErrNoMemory
    // when no block can be had, ErrBadData for a bad or short record; the
    // tile is then left as it was.
    void read(ARCBase &arc);
    // Writes a quarter record of quadrant (qx, qy) of the 64 x 64 samples
    // (none: a record without samples), with level passed on unchanged.
    // Fails only as the archive's write does.
    static void writeQuarter(ARCBase &arc, const uint8_t *samples, uint16_t value, int qx, int qy, int level);
    // Reads a quarter record: its 1024 samples in a block of the no-reserve
    // allocator, which the caller frees with memFree (in the programs the
    // same as operator delete), or null for a record without samples; value
    // receives the stored value. ErrNoMemory when the block cannot be had,
    // ErrBadData as decodeBlock (no block is left over).
    static uint8_t *readQuarter(ARCBase &arc, uint16_t &value);
    static int encodeBlock(int w, int h, const uint8_t *samples, int depth, int level, int version, uint8_t *out)
    {
        return tilecodec::encodeBlock(w, h, samples, depth, level, version, out);
    }
    static void decodeBlock(int w, int h, uint8_t *out, ARCBase &arc) { tilecodec::decodeBlock(w, h, out, arc); }
    static void extractQuadrant(int w, int h, int qx, int qy, const uint8_t *samples, uint8_t *out)
    {
        tilecodec::extractQuadrant(w, h, qx, qy, samples, out);
    }
    static void insertQuadrant(int w, int h, int qx, int qy, uint8_t *samples, const uint8_t *quadrant)
    {
        tilecodec::insertQuadrant(w, h, qx, qy, samples, quadrant);
    }
    static bool allEqual(int n, const uint8_t *samples) { return tilecodec::allEqual(n, samples); }

    TileBlock *block;
    uint16_t value;
    uint8_t modified;
    uint8_t bits;
};

// 16-bit tile: as the 8-bit tile with 4096 16-bit samples (8192-byte blocks
// from their own pool); the value is the sample value itself.
template <>
class PixBlk16<64, 64> {
public:
    using Sample = uint16_t;
    static constexpr int kSamples = 4096;
    static constexpr int kBlockBytes = 8192;

    PixBlk16() : block(nullptr), value(0), modified(0), bits(16) {}
    explicit PixBlk16(unsigned v) : block(nullptr), value(static_cast<uint16_t>(v)), modified(0), bits(16) {}
    // Shares the source's block (one more reference, no samples copied) and
    // takes its value and modified flag. No failure.
    PixBlk16(const PixBlk16 &other);
    PixBlk16 &operator=(const PixBlk16 &other)
    {
        assign(other);
        return *this;
    }
    ~PixBlk16() { release(); }

    // One shared uniform 0 tile record, made on first use: a source to
    // share, never written.
    static const PixBlk16 &emptyTile();

    // As the 8-bit members, with their failures.
    void allocBlock();
    void release();
    void makeUnique();
    void prepare(bool fill);
    bool checkUniform();
    bool checkUniformRect(int width, int height);
    // 0xFFFF inside the rectangle.
    void setRectMask(int x, int y, const IntRect &rect);
    int32_t addRef();
    void assign(const PixBlk16 &other);
    void shareBlock(const PixBlk16 &other);
    void swap(PixBlk16 &other)
    {
        std::swap(block, other.block);
        std::swap(value, other.value);
        std::swap(modified, other.modified);
    }

    static uint16_t *blockData(const TileBlock *header);
    static const uint16_t *zeroBlock();
    static const uint16_t *fullBlock();
    static TilePool &pool();
    static Array<TileBlock *> &spares();

    uint16_t *data() const { return block ? blockData(block) : nullptr; }
    // The block's samples, the shared block for uniform 0 or 0xFFFF, else
    // buffer (4096 samples) filled with the value.
    const uint16_t *samples(uint16_t *buffer) const;
    // makeUnique, then prepare(fill).
    uint16_t *writableData(bool fill);
    // makeUnique, then the samples; null for a uniform tile (which gets no
    // block). Fails as makeUnique.
    uint16_t *uniqueData();
    // Uniform v, modified 0, block released. No failure.
    void setUniform(unsigned v);
    // Sample p becomes v (modified 1); a uniform tile of v is left as it is.
    // Fails as writableData does.
    void setSample(TmpPoint<int> p, uint16_t v)
    {
        if (!block && value == v)
            return;
        if (uint16_t *d = writableData(true)) {
            d[p.y * 64 + p.x] = v;
            modified = 1;
        }
    }

    // Mask arithmetic (0 none, 0xFFFF full; t + (t >> 15) with
    // t = floor(a * b / 65536) is the product). They fail only as
    // makeUnique and prepare do.

    // Every sample times v / 65535: 0 makes the tile uniform 0, 0xFFFF
    // changes nothing.
    void multiplyValue(unsigned v);
    // Sample by sample product with other; uniform operands on their values.
    void multiply(const PixBlk16 &other);
    // This x other as a mask product (uniform 0 absorbs, 0xFFFF is neutral,
    // a uniform 0xFFFF tile shares other's block).
    void multiplyBy(const PixBlk16 &other) { multiply(other); }
    // x -> x XOR 0xFFFF; modified untouched for a uniform tile.
    void invert();
    // multiplyValue with the shortcuts of an opacity.
    void scaleBy(unsigned v);
    // x -> 0xFFFF when x >= v, else divScale16(x, v); v 0 makes the tile
    // uniform 0xFFFF.
    void divideByValue(unsigned v);
    // x -> 0xFFFF - product16(0xFFFF - x, 0xFFFF - v).
    void screenValue(unsigned v);
    // x + v, modulo 65536 with wrap, else held at 0xFFFF.
    void addValue(unsigned v, bool wrap);
    // x -> (x >= t ? 0xFFFF : 0), then checkUniform.
    void threshold(unsigned t);
    // counts[x >> 8] += 1 for every sample counted: all without a mask or
    // under a uniform non-zero one, none under uniform 0, else those whose
    // mask sample is non-zero. Returns the number counted. No failure.
    int histogram(int32_t counts[256], const PixBlk16 *mask) const;
    // Sample by sample with other: d / s (divideBy), the screen of the two,
    // d + s (add); uniform operands on their values.
    void divideBy(const PixBlk16 &other);
    void screen(const PixBlk16 &other);
    void add(const PixBlk16 &other, bool wrap);

    // Coverage shares and mask blends, as the 8-bit members with 16-bit
    // arithmetic: u = 0xFFFF - product16(0xFFFF - d, 0xFFFF - s), share
    // divScale16(s, u), weights w + (w >> 15) out of 65536.
    void addMaskShare(const PixBlk16 &other, PixBlk16 &out);
    void mixByMaskRatio(const PixBlk16 &a, const PixBlk16 &b, const PixBlk16 &c, const PixBlk16 &m1,
                        const PixBlk16 &m2);
    // d -> d + floor((t - d) * w'' / 65536), t the source sample or, without
    // samples, the source value, w the mask sample.
    void blendData(const uint16_t *sourceSamples, unsigned sourceValue, const PixBlk16 &mask);
    void blendMasked(const PixBlk16 &source, const PixBlk16 &mask);
    // Mask 0 keeps the tile, mask 0xFFFF makes it a private copy of the
    // source, any other mask blendData.
    void blendFrom(const PixBlk16 &source, const PixBlk16 &mask);
    // The same with raw samples (or none and the value).
    void putMasked(const uint16_t *sourceSamples, unsigned sourceValue, const PixBlk16 &mask);
    // Block released, value v; with samples a fresh block of their copy and
    // modified 1, without them uniform and modified 0.
    void assignSamples(const uint16_t *source, unsigned v);
    // As the 8-bit one: 4096 stored samples, little-endian.
    void takeRecordSamples(const uint8_t *stored, uint16_t v);
    void reduceFrom(int n, const PixBlk16 *const *sources, const PixBlk16 *const *masks, bool sampleOnly);

    // Depth conversions and transfers as the 8-bit ones; failures likewise.

    // value = source value, modified = the source's; bits become 0 / 0xFFFF
    // samples in a fresh block (modified 1).
    void assignFrom1Bit(const PixBlk1<64, 64> &source);
    // value and modified of the source; samples s * 257 in a fresh block
    // (modified 1).
    void assignFrom8(const PixBlk8<64, 64> &source);
    // Quadrants of 32 rows of 32 samples, or values[k] where null.
    void assembleQuadrants(const uint16_t *const sources[4], const uint16_t values[4]);
    void copyShiftedTo8(PixBlk8<64, 64> &destination, TmpPoint<int> offset) const;
    void copyShiftedTo(PixBlk16 &destination, TmpPoint<int> offset) const;
    void copyRectToPlane8(TmpPoint<int> tilePoint, TmpPoint<int> planePoint, int width, int rows,
                          Plane8 &plane) const;
    void copyRectFromPlane8(TmpPoint<int> planePoint, TmpPoint<int> tilePoint, int width, int rows,
                            const Plane8 &plane);
    void copyRectToPlane16(TmpPoint<int> tilePoint, TmpPoint<int> planePoint, int width, int rows,
                           Plane16 &plane) const;
    void copyRectFromPlane16(TmpPoint<int> planePoint, TmpPoint<int> tilePoint, int width, int rows,
                             const Plane16 &plane);

    // In place; a uniform tile stays as it is, a block is made exclusive
    // first (failing as makeUnique does).
    // Sample (c, r) <-> (63 - c, r).
    void mirrorX();
    // Rows r <-> 63 - r.
    void flipY();
    // n & 3 quarter turns: 1 moves (x, y) to (63 - y, x), 2 is flipY then
    // mirrorX, 3 moves (x, y) to (y, 63 - x).
    void rotateQuarter(int n);

    // The coding primitives under the tile's names, as the 8-bit ones; the
    // change-mask lengths here are in bytes (2n), values two bytes
    // little-endian.
    static int encodeChangeMask(int byteLength, const uint16_t *samples, uint8_t *out, int *maskLength)
    {
        return tilecodec::encodeChangeMask(byteLength / 2, samples, out, maskLength);
    }
    static int changeMaskSize(int byteLength, const uint16_t *samples)
    {
        return tilecodec::changeMaskSize(byteLength / 2, samples);
    }
    static int encodeTwoLevel(int byteLength, const uint16_t *samples, uint8_t *out, int *twoLevel)
    {
        return tilecodec::encodeTwoLevel(byteLength / 2, samples, out, twoLevel);
    }
    static const uint8_t *expandChangeMask(int byteLength, const uint8_t *values, int valueBytes,
                                           const uint8_t *mask, uint16_t *out)
    {
        return tilecodec::expandChangeMask(byteLength / 2, values, valueBytes, mask, out);
    }
    static void decodeChangeMask(int byteLength, const uint8_t *data, int length, uint16_t *out)
    {
        tilecodec::decodeChangeMask(byteLength / 2, data, length, out);
    }
    static void decodeTwoLevel(int byteLength, const uint8_t *data, int length, uint16_t *out)
    {
        tilecodec::decodeTwoLevel(byteLength / 2, data, length, out);
    }
    using MaskStep = tilecodec::MaskStep16;
    static constexpr const MaskStep *maskStepTable = tilecodec::maskSteps16;

    static int deltaWidth(int w, int h, const uint16_t *samples, int32_t *differences)
    {
        return tilecodec::deltaWidth(w, h, samples, differences);
    }
    static void packDeltas(int w, int h, const int32_t *differences, uint8_t *out, int width)
    {
        tilecodec::packDeltas<uint16_t>(w, h, differences, out, width);
    }
    static void decodeDeltas(int w, int h, unsigned first, const uint8_t *packed, int packedLength, uint16_t *out,
                             int width)
    {
        tilecodec::decodeDeltas(w, h, first, packed, packedLength, out, width);
    }
    static void unpackCodes(int width, uint16_t *codes, const uint8_t *packed, int count)
    {
        tilecodec::unpackCodes<uint16_t>(width, codes, packed, count);
    }
    static int planPredictor(int w, int h, const uint16_t *samples, int32_t *residuals, int *estimate)
    {
        return tilecodec::planPredictor(w, h, samples, residuals, estimate);
    }
    static int encodePredictor(int w, int h, const uint16_t *samples, const int32_t *residuals, uint8_t *out, int k)
    {
        return tilecodec::encodePredictor(w, h, samples, residuals, out, k);
    }
    static void decodePredictor(int w, int h, uint16_t *out, const uint8_t *data, int length)
    {
        tilecodec::decodePredictor(w, h, out, data, length);
    }

    // Tile codec of 16-bit samples: the 8-bit record and block grammar with
    // two-byte samples (little-endian); a tile whose every sample repeats its
    // high byte is stored as an embedded 8-bit record of the high bytes.

    static constexpr int kMaxCodedBytes = tilecodec::kMaxCodedBytes16;

    // As the 8-bit members, with their failures.
    void write(ARCBase &arc, int32_t level);
    void read(ARCBase &arc);
    // A quarter record's 1024 samples (2048 bytes, freed with memFree) or
    // null.
    static uint16_t *readQuarter(ARCBase &arc, uint16_t &value);
    static int encodeBlock(int w, int h, const uint16_t *samples, int depth, int level, int version, uint8_t *out)
    {
        return tilecodec::encodeBlock(w, h, samples, depth, level, version, out);
    }
    static void decodeBlock(int w, int h, uint16_t *out, ARCBase &arc) { tilecodec::decodeBlock(w, h, out, arc); }
    static void extractQuadrant(int w, int h, int qx, int qy, const uint16_t *samples, uint16_t *out)
    {
        tilecodec::extractQuadrant(w, h, qx, qy, samples, out);
    }
    static void insertQuadrant(int w, int h, int qx, int qy, uint16_t *samples, const uint16_t *quadrant)
    {
        tilecodec::insertQuadrant(w, h, qx, qy, samples, quadrant);
    }
    // byteLength is 2n (n >= 1). No failure.
    static bool allEqual(int byteLength, const uint16_t *samples)
    {
        return tilecodec::allEqual(byteLength / 2, samples);
    }
    static bool isByteDoubled(const uint16_t *samples, int n) { return tilecodec::isByteDoubled(samples, n); }

    TileBlock *block;
    uint16_t value;
    uint8_t modified;
    uint8_t bits;
};

} // namespace QZ

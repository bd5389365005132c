// The body of a tiled bitmap in files: super-block columns and rows, one
// record per super-block (uniform, 16 tile entries, or 64 quarter records
// below version 1) and the end marker.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/nbit/NBitDepth_p.h"
#include "framework/bitmap/nbit/NBitRecords_p.h"
#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/Memory.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/MemArc.h"
#include "framework/tiles/StackArc.h"
#include "framework/tiles/TileBuf8.h"
#include "framework/core/Progress.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace QZ {

using namespace nbit;

namespace {

// The longest tile record (a raw 16-bit one).
constexpr int kMaxRecord = 8200;

// Quarter records of each depth: the 8- and 16-bit ones of the tile codec
// (samples from the no-reserve allocator), and the 1-bit record of a value,
// two unused bytes, a present word and 32 rows of 4 bytes.
template <class Tile>
struct Quarter;

template <>
struct Quarter<Tile8> {
    using Sample = uint8_t;
    static Sample *read(ARCBase &a, uint16_t &v) { return Tile8::readQuarter(a, v); }
    static void free(Sample *p) { memFree(p); }
};

template <>
struct Quarter<Tile16> {
    using Sample = uint16_t;
    static Sample *read(ARCBase &a, uint16_t &v) { return Tile16::readQuarter(a, v); }
    static void free(Sample *p) { memFree(p); }
};

template <>
struct Quarter<Tile1> {
    using Sample = uint8_t;
    static Sample *read(ARCBase &a, uint16_t &v) { return Tile1::readQuadrant(a, &v); }
    static void free(Sample *p) { ::operator delete(p); }
};

// The 64 quarter blocks of one record being read, freed however it ends.
template <class Tile>
struct QuarterSet {
    using Sample = typename Quarter<Tile>::Sample;
    QuarterSet() : samples(), values() {}
    ~QuarterSet()
    {
        for (Sample *s : samples)
            if (s)
                Quarter<Tile>::free(s);
    }
    QuarterSet(const QuarterSet &) = delete;
    QuarterSet &operator=(const QuarterSet &) = delete;
    Sample *samples[64];
    uint16_t values[64];
};

// A 1-bit quarter record of quadrant (qx, qy) of a tile's bits (none: a
// record without samples, holding value).
void writeQuarter1(ARCBase &a, const uint8_t *bits, uint16_t value, int qx, int qy)
{
    uint8_t out[8 + 128];
    LE::put16(out, bits ? 0 : value);
    out[2] = bits ? 1 : 0;
    out[3] = 1;
    LE::put32(out + 4, bits ? 1 : 0);
    if (!bits) {
        a.write(out, 8);
        return;
    }
    for (int r = 0; r < 32; ++r)
        std::memcpy(out + 8 + 4 * r, bits + (qy * 32 + r) * 8 + qx * 4, 4);
    a.write(out, sizeof out);
}

// The quadrant form of one super-block's 16 tiles.
void writeQuadrants(ARCBase &a, Tile8 *tiles, int level)
{
    for (int qy = 0; qy < 8; ++qy)
        for (int qx = 0; qx < 8; ++qx) {
            const Tile8 &t = tiles[qx / 2 + 4 * (qy / 2)];
            Tile8::writeQuarter(a, t.data(), t.block ? 0 : t.value, qx % 2, qy % 2, level);
        }
}

void writeQuadrants(ARCBase &a, Tile16 *tiles, int level)
{
    // Quarter records carry 8-bit samples: the high bytes of each tile.
    TileBuf8 views;
    views.allocate(16);
    for (int k = 0; k < 16; ++k)
        views.records[k].assignFrom16(tiles[k]);
    writeQuadrants(a, views.records, level);
}

void writeQuadrants(ARCBase &a, Tile1 *tiles, int)
{
    // 1-bit quarter records, the form the 1-bit reader takes.
    for (int qy = 0; qy < 8; ++qy)
        for (int qx = 0; qx < 8; ++qx) {
            const Tile1 &t = tiles[qx / 2 + 4 * (qy / 2)];
            writeQuarter1(a, t.block, t.value, qx % 2, qy % 2);
        }
}

// The length of a tile entry's record; outside 1..kMaxRecord is bad data.
int readEntryLength(ARCBase &a)
{
    int32_t n;
    a.readLong(&n);
    if (n < 1 || n > kMaxRecord)
        QZGlobal::throwError(ErrBadData);
    return n;
}

static_assert(kMaxRecord <= kRecordPageRoom, "a record fits in a record page");

// Whether n bytes are below the packing threshold of the block they replace.
bool belowThreshold(int n, int blockBytes) { return n * 100 / blockBytes < theGlobal.packThreshold; }

// Whether a record read from a body stays packed: below the threshold, with
// samples, and no fill record.
bool staysPacked(const uint8_t *record, int n, int blockBytes)
{
    const bool fillBlock = n >= 7 && record[4] == 2 && record[5] == 0 && record[6] == 127;
    return belowThreshold(n, blockBytes) && n >= 5 && record[4] != 0 && !fillBlock;
}

bool g_sharePages = true;

void readTileRecord(Tile1 &t, ARCBase &a) { t.read(a); }
void readTileRecord(Tile8 &t, ARCBase &a) { t.read(a); }
void readTileRecord(Tile16 &t, ARCBase &a) { t.read(a); }

} // namespace

bool nbit::shareRecordPages(bool on)
{
    const bool was = g_sharePages;
    g_sharePages = on;
    return was;
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::SuperBlk::writeRecord(ARCBase &a, int level, bool quadrantForm, bool tryPacking)
{
    if (tiles && isChanged()) {
        for (int k = 0; k < 16; ++k)
            Depth<Tile>::checkUniform(tiles[k]);
        const uint16_t v = tiles[0].value;
        bool same = true;
        for (int k = 0; k < 16 && same; ++k)
            same = !tiles[k].block && !isPacked(k) && tiles[k].value == v;
        if (same)
            setUniform(v);
    }
    flags = static_cast<uint8_t>(flags & ~Changed);

    uint8_t head[8];
    LE::put16(head, fillValue());
    head[2] = static_cast<uint8_t>((quadrantForm ? 0 : 2) + (a.version >= 3 ? 4 : 0));
    head[3] = static_cast<uint8_t>(depthField());
    LE::put32(head + 4, isUniform() ? 0 : 1);
    a.write(head, 8);
    if (isUniform())
        return;

    if (quadrantForm) {
        for (int k = 0; k < 16; ++k)
            unpackTile(k);
        writeQuadrants(a, tiles, level);
        return;
    }
    for (int k = 0; k < 16; ++k) {
        if (tryPacking && !isPacked(k))
            packTile(k);
        if (isPacked(k) && a.version >= 3) {
            a.writeInt32(packed[k].count);
            a.write(packed[k].bytes, packed[k].count);
            continue;
        }
        StackArc<8448> out(a.version, -1);
        if (isPacked(k)) {
            // Recoded at the archive's version; the tile stays packed.
            MemArc in(packed[k].bytes, packed[k].count);
            Tile copy;
            readTileRecord(copy, in);
            Depth<Tile>::writeRecord(copy, out, level);
        } else {
            Depth<Tile>::writeRecord(tiles[k], out, level);
        }
        a.writeInt32(out.tell());
        a.write(out.data(), out.tell());
    }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::SuperBlk::read(ARCBase &a)
{
    read(a, nullptr);
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::SuperBlk::read(ARCBase &a, NBitRecordWriter *records)
{
    setUniform(0);
    try {
        int16_t f;
        uint8_t mode, depth;
        int32_t present;
        a.readShort(&f);
        a.readByte(&mode);
        a.readByte(&depth);
        setFillValue(static_cast<uint16_t>(f));
        setDepthField(depth);
        if (mode & 1)
            flags |= Changed;
        a.readLong(&present);
        if (present == 0)
            return;

        tiles = new Tile[16];
        if (mode & 2) {
            makePackedTable();
            // With a writer, records short enough to stay packed are read
            // straight into its shared pages (the room of one that does not
            // stay is reused); the others, or all without, into record.
            const bool share = records && g_sharePages;
            uint8_t record[kMaxRecord];
            for (int k = 0; k < 16; ++k) {
                const int n = readEntryLength(a);
                uint8_t *at = share && belowThreshold(n, kBlockBytes) ? records->room(n) : record;
                a.readExact(at, n);
                packed[k].clear();
                if (staysPacked(at, n, kBlockBytes)) {
                    if (at == record)
                        packed[k].assign(record, n);
                    else
                        records->keep(packed[k], n);
                    tiles[k].setUniform(0);
                    continue;
                }
                MemArc in(at, n);
                readTileRecord(tiles[k], in);
            }
        } else {
            delete[] packed;
            packed = nullptr;
            QuarterSet<Tile> q;
            for (int i = 0; i < 64; ++i)
                q.samples[i] = Quarter<Tile>::read(a, q.values[i]);
            for (int k = 0; k < 16; ++k) {
                const int qx = 2 * (k % 4), qy = 2 * (k / 4);
                const int at[4] = {qy * 8 + qx, qy * 8 + qx + 1, (qy + 1) * 8 + qx, (qy + 1) * 8 + qx + 1};
                const typename QuarterSet<Tile>::Sample *sources[4];
                uint16_t values[4];
                bool anySamples = false, sameValues = true;
                for (int i = 0; i < 4; ++i) {
                    sources[i] = q.samples[at[i]];
                    values[i] = q.values[at[i]];
                    anySamples = anySamples || sources[i];
                    sameValues = sameValues && values[i] == values[0];
                }
                if (!anySamples && sameValues) {
                    tiles[k].setUniform(values[0]);
                    continue;
                }
                tiles[k].assembleQuadrants(sources, values);
                Depth<Tile>::checkUniform(tiles[k]);
            }
        }
        flags = static_cast<uint8_t>(flags & ~Uniform);
    } catch (...) {
        setUniform(0);
        throw;
    }
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::saveBody(ARCBase &a, Progress *progress, PaletteWriteTable *)
{
    const bool quadrantForm = a.version <= 0;
    const int level = quadtreeLevel();
    a.writeInt32(columns);
    a.writeInt32(rows);
    ProgressStage stage(progress, columns * rows);
    // Versions 1 and 2 code each tile's record anew from its samples: tiles
    // are packed after their record is written, so that a tile packed here
    // is not unpacked again to be coded.
    const bool packAfter = !quadrantForm && a.version < 3;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            SuperBlk &sb = superBlock(c, r);
            const int w = std::min(width - 256 * c, 256), h = std::min(height - 256 * r, 256);
            const bool inside = w > 0 && h > 0;
            if (inside) {
                // Packed tiles stay packed: their bytes are written again
                // as they are, without coding the tile anew.
                sb.flags |= SuperBlk::Changed;
                if (!sb.isUniform())
                    for (int k = 0; k < 16; ++k)
                        if (!sb.isPacked(k))
                            sb.tiles[k].modified = 1;
                sb.optimize(w, h);
                if (!packAfter)
                    for (int k = 0; k < 16; ++k)
                        sb.packTile(k);
            }
            if (progress)
                progress->advance(1);
            sb.writeRecord(a, level, quadrantForm, false);
            if (inside && packAfter)
                for (int k = 0; k < 16; ++k)
                    sb.packTile(k);
        }
    a.writeEndMarker();
}

template <class Tile, int Bits>
void FBitmapNBit<Tile, Bits>::readBody(ARCBase &a, Progress *progress)
{
    int32_t expectColumns, expectRows;
    gridSize(width, height, expectColumns, expectRows);
    int32_t c, r;
    a.readLong(&c);
    a.readLong(&r);
    // The counts the size implies, nothing else: they size the grid.
    if (c != expectColumns || r != expectRows)
        QZGlobal::throwError(ErrBadData);
    const int n = c * r;
    ProgressStage stage(progress, n);
    std::unique_ptr<SuperBlk[]> grid(n > 0 ? new SuperBlk[static_cast<size_t>(n)] : nullptr);
    NBitRecordWriter records;
    for (int s = 0; s < n; ++s) {
        if (progress)
            progress->advance(1);
        grid[s].read(a, &records);
    }
    a.readEndMarker();
    delete[] superBlocks;
    superBlocks = grid.release();
    columns = c;
    rows = r;
}

#define QZ_NBIT_BODY(T, B) \
    template void FBitmapNBit<T, B>::SuperBlk::writeRecord(ARCBase &, int, bool, bool); \
    template void FBitmapNBit<T, B>::SuperBlk::read(ARCBase &); \
    template void FBitmapNBit<T, B>::SuperBlk::read(ARCBase &, NBitRecordWriter *); \
    template void FBitmapNBit<T, B>::saveBody(ARCBase &, Progress *, PaletteWriteTable *); \
    template void FBitmapNBit<T, B>::readBody(ARCBase &, Progress *);
QZ_NBIT_FOR_EACH_DEPTH(QZ_NBIT_BODY)

} // namespace QZ

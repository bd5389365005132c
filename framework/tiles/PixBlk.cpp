// Tile records of 8 and 16 bits: block life, pools, sample access.
#include "framework/tiles/PixBlk.h"

#include "framework/core/Err.h"
#include "framework/core/Memory.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TilePool.h"
#include "framework/tiles/codec/BlockCodec.h"
#include "framework/tiles/codec/BlockCopy_p.h"

#include <cstring>
#include <new>

namespace QZ {

namespace {

// Pools and spare stacks in static storage, built and destroyed by the
// counted initialisers of PixBlk.h (the count is constant-initialised, so it
// is valid before any dynamic initialisation runs).
int g_poolUsers = 0;
alignas(TilePool) unsigned char g_pool8[sizeof(TilePool)];
alignas(TilePool) unsigned char g_pool16[sizeof(TilePool)];
alignas(Array<TileBlock *>) unsigned char g_spares8[sizeof(Array<TileBlock *>)];
alignas(Array<TileBlock *>) unsigned char g_spares16[sizeof(Array<TileBlock *>)];

// The storage is a raw byte array, so launder is needed to reach the object that placement new
// built in it.
TilePool &poolAt(unsigned char *p) { return *std::launder(reinterpret_cast<TilePool *>(p)); }
Array<TileBlock *> &stackAt(unsigned char *p) { return *std::launder(reinterpret_cast<Array<TileBlock *> *>(p)); }

// Both pools' kept pages, for the allocators when memory is short.
bool releaseKeptPages()
{
    // With no users counted, the storage holds no constructed pools to ask.
    if (g_poolUsers <= 0)
        return false;
    // Both pools are asked before the results are joined; a short-circuit would skip the 16-bit
    // pool whenever the 8-bit one freed something.
    const bool freed8 = poolAt(g_pool8).releaseKept();
    const bool freed16 = poolAt(g_pool16).releaseKept();
    return freed8 || freed16;
}

// The 16-bit form of a sample value.
inline uint16_t widen(uint8_t s) { return static_cast<uint16_t>(s * 257); }
inline uint16_t widen(uint16_t s) { return s; }

// Keeps the high byte only, which undoes widen: 0x80 widens to 0x8080 and is stored as 0x80 again.
void fillSamples(uint8_t *d, uint16_t value) { std::memset(d, value >> 8, Tile8::kSamples); }
void fillSamples(uint16_t *d, uint16_t value)
{
    // Four copies of the sample in one word: 0x1234 gives 0x1234123412341234, so each 8-byte copy
    // writes four samples.
    const uint64_t pattern = value * 0x0001000100010001ull;
    for (int i = 0; i < Tile16::kSamples; i += 4)
        std::memcpy(d + i, &pattern, 8);
}


// The block life shared by both depths.
template <class Tile>
struct Pooled {
    using S = typename Tile::Sample;

    // Drops the tile's current block, then takes the top spare, refilling the stack from the pool
    // only when it is empty. The samples are not initialised, and the tile may end up without a
    // block, so callers test t.block.
    static void allocBlock(Tile &t)
    {
        t.release();
        Array<TileBlock *> &stack = Tile::spares();
        if (stack.count == 0)
            Tile::pool().refill(stack, TilePool::kRefill);
        if (stack.count == 0)
            return;
        TileBlock *h = stack.items[--stack.count];
        h->refCount = 1;
        t.block = h;
    }

    // Detaches the tile; the last holder recycles the block, onto the spare stack while that is
    // below kMaxSpares, else back to the pool that owns its page. The tile's value and modified
    // flag are left for the caller to set.
    static void release(Tile &t)
    {
        TileBlock *h = t.block;
        if (!h)
            return;
        t.block = nullptr;
        if (--h->refCount > 0)
            return;
        Array<TileBlock *> &stack = Tile::spares();
        if (stack.count < TilePool::kMaxSpares) {
            stack.append(h);
            return;
        }
        h->page->owner->giveBack(h);
    }

    // allocBlock, the copy and checkUniform of a record read, in one step;
    // the old block goes after the new one, as when the record is read into
    // a tile of its own and swapped in.
    static void takeRecordSamples(Tile &t, const uint8_t *stored, uint16_t value)
    {
        Array<TileBlock *> &stack = Tile::spares();
        if (stack.count == 0)
            Tile::pool().refill(stack, TilePool::kRefill);
        // Thrown before t is touched, so t keeps its old block and value.
        if (stack.count == 0)
            throw ErrNoTileMemory;
        Tile fresh;
        fresh.block = stack.items[--stack.count];
        fresh.block->refCount = 1;
        fresh.value = value;
        S *d = blockData(fresh.block);
        // The full scan for uniformity runs only if the first and last stored samples agree, since
        // a differing pair already settles it.
        tilecodec::copyStoredBlock(d, stored, Tile::kBlockBytes);
        // The first look at the stored bytes, not at the copy: a load from
        // the block just written waits for the copy's stores to drain.
        if (std::memcmp(stored, stored + Tile::kBlockBytes - sizeof(S), sizeof(S)) == 0 &&
            tilecodec::allEqual(Tile::kSamples, d)) {
            // The value found in the samples replaces the one passed in, and the new block goes
            // straight back.
            fresh.value = widen(d[0]);
            release(fresh);
        }
        t.swap(fresh);
        // Uniformity has just been settled, so a following checkUniform need not scan again.
        t.modified = 0;
        // After the swap, fresh holds the block that t had before.
        release(fresh);
    }

    // Gives the tile a block of its own ahead of a write. A block with a single reference is kept,
    // and a tile without a block gets none here; both are still marked modified.
    static void makeUnique(Tile &t)
    {
        TileBlock *old = t.block;
        if (old && old->refCount > 1) {
            // The fresh block is taken before the old one loses this tile's
            // reference: a failure leaves both tiles sharing as before.
            t.block = nullptr;
            // t.block has to be null here, because allocBlock begins with a release that would
            // otherwise drop the shared reference.
            try {
                allocBlock(t);
            } catch (...) {
                t.block = old;
                throw;
            }
            if (!t.block) {
                t.block = old;
                throw ErrNoTileMemory;
            }
            std::memcpy(Tile::blockData(t.block), Tile::blockData(old), Tile::kBlockBytes);
            // The count was above 1, so it cannot reach 0 here and the old block needs no
            // recycling.
            --old->refCount;
        }
        t.modified = 1;
    }

    // Gives a uniform tile a block, filled with its value on request; without fill the caller has
    // to write every sample. An existing block is left alone even when shared, so makeUnique must
    // run first where sharing is possible. If no block is obtained, the tile stays uniform and
    // unmodified flags are not raised.
    static void prepare(Tile &t, bool fill)
    {
        if (t.block)
            return;
        allocBlock(t);
        if (!t.block)
            return;
        if (fill)
            fillSamples(t.data(), t.value);
        t.modified = 1;
    }

    // Collapses a block of equal samples into a bare value. The modified flag is cleared either
    // way, so a second call with no write in between returns false without scanning. True means
    // that this call collapsed the tile; one that had no block gives false.
    static bool checkUniform(Tile &t)
    {
        if (!t.block || !t.modified) {
            t.modified = 0;
            return false;
        }
        t.modified = 0;
        const S *d = t.data();
        if (!tilecodec::allEqual(Tile::kSamples, d))
            return false;
        // The value is read before release, since d points into the block being given up.
        t.value = widen(d[0]);
        release(t);
        return true;
    }

    // Compares only the top left width by height samples. On a match the whole tile takes the
    // first sample's value, so differing samples outside the rectangle are lost: with width 10,
    // columns 10 to 63 are not looked at.
    static bool checkUniformRect(Tile &t, int width, int height)
    {
        if (!t.block || !t.modified) {
            t.modified = 0;
            return false;
        }
        t.modified = 0;
        // Callers pass 1..64; larger sides are held to the tile.
        if (width > 64)
            width = 64;
        if (height > 64)
            height = 64;
        const S *d = t.data();
        const S first = d[0];
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                if (d[r * 64 + c] != first)
                    return false;
        t.value = widen(first);
        release(t);
        return true;
    }

    // Makes the tile at (x, y) a mask of r, whose right and bottom edges are inclusive. An
    // invalid, disjoint or fully covering rectangle gives a uniform tile; only a partial overlap
    // needs a block.
    static void setRectMask(Tile &t, int x, int y, const IntRect &r, S full)
    {
        // The sums are made in 64 bits so that tiles near the end of the int range do not
        // overflow.
        const int64_t x1 = static_cast<int64_t>(x) + 63, y1 = static_cast<int64_t>(y) + 63;
        bool uniform = true;
        uint16_t v = 0;
        if (!r.isValid()) {
        } else if (r.left <= x && x1 <= r.right && r.top <= y && y1 <= r.bottom) {
            v = 0xFFFF;
        } else if (x1 < r.left || r.right < x || y1 < r.top || r.bottom < y) {
        } else {
            uniform = false;
        }
        // For a partial overlap v is still 0, the background that prepare fills in. Releasing
        // first makes prepare take a fresh block instead of keeping one that other tiles may
        // share.
        t.value = v;
        release(t);
        if (uniform) {
            t.modified = 0;
            return;
        }
        prepare(t, true);
        S *d = t.data();
        if (!d)
            throw ErrNoTileMemory;
        // Clips the rectangle to rows and columns 0 to 63 of the tile. With x = 64 and r spanning
        // 70 to 100, c0 is 6 and c1 is 36; a right edge of 200 would hold c1 at 63.
        const int64_t r0 = r.top - static_cast<int64_t>(y) > 0 ? r.top - static_cast<int64_t>(y) : 0;
        const int64_t r1 = r.bottom - static_cast<int64_t>(y) < 63 ? r.bottom - static_cast<int64_t>(y) : 63;
        const int64_t c0 = r.left - static_cast<int64_t>(x) > 0 ? r.left - static_cast<int64_t>(x) : 0;
        const int64_t c1 = r.right - static_cast<int64_t>(x) < 63 ? r.right - static_cast<int64_t>(x) : 63;
        for (int64_t row = r0; row <= r1; ++row)
            for (int64_t c = c0; c <= c1; ++c)
                d[row * 64 + c] = full;
    }

    static int32_t addRef(Tile &t) { return t.block ? ++t.block->refCount : -1; }

    // Takes over the block alone; t keeps its own value and modified flag, which assign copies as
    // well.
    static void shareBlock(Tile &t, const Tile &other)
    {
        // Count first: sharing a block with itself keeps its count.
        TileBlock *h = other.block;
        if (h)
            ++h->refCount;
        release(t);
        t.block = h;
    }

    static void assign(Tile &t, const Tile &other)
    {
        if (&t == &other)
            return;
        shareBlock(t, other);
        t.value = other.value;
        t.modified = other.modified;
    }

    // Locates the samples through the header's page: slot 3 of 4096-byte blocks starts 12288 bytes
    // into the page data.
    static S *blockData(const TileBlock *h)
    {
        return h && h->page ? reinterpret_cast<S *>(h->page->data + h->pageSlot * Tile::kBlockBytes) : nullptr;
    }

    // Gives readable samples without allocating a block. The buffer is written only for a uniform
    // value other than 0 and 0xFFFF, and must then hold kSamples; otherwise the result points to
    // the tile's block or a shared constant, so callers must not write through it.
    static const S *samples(const Tile &t, S *buffer)
    {
        if (t.block)
            return t.data();
        if (t.value == 0xFFFF)
            return Tile::fullBlock();
        if (t.value == 0)
            return Tile::zeroBlock();
        fillSamples(buffer, t.value);
        return buffer;
    }
};

} // namespace

detail::TilePoolsInit::TilePoolsInit()
{
    // The first initialiser to run builds everything and later ones only raise the count. The
    // release hook is registered last, once both pools exist.
    if (g_poolUsers++ == 0) {
        new (g_pool16) TilePool(Tile16::kBlockBytes);
        new (g_pool8) TilePool(Tile8::kBlockBytes);
        new (g_spares16) Array<TileBlock *>(2048, 2048);
        new (g_spares8) Array<TileBlock *>(2048, 2048);
        memAddKeptRelease(&releaseKeptPages);
    }
}

detail::TilePoolsInit::~TilePoolsInit()
{
    // The last user tears down in reverse order: the hook first, so that no allocator reaches a
    // dying pool, then the spare stacks, whose entries belong to the pools, then the pools.
    if (--g_poolUsers == 0) {
        memRemoveKeptRelease(&releaseKeptPages);
        stackAt(g_spares8).~Array();
        stackAt(g_spares16).~Array();
        poolAt(g_pool8).~TilePool();
        poolAt(g_pool16).~TilePool();
    }
}

// 8-bit tile

Tile8::PixBlk8(const PixBlk8 &other) : block(other.block), value(other.value), modified(other.modified), bits(8)
{
    // The copy shares the block, so it must hold a reference of its own.
    if (block)
        ++block->refCount;
}

void Tile8::allocBlock() { Pooled<Tile8>::allocBlock(*this); }
void Tile8::release() { Pooled<Tile8>::release(*this); }
void Tile8::makeUnique() { Pooled<Tile8>::makeUnique(*this); }
void Tile8::takeRecordSamples(const uint8_t *stored, uint16_t v) { Pooled<Tile8>::takeRecordSamples(*this, stored, v); }
void Tile8::prepare(bool fill) { Pooled<Tile8>::prepare(*this, fill); }
bool Tile8::checkUniform() { return Pooled<Tile8>::checkUniform(*this); }
bool Tile8::checkUniformRect(int width, int height) { return Pooled<Tile8>::checkUniformRect(*this, width, height); }
void Tile8::setRectMask(int x, int y, const IntRect &rect) { Pooled<Tile8>::setRectMask(*this, x, y, rect, 0xFF); }
int32_t Tile8::addRef() { return Pooled<Tile8>::addRef(*this); }
void Tile8::assign(const PixBlk8 &other) { Pooled<Tile8>::assign(*this, other); }
void Tile8::shareBlock(const PixBlk8 &other) { Pooled<Tile8>::shareBlock(*this, other); }
uint8_t *Tile8::blockData(const TileBlock *header) { return Pooled<Tile8>::blockData(header); }
TilePool &Tile8::pool() { return poolAt(g_pool8); }
Array<TileBlock *> &Tile8::spares() { return stackAt(g_spares8); }

const uint8_t *Tile8::zeroBlock()
{
    alignas(32) static const uint8_t zero[kBlockBytes] = {};
    return zero;
}

const uint8_t *Tile8::fullBlock()
{
    alignas(32) static uint8_t full[kBlockBytes];
    // The initialiser of a local static runs once, so the block is filled on the first call.
    static const bool filled = (std::memset(full, 0xFF, sizeof full), true);
    (void)filled;
    return full;
}

const uint8_t *Tile8::samples(uint8_t *buffer) const { return Pooled<Tile8>::samples(*this, buffer); }

// makeUnique separates a shared block and prepare then serves a tile that has none. With fill
// false, a uniform tile's value is not carried into its new block.
uint8_t *Tile8::writableData(bool fill)
{
    makeUnique();
    prepare(fill);
    return data();
}

void Tile8::setUniform(unsigned v)
{
    release();
    // Only the high byte counts, repeated in both halves: 0x1234 becomes 0x1212, the same value
    // that widen gives for the sample 0x12.
    value = static_cast<uint16_t>((v >> 8 & 0xFF) * 257);
    modified = 0;
}

// 16-bit tile

Tile16::PixBlk16(const PixBlk16 &other)
    : block(other.block), value(other.value), modified(other.modified), bits(16)
{
    if (block)
        ++block->refCount;
}

void Tile16::allocBlock() { Pooled<Tile16>::allocBlock(*this); }
void Tile16::release() { Pooled<Tile16>::release(*this); }
void Tile16::makeUnique() { Pooled<Tile16>::makeUnique(*this); }
void Tile16::takeRecordSamples(const uint8_t *stored, uint16_t v)
{
    Pooled<Tile16>::takeRecordSamples(*this, stored, v);
}
void Tile16::prepare(bool fill) { Pooled<Tile16>::prepare(*this, fill); }
bool Tile16::checkUniform() { return Pooled<Tile16>::checkUniform(*this); }
bool Tile16::checkUniformRect(int width, int height) { return Pooled<Tile16>::checkUniformRect(*this, width, height); }
void Tile16::setRectMask(int x, int y, const IntRect &rect) { Pooled<Tile16>::setRectMask(*this, x, y, rect, 0xFFFF); }
int32_t Tile16::addRef() { return Pooled<Tile16>::addRef(*this); }
void Tile16::assign(const PixBlk16 &other) { Pooled<Tile16>::assign(*this, other); }
void Tile16::shareBlock(const PixBlk16 &other) { Pooled<Tile16>::shareBlock(*this, other); }
uint16_t *Tile16::blockData(const TileBlock *header) { return Pooled<Tile16>::blockData(header); }
TilePool &Tile16::pool() { return poolAt(g_pool16); }
Array<TileBlock *> &Tile16::spares() { return stackAt(g_spares16); }

const uint16_t *Tile16::zeroBlock()
{
    alignas(32) static const uint16_t zero[kSamples] = {};
    return zero;
}

const uint16_t *Tile16::fullBlock()
{
    alignas(32) static uint16_t full[kSamples];
    static const bool filled = (std::memset(full, 0xFF, sizeof full), true);
    (void)filled;
    return full;
}

const uint16_t *Tile16::samples(uint16_t *buffer) const { return Pooled<Tile16>::samples(*this, buffer); }

uint16_t *Tile16::writableData(bool fill)
{
    makeUnique();
    prepare(fill);
    return data();
}

// Unlike writableData, this takes no block for a uniform tile, so it suits tiles that already have
// one.
uint16_t *Tile16::uniqueData()
{
    makeUnique();
    return data();
}

void Tile16::setUniform(unsigned v)
{
    release();
    // All 16 bits are kept: 0x1234 stays 0x1234, where the 8-bit tile holds 0x1212.
    value = static_cast<uint16_t>(v);
    modified = 0;
}

} // namespace QZ

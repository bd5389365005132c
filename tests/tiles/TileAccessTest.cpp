// Sample views over the shared blocks, tile sets, tile buffers and the small
// containers around tiles.
#include "framework/core/AlignedBuf.h"
#include "framework/core/Memory.h"
#include "framework/core/ScratchBuf.h"
#include "framework/tiles/Fill32.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/Plane16.h"
#include "framework/tiles/SmallArray.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileBuf8.h"
#include "framework/tiles/TileSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace QZ;

namespace {

// Records the sizes asked of the allocator underneath memAllocBlock.
struct Recording {
    // The allocator hooks are plain functions with no context argument, so what they record goes
    // through statics. Null means no recording; otherwise it points at the vector inside the live
    // RecordAllocations.
    static std::vector<size_t> *allocs;
    static int frees;
    static void *alloc(size_t n)
    {
        if (allocs)
            allocs->push_back(n);
        return std::malloc(n);
    }
    // Passed through without a record, so a block grown this way would not show up in the sizes.
    static void *realloc(void *p, size_t n) { return std::realloc(p, n); }
    static void free(void *p)
    {
        // Freeing null is not counted, so the counter holds only blocks really given back.
        if (p)
            ++frees;
        std::free(p);
    }
};
std::vector<size_t> *Recording::allocs = nullptr;
int Recording::frees = 0;

// Swaps in the recording hooks for one scope and puts the previous allocator back at its end.
// Scopes must not nest: the inner destructor sets the shared pointer to null, and the outer one
// would then record nothing more.
struct RecordAllocations {
    std::vector<size_t> sizes;
    SystemAllocator old;
    RecordAllocations() : old(setSystemAllocator({&Recording::alloc, &Recording::realloc, &Recording::free}))
    {
        Recording::allocs = &sizes;
        Recording::frees = 0;
    }
    ~RecordAllocations()
    {
        // Cleared before the members go, so that no hook can push into a destroyed vector.
        Recording::allocs = nullptr;
        setSystemAllocator(old);
    }
};

TEST(Fill32, CountsBelowOneWriteNothing)
{
    uint32_t words[4] = {1, 2, 3, 4};
    for (int count : {0, -1, -100}) {
        // The destination comes back even when nothing was written.
        EXPECT_EQ(fill32(words, 0xDEADBEEF, count), words);
        EXPECT_EQ(words[0], 1u);
    }
    // Starting one word in with a count of 2 leaves words[0] and words[3] as guards on both sides
    // of the filled range.
    EXPECT_EQ(fill32(words + 1, 0x80808080u, 2), words + 1);
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[1], 0x80808080u);
    EXPECT_EQ(words[2], 0x80808080u);
    EXPECT_EQ(words[3], 4u);
}

TEST(TileSamples, UniformTilesReadThroughSharedBlocksOrTheBuffer)
{
    struct Case {
        unsigned value;
        int source; // 0 zero block, 1 full block, 2 buffer
        // The 8-bit sample is the high byte of the 16-bit value: 0x1234 reads as 0x12 in a Tile8
        // and as 0x1234 in a Tile16.
        unsigned fill8, fill16;
    } cases[] = {
        {0, 0, 0, 0},
        {0xFFFF, 1, 0xFF, 0xFFFF},
        {0x8080, 2, 0x80, 0x8080},
        {0x00FF, 2, 0x00, 0x00FF}, // not in the v x 257 form: its high byte
        {0x1234, 2, 0x12, 0x1234},
    };
    for (const Case &c : cases) {
        Tile8 t8;
        // Set through the field because the constructor would reduce the value to its high byte
        // repeated, and 0x00FF or 0x1234 would never reach samples() as they stand.
        t8.value = static_cast<uint16_t>(c.value);
        Tile16 t16(c.value);
        EXPECT_EQ(t8.data(), nullptr);
        EXPECT_EQ(t16.data(), nullptr);
        alignas(32) static uint8_t buf8[4096];
        alignas(32) static uint16_t buf16[4096];
        // The buffers are static and keep the previous case's samples. 0xEE matches no expected
        // fill, so untouched bytes can be told from written ones.
        std::memset(buf8, 0xEE, sizeof buf8);
        std::memset(buf16, 0xEE, sizeof buf16);
        const uint8_t *s8 = t8.samples(buf8);
        const uint16_t *s16 = t16.samples(buf16);
        switch (c.source) {
        case 0:
            EXPECT_EQ(s8, Tile8::zeroBlock());
            EXPECT_EQ(s16, Tile16::zeroBlock());
            break;
        case 1:
            EXPECT_EQ(s8, Tile8::fullBlock());
            EXPECT_EQ(s16, Tile16::fullBlock());
            break;
        default:
            EXPECT_EQ(s8, buf8);
            EXPECT_EQ(s16, buf16);
            break;
        }
        if (c.source != 2) {
            EXPECT_EQ(buf8[0], 0xEE); // the buffer is left alone
            // memset works in bytes, so each untouched 16-bit sample reads 0xEEEE.
            EXPECT_EQ(buf16[4095], 0xEEEE);
        }
        for (int i = 0; i < 4096; ++i) {
            ASSERT_EQ(s8[i], c.fill8) << c.value;
            ASSERT_EQ(s16[i], c.fill16) << c.value;
        }
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Tile8::fullBlock()) % 32, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Tile16::zeroBlock()) % 32, 0u);
    // Later requests return the same blocks.
    EXPECT_EQ(Tile16::fullBlock(), Tile16::fullBlock());

    // A tile with a block is its own view, without a copy.
    Tile16 b;
    b.allocBlock();
    // Far too small for 4096 samples, which is fine only because a tile with a block returns that
    // block and leaves the buffer alone.
    uint16_t unused[1];
    EXPECT_EQ(b.samples(unused), b.data());
    EXPECT_EQ(b.data(), Tile16::blockData(b.block));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.data()) % 32, 0u);
}

TEST(TileSamples, ConstructorsAndSetUniform)
{
    EXPECT_EQ(Tile8().bits, 8);
    EXPECT_EQ(Tile16().bits, 16);
    EXPECT_EQ(Tile1().bits, 1);
    // The high byte 0x12 is kept and repeated, 0x12 x 257 = 0x1212; the low byte 0xFF is lost.
    EXPECT_EQ(Tile8(0x12FF).value, 0x1212);
    EXPECT_EQ(Tile16(0x12FF).value, 0x12FF);
    // One-bit tiles split at 0x8000: from there up the value becomes 0xFFFF, below it 0.
    EXPECT_EQ(Tile1(0x8000).value, 0xFFFF);
    EXPECT_EQ(Tile1(0x7FFF).value, 0);

    Tile8 t8;
    t8.allocBlock();
    // The copy shares the block, making two references. setUniform must drop only its own, which
    // leaves the copy with a count of 1.
    Tile8 other(t8);
    t8.modified = 1;
    t8.setUniform(0xABCD);
    EXPECT_EQ(t8.block, nullptr);
    EXPECT_EQ(t8.value, 0xABAB);
    EXPECT_EQ(t8.modified, 0);
    EXPECT_EQ(other.block->refCount, 1);

    Tile16 t16;
    t16.allocBlock();
    t16.modified = 1;
    t16.setUniform(0xABCD);
    EXPECT_EQ(t16.block, nullptr);
    EXPECT_EQ(t16.value, 0xABCD);
    EXPECT_EQ(t16.modified, 0);

    // writableData gives every depth's writers a private, filled block.
    Tile16 w(0x4321);
    // A uniform tile has no block to share, so the copy takes only the value and stays without a
    // block when w gets one.
    Tile16 share(w);
    uint16_t *d = w.writableData(true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d[0], 0x4321);
    EXPECT_EQ(d[4095], 0x4321);
    EXPECT_EQ(w.modified, 1);
    EXPECT_EQ(share.block, nullptr);
}

// fillEmpty: the set's old tiles are let go of and n records of the one
// shared empty tile take their place.
TEST(TileSets, FillEmptyHoldsTheSharedEmptyTile)
{
    Tile16 a;
    a.allocBlock();
    TileSet16 set;
    set.add(a);
    set.add(a);
    set.add(a);
    // One reference for the tile itself and one for each of the three records.
    EXPECT_EQ(a.block->refCount, 4);
    set.fillEmpty(2);
    // Back to 1 although only two records were refilled: the third record, now past the count, let
    // go of its block too.
    EXPECT_EQ(a.block->refCount, 1);
    EXPECT_EQ(set.count, 2);
    const Tile16 &empty = Tile16::emptyTile();
    EXPECT_EQ(&empty, &Tile16::emptyTile());
    EXPECT_EQ(empty.block, nullptr);
    EXPECT_EQ(empty.value, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(set.tile(i)->block, nullptr);
        EXPECT_EQ(set.tile(i)->value, 0);
    }
}

TEST(TileSets, AddSharesAndTheSetGivesItBack)
{
    Tile16 a;
    a.allocBlock();
    a.value = 0x10;
    a.modified = 1;
    {
        TileSet16 set;
        EXPECT_EQ(set.count, 0);
        // The first four records can be read, and are empty, while the count is still 0.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(set.tiles[i].block, nullptr);
            EXPECT_EQ(set.tiles[i].value, 0);
        }
        EXPECT_EQ(set.add(a), 0);
        EXPECT_EQ(set.add(Tile16(0x7777)), 1);
        EXPECT_EQ(set.count, 2);
        EXPECT_EQ(a.block->refCount, 2);
        EXPECT_EQ(set.tile(0)->block, a.block);
        EXPECT_EQ(set.tile(0)->value, 0x10);
        EXPECT_EQ(set.tile(0)->modified, 1);
        EXPECT_EQ(set.tile(1)->value, 0x7777);
        // Index 3 lies past the count of 2: tile() gives the record's address without holding it
        // to the count.
        EXPECT_EQ(set.tile(3), &set.tiles[3]);

        // Adding over a record that held a block releases it.
        set.count = 0;
        // Setting the count back released nothing. It is this add, writing over record 0, that
        // drops the block from 2 references to 1.
        set.add(Tile16(5));
        EXPECT_EQ(a.block->refCount, 1);
        set.count = 1;
        // Record 1 held the uniform 0x7777, so nothing is released here and one reference is
        // taken.
        set.add(a);
        EXPECT_EQ(a.block->refCount, 2);
    }
    EXPECT_EQ(a.block->refCount, 1);

    Tile8 b;
    b.allocBlock();
    {
        TileSet8 set;
        set.add(b);
        // The same tile added twice takes two references, one per record, so the count is 1 + 2 =
        // 3.
        set.add(b);
        EXPECT_EQ(b.block->refCount, 3);
    }
    EXPECT_EQ(b.block->refCount, 1);
}

TEST(TileBuf8, RecordsAreUniformAndReleasedWithTheBuffer)
{
    Tile8 shared;
    shared.allocBlock();
    {
        TileBuf8 buf;
        EXPECT_EQ(buf.count, 0);
        buf.allocate(16);
        ASSERT_EQ(buf.count, 16);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buf.records) % 32, 0u);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(buf.records[i].block, nullptr);
            EXPECT_EQ(buf.records[i].value, 0);
            EXPECT_EQ(buf.records[i].bits, 8);
        }
        buf.records[3].assign(shared);
        buf.records[9].assign(shared);
        EXPECT_EQ(shared.block->refCount, 3);
        // Drops the blocks but keeps the array and its count, so the records can be assigned again
        // without another allocate.
        buf.releaseRecords();
        EXPECT_EQ(shared.block->refCount, 1);
        EXPECT_EQ(buf.count, 16);
        EXPECT_NE(buf.records, nullptr);

        buf.records[0].assign(shared);
        buf.allocate(2); // releases what the old records held
        EXPECT_EQ(shared.block->refCount, 1);
        // Left in place so that the buffer's destructor has a reference to give back at the end of
        // the scope.
        buf.records[1].assign(shared);
        EXPECT_EQ(shared.block->refCount, 2);
    }
    EXPECT_EQ(shared.block->refCount, 1);
}

TEST(ScratchBuf, InlineUpToNThenAHeapBlockOfNItemsPlus32)
{
    {
        RecordAllocations rec;
        // Declared after rec, so it is destroyed first and its heap block is freed while the
        // recording hooks are still installed.
        ScratchBuf<void *, 16> s;
        s.reserve(16);
        EXPECT_EQ(s.heap, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(s.data) % 32, 0u);
        EXPECT_TRUE(rec.sizes.empty());
        s.reserve(17);
        ASSERT_NE(s.heap, nullptr);
        EXPECT_EQ(s.count, 17);
        ASSERT_EQ(rec.sizes.size(), 1u);
        // With 8-byte pointers this is 17 x 8 + 32 = 168 bytes.
        EXPECT_EQ(rec.sizes[0], 17 * sizeof(void *) + 32); // 100 bytes with 4-byte pointers
        EXPECT_EQ(reinterpret_cast<uintptr_t>(s.data) % 32, 0u);
        s.data[16] = &s; // the whole area is usable
    }
    {
        RecordAllocations rec;
        // Made on the heap because the inline area alone is 184320 x 2 = 368640 bytes, a lot for a
        // stack. That allocation does not pass through the hooks: the list below holds one size
        // only.
        auto big = std::make_unique<ScratchBuf<uint16_t, 184320>>();
        big->reserve(184320);
        EXPECT_EQ(big->heap, nullptr);
        big->reserve(184321);
        ASSERT_EQ(rec.sizes.size(), 1u);
        EXPECT_EQ(rec.sizes[0], 2u * 184321 + 32);
        big->data[184320] = 7;
        // Taken just before the reset, so the difference of one is the heap block that the
        // destructor gives back.
        const int freesBefore = Recording::frees;
        big.reset();
        EXPECT_EQ(Recording::frees, freesBefore + 1);
    }
}

TEST(SmallArray, ItemsPastTheCountLiveInTheOverflow)
{
    struct Item12 {
        int32_t a, b, c;
    };
    static_assert(sizeof(Item12) == 12, "12-byte items");
    auto bytes = std::make_unique<SmallArray<char, 1024>>();
    char overflow[8];
    // The split follows the count, not the capacity: with 1000 items, at(1000) is already
    // overflow[0], though the inline array has room for 1024.
    bytes->count = 1000;
    bytes->overflow = overflow;
    EXPECT_EQ(bytes->at(0), bytes->items);
    EXPECT_EQ(bytes->at(999), bytes->items + 999);
    EXPECT_EQ(bytes->at(1000), overflow);
    EXPECT_EQ(bytes->at(1003), overflow + 3);

    auto items = std::make_unique<SmallArray<Item12, 256>>();
    Item12 more[4];
    items->count = 256;
    // The overflow is borrowed. Here it is a local array, so SmallArray must not free it.
    items->overflow = more;
    // Five items of 12 bytes each make 60.
    EXPECT_EQ(reinterpret_cast<char *>(items->at(5)) - reinterpret_cast<char *>(items->items), 60);
    EXPECT_EQ(items->at(256), more);
    // Item 258 is the third in the overflow, (258 - 256) x 12 = 24 bytes in.
    EXPECT_EQ(reinterpret_cast<char *>(items->at(258)) - reinterpret_cast<char *>(more), 24);
}

TEST(Plane16, AllocDataFillsAndReleaseDataCounts)
{
    struct Case {
        uint16_t constant;
    } cases[] = {{0x4242}, {0x1234}, {0}, {0xFFFF}};
    for (const Case &c : cases) {
        Plane16 p(37, 5, c.constant);
        p.allocData(true);
        ASSERT_NE(p.data, nullptr);
        EXPECT_EQ(p.modified, 1);
        // The reference count is a 32-bit integer 8 bytes before the first sample.
        EXPECT_EQ(reinterpret_cast<int32_t *>(p.data)[-2], 1);
        for (int i = 0; i < 37 * 5; ++i)
            ASSERT_EQ(p.data[i], c.constant);
        uint16_t *before = p.data;
        p.data[0] = 1;
        // Cleared so that a second allocData which wrongly marked the plane again would be
        // noticed.
        p.modified = 0;
        p.allocData(true); // a plane with data is left untouched
        EXPECT_EQ(p.data, before);
        EXPECT_EQ(p.data[0], 1);
        EXPECT_EQ(p.modified, 0);
    }

    Plane16 a(4, 4, 9);
    a.allocData(false);
    // A second plane sharing the samples, as the copy-on-write users do.
    Plane16 b(4, 4, 9);
    b.data = a.data;
    // Sharing by hand needs the pointer and the count to change together. Without this step b's
    // release would drop the only reference while a still uses the samples.
    ++reinterpret_cast<int32_t *>(a.data)[-2];
    // Takes the count from 2 to 1 and clears only b's pointer.
    b.releaseSharedData();
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(reinterpret_cast<int32_t *>(a.data)[-2], 1);
    a.releaseSharedData();
    EXPECT_EQ(a.data, nullptr);
    a.releaseSharedData(); // nothing left to drop

    Plane16 empty(0, 10, 3);
    // A plane of width 0 has no samples to hold: data stays null, yet the plane is still marked as
    // modified.
    empty.allocData(true);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(empty.modified, 1);
}

} // namespace

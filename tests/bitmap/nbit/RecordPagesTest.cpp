// The records a body read keeps packed, side by side in shared pages, against
// the plain form (a block of its own for each): the same entries, samples
// and bodies through reads, unpacking, repacking, copies and exchanges; and
// the pages' memory under a counting allocator: taken again by the next read,
// bounded, never grown by a tile unpacked and packed again, all given back.
// This program links the framework's own operator new, so that the pages'
// allocations go through the seam.
#include "framework/bitmap/nbit/NBitDepth_p.h"
#include "framework/bitmap/nbit/NBitRecords_p.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/Memory.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/Plane16.h"
#include "framework/tiles/Plane8.h"
#include "tests/bitmap/nbit/NBitTestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace QZTest;
using QZ::NBitRecordPage;

namespace {

// Reads with the plain form while alive.
struct PlainRecords {
    bool was;
    PlainRecords() : was(QZ::nbit::shareRecordPages(false)) {}
    ~PlainRecords() { QZ::nbit::shareRecordPages(was); }
};

// Entry by entry: packed alike with equal bytes; shared pages only where
// shared is expected, and no entry of a page shared by the plain form.
template <class B>
void expectSameEntries(B &shared, B &plain, bool sharedExpected)
{
    ASSERT_EQ(shared.columns * shared.rows, plain.columns * plain.rows);
    int sharedEntries = 0;
    for (int s = 0; s < shared.columns * shared.rows; ++s) {
        auto &p = shared.superBlocks[s];
        auto &q = plain.superBlocks[s];
        ASSERT_EQ(p.isUniform(), q.isUniform()) << "super-block " << s;
        ASSERT_EQ(p.fill, q.fill);
        ASSERT_EQ(p.flags, q.flags);
        if (p.isUniform())
            continue;
        ASSERT_EQ(p.packed != nullptr, q.packed != nullptr);
        for (int k = 0; k < 16; ++k) {
            ASSERT_EQ(p.isPacked(k), q.isPacked(k)) << "super-block " << s << " slot " << k;
            EXPECT_EQ(p.tiles[k].block != nullptr, q.tiles[k].block != nullptr);
            EXPECT_EQ(p.tiles[k].value, q.tiles[k].value);
            if (!p.isPacked(k))
                continue;
            ASSERT_EQ(p.packed[k].count, q.packed[k].count);
            EXPECT_EQ(0, std::memcmp(p.packed[k].bytes, q.packed[k].bytes, static_cast<size_t>(p.packed[k].count)));
            EXPECT_EQ(q.packed[k].page, nullptr);
            sharedEntries += p.packed[k].page != nullptr;
        }
    }
    if (sharedExpected) {
        EXPECT_GT(sharedEntries, 0) << "the shared form was not taken";
    }
    EXPECT_EQ(shared.memoryUse(), plain.memoryUse());
}

// The bodies written: at version 3 only, which leaves packed tiles as they
// are, or at every version and then the samples (the quadrant form and the
// sample reads unpack them all).
template <class B>
void expectSameContent(B &shared, B &plain, bool everyVersion)
{
    for (int v = 3; v >= (everyVersion ? 0 : 3); --v)
        ASSERT_EQ(hexOf(bodyOf(shared, v)), hexOf(bodyOf(plain, v))) << "version " << v;
    if (everyVersion) {
        ASSERT_TRUE(samplesOf(shared) == samplesOf(plain));
    }
}

// Tiles by their position: flat, noise (kept raw), and gradients with
// noise of a few levels (packed, records of many lengths).
void paintRecords(FBitmap &b, uint32_t seed)
{
    std::vector<uint16_t> row(static_cast<size_t>(b.width));
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed * 83492791u;
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            const int kind = (x / 64 * 7 + y / 64 * 3 + static_cast<int>(seed)) % 5;
            const int levels = 1 + (x / 64 + y / 64) % 6;
            uint16_t v;
            if (kind == 0)
                v = static_cast<uint16_t>(0x3000 + seed * 0x100);
            else if (kind == 1)
                v = static_cast<uint16_t>(h);
            else
                v = static_cast<uint16_t>(0x2000 + x * 40 + y * 23 + (h % levels) * 0x101 * (b.kind() == FBitmap::Kind1Bit ? 0 : 1));
            if (b.kind() == FBitmap::Kind1Bit && kind > 1)
                v = ((x / (kind + 1) + y / 3 + static_cast<int>(h % levels == 0)) & 1) ? 0xFFFF : 0;
            row[static_cast<size_t>(x)] = v;
        }
        const uint16_t *rows[1] = {row.data()};
        b.writeSpanImpl(Pt(0, y), b.width, rows, 0);
    }
}

template <class B>
class RecordPages : public ::testing::Test {};

using Depths = ::testing::Types<FBitmap1Bit, FBitmap8Bit, FBitmap16Bit>;
TYPED_TEST_SUITE(RecordPages, Depths);

// A picture of many packable tiles (gradients) between noise and flat
// areas: several pages of records.
constexpr int kW = 1100, kH = 780;

// A picture painted from seed, its version-3 body read with shared pages
// (first) and with the plain form (second).
template <class B>
std::pair<std::unique_ptr<B>, std::unique_ptr<B>> readBothWays(uint32_t seed)
{
    B source(kW, kH, 0);
    paintRecords(source, seed);
    const std::string body = bodyOf(source, 3);
    std::unique_ptr<B> shared = readBodyAs<B>(body, kW, kH, 3);
    PlainRecords off;
    return {std::move(shared), readBodyAs<B>(body, kW, kH, 3)};
}

TYPED_TEST(RecordPages, SharedAndOwnRecordsReadWriteAndChangeAlike)
{
    using B = TypeParam;
    auto [shared, plain] = readBothWays<B>(7);
    { SCOPED_TRACE(__LINE__); expectSameEntries(*shared, *plain, B::kBits != 1); }
    expectSameContent(*shared, *plain, false);

    // Reads unpacking the tiles they touch in place.
    for (B *b : {shared.get(), plain.get()}) {
        QZ::Plane16 out(200, 150, 0);
        b->readRect16Impl(Pt(37, 21), Pt(0, 0), 200, 150, out);
        QZ::Plane8 rows(kW, 100, 0);
        b->readRect8Impl(Pt(0, 400), Pt(0, 0), kW, 100, rows);
    }
    { SCOPED_TRACE(__LINE__); expectSameEntries(*shared, *plain, B::kBits != 1); }
    // Writes replacing packed tiles, a repack, and tiles copied and
    // exchanged still packed, within a bitmap and between the two roads.
    for (B *b : {shared.get(), plain.get()}) {
        b->fillSpanImpl(Pt(10, 300), 700, 0x1234, 0);
        b->setSampleImpl(Pt(530, 530), 0x8000, 0);
        b->compressIdleTiles();
        b->copyTileFromImpl(0, 0, 5, 3, b);
        b->copyTileFromImpl(16, 11, 2, 1, b);
    }
    { SCOPED_TRACE(__LINE__); expectSameEntries(*shared, *plain, B::kBits != 1); }
    expectSameContent(*shared, *plain, false);

    // Entries moved into another bitmap outlive the bitmap whose read
    // filled their pages.
    auto [other, otherPlain] = readBothWays<B>(9);
    for (int ty = 0; ty < kH / 64; ty += 2)
        for (int tx = ty % 3; tx < kW / 64; tx += 3) {
            shared->swapTileWithImpl(tx, ty, other.get());
            plain->swapTileWithImpl(tx, ty, otherPlain.get());
        }
    { SCOPED_TRACE(__LINE__); expectSameEntries(*shared, *plain, B::kBits != 1); }
    { SCOPED_TRACE(__LINE__); expectSameEntries(*other, *otherPlain, B::kBits != 1); }
    shared.reset();
    plain.reset();
    expectSameContent(*other, *otherPlain, true);
    { SCOPED_TRACE(__LINE__); expectSameEntries(*other, *otherPlain, false); }
}

// Bodies cut short or with a bad entry length: the same error on both
// roads, and the bitmap keeps what it had.
TYPED_TEST(RecordPages, RefusedBodiesFailAlikeAndLeaveTheBitmap)
{
    using B = TypeParam;
    B source(600, 300, 0);
    paint(source, 3);
    const std::string body = bodyOf(source, 3);
    B target(600, 300, 0);
    paint(target, 4);
    const std::vector<uint16_t> before = samplesOf(target);
    std::vector<std::string> cases;
    for (size_t cut = 8; cut < body.size(); cut += body.size() / 37)
        cases.push_back(body.substr(0, cut));
    // The first tile entry's length made too long (the first super-block
    // has tiles: after the counts, its head of 8 bytes ends with present).
    std::string longEntry = body;
    int32_t present;
    std::memcpy(&present, &longEntry[12], 4);
    ASSERT_NE(present, 0);
    const int32_t tooLong = 8201;
    std::memcpy(&longEntry[16], &tooLong, 4);
    cases.push_back(longEntry);
    for (const std::string &bad : cases) {
        int errors[2];
        for (int road = 0; road < 2; ++road) {
            const bool was = QZ::nbit::shareRecordPages(road == 0);
            QZ::BuffArc a;
            a.version = 3;
            a.write(bad.data(), static_cast<int>(bad.size()));
            a.seek(0);
            errors[road] = 0;
            try {
                target.readBody(a, nullptr);
            } catch (QZ::Err e) {
                errors[road] = static_cast<int>(e);
            }
            QZ::nbit::shareRecordPages(was);
            ASSERT_TRUE(samplesOf(target) == before) << bad.size() << " bytes";
        }
        EXPECT_NE(errors[0], 0) << bad.size() << " bytes";
        EXPECT_EQ(errors[0], errors[1]) << bad.size() << " bytes";
    }
}

// Counts the system blocks of a record page's size that are taken, and
// every block taken and not yet freed; refuses requests while failing, until
// a block is freed.
struct CountingBlocks {
    static int pagesTaken;
    static std::set<void *> *held;
    static std::set<void *> pagesHeld;
    static bool failing;
    static bool inside; // the sets' own allocations are not counted
    static void *alloc(size_t n)
    {
        if (failing)
            return nullptr;
        void *p = std::malloc(n);
        if (!p || inside)
            return p;
        inside = true;
        if (n == NBitRecordPage::kBytes) {
            ++pagesTaken;
            pagesHeld.insert(p);
        }
        if (held)
            held->insert(p);
        inside = false;
        return p;
    }
    static void *realloc(void *p, size_t n)
    {
        if (failing)
            return nullptr;
        void *q = std::realloc(p, n);
        if (q && held && !inside) {
            inside = true;
            held->erase(p);
            held->insert(q);
            inside = false;
        }
        return q;
    }
    static void free(void *p)
    {
        if (p && !inside) {
            inside = true;
            if (held)
                held->erase(p);
            pagesHeld.erase(p);
            inside = false;
        }
        if (p)
            failing = false;
        std::free(p);
    }
};
int CountingBlocks::pagesTaken = 0;
bool CountingBlocks::inside = false;
std::set<void *> CountingBlocks::pagesHeld;
std::set<void *> *CountingBlocks::held = nullptr;
bool CountingBlocks::failing = false;

struct Counted {
    std::set<void *> held;
    QZ::SystemAllocator old;
    Counted()
    {
        CountingBlocks::pagesTaken = 0;
        CountingBlocks::failing = false;
        CountingBlocks::held = &held;
        old = QZ::setSystemAllocator({&CountingBlocks::alloc, &CountingBlocks::realloc, &CountingBlocks::free});
    }
    ~Counted()
    {
        QZ::setSystemAllocator(old);
        CountingBlocks::held = nullptr;
    }
};

// Every slot's packed record unpacked in place, then packed again.
void unpackAndRepack(FBitmap8Bit &b)
{
    for (int s = 0; s < b.columns * b.rows; ++s)
        for (int k = 0; k < 16; ++k)
            b.superBlocks[s].unpackTile(k);
    b.compressIdleTiles();
}

int sharedEntries(FBitmap8Bit &b)
{
    int n = 0;
    for (int s = 0; s < b.columns * b.rows; ++s)
        if (b.superBlocks[s].packed)
            for (int k = 0; k < 16; ++k)
                n += b.superBlocks[s].packed[k].page != nullptr;
    return n;
}

TEST(RecordPageMemory, PagesServeTheNextReadStayBoundedAndAllGoBack)
{
    FBitmap8Bit source(kW, kH, 0);
    paintRecords(source, 7);
    const std::string body = bodyOf(source, 3);
    readBodyAs<FBitmap8Bit>(body, kW, kH, 3); // the tile pools' pages exist
    QZ::nbit::releaseKeptRecordPages();
    Counted counted;
    {
        std::unique_ptr<FBitmap8Bit> b = readBodyAs<FBitmap8Bit>(body, kW, kH, 3);
        const int pages = CountingBlocks::pagesTaken;
        ASSERT_GT(pages, 2) << "too few records for the test";
        ASSERT_GT(sharedEntries(*b), 0);
        EXPECT_EQ(QZ::nbit::keptRecordPages(), 0);

        // Unpacking every tile and packing it again: its record goes to a
        // block of its own; the pages empty and are kept, nothing grows from
        // one round to the next.
        unpackAndRepack(*b);
        EXPECT_EQ(sharedEntries(*b), 0);
        EXPECT_EQ(QZ::nbit::keptRecordPages(), pages);
        const size_t heldAfterRound = counted.held.size();
        for (int round = 0; round < 5; ++round) {
            unpackAndRepack(*b);
            EXPECT_EQ(counted.held.size(), heldAfterRound) << "round " << round;
        }
        EXPECT_EQ(CountingBlocks::pagesTaken, pages);

        // The next read takes the kept pages, no new one.
        b = readBodyAs<FBitmap8Bit>(body, kW, kH, 3);
        EXPECT_EQ(CountingBlocks::pagesTaken, pages);
        EXPECT_EQ(QZ::nbit::keptRecordPages(), 0);
        EXPECT_GT(sharedEntries(*b), 0);
    }
    // The bitmap's end gives every page back to the kept list.
    const int pages = CountingBlocks::pagesTaken;
    EXPECT_EQ(QZ::nbit::keptRecordPages(), pages);

    // Within the bound only: the pages beyond it are freed at once.
    std::vector<NBitRecordPage *> many;
    for (int i = 0; i < QZ::nbit::kKeptRecordPages + 5; ++i)
        many.push_back(QZ::nbit::takeRecordPage());
    EXPECT_EQ(QZ::nbit::keptRecordPages(), 0);
    EXPECT_EQ(CountingBlocks::pagesTaken, QZ::nbit::kKeptRecordPages + 5);
    for (NBitRecordPage *p : many)
        QZ::nbit::dropRecordPage(p);
    EXPECT_EQ(QZ::nbit::keptRecordPages(), QZ::nbit::kKeptRecordPages);

    // Memory refused: the allocators free the kept pages and try again.
    Tile8::pool().releaseKept();
    Tile16::pool().releaseKept();
    CountingBlocks::failing = true;
    void *p = ::operator new(1000);
    EXPECT_FALSE(CountingBlocks::failing);
    EXPECT_EQ(QZ::nbit::keptRecordPages(), 0);
    ::operator delete(p);
    EXPECT_TRUE(CountingBlocks::pagesHeld.empty()) << CountingBlocks::pagesHeld.size() << " pages still held";
}

TEST(KeptMemoryRelease, AddedHandlersAreAskedUntilRemoved)
{
    static int asked = 0;
    struct H {
        static bool one() { return ++asked, false; }
    };
    QZ::nbit::releaseKeptRecordPages();
    Tile8::pool().releaseKept();
    Tile16::pool().releaseKept();
    Counted counted;
    EXPECT_TRUE(QZ::memAddKeptRelease(&H::one));
    EXPECT_TRUE(QZ::memAddKeptRelease(&H::one)); // kept once
    CountingBlocks::failing = true;
    EXPECT_THROW(QZ::memAlloc(100), QZ::Err);
    EXPECT_EQ(asked, 1);
    QZ::memRemoveKeptRelease(&H::one);
    CountingBlocks::failing = true;
    EXPECT_THROW(QZ::memAlloc(100), QZ::Err);
    EXPECT_EQ(asked, 1);
    CountingBlocks::failing = false;
}

} // namespace

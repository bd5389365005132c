// Growth, cut and rectangle rules of the value containers.
#include "framework/core/AlignedBuf.h"
#include "framework/core/Array.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/Memory.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/Polygon.h"
#include "framework/core/Rect.h"
#include "framework/core/ScratchBuf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace QZ;

namespace {

// Checks the value containers through their fields as well as their calls: count, capacity, step
// and the owned pointers are compared directly, so a change in growth or copying shows even where
// the elements stay right. Tables of cases drive several tests, with range building ascending
// arrays and contents copying them into vectors that compare whole. Some state outlives a single
// object: the live-object counter, the allocator hooks and the heap switch are static or global,
// so tests that change them reset or restore them. Inner scopes make destructors run before the
// counts are read.
std::vector<int> contents(const Array<int> &a) { return std::vector<int>(a.begin(), a.end()); }

// Passes n as the initial capacity too, so the n appends fit without growth and the result holds 0
// to n - 1 at capacity n.
Array<int> range(int n, int step = 16)
{
    Array<int> a(n, step);
    for (int i = 0; i < n; ++i)
        a.add(i);
    return a;
}

TEST(Array, Growth)
{
    // A negative reserveN leaves the reserve call out; 0 is a real call with its own rule.
    struct Case {
        int initialCapacity, step, appends, reserveN;
        int expectCapacity;
    } cases[] = {
        {0, -5, 1, -1, 17},  // a negative step means 16: count + 16 + 1
        {0, 16, 1, -1, 17},
        {0, 4, 6, -1, 10},   // 0 + 4 + 1 = 5, full at 5: 5 + 4 + 1
        {10, 16, 10, 3, 29}, // reserve(3) on count 10 / capacity 10: 10 + 3 + 16
        {10, 16, 10, 0, 10}, // reserve(0) on a full array changes nothing
        {10, 16, 5, 3, 10},  // room enough
    };
    for (const Case &c : cases) {
        Array<int> a(c.initialCapacity, c.step);
        // append returns the index of the new element, so on a fresh array the i-th call must give
        // i.
        for (int i = 0; i < c.appends; ++i)
            EXPECT_EQ(a.append(i), i);
        if (c.reserveN >= 0)
            a.reserve(c.reserveN);
        EXPECT_EQ(a.capacity, c.expectCapacity) << c.initialCapacity << "/" << c.step << "/" << c.appends;
        EXPECT_EQ(a.count, c.appends);
        for (int i = 0; i < c.appends; ++i)
            EXPECT_EQ(a[i], i);
    }
}

TEST(Array, RemoveAtCutsOrCloses)
{
    // A removal closes the gap only when n is positive and index + n stays below count. {2, 2} on
    // six elements: 2 + 2 = 4 < 6, so 4 and 5 move down to indexes 2 and 3 and count becomes 4.
    // With {2, 4} the sum reaches 6 and the array simply ends at index 2.
    struct Case {
        int index, n;
        std::vector<int> expect;
    } cases[] = {
        {2, 2, {0, 1, 4, 5}},
        {2, 4, {0, 1}},     // reaches the end: cut at index
        {2, -1, {0, 1}},    // negative: cut at index
        {0, 0, {0, 1, 2, 3, 4, 5}},
        {5, 0, {0, 1, 2, 3, 4, 5}},
        {5, 1, {0, 1, 2, 3, 4}}, // index + n == count cuts
        {0, 1, {1, 2, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        Array<int> a = range(6);
        a.removeAt(c.index, c.n);
        EXPECT_EQ(contents(a), c.expect) << c.index << "," << c.n;
    }
}

TEST(Array, FindRemoveAllInsertAndCopy)
{
    Array<void *> empty;
    EXPECT_EQ(empty.find(nullptr), -1);

    int x = 0, y = 0;
    Array<void *> p;
    p.add(&x);
    p.add(&y);
    // &x now sits at 0 and 2; find searches from the front and must report 0.
    p.add(&x);
    EXPECT_EQ(p.find(&x), 0);
    EXPECT_EQ(p.find(&y), 1);
    EXPECT_EQ(p.find(nullptr), -1);

    Array<int> a = range(3);
    const int cap = a.capacity;
    a.removeAll();
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.capacity, cap);

    Array<int> b = range(3);
    b.insertAt(1, 9);
    // Index -1 means the end: the array is {0, 9, 1, 2} by now, so 8 lands at index 4.
    b.insertAt(-1, 8);
    EXPECT_EQ(contents(b), (std::vector<int>{0, 9, 1, 2, 8}));

    // Copy: exact capacity and the source's step; an empty source keeps the
    // target's elements but still gives its step.
    Array<int> src = range(5, 7);
    Array<int> dst = range(2);
    dst = src;
    EXPECT_EQ(contents(dst), contents(src));
    EXPECT_EQ(dst.capacity, 5);
    EXPECT_EQ(dst.step, 7);
    Array<int> none(0, 3);
    // dst still holds 0 to 4 from the assignment before; only its step changes, from 7 to 3.
    // Array::assign differs here: given an empty source it sets the count to 0.
    dst = none;
    EXPECT_EQ(contents(dst), contents(src));
    EXPECT_EQ(dst.step, 3);

    // Appending an element of the array itself while it grows.
    Array<int> self(1, 0);
    // Room for one element and a step of 0 force the second add to grow while its argument may
    // still refer into the old block. The value has to be read before that block is given up.
    self.add(42);
    self.add(self[0]);
    EXPECT_EQ(contents(self), (std::vector<int>{42, 42}));
}

// Tracks live objects by constructor and destructor. The implicit copy constructor would not raise
// the counter while the copy's destructor would still lower it, so objects are handled by pointer
// only.
struct Counted {
    static int alive;
    Counted() { ++alive; }
    virtual ~Counted() { --alive; }
};
int Counted::alive = 0;

TEST(Array, DeleteAllDeletesThroughTheVirtualDestructorAndKeepsStorage)
{
    Array<Counted *> a;
    a.add(new Counted);
    // A null slot counts as an element but not as a live object, hence three entries and alive ==
    // 2; deleteAll has to get past it.
    a.add(nullptr);
    a.add(new Counted);
    EXPECT_EQ(Counted::alive, 2);
    a.deleteAll();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(a.count, 0);
    EXPECT_GT(a.capacity, 0);

    {
        // The inner scope ends the owner's life, so the drop back to 0 comes from OwnPtr's
        // destructor alone.
        OwnPtr<Counted> own(new Counted);
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(Array, StringArrayFreesItsTexts)
{
    Array<String> a;
    a.add(String("one"));
    a.add(String("two"));
    // Forty more texts make 41 the last index. Reading index 1 afterwards shows that an early text
    // survived the later appends.
    for (int i = 0; i < 40; ++i)
        a.add(String("grow"));
    EXPECT_STREQ(a[1].text, "two");
    EXPECT_STREQ(a[41].text, "grow");
}

TEST(ArrayIter, ForwardAndReverse)
{
    Array<int> a = range(3);
    std::vector<int> seen;
    // The loop has no increment because next() both yields the current item and advances. A start
    // of -1 in reverse means the last element; the iterator turns invalid once it has passed index
    // 0.
    for (ArrayIter<int> it(&a, -1, true); it.isValid();)
        seen.push_back(*it.next());
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));

    seen.clear();
    for (ArrayIter<int> it(&a, 1, false); it.isValid();)
        seen.push_back(*it.next());
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));

    Array<int> empty;
    // On an empty array -1 finds no element in either direction, so the iterator must start out
    // invalid and next() is not to be called.
    EXPECT_FALSE(ArrayIter<int>(&empty, -1, true).isValid());
    EXPECT_FALSE(ArrayIter<int>(&empty, -1, false).isValid());
}

TEST(Buffers, AlignmentAndTheInlineLimit)
{
    AlignedBuf b;
    b.allocShorts(100);
    // count is in elements of the kind asked for, here 100 shorts, not in bytes.
    EXPECT_EQ(b.count, 100);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.data) % 32, 0u);
    // raw is the block as allocated and data the first 32-byte boundary in it. The gap is
    // therefore 0 to 31 bytes, and raw, not data, is the pointer to free.
    EXPECT_GE(b.bytes(), static_cast<uint8_t *>(b.raw));
    EXPECT_LT(b.bytes() - static_cast<uint8_t *>(b.raw), 32);

    // resize keeps a block of the size asked and replaces any other.
    b.allocBytes(64);
    void *kept = b.raw;
    b.resize(64);
    EXPECT_EQ(b.raw, kept);
    b.resize(65);
    EXPECT_EQ(b.count, 65);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.data) % 32, 0u);

    // A blob: its length, then its bytes; the block is taken anew only for
    // another length, and a negative length is bad data.
    BuffArc arc;
    arc.writeInt32(65);
    for (int i = 0; i < 65; ++i)
        arc.writeUInt8(static_cast<uint8_t>(i));
    arc.writeInt32(-1);
    arc.seek(0);
    kept = b.raw;
    b.readBlob(arc);
    EXPECT_EQ(b.raw, kept);
    // The bytes run from 0 to 64, so the last one equals its own index and proves that the full
    // length was read.
    EXPECT_EQ(b.bytes()[64], 64);
    int error = 0;
    // The first blob used up 4 + 65 bytes, which leaves the archive at the -1 written behind it.
    try {
        b.readBlob(arc);
    } catch (Err e) {
        error = e;
    }
    EXPECT_EQ(error, ErrBadData);

    ScratchBuffer s;
    // 4096 is the largest request served from the inline area. The area must be larger than that,
    // since the aligned start plus 4096 bytes still has to end inside it.
    s.init(4096);
    EXPECT_EQ(s.heap, nullptr);
    EXPECT_GE(s.bytes(), s.inlineArea);
    EXPECT_LE(s.bytes() + 4096, s.inlineArea + sizeof s.inlineArea);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s.data) % 32, 0u);
    // One byte over the limit moves the buffer to the heap, with the same alignment rule.
    s.init(4097);
    EXPECT_NE(s.heap, nullptr);
    EXPECT_GE(s.bytes(), static_cast<uint8_t *>(s.heap));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s.data) % 32, 0u);
    s.bytes()[4096] = 1; // the whole request is usable

    PlaneValues v(3);
    EXPECT_EQ(v.add(10), 0);
    EXPECT_EQ(v.add(20), 1);
    EXPECT_EQ(v.count, 2);
}

// Counts the blocks handed to and freed by the allocator underneath.
struct CountingSystem {
    // Static because the allocator takes plain function addresses that carry no object. The totals
    // run on between tests, so each test zeroes them before it counts.
    static int allocs, frees;
    static size_t lastSize;
    static void *alloc(size_t n)
    {
        ++allocs;
        lastSize = n;
        return std::malloc(n);
    }
    // Passed on uncounted: allocs and frees describe only blocks that go through alloc and free.
    static void *realloc(void *p, size_t n) { return std::realloc(p, n); }
    static void free(void *p)
    {
        // Freeing null is legal and releases no block, so it must not raise the count.
        if (p)
            ++frees;
        std::free(p);
    }
};
int CountingSystem::allocs = 0;
int CountingSystem::frees = 0;
size_t CountingSystem::lastSize = 0;

TEST(Buffers, ReleaseFreesOnceAndEmpties)
{
    // The call returns the hooks in force before, which have to be put back at the end or later
    // tests would run on the counting ones. The inner scopes destroy the buffers before that
    // happens.
    const SystemAllocator old = setSystemAllocator({&CountingSystem::alloc, &CountingSystem::realloc, &CountingSystem::free});
    CountingSystem::allocs = CountingSystem::frees = 0;
    {
        AlignedBuf b;
        b.allocEntries8(10);
        EXPECT_EQ(CountingSystem::allocs, 1);
        // Ten entries of 8 bytes plus 32 bytes of room to align: 112. The slack covers the largest
        // possible gap of 31 between raw and data.
        EXPECT_EQ(CountingSystem::lastSize, 8u * 10 + 32);
        EXPECT_EQ(b.count, 10);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.data) % 32, 0u);

        b.release();
        EXPECT_EQ(CountingSystem::frees, 1);
        EXPECT_EQ(b.raw, nullptr);
        EXPECT_EQ(b.data, nullptr);
        EXPECT_EQ(b.count, 0);
        b.release(); // an empty buffer frees nothing
        EXPECT_EQ(CountingSystem::frees, 1);

        // Allocating again frees the block held before.
        b.allocBytes(4);
        b.allocBytes(8);
        EXPECT_EQ(CountingSystem::frees, 2);
    }
    EXPECT_EQ(CountingSystem::frees, 3); // the destructor after the last allocation
    {
        AlignedBuf b;
        b.allocBytes(1);
        b.release();
    }
    EXPECT_EQ(CountingSystem::frees, 4); // the destructor after a release frees nothing more
    setSystemAllocator(old);
}

TEST(Buffers, TheOrdinaryHeapSwitch)
{
    // Blocks from the ordinary heap: aligned alike, the framework allocator
    // untouched; a block keeps the heap it came from when the switch changes.
    const SystemAllocator old = setSystemAllocator({&CountingSystem::alloc, &CountingSystem::realloc, &CountingSystem::free});
    CountingSystem::allocs = CountingSystem::frees = 0;
    {
        AlignedBuf framework;
        framework.allocBytes(10);
        // The switch is static and acts on allocations made from now on; the buffer named
        // framework already has its block.
        AlignedBuf::fromOrdinaryHeap = true;
        AlignedBuf heap;
        heap.allocInts(100);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(heap.data) % 32, 0u);
        EXPECT_LT(heap.bytes() - static_cast<uint8_t *>(heap.raw), 32);
        EXPECT_EQ(heap.count, 100);
        // Gives up the first ordinary block and takes another; neither step may reach the
        // counters.
        heap.allocBytes(3);
        // Turned off while both buffers still hold blocks, so the destructors at the closing brace
        // run under the other setting. If the switch decided where to free, the ordinary block
        // would go to the counting hook and frees would be 2 instead of 1.
        AlignedBuf::fromOrdinaryHeap = false;
    }
    EXPECT_EQ(CountingSystem::allocs, 1);
    EXPECT_EQ(CountingSystem::frees, 1);
    setSystemAllocator(old);
}

TEST(Buffers, CacheEntriesTakeOneSixtyFourBitValueEach)
{
    // The halves of the double 1.0 as the callers pass them: every entry then
    // reads back as 1.0, the high half above the low one.
    const double one = 1.0;
    uint64_t bits;
    // memcpy takes the bit pattern without breaking the aliasing rules. For 1.0 it is
    // 0x3FF0000000000000: low half 0, high half 0x3FF00000.
    std::memcpy(&bits, &one, 8);
    CacheEntryList list;
    list.alloc(5);
    list.setEntryValue64(static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
    for (int i = 0; i < list.count(); ++i) {
        double d;
        const uint64_t v = list.entryValue(i);
        std::memcpy(&d, &v, 8);
        EXPECT_EQ(d, 1.0) << i;
    }
    // Two different non-zero halves, low one first, show a swap or a lost half at once; entries 0
    // and 4 are the ends of the list.
    list.setEntryValue64(0x89ABCDEFu, 0x01234567u);
    EXPECT_EQ(list.entryValue(0), 0x0123456789ABCDEFull);
    EXPECT_EQ(list.entryValue(4), 0x0123456789ABCDEFull);

    CacheEntryList empty;
    empty.setEntryValue64(1, 2); // no entries, nothing written
    EXPECT_EQ(empty.count(), 0);
}

TEST(Sorting, CompareIntsIsSigned)
{
    int v[] = {3, -1, 2, -7, 0};
    // An unsigned comparison would sort -7 and -1 behind 3.
    std::qsort(v, 5, sizeof(int), compareInts);
    EXPECT_EQ(std::vector<int>(v, v + 5), (std::vector<int>{-7, -1, 0, 2, 3}));
}

TEST(IntRect, Rules)
{
    // Sides are inclusive: rectangles that share the coordinate 10 meet, while 10 and 11 do not.
    // Unordered sides are put in order for the test, so {10, 10, 0, 0} covers 0 to 10 and contains
    // {5, 5, 6, 6}.
    struct Case {
        IntRect a, b;
        bool intersects;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 10, 20, 20}, true}, // touching corners
        {{0, 0, 10, 10}, {11, 0, 20, 10}, false},
        {{10, 10, 0, 0}, {5, 5, 6, 6}, true},     // unordered
        {{0, 0, 10, 10}, IntRect(), false},        // invalid
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.a.intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.intersects(c.a), c.intersects);
    }

    // Division rounds towards minus infinity, so cells left of zero keep their full size: -65 / 64
    // gives -2, where C++ integer division would give -1, and -64 gives exactly -1.
    struct Div {
        IntRect in, out;
    } divs[] = {
        {{-65, 0, 127, 63}, {-2, 0, 1, 0}},
        {{0, 0, 63, 63}, {0, 0, 0, 0}},
        {{-1, -64, 63, -1}, {-1, -1, 0, -1}},
        {{64, 128, 64, 128}, {1, 2, 1, 2}},
    };
    for (const Div &d : divs) {
        IntRect r = d.in;
        r.divFloor(64, 64);
        EXPECT_EQ(r, d.out);
    }

    IntRect invalid;
    invalid.flags = 0xF0; // owner bits, valid bit clear
    // Adding a point to an invalid rectangle makes it that single point and sets flags to exactly
    // 1, dropping the owner bits; set, by contrast, keeps them. On a valid rectangle the same
    // operator shifts it.
    invalid += TmpPoint<int>(3, 4);
    EXPECT_EQ(invalid.flags, 1);
    EXPECT_EQ(invalid, IntRect(3, 4, 3, 4));

    IntRect moved(0, 0, 1, 1);
    moved += TmpPoint<int>(5, 6);
    EXPECT_EQ(moved, IntRect(5, 6, 6, 7));
    moved -= TmpPoint<int>(5, 6);
    EXPECT_EQ(moved, IntRect(0, 0, 1, 1));

    IntRect u;
    u.unite(IntRect());
    EXPECT_FALSE(u.isValid());
    u.unite(IntRect(5, 5, 14, 14));
    // The argument is unordered and counts as (0, 0, 20, 3). Joined with (5, 5, 14, 14) that gives
    // the smallest left and top, 0 and 0, and the largest right and bottom, 20 and 14.
    u.unite(IntRect(20, 0, 0, 3));
    EXPECT_EQ(u, IntRect(0, 0, 20, 14));

    IntRect n;
    // The second argument decides whether the sides are put in order or stored as they come.
    n.assign(IntRect(9, 8, 1, 2), true);
    EXPECT_EQ(n, IntRect(1, 2, 9, 8));
    n.assign(IntRect(9, 8, 1, 2), false);
    EXPECT_EQ(n, IntRect(9, 8, 1, 2));

    IntRect i(0, 0, 100, 69);
    // Takes the larger left and top and the smaller right and bottom: max(0, -10) = 0, max(0, 60)
    // = 60, min(100, 30) = 30, min(69, 200) = 69. With nothing in common the result is invalid.
    i.intersect(IntRect(-10, 60, 30, 200));
    EXPECT_EQ(i, IntRect(0, 60, 30, 69));
    i.intersect(IntRect(200, 200, 300, 300));
    EXPECT_FALSE(i.isValid());
}

TEST(IntRect, SetStoresTheSidesAsGivenAndMakesItValid)
{
    IntRect r;
    r.flags = 0x40; // the owner's bits stay
    r.set(9, 8, -1, 2);
    EXPECT_EQ(r.left, 9);
    EXPECT_EQ(r.top, 8);
    EXPECT_EQ(r.right, -1);
    EXPECT_EQ(r.bottom, 2);
    EXPECT_EQ(r.flags, 0x41);
}

TEST(IntRect, OffsetEdgesMovesValidSidesOnly)
{
    IntRect r(0, 10, 20, 30);
    // Each amount is added to its own side, so a negative left or top widens the rectangle: 10 - 2
    // = 8 and 30 + 4 = 34.
    r.offsetEdges(-1, -2, 3, 4);
    EXPECT_EQ(r, IntRect(-1, 8, 23, 34));
    IntRect invalid;
    invalid.left = 5;
    invalid.offsetEdges(1, 1, 1, 1);
    EXPECT_EQ(invalid.left, 5);
    EXPECT_EQ(invalid.bottom, 0);
    EXPECT_FALSE(invalid.isValid());

    FloatRect f(0, 0, 1, 1);
    f.offsetEdges(0.5f, -0.5f, 2, 0);
    EXPECT_EQ(f.left, 0.5f);
    EXPECT_EQ(f.top, -0.5f);
    EXPECT_EQ(f.right, 3.0f);
    EXPECT_EQ(f.bottom, 1.0f);
    FloatRect g;
    g.offsetEdges(1, 1, 1, 1);
    EXPECT_EQ(g.left, 0.0f);
}

TEST(Array, AssignTakesExactlyTheOthersItems)
{
    // Both values of the flag must give the same elements, count and capacity for this element
    // type.
    for (bool raw : {true, false}) {
        Array<TmpPoint<float>> src;
        for (int i = 0; i < 5; ++i)
            src.add(TmpPoint<float>(static_cast<float>(i), static_cast<float>(-i)));
        Array<TmpPoint<float>> dst(1);
        dst.add(TmpPoint<float>(9, 9));
        dst.assign(src, raw);
        EXPECT_EQ(dst.count, 5);
        EXPECT_EQ(dst.capacity, 5); // replaced by exactly the other's count
        EXPECT_EQ(dst[4], TmpPoint<float>(4, -4));

        Array<TmpPoint<float>> small;
        small.add(TmpPoint<float>(1, 1));
        dst.assign(small, raw);
        EXPECT_EQ(dst.count, 1);
        EXPECT_EQ(dst.capacity, 5); // room enough: kept
        EXPECT_EQ(dst[0], TmpPoint<float>(1, 1));

        Array<TmpPoint<float>> none;
        dst.assign(none, raw);
        EXPECT_EQ(dst.count, 0);
        EXPECT_EQ(dst.capacity, 5);
    }
}

// Destroying a list of polygon lists frees every polygon's vertices (the
// leak checker of the host tree sees any that stay).
TEST(Array, PolygonListsAreDestroyedWithTheirArray)
{
    Array<TmpPolyPolygon<float>> lists;
    TmpPolyPolygon<float> one;
    TmpPolygon<float> tri;
    tri.add(TmpPoint<float>(0, 0));
    tri.add(TmpPoint<float>(1, 0));
    tri.add(TmpPoint<float>(0, 1));
    one.add(tri);
    one.add(tri);
    // Each add copies the whole list down to the vertices. Shared vertex blocks would be freed
    // once per owner on destruction, which is why the pointers must differ.
    lists.add(one);
    lists.add(one);
    EXPECT_EQ(lists.count, 2);
    EXPECT_EQ(lists[1].count, 2);
    EXPECT_NE(lists[1][0].items, one[0].items);
}

TEST(FloatRect, Unite)
{
    FloatRect r;
    r.unite(FloatRect(5, 5, 1, 1));
    EXPECT_EQ(r.left, 5); // copied unordered
    EXPECT_EQ(r.right, 1);
    EXPECT_TRUE(r.isValid());

    FloatRect g(0, 0, 2, 2);
    // A valid target puts the other's sides in order first: (5, 5, 1, 1) counts as 1 to 5, so the
    // union with 0 to 2 ends at 5. Only an invalid target takes the sides unchanged.
    g.unite(FloatRect(5, 5, 1, 1));
    EXPECT_EQ(g.left, 0);
    EXPECT_EQ(g.top, 0);
    EXPECT_EQ(g.right, 5);
    EXPECT_EQ(g.bottom, 5);

    FloatRect same(0, 0, 2, 2);
    same.unite(FloatRect());
    EXPECT_EQ(same.right, 2);
}

TEST(Polygon, BoundsOffsetAndDeepCopies)
{
    TmpPolygon<float> one(true, 0, -1);
    EXPECT_EQ(one.step, 16);
    one.add(TmpPoint<float>(3, 4));
    FloatRect b;
    // getBounds sets the valid bit and leaves the other flag bits to their owner: 0x80 becomes
    // 0x81.
    b.flags = 0x80;
    one.getBounds(b);
    EXPECT_EQ(b.flags, 0x81);
    EXPECT_EQ(b.left, 3);
    EXPECT_EQ(b.bottom, 4);

    TmpPolygon<float> none;
    FloatRect e(1, 1, 1, 1);
    // Without points the earlier contents of the rectangle must not show through: the sides go to
    // 0 and the valid bit is cleared.
    none.getBounds(e);
    EXPECT_FALSE(e.isValid());
    EXPECT_EQ(e.left, 0);
    EXPECT_EQ(e.right, 0);

    TmpPolygon<float> tri(false, 3);
    tri.add(TmpPoint<float>(0, 0));
    tri.add(TmpPoint<float>(4, -2));
    tri.add(TmpPoint<float>(-1, 5));
    // The points become (1, 1), (5, -1) and (0, 6), whose extremes are the four sides checked
    // below.
    tri.offset(TmpPoint<float>(1, 1));
    tri.getBounds(b);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, -1);
    EXPECT_EQ(b.right, 5);
    EXPECT_EQ(b.bottom, 6);

    TmpPolyPolygon<float> list;
    EXPECT_EQ(list.pointCount(), 0);
    TmpPolygon<float> empty(false, 0, 5);
    // A polygon without points still hands its step and closed flag to the copy, and no vertex
    // block is allocated for it.
    list.add(empty);
    EXPECT_EQ(list[0].items, nullptr);
    EXPECT_EQ(list[0].step, 5);
    EXPECT_EQ(list[0].closed, 0);
    list.add(tri);
    EXPECT_EQ(list[1].count, 3);
    EXPECT_EQ(list[1].capacity, 3);
    EXPECT_NE(list[1].items, tri.items);
    EXPECT_EQ(list.pointCount(), 3); // 0 + 3

    TmpPolyPolygon<float> copy(list);
    EXPECT_EQ(copy.count, 2);
    EXPECT_EQ(copy.capacity, 2);
    EXPECT_NE(copy[1].items, list[1].items);
    EXPECT_EQ(copy[1][2], list[1][2]);

    const int cap = list.capacity;
    list.removeAll();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, cap);

    EXPECT_FLOAT_EQ(TmpPoint<float>(3, 4).length(), 5.0f);
    EXPECT_EQ(TmpPoint<float>(1, 2).negated(), TmpPoint<float>(-1, -2));
}

} // namespace

namespace {

using FPt = TmpPoint<float>;

TEST(PathValues, PointAndPolygonOperations)
{
    EXPECT_EQ(FPt::fromInt(TmpPoint<int>(3, -4)), FPt(3, -4));
    // Conversion truncates towards zero: -2.9 becomes -2, where rounding down would give -3.
    EXPECT_EQ(TmpPoint<int>::fromFloat(FPt(2.9f, -2.9f)), TmpPoint<int>(2, -2));
    FPt p(5, 7);
    p -= FPt(1, 2);
    p *= 0.5f;
    EXPECT_EQ(p, FPt(2, 2.5f));

    TmpPolygon<float> poly(false);
    EXPECT_EQ(poly.last(), nullptr);
    poly.append(FPt(1, 0));
    poly.append(FPt(3, 4));
    // Subtracts the point: (3, 4) becomes (2, 4), and scaling by 2 then gives the (4, 8) checked
    // below.
    poly.unoffset(FPt(1, 0));
    poly.scale(2);
    EXPECT_EQ(poly.items[1], FPt(4, 8));
    EXPECT_EQ(poly.last(), poly.items + 1);
    // (x, y) -> (s*y + c*x, c*y - s*x): a quarter turn with s = 1, c = 0.
    poly.rotate(1, 0);
    // From (4, 8) with s = 1 and c = 0: x = 1*8 + 0*4 = 8, y = 0*8 - 1*4 = -4.
    EXPECT_EQ(poly.items[1], FPt(8, -4));
}

TEST(PathValues, ArrayInsertions)
{
    Array<FPt> a(0, 4);
    a.prepend(FPt(1, 1)); // appended to an empty array
    a.prepend(FPt(0, 0));
    EXPECT_EQ(a.insertAt(-1, FPt(9, 9)), 2);
    EXPECT_EQ(a.appendZero(), 3);
    EXPECT_EQ(a.add(FPt(5, 5)), 4);
    EXPECT_EQ(a.getCount(), 5);
    EXPECT_EQ(a.items[0], FPt(0, 0));
    EXPECT_EQ(a.items[3], FPt(0, 0));
    Array<FPt> b(0, 3);
    b.append(FPt(7, 7));
    b.appendAll(a); // 1 + 5 + 3
    EXPECT_EQ(b.capacity, 9);
    // Six elements become twelve, more than the capacity of 9, so the source block moves during
    // the call. The second half starts at index 6 with b's own first element.
    b.appendAll(b); // from itself: the copies read the moved storage
    EXPECT_EQ(b.count, 12);
    EXPECT_EQ(b.items[6], FPt(7, 7));
    EXPECT_EQ(b.items[11], FPt(5, 5));

    TmpPolyPolygon<float> list;
    TmpPolygon<float> tri(true, 0, 50);
    tri.append(FPt(1, 2));
    list.prepend(tri);
    TmpPolygon<float> open(false);
    open.append(FPt(3, 4));
    EXPECT_EQ(list.prepend(open), 0);
    // The list goes from {open, tri} to {open, tri, open}, and the next insert makes it {open,
    // tri, tri, open}. Each call returns the index where the copy landed.
    EXPECT_EQ(list.insert(-1, open), 2);
    EXPECT_EQ(list.insert(1, tri), 1);
    tri.items[0] = FPt(0, 0); // the list holds copies
    ASSERT_EQ(list.count, 4);
    EXPECT_FALSE(list.items[0].closed);
    EXPECT_TRUE(list.items[1].closed);
    EXPECT_EQ(list.items[1].step, 50);
    EXPECT_EQ(list.items[1].items[0], FPt(1, 2));
    EXPECT_EQ(list.items[2].items[0], FPt(1, 2));
}

TEST(Array, IntArraysReadTheirCountStepAndValues)
{
    Array<int> a(0, 16);
    a.append(7);
    a.append(-2);
    BuffArc arc;
    a.write(arc);
    // Count and step, then two values, at 4 bytes each: 16.
    EXPECT_EQ(arc.size(), 16);
    arc.seek(0);
    Array<int> b(0, 3);
    b.append(99);
    // Reading replaces both the old element 99 and the old step 3.
    b.read(arc);
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0], 7);
    EXPECT_EQ(b[1], -2);
    EXPECT_EQ(b.step, 16);

    struct Case {
        int32_t count, step;
        int values;
    };
    // Counts that are negative, larger than the data behind them, or too large in bytes:
    // 0x20000000 * 4 is 0x80000000, past the signed 32-bit range. The last two rows have a valid
    // count and fail on the step alone.
    const Case refused[] = {{-1, 16, 0}, {3, 16, 2}, {0x7fffffff, 16, 0}, {0x20000000, 16, 0}, {1, -1, 1},
                            {1, 65537, 1}};
    for (const Case &c : refused) {
        BuffArc damaged;
        damaged.writeInt32(c.count);
        damaged.writeInt32(c.step);
        for (int i = 0; i < c.values; ++i)
            damaged.writeInt32(i);
        damaged.seek(0);
        int error = 0;
        try {
            b.read(damaged);
        } catch (Err e) {
            error = e;
        }
        EXPECT_EQ(error, ErrBadData) << c.count << " " << c.step;
        // b is shared by all the cases, so a refused read must leave it untouched; the checks have
        // to come before the old elements are dropped.
        EXPECT_EQ(b.size(), 2); // as before
    }
}

} // namespace

// Record end markers, memory archives and length-prefixed blocks.
#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace QZ;

namespace {

// Copies the valid bytes from offset 0 up to size(), whatever the current position, so a test can
// compare an archive straight after writing without rewinding it.
std::vector<uint8_t> bytes(const BuffArc &a) { return std::vector<uint8_t>(a.data(), a.data() + a.size()); }

// Fills an archive and rewinds it, so that the reads under test start at the first byte.
void load(BuffArc &a, const std::vector<uint8_t> &b)
{
    // An empty vector may hand out a null data pointer, so the write is left out and the archive
    // stays as constructed.
    if (!b.empty())
        a.write(b.data(), static_cast<int>(b.size()));
    a.seek(0);
}

// Runs f and turns a thrown Err into its number, with 0 for a normal return; other exception types
// pass through. The plain function pointer takes only lambdas without captures, which is why the
// archive comes in as an argument.
int errorOf(void (*f)(BuffArc &), BuffArc &a)
{
    try {
        f(a);
    } catch (Err e) {
        return e;
    }
    return 0;
}

// Gives the same result as errorOf, but the callable is a template parameter, so lambdas that
// capture local variables fit too.
template <class F> int errorIn(F f)
{
    try {
        f();
    } catch (Err e) {
        return e;
    }
    return 0;
}

// Versions 0 and -1 write the single int32 0x05F5E0FF (99999999). Versions 1 and 3 write one less,
// 99999998, followed by an int32 extension length of 0, which makes eight bytes.
TEST(RecordEnd, WrittenFormByVersion)
{
    struct Case {
        int version;
        std::vector<uint8_t> expect;
    } cases[] = {
        {0, {0xFF, 0xE0, 0xF5, 0x05}},
        {-1, {0xFF, 0xE0, 0xF5, 0x05}},
        {1, {0xFE, 0xE0, 0xF5, 0x05, 0, 0, 0, 0}},
        {3, {0xFE, 0xE0, 0xF5, 0x05, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        BuffArc a;
        a.version = c.version;
        a.writeEndMarker();
        EXPECT_EQ(bytes(a), c.expect) << "version " << c.version;
    }
}

// The stored value picks the form: 99999999 ends the record at once, while 99999998 is followed by
// a length and that many bytes to skip.
TEST(RecordEnd, ReadersAcceptBothFormsAndSkipExtensions)
{
    struct Case {
        std::vector<uint8_t> in;
        int error;     // 0: accepted
        int nextValue; // the int32 that follows, when accepted
    } cases[] = {
        {{0xFF, 0xE0, 0xF5, 0x05, 7, 0, 0, 0}, 0, 7},
        {{0xFE, 0xE0, 0xF5, 0x05, 0, 0, 0, 0, 7, 0, 0, 0}, 0, 7},
        {{0xFE, 0xE0, 0xF5, 0x05, 6, 0, 0, 0, 1, 2, 3, 4, 5, 6, 9, 0, 0, 0}, 0, 9}, // six bytes skipped
        {{0x4E, 0x61, 0xBC, 0x00}, ErrBadData, 0},                                   // 12345678
        {{0xFD, 0xE0, 0xF5, 0x05}, ErrBadData, 0},                                   // 99999997
        {{0xFE, 0xE0, 0xF5, 0x05, 8, 0, 0, 0, 1, 2}, ErrBadData, 0},                 // extension runs short
        {{0xFE, 0xE0, 0xF5, 0x05, 0xFF, 0xFF, 0xFF, 0xFF}, ErrBadData, 0},           // negative length
        {{0xFF, 0xE0}, ErrBadData, 0},                                               // marker cut short
    };
    for (const Case &c : cases) {
        // The version set on the reading archive must not matter, so both stored forms have to
        // pass under 0 as well as 1.
        for (int version : {0, 1}) {
            BuffArc a;
            load(a, c.in);
            a.version = version;
            int err = 0;
            try {
                a.readEndMarker();
            } catch (Err e) {
                err = e;
            }
            EXPECT_EQ(err, c.error);
            // Reading the next int32 shows that the reader stopped exactly behind the marker. In
            // the third case it consumes 4 + 4 + 6 bytes, so the value found is 9.
            if (!c.error) {
                EXPECT_EQ(a.readInt32(), c.nextValue);
            }
        }
    }
}

TEST(BuffArc, GrowthSeekAndSize)
{
    // Starting from no capacity with a step of 65536, a four-byte write is expected to allocate
    // the needed 4 bytes plus one step.
    BuffArc a(0, 65536);
    a.writeInt32(1);
    EXPECT_EQ(a.buf.capacity, 65536 + 4);
    EXPECT_EQ(a.size(), 4);
    // Overwriting from the start moves the position but must not add to the size, which stays at
    // the furthest byte written.
    a.seek(0);
    a.writeInt32(2);
    EXPECT_EQ(a.size(), 4);
    EXPECT_EQ(a.tell(), 4);
    EXPECT_TRUE(a.isRandomAccess());
    EXPECT_EQ(a.version, 0);
    EXPECT_EQ(a.level, -1);
}

TEST(BuffArc, ShortReadThrowsAndKeepsThePosition)
{
    BuffArc a;
    load(a, {1, 2, 3, 4, 5, 6});
    // Two bytes remain here, so a four-byte read has to throw. Since the position stays at 4, the
    // two-byte read that follows still delivers 5 and 6, and the third byte of out keeps its
    // filler 9.
    a.seek(4); // size - 2
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(errorOf([](BuffArc &x) {
                  uint8_t o[4];
                  x.readExact(o, 4);
              },
                      a),
              ErrBadData);
    EXPECT_EQ(a.tell(), 4);
    a.readExact(out, 2);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(out[2], 9);

    // The results of these seeks are not checked; what counts is that the next read throws instead
    // of touching memory outside the data.
    a.seek(100); // past the end
    EXPECT_EQ(errorOf([](BuffArc &x) { x.readUInt8(); }, a), ErrBadData);
    a.seek(-1);
    EXPECT_EQ(errorOf([](BuffArc &x) { x.readUInt8(); }, a), ErrBadData);
}

TEST(BuffArc, WritingPastTheEndZeroesTheGap)
{
    // Under the host sanitizers fresh heap blocks are filled with junk, so a
    // missing fill shows.
    BuffArc b(0, 16);
    b.writeInt32(0x11111111);
    // Writing one byte at offset 40 makes the size 41 and leaves a gap from 4 to 39 that no write
    // covered.
    b.seek(40);
    b.writeUInt8(0x22);
    ASSERT_EQ(b.size(), 41);
    for (int i = 4; i < 40; ++i)
        EXPECT_EQ(b.data()[i], 0) << i;
    EXPECT_EQ(b.data()[40], 0x22);

    // The same within capacity: a seek past the end of valid data.
    BuffArc c(256, 16);
    // The second write lands on the first, so the valid data still ends at 4. With 256 bytes
    // allocated, the later write at 100 needs no growth, and the gap must be cleared without the
    // help of a reallocation.
    c.writeInt32(-1);
    c.seek(0);
    c.writeInt32(-1);
    c.seek(100);
    c.writeUInt8(1);
    for (int i = 4; i < 100; ++i)
        EXPECT_EQ(c.data()[i], 0) << i;
}

// A stream that is not random access, to drive the buffered path.
class StreamArc : public ARCBase {
public:
    // Only reading and writing are forwarded. Seeking, telling and the random access query keep
    // the base behaviour, and version and level are those of the wrapper, not of inner.
    void readExact(void *buffer, int length) override { inner.readExact(buffer, length); }
    void write(const void *buffer, int length) override { inner.write(buffer, length); }
    BuffArc inner;
};

TEST(LengthPrefixedBlock, BackPatchedOrBuffered)
{
    // Writes one block through whichever archive it gets, so both paths run the same calls. The
    // payload must go through blk.archive(), which may be a different object from arc but has to
    // carry its version and level.
    auto writeBlock = [](ARCBase &arc) {
        arc.writeInt32(0xEE);
        LengthPrefixedBlock blk(arc);
        ARCBase &out = blk.archive();
        EXPECT_EQ(out.version, 2);
        EXPECT_EQ(out.level, 5);
        const uint8_t data[] = {1, 2, 3, 4, 5, 6};
        out.write(data, 6);
        out.writeInt32(0x55);
        // The length covers the payload alone, 6 bytes plus a 4-byte int32, and not its own
        // prefix.
        EXPECT_EQ(blk.finish(), 10);
    };
    BuffArc random;
    random.version = 2;
    random.level = 5;
    random.writeInt32(0x0A);
    writeBlock(random);

    StreamArc stream;
    stream.version = 2;
    stream.level = 5;
    stream.writeInt32(0x0A);
    writeBlock(stream);

    // The first 0x0A is the plain int32 written before the block. The second, behind 0xEE, is the
    // block's length of 10.
    std::vector<uint8_t> want = {0x0A, 0, 0, 0, 0xEE, 0, 0, 0, 0x0A, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0x55, 0, 0, 0};
    EXPECT_EQ(bytes(random), want);
    EXPECT_EQ(bytes(stream.inner), want);
    // Filling in the length must not leave the position at the prefix, or the next write would
    // overwrite the payload.
    EXPECT_EQ(random.tell(), random.size());
}

TEST(ArchiveBase, SkipReadsInPiecesOfAtMost16384)
{
    class Counting : public StreamArc {
    public:
        void readExact(void *buffer, int length) override
        {
            // Records the requested length before forwarding, so a read that throws would be
            // listed as well.
            pieces.push_back(length);
            StreamArc::readExact(buffer, length);
        }
        std::vector<int> pieces;
    } arc;
    // Four bytes more than the skip takes, left over for the read further down.
    std::vector<uint8_t> data(40004, 7);
    arc.inner.write(data.data(), static_cast<int>(data.size()));
    arc.inner.seek(0);
    arc.skip(40000);
    EXPECT_EQ(arc.pieces, (std::vector<int>{16384, 16384, 7232}));
    arc.pieces.clear();
    // Zero and negative counts must return without a single read, leaving the position at 40000.
    arc.skip(0);
    arc.skip(-5);
    EXPECT_TRUE(arc.pieces.empty());
    EXPECT_EQ(arc.inner.tell(), 40000);

    // The base read reports the full length.
    int count = -1;
    uint8_t four[4];
    arc.read(four, 4, &count);
    EXPECT_EQ(count, 4);
    // The base class tracks no position: tell() gives 0 although inner has moved to 40004, and
    // seek() reports failure.
    EXPECT_FALSE(arc.isRandomAccess());
    EXPECT_EQ(arc.tell(), 0);
    EXPECT_FALSE(arc.seek(3));
}

TEST(ArchiveBase, BoundedReadsOfAStoredLength)
{
    class Counting : public StreamArc {
    public:
        void readExact(void *buffer, int length) override
        {
            pieces.push_back(length);
            StreamArc::readExact(buffer, length);
        }
        std::vector<int> pieces;
    };
    std::vector<uint8_t> data(40004);
    // With a varying pattern a shift by a few bytes shows, which a constant fill would hide.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);

    // Into a memory archive: emptied, rewound, the source's words carried.
    Counting arc;
    arc.version = 3;
    arc.level = 2;
    arc.inner.write(data.data(), static_cast<int>(data.size()));
    arc.inner.seek(0);
    BuffArc block;
    // Leaves four 0xFF bytes in the target, so the comparison fails if readBounded appends instead
    // of emptying it first.
    block.writeInt32(-1);
    readBounded(arc, 40000, block);
    EXPECT_EQ(arc.pieces, (std::vector<int>{16384, 16384, 7232}));
    EXPECT_EQ(bytes(block), std::vector<uint8_t>(data.begin(), data.begin() + 40000));
    EXPECT_EQ(block.tell(), 0);
    EXPECT_EQ(block.version, 3);
    EXPECT_EQ(block.level, 2);

    // Appended to a byte list.
    std::vector<uint8_t> list{9};
    // Continues at offset 40000 of the source, and the 9 already in the list must stay in front.
    readBounded(arc, 4, list);
    EXPECT_EQ(list, (std::vector<uint8_t>{9, data[40000], data[40001], data[40002], data[40003]}));

    // A length beyond the data fails on the data, having taken little memory;
    // a negative one fails at once.
    for (int32_t n : {INT32_MAX, -1}) {
        SCOPED_TRACE(n);
        BuffArc source;
        load(source, std::vector<uint8_t>(100, 1));
        BuffArc into;
        EXPECT_EQ(errorIn([&] { readBounded(source, n, into); }), ErrBadData);
        // Memory may grow by the first piece of at most 16384 bytes plus one step, not by the
        // stored length of INT32_MAX.
        EXPECT_LE(into.buf.capacity, 16384 + into.buf.step);
        std::vector<uint8_t> bytesInto;
        source.seek(0);
        EXPECT_EQ(errorIn([&] { readBounded(source, n, bytesInto); }), ErrBadData);
        EXPECT_TRUE(bytesInto.empty());
    }
    // A length of zero is valid even when the source has no data at all.
    BuffArc empty;
    BuffArc none;
    readBounded(empty, 0, none);
    EXPECT_EQ(none.size(), 0);
}

TEST(ArchiveBase, ChainedReads)
{
    BuffArc a;
    load(a, {1, 0, 0, 0, 2, 0, 3});
    int32_t l = 0;
    int16_t s = 0;
    uint8_t b = 0;
    // The calls chain because each reader hands back an archive to read on from; the 4 + 2 + 1
    // bytes use up the data exactly.
    a.readLongInto(l).readShortInto(s).readByteInto(b);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(b, 3);
}

// Stored numbers are little-endian whatever the host: the byte forms of
// negative and high-bit values, and a float's IEEE bits.
TEST(ArchiveBase, NumbersAreStoredLittleEndian)
{
    BuffArc a;
    a.writeInt32(-2);
    a.writeInt32(0x12345678);
    a.writeInt16(-300);
    a.writeFloat(1.5f);
    EXPECT_EQ(bytes(a), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 0xD4, 0xFE, 0x00, 0x00,
                                              0xC0, 0x3F}));
    a.seek(0);
    EXPECT_EQ(a.readInt32(), -2);
    EXPECT_EQ(a.readInt32(), 0x12345678);
    EXPECT_EQ(a.readInt16(), -300);
    // Reads the float's four bytes as an integer: 1.5f is 0x3FC00000. The float starts at offset 4
    // + 4 + 2 = 10, hence the seek before it is read again as a float.
    EXPECT_EQ(a.readInt32(), 0x3FC00000);
    a.seek(10);
    EXPECT_EQ(a.readFloat(), 1.5f);
}

} // namespace

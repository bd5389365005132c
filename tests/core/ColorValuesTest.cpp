/*
 * Checks the colour value types, the table-based hypotenuse functions and the spec and pattern
 * records against expected values, many of them exact stored bytes. The record tests build their
 * input in a memory archive, construct an object from it, compare the fields and often write the
 * object back to compare the bytes. Patterns are reference counted and listed in one static
 * registry that outlives a single test, so the tests compare its count with the value taken on
 * entry instead of with zero. Malformed records must end in ErrBadData and leave that count
 * unchanged.
 */
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/core/colour/ColorTables.h"
#include "framework/core/colour/FColor.h"
#include "framework/core/colour/Hypot.h"
#include "framework/core/colour/SharedPattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace QZ;

namespace {

std::string bytesOf(const BuffArc &a) { return std::string(reinterpret_cast<const char *>(a.data()), a.size()); }

// A memory archive positioned at the start of the given bytes.
struct InArc final : BuffArc {
    explicit InArc(const std::string &bytes) : BuffArc(0, 256)
    {
        // Writing leaves the position behind the last byte, so without the seek that follows a
        // read would start at the end of the data.
        write(bytes.data(), static_cast<int>(bytes.size()));
        seek(0);
    }
};

// The caller owns the returned archive and must delete it. Most tests do so as soon as the object
// is built, so the checks after it also prove that the object keeps nothing pointing into the
// archive.
InArc *arcOf(const std::string &bytes) { return new InArc(bytes); }

// Sets every field except the aux vectors, which stay as the default constructor leaves them. The
// cmyk and extra defaults match those of an empty colour, so a case names only what it cares
// about.
FColor make(int kind, uint16_t r, uint16_t g, uint16_t b, uint16_t gray, WCMYKColor cmyk = WCMYKColor(),
            uint16_t extra = 0xFFFF)
{
    FColor c;
    c.kind = kind;
    c.red = r;
    c.green = g;
    c.blue = b;
    c.extra = extra;
    c.gray = gray;
    c.cmyk = cmyk;
    return c;
}

// Compares the 48-byte images, not operator==, because that operator looks only at the fields its
// kind selects and is false for kinds 0, 4 and 7 even when all fields agree.
void expectSame(const FColor &a, const FColor &b, const char *what)
{
    uint8_t x[48], y[48];
    a.toImage(x);
    b.toImage(y);
    EXPECT_EQ(std::memcmp(x, y, 48), 0) << what;
}

// ---- FColor -------------------------------------------------------------

TEST(FColorConvert, KindConversions)
{
    uint16_t c, m, y, k, r, g, b;
    // The RGB words 1, 2, 3 disagree with the gray word on purpose: the result then shows which of
    // the two a conversion started from. RGB and CMYK targets use the gray, while the indexed
    // target keeps 1, 2, 3.
    const FColor gray = make(1, 1, 2, 3, 0x8000, WCMYKColor(), 0x1234);
    const FColor rgb = make(2, 0x1000, 0x8000, 0xF000, 77, WCMYKColor(5, 6, 7, 8), 0x4321);
    const FColor cmyk = make(3, 9, 9, 9, 55, WCMYKColor(0x2000, 0x4000, 0x6000, 0x1000, 0x0F0F), 0x5555);

    struct Case {
        const char *what;
        FColor source;
        int kind;
        FColor expect;
    };
    std::vector<Case> cases;
    cases.push_back({"gray to RGB", gray, 2, make(2, 0x8000, 0x8000, 0x8000, 0, WCMYKColor(), 0x1234)});
    {
        // The expected RGB is computed back from the inks, not set to 0x8000, because a CMYK
        // result carries the RGB of its own inks, including whatever rounding the two steps bring.
        rgbToCmyk16(0x8000, 0x8000, 0x8000, &c, &m, &y, &k);
        cmykToRgb16(c, m, y, k, &r, &g, &b);
        cases.push_back({"gray to CMYK", gray, 3, make(3, r, g, b, 0, WCMYKColor(c, m, y, k), 0x1234)});
    }
    {
        // The weights 76, 151 and 29 add up to 256, so the shift by 8 divides by their sum. Here
        // (311296 + 4947968 + 1781760) >> 8 = 27504, and the result fills the gray word as well as
        // red, green and blue.
        const uint16_t v = static_cast<uint16_t>((76 * 0x1000 + 151 * 0x8000 + 29 * 0xF000) >> 8);
        cases.push_back({"RGB to gray", rgb, 1, make(1, v, v, v, v, WCMYKColor(), 0x4321)});
    }
    // The upper end of the range: 256 * 65535 >> 8 is 65535 again, so white loses nothing and the
    // cast to 16 bits cuts nothing off.
    cases.push_back({"white to gray", make(2, 0xFFFF, 0xFFFF, 0xFFFF, 0), 1, make(1, 65535, 65535, 65535, 65535)});
    {
        rgbToCmyk16(0x1000, 0x8000, 0xF000, &c, &m, &y, &k);
        cmykToRgb16(c, m, y, k, &r, &g, &b);
        cases.push_back({"RGB to CMYK", rgb, 3, make(3, r, g, b, 0, WCMYKColor(c, m, y, k), 0x4321)});
    }
    {
        // The source's own RGB words (9, 9, 9) and gray (55) must not show up in the results: a
        // CMYK source is converted from its inks, and the gray is then weighted from that RGB.
        cmykToRgb16(0x2000, 0x4000, 0x6000, 0x1000, &r, &g, &b);
        const uint16_t v = static_cast<uint16_t>((76 * r + 151 * g + 29 * b) >> 8);
        cases.push_back({"CMYK to gray", cmyk, 1, make(1, v, v, v, v, WCMYKColor(), 0x5555)});
        // Any other target takes the RGB part from the inks; the CMYK words
        // are kept only for kind 3.
        cases.push_back({"CMYK to RGB", cmyk, 2, make(2, r, g, b, 0, WCMYKColor(), 0x5555)});
        cases.push_back({"CMYK to indexed", cmyk, 11, make(11, r, g, b, 0, WCMYKColor(), 0x5555)});
    }
    // The RGB words stored with the indexed colour pass through unchanged, and the index in the
    // gray word is dropped to 0. No palette lookup takes part.
    cases.push_back({"indexed to RGB", make(11, 4, 5, 6, 0x0700), 2, make(2, 4, 5, 6, 0)});
    cases.push_back({"RGB to multi-channel", rgb, 4, make(4, 0x1000, 0x8000, 0xF000, 0, WCMYKColor(), 0x4321)});
    cases.push_back({"gray to indexed", gray, 11, make(11, 1, 2, 3, 0, WCMYKColor(), 0x1234)});

    for (const Case &t : cases)
        expectSame(FColor(t.source, t.kind), t.expect, t.what);
}

// A target kind of 0 means no conversion, and so does the colour's own kind. These are plain
// copies and keep the aux vectors and inks that a real conversion resets.
TEST(FColorConvert, SameKindOrZeroCopiesEveryField)
{
    FColor c = make(2, 1, 2, 3, 4, WCMYKColor(5, 6, 7, 8, 9), 10);
    c.aux1 = TmpVec3{11, -12, 13};
    c.aux2 = TmpVec3{-14, 15, 16};
    expectSame(FColor(c, 0), c, "kind 0");
    expectSame(FColor(c, 2), c, "own kind");
    // A conversion clears the aux vectors.
    const FColor g(c, 1);
    EXPECT_EQ(g.aux1.x, 0);
    EXPECT_EQ(g.aux2.z, 0);
}

TEST(FColorConvert, FromPlaneValues)
{
    auto values = [](std::vector<uint16_t> v) {
        PlaneValues p;
        for (uint16_t x : v)
            p.add(x);
        return p;
    };
    expectSame(FColor(values({0x1234}), 1), make(1, 0x1234, 0x1234, 0x1234, 0x1234), "gray");
    // An indexed colour puts its single value in the gray word alone, while a gray one repeats it
    // in red, green and blue.
    expectSame(FColor(values({0x1200}), 11), make(11, 0, 0, 0, 0x1200), "indexed");
    // With three planes the values land twice, in the RGB words and in the first three ink words,
    // with black 0. The image comparison would fail if either copy were missing.
    expectSame(FColor(values({1, 2, 3}), 2), make(2, 1, 2, 3, 0, WCMYKColor(1, 2, 3, 0)), "RGB");
    expectSame(FColor(values({1, 2, 3}), 4), make(4, 1, 2, 3, 0, WCMYKColor(1, 2, 3, 0)), "multi-channel");
    {
        // For four planes the values are inks, and the RGB words are derived from them through the
        // same conversion that WRGBColor uses.
        const WRGBColor rgb(WCMYKColor(0x1000, 0x2000, 0x3000, 0x4000));
        expectSame(FColor(values({0x1000, 0x2000, 0x3000, 0x4000}), 3),
                   make(3, rgb.red, rgb.green, rgb.blue, 0, WCMYKColor(0x1000, 0x2000, 0x3000, 0x4000)), "CMYK");
    }
    // Counts that do not fit the kind give the empty colour.
    expectSame(FColor(values({1, 2}), 1), FColor(), "gray with two planes");
    expectSame(FColor(values({1, 2, 3}), 3), FColor(), "CMYK with three planes");
    expectSame(FColor(values({1, 2, 3, 4}), 2), FColor(), "RGB with four planes");
    const FColor empty;
    EXPECT_EQ(empty.kind, 0);
    EXPECT_EQ(empty.extra, 0xFFFF);
    EXPECT_EQ(empty.cmyk.extra, 0xFFFF);
}

// The kind decides which fields count: gray for 1 and 11, RGB with its extra for 2, the four inks
// without their extra for 3. Kinds 9 and 10 compare nothing and are equal, and kinds 0, 4 and 7
// are unequal whatever they hold.
TEST(FColorCompare, EqualityRules)
{
    struct Case {
        const char *what;
        FColor a, b;
        bool equal;
    } cases[] = {
        {"kinds differ", make(1, 0, 0, 0, 5), make(11, 0, 0, 0, 5), false},
        {"gray compares gray only", make(1, 1, 2, 3, 5), make(1, 9, 9, 9, 5), true},
        {"gray differs", make(1, 1, 2, 3, 5), make(1, 1, 2, 3, 6), false},
        {"indexed compares gray", make(11, 1, 2, 3, 0x0500), make(11, 4, 5, 6, 0x0500), true},
        {"RGB equal", make(2, 1, 2, 3, 0), make(2, 1, 2, 3, 9), true},
        {"RGB extra differs", make(2, 1, 2, 3, 0, WCMYKColor(), 1), make(2, 1, 2, 3, 0, WCMYKColor(), 2), false},
        {"RGB blue differs", make(2, 1, 2, 3, 0), make(2, 1, 2, 4, 0), false},
        {"CMYK extra ignored", make(3, 0, 0, 0, 0, WCMYKColor(1, 2, 3, 4, 5)),
         make(3, 7, 7, 7, 0, WCMYKColor(1, 2, 3, 4, 6)), true},
        {"CMYK black differs", make(3, 0, 0, 0, 0, WCMYKColor(1, 2, 3, 4)), make(3, 0, 0, 0, 0, WCMYKColor(1, 2, 3, 5)),
         false},
        {"kind 4 never equal", make(4, 1, 2, 3, 4), make(4, 1, 2, 3, 4), false},
        {"kind 0 never equal", FColor(), FColor(), false},
        {"kind 7 never equal", make(7, 0, 0, 0, 0), make(7, 0, 0, 0, 0), false},
        {"kind 9 always equal", make(9, 1, 2, 3, 4), make(9, 5, 6, 7, 8), true},
        {"kind 10 always equal", make(10, 1, 0, 0, 0), make(10, 0, 0, 0, 1), true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        // Testing != as well keeps it the exact negation of ==, also for the kinds that are never
        // equal.
        EXPECT_EQ(c.a != c.b, !c.equal) << c.what;
    }
    const FColor four = make(4, 1, 2, 3, 4);
    EXPECT_FALSE(four == four); // not even to itself
}

TEST(FColorChannels, WordsAndCounts)
{
    FColor c = make(1, 0, 0, 0, 0);
    // channels() points into the colour itself, at the first word of the group its kind uses, so
    // the pointer is valid only as long as the object and must be fetched again after the kind
    // changes.
    EXPECT_EQ(c.channels(), &c.gray);
    c.kind = 2;
    EXPECT_EQ(c.channels(), &c.red);
    c.kind = 3;
    EXPECT_EQ(c.channels(), &c.cmyk.cyan);
    // The colour is a temporary that dies at the end of the statement, which is fine here as the
    // pointer is only compared with null.
    for (int k : {0, 4, 9, 10, 11})
        EXPECT_EQ(FColor(make(k, 0, 0, 0, 0), 0).channels(), nullptr) << k;
    // Unlisted kinds such as -1 and 99 count as 3 channels. A positive count does not promise
    // channel words: kind 4 gives 3 and kind 11 gives 1, yet channels() is null for both.
    const int counts[][2] = {{0, 3}, {1, 1}, {2, 3}, {3, 4}, {4, 3}, {5, 3}, {9, 1}, {10, 1}, {11, 1}, {-1, 3}, {99, 3}};
    for (const auto &kc : counts)
        EXPECT_EQ(FColor::channelCount(kc[0]), kc[1]) << kc[0];
}

TEST(FColorImage, StoredBytes)
{
    // Nearly every byte differs from its neighbours, so a swapped field or a wrong byte order
    // shows up. Words are stored low byte first: 8 bytes of RGB and extra, 4 of kind, 2 of gray,
    // 10 of inks and 24 of aux vectors make 48.
    FColor c = make(3, 0x0102, 0x0304, 0x0506, 0x0B0C, WCMYKColor(0x0D0E, 0x0F10, 0x1112, 0x1314, 0x1516), 0x0708);
    c.aux1 = TmpVec3{1, -1, 0x01020304};
    c.aux2 = TmpVec3{2, 3, -2};
    const unsigned char expect[48] = {
        0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07, // red, green, blue, extra
        0x03, 0x00, 0x00, 0x00,                         // kind
        0x0C, 0x0B,                                     // gray
        0x0E, 0x0D, 0x10, 0x0F, 0x12, 0x11, 0x14, 0x13, 0x16, 0x15, // inks and CMYK extra
        0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, // aux1
        0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, // aux2
    };
    BuffArc a;
    c.write(a);
    ASSERT_EQ(a.size(), 48);
    EXPECT_EQ(std::memcmp(a.data(), expect, 48), 0);
    a.seek(0);
    FColor back;
    back.read(a);
    expectSame(back, c, "round trip");
    // Short data is the archive's failure.
    BuffArc shortArc;
    // One byte less than an image needs, the smallest possible shortage.
    shortArc.write(expect, 47);
    shortArc.seek(0);
    EXPECT_THROW(back.read(shortArc), Err);
}

TEST(WRGBColor, Constructors)
{
    const WRGBColor g(0x4000);
    EXPECT_EQ(g.red, 0x4000);
    EXPECT_EQ(g.blue, 0x4000);
    EXPECT_EQ(g.extra, 0xFFFF);
    const WRGBColor f = WRGBColor::fromGray(7);
    EXPECT_EQ(f.green, 7);
    EXPECT_EQ(f.extra, 0xFFFF);
    const WCMYKColor ink(0x1111);
    EXPECT_EQ(ink.black, 0x1111);
    EXPECT_EQ(ink.extra, 0xFFFF);
    // The ink's extra word travels into the RGB colour. A nonzero value other than the default
    // 0xFFFF tells a copied word from a defaulted one.
    const WCMYKColor withExtra(0, 0, 0, 0, 0x0042);
    const WRGBColor fromInk(withExtra);
    EXPECT_EQ(fromInk.extra, 0x0042);
    uint16_t r, gg, b;
    cmykToRgb16(0, 0, 0, 0, &r, &gg, &b);
    EXPECT_EQ(fromInk.red, r);
}

// ---- Hypot ----------------------------------------------------------------

TEST(Hypot, TableValues)
{
    EXPECT_EQ(hypot16(0, 0), 0);
    EXPECT_EQ(hypot16(65535, 0), 65535);
    EXPECT_EQ(hypot16(0, 65535), 65535);
    EXPECT_EQ(hypot16(65535, 65535), 65535); // the sum saturates
    EXPECT_EQ(hypot16(-3, 4), hypot16(3, 4));
    EXPECT_EQ(hypot16(-30000, -40000), hypot16(30000, 40000));
    EXPECT_EQ(hypot16(65536, 0), 0); // modulo 65536
    // The lowest int is written as a difference because 2147483648 does not fit an int. Its low 16
    // bits are 0, so it wraps to 0 like 65536, and taking its magnitude must not upset the result.
    EXPECT_EQ(hypot16(-2147483647 - 1, 0), 0);
    // Off the tables' exact points the approximation stays within a few
    // hundred steps of the true length.
    for (int dx = 3000; dx < 46000; dx += 997)
        for (int dy = 3000; dy < 46000; dy += 1409) {
            // The products are formed in double because the sum of two squares near 46000 would
            // overflow an int. The cap at 65535 mirrors the saturation of hypot16; without it the
            // far corner of the grid would miss the tolerance.
            const double want = std::min(65535.0, std::sqrt(double(dx) * dx + double(dy) * dy));
            EXPECT_NEAR(hypot16(dx, dy), want, 400.0) << dx << "," << dy;
        }

    // Each square gives 255 * 255 / 255 = 255, and their sum of 510 lies beyond 8 bits, so the
    // result has to saturate instead of wrapping.
    EXPECT_EQ(hypot8(255, 255), 255);
    EXPECT_EQ(hypot8(3, 4), 0); // (9 + 16) / 255 = 0: root8[0]
    EXPECT_EQ(hypot8(0, 255), 255);
    EXPECT_EQ(hypot8(-100, 0), hypot8(100, 0));
    // Arguments wrap modulo 256, as those of hypot16 do modulo 65536.
    EXPECT_EQ(hypot8(256, 0), 0);
    // p = 100^2 / 255 = 39: floor(sqrt(39 / 255) * 255) = 99.
    EXPECT_EQ(hypot8(100, 0), 99);
}

// ---- ColorSpec and SharedPattern ---------------------------------------------

// A pattern record: kind 2, 2 samples in 3 planes, flag 0, parameters.
std::string patternRecord(int32_t length = 2, int32_t planes = 3)
{
    // Everything before the samples takes 4 * 4 + 1 + 3 * 4 = 29 bytes, a number the test of a
    // pattern without samples cuts at.
    BuffArc a;
    a.writeInt32(0);
    a.writeInt32(2);
    a.writeInt32(length);
    a.writeInt32(planes);
    a.writeUInt8(0);
    a.writeInt32(-1);
    a.writeInt32(2);
    a.writeInt32(3);
    // Six samples are written whatever length and planes say, which fits the defaults 2 * 3. Other
    // arguments therefore give a record whose counts disagree with its data, as the rejection
    // cases want.
    for (int i = 0; i < 6; ++i)
        a.writeUInt8(static_cast<uint8_t>(0x10 + i));
    return bytesOf(a);
}

// A spec record with pattern mode 1 followed by the pattern above.
std::string specRecord(const std::string &pattern = patternRecord())
{
    BuffArc a;
    // The block length leaves out its own four bytes: 2 + 4 + 3 + 4 = 13. The block thus ends at
    // offset 17, the angle and five parameters take 24 more bytes, and the pattern mode sits at
    // offset 41.
    a.writeInt32(13); // flag block: i16 flags, int32 3, 3 bytes, int32 0
    a.writeInt16(0x3F);
    a.writeInt32(3);
    a.write("abc", 3);
    a.writeInt32(0);
    a.writeFloat(45.0f);
    a.writeInt32(1); // param1..3, type, param4
    a.writeInt32(2);
    a.writeInt32(3);
    a.writeInt32(7);
    a.writeInt32(9);
    a.writeUInt8(1);
    return bytesOf(a) + pattern;
}

TEST(ColorSpecRecord, ReadsTheStoredLayout)
{
    const int before = SharedPattern::registry.count;
    {
        InArc *a = arcOf(specRecord());
        ColorSpec s(*a, nullptr);
        EXPECT_EQ(a->tell(), a->size());
        delete a;
        EXPECT_EQ(s.flags, 0x3F);
        EXPECT_EQ(s.data.count, 3);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(s.data.data), 3), "abc");
        // The data buffer must start on a 32-byte boundary, so a replacement for its allocation
        // has to keep that alignment.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(s.data.data) % 32, 0u);
        EXPECT_EQ(s.angle, 45.0f);
        EXPECT_EQ(s.param1, 1);
        EXPECT_EQ(s.param3, 3);
        EXPECT_EQ(s.type, 7);
        EXPECT_EQ(s.param4, 9);
        ASSERT_NE(s.pattern, nullptr);
        EXPECT_EQ(s.pattern->refCount, 1);
        EXPECT_EQ(s.patternKind(), 2);
        EXPECT_EQ(s.patternLength(), 2);
        EXPECT_EQ(s.pattern->planeCount, 3);
        EXPECT_EQ(s.pattern->param1, -1);
        EXPECT_EQ(s.patternFlag(), 0);
        EXPECT_EQ(s.patternSamples()[5], 0x15);
        EXPECT_EQ(SharedPattern::registry.count, before + 1);

        // Written back byte for byte.
        BuffArc out;
        // With no reference to compare against, the writer stores the pattern in full (mode 1),
        // which makes the output equal to the input.
        s.write(out, nullptr);
        EXPECT_EQ(bytesOf(out), specRecord());
    }
    // The spec held the last reference, so its destruction has to delete the pattern and take it
    // off the registry.
    EXPECT_EQ(SharedPattern::registry.count, before);
}

TEST(ColorSpecRecord, EmptyFlagBlockAndPatternModes)
{
    auto tail = [](uint8_t mode) {
        BuffArc a;
        a.writeFloat(1.5f);
        for (int i = 0; i < 5; ++i)
            a.writeInt32(i);
        a.writeUInt8(mode);
        return bytesOf(a);
    };
    const std::string zeroBlock = std::string(4, '\0');
    {
        InArc *a = arcOf(zeroBlock + tail(0));
        ColorSpec s(*a, nullptr);
        delete a;
        // Without a block the flags take the default 0x31 and the data stays empty with a null
        // pointer.
        EXPECT_EQ(s.flags, 0x31);
        EXPECT_EQ(s.data.count, 0);
        EXPECT_EQ(s.data.data, nullptr);
        EXPECT_EQ(s.pattern, nullptr);
        EXPECT_EQ(s.patternSamples(), nullptr);
        EXPECT_EQ(s.patternLength(), 0);
    }
    {
        // A negative block length also means no block.
        InArc *a = arcOf(std::string("\xff\xff\xff\xff", 4) + tail(0));
        ColorSpec s(*a, nullptr);
        delete a;
        EXPECT_EQ(s.flags, 0x31);
    }
    InArc *ra = arcOf(specRecord());
    const ColorSpec reference(*ra, nullptr);
    delete ra;
    // Mode 2 takes the pattern from the reference spec and leaves the pattern null when there is
    // none. Modes 3 and 0xFF give no pattern either way and are not errors.
    for (uint8_t mode : {2, 3, 0xFF}) {
        InArc *a = arcOf(zeroBlock + tail(mode));
        ColorSpec without(*a, nullptr);
        EXPECT_EQ(without.pattern, nullptr) << int(mode);
        a->seek(0);
        ColorSpec with(*a, &reference);
        EXPECT_EQ(with.pattern, mode == 2 ? reference.pattern : nullptr) << int(mode);
        delete a;
    }
    // Each spec that borrowed the pattern has given its reference back on leaving the loop body.
    EXPECT_EQ(reference.pattern->refCount, 1);
}

TEST(ColorSpecRecord, WriterUsesTheReferenceWhenItMatches)
{
    InArc *ra = arcOf(specRecord());
    const ColorSpec a(*ra, nullptr);
    delete ra;
    // Copying sets param1 to param3 to 0, yet the writer below still finds a match with flags
    // 0x3F, so those three parameters take no part in the comparison.
    const ColorSpec copy(a);
    BuffArc out;
    copy.write(out, &a);
    const std::string bytes = bytesOf(out);
    EXPECT_EQ(static_cast<uint8_t>(bytes.back()), 2); // mode 2, no pattern record
    InArc *in = arcOf(bytes);
    const ColorSpec back(*in, &a);
    delete in;
    EXPECT_EQ(back.pattern, a.pattern);
    // The three holders are a, copy and back: reading mode 2 shares the pattern object and adds a
    // reference instead of cloning it.
    EXPECT_EQ(a.pattern->refCount, 3);
    // A reference that differs under its own flags gives mode 1.
    ColorSpec other(a);
    // The flags 0x3F include 0x20, the bit that compares type, so this one change is enough to
    // break the match.
    other.type = 99;
    BuffArc out2;
    copy.write(out2, &other);
    const std::string mode1 = bytesOf(out2);
    ASSERT_EQ(mode1.size(), 17 + 24 + 1 + patternRecord().size());
    EXPECT_EQ(mode1[41], 1);
    EXPECT_EQ(mode1.substr(42), patternRecord());
}

// A copy is not a full duplicate: the pattern is shared by reference count, the data bytes go into
// a buffer of their own, and param1 to param3 start again at 0 while param4 is kept.
TEST(ColorSpecCopy, SharesPatternAndZeroesThreeParameters)
{
    InArc *ra = arcOf(specRecord());
    ColorSpec s(*ra, nullptr);
    delete ra;
    {
        const ColorSpec c(s);
        EXPECT_EQ(c.pattern, s.pattern);
        EXPECT_EQ(s.pattern->refCount, 2);
        EXPECT_EQ(c.param1, 0);
        EXPECT_EQ(c.param2, 0);
        EXPECT_EQ(c.param3, 0);
        EXPECT_EQ(c.param4, 9);
        EXPECT_EQ(c.type, 7);
        EXPECT_EQ(c.angle, 45.0f);
        EXPECT_EQ(c.flags, s.flags);
        EXPECT_NE(c.data.data, s.data.data);
        EXPECT_EQ(std::memcmp(c.data.data, s.data.data, 3), 0);
    }
    EXPECT_EQ(s.pattern->refCount, 1);
}

// Each flag bit switches on one comparison: 0x01 the same pattern object, 0x02 equal pattern
// content, 0x04 param4, 0x08 the data bytes, 0x10 the angle, 0x20 the type. The value 0x31
// therefore compares pattern identity, angle and type, and ignores param4 and the data.
TEST(ColorSpecCompare, FlagsSelectTheMembers)
{
    InArc *ra = arcOf(specRecord());
    ColorSpec base(*ra, nullptr);
    ra->seek(0);
    ColorSpec twin(*ra, nullptr); // equal content, another pattern object
    delete ra;

    struct Case {
        const char *what;
        uint16_t flags;
        void (*change)(ColorSpec &);
        bool equal;
    } cases[] = {
        {"0x31 against a copy with param1 changed", 0x31, [](ColorSpec &c) { c.param1 = 5; }, true},
        {"angle", 0x10, [](ColorSpec &c) { c.angle = 1.0f; }, false},
        {"angle not compared", 0x20, [](ColorSpec &c) { c.angle = 1.0f; }, true},
        {"type", 0x20, [](ColorSpec &c) { c.type = 1; }, false},
        {"param4", 0x04, [](ColorSpec &c) { c.param4 = 0; }, false},
        {"param4 not compared", 0x31, [](ColorSpec &c) { c.param4 = 0; }, true},
        {"data bytes", 0x08, [](ColorSpec &c) { c.data.bytes()[1] = 'X'; }, false},
        {"data length", 0x08, [](ColorSpec &c) { c.data.release(); }, false},
        {"no flags", 0x00, [](ColorSpec &c) {
             c.type = 1;
             c.angle = 2.0f;
         }, true},
    };
    for (const Case &t : cases) {
        // Set before the copy so that both sides carry the same flags. The copy also shares base's
        // pattern, so only the member altered by change can make them differ.
        base.flags = t.flags;
        ColorSpec other(base);
        t.change(other);
        EXPECT_EQ(base == other, t.equal) << t.what;
    }
    // Pattern identity against content.
    base.flags = 0x01;
    EXPECT_FALSE(base == twin);
    EXPECT_TRUE(base == ColorSpec(base));
    base.flags = 0x02;
    EXPECT_TRUE(base == twin);
    // twin has a pattern object of its own, so flipping one bit here leaves base's samples alone.
    twin.pattern->samples[0] ^= 1;
    EXPECT_FALSE(base == twin);
    const ColorSpec none;
    EXPECT_FALSE(base == none);
    ColorSpec none2;
    none2.flags = 0x02;
    // Two missing patterns count as equal content, whereas one missing pattern does not match an
    // existing one.
    EXPECT_TRUE(none2 == none);
    // The comparison goes by this spec's flags, not the other's.
    ColorSpec loose;
    loose.flags = 0;
    // With flags 0 nothing is compared, so the two are equal despite different types and patterns.
    // Equality is thus not symmetric: base, with flags 0x02, differs from a spec without a
    // pattern.
    EXPECT_TRUE(loose == base);
}

TEST(ColorSpecRecord, BadLengthsAreRejected)
{
    const int before = SharedPattern::registry.count;
    // Four data bytes are always written, so the consistent call would be block(14, 4, 0), as 2 +
    // 4 + 4 + 4 = 14. With 13 only 3 bytes are left for the data, and 9 is less than the 10 the
    // fixed fields need. The 64 zero bytes behind keep the archive from running out, so the
    // lengths themselves have to cause the rejection.
    auto block = [](int32_t blockLength, int32_t dataLength, int32_t extension) {
        BuffArc a;
        a.writeInt32(blockLength);
        a.writeInt16(0x31);
        a.writeInt32(dataLength);
        a.write("abcd", 4);
        a.writeInt32(extension);
        a.write(std::string(64, '\0').data(), 64);
        return bytesOf(a);
    };
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"negative data length", block(14, -1, 0)},
        {"data beyond the block", block(13, 4, 0)},
        {"data beyond the limit", block(0x7FFFFFFF, ColorSpec::kMaxDataLength + 1, 0)},
        {"block too short for its fields", block(9, 0, 0)},
        {"negative extension", block(14, 4, -1)},
        {"extension beyond the block", block(14, 4, 1)},
        {"pattern with negative length", specRecord(patternRecord(-1, 3))},
        {"pattern with negative planes", specRecord(patternRecord(2, -3))},
        {"pattern product beyond the limit", specRecord(patternRecord(1 << 20, 256))},
        {"pattern planes beyond the limit", specRecord(patternRecord(1, 257))},
        {"pattern with its samples cut", specRecord().substr(0, specRecord().size() - 1)},
    };
    for (const Case &c : cases) {
        InArc *a = arcOf(c.bytes);
        try {
            // A constructor that throws gets no destructor call for its object, so whatever was
            // acquired by then must be released on the way out. The registry count after the loop
            // would reveal a pattern left behind.
            ColorSpec s(*a, nullptr);
            ADD_FAILURE() << c.what;
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData) << c.what;
        }
        delete a;
    }
    EXPECT_EQ(SharedPattern::registry.count, before);
}

TEST(SharedPatternRecord, RoundTripAndRegistry)
{
    const int before = SharedPattern::registry.count;
    InArc *a = arcOf(patternRecord());
    SharedPattern *p = new SharedPattern(*a);
    delete a;
    EXPECT_EQ(p->refCount, 1);
    EXPECT_EQ(SharedPattern::registry.count, before + 1);
    // New patterns are appended, so the last entry is the one just read.
    EXPECT_EQ(SharedPattern::registry[SharedPattern::registry.count - 1], p);
    BuffArc out;
    p->write(out);
    EXPECT_EQ(bytesOf(out), patternRecord());
    // The pattern starts with a count of 1 that belongs to its creator. Deleting it directly is
    // right here because no spec shares it, and the destructor removes its registry entry.
    delete p;
    EXPECT_EQ(SharedPattern::registry.count, before);
    // A pattern without samples.
    InArc *e = arcOf(patternRecord(0, 3).substr(0, 29));
    SharedPattern empty(*e);
    delete e;
    // A length of 0 is valid and leaves samples null, so code that walks the samples has to go by
    // the counts.
    EXPECT_EQ(empty.samples, nullptr);
}

} // namespace

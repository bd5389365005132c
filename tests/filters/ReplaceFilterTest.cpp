// The colour replace filter on opaque references: the strongest change for
// equal colours, the band and the threshold, transparency in mode 1, filling
// in mode 2, the unknown mode and missing references; its record with and
// without its bitmaps written, read and written again to equal bytes.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/filters/ColorFilters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;

namespace {

using Tile16 = FBitmap::Tile16;
using Point = FBitmap::Point;

// A 64 x 64 RGB bitmap of one colour.
FBitmap *flat(uint16_t r, uint16_t g, uint16_t b)
{
    auto *bm = new FBitmapRGB(64, 64, 0, 16, true);
    std::vector<uint16_t> rows[3] = {std::vector<uint16_t>(64, r), std::vector<uint16_t>(64, g),
                                     std::vector<uint16_t>(64, b)};
    const uint16_t *ptrs[3] = {rows[0].data(), rows[1].data(), rows[2].data()};
    for (int y = 0; y < 64; ++y)
        bm->writeSpan(Point(0, y), 64, ptrs, false);
    return bm;
}

struct Result {
    int code;
    std::vector<int> pixel; // r, g, b, alpha of the uniform result
};

Result run(Pinsel::FilterReplace &f, std::vector<uint16_t> rgb, uint16_t a, uint16_t c = 0xFFFF)
{
    Pinsel host(nullptr, nullptr);
    f.colorModel = ColorModel(ColorModel::KindRGB); // the target's, as apply sets it
    TileSet16 planes;
    for (uint16_t v : rgb)
        planes.add(Tile16(v));
    Tile16 alpha(a), coverage(c);
    const int code = f.processTile(host, Point(0, 0), planes, alpha, coverage);
    uint16_t b[4096];
    return {code,
            {planes.tiles[0].samples(b)[100], planes.tiles[1].samples(b)[100], planes.tiles[2].samples(b)[100],
             alpha.samples(b)[100]}};
}

using V = std::vector<int>;

TEST(ReplaceFilter, ModesOnOpaqueReferences)
{
    Pinsel::FilterReplace f;
    EXPECT_EQ(run(f, {1, 2, 3}, 0xFFFF).code, 0) << "no references";
    f.fromBitmap = flat(30000, 20000, 10000);
    EXPECT_EQ(run(f, {30000, 20000, 10000}, 0xFFFF).code, 0) << "mode 1 without a to-bitmap";
    f.toBitmap = flat(40000, 0, 65535);

    // Mode 0, equal colours: shifted by the full to - from (the 16-bit
    // product x·65535 rounds x below 32768 down by one).
    EXPECT_EQ(run(f, {30000, 20000, 10000}, 0xFFFF).pixel, (V{39999, 1, 65535, 0xFFFF}));
    // Half selected: about half the shift, alpha kept.
    const V half = run(f, {30000, 20000, 10000}, 0xFFFF, 0x8000).pixel;
    EXPECT_NEAR(half[0], 35000, 2);
    EXPECT_NEAR(half[1], 10000, 2);
    EXPECT_EQ(half[3], 0xFFFF);
    // A transparent pixel is left alone by the opaque form.
    EXPECT_EQ(run(f, {30000, 20000, 10000}, 0).pixel, (V{30000, 20000, 10000, 0}));

    // Band 0x8000: a similarity below 32767 is untouched; an equal colour
    // still maps to the full change.
    f.range = 0x8000;
    const uint32_t s = colourSimilarity(std::vector<uint16_t>{30000, 20000, 40000}.data(),
                                        std::vector<uint16_t>{30000, 20000, 10000}.data(), 3);
    ASSERT_LT(s, 32767u);
    EXPECT_EQ(run(f, {30000, 20000, 40000}, 0xFFFF).pixel, (V{30000, 20000, 40000, 0xFFFF}));
    EXPECT_EQ(run(f, {30000, 20000, 10000}, 0xFFFF).pixel, (V{39999, 1, 65535, 0xFFFF}));
    f.range = 0xFFFF;

    // Mode 1: a fully matching opaque pixel becomes transparent.
    f.mode = 1;
    EXPECT_EQ(run(f, {30000, 20000, 10000}, 0xFFFF).pixel[3], 0);
    EXPECT_EQ(run(f, {30000, 20000, 10000}, 0xFFFF).code, 4);

    // Mode 2: opaque pixels stay, a transparent selected one takes the
    // to-colour at the to-alpha (opaque here).
    f.mode = 2;
    EXPECT_EQ(run(f, {1, 2, 3}, 0xFFFF).pixel, (V{1, 2, 3, 0xFFFF}));
    EXPECT_EQ(run(f, {1, 2, 3}, 0).pixel, (V{40000, 0, 65535, 0xFFFF}));
    EXPECT_EQ(run(f, {1, 2, 3}, 0, 0).pixel, (V{1, 2, 3, 0})) << "outside the selection";

    f.mode = 3;
    EXPECT_EQ(run(f, {30000, 20000, 10000}, 0xFFFF).code, 0);
}

TEST(ReplaceFilter, ToleranceOfOneOrMoreChangesNothing)
{
    Pinsel::FilterReplace f;
    f.fromBitmap = flat(30000, 20000, 10000);
    f.toBitmap = flat(0, 0, 0);
    for (float t : {1.0f, 1.5f, 7.0f, 1e30f}) {
        f.tolerance = t;
        EXPECT_EQ(f.threshold16(), 65535u) << t;
        EXPECT_EQ(run(f, {30000, 20000, 10000}, 0xFFFF).pixel, (V{30000, 20000, 10000, 0xFFFF})) << t;
    }
    f.tolerance = 0.5f;
    EXPECT_EQ(f.threshold16(), 32768u);
    f.tolerance = 0;
    // Every pixel with similarity above 0 changes.
    const V near = run(f, {30100, 20000, 10000}, 0xFFFF).pixel;
    EXPECT_LT(near[0], 30100);
}

std::vector<uint8_t> written(Pinsel::Filter &f, int version)
{
    BuffArc a(0x1000, 0x1000);
    a.version = version;
    f.writeObject(a);
    return std::vector<uint8_t>(a.data(), a.data() + a.size());
}

TEST(ReplaceFilter, RecordRoundTripsWithAndWithoutBitmaps)
{
    for (int withBitmaps = 0; withBitmaps < 2; ++withBitmaps)
        for (int version : {0, 1, 2}) {
            Pinsel::FilterReplace f;
            f.tolerance = 0.25f;
            f.range = 0x1234;
            f.mode = 2;
            if (withBitmaps) {
                f.toBitmap = flat(1, 2, 3);
                f.fromBitmap = flat(65535, 0, 7);
            }
            const std::vector<uint8_t> first = written(f, version);
            BuffArc in(0x1000, 0x1000);
            in.version = version;
            in.write(first.data(), static_cast<int>(first.size()));
            in.seek(0);
            std::unique_ptr<Pinsel::Filter> back(Pinsel::Filter::readFilter(in));
            auto *r = dynamic_cast<Pinsel::FilterReplace *>(back.get());
            ASSERT_TRUE(r) << version;
            EXPECT_EQ(r->range, 0x1234);
            EXPECT_EQ(r->mode, 2);
            EXPECT_FALSE(r->limitsToOpaqueArea());
            EXPECT_EQ(r->toBitmap != nullptr, withBitmaps == 1);
            if (version < 2)
                r->storedBlob.release();
            EXPECT_EQ(written(*r, version), first) << version << " " << withBitmaps;
        }
    // A presence word other than 0 or 1 is refused.
    Pinsel::FilterReplace f;
    std::vector<uint8_t> bytes = written(f, 0);
    bytes[bytes.size() - 12] = 2; // the to-bitmap's presence word
    BuffArc in(0x1000, 0x1000);
    in.version = 0;
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    in.seek(0);
    try {
        std::unique_ptr<Pinsel::Filter> g(Pinsel::Filter::readFilter(in));
        ADD_FAILURE() << "read";
    } catch (Err e) {
        EXPECT_EQ(e, ErrBadData);
    }
}

// The parameter block spans the five fields; reading parameters into a
// filter takes the record's fields and bitmaps, never raw bytes over the
// bitmaps' pointers.
TEST(ReplaceFilter, ParameterBlockAndReadingParametersIntoAFilter)
{
    Pinsel::FilterReplace source;
    source.tolerance = 0.5f;
    source.range = 0x4321;
    source.mode = 1;
    source.fromBitmap = flat(7, 8, 9);
    source.toBitmap = flat(1, 2, 3);
    int32_t size = 0;
    char *block = static_cast<char *>(source.paramBlock(&size));
    EXPECT_EQ(static_cast<void *>(block), static_cast<void *>(&source.range));
    EXPECT_EQ(block + size, reinterpret_cast<char *>(&source.fromBitmap + 1));

    BuffArc out(0x1000, 0x1000);
    out.version = 2;
    source.writeParams(out);
    Pinsel::FilterReplace target;
    target.toBitmap = flat(0, 0, 0); // replaced and freed
    out.seek(0);
    target.readParams(out);
    EXPECT_EQ(target.range, 0x4321);
    EXPECT_EQ(target.mode, 1);
    EXPECT_EQ(target.tolerance, 0.5f);
    ASSERT_TRUE(target.fromBitmap && target.toBitmap);
    EXPECT_NE(target.fromBitmap, source.fromBitmap);
    FColor c;
    target.fromBitmap->colorAt(Point(3, 3), c);
    EXPECT_EQ(c.red, 7);
}

} // namespace

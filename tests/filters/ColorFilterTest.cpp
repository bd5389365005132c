// The colour and mosaic filters against the independent numpy model of their
// integer rules (fixtures written at build time by tools/make-color-fixtures):
// random, sparse and uniform tiles under random and binary selections and
// alpha masks, tone curves straight and through both record layouts; plus
// the worked values.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/filters/ColorFilters.h"

#include "tests/filters/ModelFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using Tile16 = FBitmap::Tile16;
using FilterTest::fixtureFile;
using FilterTest::load;
using FilterTest::Reader;

// Appends the value lowest byte first. The unsigned cast keeps the shift free of sign extension,
// so -5 gives FB FF FF FF.
void put32(std::vector<uint8_t> &b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// A filter rebuilt from the record written at the version.
std::unique_ptr<Pinsel::Filter> throughRecord(Pinsel::Filter &f, int version)
{
    // The version is set before writing because the same archive serves both directions, and the
    // reader must see the version the writer used. The returned filter is a new object owned by
    // the caller, and f is left with its own owner.
    BuffArc a(0x1000, 0x1000);
    a.version = version;
    f.writeObject(a);
    a.seek(0);
    return std::unique_ptr<Pinsel::Filter>(Pinsel::Filter::readFilter(a));
}

// A mosaic filter from its record (they have no other constructor).
std::unique_ptr<Pinsel::Filter> mosaic(const char *name, std::initializer_list<int32_t> params)
{
    std::vector<uint8_t> b;
    // The stored length counts the terminating zero that is copied with the name: "FilterMozaic2"
    // has 13 characters and is written as 14.
    put32(b, static_cast<int32_t>(std::strlen(name)) + 1);
    b.insert(b.end(), name, name + std::strlen(name) + 1);
    // The body is collected separately because its byte count has to go into the record ahead of
    // it. The parameters sit between the two 99999999 words, in the order given.
    std::vector<uint8_t> body{1, 0, 0, 0, 1};
    put32(body, 500);
    put32(body, 99999999);
    for (int32_t v : params)
        put32(body, v);
    put32(body, 99999999);
    put32(b, static_cast<int32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    BuffArc a(0x1000, 0x1000);
    a.version = 0;
    a.write(b.data(), static_cast<int>(b.size()));
    // Writing leaves the position at the end, so reading has to start over from 0.
    a.seek(0);
    return std::unique_ptr<Pinsel::Filter>(Pinsel::Filter::readFilter(a));
}

// A 64 x 64 RGB bitmap of the next n tiles of the fixture, opaque or with
// the alpha mask of the tile after them.
FBitmap *bitmapOf(Reader &in, int n, bool withAlpha)
{
    // Tiles are taken from the fixture in stream order, the planes first and the alpha after them.
    // The rows below use planes 0 to 2, so n must be at least 3; a fourth plane would be read but
    // not written. The caller receives a raw pointer.
    auto *bm = new FBitmapRGB(64, 64, 0, 16, true);
    std::vector<std::vector<uint16_t>> planes;
    for (int i = 0; i < n; ++i)
        planes.push_back(in.tile());
    for (int y = 0; y < 64; ++y) {
        const uint16_t *rows[3] = {planes[0].data() + y * 64, planes[1].data() + y * 64, planes[2].data() + y * 64};
        bm->writeSpan(FBitmap::Point(0, y), 64, rows, false);
    }
    if (withAlpha) {
        const std::vector<uint16_t> alpha = in.tile();
        // The mask bitmap has to exist before its rows can be written through alphaMask.
        bm->createAlphaMask(0xFFFF, 16);
        for (int y = 0; y < 64; ++y) {
            const uint16_t *row = alpha.data() + y * 64;
            bm->alphaMask->writeSpan(FBitmap::Point(0, y), 64, &row, false);
        }
    }
    return bm;
}

// Each case is read strictly in sequence: id, six parameters, plane count and flags, whatever
// extra data the filter takes, the input planes, alpha, coverage, and then the expected planes and
// alpha. Nothing marks where a case starts, so one read too many or too few shifts everything
// after it.
TEST(ColorFilters, EqualTheModelSampleForSample)
{
    Reader in(fixtureFile("color.bin"));
    ASSERT_TRUE(in.file) << fixtureFile("color.bin");
    Pinsel host(nullptr, nullptr);
    int cases = 0;
    for (;;) {
        uint8_t id;
        // Running out of data at an id is the normal end of the loop; the case count at the bottom
        // catches a file that ends too early.
        if (!in.bytes(&id, 1))
            break;
        int32_t p[6];
        for (int32_t &v : p)
            v = in.int32();
        uint8_t nf[2];
        ASSERT_TRUE(in.bytes(nf, 2));
        const int n = nf[0];
        // Bit 1 asks for uniform tiles, bits 2 and 4 send a tone curve through a record of version
        // 1 or 2, and bit 8 gives the replace filter's bitmaps alpha masks.
        const int flags = nf[1];
        ASSERT_TRUE(n >= 1 && n <= 4);
        std::unique_ptr<Pinsel::Filter> f;
        switch (id) {
        case 0: {
            auto *c = new Pinsel::FilterColorBrance;
            c->tone = p[0];
            c->saturation = p[1];
            c->brightness = p[2];
            f.reset(c);
            break;
        }
        case 1: {
            auto *c = new Pinsel::FilterColorBrance3;
            c->toneRange = p[0];
            // p[1] is the number of amounts and they start at p[2], so the six parameters have
            // room for four.
            for (int i = 0; i < p[1]; ++i)
                c->amounts.add(p[2 + i]);
            f.reset(c);
            break;
        }
        case 2: {
            auto *h = new Pinsel::FilterHLS;
            h->hue = p[0];
            h->lightness = p[1];
            h->saturation = p[2];
            h->method = p[3];
            f.reset(h);
            break;
        }
        case 3: {
            auto *t = new Pinsel::FilterToneCurve;
            t->workColorType = p[0];
            uint8_t count = 0;
            ASSERT_TRUE(in.bytes(&count, 1));
            // A new tone curve filter already holds a curve, which would be applied along with
            // those of the fixture if it stayed.
            t->curves.clear();
            for (int k = 0; k < count; ++k) {
                Pinsel::FilterToneCurve::Curve c;
                c.colorType = in.int32();
                c.channel = in.int32();
                ASSERT_TRUE(in.bytes(&c.enabled, 1));
                int32_t controls[256];
                for (int32_t &v : controls)
                    v = in.int32();
                c.setControls(controls);
                t->curves.push_back(c);
            }
            f.reset(t);
            if (flags & 6) {
                // The old filter is written out before the assignment destroys it, so t must not
                // be used after this line. Version 1 wins if both bits are set.
                f = throughRecord(*t, flags & 2 ? 1 : 2);
                ASSERT_TRUE(f);
            }
            break;
        }
        case 4:
            f = mosaic("FilterMozaic2", {p[0]});
            break;
        case 6: {
            auto *r = new Pinsel::FilterReplace;
            r->mode = p[0];
            r->range = static_cast<uint16_t>(p[1]);
            // The parameter carries the raw bits of the tolerance; an ordinary assignment would
            // convert the number instead of keeping the bits.
            std::memcpy(&r->tolerance, &p[2], 4);
            r->colorModel = ColorModel(ColorModel::KindRGB);
            // The two calls read from the same stream, so the source bitmap must be loaded before
            // the target bitmap.
            r->fromBitmap = bitmapOf(in, n, flags & 8);
            r->toBitmap = bitmapOf(in, n, flags & 8);
            f.reset(r);
            break;
        }
        case 5:
            f = mosaic("FilterMozaic3", {p[0], p[1]});
            break;
        }
        // An id without a case leaves f null; the cast then gives null too and the assertion stops
        // the test.
        auto *pb = dynamic_cast<Pinsel::FilterPixBlk *>(f.get());
        ASSERT_TRUE(pb) << int(id);
        const bool uniform = flags & 1;
        TileSet16 planes;
        for (int i = 0; i < n; ++i) {
            Tile16 t;
            load(t, in.tile(), uniform);
            planes.add(t);
        }
        Tile16 alpha, coverage;
        load(alpha, in.tile(), uniform);
        load(coverage, in.tile(), uniform);
        std::vector<std::vector<uint16_t>> expected;
        // One tile more than there are planes: the last is the expected alpha, which the
        // comparison below reaches at i == n.
        for (int i = 0; i <= n; ++i)
            expected.push_back(in.tile());
        ASSERT_EQ(expected.back().size(), 4096u);

        // The tile is changed in place, so planes and alpha hold the results from here on. The
        // code returned depends on the filter: 2 for ids 0 to 3, 1 for the mosaics 4 and 5, and 4
        // for the replace filter 6.
        const int code = pb->processTile(host, FBitmap::Point(0, 0), planes, alpha, coverage);
        EXPECT_EQ(code, id == 6 ? 4 : id >= 4 ? 1 : 2);
        uint16_t buffer[4096];
        for (int i = 0; i <= n; ++i) {
            const Tile16 &got = i < n ? planes.tiles[i] : alpha;
            if (uniform) {
                EXPECT_FALSE(got.block) << "a uniform tile stays uniform";
            }
            const uint16_t *s = got.samples(buffer);
            // wrong++ runs only on a mismatch, so it counts the differing samples while first
            // keeps the index of the earliest one, or -1 if there is none.
            int wrong = 0, first = -1;
            for (int k = 0; k < 4096; ++k)
                if (s[k] != expected[static_cast<size_t>(i)][static_cast<size_t>(k)] && wrong++ == 0)
                    first = k;
            EXPECT_EQ(wrong, 0) << f->className() << " case " << cases << " p " << p[0] << " " << p[1] << " "
                                << p[2] << " " << p[3] << " planes " << n << (i < n ? " plane " : " alpha ") << i
                                << " first at " << first << ": " << (first >= 0 ? s[first] : 0) << " for "
                                << (first >= 0 ? expected[static_cast<size_t>(i)][static_cast<size_t>(first)] : 0);
        }
        ++cases;
    }
    // Without this an empty fixture file would pass, since the loop would end before comparing
    // anything.
    EXPECT_GT(cases, 100);
}

// A uniform RGB tile through the filter: the three values and the alpha.
std::vector<int> onePixel(Pinsel::FilterPixBlk &f, uint16_t r, uint16_t g, uint16_t b, uint16_t a = 0xFFFF)
{
    // Uniform tiles go in under full coverage, and the results are read from value. That is
    // meaningful only while the filter keeps uniform tiles uniform, which the fixture test checks
    // separately.
    Pinsel host(nullptr, nullptr);
    TileSet16 planes;
    for (uint16_t v : {r, g, b})
        planes.add(Tile16(v));
    Tile16 alpha(a), coverage(0xFFFF);
    f.processTile(host, FBitmap::Point(0, 0), planes, alpha, coverage);
    return {planes.tiles[0].value, planes.tiles[1].value, planes.tiles[2].value, alpha.value};
}

using V = std::vector<int>;

TEST(ColorFilters, WorkedValues)
{
    Pinsel::FilterColorBrance cb;
    cb.brightness = 128; // applied twice: 32767, then 49150
    EXPECT_EQ(onePixel(cb, 0, 0, 0), (V{49150, 49150, 49150, 65535}));
    cb.brightness = 0;
    cb.tone = 256;
    // Only red moves, half of the way from 32768 to 65536; green and blue come through as they
    // were.
    EXPECT_EQ(onePixel(cb, 32768, 5, 6), (V{49152, 5, 6, 65535}));
    cb.tone = -256;
    EXPECT_EQ(onePixel(cb, 40000, 5, 6), (V{0, 5, 6, 65535}));
    cb.tone = 0;
    cb.saturation = -256;
    // The weights add up to 256, so the shift by 8 restores the range: 9119000 >> 8 is 35621. At
    // saturation -256 the three colours all collapse to this value.
    const int l = (76 * 60000 + 151 * 30000 + 29 * 1000) >> 8;
    EXPECT_EQ(onePixel(cb, 60000, 30000, 1000), (V{l, l, l, 65535}));

    Pinsel::FilterColorBrance3 c3;
    c3.toneRange = 1;
    c3.amounts.add(256);
    c3.amounts.add(256);
    EXPECT_EQ(onePixel(c3, 16384, 65535, 16384), (V{40960, 65535, 16384, 65535})) << "two amounts: blue kept";
    // The amount for red is now negative and halves 49152 to 24576. With toneRange 2 below, the
    // same amount takes 32767 down to 0.
    c3.amounts[0] = -256;
    EXPECT_EQ(onePixel(c3, 49152, 0, 0)[0], 24576);
    c3.toneRange = 2;
    EXPECT_EQ(onePixel(c3, 32767, 0, 0)[0], 0);

    Pinsel::FilterHLS h;
    h.method = 1;
    // A full turn of the hue is 36000, so 12000 is a third of it and carries pure red to pure
    // green.
    h.hue = 12000;
    EXPECT_EQ(onePixel(h, 65535, 0, 0), (V{0, 65535, 0, 65535}));
    h.method = 2;
    // The hue of 12000 is still set; method 2 leaves the pixel alone regardless.
    EXPECT_EQ(onePixel(h, 1, 2, 3), (V{1, 2, 3, 65535}));
    h.method = 0;
    h.lightness = 100;
    EXPECT_EQ(onePixel(h, 5000, 5000, 5000), (V{5100, 5100, 5100, 65535})) << "grey: only the lightness";
    // Hues that differ by whole turns must agree: -100 is the same as 35900, and both 36000 and
    // -72000 are the same as 0.
    for (auto pair : {std::pair<int, int>{-100, 35900}, {36000, 0}, {-72000, 0}}) {
        Pinsel::FilterHLS a, b;
        a.hue = pair.first;
        b.hue = pair.second;
        a.saturation = b.saturation = 20000;
        EXPECT_EQ(onePixel(a, 50000, 20000, 9000), onePixel(b, 50000, 20000, 9000)) << pair.first;
    }
}

TEST(ColorFilters, PairsOfSamplesAreSkippedTogether)
{
    // Pixel 0 is outside the selection, pixel 1 inside: both change. Pixels
    // 2 and 3 are both outside: both stay.
    Pinsel host(nullptr, nullptr);
    Pinsel::FilterColorBrance cb;
    cb.brightness = -128;
    uint16_t r[4] = {1000, 1000, 1000, 1000}, g[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
    uint16_t *planes[3] = {r, g, b};
    uint16_t alpha[4] = {65535, 65535, 65535, 65535}, cov[4] = {0, 65535, 0, 0};
    cb.transformSamples(host, 4, 1, 8, FBitmap::Point(0, 0), 3, planes, alpha, cov);
    // Equality shows that pixel 0 gets the full change of its neighbour, not one scaled down by
    // its own coverage of 0.
    EXPECT_EQ(r[0], r[1]);
    EXPECT_NE(r[0], 1000);
    EXPECT_EQ(r[2], 1000);
    EXPECT_EQ(r[3], 1000);
}

TEST(ColorFilters, ToneCurveMatchesOnlyItsColourTypeAndPlane)
{
    Pinsel::FilterToneCurve t;
    int32_t invert[256];
    // 257 * 255 is 65535, so the controls fall evenly from 65535 at k = 0 to exactly 0 at k = 255.
    for (int k = 0; k < 256; ++k)
        invert[k] = 65535 - 257 * k;
    t.curves[0].setControls(invert);
    EXPECT_EQ(onePixel(t, 0, 100, 65535), (V{0, 100, 65535, 65535})) << "work type 0: no curve matches";
    // The work type now agrees with the curve's colour type, and channel 1 picks the middle plane,
    // so the first and third values must stay.
    t.workColorType = 2;
    t.curves[0].channel = 1;
    const V one = onePixel(t, 7, 0, 9);
    EXPECT_EQ(one[0], 7);
    EXPECT_EQ(one[2], 9);
    EXPECT_GT(one[1], 65000);
    // The identity keeps the ends.
    Pinsel::FilterToneCurve id;
    id.workColorType = 2;
    EXPECT_EQ(onePixel(id, 0, 65535, 32768)[0], 0);
    EXPECT_EQ(onePixel(id, 0, 65535, 32768)[1], 65535);
    // Two inverting curves on the same plane compose to near identity.
    t.curves.push_back(t.curves[0]);
    // The curves run one after the other: 30000 goes to about 35535 and back. The tolerance allows
    // for what the two passes lose.
    EXPECT_NEAR(onePixel(t, 0, 30000, 0)[1], 30000, 600);
}

TEST(ColorFilters, MosaicGridRestartsAtEveryTileAndOddSizesAreSafe)
{
    Pinsel host(nullptr, nullptr);
    std::vector<uint16_t> ramp(4096);
    // Each sample equals its column, so the mean of a cell tells which columns it covered.
    for (int i = 0; i < 4096; ++i)
        ramp[static_cast<size_t>(i)] = static_cast<uint16_t>(i % 64);
    for (int32_t size : {48, 0, -5, 1000, 7}) {
        std::unique_ptr<Pinsel::Filter> f = mosaic("FilterMozaic2", {size});
        auto *m = dynamic_cast<Pinsel::FilterMozaic2 *>(f.get());
        ASSERT_TRUE(m);
        TileSet16 planes;
        Tile16 t;
        t.assignSamples(ramp.data(), 0);
        planes.add(t);
        Tile16 alpha(0xFFFF), coverage(0xFFFF);
        // The tile starts at x = 64. A grid of 48 counted from the bitmap's origin would end a
        // cell after tile column 31, whereas the expected values below need the first cell to
        // cover columns 0 to 47.
        EXPECT_EQ(m->processTile(host, FBitmap::Point(64, 0), planes, alpha, coverage), 1);
        uint16_t buffer[4096];
        const uint16_t *s = planes.tiles[0].samples(buffer);
        // A size below 1 leaves the samples as they are.
        if (size < 1) {
            EXPECT_EQ(std::vector<uint16_t>(s, s + 4096), ramp) << size;
        } else if (size == 48) {
            EXPECT_EQ(s[0], 23); // mean of 0..47
            EXPECT_EQ(s[63], 55); // the last cell ends at the edge: 48..63
        } else if (size == 1000) {
            // A cell larger than the tile is cut to it, so every sample takes the mean of columns
            // 0 to 63, 31.5 cut to 31.
            EXPECT_EQ(s[0], 31);
            EXPECT_EQ(s[4095], 31);
        } else {
            EXPECT_EQ(s[62], 59); // 56..62
            EXPECT_EQ(s[63], 63); // a last cell one pixel wide
        }
    }
    // Here the first parameter is the number of cells across, not their size: 64 * 1 / 3 and 64 *
    // 2 / 3 are cut to the inner edges 21 and 42.
    std::unique_ptr<Pinsel::Filter> g = mosaic("FilterMozaic3", {3, 1});
    auto *m3 = dynamic_cast<Pinsel::FilterMozaic3 *>(g.get());
    ASSERT_TRUE(m3);
    TileSet16 planes;
    Tile16 t;
    t.assignSamples(ramp.data(), 0);
    planes.add(t);
    Tile16 alpha(0xFFFF), coverage(0xFFFF);
    m3->processTile(host, FBitmap::Point(0, 0), planes, alpha, coverage);
    uint16_t buffer[4096];
    const uint16_t *s = planes.tiles[0].samples(buffer);
    // Edges 0, 21, 42, 64.
    EXPECT_EQ(s[20], 10);
    EXPECT_EQ(s[21], 31);
    EXPECT_EQ(s[41], 31);
    // The last cell takes the remainder and is 22 columns wide; the mean of 42 to 63 is 52.5, cut
    // to 52.
    EXPECT_EQ(s[42], 52);
}

} // namespace

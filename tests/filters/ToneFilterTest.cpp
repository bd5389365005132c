// The tone filters against the independent numpy model of their integer
// rules (fixtures written at build time by tools/make-tone-fixtures): random,
// edge and uniform tiles of one, three and four planes under random and
// binary selections and alpha masks; plus the worked values.
#include "framework/filters/ToneFilters.h"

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

// Builds the filter for one fixture record and sets its fields from the two raw parameters; their
// meaning depends on the id, and ids 0 and 6 ignore both. An id without a case of its own, 6
// included, gives the white-to-transparent filter.
std::unique_ptr<Pinsel::FilterDot> makeFilter(int id, int32_t p1, int32_t p2)
{
    switch (id) {
    case 0:
        return std::make_unique<Pinsel::FilterNega>();
    case 1: {
        auto f = std::make_unique<Pinsel::FilterMono>();
        // Three 16-bit tints travel in two 32-bit words: p1 holds the first in its low half and
        // the second in its high half, p2 the third. With p1 = 0x80004000 the tints start 0x4000,
        // 0x8000. The cast to uint32_t keeps a negative p1 from shifting in sign bits.
        f->tint[0] = static_cast<uint16_t>(p1 & 0xFFFF);
        f->tint[1] = static_cast<uint16_t>(static_cast<uint32_t>(p1) >> 16);
        f->tint[2] = static_cast<uint16_t>(p2);
        return f;
    }
    case 2: {
        auto f = std::make_unique<Pinsel::FilterDigit>();
        f->levels = p1;
        return f;
    }
    case 3: {
        auto f = std::make_unique<Pinsel::FilterContrast>();
        f->contrast = p1;
        return f;
    }
    case 4: {
        auto f = std::make_unique<Pinsel::FilterBright>();
        f->brightness = p1;
        return f;
    }
    case 5: {
        auto f = std::make_unique<Pinsel::FilterBrightContrast>();
        f->brightness = p1;
        f->contrast = p2;
        return f;
    }
    default:
        return std::make_unique<Pinsel::FilterWhiteToTrns>();
    }
}

// Replays each record of the fixture file through processTile and compares all planes and the
// alpha with the model. The reading order is the file format: head, n planes, alpha, coverage,
// then n + 1 expected tiles with the alpha last. A read out of step would shift everything after
// it.
TEST(ToneFilters, EqualTheModelSampleForSample)
{
    Reader in(fixtureFile("tone.bin"));
    ASSERT_TRUE(in.file) << fixtureFile("tone.bin");
    Pinsel host(nullptr, nullptr);
    int cases = 0;
    for (;;) {
        uint8_t head[11];
        // Running out of heads is the normal end of the loop, so an empty file would pass without
        // the count check at the end.
        if (!in.bytes(head, sizeof head))
            break;
        const int id = head[0];
        int32_t p1, p2;
        // The parameters sit at the odd offsets 1 and 5, so they are copied out rather than read
        // through an int32_t pointer. They are taken in the host's byte order.
        std::memcpy(&p1, head + 1, 4);
        std::memcpy(&p2, head + 5, 4);
        const int n = head[9];
        const bool uniform = head[10] & 1;
        ASSERT_TRUE(n >= 1 && n <= 4);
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
        for (int i = 0; i <= n; ++i)
            expected.push_back(in.tile());
        // The comparison indexes 4096 samples, so the last tile read must have them all before the
        // filter runs.
        ASSERT_EQ(expected.back().size(), 4096u);

        std::unique_ptr<Pinsel::FilterDot> f = makeFilter(id, p1, p2);
        const int code = f->processTile(host, FBitmap::Point(0, 0), planes, alpha, coverage);
        // The return code is part of the contract: 1 for id 6, 2 for the other filters.
        EXPECT_EQ(code, id == 6 ? 1 : 2);
        uint16_t buffer[4096];
        for (int i = 0; i <= n; ++i) {
            // Index n stands for the alpha, matching its place at the end of expected.
            const Tile16 &got = i < n ? planes.tiles[i] : alpha;
            if (uniform) {
                EXPECT_FALSE(got.block) << "a uniform tile stays uniform";
            }
            const uint16_t *s = got.samples(buffer);
            int wrong = 0, first = -1;
            // The count goes up only on a mismatch, and the old count is 0 only at the first one.
            // Mismatches at 7 and 9 leave first = 7 and wrong = 2.
            for (int k = 0; k < 4096; ++k)
                if (s[k] != expected[static_cast<size_t>(i)][static_cast<size_t>(k)] && wrong++ == 0)
                    first = k;
            EXPECT_EQ(wrong, 0) << f->className() << " p1 " << p1 << " p2 " << p2 << " planes " << n
                                << (i < n ? " plane " : " alpha ") << i << " first at " << first << ": "
                                << (first >= 0 ? s[first] : 0) << " for "
                                << (first >= 0 ? expected[static_cast<size_t>(i)][static_cast<size_t>(first)] : 0);
        }
        ++cases;
    }
    EXPECT_GT(cases, 0);
}

// A uniform RGB tile through the filter: the three values after.
std::vector<int> onePixel(Pinsel::FilterDot &f, uint16_t r, uint16_t g, uint16_t b, uint16_t a = 0xFFFF)
{
    // The results are read from value and not through samples, which relies on uniform tiles
    // staying uniform; the model test checks that. Coverage is full, so only the alpha can hold a
    // change back.
    Pinsel host(nullptr, nullptr);
    TileSet16 planes;
    for (uint16_t v : {r, g, b})
        planes.add(Tile16(v));
    Tile16 alpha(a), coverage(0xFFFF);
    f.processTile(host, FBitmap::Point(0, 0), planes, alpha, coverage);
    return {planes.tiles[0].value, planes.tiles[1].value, planes.tiles[2].value, alpha.value};
}

TEST(ToneFilters, WorkedValues)
{
    Pinsel::FilterMono mono;
    mono.tint[0] = 65535;
    mono.tint[1] = 32768;
    mono.tint[2] = 0;
    // For white the tint 32768 comes out as 32767, while 65535 and 0 come out exact.
    EXPECT_EQ(onePixel(mono, 65535, 65535, 65535), (std::vector<int>{65535, 32767, 0, 65535}));
    mono.tint[0] = mono.tint[1] = mono.tint[2] = 30000;
    // 40000 x 30000 / 65535 is about 18310.8; the fraction is dropped, not rounded.
    EXPECT_EQ(onePixel(mono, 40000, 40000, 40000), (std::vector<int>{18310, 18310, 18310, 65535}));

    Pinsel::FilterNega nega;
    std::vector<int> twice = onePixel(nega, 1, 30000, 65535);
    // One pass gives 65535 - x in each colour plane: 30000 becomes 35535. The alpha stays.
    EXPECT_EQ(twice, (std::vector<int>{65534, 35535, 0, 65535}));

    Pinsel::FilterContrast contrast;
    // At -256 every input, dark or bright, lands on the middle value 32768.
    contrast.contrast = -256;
    EXPECT_EQ(onePixel(contrast, 0, 12345, 65535), (std::vector<int>{32768, 32768, 32768, 65535}));
    // Where the alpha is 0 nothing changes, even inside the selection.
    EXPECT_EQ(onePixel(contrast, 0, 12345, 65535, 0), (std::vector<int>{0, 12345, 65535, 0}));

    Pinsel::FilterWhiteToTrns white;
    // Only the alpha is checked for white, which must vanish. The next pixel has a plane at 0 and
    // must keep its colours and full alpha.
    EXPECT_EQ(onePixel(white, 65535, 65535, 65535)[3], 0);
    EXPECT_EQ(onePixel(white, 0, 4000, 50000), (std::vector<int>{0, 4000, 50000, 65535}));

    Pinsel::FilterDigit three;
    // With three levels the filter reports no display name and leaves the pixel as it was.
    three.levels = 3;
    EXPECT_EQ(three.displayName(), nullptr);
    EXPECT_EQ(onePixel(three, 1, 40000, 65535), (std::vector<int>{1, 40000, 65535, 65535}));
}

TEST(ToneFilters, BrightnessOnInkPlanesRemovesInk)
{
    Pinsel host(nullptr, nullptr);
    Pinsel::FilterBright bright;
    bright.brightness = 256;
    TileSet16 planes;
    // Full brightness takes each of the four planes to 0, the full 65535 as well as the small 12,
    // and the plane already at 0 must not wrap round.
    for (uint16_t v : {0, 30000, 65535, 12})
        planes.add(Tile16(v));
    Tile16 alpha(0xFFFF), coverage(0xFFFF);
    bright.processTile(host, FBitmap::Point(0, 0), planes, alpha, coverage);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(planes.tiles[i].value, 0);
}

} // namespace

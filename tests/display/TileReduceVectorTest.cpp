// The vector forms of the 2x box kernels against the plain kernel and the
// vector road's own rules, and the reducer's choice of them by the MMX
// switch.
#include "framework/core/QZGlobal.h"
#include "framework/kernels/reduce/TileReduceKernels.h"
#include "framework/kernels/reduce/TileReduceKernels_p.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace QZ;

namespace {

// Makes one 64 by 64 plane, 4096 samples in row order, each the low byte of what the generator
// returned.
std::vector<uint8_t> randomBytes(std::mt19937 &rng)
{
    std::vector<uint8_t> v(4096);
    for (uint8_t &b : v)
        b = static_cast<uint8_t>(rng());
    return v;
}

// Weights with whole equal groups (0 and not), lone zeros and threes.
std::vector<uint8_t> weightBytes(std::mt19937 &rng)
{
    std::vector<uint8_t> w(4096);
    for (int y = 0; y < 64; y += 2)
        for (int x = 0; x < 64; x += 16) {
            // A group is 2 rows of 16 weights, the unit on which the vector form decides. Kind 0
            // makes it all zero, kind 1 gives it one odd and therefore nonzero value, and kinds 2
            // and 3 fill it at random with about a third zeros.
            const unsigned kind = rng() % 4;
            const uint8_t same = kind == 0 ? 0 : static_cast<uint8_t>(rng() | 1);
            for (int r = y; r < y + 2; ++r)
                for (int c = x; c < x + 16; ++c)
                    w[r * 64 + c] = kind < 2 ? same : rng() % 3 == 0 ? 0 : static_cast<uint8_t>(rng());
        }
    return w;
}

TEST(TileReduceVector, PlainMeansAreThePlainKernels)
{
    std::mt19937 rng(115);
    for (int round = 0; round < 8; ++round) {
        const auto src = randomBytes(rng);
        // Both buffers start from the same 7s and are compared over all 4096 bytes, so a write
        // outside the reduced 32 by 32 corner by just one form shows up too, unless it happens to
        // write a 7.
        std::vector<uint8_t> a(4096, 7), b(4096, 7);
        boxReducePlain[0](a.data(), src.data());
        detail::boxPlain2Vector(b.data(), src.data());
        ASSERT_EQ(a, b);
    }
}

TEST(TileReduceVector, WeightedMeansFollowTheVectorRules)
{
    std::mt19937 rng(1152);
    int threes = 0, differ = 0;
    for (int round = 0; round < 8; ++round) {
        const auto src = randomBytes(rng), w = weightBytes(rng), before = randomBytes(rng);
        std::vector<uint8_t> got = before, plain = before;
        detail::boxWeighted2Vector(got.data(), src.data(), w.data());
        boxReduceWeighted[0](plain.data(), src.data(), w.data());
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // The first index is the top left of the four source samples, the second the start
                // of the weight group around them. For x = 13, y = 3 they are 6 * 64 + 26 = 410
                // and 6 * 64 + 16 = 400.
                const int at = 2 * y * 64 + 2 * x, g = 2 * y * 64 + x / 8 * 16;
                bool equal = true;
                for (int r = 0; r < 2; ++r)
                    for (int c = 0; c < 16; ++c)
                        equal = equal && w[g + r * 64 + c] == w[g];
                const int o[4] = {at, at + 1, at + 64, at + 65};
                unsigned sum = 0, count = 0;
                for (int k : o)
                    if (w[k]) {
                        sum += src[k];
                        ++count;
                    }
                unsigned want;
                // An equal group of zeros writes 0, while four zeros in a mixed group leave the
                // old byte, which is why the buffers start from random content. Three samples are
                // scaled by 21845 / 65536, slightly less than a third.
                if (equal)
                    want = w[g] ? (src[o[0]] + src[o[1]] + src[o[2]] + src[o[3]]) / 4 : 0;
                else if (count == 0)
                    want = before[y * 64 + x];
                else if (count == 3)
                    want = sum * 21845 >> 16;
                else
                    want = sum / count;
                ASSERT_EQ(got[y * 64 + x], want) << round << " " << x << "," << y;
                threes += !equal && count == 3;
                differ += got[y * 64 + x] != plain[y * 64 + x];
            }
    }
    // The random data must have reached a three-weight output and a place where the two forms
    // part, or the loop above would have shown nothing about the difference.
    EXPECT_GT(threes, 0);
    EXPECT_GT(differ, 0);
}

// Through the reducer: a three-weight mean whose sum is a multiple of 3 is
// one less on the vector road.
TEST(TileReduceVector, ReducerTakesTheVectorFormWithTheSwitch)
{
    TileBuf8 tiles, weights;
    tiles.allocate(4);
    weights.allocate(4);
    for (int i = 0; i < 4; ++i) {
        uint8_t *s = tiles.records[i].writableData(false);
        uint8_t *w = weights.records[i].writableData(false);
        for (int k = 0; k < 4096; ++k) {
            s[k] = 30;
            w[k] = 255;
        }
        w[1] = 0; // output (0, 0): three samples of 30, sum 90
    }
    const int saved = theGlobal.useMMX;
    for (int mmx : {0, 1}) {
        theGlobal.useMMX = mmx;
        PixBlk8<64, 64> out;
        boxReduceTiles8(2, tiles, &weights, out);
        ASSERT_NE(out.block, nullptr);
        // 90 * 21845 is 1966050, just below 30 * 65536, so the shift gives 29, while the plain
        // division gives 30.
        EXPECT_EQ(out.data()[0], mmx ? 29 : 30);
        // Output (1, 0) shares the mixed group but has four nonzero weights, so 120 / 4 is 30
        // either way.
        EXPECT_EQ(out.data()[1], 30);
    }
    theGlobal.useMMX = saved;
}

} // namespace

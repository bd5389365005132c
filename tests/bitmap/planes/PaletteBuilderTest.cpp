// The palette builder: exact colours in order of first appearance, the
// one-too-many rule, fixed colours, the median cut and the inverse map.
#include "framework/bitmap/planes/PaletteBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using namespace QZ;
namespace PB = QZ::PaletteBuilder;

namespace {

using RGB = std::array<uint8_t, 3>;

// One picture of w x h pixels given row by row; masked-out pixels carry 0.
class Picture : public PB::RowSource {
public:
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h)), mask(static_cast<size_t>(w * h), 1) {}
    void row(int y, int w, uint8_t *buffer, int) override
    {
        for (int x = 0; x < w; ++x) {
            const RGB &p = pixels[static_cast<size_t>(y * width + x)];
            buffer[x] = p[0];
            buffer[w + x] = p[1];
            buffer[2 * w + x] = p[2];
            buffer[3 * w + x] = mask[static_cast<size_t>(y * width + x)];
        }
    }
    int width, height;
    std::vector<RGB> pixels;
    std::vector<uint8_t> mask;
};

struct Result {
    int exact;
    std::vector<RGB> colours;
    std::unique_ptr<uint16_t[]> inverse;
};

Result build(Picture &p, int n, const std::vector<RGB> &fixed = {}, int sortMode = 0)
{
    Result r;
    uint8_t palette[768];
    int count = 0, bits = 0;
    uint16_t *inverse = nullptr;
    r.exact = PB::buildPalette(&p.width, &p.height, 1, p, n, palette, &count,
                               fixed.empty() ? nullptr : &fixed[0][0], static_cast<int>(fixed.size()), &inverse, &bits,
                               sortMode, nullptr);
    r.inverse.reset(inverse);
    EXPECT_EQ(bits, 32);
    for (int i = 0; i < count; ++i)
        r.colours.push_back(RGB{palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]});
    return r;
}

int cell(const RGB &c) { return (c[2] >> 3) * 1024 + (c[1] >> 3) * 32 + (c[0] >> 3); }

TEST(PaletteBuilder, FewColoursComeExactInOrderOfFirstAppearance)
{
    Picture p(20, 20);
    std::vector<RGB> order;
    for (int i = 0; i < 400; ++i) {
        const int k = (i * 7) % 200; // each of 200 colours twice, in a scrambled order
        p.pixels[static_cast<size_t>(i)] = RGB{uint8_t(k), uint8_t(255 - k), uint8_t(k * 3)};
        if (i < 200)
            order.push_back(p.pixels[static_cast<size_t>(i)]);
    }
    Result r = build(p, 256);
    EXPECT_EQ(r.exact, 1);
    EXPECT_EQ(r.colours, order);
    // Every colour's cell maps to an entry with that cell (the exact one, or
    // an earlier one sharing the cell).
    for (const RGB &c : order)
        EXPECT_EQ(cell(r.colours[r.inverse[static_cast<size_t>(cell(c))]]), cell(c));
}

TEST(PaletteBuilder, OneColourTooManyDropsTheRarestOfTheLeastPopulatedCell)
{
    // 257 colours: 256 of them in distinct cells with 4 pixels each, and the
    // last two sharing a cell of 3 pixels: the colour seen once goes.
    Picture p(1, 1024 + 3);
    size_t at = 0;
    std::vector<RGB> expected;
    for (int i = 0; i < 255; ++i) {
        const RGB c{uint8_t((i % 32) * 8), uint8_t((i / 32) * 8), 0};
        for (int k = 0; k < 4; ++k)
            p.pixels[at++] = c;
        expected.push_back(c);
    }
    const RGB twice{200, 200, 201}, once{201, 200, 200};
    p.pixels[at++] = twice;
    p.pixels[at++] = once;
    p.pixels[at++] = twice;
    expected.push_back(twice);
    p.height = static_cast<int>(at);
    Result r = build(p, 256);
    EXPECT_EQ(r.exact, 1);
    EXPECT_EQ(r.colours, expected);
}

TEST(PaletteBuilder, FixedColoursCoveringThePictureAreThePalette)
{
    std::vector<RGB> fixed;
    for (int i = 0; i < 16; ++i)
        fixed.push_back(RGB{uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 5)});
    Picture p(16, 4);
    for (size_t i = 0; i < p.pixels.size(); ++i)
        p.pixels[i] = fixed[(i * 5) % 16];
    Result r = build(p, 256, fixed);
    EXPECT_EQ(r.exact, 1);
    EXPECT_EQ(r.colours, fixed);
}

TEST(PaletteBuilder, ManyColoursAreQuantisedAroundFixedOnes)
{
    Picture p(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            p.pixels[static_cast<size_t>(y * 64 + x)] = RGB{uint8_t(x * 4), uint8_t(y * 4), uint8_t((x + y) * 2)};
    Result r = build(p, 16);
    EXPECT_EQ(r.exact, 0);
    ASSERT_EQ(r.colours.size(), 16u);
    // Each computed colour is widened from 5 bits: its low 3 bits repeat its top ones.
    for (const RGB &c : r.colours)
        for (uint8_t v : c)
            EXPECT_EQ(v & 7, v >> 5);

    const std::vector<RGB> fixed{RGB{0, 0, 0}, RGB{255, 255, 255}};
    Result f = build(p, 16, fixed, 2);
    EXPECT_EQ(f.exact, 0);
    ASSERT_GE(f.colours.size(), 3u);
    ASSERT_LE(f.colours.size(), 16u);
    EXPECT_EQ(f.colours[0], fixed[0]);
    EXPECT_EQ(f.colours[1], fixed[1]);
    // Sorted after the fixed entries, by luminance.
    auto lum = [](const RGB &c) { return (76 * c[0] + 151 * c[1] + 29 * c[2]) >> 8; };
    for (size_t i = 3; i < f.colours.size(); ++i)
        EXPECT_LE(lum(f.colours[i - 1]), lum(f.colours[i]));
    // The inverse map follows the sort: black's cell names black.
    EXPECT_EQ(f.inverse[0], 0);
}

TEST(PaletteBuilder, InverseMapOfOneColourIsAllZero)
{
    const uint8_t one[3] = {12, 200, 99};
    std::vector<uint16_t> inv(PB::kCells, 77);
    PB::buildInverseColorMap(one, 1, inv.data(), 3, nullptr);
    for (uint16_t v : inv)
        ASSERT_EQ(v, 0);
}

TEST(PaletteBuilder, InverseMapGivesNearestEntryAndEarlierWinsTies)
{
    // Entries 1 and 2 share a cell: entry 1 keeps it. Unused entry 3 is left out.
    const uint8_t pal[5 * 4] = {0, 0, 0, 0, 250, 250, 250, 0, 252, 252, 252, 0, 100, 100, 100, 0, 0, 0, 255, 0};
    const uint8_t used[5] = {1, 1, 1, 0, 1};
    std::vector<uint16_t> inv(PB::kCells);
    PB::buildInverseColorMap(pal, 5, inv.data(), 4, used);
    const int cells[5][3] = {{0, 0, 0}, {31, 31, 31}, {31, 31, 31}, {12, 12, 12}, {0, 0, 31}};
    for (int c = 0; c < PB::kCells; ++c) {
        const int r = c & 31, g = (c >> 5) & 31, b = c >> 10;
        int best = -1, bestD = 0;
        for (int e = 0; e < 5; ++e) {
            if (!used[e])
                continue;
            const int d = (r - cells[e][0]) * (r - cells[e][0]) + (g - cells[e][1]) * (g - cells[e][1]) +
                          (b - cells[e][2]) * (b - cells[e][2]);
            if (best < 0 || d < bestD) {
                best = e;
                bestD = d;
            }
        }
        const int got = inv[static_cast<size_t>(c)];
        const int gd = (r - cells[got][0]) * (r - cells[got][0]) + (g - cells[got][1]) * (g - cells[got][1]) +
                       (b - cells[got][2]) * (b - cells[got][2]);
        ASSERT_EQ(gd, bestD) << c;
    }
    EXPECT_EQ(inv[32767], 1);
    EXPECT_NE(inv[12 * 1024 + 12 * 32 + 12], 3);
}

} // namespace

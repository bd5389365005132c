// The vector moves between interleaved pixel rows and plane rows against the
// plain forms: the same bytes on every width around the vector steps, and no
// byte written outside the rows.
#include "framework/bitmap/jpeg/Interleave_p.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace QZ;

namespace {

const int kWidths[] = {0, 1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 95, 96, 97, 255, 601, 6000};

// Rows with a guard band either side, filled with a marker.
struct Rows {
    static constexpr int kGuard = 32;
    explicit Rows(int n, int width) : bytes(static_cast<size_t>(n), std::vector<uint8_t>(width + 2 * kGuard, 0xA5))
    {
        for (auto &b : bytes)
            ptrs.push_back(b.data() + kGuard);
    }
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<uint8_t *> ptrs;
};

TEST(Interleave, SplitMatchesThePlainForm)
{
    std::mt19937 rng(7);
    for (int n : {3, 4})
        for (int w : kWidths)
            for (int fill = 0; fill < 3; ++fill) {
                // Random, all ones and all zeros: every bit of every lane.
                std::vector<uint8_t> pixels(static_cast<size_t>(w) * n + 1);
                for (auto &p : pixels)
                    p = fill == 0 ? static_cast<uint8_t>(rng()) : fill == 1 ? 0xFF : 0;
                Rows plain(n, w), fast(n, w);
                jpegrows::splitPlain(pixels.data(), w, n, plain.ptrs.data());
                jpegrows::sse2::split(pixels.data(), w, n, fast.ptrs.data());
                EXPECT_EQ(plain.bytes, fast.bytes) << "n " << n << " width " << w;
            }
}

TEST(Interleave, JoinMatchesThePlainFormAndUndoesSplit)
{
    std::mt19937 rng(8);
    for (int n : {3, 4})
        for (int w : kWidths) {
            Rows planes(n, w);
            for (auto &b : planes.bytes)
                for (auto &v : b)
                    v = static_cast<uint8_t>(rng());
            std::vector<const uint8_t *> rows(planes.ptrs.begin(), planes.ptrs.end());
            const size_t bytes = static_cast<size_t>(w) * n;
            std::vector<uint8_t> plain(bytes + 64, 0x5A), fast(bytes + 64, 0x5A);
            jpegrows::joinPlain(plain.data() + 32, w, n, rows.data());
            jpegrows::sse2::join(fast.data() + 32, w, n, rows.data());
            EXPECT_EQ(plain, fast) << "n " << n << " width " << w;

            Rows back(n, w);
            jpegrows::sse2::split(fast.data() + 32, w, n, back.ptrs.data());
            for (int c = 0; c < n; ++c)
                EXPECT_TRUE(std::equal(back.ptrs[c], back.ptrs[c] + w, planes.ptrs[c])) << "n " << n << " width " << w;
        }
}

// The SSSE3 forms (three samples; four go to the SSE2 forms) and the
// coders' road, on the same rows, against the plain forms.
TEST(Interleave, ShuffleFormsMatchThePlainForms)
{
    if (!jpegrows::ssse3::available())
        GTEST_SKIP() << "no SSSE3 on this processor";
    std::mt19937 rng(9);
    for (int n : {3, 4})
        for (int w : kWidths) {
            std::vector<uint8_t> pixels(static_cast<size_t>(w) * n + 1);
            for (auto &p : pixels)
                p = static_cast<uint8_t>(rng());
            Rows plain(n, w), fast(n, w), road(n, w);
            jpegrows::splitPlain(pixels.data(), w, n, plain.ptrs.data());
            jpegrows::ssse3::split(pixels.data(), w, n, fast.ptrs.data());
            jpegrows::split(pixels.data(), w, n, road.ptrs.data());
            EXPECT_EQ(plain.bytes, fast.bytes) << "split, n " << n << " width " << w;
            EXPECT_EQ(plain.bytes, road.bytes) << "split, n " << n << " width " << w;

            std::vector<const uint8_t *> rows(plain.ptrs.begin(), plain.ptrs.end());
            const size_t bytes = static_cast<size_t>(w) * n;
            std::vector<uint8_t> want(bytes + 64, 0x5A), got(bytes + 64, 0x5A), viaRoad(bytes + 64, 0x5A);
            jpegrows::joinPlain(want.data() + 32, w, n, rows.data());
            jpegrows::ssse3::join(got.data() + 32, w, n, rows.data());
            jpegrows::join(viaRoad.data() + 32, w, n, rows.data());
            EXPECT_EQ(want, got) << "join, n " << n << " width " << w;
            EXPECT_EQ(want, viaRoad) << "join, n " << n << " width " << w;
        }
    // Turned off, the road is the SSE2 form's.
    const bool was = jpegrows::ssse3::allow(false);
    EXPECT_FALSE(jpegrows::ssse3::available());
    jpegrows::ssse3::allow(was);
}

} // namespace

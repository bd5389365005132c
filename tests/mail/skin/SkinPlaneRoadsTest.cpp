// The skin planes' vector row kernels against the plain ones, byte for
// byte, over random rows of every length around the vector width and over
// the values where the rules change case (0, 1, 127, 128, 254, 255).
#include "mail/skin/SkinPlane8_p.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

namespace plain = QZ::skinrows;
namespace sse2 = QZ::skinrows::sse2;

// One set of input rows, all of the same length. The tests never hand these vectors to a kernel as
// output. They copy d first, so both kernels start from the same bytes.
struct Rows {
    std::vector<uint8_t> d, s, m;
};

Rows randomRows(std::mt19937 &rng, int n)
{
    static const uint8_t edges[] = {0, 1, 127, 128, 129, 254, 255};
    // Two low bits decide the case, so about a quarter of the bytes are edge values. The bits
    // above them pick which: r = 4 gives index 1, the value 1. Other bytes come from bits 8 to 15.
    auto pick = [&]() -> uint8_t {
        const unsigned r = rng();
        return (r & 3) == 0 ? edges[(r >> 2) % 7] : static_cast<uint8_t>(r >> 8);
    };
    Rows r;
    for (int i = 0; i < n; ++i) {
        r.d.push_back(pick());
        r.s.push_back(pick());
        r.m.push_back(pick());
    }
    // Runs of one mask value, which the vector roads take apart.
    if (n >= 16 && (rng() & 1))
        std::fill(r.m.begin(), r.m.begin() + 16, (rng() & 1) ? 0 : 255);
    // The zero run fills the second block of sixteen, so it needs 32 elements; a shorter row would
    // be written past its end.
    if (n >= 32 && (rng() & 1))
        std::fill(r.d.begin() + 16, r.d.begin() + 32, 0);
    return r;
}

TEST(SkinPlaneRoads, VectorKernelsEqualThePlainRules)
{
    // The fixed seed gives the same rows on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        // Lengths run from 0 to 69, covering empty rows, rows below sixteen and remainders after
        // whole blocks. The 400 rounds visit each length at least five times.
        const int n = round % 70;
        const Rows r = randomRows(rng, n);
        const uint8_t v = static_cast<uint8_t>(rng()), o = static_cast<uint8_t>(rng());
        {
            auto a = r.d, b = r.d;
            plain::maskedRow(a.data(), r.s.data(), r.m.data(), n);
            sse2::maskedRow(b.data(), r.s.data(), r.m.data(), n);
            ASSERT_EQ(a, b) << "masked " << n;
        }
        for (bool hard : {false, true}) {
            auto a = r.d, b = r.d;
            plain::maskedValueRow(a.data(), v, r.m.data(), n, hard);
            sse2::maskedValueRow(b.data(), v, r.m.data(), n, hard);
            ASSERT_EQ(a, b) << "masked value " << n << " " << hard;
        }
        {
            auto a = r.d, b = r.d;
            plain::weightedRow(a.data(), r.s.data(), o, n);
            sse2::weightedRow(b.data(), r.s.data(), o, n);
            ASSERT_EQ(a, b) << "weighted " << n << " " << int(o);
        }
        {
            auto a = r.d, b = r.d;
            plain::weightedValueRow(a.data(), v, o, n);
            sse2::weightedValueRow(b.data(), v, o, n);
            ASSERT_EQ(a, b) << "weighted value " << n;
        }
        for (bool update : {false, true}) {
            auto a = r.d, b = r.d;
            // The two outputs start with different values, so an entry that both kernels leave
            // unwritten stays 1 against 2 and fails the comparison.
            std::vector<uint8_t> sa(n, 1), sb(n, 2);
            plain::coverRow(a.data(), r.s.data(), sa.data(), n, update);
            sse2::coverRow(b.data(), r.s.data(), sb.data(), n, update);
            ASSERT_EQ(a, b) << "cover " << n << " " << update;
            ASSERT_EQ(sa, sb) << "cover share " << n;
        }
    }
}

TEST(SkinPlaneRoads, CoverageOfEveryPairEqualsThePlainRule)
{
    // All 65536 pairs of coverage a and new coverage b, sixteen at a time.
    for (int a = 0; a < 256; ++a) {
        // The destination rows are rebuilt for each a because coverRow may change them. Index i
        // holds b = i, so with a = 3 entry 200 tests the pair (3, 200).
        std::vector<uint8_t> b(256), pa(256, static_cast<uint8_t>(a)), va(256, static_cast<uint8_t>(a));
        for (int i = 0; i < 256; ++i)
            b[i] = static_cast<uint8_t>(i);
        std::vector<uint8_t> ps(256), vs(256);
        plain::coverRow(pa.data(), b.data(), ps.data(), 256, true);
        sse2::coverRow(va.data(), b.data(), vs.data(), 256, true);
        ASSERT_EQ(pa, va) << a;
        ASSERT_EQ(ps, vs) << a;
    }
}

} // namespace

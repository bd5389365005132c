#pragma once
// The processor switches in tests. The host tests run twice (TestMain.cpp):
// with the switches off, the plain roads, and on, every vector road the
// processor has, as the programs run. A test that holds its values on both
// says what it holds the vector road to with these.
#include "framework/core/QZGlobal.h"

namespace QZTest {

// Whether this run takes the vector roads.
inline bool vectorRoads() { return QZ::theGlobal.useMMX != 0; }

// The switches for one scope, put back afterwards.
class Switches {
public:
    Switches(int mmx, int sse) : mmx_(QZ::theGlobal.useMMX), sse_(QZ::theGlobal.useSSE)
    {
        QZ::theGlobal.useMMX = mmx;
        QZ::theGlobal.useSSE = sse;
    }
    ~Switches()
    {
        QZ::theGlobal.useMMX = mmx_;
        QZ::theGlobal.useSSE = sse_;
    }
    Switches(const Switches &) = delete;
    Switches &operator=(const Switches &) = delete;

private:
    int mmx_, sse_;
};

// The vector road's 16-bit mixes of x toward s (MixKernels_sse2.cpp), spelled
// plainly. By one weight w: h(v) = (v + 1) >> 1 from 32768 up, else v >> 1;
// r = (s >> 1) h(w) / 65536 + (x >> 1) h(65535 - w) / 65536; (r << 2) | (r >> 12).
inline unsigned vectorWeightMix16(unsigned x, unsigned s, unsigned w)
{
    auto h = [](unsigned v) { return v >= 32768 ? (v + 1) >> 1 : v >> 1; };
    const unsigned r = (s >> 1) * h(w) / 65536 + (x >> 1) * h(65535 - w) / 65536;
    return ((r << 2) | (r >> 12)) & 0xFFFF;
}
// By each sample's own mask m, in fours of samples (x = 4k .. 4k + 3 of a
// tile row): a four whose masks are all full takes the source; a mask of 0
// keeps x; otherwise q = m >> 2, plus 1 above 8191; r = (s >> 1) q / 65536 +
// (x >> 1) (16384 - q) / 65536; (r << 3) | (r >> 10).
inline unsigned vectorMaskMix16(unsigned x, unsigned s, unsigned m, bool fourFull)
{
    if (fourFull)
        return s;
    if (m == 0)
        return x;
    const unsigned q = (m >> 2) + ((m >> 2) > 8191 ? 1 : 0);
    const unsigned r = (s >> 1) * q / 65536 + (x >> 1) * (16384 - q) / 65536;
    return ((r << 3) | (r >> 10)) & 0xFFFF;
}
// So a sample of full mask in a four with other masks is not copied: it
// takes s with its low three bits replaced by its top three (4369 gives
// 4368, 14550 gives 14545).
inline unsigned fullMaskInMixedFour(unsigned s) { return vectorMaskMix16(0, s, 0xFFFF, false); }

// How far a 16-bit mix by mask on the vector road may lie from the plain
// formula: r is short by less than 2 (two floors) and 8 r by less than 16,
// halving the inputs loses at most 1, the weight q / 16384 stands for
// m / 65535 within 4, and the low three bits add up to 7.
constexpr int kVectorMaskMixError = 24;

// Whether the four of tile column x lies wholly in the columns left .. right.
inline bool fourWithin(int x, int left, int right) { return (x & ~3) >= left && (x | 3) <= right; }

} // namespace QZTest

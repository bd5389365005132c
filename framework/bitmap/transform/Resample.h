#pragma once
#include <cstdint>

namespace QZ {

class FBitmap;
class Progress;

// One entry of an axis table: output sample i sits at source sample index
// with weight / 256 of it (enlarging: the rest on index + 1).
struct ResampleEntry {
    int32_t index;
    int32_t weight;
};

// The n + 1 entries of an axis of n output and m source samples (n, m >= 1):
// n = m the identity, enlarging f = i (m - 1) / (n - 1), shrinking f = i m / n
// (f = i / scale when scale is not 0); index trunc(f), weight
// 256 - trunc(frac(f) 256); the closing entry is (m - 1, 0).
void resampleAxis(ResampleEntry *entries, int n, int m, float scale);

// The shape-preserving cubic between p0 and p1 at t (0..1), steered by the
// outer neighbours pm and p2; never leaves the range of p0 and p1.
float monotoneCubic(float pm, float p0, float p1, float p2, float t);

// A copy of a bitmap with pixels at another size. Quality: 0 box when
// shrinking, linear when enlarging; 1 nearest; 2 as 0 (the display's scaled
// renderer is not in this program yet); 3 box or the smooth cubic. Indexed
// bitmaps always take the nearest sample. A non-zero scale replaces that
// size by ceil(scale x source size). With withMask the alpha mask goes
// along and weights the colours. The same size shares the tiles.
// None for a bitmap without planes or a size below 1. Throws ErrNoMemory
// and, from the progress object, ErrCancelled; the half-built copy is
// deleted then.
FBitmap *resample(FBitmap &source, int width, int height, bool withMask, int quality, Progress *progress,
                  float xScale, float yScale);

} // namespace QZ

/*
 * Reduces n x n colour triples to one by running the single-tile reduction on red, green and blue
 * in turn, with one template for both depths.
 */
#include "framework/tiles/TileRGB.h"

#include "framework/core/ScratchBuf.h"

namespace QZ {

namespace {

template <class Triple, class Tile>
void reducePlanes(Triple &self, int n, const Triple *const *sources, const Tile *const *masks, bool sampleOnly)
{
    // Must come before the squaring: n = -2 would otherwise pass as a count of 4.
    if (n < 1)
        return;
    const int count = n * n;
    ScratchBuf<const Tile *, 1> planes(count);
    for (int p = 0; p < 3; ++p) {
        // The list is refilled for each plane, while the masks stay the same for all three.
        for (int i = 0; i < count; ++i)
            planes.data[i] = &sources[i]->plane(p);
        self.plane(p).reduceFrom(n, planes.data, masks, sampleOnly);
    }
}

} // namespace

void TileRGB8::reduceFrom(int n, const TileRGB8 *const *sources, const PixBlk8<64, 64> *const *masks,
                          bool sampleOnly)
{
    reducePlanes(*this, n, sources, masks, sampleOnly);
}

void TileRGB16::reduceFrom(int n, const TileRGB16 *const *sources, const PixBlk16<64, 64> *const *masks,
                           bool sampleOnly)
{
    reducePlanes(*this, n, sources, masks, sampleOnly);
}

} // namespace QZ

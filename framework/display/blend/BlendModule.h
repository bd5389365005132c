#pragma once
#include "framework/core/Array.h"
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

// An external blend module (blend type 4096): a record of the registry that
// the block compositors hand a tile to. Nothing registers a module yet: the
// registry stays empty, so every index is outside it and every road returns 0
// with its outputs untouched.
class BlendModule {
public:
    using Tile16 = PixBlk16<64, 64>;
    using Tile8 = PixBlk8<64, 64>;

    // The records, a module's index being its position.
    static Array<BlendModule *> &registry();

    // Module roads of the block compositors: parameters is the layer's
    // parameter block (pointer and length). An index outside the registry
    // returns 0 and leaves the outputs as they were.
    static int blendPlane16(int index, const Tile16 &backdrop, const Tile16 &layer, Tile16 &out,
                            const void *parameters, int parameterLength, bool inverted);
    static int blendPlane8(int index, const Tile8 &backdrop, const Tile8 &layer, Tile8 &out,
                           const void *parameters, int parameterLength, bool inverted);
    static int blendColor16(int index, const Tile16 *const backdrop[3], const Tile16 *const layer[3],
                            Tile16 *const out[3], const void *parameters, int parameterLength);
    static int blendColor8(int index, const Tile8 *const backdrop[3], const Tile8 *const layer[3],
                           Tile8 *const out[3], const void *parameters, int parameterLength);
    static int blendCmyk16(int index, const Tile16 *const backdrop[4], const Tile16 *const layer[4],
                           Tile16 *const out[4], const void *parameters, int parameterLength);
    static int blendCmyk8(int index, const Tile8 *const backdrop[4], const Tile8 *const layer[4],
                          Tile8 *const out[4], const void *parameters, int parameterLength);
};

} // namespace QZ

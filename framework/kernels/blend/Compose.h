#pragma once
#include "framework/kernels/blend/BlendTiles.h"
#include "framework/kernels/blend/BlitParam.h"
#include "framework/tiles/PixBlk.h"

namespace QZ {

class ColorModel;
class TileSet8;
class TileSet16;

// The compose front ends: bring the planes of a source layer into a
// destination at one 64x64 tile position, in place. They choose the block
// compositor (per plane, RGB or CMYK whole colour), the colour space the
// blend is computed in (through RGB where the models differ) and how the
// result reaches the destination: by the copy weight for blend type 1, by
// the mix by coverage ratio (backdrop coverage, layer coverage) otherwise.
// Plain conversion between models is blend type 1 with a full weight.
//
// The masks are only read. A uniform-0 copy weight with type 1, a uniform-0
// layer coverage or an empty source changes nothing; a uniform-0 backdrop
// coverage turns a blend into a copy. A multi-channel model (kind 4) has no
// colour: such planes are composed plane by plane onto an equal model and
// never converted, any other pairing with it leaves the destination as it
// was. Allocation failures (ErrNoMemory, ErrNoTileMemory) pass through and
// leave the planes already written.
void composeTiles16(TileSet16 &destination, const ColorModel &destinationModel, const TileSet16 &source,
                    const ColorModel &sourceModel, const PixBlk16<64, 64> &copyWeight, BlitParam descriptor,
                    const PixBlk16<64, 64> &backdropCoverage, const PixBlk16<64, 64> &layerCoverage);
void composeTiles8(TileSet8 &destination, const ColorModel &destinationModel, const TileSet8 &source,
                   const ColorModel &sourceModel, const PixBlk8<64, 64> &copyWeight, BlitParam descriptor,
                   const PixBlk8<64, 64> &backdropCoverage, const PixBlk8<64, 64> &layerCoverage);

// The per-plane front end with its two-input dispatcher (none for a copy).
void composePlanes16(TileSet16 &destination, const ColorModel &destinationModel, const TileSet16 &source,
                     const ColorModel &sourceModel, const PixBlk16<64, 64> &copyWeight, BlendTilesFn16 dispatcher,
                     BlitParam descriptor, const PixBlk16<64, 64> &backdropCoverage,
                     const PixBlk16<64, 64> &layerCoverage);
void composePlanes8(TileSet8 &destination, const ColorModel &destinationModel, const TileSet8 &source,
                    const ColorModel &sourceModel, const PixBlk8<64, 64> &copyWeight, BlendTilesFn8 dispatcher,
                    BlitParam descriptor, const PixBlk8<64, 64> &backdropCoverage,
                    const PixBlk8<64, 64> &layerCoverage);

// The coupled front end (whole-colour codes and coupled modules).
void composeCoupled16(TileSet16 &destination, const ColorModel &destinationModel, const TileSet16 &source,
                      const ColorModel &sourceModel, const PixBlk16<64, 64> &copyWeight, BlitParam descriptor,
                      const PixBlk16<64, 64> &backdropCoverage, const PixBlk16<64, 64> &layerCoverage);
void composeCoupled8(TileSet8 &destination, const ColorModel &destinationModel, const TileSet8 &source,
                     const ColorModel &sourceModel, const PixBlk8<64, 64> &copyWeight, BlitParam descriptor,
                     const PixBlk8<64, 64> &backdropCoverage, const PixBlk8<64, 64> &layerCoverage);

// The planes a model has: its colour count for the multi-channel kind, the
// kind's channel count otherwise.
int modelPlaneCount(const ColorModel &model);

} // namespace QZ

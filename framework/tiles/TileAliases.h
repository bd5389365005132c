#pragma once
// Short names of the 64 x 64 tile records, as the tile code uses them.
#include "framework/tiles/PixBlk.h"

namespace QZ {

using Tile1 = PixBlk1<64, 64>;
using Tile8 = PixBlk8<64, 64>;
using Tile16 = PixBlk16<64, 64>;

} // namespace QZ

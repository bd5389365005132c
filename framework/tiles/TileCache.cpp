#include "framework/tiles/TileCache.h"

namespace QZ {

// Built by static initialisation after the tile pools (PixBlk.h sees to
// that) and destroyed before them.
TileCacheList<RenderCacheTiles8> RenderTileCache8;
TileCacheList<RenderCacheTiles16> RenderTileCache16;
TileBuf8 scratchTiles8[2];
RoadImageArray RoadImageList;

} // namespace QZ

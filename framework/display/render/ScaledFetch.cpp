// The scaled engine's default fetcher renders display tiles through the
// layer-tree renderer; this file gives the engine that renderer.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/kernels/base/ScaledRender.h"

namespace QZ {

namespace {

void drawTreeTiles(FBitmap *bitmap, TileRGB16 &out, ScaledRender::Tile16 &alpha, ScaledRender::Point tilePos, int n,
                   float scale, bool mayStore)
{
    bitmap->drawTiles(out, alpha, tilePos, n, scale, mayStore);
}

const bool installed = (ScaledRender::setDrawTiles(drawTreeTiles), true);

} // namespace

} // namespace QZ

// The symbol the link options name, so that the linker takes this file.
extern "C" const bool qz_display_render_scaled_fetch = QZ::installed;

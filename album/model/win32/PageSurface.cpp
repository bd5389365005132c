/*
 * Wraps the caller's device context in a QZ::WDC for one call at a time and draws a view cache or
 * a bitmap through it.
 */
#include "album/model/win32/PageSurface_p.h"

#include "framework/winenv/WDC.h"
#include "framework/display/cache/CacheView.h"
#include "framework/tiles/TileRGB.h"

bool drawPageCacheRect(CDC *dc, int x, int y, QZ::CacheView *cache, const QZ::IntRect &rect, int budget,
                       PageMarginPainter painter)
{
    QZ::WDC surface(dc);
    // Tiles shown: none means the rectangle is complete (or outside).
    return surface.drawCacheViewRect(QZ::TmpPoint<int>(x, y), cache, rect, budget, painter) > 0;
}

void drawPageBitmap(CDC *dc, int x, int y, QZ::FBitmap *bitmap)
{
    QZ::WDC surface(dc);
    // The tile is passed by address, so it must live until drawBitmap returns.
    QZ::TileRGB16 white(0xFFFF);
    surface.drawBitmap(QZ::TmpPoint<int>(x, y), bitmap, &white, false, 0, false, 0, nullptr);
}

CDC *pageSurfaceDC(QZ::WDC *surface) { return surface ? surface->device : nullptr; }

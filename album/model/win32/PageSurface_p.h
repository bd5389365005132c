#pragma once
// The page's road to the drawing surface: view caches and layered bitmaps
// drawn into a class-library device context.
class CDC;

namespace QZ {
class CacheView;
class FBitmap;
class WDC;
struct IntRect;
} // namespace QZ

// Paints a part of the view outside the picture (rect inclusive, in device
// pixels; piece 0 to 8 without 4).
using PageMarginPainter = void (*)(QZ::WDC *surface, const QZ::IntRect &rect, void *context, int piece);

// Draws a rectangle (page coordinates) of a view cache with its top-left
// page point at (x, y), spending at most the budget; true while work is
// left.
bool drawPageCacheRect(CDC *dc, int x, int y, QZ::CacheView *cache, const QZ::IntRect &rect, int budget,
                       PageMarginPainter painter);
// Draws a layered bitmap with its top-left at (x, y) over white.
void drawPageBitmap(CDC *dc, int x, int y, QZ::FBitmap *bitmap);
// The device context a surface draws into.
CDC *pageSurfaceDC(QZ::WDC *surface);

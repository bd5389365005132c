#include "album/model/win32/PageSurface_p.h"

#include "framework/core/winenv/WDC.h"

bool drawPageCacheRect(CDC *, int, int, QZ::CacheView *, const QZ::IntRect &, int, PageMarginPainter) { return false; }

void drawPageBitmap(CDC *, int, int, QZ::FBitmap *) {}

CDC *pageSurfaceDC(QZ::WDC *surface) { return surface ? surface->device : nullptr; }

#pragma once
// The vector documents attached to layers, rendered into the layers' path
// render caches wherever an area about to be shown lacks tiles at the zoom.
// Only while draft rendering is on. Allocation and renderer failures pass
// out; tiles stored before stay cached.
#include "framework/core/Array.h"
#include "framework/core/Rect.h"

namespace QZ {

class FBitmap;

// rect: view pixels at the zoom, relative to bitmap; each visible layer
// below is visited with the rect moved by its offset.
void renderStrokeOverlays(FBitmap *bitmap, float zoom, const IntRect &rect);
// The pixel areas of rect still to be rendered: the missing tiles of an
// existing cache for the zoom merged into areas, else rect as one area.
int collectStaleAreas(Array<IntRect> &areas, FBitmap *bitmap, float zoom, const IntRect &rect);
// At most 32 x 32 tiles (chunk in tile units) rendered and stored.
void renderStrokeChunk(const IntRect &chunk, float zoom, FBitmap *bitmap);
// The document of bitmap inside pixels (at the zoom) drawn into target,
// whose (0, 0) is the rect's top-left.
void renderStrokesInto(const IntRect &pixels, float zoom, FBitmap *bitmap, FBitmap *target);

// What renderStrokesInto runs; the default is the bitmap render target over
// every unit of the document. Answers the previous one.
using StrokeChunkRenderer = void (*)(const IntRect &pixels, float zoom, FBitmap *bitmap, FBitmap *target);
StrokeChunkRenderer setStrokeChunkRenderer(StrokeChunkRenderer renderer);

} // namespace QZ

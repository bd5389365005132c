#pragma once
#include "framework/core/Array.h"
#include "framework/core/Rect.h"

#include <cstdint>

namespace QZ {

class FBitmap;
class Progress;

// Geometric transforms of bitmaps and layer trees, tile by tile on 64 x 64
// tiles. "With mask" means the alpha mask takes part. Every operation but
// the mirrors returns a new bitmap the caller owns; failures are the tile
// and allocator failures (ErrNoMemory, ErrNoTileMemory) and, where a
// progress object is taken, ErrCancelled; a half-built result is deleted.

// The composited tree of the area (corners in any order; none: the whole
// bitmap) reduced by n >= 1 into a new 8-bit RGB bitmap with an 8-bit alpha
// mask of size (w / n, h / n): each output sample the top-left one of its
// n x n block (sampleOnly) or the block mean, colours weighted by coverage.
// None for an unbounded bitmap, n < 1 or an empty result.
FBitmap *reduce(FBitmap &bitmap, int n, const IntRect *area, bool sampleOnly);
// A flattened copy that fits maxW x maxH: reduce by the whole factor
// max(w / maxW, h / maxH), then resample the rest. None for an unbounded
// bitmap or a box below 1 x 1.
FBitmap *thumbnail(FBitmap &bitmap, int maxW, int maxH, const IntRect *area);
// thumbnail of the area common to the bitmap and the opaque bounds of each
// visible, bounded listed bitmap; none when that area is empty.
FBitmap *thumbnailOfCommonArea(FBitmap &bitmap, int maxW, int maxH, const Array<FBitmap *> &list);

// In place through the tile writes (with undo notice and invalidation):
// pixel x goes to width - 1 - x (horizontal) or y to height - 1 - y.
void mirrorHorizontal(FBitmap &bitmap, bool withMask);
void mirrorVertical(FBitmap &bitmap, bool withMask);
// Horizontal first, then vertical; with forceWritable the bitmap and its
// alpha mask are made editable and visible meanwhile.
void flip(FBitmap &bitmap, bool vertical, bool horizontal, bool withMask, bool forceWritable);

// A copy turned clockwise by turns quarter turns (modulo 4; 0 a shared
// copy). None when the bitmap has no planes.
FBitmap *rotate90(FBitmap &bitmap, int turns, bool withMask);
// An empty bitmap of the same kind that holds the bitmap rotated by the
// angle of sine s and cosine c, with withMask an alpha mask (8-bit for a
// source without one, whose rectangle then counts as its coverage); none
// without planes.
FBitmap *newRotationTarget(FBitmap &bitmap, float s, float c, bool withMask);
// Fills the tile rows of target covering rows first..last with the bitmap
// rotated: mode 0 bilinear (alpha-aware), 1 nearest (always for indexed
// bitmaps); any other mode counts as 1.
void rotateRows(FBitmap &bitmap, FBitmap &target, float s, float c, int first, int last, bool withMask, int mode);
// newRotationTarget filled in bands of 64 rows, reporting to progress.
FBitmap *rotate(FBitmap &bitmap, float s, float c, bool withMask, int mode, Progress *progress);
// The quick rotation of a preview: rotate's size and placement, each pixel
// the nearest source sample (coverage likewise). None without planes or pixels.
FBitmap *rotatePreview(FBitmap &bitmap, float s, float c, bool withMask);

} // namespace QZ

#pragma once

namespace QZ {

class FBitmap;

namespace FStroke {

// An 8-bit RGB copy of a layer tree at offset (0, 0), with an alpha mask
// that takes the tree's coverage and the tree's resolution truncated; the
// tree keeps its offset. The caller owns the copy.
FBitmap *flatCopy(FBitmap &tree);

} // namespace FStroke
} // namespace QZ

#pragma once
#include "framework/core/Array.h"

namespace QZ {

class FBitmap;
class FBitmapRoot;
class PaletteCopyMap;

// A deep copy of a layer tree in colour type t (0: each bitmap keeps its
// own; 1 grey, 2 RGB, 3 CMYK, 11 indexed) with bits per sample (0: each
// keeps its own): pixels (a path layer's drawing brought up to date
// first), layer properties, the path document, and, as
// asked, the alpha and clip masks and the layers. Active layers are copied
// only withActive (the copies then active). Bitmaps named in keepTypes keep
// their own type. One palette copy map serves the whole tree (made here
// when none is given), so that bitmaps sharing a palette share its copy.
// Other kinds give their own copy (copyRectAs): by default an empty bitmap
// of their kind.
FBitmap *copyTreeFrom(FBitmap &source, FBitmapRoot *root, int t, int bits, bool copyAlpha, bool copyClip,
                      bool copyLayers, bool withActive, Array<FBitmap *> *keepTypes, PaletteCopyMap *map);

} // namespace QZ

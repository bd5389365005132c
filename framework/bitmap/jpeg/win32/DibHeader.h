#pragma once
#include <windows.h>

namespace QZ {

// Device-independent bitmap headers held in global memory (clipboard DIBs).
// Fills `header` from the block: a core header (12 bytes) is widened to an
// info header; an info header gets its zero image size and used-colour count
// filled in. 0 without a handle, or when the block is smaller than the
// header it holds says (or than 12 bytes), or the header's size is neither
// 12 nor at least 40; else 1.
int dibReadHeader(HGLOBAL handle, BITMAPINFOHEADER *header);
// The palette's colour count: 1 bit 2, 4 bits 16, 8 bits 256, else 0 (an
// info header's non-zero used-colour count first).
int dibPaletteColors(const BITMAPINFOHEADER *header);
// Bytes of the palette: 3 a colour after a core header, 4 after an info one.
int dibPaletteBytes(const BITMAPINFOHEADER *header);

} // namespace QZ

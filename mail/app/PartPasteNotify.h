#pragma once
// The records of the parts palette's WM_NOTIFY messages (32-bit fields in
// memory order).
#include <windows.h>

// From the part list to the palette: identifier 3009, code 0.
struct PartListNotify {
    NMHDR hdr;
    int item;    // the item's index
    int dropped; // 0 a double-click, 1 a drop (the low byte counts)
    int x, y;    // a drop's screen point; 0, 0 for a double-click
};

// From the palette to the content window: the sender the palette,
// identifier 3110, code 0. The receiver owns the block and frees it.
struct PartPasteNotify {
    NMHDR hdr;
    int x, y;       // the insertion point in the receiver's client coordinates
    HGLOBAL block;  // a picture block (PictureBlock.h)
    char name[260]; // the part's name, NUL-terminated, cut to 259 bytes
};

#pragma once
#include "framework/core/Array.h"

#include <cstdint>

namespace QZ {

class ARCBase;
class ColorModel;
class FBitmap;

// The 256 RGB entries of indexed bitmaps, shared by the colour models that
// use it (`users`, not owned) and destroyed with the last of them. Two lookup
// maps for turning colours back into indices are built on demand and dropped
// by every change.
class Palette {
public:
    static constexpr int kImageSize = 1384; // the stored palette image

    // reset(), no users, no maps.
    Palette();
    // A new palette with the source's image (no users, no maps).
    Palette(const Palette &source);
    Palette &operator=(const Palette &) = delete;
    // Drops the maps; every model still using the palette is left holding
    // none (its colour list emptied, its kind kept), without notification.
    ~Palette();

    // word0 0, no used entries, entries zero, every match flag 1, no
    // transparent index. Maps and users are kept.
    void reset();
    // False for an index outside 0..255 or an unused one; else copies the 4
    // entry bytes (red, green, blue, 0) when `out` is given.
    bool getEntry(int index, uint8_t out[4] = nullptr) const;
    // Marks the index used and, when given, stores red, green and blue; no
    // notification, maps kept. Out-of-range indices do nothing.
    void setEntryRaw(int index, const uint8_t *rgb = nullptr);
    // setEntryRaw, then tells the users, then drops the maps.
    void setEntry(int index, const uint8_t rgb[3]);
    void clearUsed();
    int usedEntries() const;
    // Copies the source's image, tells the users, drops the maps.
    void assign(const Palette &source);
    // Entries 0..n-1 (at most 256) from red-green-blue triples, the others
    // unused; with an inverse-map source of grid size 32 (32768 16-bit
    // cells) installs that map; then tells the users.
    void setEntries(int n, const uint8_t *rgb, const uint16_t *inverseSource = nullptr, int gridSize = 0);
    // Changes the transparent index, telling the indexed bitmaps that use the
    // palette to give transparent pixels the old index back and then to make
    // the new index's pixels transparent. Drops the maps.
    void setTransparentIndex(int index);
    // Replaces index `from` by `to` (-1: transparent) in every indexed bitmap
    // that listens to one of the palette's models, each bitmap once.
    void remapIndex(int from, int to);
    // The same object, or equal used masks and equal entries at every used
    // index.
    bool operator==(const Palette &other) const;
    bool operator!=(const Palette &other) const { return !(*this == other); }
    int memoryUse() const;

    // Builds the missing maps and refreshes usedCount, which it returns.
    // Throws ErrNoMemory when the maps cannot be allocated.
    int buildInverseMap();
    // The usable entry (matched, used, not transparent) nearest to the colour;
    // the lower index wins ties; 0 when none is usable.
    int nearest(int r, int g, int b) const;
    // The index for an 8-bit colour through the maps (built when missing);
    // -1 when no entry is used.
    int lookup(int r, int g, int b);
    void dropMaps();

    void notifyAllChanged();
    void notifyChanged(int index);

    // The 1384-byte little-endian image: word0, transparentIndex, usedMask,
    // entries, matchFlags, spare.
    void toImage(uint8_t out[kImageSize]) const;
    void fromImage(const uint8_t in[kImageSize]);
    // The palette record: the image and two empty extension blocks.
    void writeRecord(ARCBase &archive) const;
    // Replaces the image, drops the maps and tells the users. A negative
    // extension length throws ErrBadData; short data is the archive's failure.
    void readRecord(ARCBase &archive);

    bool isUsed(int index) const { return (usedMask[index >> 3] & (0x80 >> (index & 7))) != 0; }
    bool isUsable(int index) const
    {
        return (matchFlags[index] & 1) && index != transparentIndex && isUsed(index);
    }

    uint32_t word0;
    int32_t transparentIndex;
    uint8_t usedMask[32];
    uint8_t entries[256][4];
    uint8_t matchFlags[256];
    uint8_t spare[64];
    int32_t usedCount;
    uint8_t *inverseMap; // 32768 bytes or null
    uint8_t *grayMap;    // 256 bytes or null
    Array<ColorModel *> users;

    // The index replacement of an indexed bitmap, filled in by the layered
    // bitmap subsystem; remapIndex does nothing while it is null.
    static void (*replaceIndex)(FBitmap *bitmap, int from, int to);
};

struct PaletteRef {
    Palette *palette;
    void *unused; // always null
};

// Palettes already written to one file, so that each is stored once. Does
// not own the palettes.
class PaletteWriteTable : public Array<PaletteRef> {
public:
    // Mode 0 for none, mode 1 and the position for a palette written before,
    // else mode 2, the position and the palette record; then an empty
    // extension. Archive failures propagate.
    void writeRef(ARCBase &archive, Palette *palette);
};

// Palettes read from one file, by position. Does not own them: each palette
// it reads belongs to the models that take it.
class PaletteReadTable : public Array<PaletteRef> {
public:
    // A mode-1 reference to a position outside the table throws ErrBadData;
    // a palette the read created is freed again when its record or extension
    // fails. `created` (optional) tells whether the palette is new.
    Palette *readRef(ARCBase &archive, bool *created = nullptr);
    // Clears the table's entries for a palette that is being deleted.
    void forget(Palette *palette);
};

struct PaletteCopyPair {
    Palette *source;
    Palette *copy;
};

// Deep copies of bitmap trees: palettes shared in the source stay shared in
// the copy.
class PaletteCopyMap : public Array<PaletteCopyPair> {
public:
    // Null for null; the copy made before for this source; else a new copy.
    Palette *copyFor(Palette *source);
};

} // namespace QZ

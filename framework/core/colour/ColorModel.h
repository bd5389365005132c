#pragma once
#include "framework/core/Array.h"
#include "framework/core/colour/FColor.h"

#include <cstdint>

namespace QZ {

class ARCBase;
class Palette;
class PaletteWriteTable;
class PaletteReadTable;
class FColorsView;

// How the planes of a bitmap read as colour: the colour kind, the plane
// colours of a multi-channel model, the shared palette of an indexed model,
// and the colour views that listen for changes. A model is listed in its
// palette's users exactly once while it holds it; the palette dies with its
// last user.
class ColorModel {
public:
    // Kind codes (see FColor::channelCount for the planes of each).
    enum {
        KindNone = 0,
        KindGray = 1,
        KindRGB = 2,
        KindCMYK = 3,
        KindMulti = 4,
        KindIndex = 11,
    };

    // Empty lists, then set(kind, palette, true). No failure beyond memory.
    explicit ColorModel(int kind, Palette *palette = nullptr);
    // Leaves the palette (deleting it when this was its last user) and clears
    // the model pointer of every attached view.
    ~ColorModel();
    ColorModel(const ColorModel &) = delete;
    // set(other's kind, other's palette, true); the plane colours are not
    // copied, the list ends empty.
    ColorModel &operator=(const ColorModel &other);

    // Empties the plane colours, stores the kind, and when the palette differs
    // from the held one leaves the held one and holds the new one only for
    // kind 11. Returns whether the kind changed with notify set; then every
    // view hears markAllChanged. No failure beyond memory.
    bool set(int kind, Palette *palette, bool notify);

    // Equal kinds and, for kind 11, the same palette or equal palettes; plane
    // colours are not compared.
    bool operator==(const ColorModel &other) const;
    bool operator!=(const ColorModel &other) const { return !(*this == other); }

    // The colour-model record: layout 1 at archive version 3 and above, else
    // layout 0. The palette goes through the table only when withPalette is
    // set and a table is given. Archive failures propagate.
    void write(ARCBase &archive, bool withPalette, PaletteWriteTable *table) const;
    // Replaces kind, palette and plane colours from a record of either layout.
    // Bad data (a palette reference without a table, a negative or oversized
    // count or length) throws ErrBadData; short data is the archive's failure.
    void read(ARCBase &archive, PaletteReadTable *table);
    // A new model of the same kind and plane colours without palette, made
    // through a memory archive. Throws ErrNoMemory when memory runs out.
    ColorModel *clone() const;

    // Adds the view unless it is attached already.
    void attachView(FColorsView *view);
    // Removes the view; later entries move down. Nothing when absent.
    void detachView(FColorsView *view);
    // Every view's markAllChanged in attachment order; returns the view count.
    int notifyAllChanged();
    // Every view's markChanged(index).
    void notifyChanged(int index);

    int8_t kind;
    Array<FColor> colors;
    Palette *palette;
    Array<FColorsView *> views;

private:
    // Leaves the held palette, deleting it when no user remains.
    void leavePalette();
    void readLayout1(ARCBase &archive, PaletteReadTable *table);
};

// Limits on a colour list read from a file; the record sets none.
constexpr int kMaxColorListCount = 4096;
constexpr int kMaxColorListStep = 4096;

// The colour list record: int32 count, int32 growth step, count colour
// images. Frees the current items first; a count of 0 or less reads as an
// empty list. A count or step beyond the limits throws ErrBadData.
void readColorList(Array<FColor> &list, ARCBase &archive);
void writeColorList(const Array<FColor> &list, ARCBase &archive);

} // namespace QZ

#pragma once
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/core/colour/ColorModel.h"

#include <cstdint>

namespace QZ {

class Palette;
class PaletteReadTable;

// An 8-bit plane whose samples are indices into a palette: its own (held by
// ownModel) or, without one, the first found up the parent chain. Palette
// changes redraw only the tiles that use a changed entry.
class FBitmapIndex : public FBitmap8Bit {
public:
    FBitmapIndex(int width, int height, uint8_t createFlags);
    // Leaves the queue of palette redraws, then the plane goes.
    ~FBitmapIndex() override;

    int kind() const override { return KindIndex; }
    bool isIndex() const override { return true; }
    // The governing palette, looked up again on every call.
    ColorModel &colors() override;
    void rebuildColors() override {}
    void adoptPalette(FBitmap *from) override;
    FBitmap *newSameKind(int width, int height, uint8_t createFlags) override;
    // The 8-bit plane body, ownModel (with the record's palette table),
    // keyIndex and an empty extension.
    void saveBody(ARCBase &archive, Progress *progress, PaletteWriteTable *table) override;
    // The body as saveBody writes it. ErrBadData for damaged data.
    void readIndexBody(ARCBase &archive, PaletteReadTable *table, Progress *progress);

    // ownModel takes the palette (type 11); the colour model follows.
    void setPalette(Palette *palette);
    // Replaces index from by to; -1 on either side means transparent (the
    // alpha mask). to = -1 first gives the bitmap an opaque 8-bit alpha
    // mask; with a transparent side and no alpha mask nothing happens. After
    // making transparent pixels opaque the mask goes unless the layer is an
    // active layer.
    void remapIndex(int from, int to);
    // Invalidates the tiles that use a palette entry changed since the last
    // call (the colour view's mask, which is then cleared).
    void invalidatePaletteTiles();
    // invalidatePaletteTiles on every queued indexed bitmap, then empties
    // the queue. The display calls it before it renders.
    static void flushPaletteChanges();

    ColorModel ownModel;
    int32_t keyIndex;
};

} // namespace QZ

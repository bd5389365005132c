#pragma once
#include "framework/bitmap/base/FBitmap.h"

namespace QZ {

// A layer group without pixels of its own: its look is the composition of
// its layers.
class FBitmapGroup : public FBitmap {
public:
    FBitmapGroup() = default;
    FBitmapGroup(int width, int height, uint8_t createFlags) : FBitmap(width, height, createFlags) {}
    ~FBitmapGroup() override;

    int kind() const override { return KindGroup; }
    bool isSameKind(const FBitmap *other) const override { return other && other->kind() == KindGroup; }
    bool isGroup() const override { return true; }
    uint16_t defaultAlpha() const override { return 0; }
    FBitmap *newSameKind(int width, int height, uint8_t createFlags) override;
    // A new group of the same size with a model of the explicit model's
    // type (an indexed one over the map's copy of its palette; none without
    // a map).
    FBitmap *copyRectAs(FBitmapRoot *root, int targetType, int bits, bool copyAlpha, bool copyClip,
                        bool copyLayers, bool withActive, PaletteCopyMap *map) override;
    void getPlaneTilesImpl(TileSet16 &out, Point tile) override;
    int memoryUse() override { return 0; }
    // The explicit model when there is one; else the last visible layer of
    // a multi-channel type, or the first visible grey or indexed one; with
    // no visible typed layer the model stays as it was.
    void rebuildColors() override;
    // The group body: the explicit model (when there is one) in a block.
    void saveBody(ARCBase &archive, Progress *progress, PaletteWriteTable *table) override;
    // Exchanges offsets and sizes only (layers, channels and models stay);
    // both selection caches go.
    void swapContent(FBitmap *other, bool notify) override;
    // Takes ownership of model (or none) and derives the colours again.
    void setColorModel(ColorModel *model);
    // The other group gets a copy of the explicit model, when there is one.
    void copyColorModelTo(FBitmapGroup *group);

    // The group body's markers.
    static constexpr int32_t kBodyPlain = 99999999;
    static constexpr int32_t kBodyBlock = 99999998;

    ColorModel *explicitModel = nullptr; // owned
};

} // namespace QZ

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
    void getPlaneTilesImpl(TileSet16 &out, Point tile) override;
    int memoryUse() override { return 0; }
    // The explicit model when there is one; else the last visible layer of
    // a multi-channel type, or the first visible grey or indexed one; with
    // no visible typed layer the model stays as it was.
    void rebuildColors() override;
    // Takes ownership of model (or none) and derives the colours again.
    void setColorModel(ColorModel *model);

    ColorModel *explicitModel = nullptr; // owned
};

} // namespace QZ

#pragma once
#include "framework/bitmap/base/FBitmapGroup.h"

namespace QZ {

// The top of a layered picture: besides its layers it keeps the active
// layers, the selection channels (its children) and the stroke masks of the
// paint strokes in progress anywhere in the tree. Its root link points at
// itself.
class FBitmapRoot : public FBitmapGroup {
public:
    FBitmapRoot();
    FBitmapRoot(int width, int height, uint8_t createFlags);
    ~FBitmapRoot() override;

    int kind() const override { return KindRoot; }
    bool isSameKind(const FBitmap *other) const override { return other && other->kind() == KindRoot; }
    int childCount() const override { return channels.count; }
    FBitmap *childAt(int index) const override
    {
        return index >= 0 && index < channels.count ? channels.items[index] : nullptr;
    }
    // Appends an empty channel slot; returns its index.
    int appendChild() override;
    // A negative index appends; else an empty slot goes in at index.
    int insertChild(int index) override;
    // Detaches the channel of the slot, then removes the slot.
    void removeChild(int index) override;
    void setChild(int index, FBitmap *child) override { setChannel(index, child); }
    int memoryUse() override { return 1080; }

    // Replaces the selection channel of a slot: the old one is detached with
    // its selection view, the new one attached with a fresh one; the
    // selection outline is redrawn where either had coverage.
    void setChannel(int slot, FBitmap *channel);
    // A new compose mode (2: the 8-bit compositing path) redraws the whole
    // tree; the same mode changes nothing.
    void setComposeMode(int mode);

    // Appends empty channel slots until slot n exists.
    void ensureChannelSlots(int n);

    // One step of the outline animation: both windows move on (modulo
    // 64, in opposite directions) and every outline is redrawn.
    void stepOutlinePattern();
    // Window A: the 64 rows from phaseA; window B: from 64 - phaseB.
    const uint8_t *outlineWindowA() const { return outlinePattern + phaseA * 64; }
    const uint8_t *outlineWindowB() const { return outlinePattern + (64 - phaseB) * 64; }

    Array<FBitmap *> activeLayers; // not owned; each has its active flag set
    Array<FBitmap *> channels;     // owned; entries may be empty
    Array<FBitmap *> strokeMasks;  // not owned
    int32_t composeMode;
    int32_t currentChannel;
    int32_t channelDisplay;
    // 128 rows of 64 bytes of diagonal stripes, byte (x, row) the level of
    // (x + row) mod 16; the display copies a 64-row window of it.
    uint8_t outlinePattern[8192];
    int32_t phaseA;
    int32_t phaseB;

private:
    void buildOutlinePattern();
};

} // namespace QZ

#include "framework/bitmap/base/FBitmapRoot.h"

#include "framework/bitmap/base/Caches.h"

namespace QZ {

FBitmapRoot::FBitmapRoot() : composeMode(0), currentChannel(0), channelDisplay(16), phaseA(0), phaseB(0)
{
    root = this;
    buildOutlinePattern();
}

FBitmapRoot::FBitmapRoot(int w, int h, uint8_t flags)
    : FBitmapGroup(w, h, flags), composeMode(0), currentChannel(0), channelDisplay(16), phaseA(0), phaseB(0)
{
    root = this;
    buildOutlinePattern();
}

void FBitmapRoot::buildOutlinePattern()
{
    // Twelve rising levels and four dark bytes per 16: the stripes show on
    // light and dark pictures alike.
    for (int row = 0; row < 128; ++row)
        for (int x = 0; x < 64; ++x) {
            const int m = (x + row) % 16;
            outlinePattern[row * 64 + x] = static_cast<uint8_t>(m < 12 ? m * 255 / 12 : 0);
        }
}

void FBitmapRoot::ensureChannelSlots(int n)
{
    while (channels.count <= n)
        appendChild();
}

void FBitmapRoot::stepOutlinePattern()
{
    phaseA = (phaseA + 1) % 64;
    phaseB = (phaseB + 1) % 64;
    refreshSelectionOutline();
}

FBitmapRoot::~FBitmapRoot()
{
    for (int i = 0; i < channels.count; ++i)
        delete channels.items[i];
    channels.removeAll();
}

int FBitmapRoot::appendChild() { return channels.append(nullptr); }

int FBitmapRoot::insertChild(int index)
{
    if (index < 0)
        return appendChild();
    return channels.insertAt(index, nullptr);
}

void FBitmapRoot::removeChild(int index)
{
    if (index < 0 || index >= channels.count)
        return;
    setChannel(index, nullptr);
    channels.removeAt(index, 1);
}

void FBitmapRoot::setChannel(int slot, FBitmap *channel)
{
    if (slot < 0 || slot >= channels.count || channels.items[slot] == channel)
        return;
    if (FBitmap *old = channels.items[slot]) {
        IntRect b;
        old->opaqueBounds(b, 0);
        if (b.isValid()) {
            b += old->offset;
            markSelectionRect(b, true);
        }
        detachBitmap(this, old);
        old->childPlane = 0;
        if (old->selectionView) {
            old->removeCache(old->selectionView, false, false);
            delete old->selectionView;
            old->selectionView = nullptr;
        }
    }
    channels.items[slot] = channel;
    if (channel) {
        attachBitmap(this, channel);
        channel->childPlane = 1;
        if (channelDisplay != 16) {
            IntRect b;
            channel->bounds(b);
            if (b.isValid()) {
                b += channel->offset;
                markSelectionRect(b, true);
            }
        }
        if (channel->selectionView) {
            channel->removeCache(channel->selectionView, false, false);
            delete channel->selectionView;
        }
        channel->selectionView = new CacheSelection2(channel);
        channel->addCache(channel->selectionView, false);
        IntRect b;
        channel->opaqueBounds(b, 0);
        if (b.isValid()) {
            b += channel->offset;
            markSelectionRect(b, true);
        }
    }
}

void FBitmapRoot::setComposeMode(int mode)
{
    if (mode == composeMode)
        return;
    composeMode = mode;
    invalidateTree(true);
}

} // namespace QZ

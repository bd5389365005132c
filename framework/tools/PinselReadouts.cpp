// The tool host's readouts: the family's kinds and labels, and the host's
// readout places.
#include "framework/tools/PinselReadouts.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/core/colour/Palette.h"

#include <cmath>

namespace QZ {

// ---- Readouts -----------------------------------------------------------------------

bool Pinsel::InfoColor::sameKind(int32_t other) const
{
    // Any colour may take another colour's place, so an RGB readout gives way to a CMYK one rather
    // than standing beside it.
    return other == 1 || other == 2 || other == 3 || other == 16;
}

const char *Pinsel::InfoRGB::label() const { return "RGB色"; }
const char *Pinsel::InfoCMYK::label() const { return "CMYK色"; }
const char *Pinsel::InfoGray::label() const { return "階調"; }
const char *Pinsel::InfoIndexColor::label() const { return "Index番号"; }
const char *Pinsel::InfoPoint::label() const { return "座標"; }
// The templates declare label without a body, so a kind that is put to use needs its own
// specialisation or the program does not link.
template <>
const char *Pinsel::InfoPointKind<5>::label() const { return "始点"; }
template <>
const char *Pinsel::InfoPointKind<6>::label() const { return "終点"; }
template <>
const char *Pinsel::InfoPointKind<7>::label() const { return "距離"; }
template <>
const char *Pinsel::InfoPointKind<8>::label() const { return "ｻｲｽﾞ"; }
template <>
const char *Pinsel::InfoPointKind<9>::label() const { return "元ｻｲｽﾞ"; }
template <>
const char *Pinsel::InfoPointKind<10>::label() const { return "現ｻｲｽﾞ"; }
template <>
const char *Pinsel::InfoPointKind<11>::label() const { return "倍率"; }
template <>
const char *Pinsel::InfoPointKind<13>::label() const { return "移動量"; }
template <>
const char *Pinsel::InfoValue<12>::label() const { return "角度"; }
template <>
const char *Pinsel::InfoValue<14>::label() const { return "長さ"; }
template <>
const char *Pinsel::InfoValue<15>::label() const { return "半径"; }

// Frees the old readouts and fills each fixed place with a placeholder. When readoutSlots is 0 or
// negative the list is left empty.
void Pinsel::resetInfo()
{
    for (int i = 0; i < readouts.count; ++i)
        delete readouts.items[i];
    readouts.removeAll();
    if (readoutSlots > 0)
        readouts.reserve(readoutSlots);
    for (int i = 0; i < readoutSlots; ++i)
        readouts.append(new InfoEmpty);
}

// Takes ownership of info, which goes into the first place that accepts it. After a reset with two
// places, a colour takes place 0; a point is refused there and takes the placeholder in place 1.
// If none accepts it, a negative readoutSlots lets the list grow, and otherwise info is deleted on
// return.
void Pinsel::setInfo(Info *info)
{
    OwnPtr<Info> hold(info);
    if (!info)
        return;
    for (int i = 0; i < readouts.count; ++i) {
        if (readouts.items[i]->sameKind(info->kind())) {
            delete readouts.items[i];
            readouts.items[i] = hold.release();
            return;
        }
    }
    if (readoutSlots < 0)
        readouts.append(hold.release());
}

void Pinsel::setColorInfo(const PointF &point)
{
    FBitmap *sampled = base ? base : target;
    if (!sampled)
        return;
    const FBitmap::Point p(static_cast<int>(point.x), static_cast<int>(point.y));
    // Taken from base alone, so when target is sampled for want of a base, the plain lookup
    // further down is used.
    FBitmap *first = base && base->layerCount() > 0 ? base->layerAt(0) : nullptr;
    if (sampled->layerCount() > 0 && first && first->kind() == FBitmap::KindIndex) {
        // The topmost layer with an index there; under none, the palette's
        // transparent index of the first layer without a sample.
        int32_t transparent = -1;
        bool remembered = false;
        for (int i = sampled->layerCount() - 1; i >= 0; --i) {
            FBitmap *layer = sampled->layerAt(i);
            if (!layer || layer->opacity == 0 || !layer->visible)
                continue;
            // The layer's own coordinates: the point less its offset.
            const FBitmap::Point own(p.x - layer->offset.x, p.y - layer->offset.y);
            FColor c;
            // For a point at (50, 40) and a layer offset of (20, 10), the layer is sampled at (30,
            // 30).
            if (layer->colorAt(own, c) == 0) {
                if (!remembered)
                    if (Palette *palette = layer->findPalette()) {
                        transparent = palette->transparentIndex;
                        remembered = true;
                    }
                continue;
            }
            // A sample of another kind is passed over, and the search goes on in the layer below.
            if (c.kind == ColorModel::KindIndex) {
                // The index is read from the high byte of the 16-bit value: 0x0500 gives 5.
                setInfo(new InfoIndexColor(c.gray >> 8, layer));
                return;
            }
        }
        // With neither an index nor a palette found, the colour readout stays as it was.
        if (remembered)
            setInfo(new InfoIndexColor(transparent, first));
        return;
    }
    FColor c;
    if (sampled->colorAt(p, c) == 0)
        return;
    switch (c.kind) {
    case ColorModel::KindGray:
        setInfo(new InfoGray(c.gray));
        break;
    case ColorModel::KindRGB:
        setInfo(new InfoRGB(c.red, c.green, c.blue));
        break;
    case ColorModel::KindCMYK:
        setInfo(new InfoCMYK(c.cmyk.cyan, c.cmyk.magenta, c.cmyk.yellow, c.cmyk.black));
        break;
    case ColorModel::KindIndex:
        setInfo(new InfoIndexColor(c.gray >> 8, base));
        break;
    default:
        break;
    }
}

void Pinsel::setPointInfo(const PointF &point, int32_t kind)
{
    // A copy, since the offset may be added: a swapped event at (5, 5) on a target offset by (20,
    // 10) reads (25, 15).
    PointF at = point;
    // A swapped event's point is in the layer's parent's terms for the view.
    if (swappedTarget && target)
        at = PointF(at.x + static_cast<float>(target->offset.x), at.y + static_cast<float>(target->offset.y));
    // Kinds other than these three leave the readouts untouched.
    switch (kind) {
    case 4:
        setInfo(new InfoPoint(at.x, at.y));
        break;
    case 5:
        setInfo(new InfoPoint1(at.x, at.y));
        break;
    case 6:
        setInfo(new InfoPoint2(at.x, at.y));
        break;
    default:
        break;
    }
}

void Pinsel::showSizeInfo(const PointF &point)
{
    // The reset comes first, as it discards every readout; colour, point and size then claim
    // places in that order.
    resetInfo();
    setColorInfo(point);
    setPointInfo(point, 4);
    FBitmapRoot *root = operationRoot();
    if (!root)
        return;
    IntRect size;
    // A selection decides the size alone, through its first channel. If that channel is missing or
    // hidden, no size is shown, even when layers are active.
    if (root->hasSelection()) {
        FBitmap *channel = root->channels.count > 0 ? root->channels.items[0] : nullptr;
        if (channel && channel->visible)
            channel->opaqueBounds(size, 0);
    } else {
        for (int i = 0; i < root->activeLayers.count; ++i) {
            FBitmap *layer = root->activeLayers.items[i];
            if (!layer || !layer->visible)
                continue;
            IntRect r;
            layer->bounds(r);
            FBitmap::Point off;
            layer->absoluteOffset(off, false, nullptr);
            // An invalid rectangle is left out before the offset is added, so a layer without
            // bounds does not stretch the union.
            if (!r.isValid())
                continue;
            r += off;
            size.unite(r);
        }
    }
    // Both edges belong to the rectangle, hence the added 1: left 10 and right 19 make a width of
    // 10.
    if (size.isValid())
        setInfo(new InfoSize(static_cast<float>(std::abs(size.right - size.left) + 1),
                             static_cast<float>(std::abs(size.bottom - size.top) + 1)));
}

} // namespace QZ

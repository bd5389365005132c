/*
 * Computes a 64-bit signature over what a layer's stream is written from, and records the bytes of
 * a stream while it is being read. layerStreamSignature feeds the properties, the saved path
 * document and the planes of a layer through one Hasher in a fixed order; a part it cannot read as
 * 8-bit samples makes it give up with 0. RecordingArc passes reads on to its source and keeps a
 * copy of what arrived, so that bytes and signature can be kept together in an EncodedStream.
 * Changing the order or the marker words changes the signatures.
 */
#include "album/model/EncodedStreams.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/FColor.h"
#include "framework/stroke/Basis.h"
#include "framework/tiles/Plane8.h"

#include <cstring>

namespace {

// A 64-bit hash over words; the tail is padded with its length.
class Hasher {
public:
    // One mixing step: the rotation and multiplication make the outcome depend on the order of the
    // words, so two swapped properties do not cancel out.
    void word(uint64_t w)
    {
        h ^= w * 0x87C37B91114253D5ull;
        h = (h << 31 | h >> 33) * 0x4CF5AD432745937Full;
        h += 0x52DCE729ull;
    }
    void bytes(const void *data, size_t n)
    {
        const uint8_t *p = static_cast<const uint8_t *>(data);
        // The length goes in first, so that a zero-padded tail cannot be confused with real zero
        // bytes. For 11 bytes the words are 11, the first 8 bytes, then the last 3 padded with
        // zeros.
        word(n);
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            word(w);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p, n);
        word(tail);
    }
    // Stands for n equal samples without walking them. The same samples held as real data hash
    // differently, which at worst means a layer is coded again.
    void fill(uint8_t value, size_t n)
    {
        word(n);
        word(0xF111000000000000ull | value);
    }
    // Spreads the state over all 64 bits without changing it, so it can be read at any point.
    uint64_t result() const
    {
        uint64_t x = h;
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 33;
        x *= 0xC4CEB9FE1A85EC53ull;
        x ^= x >> 33;
        return x;
    }

private:
    uint64_t h = 0x9E3779B97F4A7C15ull;
};

// The samples of an 8-bit plane bitmap; false when it is not one.
bool hashPlane(QZ::FBitmap *plane, Hasher &hash)
{
    // A missing plane is valid and leaves a marker word, so that adding or removing a mask changes
    // the signature.
    if (!plane) {
        hash.word(0xE3E3E3E3u);
        return true;
    }
    if (plane->kind() != QZ::FBitmap::Kind8Bit || plane->layerCount() != 0 || plane->alphaMask || plane->clipMask)
        return false;
    const int w = plane->width, h = plane->height;
    // The casts through uint32_t keep a negative lower half from spreading its sign over the upper
    // one.
    hash.word(uint64_t(uint32_t(w)) << 32 | uint32_t(h));
    if (w <= 0 || h <= 0)
        return true;
    QZ::Plane8Set set;
    set.width = w;
    set.height = h;
    plane->readRect8Planes(QZ::FBitmap::Point(0, 0), QZ::FBitmap::Point(0, 0), w, h, set);
    if (set.count != 1)
        return false;
    const QZ::Plane8 &p = *set.plane(0);
    if (p.data)
        hash.bytes(p.data, size_t(w) * size_t(h));
    else
        hash.fill(p.constant, size_t(w) * size_t(h));
    return true;
}

void hashString(const QZ::String &s, Hasher &hash)
{
    if (s.text && s.length > 0)
        hash.bytes(s.text, size_t(s.length));
    else
        hash.word(0);
}

} // namespace

void RecordingArc::read(void *buffer, int length, int *count)
{
    // The count goes to a local first: the caller may pass none, and only the bytes really
    // delivered may be recorded, not the length asked for.
    int got = 0;
    source.read(buffer, length, &got);
    if (got > 0)
        bytes.insert(bytes.end(), static_cast<uint8_t *>(buffer), static_cast<uint8_t *>(buffer) + got);
    if (count)
        *count = got;
}

void RecordingArc::readExact(void *buffer, int length)
{
    // Recording follows the read, so a read that throws adds nothing.
    source.readExact(buffer, length);
    if (length > 0)
        bytes.insert(bytes.end(), static_cast<uint8_t *>(buffer), static_cast<uint8_t *>(buffer) + length);
}

void RecordingArc::write(const void *, int) { QZ::QZGlobal::throwError(QZ::ErrBadData); }

uint64_t layerStreamSignature(QZ::FBitmap &layer, bool drawFirst)
{
    if (layer.kind() != QZ::FBitmap::KindRGB || layer.layerCount() != 0 || layer.clipMask || layer.serializer ||
        layer.isIndex() || layer.unbounded)
        return 0;
    // The record writes the document as it stands drawn into the planes.
    if (drawFirst)
        layer.renderStrokeDoc();
    Hasher hash;
    hash.word(uint64_t(uint32_t(layer.width)) << 32 | uint32_t(layer.height));
    hash.word(uint64_t(uint32_t(layer.offset.x)) << 32 | uint32_t(layer.offset.y));
    hash.word(uint64_t(uint32_t(layer.blendMode)) << 32 | layer.opacity);
    hash.word(uint64_t(uint32_t(layer.propertyA)) << 32 | uint32_t(layer.propertyC));
    hash.word(uint64_t(uint32_t(layer.propertyD)) << 32 | layer.propertyB);
    uint32_t resolution;
    std::memcpy(&resolution, &layer.resolution, sizeof resolution);
    hash.word(resolution);
    const uint8_t flags[] = {layer.shown,       layer.visible,     layer.editable,
                             layer.createFlags, layer.childPlane,  layer.containerAlpha,
                             layer.active,      layer.colorsStale, layer.moduleKey};
    hash.bytes(flags, sizeof flags);
    hash.word(uint32_t(layer.colors().kind));
    hashString(layer.name, hash);
    hashString(layer.moduleName, hash);
    uint8_t display[QZ::FColor::kImageSize];
    layer.displayBlock.toImage(display);
    hash.bytes(display, sizeof display);
    if (QZ::FStroke::Basis *doc = layer.pathDocument.get()) {
        QZ::BuffArc block;
        // Both are fixed before the save so that the same document is written under the same
        // settings each time its bytes are hashed.
        block.version = 2;
        block.level = -1;
        doc->save(block);
        hash.bytes(block.data(), size_t(block.size()));
    } else {
        hash.word(0xD0C0D0C0u);
    }
    // The number of planes is hashed before their samples, so the planes cannot be mistaken for
    // what follows them.
    const int planes = layer.childCount();
    hash.word(uint32_t(planes));
    for (int i = 0; i < planes; ++i)
        if (!hashPlane(layer.childAt(i), hash))
            return 0;
    // With containerAlpha set the mask is neither hashed nor able to refuse the layer; the flag
    // itself is among the flags above, so switching it still alters the signature.
    if (!layer.containerAlpha && !hashPlane(layer.alphaMask, hash))
        return 0;
    const uint64_t signature = hash.result();
    // 0 is reserved for "no signature", so a hash that happens to be 0 becomes 1.
    return signature ? signature : 1;
}

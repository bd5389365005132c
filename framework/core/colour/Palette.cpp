/*
 * Holds a palette's entries and turns colours into indices. Changes go into the entry arrays and,
 * through the users list, to the colour models; the two lookup maps are caches that lookup
 * rebuilds through buildInverseMap after dropMaps has freed them. The raw steps setEntryRaw,
 * clearUsed, reset and fromImage neither notify nor drop maps, which is left to their callers. The
 * tables at the end store palettes by position and rely on writer and reader appending in the same
 * order.
 */
#include "framework/core/colour/Palette.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/core/colour/FColorsView.h"
#include "framework/core/colour/InverseMap.h"

#include <cstring>

namespace QZ {

void (*Palette::replaceIndex)(FBitmap *bitmap, int from, int to) = nullptr;

namespace {

int bitCount(const uint8_t mask[32])
{
    int n = 0;
    for (int i = 0; i < 32; ++i)
        for (unsigned b = mask[i]; b; b &= b - 1)
            ++n;
    return n;
}

// Above any squared distance of two 8-bit colours (3 x 255^2 = 195075).
constexpr int kFarthest = 0x30000;

} // namespace

Palette::Palette() : usedCount(0), inverseMap(nullptr), grayMap(nullptr), users(0, 16)
{
    reset();
    std::memset(spare, 0, sizeof spare);
}

// The delegated constructor has finished when assign runs, so the destructor cleans up if assign
// throws.
Palette::Palette(const Palette &source) : Palette() { assign(source); }

Palette::~Palette()
{
    dropMaps();
    for (int i = 0; i < users.count; ++i) {
        // The models outlive the palette here, so their pointers to it are cleared before it goes.
        ColorModel *m = users[i];
        m->colors.removeAll();
        m->palette = nullptr;
    }
    users.count = 0;
}

void Palette::reset()
{
    word0 = 0;
    std::memset(usedMask, 0, sizeof usedMask);
    std::memset(entries, 0, sizeof entries);
    std::memset(matchFlags, 1, sizeof matchFlags);
    transparentIndex = -1;
}

bool Palette::getEntry(int index, uint8_t out[4]) const
{
    if (index < 0 || index > 255 || !isUsed(index))
        return false;
    if (out)
        std::memcpy(out, entries[index], 4);
    return true;
}

void Palette::setEntryRaw(int index, const uint8_t *rgb)
{
    if (index < 0 || index > 255)
        return;
    usedMask[index >> 3] |= static_cast<uint8_t>(0x80 >> (index & 7));
    if (rgb) {
        entries[index][0] = rgb[0];
        entries[index][1] = rgb[1];
        entries[index][2] = rgb[2];
    }
}

void Palette::setEntry(int index, const uint8_t rgb[3])
{
    setEntryRaw(index, rgb);
    // Listeners hear of the change before any lookup could rebuild the maps.
    notifyChanged(index);
    dropMaps();
}

void Palette::clearUsed() { std::memset(usedMask, 0, sizeof usedMask); }

int Palette::usedEntries() const { return bitCount(usedMask); }

void Palette::assign(const Palette &source)
{
    // Self-assignment skips the copy but still notifies and drops the maps. Going through the
    // image copies the stored fields and leaves users and usedCount as they are.
    if (&source != this) {
        uint8_t image[kImageSize];
        source.toImage(image);
        fromImage(image);
    }
    notifyAllChanged();
    dropMaps();
}

void Palette::setEntries(int n, const uint8_t *rgb, const uint16_t *inverseSource, int gridSize)
{
    clearUsed();
    // The old maps go before a supplied map is installed, or that one would be freed with them.
    // The transparent index and match flags stay as they were.
    dropMaps();
    if (n > 256)
        n = 256;
    for (int i = 0; i < n; ++i)
        setEntryRaw(i, rgb + 3 * i);
    // An installed map is taken as it is: buildInverseMap then fills in just the missing grey map.
    // With another grid size the source is ignored and the map is built on demand.
    if (inverseSource && gridSize == 32) {
        inverseMap = new uint8_t[32768];
        for (int i = 0; i < 32768; ++i)
            inverseMap[i] = static_cast<uint8_t>(inverseSource[i]);
    }
    notifyAllChanged();
}

void Palette::setTransparentIndex(int index)
{
    if (index == transparentIndex)
        return;
    // Transparent pixels first take the old index back, then the pixels of
    // the new index become transparent.
    if (transparentIndex >= 0)
        remapIndex(-1, transparentIndex);
    // From 3 to 7, -1 becomes 3 first and then 7 becomes -1; in the reverse order the pixels of 7
    // would end up as 3.
    if (index >= 0)
        remapIndex(index, -1);
    transparentIndex = index;
    dropMaps();
}

void Palette::remapIndex(int from, int to)
{
    if (from == to || !replaceIndex)
        return;
    Array<FBitmap *> bitmaps;
    for (int u = 0; u < users.count; ++u) {
        const ColorModel *m = users[u];
        for (int v = 0; v < m->views.count; ++v) {
            FBitmap *b = m->views[v]->listenedBitmap();
            if (b && bitmaps.find(b) < 0)
                bitmaps.append(b);
        }
    }
    for (int i = 0; i < bitmaps.count; ++i)
        replaceIndex(bitmaps[i], from, to);
}

bool Palette::operator==(const Palette &o) const
{
    if (this == &o)
        return true;
    if (std::memcmp(usedMask, o.usedMask, sizeof usedMask) != 0)
        return false;
    // Colours left in unused entries do not count, nor do the transparent index, match flags or
    // word0.
    for (int i = 0; i < 256; ++i)
        if (isUsed(i) && std::memcmp(entries[i], o.entries[i], 4) != 0)
            return false;
    return true;
}

int Palette::memoryUse() const { return 1416 + (inverseMap ? 32768 : 0) + (grayMap ? 256 : 0); }

int Palette::buildInverseMap()
{
    if (!inverseMap) {
        uint8_t usable[256];
        for (int i = 0; i < 256; ++i)
            usable[i] = isUsable(i) ? 1 : 0;
        uint16_t *cells = new uint16_t[32768];
        try {
            inverseMapFromEntries(&entries[0][0], 256, cells, 4, usable);
            inverseMap = new uint8_t[32768];
        } catch (...) {
            delete[] cells;
            throw;
        }
        for (int i = 0; i < 32768; ++i)
            inverseMap[i] = static_cast<uint8_t>(cells[i]);
        delete[] cells;
    }
    // Greys are matched at 8 bits: 128 and 135 share 5-bit level 16 in the inverse map but have
    // slots of their own here.
    if (!grayMap) {
        grayMap = new uint8_t[256];
        for (int v = 0; v < 256; ++v)
            grayMap[v] = static_cast<uint8_t>(nearest(v, v, v));
    }
    // Counted on each call, since setEntryRaw and clearUsed do not update it.
    usedCount = usedEntries();
    return usedCount;
}

// Components should be 0..255; larger differences can pass kFarthest for every entry and yield 0.
int Palette::nearest(int r, int g, int b) const
{
    int best = kFarthest, index = 0;
    for (int i = 0; i < 256; ++i) {
        if (!isUsable(i))
            continue;
        const int dr = r - entries[i][0], dg = g - entries[i][1], db = b - entries[i][2];
        const int d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

int Palette::lookup(int r, int g, int b)
{
    // With used but no usable entries the count is not 0, and the maps built here give index 0.
    if (buildInverseMap() == 0)
        return -1;
    r &= 0xFF;
    g &= 0xFF;
    b &= 0xFF;
    if (r == g && g == b)
        return grayMap[r];
    // Red 200, green 100, blue 50 read cell 6 << 10 | 12 << 5 | 25 = 6553.
    return inverseMap[(b >> 3) << 10 | (g >> 3) << 5 | (r >> 3)];
}

void Palette::dropMaps()
{
    delete[] inverseMap;
    delete[] grayMap;
    inverseMap = nullptr;
    grayMap = nullptr;
}

void Palette::notifyAllChanged()
{
    for (int i = 0; i < users.count; ++i)
        users[i]->notifyAllChanged();
}

void Palette::notifyChanged(int index)
{
    for (int i = 0; i < users.count; ++i)
        users[i]->notifyChanged(index);
}

void Palette::toImage(uint8_t out[kImageSize]) const
{
    // The parts add up to 4 + 4 + 32 + 1024 + 256 + 64 = 1384 bytes; a transparent index of -1 is
    // stored as 0xFFFFFFFF.
    LE::put32(out + 0, word0);
    LE::put32(out + 4, static_cast<uint32_t>(transparentIndex));
    std::memcpy(out + 8, usedMask, 32);
    std::memcpy(out + 40, entries, 1024);
    std::memcpy(out + 1064, matchFlags, 256);
    std::memcpy(out + 1320, spare, 64);
}

void Palette::fromImage(const uint8_t in[kImageSize])
{
    word0 = LE::get32(in + 0);
    transparentIndex = static_cast<int32_t>(LE::get32(in + 4));
    std::memcpy(usedMask, in + 8, 32);
    std::memcpy(entries, in + 40, 1024);
    std::memcpy(matchFlags, in + 1064, 256);
    std::memcpy(spare, in + 1320, 64);
}

void Palette::writeRecord(ARCBase &a) const
{
    uint8_t image[kImageSize];
    toImage(image);
    a.write(image, kImageSize);
    a.writeInt32(0);
    a.writeInt32(0);
}

void Palette::readRecord(ARCBase &a)
{
    // The image is read whole before any field changes; a failure in the blocks after it comes
    // when the palette is already replaced.
    uint8_t image[kImageSize];
    a.readExact(image, kImageSize);
    fromImage(image);
    dropMaps();
    notifyAllChanged();
    a.skipBlock();
    a.skipBlock();
}

// ---- Reference tables ------------------------------------------------------

void PaletteWriteTable::writeRef(ARCBase &a, Palette *palette)
{
    if (!palette) {
        a.writeUInt8(0);
    } else {
        int at = -1;
        for (int i = 0; i < count && at < 0; ++i)
            if (items[i].palette == palette)
                at = i;
        if (at >= 0) {
            a.writeUInt8(1);
            a.writeInt32(at);
        } else {
            a.writeUInt8(2);
            // Joins the table here, so the next reference to this palette is written as mode 1.
            const int position = append(PaletteRef{palette, nullptr});
            a.writeInt32(position);
            palette->writeRecord(a);
        }
    }
    a.writeInt32(0);
}

Palette *PaletteReadTable::readRef(ARCBase &a, bool *created)
{
    if (created)
        *created = false;
    const uint8_t mode = a.readUInt8();
    if (mode == 1) {
        const int32_t i = a.readInt32();
        if (i < 0 || i >= count)
            QZGlobal::throwError(ErrBadData);
        a.skipBlock();
        // Null when forget has cleared this position.
        return items[i].palette;
    }
    if (mode == 2) {
        a.readInt32(); // the writer's position; the table's own order counts
        OwnPtr<Palette> palette(new Palette);
        palette->readRecord(a);
        append(PaletteRef{palette.get(), nullptr});
        try {
            a.skipBlock();
        } catch (...) {
            // The palette is about to be freed, so its entry, the last one, is taken off again.
            --count;
            throw;
        }
        if (created)
            *created = true;
        return palette.release();
    }
    // Mode 0 and any value other than 1 or 2 mean no palette.
    a.skipBlock();
    return nullptr;
}

// The slot stays, because removing it would shift the positions that later references use.
void PaletteReadTable::forget(Palette *palette)
{
    for (int i = 0; i < count; ++i)
        if (items[i].palette == palette)
            items[i].palette = nullptr;
}

Palette *PaletteCopyMap::copyFor(Palette *source)
{
    if (!source)
        return nullptr;
    for (int i = 0; i < count; ++i)
        if (items[i].source == source)
            return items[i].copy;
    OwnPtr<Palette> copy(new Palette(*source));
    append(PaletteCopyPair{source, copy.get()});
    return copy.release();
}

} // namespace QZ

#include "framework/bitmap/undo/UndoSerial.h"

#include "framework/bitmap/records/ChainArc.h"
#include "framework/core/ARCBase.h"
#include "framework/core/OwnPtr.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileSet.h"

#include <cstring>

namespace QZ {

namespace {

constexpr int kArchiveVersion = 99999;
constexpr uint8_t kTileEntry = 1, kValueEntry = 2, kEnd = 255;
constexpr int kMaskPlane = 255;

ChainArc *newArchive()
{
    auto *a = new ChainArc(FBitmap::UndoFBitmapSerial::kBlockSize);
    a->version = kArchiveVersion;
    return a;
}

// The sample depth of a plane: what a stored 16-bit sample keeps.
int depthOf(const FBitmap *plane)
{
    switch (plane->kind()) {
    case FBitmap::Kind1Bit: return 1;
    case FBitmap::Kind16Bit: return 16;
    default: return 8;
    }
}

uint16_t toDepth(int depth, uint16_t v)
{
    if (depth == 1)
        return v >= 0x8000 ? 0xFFFF : 0;
    if (depth == 8)
        return static_cast<uint16_t>((v >> 8) * 257);
    return v;
}

// The planes: a single-plane bitmap itself as 0, else its colour planes;
// the alpha mask as 255.
template <typename F> void forEachPlane(FBitmap *b, F f)
{
    if (b->isNBit()) {
        f(b, 0);
    } else if (b->isMLT()) {
        for (int i = 0; i < b->childCount() && i < 255; ++i)
            if (FBitmap *p = b->childAt(i))
                f(p, i);
    } else {
        return;
    }
    if (b->alphaMask)
        f(b->alphaMask, kMaskPlane);
}

FBitmap *planeAt(FBitmap *b, int index)
{
    if (index == kMaskPlane)
        return b->alphaMask;
    if (b->isNBit())
        return index == 0 ? b : nullptr;
    return b->isMLT() ? b->childAt(index) : nullptr;
}

void writeHeader(ARCBase &arc, uint8_t type, int plane, int col, int row)
{
    const uint8_t h[6] = {type,
                          static_cast<uint8_t>(plane),
                          static_cast<uint8_t>(col & 0xFF),
                          static_cast<uint8_t>(col >> 8 & 0xFF),
                          static_cast<uint8_t>(row & 0xFF),
                          static_cast<uint8_t>(row >> 8 & 0xFF)};
    arc.write(h, 6);
}

void writeU16(ARCBase &arc, uint16_t v)
{
    const uint8_t b[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
    arc.write(b, 2);
}

uint16_t readU16(ARCBase &arc)
{
    uint8_t b[2];
    arc.readExact(b, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

void endArchive(ChainArc *a)
{
    if (!a || a->stopped)
        return;
    const uint8_t end = kEnd;
    a->write(&end, 1);
    a->stopped = 1;
}

// The 4096 samples of a tile (a uniform tile: its value everywhere).
void samplesOf(const FBitmap::Tile16 &t, uint16_t *out)
{
    if (const uint16_t *d = t.data())
        std::memcpy(out, d, 4096 * sizeof(uint16_t));
    else
        for (int i = 0; i < 4096; ++i)
            out[i] = t.value;
}

void fromSamples(FBitmap::Tile16 &t, const uint16_t *in)
{
    t.allocBlock();
    std::memcpy(t.data(), in, 4096 * sizeof(uint16_t));
    t.checkUniform();
}

uint16_t neutral(int depth) { return depth == 1 ? 0 : depth == 8 ? 128 : 32768; }

} // namespace

FBitmap::UndoFBitmapSerial::UndoFBitmapSerial(FBitmap *b, bool given)
    : changes(nullptr), tiles(nullptr), bitmap(b), applied(1), givenTiles(given ? 1 : 0), grid(nullptr)
{
    OwnPtr<ChainArc> c(newArchive()), t(newArchive());
    if (!given) {
        grid = new CacheFBitmap(b);
        grid->setAll(false);
    }
    changes = c.release();
    tiles = t.release();
}

FBitmap::UndoFBitmapSerial::~UndoFBitmapSerial()
{
    delete changes;
    delete tiles;
    delete grid;
}

void FBitmap::UndoFBitmapSerial::storeTile(FBitmap *plane, int index, int col, int row, const Tile16 *newTile)
{
    Tile16 old;
    plane->getTile(old, Point(col * 64, row * 64));
    const bool oldHolds = old.data() != nullptr;
    if (!newTile) {
        writeHeader(*tiles, kTileEntry, index, col, row);
        old.write(*tiles, 0);
        return;
    }
    const int depth = depthOf(plane);
    const bool newHolds = newTile->data() != nullptr;
    if (oldHolds != newHolds) {
        writeHeader(*tiles, kTileEntry, index, col, row);
        old.write(*tiles, 0);
        return;
    }
    if (!oldHolds) {
        const uint16_t a = toDepth(depth, old.value), b = toDepth(depth, newTile->value);
        if (a == b)
            return;
        writeHeader(*changes, kValueEntry, index, col, row);
        writeU16(*changes, a);
        writeU16(*changes, b);
        return;
    }
    // Both hold samples: the difference, in the plane's depth.
    static uint16_t o[4096], n[4096], d[4096];
    samplesOf(old, o);
    samplesOf(*newTile, n);
    bool changed = false;
    for (int i = 0; i < 4096; ++i) {
        uint16_t v;
        if (depth == 1) {
            v = static_cast<uint16_t>(toDepth(1, o[i]) ^ toDepth(1, n[i]));
        } else if (depth == 8) {
            v = static_cast<uint16_t>(((o[i] >> 8) - (n[i] >> 8) + 128) & 0xFF);
            changed = changed || v != 128;
            v = static_cast<uint16_t>(v * 257);
            d[i] = v;
            continue;
        } else {
            v = static_cast<uint16_t>(o[i] - n[i] + 32768);
        }
        changed = changed || v != neutral(depth);
        d[i] = v;
    }
    if (!changed)
        return;
    Tile16 diff;
    fromSamples(diff, d);
    writeHeader(*changes, kTileEntry, index, col, row);
    diff.write(*changes, 0);
}

void FBitmap::UndoFBitmapSerial::noteTile(int col, int row)
{
    if (givenTiles || !grid || !bitmap || !tiles || col < 0 || row < 0 || col >= grid->tilesWide ||
        row >= grid->tilesHigh || grid->isTileSet(Cache::Tile(col, row)))
        return;
    grid->setTile(Cache::Tile(col, row), true);
    forEachPlane(bitmap, [&](FBitmap *p, int i) { storeTile(p, i, col, row, nullptr); });
}

void FBitmap::UndoFBitmapSerial::noteTiles(int col, int row, const TileSet16 &set, const Tile16 *newMask)
{
    if (!givenTiles || !bitmap || !changes || col < 0 || row < 0 || col >= (bitmap->width + 63) / 64 ||
        row >= (bitmap->height + 63) / 64)
        return;
    forEachPlane(bitmap, [&](FBitmap *p, int i) {
        if (i == kMaskPlane) {
            if (newMask)
                storeTile(p, i, col, row, newMask);
        } else if (i < set.count) {
            storeTile(p, i, col, row, &set.tiles[i]);
        }
    });
}

void FBitmap::UndoFBitmapSerial::finish()
{
    endArchive(changes);
    endArchive(tiles);
    delete grid;
    grid = nullptr;
}

void FBitmap::UndoFBitmapSerial::toggle(bool)
{
    if (!bitmap || !changes)
        return;
    if (tiles && tiles->total > 0) {
        // The stored tiles and the current ones change places.
        OwnPtr<ChainArc> swapped(newArchive());
        tiles->restart();
        for (;;) {
            uint8_t h[6];
            tiles->readExact(h, 1);
            if (h[0] & 0x80)
                break;
            tiles->readExact(h + 1, 5);
            const int index = h[1], col = h[2] | h[3] << 8, row = h[4] | h[5] << 8;
            Tile16 stored;
            stored.read(*tiles);
            FBitmap *plane = planeAt(bitmap, index);
            if (!plane)
                continue;
            const Point at(col * 64, row * 64);
            Tile16 current;
            plane->getTile(current, at);
            writeHeader(*swapped.get(), kTileEntry, index, col, row);
            current.write(*swapped.get(), 0);
            plane->putTileImpl(stored, at, 0);
            plane->invalidateRect(IntRect(at.x, at.y, at.x + 63, at.y + 63), true);
        }
        endArchive(swapped.get());
        delete tiles;
        tiles = swapped.release();
    }
    if (changes->total > 0) {
        changes->restart();
        static uint16_t c[4096], d[4096];
        for (;;) {
            uint8_t h[6];
            changes->readExact(h, 1);
            if (h[0] & 0x80)
                break;
            changes->readExact(h + 1, 5);
            const int index = h[1], col = h[2] | h[3] << 8, row = h[4] | h[5] << 8;
            FBitmap *plane = planeAt(bitmap, index);
            const Point at(col * 64, row * 64);
            if (h[0] == kValueEntry) {
                const uint16_t oldValue = readU16(*changes), newValue = readU16(*changes);
                if (plane)
                    plane->putTile(Tile16(applied ? oldValue : newValue), at, true);
                continue;
            }
            Tile16 diff;
            diff.read(*changes);
            if (!plane)
                continue;
            const int depth = depthOf(plane);
            Tile16 current;
            plane->getTile(current, at);
            samplesOf(current, c);
            samplesOf(diff, d);
            for (int i = 0; i < 4096; ++i) {
                if (depth == 1) {
                    c[i] = static_cast<uint16_t>(toDepth(1, d[i]) ^ toDepth(1, c[i]));
                } else if (depth == 8) {
                    const int dv = d[i] >> 8, cv = c[i] >> 8;
                    const int v = (applied ? dv + cv + 128 : cv - dv + 128) & 0xFF;
                    c[i] = static_cast<uint16_t>(v * 257);
                } else {
                    c[i] = static_cast<uint16_t>(applied ? d[i] + c[i] + 32768 : c[i] - d[i] + 32768);
                }
            }
            Tile16 result;
            fromSamples(result, c);
            plane->putTileImpl(result, at, 0);
            plane->invalidateRect(IntRect(at.x, at.y, at.x + 63, at.y + 63), true);
        }
    }
    applied = applied ? 0 : 1;
}

void FBitmap::UndoFBitmapSerial::release()
{
    delete changes;
    changes = nullptr;
    delete tiles;
    tiles = nullptr;
    delete grid;
    grid = nullptr;
    bitmap = nullptr;
}

int32_t FBitmap::UndoFBitmapSerial::memorySize()
{
    return 28 + (changes ? changes->total : 0) + (tiles ? tiles->total : 0);
}

} // namespace QZ

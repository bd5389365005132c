#pragma once
#include "framework/core/Array.h"
#include "framework/core/Polygon.h"
#include "framework/core/String.h"

#include <cstdint>

namespace QZ {

// What tells the outlines of one font and outline mode apart (the weight
// is not part of it). mode 0: flattened polygons, 1: bezier chains.
struct GlyphFontKey {
    String face;
    int height = 0;
    uint8_t italic = 0;
    uint8_t mode = 0;
    int tolerance = 0;
    uint8_t hash = 0;

    // hash = face hash + (height >> 8) + tolerance + height + mode + italic,
    // modulo 256.
    void computeHash();
};

struct GlyphCacheEntry {
    GlyphFontKey key;
    uint16_t code = 0;
    float advance = 0;
    int outlineBytes = 0;
    TmpPolyPolygon<float> *polygons = nullptr; // owned; null until computed
    GlyphCacheEntry *previous = nullptr;       // toward the most recent
    GlyphCacheEntry *next = nullptr;
    uint8_t bucket = 0;
    int size = 0; // 8 x the stored points

    ~GlyphCacheEntry() { delete polygons; }
};

// Outlines of recently used glyphs: 256 buckets by code and font key, with
// least-recently-used eviction once the stored points pass kLimit bytes
// (8 per point). One calling thread.
class GlyphCache {
public:
    static constexpr int kLimit = 300000;

    GlyphCache();
    ~GlyphCache();
    GlyphCache(const GlyphCache &) = delete;
    GlyphCache &operator=(const GlyphCache &) = delete;

    // The process's cache.
    static GlyphCache &instance();

    static uint8_t bucketOf(unsigned code, uint8_t keyHash)
    {
        return static_cast<uint8_t>(((code >> 8) & 0xFF) + (code & 0xFF) + keyHash);
    }

    // A hit becomes the most recent entry.
    GlyphCacheEntry *find(const GlyphFontKey &key, unsigned code);
    // A new entry (no polygons, size 0) at the head; older entries are
    // evicted first while the total exceeds the limit.
    GlyphCacheEntry *insert(const GlyphFontKey &key, unsigned code, float advance, int outlineBytes);
    // Stores a copy of the outline in the entry and counts its size.
    void storePolygons(GlyphCacheEntry *entry, const TmpPolyPolygon<float> &polygons);
    // Frees every entry.
    void clear();

    int totalSize() const { return total; }
    GlyphCacheEntry *head() const { return first; }
    GlyphCacheEntry *tail() const { return last; }
    const Array<GlyphCacheEntry *> &bucket(int i) const { return buckets[i]; }

private:
    void unlink(GlyphCacheEntry *e);
    void pushFront(GlyphCacheEntry *e);

    Array<GlyphCacheEntry *> buckets[256];
    GlyphCacheEntry *first;
    GlyphCacheEntry *last;
    int total;
};

// Converts a glyph outline in the system's native form (contour headers of
// 16 bytes: byte count, type, start point; curve records of a 16-bit type
// and count followed by 16.16 fixed-point points; y up) into polygons
// appended to out, y pointing down. mode 0 flattens quadratic splines into
// points at the tolerance, mode 1 turns every piece into cubic bezier
// segments (a chain of 3m + 1 points per contour). A contour or record that
// does not fit the block it claims ends the conversion; false then, with
// whatever was converted before it kept.
bool convertNativeOutline(const uint8_t *data, size_t size, int mode, float tolerance, TmpPolyPolygon<float> &out);

// The bold smear of a 1-bit glyph bitmap: each row ORed with itself shifted
// right by one pixel, nothing crossing the row end.
void smearBold(uint8_t *bits, int rowBytes, int height);

} // namespace QZ

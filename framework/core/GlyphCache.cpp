/*
 * Keeps recently used glyph outlines in hash buckets threaded by one recency list, and holds
 * helpers that convert native outlines and embolden bitmaps. The cache owns its entries, and each
 * belongs to both a bucket and the list. A new glyph passes through insert, which makes an empty
 * entry, then storePolygons, which adds its size to the total. Only insert evicts, so the total
 * may stand above the limit until the next insertion, and entry pointers held from earlier may end
 * there.
 */
#include "framework/core/GlyphCache.h"

#include "framework/core/LittleEndian.h"

#include <cmath>
#include <cstring>

namespace QZ {

void GlyphFontKey::computeHash()
{
    // Call this again after changing a field of the key: find picks the bucket by the hash and
    // also compares it.
    hash = static_cast<uint8_t>(face.hash() + (height >> 8) + tolerance + height + mode + italic);
}

GlyphCache::GlyphCache() : first(nullptr), last(nullptr), total(0)
{
    for (auto &b : buckets)
        b.step = 100;
}

GlyphCache::~GlyphCache() { clear(); }

GlyphCache &GlyphCache::instance()
{
    static GlyphCache cache;
    return cache;
}

void GlyphCache::clear()
{
    // Entries are deleted through the buckets; the list links go with them.
    for (auto &b : buckets) {
        for (int i = 0; i < b.count; ++i)
            delete b.items[i];
        b.removeAll();
    }
    first = last = nullptr;
    total = 0;
}

// Takes e out of the recency list only; bucket and total are left alone. e must be in the list,
// because with both links null it passes for the sole entry and empties first and last.
void GlyphCache::unlink(GlyphCacheEntry *e)
{
    if (e->previous)
        e->previous->next = e->next;
    else
        first = e->next;
    if (e->next)
        e->next->previous = e->previous;
    else
        last = e->previous;
    e->previous = e->next = nullptr;
}

// e must not be linked already.
void GlyphCache::pushFront(GlyphCacheEntry *e)
{
    e->previous = nullptr;
    e->next = first;
    if (first)
        first->previous = e;
    first = e;
    if (!last)
        last = e;
}

GlyphCacheEntry *GlyphCache::find(const GlyphFontKey &key, unsigned code)
{
    Array<GlyphCacheEntry *> &b = buckets[bucketOf(code, key.hash)];
    for (int i = 0; i < b.count; ++i) {
        GlyphCacheEntry *e = b.items[i];
        // The cheap fields first, the face last.
        if (e->code != code || e->key.hash != key.hash || e->key.height != key.height ||
            e->key.italic != key.italic || e->key.mode != key.mode || e->key.tolerance != key.tolerance)
            continue;
        if (e->key.face.isEmpty() != key.face.isEmpty())
            continue;
        if (!key.face.isEmpty() && !e->key.face.equalsNoCase(key.face))
            continue;
        // Moving a hit to the front keeps the least recently used entry at the tail, where
        // eviction starts.
        unlink(e);
        pushFront(e);
        return e;
    }
    return nullptr;
}

// Does not look for an equal entry, so it belongs after a find that missed.
GlyphCacheEntry *GlyphCache::insert(const GlyphFontKey &key, unsigned code, float advance, int outlineBytes)
{
    GlyphCacheEntry *e = new GlyphCacheEntry;
    e->key = key;
    e->code = static_cast<uint16_t>(code);
    e->advance = advance;
    e->outlineBytes = outlineBytes;
    e->bucket = bucketOf(code, key.hash);
    buckets[e->bucket].append(e);
    // The new entry is not linked yet, so it cannot evict itself. With a total of 310000 and a
    // tail of 16000, one eviction leaves 294000 and the loop stops.
    while (total > kLimit && last) {
        GlyphCacheEntry *old = last;
        unlink(old);
        total -= old->size;
        Array<GlyphCacheEntry *> &b = buckets[old->bucket];
        const int at = b.find(old);
        if (at >= 0)
            b.removeAt(at);
        delete old;
    }
    pushFront(e);
    return e;
}

void GlyphCache::storePolygons(GlyphCacheEntry *entry, const TmpPolyPolygon<float> &polygons)
{
    // The old outline is freed before the copy is made, so polygons must not refer to the entry's
    // own outline. The null keeps the destructor from freeing it twice should the allocation
    // throw.
    delete entry->polygons;
    entry->polygons = nullptr;
    total -= entry->size;
    entry->polygons = new TmpPolyPolygon<float>(polygons);
    entry->size = 8 * polygons.pointCount();
    total += entry->size;
}

namespace {

TmpPoint<float> fixedPoint(const uint8_t *p)
{
    const int32_t x = static_cast<int32_t>(LE::get32(p)), y = static_cast<int32_t>(LE::get32(p + 4));
    // 0x00018000 reads as 1.5; the sign of y is turned because the source points up.
    return TmpPoint<float>(static_cast<float>(x) / 65536.0f, -(static_cast<float>(y) / 65536.0f));
}

TmpPoint<float> scaled(const TmpPoint<float> &p, float f) { return TmpPoint<float>(p.x * f, p.y * f); }

} // namespace

bool convertNativeOutline(const uint8_t *data, size_t size, int mode, float tolerance, TmpPolyPolygon<float> &out)
{
    constexpr uint16_t kQSpline = 2;
    const float third = 0.33333334f;
    size_t pos = 0;
    while (pos < size) {
        if (size - pos < 16)
            return false;
        const uint32_t cb = LE::get32(data + pos);
        // A count below 16 cannot hold the header, and zero would keep the loop in place.
        if (cb < 16 || cb > size - pos)
            return false;
        const uint8_t *contour = data + pos;
        TmpPolygon<float> &poly = out.addPolygon();
        TmpPoint<float> cur = fixedPoint(contour + 8);
        // The start point opens the contour and is not repeated at its end.
        poly.append(cur);
        size_t at = 16;
        while (at < cb) {
            if (cb - at < 4)
                return false;
            const uint16_t type = LE::get16(contour + at), n = LE::get16(contour + at + 2);
            // n is held against the whole points that fit after the 4-byte record head.
            if ((cb - at - 4) / 8 < n)
                return false;
            const uint8_t *pts = contour + at + 4;
            if (type == kQSpline) {
                // n points make n - 1 curves. All but the last point are controls, and the end
                // between two controls is their midpoint: A, B, C give a curve with control A to
                // the middle of A and B, then one with control B to C.
                for (int i = 0; i + 1 < n; ++i) {
                    const TmpPoint<float> B = fixedPoint(pts + 8 * i);
                    const TmpPoint<float> q1 = fixedPoint(pts + 8 * (i + 1));
                    const TmpPoint<float> E =
                        i < n - 2 ? TmpPoint<float>((B.x + q1.x) / 2, (B.y + q1.y) / 2) : q1;
                    if (mode == 0) {
                        // The length of the two control legs over the tolerance sets the step
                        // count: legs of 3 and 5 at tolerance 2 give 4 steps. A NaN, as from 0 /
                        // 0, gives 2.
                        const float f = ((B - cur).length() + (E - B).length()) / tolerance;
                        // Kept within int range so the conversion stays defined.
                        int steps = f != f ? 2 : f < 1048576.0f ? static_cast<int>(f) : 1048576;
                        if (steps < 2)
                            steps = 2;
                        const float dt = 1.0f / static_cast<float>(steps);
                        float t = 0;
                        const TmpPoint<float> P = cur;
                        for (int s = 0; s < steps; ++s) {
                            t += dt;
                            poly.append(TmpPoint<float>(P.x + 2 * t * (B.x - P.x) + t * t * (P.x - 2 * B.x + E.x),
                                                        P.y + 2 * t * (B.y - P.y) + t * t * (P.y - 2 * B.y + E.y)));
                        }
                    } else {
                        // Raises the quadratic to an equal cubic, with controls a third of the way
                        // from B to each end: 0, 3, 6 on one axis gives 2, 4, 6.
                        poly.append(scaled(cur + scaled(B, 2), third));
                        poly.append(scaled(E + scaled(B, 2), third));
                        poly.append(E);
                    }
                    // The next curve starts from the exact end, not from the last flattened point,
                    // which carries the rounding of t.
                    cur = E;
                }
            } else {
                // Every other record type is read as a polyline.
                for (int i = 0; i < n; ++i) {
                    const TmpPoint<float> Q = fixedPoint(pts + 8 * i);
                    if (mode == 0) {
                        poly.append(Q);
                    } else {
                        // A straight piece becomes a cubic with its controls on its ends, which
                        // keeps three points per piece.
                        poly.append(cur);
                        poly.append(Q);
                        poly.append(Q);
                    }
                    cur = Q;
                }
            }
            at += 4 + 8 * static_cast<size_t>(n);
        }
        pos += cb;
    }
    return true;
}

void smearBold(uint8_t *bits, int rowBytes, int height)
{
    for (int y = 0; y < height; ++y) {
        uint8_t *row = bits + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
        uint8_t carry = 0;
        for (int i = 0; i < rowBytes; ++i) {
            // The original byte is kept, since the carry must come from unsmeared bits: 0x01, 0x00
            // becomes 0x01, 0x80.
            const uint8_t b = row[i];
            row[i] = static_cast<uint8_t>(b | (b >> 1) | carry);
            carry = static_cast<uint8_t>((b & 1) << 7);
        }
    }
}

} // namespace QZ

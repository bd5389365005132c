// The skin planes: storage with the uniform shortcut, fills, copies,
// blends through masks, the coverage union, tiling, mirrors, turns,
// scaling and polygon coverage; the plane-set compositing.
#include "mail/skin/SkinPlane8.h"

#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/Polygon.h"
#include "framework/scan/ScanPolygon.h"
#include "framework/tiles/Plane8.h"
#include "mail/skin/SkinGraphics.h"
#include "mail/skin/SkinPlane8_p.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace QZ {

// ---- The plain row kernels -------------------------------------------------

namespace skinrows {

// A mask byte of 255 copies the source and 0 leaves the destination, so blend handles just the
// weights 1 to 254.
void maskedRow(uint8_t *d, const uint8_t *s, const uint8_t *m, int n)
{
    for (int i = 0; i < n; ++i) {
        if (m[i] == 255)
            d[i] = s[i];
        else if (m[i])
            d[i] = blend(d[i], s[i], m[i]);
    }
}

// With hard, mask bytes below 255 leave the destination alone: a mask byte of 254 writes nothing,
// where the soft form would blend v in with weight 254.
void maskedValueRow(uint8_t *d, uint8_t v, const uint8_t *m, int n, bool hard)
{
    for (int i = 0; i < n; ++i) {
        if (m[i] == 255)
            d[i] = v;
        else if (m[i] && !hard)
            d[i] = blend(d[i], v, m[i]);
    }
}

void weightedRow(uint8_t *d, const uint8_t *s, uint8_t o, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = blend(d[i], s[i], o);
}

void weightedValueRow(uint8_t *d, uint8_t v, uint8_t o, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = blend(d[i], v, o);
}

// Joins the coverage b to a and records in share the weight the added layer's colours get
// afterwards. For b = 100: over a = 0 the share is 255 and the union 100, since nothing lies
// beneath to mix with; over a = 255 the share is 100 and a stays as it is. The share is written
// for all n pixels, a just when update is set.
void coverRow(uint8_t *a, const uint8_t *b, uint8_t *share, int n, bool update)
{
    for (int i = 0; i < n; ++i) {
        const unsigned c = b[i], t = a[i];
        uint8_t u;
        // This test must come before the one for t == 0: where neither layer covers the pixel, the
        // share has to be 0, not 255.
        if (c == 0) {
            share[i] = 0;
            continue;
        }
        if (c == 255) {
            share[i] = 255;
            u = 255;
        } else if (t == 0) {
            share[i] = 255;
            u = static_cast<uint8_t>(c);
        } else if (t == 255) {
            // Full coverage cannot grow, so a needs no write; u has no value on this path, and the
            // continue keeps it from being stored.
            share[i] = static_cast<uint8_t>(c);
            continue;
        } else {
            u = coverUnion(t, c);
            share[i] = shareOf(c, u);
        }
        if (update)
            a[i] = u;
    }
}

} // namespace skinrows

namespace {

using Point = SkinPlane8::Point;

// Asked again for each row, so a change of useMMX takes effect at the next row. The plain and
// vector kernels are called with the same arguments; a new kernel needs both forms.
bool vectorRoads() { return SkinGraphics::instance().useMMX; }

// The row is widened before the multiplication, so the product is not formed in 32 bits where
// pointers are 64 bits wide. With a stride of 10, the point (3, 2) gives 23. The point is not
// checked here: callers clip it first.
inline ptrdiff_t at(Point p, int stride) { return static_cast<ptrdiff_t>(p.y) * stride + p.x; }

PlaneExtent extentOf(const SkinPlane8 &p) { return PlaneExtent{p.width, p.height}; }

// The area clipped against the planes in order (see clipPlaneAreas).
bool clip2(const SkinPlane8 &a, Point *pa, const SkinPlane8 &b, Point *pb, int *w, int *h)
{
    // The planes and points go through local arrays, so on false the caller's points are
    // unchanged; w and h are handed on directly and may have changed. The callers return at once
    // in that case.
    const PlaneExtent planes[2] = {extentOf(a), extentOf(b)};
    Point at[2] = {*pa, *pb};
    if (!clipPlaneAreas(2, planes, at, w, h))
        return false;
    *pa = at[0];
    *pb = at[1];
    return true;
}

bool clip3(const SkinPlane8 &a, Point *pa, const SkinPlane8 &b, Point *pb, const SkinPlane8 &c, Point *pc, int *w,
           int *h)
{
    const PlaneExtent planes[3] = {extentOf(a), extentOf(b), extentOf(c)};
    Point at[3] = {*pa, *pb, *pc};
    if (!clipPlaneAreas(3, planes, at, w, h))
        return false;
    *pa = at[0];
    *pb = at[1];
    *pc = at[2];
    return true;
}

// A pass over the rows of an area whose source may lie in the destination's
// own bytes: rows last to first when the source lies before the
// destination, so that no row is read after it was written.
template <typename RowFn>
void eachRow(uint8_t *d, int dStride, const uint8_t *s, int sStride, int h, bool backwards, RowFn row)
{
    // Example: three rows moved down by one within the same plane. Going backwards copies row 2 to
    // 3, 1 to 2, then 0 to 1; going forwards would overwrite row 1 before it was read as a source.
    if (backwards) {
        for (int r = h - 1; r >= 0; --r)
            row(d + static_cast<ptrdiff_t>(r) * dStride, s + static_cast<ptrdiff_t>(r) * sStride);
    } else {
        for (int r = 0; r < h; ++r)
            row(d + static_cast<ptrdiff_t>(r) * dStride, s + static_cast<ptrdiff_t>(r) * sStride);
    }
}

// One row through a per-pixel rule, right to left when backwards (a source
// on the destination's own row, left of it).
template <typename PixelFn>
void eachPixel(uint8_t *d, const uint8_t *s, const uint8_t *m, int n, bool backwards, PixelFn pixel)
{
    // With the source one pixel left of the destination, a pass from left to right would read
    // pixels it had just written and smear the first one along the row.
    if (backwards) {
        for (int i = n - 1; i >= 0; --i)
            pixel(d[i], s[i], m[i]);
    } else {
        for (int i = 0; i < n; ++i)
            pixel(d[i], s[i], m[i]);
    }
}

void maskedRow(uint8_t *d, const uint8_t *s, const uint8_t *m, int n)
{
    (vectorRoads() ? skinrows::sse2::maskedRow : skinrows::maskedRow)(d, s, m, n);
}
void maskedValueRow(uint8_t *d, uint8_t v, const uint8_t *m, int n, bool hard)
{
    (vectorRoads() ? skinrows::sse2::maskedValueRow : skinrows::maskedValueRow)(d, v, m, n, hard);
}
void weightedRow(uint8_t *d, const uint8_t *s, uint8_t o, int n)
{
    (vectorRoads() ? skinrows::sse2::weightedRow : skinrows::weightedRow)(d, s, o, n);
}
void weightedValueRow(uint8_t *d, uint8_t v, uint8_t o, int n)
{
    (vectorRoads() ? skinrows::sse2::weightedValueRow : skinrows::weightedValueRow)(d, v, o, n);
}
void coverRow(uint8_t *a, const uint8_t *b, uint8_t *share, int n, bool update)
{
    (vectorRoads() ? skinrows::sse2::coverRow : skinrows::coverRow)(a, b, share, n, update);
}

// The scale rule of one pixel.
inline uint8_t scaled(unsigned p, unsigned f)
{
    // The second term makes up for dividing by 256 instead of 255: 255 by 255 gives 254, and 254
    // >> 7 adds 1, so full stays full. Below 128 nothing is added: 200 by 128 gives 100. The sum
    // is at most 255, so the cast loses nothing.
    const unsigned d = (p * f) >> 8;
    return static_cast<uint8_t>(d + (d >> 7));
}

} // namespace

// ---- Storage ---------------------------------------------------------------

SkinPlane8::SkinPlane8(int w, int h, uint8_t v)
    : data(nullptr), value(v), width(w > 0 ? w : 0), height(h > 0 ? h : 0), modified(0), encoding(0), encodedSize(0)
{
}

SkinPlane8::SkinPlane8(const SkinPlane8 &other)
    : data(nullptr), value(other.value), width(other.width), height(other.height), modified(other.modified),
      encoding(other.encoding), encodedSize(other.encodedSize)
{
    // A plane without bytes is described by value alone, so copying a uniform plane allocates
    // nothing. With bytes, the copy gets its own, and the two planes can then change
    // independently.
    if (other.data) {
        const size_t n = static_cast<size_t>(width) * height;
        data = static_cast<uint8_t *>(::operator new(n));
        std::memcpy(data, other.data, n);
    }
}

SkinPlane8::SkinPlane8(SkinPlane8 &&other) noexcept
    : data(other.data), value(other.value), width(other.width), height(other.height), modified(other.modified),
      encoding(other.encoding), encodedSize(other.encodedSize)
{
    // The bytes now belong to the new plane. The plane moved from keeps its size and value, so it
    // reads as a uniform plane of the old size, not as an empty one.
    other.data = nullptr;
}

SkinPlane8 &SkinPlane8::operator=(const SkinPlane8 &other)
{
    if (this != &other) {
        // The copy is made before this plane is touched: if the allocation throws, the old
        // contents are still in place. The move then takes over the copy's bytes.
        SkinPlane8 copy(other);
        *this = std::move(copy);
    }
    return *this;
}

SkinPlane8 &SkinPlane8::operator=(SkinPlane8 &&other) noexcept
{
    // Without this test, a plane assigned to itself would free the bytes it is about to take over.
    if (this != &other) {
        freeData();
        data = other.data;
        other.data = nullptr;
        value = other.value;
        width = other.width;
        height = other.height;
        modified = other.modified;
        encoding = other.encoding;
        encodedSize = other.encodedSize;
    }
    return *this;
}

// Asking for the current size keeps the pixels. Another size drops them and leaves a uniform plane
// of 0, so a caller that wants a different value must set it after this call, as uniformInto does.
void SkinPlane8::setSize(int w, int h)
{
    w = w > 0 ? w : 0;
    h = h > 0 ? h : 0;
    if (w == width && h == height)
        return;
    freeData();
    value = 0;
    width = w;
    height = h;
}

// Turns a uniform plane into one with a byte per pixel. Without fill the new bytes are undefined,
// and the caller must write all of them. Bytes already present are kept whatever fill says. A
// plane with no area gets none, so data can still be null afterwards.
void SkinPlane8::allocate(bool fill)
{
    if (data)
        return;
    // The product is taken in 64 bits so that the limit can be tested: 65536 x 65536 would not fit
    // in 32 bits. The throw comes before any field changes.
    const int64_t n = static_cast<int64_t>(width) * height;
    if (n > 0) {
        // Every pixel index must fit 32 bits.
        if (n > INT32_MAX)
            throw ErrNoMemory;
        data = static_cast<uint8_t *>(::operator new(static_cast<size_t>(n)));
        if (fill)
            std::memset(data, value, static_cast<size_t>(n));
    }
    modified = 1;
}

// The value field is left alone and at once stands for all pixels again. While bytes existed it
// may have gone stale, so callers that free the bytes also set the value they want.
void SkinPlane8::freeData()
{
    ::operator delete(data);
    data = nullptr;
}

// Returns a plane whose bytes are all equal to the uniform form. True means that bytes were
// dropped; a plane that was uniform already gives false.
bool SkinPlane8::compact()
{
    const bool examine = data && modified;
    // Cleared whatever the scan finds, so a plane of mixed bytes is not scanned again until
    // modified is set once more.
    modified = 0;
    if (!examine)
        return false;
    const size_t n = static_cast<size_t>(width) * height;
    const uint8_t v = data[0];
    for (size_t i = 1; i < n; ++i)
        if (data[i] != v)
            return false;
    freeData();
    value = v;
    return true;
}

// A point off the plane reads 0, which for a mask means no coverage.
uint8_t SkinPlane8::getValue(Point p) const
{
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)
        return 0;
    return data ? data[at(p, width)] : value;
}

// The way in for writers that need bytes: a uniform plane is first spread out, so pixels the
// writer leaves alone keep their value. The pointer holds until the bytes are freed, and is null
// for a plane with no area.
uint8_t *SkinPlane8::bytes()
{
    allocate(true);
    return data;
}

// Does no clipping: the area must already lie within the plane. It takes bytes even if the area is
// the whole plane, so callers deal with that case first to keep the plane uniform.
void SkinPlane8::setArea(Point p, int w, int h, uint8_t v)
{
    uint8_t *d = bytes() + at(p, width);
    for (int r = 0; r < h; ++r)
        std::memset(d + static_cast<ptrdiff_t>(r) * width, v, static_cast<size_t>(w));
}

void SkinPlane8::blendArea(Point p, int w, int h, uint8_t v, uint8_t o)
{
    uint8_t *d = bytes() + at(p, width);
    for (int r = 0; r < h; ++r)
        weightedValueRow(d + static_cast<ptrdiff_t>(r) * width, v, o, w);
}

// ---- Fills and copies ------------------------------------------------------

void SkinPlane8::fillRect(const IntRect &rect, uint8_t v, uint8_t o)
{
    // A uniform plane that already holds v is left as it is for any o, and no bytes are taken.
    if ((!data && value == v) || !rect.isValid())
        return;
    // The sides may come swapped, so a copy is put in order first. Right and bottom belong to the
    // rectangle, hence the + 1 below: left 2 and right 5 make a width of 4.
    IntRect r = rect;
    r.normalize();
    Point p(r.left, r.top);
    // The sides may lie far apart: the size in 64 bits, cut to the plane.
    const int64_t w64 = static_cast<int64_t>(r.right) - r.left + 1, h64 = static_cast<int64_t>(r.bottom) - r.top + 1;
    int w = static_cast<int>(std::min<int64_t>(w64, INT_MAX)), h = static_cast<int>(std::min<int64_t>(h64, INT_MAX));
    const PlaneExtent plane = extentOf(*this);
    if (!clipPlaneAreas(1, &plane, &p, &w, &h))
        return;
    const bool whole = isWhole(p, w, h);
    if (o == 255) {
        if (whole) {
            // With full opacity over the whole plane no old pixel survives, so the bytes are
            // dropped and the plane becomes uniform.
            freeData();
            value = v;
        } else {
            setArea(p, w, h, v);
        }
        return;
    }
    // One blend of value stands for all pixels here. With bytes present, or with just part of the
    // plane touched, the pixels have to be blended one by one.
    if (!data && whole)
        value = skinrows::blend(value, v, o);
    else
        blendArea(p, w, h, v, o);
}

void SkinPlane8::blit(Point s, Point d, int w, int h, const SkinPlane8 &source)
{
    if (!clip2(*this, &d, source, &s, &w, &h))
        return;
    if (source.data) {
        // New bytes are filled with the uniform value only if some pixels lie outside the copied
        // area; otherwise the copy writes all of them anyway.
        if (!data)
            allocate(!isWhole(d, w, h));
        const uint8_t *src = source.data + at(s, source.width);
        uint8_t *dst = data + at(d, width);
        // memmove keeps a row overlapping itself right.
        eachRow(dst, width, src, source.width, h, &source == this && src < dst,
                [w](uint8_t *to, const uint8_t *from) { std::memmove(to, from, static_cast<size_t>(w)); });
        return;
    }
    // Copying a uniform plane onto itself changes nothing, nor does copying onto a uniform plane
    // of the same value; both leave before any bytes are taken.
    if (&source == this || (!data && value == source.value))
        return;
    if (isWhole(d, w, h)) {
        freeData();
        value = source.value;
        return;
    }
    setArea(d, w, h, source.value);
}

// After clipping, the mask picks the road. A mask with bytes is applied pixel by pixel; a uniform
// one is a single weight for the area, where 0 does nothing and 255 is a plain copy. Within each
// road a uniform source needs no source pointer, and a source that is this plane needs a chosen
// direction.
void SkinPlane8::blendThroughMask(Point s, Point d, Point m, int w, int h, const SkinPlane8 &source,
                                  const SkinPlane8 &mask, bool hard)
{
    if (!clip3(*this, &d, source, &s, mask, &m, &w, &h))
        return;
    // Read before this plane takes bytes: the source may be this plane.
    const bool uniformSource = !source.data;
    const uint8_t sv = source.value;
    const bool self = &source == this;
    // The same answer serves rows and pixels. A move from (0, 0) to (1, 0) runs right to left; a
    // move from (4, 4) to (2, 2) runs forwards, since its source pixels lie ahead of the ones
    // being written.
    const bool backwards = self && (s.y < d.y || (s.y == d.y && s.x < d.x));
    if (mask.data) {
        uint8_t *dst = bytes() + at(d, width);
        const uint8_t *mk = mask.data + at(m, mask.width);
        if (uniformSource) {
            eachRow(dst, width, mk, mask.width, h, false,
                    [&](uint8_t *row, const uint8_t *mr) { maskedValueRow(row, sv, mr, w, hard); });
            return;
        }
        const uint8_t *src = source.data + at(s, source.width);
        if (self) {
            // The source shares this plane's bytes: pixel by pixel in the
            // safe direction. The mask may be this plane too.
            for (int rr = 0; rr < h; ++rr) {
                const int r = backwards ? h - 1 - rr : rr;
                const ptrdiff_t k = static_cast<ptrdiff_t>(r);
                eachPixel(dst + k * width, src + k * source.width, mk + k * mask.width, w, backwards,
                          [](uint8_t &x, uint8_t y, uint8_t g) {
                              if (g == 255)
                                  x = y;
                              else if (g)
                                  x = skinrows::blend(x, y, g);
                          });
            }
            return;
        }
        for (int r = 0; r < h; ++r)
            maskedRow(dst + static_cast<ptrdiff_t>(r) * width, src + static_cast<ptrdiff_t>(r) * source.width,
                      mk + static_cast<ptrdiff_t>(r) * mask.width, w);
        return;
    }
    const uint8_t g = mask.value;
    if (g == 0)
        return;
    if (g == 255) {
        // The area is already clipped; blit clips it again and brings its own handling of overlap
        // and of the uniform form.
        blit(s, d, w, h, source);
        return;
    }
    if (uniformSource) {
        // A uniform plane stays uniform only when the whole of it blends.
        if (!data && isWhole(d, w, h))
            value = skinrows::blend(value, sv, g);
        else
            blendArea(d, w, h, sv, g);
        return;
    }
    uint8_t *dst = bytes() + at(d, width);
    const uint8_t *src = source.data + at(s, source.width);
    if (self) {
        for (int rr = 0; rr < h; ++rr) {
            const int r = backwards ? h - 1 - rr : rr;
            const ptrdiff_t k = static_cast<ptrdiff_t>(r);
            // The weight is the same throughout, so the rule ignores its third argument; the
            // source row is passed there merely because eachPixel reads a mask pointer.
            eachPixel(dst + k * width, src + k * source.width, src + k * source.width, w, backwards,
                      [g](uint8_t &x, uint8_t y, uint8_t) { x = skinrows::blend(x, y, g); });
        }
        return;
    }
    eachRow(dst, width, src, source.width, h, false,
            [&](uint8_t *row, const uint8_t *sr) { weightedRow(row, sr, g, w); });
}

// Adds the source's coverage to this plane and writes to share the weights for blending the
// matching colours. s, d and o are the area's corner in the source, this plane and the share
// plane. Without update just the shares are produced. The uniform cases come first because they
// can often answer for the whole area without visiting pixels.
void SkinPlane8::addCoverage(Point s, Point d, Point o, int w, int h, const SkinPlane8 &source, SkinPlane8 &share,
                             bool update, const Point *sharePosition)
{
    if (!clip3(*this, &d, source, &s, share, &o, &w, &h))
        return;
    // This position replaces o after the first clipping, so the area has by then been cut against
    // the share plane at o as well. The position is used as given, not moved by what that first
    // cut removed at the left or top.
    if (sharePosition) {
        // A given position is held to the share plane too, so that no
        // share is written outside it.
        const PlaneExtent planes[3] = {extentOf(share), extentOf(*this), extentOf(source)};
        Point at3[3] = {*sharePosition, d, s};
        if (!clipPlaneAreas(3, planes, at3, &w, &h))
            return;
        o = at3[0];
        d = at3[1];
        s = at3[2];
    }
    // The shares as one value, over the whole share plane.
    auto uniformShare = [&](uint8_t v) {
        // Shares outside the area are replaced too, so a caller must not keep anything it needs
        // elsewhere in the share plane.
        share.freeData();
        share.value = v;
    };

    if (source.data) {
        const uint8_t *src = source.data + at(s, source.width);
        // Nothing is covered yet, so the union is the source itself and any covered pixel gets the
        // full share: source coverage 100 gives union 100 and share 255, as in coverRow.
        if (!data && value == 0) {
            if (update)
                blit(s, d, w, h, source);
            uint8_t *sh = share.bytes() + at(o, share.width);
            eachRow(sh, share.width, src, source.width, h, false, [w](uint8_t *to, const uint8_t *from) {
                for (int i = 0; i < w; ++i)
                    to[i] = from[i] ? 255 : 0;
            });
            return;
        }
        // Everything is covered already: the union stays 255 and each share equals the source's
        // coverage, so this plane is not touched even with update.
        if (!data && value == 255) {
            share.blit(s, o, w, h, source);
            return;
        }
        // A uniform coverage that is not written is read as a row of its
        // value.
        uint8_t *dst = nullptr;
        std::unique_ptr<uint8_t[]> row;
        if (update || data) {
            dst = bytes() + at(d, width);
            if (update)
                modified = 1;
        } else {
            row.reset(new uint8_t[static_cast<size_t>(w)]);
        }
        uint8_t *sh = share.bytes() + at(o, share.width);
        for (int r = 0; r < h; ++r) {
            uint8_t *a = dst ? dst + static_cast<ptrdiff_t>(r) * width : row.get();
            if (!dst)
                std::memset(a, value, static_cast<size_t>(w));
            coverRow(a, src + static_cast<ptrdiff_t>(r) * source.width, sh + static_cast<ptrdiff_t>(r) * share.width, w,
                     update && dst);
        }
        return;
    }

    const uint8_t b = source.value;
    if (b == 0) {
        uniformShare(0);
        return;
    }
    // A fully covering source hides what lies beneath, so the area's shares are all 255. The fill
    // goes through fillRect, which makes the plane uniform when the area is all of it.
    if (b == 255) {
        if (update)
            fillRect(IntRect(d.x, d.y, d.x + w - 1, d.y + h - 1), 255, 255);
        share.blit(s, o, w, h, source);
        return;
    }
    // Both sides are uniform, so one union and one share hold for all pixels of the area, and the
    // share plane stays uniform.
    if (!data) {
        const uint8_t u = skinrows::coverUnion(value, b);
        if (update) {
            // Only the area takes the union: a uniform plane stays uniform
            // when the area is all of it.
            if (isWhole(d, w, h))
                value = u;
            else
                setArea(d, w, h, u);
            modified = 1;
        }
        uniformShare(skinrows::shareOf(b, u));
        return;
    }
    uint8_t *dst = data + at(d, width);
    uint8_t *sh = share.bytes() + at(o, share.width);
    for (int r = 0; r < h; ++r) {
        uint8_t *a = dst + static_cast<ptrdiff_t>(r) * width;
        uint8_t *q = sh + static_cast<ptrdiff_t>(r) * share.width;
        // The share is worked out from the new union, so u is needed even when update is off and a
        // is not written.
        for (int i = 0; i < w; ++i) {
            const uint8_t u = skinrows::coverUnion(a[i], b);
            q[i] = skinrows::shareOf(b, u);
            if (update)
                a[i] = u;
        }
    }
    if (update)
        modified = 1;
}

// ---- Tiling, mirrors and turns ---------------------------------------------

namespace {

// The copy of a uniform plane: uniform, of the copy's size.
void uniformInto(SkinPlane8 &destination, int w, int h, uint8_t value)
{
    // The order matters: setSize resets value to 0 when the size changes but keeps the bytes when
    // it does not, so the bytes are freed separately and value is set last.
    destination.setSize(w, h);
    destination.freeData();
    destination.value = value;
}

} // namespace

void SkinPlane8::tileRect(const IntRect &sourceRect, const IntRect &destinationRect, const SkinPlane8 &source)
{
    const IntRect &S = sourceRect, &D = destinationRect;
    // Right and bottom are inclusive. Unlike fillRect, a rectangle with swapped sides is not put
    // in order but does nothing.
    if (S.right < S.left || S.bottom < S.top || D.right < D.left || D.bottom < D.top)
        return;
    if (!source.data) {
        if (!data && value == source.value)
            return;
        fillRect(D, source.value, 255);
        return;
    }
    // Rectangles come from skin margins: a source outside its plane does
    // nothing, and destination pixels off this plane are left out.
    if (S.left < 0 || S.top < 0 || S.right >= source.width || S.bottom >= source.height)
        return;
    const int sw = S.right - S.left + 1, sh = S.bottom - S.top + 1;
    // Only the range of pixels is cut to the plane. The pattern stays anchored at D's own corner,
    // so D itself must not be changed here.
    const int x0 = std::max(D.left, 0), x1 = std::min(D.right, width - 1);
    const int y0 = std::max(D.top, 0), y1 = std::min(D.bottom, height - 1);
    if (x0 > x1 || y0 > y1)
        return;
    uint8_t *dst = bytes();
    for (int y = y0; y <= y1; ++y) {
        const uint8_t *srow = source.data + at(Point(S.left, S.top + (y - D.top) % sh), source.width);
        uint8_t *drow = dst + at(Point(0, y), width);
        int x = x0;
        while (x <= x1) {
            // With D.left = -3 and a tile 4 wide, column 0 starts at k = 3: the first run copies
            // one byte, and the later ones start at k = 0 with up to 4 bytes.
            const int k = (x - D.left) % sw;
            const int n = std::min(sw - k, x1 - x + 1);
            std::memcpy(drow + x, srow + k, static_cast<size_t>(n));
            x += n;
        }
    }
}

// Covers the whole plane with copies of the source, laid so that one copy has its corner at
// origin; origin may lie off the plane on any side.
void SkinPlane8::tileFrom(Point origin, const SkinPlane8 &source)
{
    if (!source.data) {
        freeData();
        value = source.value;
        return;
    }
    const int sw = source.width, sh = source.height;
    // The phase of column 0 and row 0 in the source, non-negative.
    const int kx = static_cast<int>(((-static_cast<int64_t>(origin.x)) % sw + sw) % sw);
    // With origin.y = 3 and sh = 8, -3 % 8 is -3, and adding 8 gives 5; row 3 then reads source
    // row (5 + 3) % 8 = 0. The negation is done in 64 bits because the smallest int has no 32-bit
    // counterpart.
    const int ky = static_cast<int>(((-static_cast<int64_t>(origin.y)) % sh + sh) % sh);
    // The source's bytes are read throughout: copy them when they are ours.
    const SkinPlane8 *from = &source;
    SkinPlane8 snapshot;
    if (from == this) {
        snapshot = source;
        from = &snapshot;
    }
    allocate(false);
    for (int y = 0; y < height; ++y) {
        const uint8_t *srow = from->data + at(Point(0, (ky + y) % sh), sw);
        uint8_t *drow = data + at(Point(0, y), width);
        int x = 0, k = kx;
        while (x < width) {
            const int n = std::min(sw - k, width - x);
            std::memcpy(drow + x, srow + k, static_cast<size_t>(n));
            x += n;
            // Only the first run starts inside a tile; from the second on, each begins at the
            // source's column 0.
            k = 0;
        }
    }
}

void SkinPlane8::copyMirrored(SkinPlane8 &destination, bool leftRight, bool topBottom) const
{
    // A uniform plane looks the same in a mirror, so its size and value are enough. They are
    // passed by value, which keeps this right when the destination is this plane.
    if (!data) {
        uniformInto(destination, width, height, value);
        return;
    }
    // The destination may be this plane: the pixels are taken first.
    SkinPlane8 from(*this);
    destination.setSize(width, height);
    destination.allocate(false);
    for (int y = 0; y < height; ++y) {
        const uint8_t *s = from.data + at(Point(0, topBottom ? height - 1 - y : y), width);
        uint8_t *d = destination.data + at(Point(0, y), width);
        if (leftRight)
            std::reverse_copy(s, s + width, d);
        else
            std::memcpy(d, s, static_cast<size_t>(width));
    }
}

void SkinPlane8::copyRotated(SkinPlane8 &destination, int quarterTurns) const
{
    // The mask brings any count into 0 to 3, negative ones included: -1 becomes 3, a quarter turn
    // counter-clockwise, and 5 becomes 1.
    const int q = quarterTurns & 3;
    if (q == 0) {
        destination = *this;
        return;
    }
    if (q == 2) {
        copyMirrored(destination, true, true);
        return;
    }
    if (!data) {
        uniformInto(destination, height, width, value);
        return;
    }
    SkinPlane8 from(*this);
    // The sides are saved before setSize swaps them: if the destination is this plane, width and
    // height change under the loops.
    const int W = width, H = height;
    destination.setSize(H, W);
    destination.allocate(false);
    uint8_t *d = destination.data;
    // In a plane 3 wide and 2 high, pixel (2, 0) goes clockwise to (1, 2) and counter-clockwise to
    // (0, 0). The destination is H wide, so H is its stride.
    for (int y = 0; y < H; ++y) {
        const uint8_t *s = from.data + at(Point(0, y), W);
        for (int x = 0; x < W; ++x) {
            // Clockwise: (x, y) goes to (H - 1 - y, x); counter-clockwise
            // to (y, W - 1 - x).
            if (q == 1)
                d[at(Point(H - 1 - y, x), H)] = s[x];
            else
                d[at(Point(y, W - 1 - x), H)] = s[x];
        }
    }
}

// ---- Scaling ---------------------------------------------------------------

void SkinPlane8::scale(uint8_t f)
{
    if (f == 255)
        return;
    if (f == 0) {
        freeData();
        value = 0;
        modified = 0;
        return;
    }
    if (!data) {
        // A uniform 255 takes f exactly. The general rule can fall one short: 255 by 127 gives
        // 126.
        value = value == 255 ? f : scaled(value, f);
        return;
    }
    const size_t n = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < n; ++i)
        data[i] = scaled(data[i], f);
    modified = 1;
}

void SkinPlane8::multiply(const SkinPlane8 &other)
{
    // A uniform factor works whatever its size. Planes that both hold factors per pixel must match
    // in size, or this plane stays unchanged.
    if (!other.data) {
        scale(other.value);
        return;
    }
    if (other.width != width || other.height != height)
        return;
    uint8_t *d = bytes();
    const size_t n = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < n; ++i)
        d[i] = scaled(d[i], other.data[i]);
}

// ---- Polygon coverage ------------------------------------------------------

namespace {

// Carries the plane and the edge rule through scanPolygon's untyped context pointer to the two
// callbacks below.
struct CoverSink {
    SkinPlane8 *plane;
    bool hard;

    // The coverage as added, 0 for none.
    int effective(int c) const
    {
        if (c <= 0)
            return 0;
        // Hard edges leave no intermediate values: 126 counts as nothing and 127 as full.
        if (hard)
            return c < 127 ? 0 : 255;
        return c > 255 ? 255 : c;
    }
    // The bytes to add into; none when a uniform 255 plane would stay so.
    uint8_t *target()
    {
        // Bytes are taken at the first contribution that lands on the plane, so a polygon that
        // misses it leaves it uniform. Callers must therefore check their bounds before asking.
        SkinPlane8 &p = *plane;
        if (!p.data && p.value == 255)
            return nullptr;
        p.allocate(true);
        return p.data;
    }
};

// The sum is formed as int and held at 255, so overlapping contributions saturate instead of
// wrapping: 200 plus 100 gives 255.
inline void addInto(uint8_t &p, int c) { p = c == 255 ? 255 : static_cast<uint8_t>(std::min(p + c, 255)); }

void coverPixel(void *context, int x, int y, int v)
{
    CoverSink &s = *static_cast<CoverSink *>(context);
    const int c = s.effective(v);
    SkinPlane8 &p = *s.plane;
    if (!c || x < 0 || y < 0 || x >= p.width || y >= p.height)
        return;
    if (uint8_t *d = s.target())
        addInto(d[static_cast<ptrdiff_t>(y) * p.width + x], c);
}

void coverSpan(void *context, int x0, int x1, int y, int v)
{
    CoverSink &s = *static_cast<CoverSink *>(context);
    const int c = s.effective(v);
    SkinPlane8 &p = *s.plane;
    if (!c || y < 0 || y >= p.height)
        return;
    // The pixels from the smaller end up to the larger, exclusive, held to
    // the plane.
    const int from = std::max(std::min(x0, x1), 0), to = std::min(std::max(x0, x1), p.width);
    // The ends may come in either order: 7 and 3 cover pixels 3 to 6. A span wholly off the plane,
    // or of no length, ends here before bytes are taken.
    if (from >= to)
        return;
    uint8_t *d = s.target();
    if (!d)
        return;
    uint8_t *row = d + static_cast<ptrdiff_t>(y) * p.width;
    // Adding 255 to any byte saturates, so the whole run can be set at once with the same result.
    if (c == 255) {
        std::memset(row + from, 255, static_cast<size_t>(to - from));
        return;
    }
    for (int x = from; x < to; ++x)
        addInto(row[x], c);
}

} // namespace

// Coverage is added to what the plane holds, so a plane meant to show one polygon alone must start
// at 0. The sink lives on the stack for the length of the scan.
void SkinPlane8::fillPolygon(const TmpPolygon<float> &polygon, int fullValue, bool nonZero,
                             const TmpPoint<float> *offset, bool hard)
{
    CoverSink sink{this, hard};
    scanPolygon(polygon, coverPixel, coverSpan, &sink, fullValue, nonZero, offset);
}

// ---- Plane sets ------------------------------------------------------------

void SkinPlaneSet::reset(int n, int w, int h)
{
    // The count is held to the four planes there are. All four are replaced, the ones beyond the
    // count by planes with no area, so no earlier pixels remain.
    count = std::max(0, std::min(n, 4));
    for (int i = 0; i < 4; ++i) {
        planes[i] = SkinPlane8(i < count ? w : 0, i < count ? h : 0, 0);
    }
}

namespace {

// The colour planes of source through the share plane (same size as the
// source mask, at its origin) into destination at the point.
void blendPlanes(SkinPlaneSet &destination, Point at, const SkinPlaneSet &source, const SkinPlane8 &share)
{
    const int n = std::min(destination.count, source.count);
    for (int i = 0; i < n; ++i)
        destination[i].blendThroughMask(Point(0, 0), at, Point(0, 0), share.width, share.height, source[i], share,
                                        false);
}

} // namespace

// Lays the source over the destination in two steps: the masks are joined first, which yields the
// shares, then the colours are blended by those shares. The shares depend on the destination mask
// as it was, so they must come from the same call that updates it; worked out later, they would
// see the source's coverage twice.
void composePlaneSet(SkinPlaneSet &destination, SkinPlane8 &destinationMask, Point at, const SkinPlaneSet &source,
                     const SkinPlane8 &sourceMask)
{
    const int w = sourceMask.width, h = sourceMask.height;
    if (!sourceMask.data && sourceMask.value == 0)
        return;
    // With full coverage the colours are simply copied and the mask set to 255, which saves the
    // share plane.
    if (!sourceMask.data && sourceMask.value == 255) {
        const int n = std::min(destination.count, source.count);
        for (int i = 0; i < n; ++i)
            destination[i].blit(Point(0, 0), at, w, h, source[i]);
        // The far corner in 64 bits: a source placed far out must not
        // overflow it (off the plane, the fill does nothing).
        const int64_t right = static_cast<int64_t>(at.x) + w - 1, bottom = static_cast<int64_t>(at.y) + h - 1;
        if (right <= INT_MAX && bottom <= INT_MAX)
            destinationMask.fillRect(IntRect(at.x, at.y, static_cast<int>(right), static_cast<int>(bottom)), 255, 255);
        return;
    }
    // Starts at 0 and has the source mask's size, so any part clipped away off the destination
    // keeps a share of 0 and blends nothing.
    SkinPlane8 share(w, h, 0);
    destinationMask.addCoverage(Point(0, 0), at, Point(0, 0), w, h, sourceMask, share, true);
    blendPlanes(destination, at, source, share);
}

void composeColour(SkinPlaneSet &destination, SkinPlane8 &destinationMask, Point at, const PlaneValues &colour,
                   const SkinPlane8 &sourceMask)
{
    SkinPlaneSet source;
    source.count = std::max(0, std::min(colour.count, 4));
    // Each colour value gives up its low byte: 0x80FF becomes 0x80. The planes are uniform, so a
    // plain colour is composed without any bytes for its pixels.
    for (int i = 0; i < source.count; ++i)
        source[i] = SkinPlane8(sourceMask.width, sourceMask.height, static_cast<uint8_t>(colour.values[i] >> 8));
    composePlaneSet(destination, destinationMask, at, source, sourceMask);
}

// For a destination that has no mask of its own. With a source mask that has bytes, coverage 1 and
// 254 both give a share of 255, so the colour is copied in full wherever the mask is not 0;
// partial coverage does not soften it.
void composeOpaque(SkinPlaneSet &destination, Point at, const SkinPlaneSet &source, const SkinPlane8 &sourceMask)
{
    const int w = sourceMask.width, h = sourceMask.height;
    if (!sourceMask.data && sourceMask.value == 0)
        return;
    // Over a mask of 0 the shares do not depend on where the source lands:
    // a mask of the source's size at its origin gives the same ones as the
    // destination-sized one, and is never written.
    SkinPlane8 none(w, h, 0), share(w, h, 0);
    none.addCoverage(Point(0, 0), Point(0, 0), Point(0, 0), w, h, sourceMask, share, false);
    blendPlanes(destination, at, source, share);
}

} // namespace QZ

// Flat 8-bit planes: shared sample blocks, per-sample arithmetic, clipping,
// rectangle copies and fills, mask blends and the coverage union.
#include "framework/tiles/Plane8.h"

#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/kernels/base/MixKernels.h"
#include "framework/tiles/PixBlk.h"

#include <emmintrin.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

namespace QZ {

namespace {

using Point = Plane8::Point;

inline int32_t *countOf(uint8_t *data) { return reinterpret_cast<int32_t *>(data) - 1; }

// floor(p / 256) for products of either sign.
inline int floorDiv256(int p) { return p >= 0 ? p >> 8 : -((-p + 255) >> 8); }

// d moved toward s by weight m: d + floor((s - d) * m' / 256), m' = m + (m >> 7).
inline uint8_t mix(unsigned d, unsigned s, unsigned m)
{
    const int w = static_cast<int>(m + (m >> 7));
    return static_cast<uint8_t>(static_cast<int>(d) + floorDiv256((static_cast<int>(s) - static_cast<int>(d)) * w));
}

inline uint8_t mul(unsigned a, unsigned b) { return theGlobal.mulTable[a][b]; }
inline uint8_t quot(unsigned a, unsigned b) { return theGlobal.divTable[a][b]; }

// The coverage rule of addCoverage for one sample.
inline void coverSample(uint8_t &t, unsigned c, uint8_t &share, bool update)
{
    if (c == 0) {
        share = 0;
        return;
    }
    const uint8_t u = static_cast<uint8_t>(255 - mul(255 - t, 255 - c));
    if (update)
        t = u;
    share = quot(c, u);
}

// coverSample on eight samples widened to 16 bits: the union through the
// multiply rule, floor(p / 255) = (p + 1 + (p >> 8)) >> 8, and the share
// through single-precision division, whose quotients of at most 65025 by
// 1..255 floor exactly (a quotient below a whole number lies at least 1/255
// below it, far beyond the rounding).
inline void coverEight(__m128i t, __m128i c, __m128i &u, __m128i &share)
{
    const __m128i top = _mm_set1_epi16(255), one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    const __m128i p = _mm_mullo_epi16(_mm_sub_epi16(top, t), _mm_sub_epi16(top, c));
    u = _mm_sub_epi16(top, _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, one), _mm_srli_epi16(p, 8)), 8));
    const __m128i num = _mm_mullo_epi16(c, top), den = _mm_max_epi16(u, one);
    auto quotient = [&](__m128i n, __m128i d) {
        return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), _mm_cvtepi32_ps(d)));
    };
    const __m128i q = _mm_packs_epi32(quotient(_mm_unpacklo_epi16(num, zero), _mm_unpacklo_epi16(den, zero)),
                                      quotient(_mm_unpackhi_epi16(num, zero), _mm_unpackhi_epi16(den, zero)));
    // The divide table: the quotient where u > c, else 255; no coverage, 0.
    const __m128i below = _mm_cmpgt_epi16(u, c);
    share = _mm_or_si128(_mm_and_si128(below, q), _mm_andnot_si128(below, top));
    share = _mm_andnot_si128(_mm_cmpeq_epi16(c, zero), share);
}

// One row of coverSample with the MMX switch on, sixteen samples at a time:
// where every new coverage is 0 or every one 255, or every accumulated
// coverage is 0 (the union is then the new coverage and the share full
// wherever it covers) without arithmetic, elsewhere through coverEight.
void coverRowVector(uint8_t *t, const uint8_t *c, uint8_t *share, int w, bool update)
{
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi8(-1);
    int i = 0;
    for (; i + 16 <= w; i += 16) {
        const __m128i cv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i));
        const __m128i noCover = _mm_cmpeq_epi8(cv, zero);
        if (_mm_movemask_epi8(noCover) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(share + i), zero);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(cv, full)) == 0xFFFF) {
            if (update)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(t + i), full);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(share + i), full);
            continue;
        }
        const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(tv, zero)) == 0xFFFF) {
            if (update)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(t + i), cv);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(share + i), _mm_andnot_si128(noCover, full));
            continue;
        }
        __m128i uLo, uHi, sLo, sHi;
        coverEight(_mm_unpacklo_epi8(tv, zero), _mm_unpacklo_epi8(cv, zero), uLo, sLo);
        coverEight(_mm_unpackhi_epi8(tv, zero), _mm_unpackhi_epi8(cv, zero), uHi, sHi);
        if (update) {
            // Samples without new coverage keep theirs.
            const __m128i u = _mm_packus_epi16(uLo, uHi);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(t + i),
                             _mm_or_si128(_mm_and_si128(noCover, tv), _mm_andnot_si128(noCover, u)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(share + i), _mm_packus_epi16(sLo, sHi));
    }
    for (; i < w; ++i)
        coverSample(t[i], c[i], share[i], update);
}

// scaleBy's rule s * v / 255 (the multiply table: the floor) with the MMX
// switch on, sixteen samples at a time: for every product p of two
// samples, floor(p / 255) = (p + 1 + (p >> 8)) >> 8.
void scaleRunVector(uint8_t *d, size_t n, uint8_t v)
{
    const __m128i zero = _mm_setzero_si128(), by = _mm_set1_epi16(v), one = _mm_set1_epi16(1);
    auto scaled = [&](__m128i x) {
        const __m128i p = _mm_mullo_epi16(x, by);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, one), _mm_srli_epi16(p, 8)), 8);
    };
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i lo = scaled(_mm_unpacklo_epi8(x, zero)), hi = scaled(_mm_unpackhi_epi8(x, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < n; ++i)
        d[i] = mul(d[i], v);
}

inline ptrdiff_t at(Point p, int stride) { return static_cast<ptrdiff_t>(p.y) * stride + p.x; }

// True when the area at p (w x h, corners in any order) touches the plane
// (0, 0) .. (width - 1, height - 1), edges inclusive.
bool overlaps(int64_t x, int64_t y, int64_t w, int64_t h, int width, int height)
{
    int64_t x0 = x, x1 = x + w - 1, y0 = y, y1 = y + h - 1;
    if (x1 < x0)
        std::swap(x0, x1);
    if (y1 < y0)
        std::swap(y0, y1);
    return x1 >= 0 && x0 <= static_cast<int64_t>(width) - 1 && y1 >= 0 && y0 <= static_cast<int64_t>(height) - 1;
}

// One axis of the clipping: the position a held to 0 .. limit, the others
// moved with it, the length shortened.
void clipAxis(int64_t &a, int64_t *others[], int n, int64_t &len, int64_t limit)
{
    if (a < 0) {
        const int64_t k = -a;
        a = 0;
        for (int i = 0; i < n; ++i)
            *others[i] += k;
        len -= k;
    }
    if (a + len > limit)
        len = limit - a;
}

// The clipping of clipCopy and clipBlit: the destination against its plane,
// then the source against its own, then (when given) the mask.
bool clipAreas(const Plane8 &dst, Point *d, Point *s, const Plane8 &src, Point *m, const Plane8 *mask, int *w,
               int *h)
{
    const PlaneExtent planes[3] = {{dst.width, dst.height}, {src.width, src.height},
                                   {mask ? mask->width : 0, mask ? mask->height : 0}};
    Point at[3] = {*d, *s, m ? *m : Point(0, 0)};
    const bool left = clipPlaneAreas(m ? 3 : 2, planes, at, w, h);
    *d = at[0];
    *s = at[1];
    if (m)
        *m = at[2];
    return left;
}

// Visits the w x h samples of two areas (destination, source) with their
// strides, from the last row upwards and each row backwards when
// `backwards` is set, so that a source inside the destination's own block is
// read before it is overwritten.
template <class F>
void walk2(uint8_t *d, int dStride, const uint8_t *s, int sStride, int w, int h, bool backwards, F f)
{
    if (!backwards) {
        for (int r = 0; r < h; ++r) {
            uint8_t *dr = d + static_cast<ptrdiff_t>(r) * dStride;
            const uint8_t *sr = s + static_cast<ptrdiff_t>(r) * sStride;
            for (int c = 0; c < w; ++c)
                f(dr[c], sr[c]);
        }
        return;
    }
    for (int r = h - 1; r >= 0; --r) {
        uint8_t *dr = d + static_cast<ptrdiff_t>(r) * dStride;
        const uint8_t *sr = s + static_cast<ptrdiff_t>(r) * sStride;
        for (int c = w - 1; c >= 0; --c)
            f(dr[c], sr[c]);
    }
}

template <class F>
void walk3(uint8_t *d, int dStride, const uint8_t *s, int sStride, const uint8_t *m, int mStride, int w, int h,
           bool backwards, F f)
{
    const int r0 = backwards ? h - 1 : 0, rStep = backwards ? -1 : 1;
    const int c0 = backwards ? w - 1 : 0, cStep = backwards ? -1 : 1;
    for (int i = 0, r = r0; i < h; ++i, r += rStep) {
        uint8_t *dr = d + static_cast<ptrdiff_t>(r) * dStride;
        const uint8_t *sr = s + static_cast<ptrdiff_t>(r) * sStride;
        const uint8_t *mr = m + static_cast<ptrdiff_t>(r) * mStride;
        for (int j = 0, c = c0; j < w; ++j, c += cStep)
            f(dr[c], sr[c], mr[c]);
    }
}

template <class F>
void walk1(uint8_t *d, int stride, int w, int h, F f)
{
    for (int r = 0; r < h; ++r) {
        uint8_t *dr = d + static_cast<ptrdiff_t>(r) * stride;
        for (int c = 0; c < w; ++c)
            f(dr[c]);
    }
}

// Row-order position of a sample.
inline int64_t rowOrder(Point p, int stride) { return static_cast<int64_t>(p.y) * stride + p.x; }

} // namespace

// Storage

Plane8::Plane8(int w, int h, uint8_t c)
    : data(nullptr), constant(c), width(w < 0 ? 0 : w), height(h < 0 ? 0 : h), written(0)
{
}

Plane8::Plane8(const Plane8 &o)
    : data(o.data), constant(o.constant), width(o.width), height(o.height), written(o.written)
{
    if (data)
        ++*countOf(data);
}

Plane8 &Plane8::operator=(const Plane8 &o)
{
    // Counted first: a plane assigned to itself (or to a sharer) keeps its block.
    uint8_t *const shared = o.data;
    if (shared)
        ++*countOf(shared);
    freeData();
    data = shared;
    constant = o.constant;
    width = o.width;
    height = o.height;
    written = o.written;
    return *this;
}

void Plane8::setWidth(int w)
{
    if (w < 0)
        w = 0;
    if (w == width)
        return;
    width = w;
    constant = 0;
    freeData();
}

void Plane8::setHeight(int h)
{
    if (h < 0)
        h = 0;
    if (h == height)
        return;
    height = h;
    constant = 0;
    freeData();
}

void Plane8::newData(int n)
{
    if (n <= 0)
        return;
    int32_t *header = static_cast<int32_t *>(::operator new(static_cast<size_t>(n) + 4));
    *header = 1;
    data = reinterpret_cast<uint8_t *>(header + 1);
}

void Plane8::allocate(bool fill)
{
    if (data)
        return;
    const int64_t n = static_cast<int64_t>(width) * height;
    if (n > 0) {
        // The block's size and every sample index must fit 32 bits.
        if (n > INT32_MAX - 4)
            throw ErrNoMemory;
        newData(static_cast<int>(n));
        if (fill)
            std::memset(data, constant, static_cast<size_t>(n));
    }
    written = 1;
}

void Plane8::makeUnique()
{
    if (!data || *countOf(data) < 2)
        return;
    const int64_t n = static_cast<int64_t>(width) * height;
    uint8_t *old = data;
    data = nullptr;
    try {
        newData(static_cast<int>(n));
    } catch (...) {
        data = old;
        throw;
    }
    std::memcpy(data, old, static_cast<size_t>(n));
    --*countOf(old);
}

void Plane8::freeData()
{
    if (!data)
        return;
    int32_t *header = countOf(data);
    data = nullptr;
    if (--*header <= 0)
        ::operator delete(header);
}

int32_t Plane8::refCount() const { return data ? *countOf(data) : 0; }

uint8_t *Plane8::writable()
{
    allocate(true);
    makeUnique();
    written = 1;
    return data;
}

// Samples

uint8_t Plane8::getValue(Point p) const
{
    if (p.x < 0 || p.x >= width || p.y < 0 || p.y >= height)
        return 0;
    return data ? data[at(p, width)] : constant;
}

void Plane8::setValue(Point p, uint8_t v)
{
    if (p.x < 0 || p.x >= width || p.y < 0 || p.y >= height)
        return;
    if (!data && v == constant)
        return;
    writable()[at(p, width)] = v;
}

// Whole-plane arithmetic

void Plane8::threshold(uint8_t t)
{
    if (!data) {
        constant = constant >= t ? 255 : 0;
        return;
    }
    walk1(writable(), width, width, height, [t](uint8_t &s) { s = s >= t ? 255 : 0; });
}

void Plane8::addValue(uint8_t v)
{
    if (!data) {
        constant = static_cast<uint8_t>(constant + v > 255 ? 255 : constant + v);
        return;
    }
    walk1(writable(), width, width, height, [v](uint8_t &s) { s = static_cast<uint8_t>(s + v > 255 ? 255 : s + v); });
}

void Plane8::subtractValue(uint8_t v)
{
    if (!data) {
        constant = static_cast<uint8_t>(constant > v ? constant - v : 0);
        return;
    }
    walk1(writable(), width, width, height, [v](uint8_t &s) { s = static_cast<uint8_t>(s > v ? s - v : 0); });
}

void Plane8::scaleBy(uint8_t v)
{
    if (v == 0) {
        freeData();
        constant = 0;
        written = 0;
        return;
    }
    if (v == 255)
        return;
    if (!data) {
        constant = constant == 255 ? v : mul(constant, v);
        return;
    }
    if (theGlobal.useMMX) {
        scaleRunVector(writable(), static_cast<size_t>(width) * static_cast<size_t>(height), v);
        return;
    }
    walk1(writable(), width, width, height, [v](uint8_t &s) { s = mul(s, v); });
}

void Plane8::addPlane(const Plane8 &other)
{
    // Planes of different sizes meet only over their common area: nothing is
    // read beyond either plane.
    if (other.width != width || other.height != height) {
        combineRect(Point(0, 0), Point(0, 0), width, height, other, false);
        return;
    }
    if (!other.data) {
        addValue(other.constant);
        return;
    }
    uint8_t *d = writable();
    const uint8_t *o = other.data; // after writable: other may be this plane
    const int64_t n = static_cast<int64_t>(width) * height;
    for (int64_t i = 0; i < n; ++i)
        d[i] = static_cast<uint8_t>(d[i] + o[i] > 255 ? 255 : d[i] + o[i]);
}

void Plane8::subtractPlane(const Plane8 &other)
{
    if (other.width != width || other.height != height) {
        combineRect(Point(0, 0), Point(0, 0), width, height, other, true);
        return;
    }
    if (!other.data) {
        subtractValue(other.constant);
        return;
    }
    uint8_t *d = writable();
    const uint8_t *o = other.data;
    const int64_t n = static_cast<int64_t>(width) * height;
    for (int64_t i = 0; i < n; ++i)
        d[i] = static_cast<uint8_t>(d[i] > o[i] ? d[i] - o[i] : 0);
}

void Plane8::copyTransformed(Plane8 &destination, bool mirror, bool flip) const
{
    // A reference to the source samples keeps them as they are while the
    // destination (which may be this plane) is written.
    const Plane8 source(*this);
    destination.setWidth(source.width);
    destination.setHeight(source.height);
    if (!source.data) {
        destination.freeData();
        destination.constant = source.constant;
        return;
    }
    uint8_t *d = destination.writable();
    const int w = source.width, h = source.height;
    for (int r = 0; r < h; ++r) {
        const uint8_t *sr = source.data + static_cast<ptrdiff_t>(r) * w;
        uint8_t *dr = d + static_cast<ptrdiff_t>(flip ? h - 1 - r : r) * w;
        if (mirror) {
            for (int c = 0; c < w; ++c)
                dr[w - 1 - c] = sr[c];
        } else {
            std::memcpy(dr, sr, static_cast<size_t>(w));
        }
    }
}

// Clipping

bool Plane8::clipRect(Point *p, int *w, int *h) const
{
    if (!overlaps(p->x, p->y, *w, *h, width, height))
        return false;
    int64_t x = p->x, y = p->y, ww = *w, hh = *h;
    clipAxis(x, nullptr, 0, ww, width);
    clipAxis(y, nullptr, 0, hh, height);
    p->x = static_cast<int>(x);
    p->y = static_cast<int>(y);
    *w = static_cast<int>(ww);
    *h = static_cast<int>(hh);
    return ww > 0 && hh > 0;
}

bool Plane8::clipCopy(Point *d, Point *s, const Plane8 &source, int *w, int *h) const
{
    return clipAreas(*this, d, s, source, nullptr, nullptr, w, h);
}

bool Plane8::clipBlit(Point *d, Point *s, const Plane8 &source, Point *m, const Plane8 &mask, int *w, int *h) const
{
    return clipAreas(*this, d, s, source, m, &mask, w, h);
}

bool clipPlaneAreas(int n, const PlaneExtent *planes, Point *positions, int *w, int *h)
{
    if (n <= 0 || !overlaps(positions[0].x, positions[0].y, *w, *h, planes[0].width, planes[0].height))
        return false;
    int64_t x[4], y[4], ww = *w, hh = *h;
    for (int i = 0; i < n; ++i) {
        x[i] = positions[i].x;
        y[i] = positions[i].y;
    }
    for (int i = 0; i < n; ++i) {
        int64_t *ox[3], *oy[3];
        int k = 0;
        for (int j = 0; j < n; ++j)
            if (j != i) {
                ox[k] = &x[j];
                oy[k++] = &y[j];
            }
        clipAxis(x[i], ox, k, ww, planes[i].width);
        clipAxis(y[i], oy, k, hh, planes[i].height);
    }
    for (int i = 0; i < n; ++i)
        positions[i] = Point(static_cast<int>(x[i]), static_cast<int>(y[i]));
    *w = static_cast<int>(ww);
    *h = static_cast<int>(hh);
    return ww > 0 && hh > 0;
}

// Rectangle operations

void Plane8::setArea(Point p, int w, int h, uint8_t v)
{
    uint8_t *d = writable() + at(p, width);
    for (int r = 0; r < h; ++r)
        std::memset(d + static_cast<ptrdiff_t>(r) * width, v, static_cast<size_t>(w));
}

void Plane8::fillRect(const IntRect &rect, uint8_t value, uint8_t alpha)
{
    if (!data && constant == value)
        return;
    if (!rect.isValid())
        return;
    int64_t l = rect.left, r = rect.right, t = rect.top, b = rect.bottom;
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    // The sides as 64-bit values, so that no width overflows before clipping.
    if (r < 0 || b < 0 || l > static_cast<int64_t>(width) - 1 || t > static_cast<int64_t>(height) - 1)
        return;
    if (l < 0)
        l = 0;
    if (t < 0)
        t = 0;
    if (r > width - 1)
        r = width - 1;
    if (b > height - 1)
        b = height - 1;
    const Point p(static_cast<int>(l), static_cast<int>(t));
    const int w = static_cast<int>(r - l + 1), h = static_cast<int>(b - t + 1);
    if (alpha == 255) {
        if (coversWhole(p, w, h)) {
            constant = value;
            freeData();
            return;
        }
        setArea(p, w, h, value);
        return;
    }
    if (!data && coversWhole(p, w, h)) {
        constant = mix(constant, value, alpha);
        return;
    }
    walk1(writable() + at(p, width), width, w, h, [value, alpha](uint8_t &d) { d = mix(d, value, alpha); });
}

void Plane8::copyRect(Point s, Point d, int w, int h, const Plane8 &source)
{
    if (!clipCopy(&d, &s, source, &w, &h))
        return;
    if (source.data) {
        uint8_t *dst = writable();
        const uint8_t *src = source.data; // after writable: source may be this plane
        uint8_t *dRow = dst + at(d, width);
        const uint8_t *sRow = src + at(s, source.width);
        // Rows move with memmove; their order keeps an overlapping copy within
        // one block equal to a copy from a snapshot.
        const bool backwards = src == dst && rowOrder(d, width) > rowOrder(s, width);
        for (int i = 0; i < h; ++i) {
            const int r = backwards ? h - 1 - i : i;
            std::memmove(dRow + static_cast<ptrdiff_t>(r) * width, sRow + static_cast<ptrdiff_t>(r) * source.width,
                         static_cast<size_t>(w));
        }
        return;
    }
    const uint8_t c = source.constant;
    if (!data && constant == c)
        return;
    if (coversWhole(d, w, h)) {
        constant = c;
        freeData();
        return;
    }
    if (&source != this)
        setArea(d, w, h, c);
}

void Plane8::pasteTile(Point d, const PixBlk8<64, 64> &tile)
{
    Plane8 tmp(64, 64, static_cast<uint8_t>(tile.value >> 8));
    if (const uint8_t *samples = tile.data()) {
        tmp.newData(64 * 64);
        std::memcpy(tmp.data, samples, 64 * 64);
    }
    copyRect(Point(0, 0), d, 64, 64, tmp);
}

void Plane8::combineRect(Point d, Point s, int w, int h, const Plane8 &source, bool subtract)
{
    if (!clipCopy(&d, &s, source, &w, &h))
        return;
    const uint8_t c = source.constant;
    const bool uniform = !source.data;
    uint8_t *dst = writable() + at(d, width);
    auto add = [](uint8_t &x, uint8_t y) { x = static_cast<uint8_t>(x + y > 255 ? 255 : x + y); };
    auto sub = [](uint8_t &x, uint8_t y) { x = static_cast<uint8_t>(x > y ? x - y : 0); };
    if (uniform) {
        if (subtract)
            walk1(dst, width, w, h, [&](uint8_t &x) { sub(x, c); });
        else
            walk1(dst, width, w, h, [&](uint8_t &x) { add(x, c); });
        return;
    }
    const bool same = source.data == data;
    const uint8_t *src = source.data + at(s, source.width);
    const bool backwards = same && rowOrder(d, width) > rowOrder(s, width);
    if (subtract)
        walk2(dst, width, src, source.width, w, h, backwards, sub);
    else
        walk2(dst, width, src, source.width, w, h, backwards, add);
}

void Plane8::addRect(Point d, Point s, int w, int h, const Plane8 &source)
{
    if (d == Point(0, 0) && s == Point(0, 0) && w == width && h == height && w == source.width &&
        h == source.height) {
        addPlane(source);
        return;
    }
    combineRect(d, s, w, h, source, false);
}

void Plane8::subtractRect(Point d, Point s, int w, int h, const Plane8 &source)
{
    if (d == Point(0, 0) && s == Point(0, 0) && w == width && h == height && w == source.width &&
        h == source.height) {
        subtractPlane(source);
        return;
    }
    combineRect(d, s, w, h, source, true);
}

void Plane8::blendThroughMask(Point s, Point d, Point m, int w, int h, const Plane8 &source, const Plane8 &mask,
                              bool hard)
{
    if (!clipBlit(&d, &s, source, &m, mask, &w, &h))
        return;
    // Read before this plane takes samples: the source may be this plane.
    const bool uniformSource = !source.data;
    const uint8_t c = source.constant;
    const bool backwards = &source == this && (s.y < d.y || (s.y == d.y && s.x < d.x));
    if (mask.data) {
        uint8_t *dst = writable() + at(d, width);
        const uint8_t *mk = mask.data + at(m, mask.width);
        if (uniformSource) {
            if (hard)
                selectValueRows8(dst, c, mk, w, h, 1, width, mask.width);
            else
                mixValueRows8(dst, c, mk, w, h, 1, width, mask.width);
            return;
        }
        const uint8_t *src = source.data + at(s, source.width);
        walk3(dst, width, src, source.width, mk, mask.width, w, h, backwards, [](uint8_t &x, uint8_t y, uint8_t k) {
            if (k == 255)
                x = y;
            else if (k != 0)
                x = mix(x, y, k);
        });
        return;
    }
    const uint8_t mv = mask.constant;
    if (mv == 0)
        return;
    if (mv == 255) {
        copyRect(s, d, w, h, source);
        return;
    }
    if (!uniformSource) {
        uint8_t *dst = writable() + at(d, width);
        const uint8_t *src = source.data + at(s, source.width);
        walk2(dst, width, src, source.width, w, h, backwards, [mv](uint8_t &x, uint8_t y) { x = mix(x, y, mv); });
        return;
    }
    if (!data && coversWhole(d, w, h)) {
        constant = mix(constant, c, mv);
        return;
    }
    walk1(writable() + at(d, width), width, w, h, [c, mv](uint8_t &x) { x = mix(x, c, mv); });
}

void Plane8::blendThroughAlignedMask(Point s, Point d, int w, int h, const Plane8 &source, const Plane8 &mask,
                                     bool hard)
{
    blendThroughMask(s, d, s, w, h, source, mask, hard);
}

void Plane8::coverThroughMask(Point s, Point d, int w, int h, const Plane8 &mask, bool hard)
{
    const Plane8 full(mask.width, mask.height, 255);
    blendThroughAlignedMask(s, d, w, h, full, mask, hard);
}

void Plane8::coverAndSelect(Point d, int w, int h, const Plane8 &mask, Plane8 *const planes[3],
                            const uint8_t values[3])
{
    // The clip of every one of the four blends: the planes share this
    // plane's size, the sources the mask's.
    Point s(0, 0), m(0, 0);
    if (!clipBlit(&d, &s, mask, &m, mask, &w, &h))
        return;
    uint8_t *cover = writable() + at(d, width);
    uint8_t *rows[3];
    for (int i = 0; i < 3; ++i)
        rows[i] = planes[i]->writable() + at(d, width);
    coverAndSelectRows8(cover, rows, values, mask.data + at(m, mask.width), w, h, width, mask.width);
}

void Plane8::addCoverage(Point s, Point d, Point o, int w, int h, const Plane8 &source, Plane8 &share, bool update,
                         const Point *shareOrigin)
{
    if (!clipBlit(&d, &s, source, &o, share, &w, &h))
        return;
    Point q = o;
    if (shareOrigin) {
        // A given origin is held to the share plane too, so that no share
        // sample is written outside it.
        const PlaneExtent planes[3] = {{share.width, share.height}, {width, height}, {source.width, source.height}};
        Point at[3] = {*shareOrigin, d, s};
        if (!clipPlaneAreas(3, planes, at, &w, &h))
            return;
        q = at[0];
        d = at[1];
        s = at[2];
    }

    // The share area set to one value: the whole share plane becomes that
    // constant, a part of it takes samples.
    auto setShare = [&](uint8_t v) {
        if (share.coversWhole(q, w, h)) {
            share.constant = v;
            share.freeData();
        } else {
            share.setArea(q, w, h, v);
        }
    };

    const bool uniformSource = !source.data;
    const uint8_t c = source.constant;
    if (uniformSource && c == 0) {
        setShare(0);
        return;
    }
    if (uniformSource && c == 255) {
        if (update)
            fillRect(IntRect(d.x, d.y, d.x + w - 1, d.y + h - 1), 255, 255);
        setShare(255);
        return;
    }
    if (!uniformSource && !data && constant == 0) {
        // t = 0: the union is the source, and the share is full wherever the
        // source covers at all.
        if (update)
            copyRect(s, d, w, h, source);
        uint8_t *sh = share.writable() + at(q, share.width);
        const uint8_t *src = source.data + at(s, source.width);
        walk2(sh, share.width, src, source.width, w, h, false,
              [](uint8_t &x, uint8_t y) { x = y != 0 ? 255 : 0; });
        return;
    }
    if (!uniformSource && !data && constant == 255) {
        // t = 255: the union stays full and the share is the source.
        share.copyRect(s, q, w, h, source);
        return;
    }
    if (uniformSource && !data) {
        uint8_t t = constant, v = 0;
        coverSample(t, c, v, true);
        if (update) {
            if (coversWhole(d, w, h))
                constant = t;
            else
                setArea(d, w, h, t);
        }
        setShare(v);
        return;
    }

    allocate(true);
    makeUnique();
    share.allocate(true);
    share.makeUnique();
    if (uniformSource) {
        written = 1;
        share.written = 1;
    }
    uint8_t *dst = data + at(d, width);
    uint8_t *sh = share.data + at(q, share.width);
    if (uniformSource) {
        for (int r = 0; r < h; ++r) {
            uint8_t *dr = dst + static_cast<ptrdiff_t>(r) * width;
            uint8_t *hr = sh + static_cast<ptrdiff_t>(r) * share.width;
            for (int i = 0; i < w; ++i)
                coverSample(dr[i], c, hr[i], update);
        }
        return;
    }
    const uint8_t *src = source.data + at(s, source.width);
    // The vector road reads sixteen samples of each plane before it writes:
    // only for three planes apart.
    const bool vector = theGlobal.useMMX && source.data != data && share.data != data && share.data != source.data;
    for (int r = 0; r < h; ++r) {
        uint8_t *dr = dst + static_cast<ptrdiff_t>(r) * width;
        uint8_t *hr = sh + static_cast<ptrdiff_t>(r) * share.width;
        const uint8_t *sr = src + static_cast<ptrdiff_t>(r) * source.width;
        if (vector) {
            coverRowVector(dr, sr, hr, w, update);
            continue;
        }
        for (int i = 0; i < w; ++i)
            coverSample(dr[i], sr[i], hr[i], update);
    }
}

// Coverage sinks

namespace {

// Steps shared by both sinks: the coverage to add (0 for none), after the
// plane has taken samples where it must.
int coverageFor(Plane8 &p, uint8_t hard, int v)
{
    if (v <= 0)
        return 0;
    if (hard) {
        if (v < 127)
            return 0;
        v = 255;
    }
    if (v > 255)
        v = 255;
    if (!p.data) {
        // Only a full constant absorbs any coverage unchanged.
        if (p.constant == 255)
            return 0;
        p.allocate(true);
    }
    return v;
}

} // namespace

void Plane8::coverPixel(void *context, int x, int y, int v)
{
    const CoverContext &cc = *static_cast<CoverContext *>(context);
    Plane8 &p = *cc.plane;
    v = coverageFor(p, cc.hard, v);
    if (v == 0 || x < 0 || x >= p.width || y < 0 || y >= p.height)
        return;
    uint8_t &s = p.writable()[at(Point(x, y), p.width)];
    s = static_cast<uint8_t>(s + v > 255 ? 255 : s + v);
}

void Plane8::coverSpan(void *context, int x0, int x1, int y, int v)
{
    const CoverContext &cc = *static_cast<CoverContext *>(context);
    Plane8 &p = *cc.plane;
    v = coverageFor(p, cc.hard, v);
    if (v == 0)
        return;
    if (x0 > x1)
        std::swap(x0, x1);
    if (x1 < 0 || x0 >= p.width || y < 0 || y >= p.height)
        return;
    if (x0 < 0)
        x0 = 0;
    if (x1 > p.width)
        x1 = p.width;
    if (x1 <= x0)
        return;
    uint8_t *row = p.writable() + at(Point(x0, y), p.width);
    if (v == 255) {
        std::memset(row, 255, static_cast<size_t>(x1 - x0));
        return;
    }
    for (int i = 0; i < x1 - x0; ++i)
        row[i] = static_cast<uint8_t>(row[i] + v > 255 ? 255 : row[i] + v);
}

// Plane sets

Plane8Set::Plane8Set()
    : count(0), planes{Plane8(64, 64, 0), Plane8(64, 64, 0), Plane8(64, 64, 0), Plane8(64, 64, 0)}, width(0),
      height(0)
{
}

int Plane8Set::add(const Plane8 &plane)
{
    planes[count] = plane;
    return count++;
}

} // namespace QZ

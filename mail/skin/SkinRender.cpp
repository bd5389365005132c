/*
 * Turns a skin image into planes and a mask at a requested size and transform, and paints that
 * result over a destination. Painting goes through render, which decodes the image, records the
 * use in a cache of decoded images, composes by draw mode, then rotates and then mirrors. The
 * cache list and its running total are shared by all callers: noteUse adds entries and evicts from
 * the back, while the functions at the end inspect, clear or drop entries.
 */
#include "mail/skin/SkinRender.h"

#include "framework/core/Polygon.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/PlaneWarp.h"
#include "mail/skin/SkinPlane8.h"

#include <algorithm>
#include <vector>

namespace QZ {
namespace FWindow {

namespace {

using Point = SkinPlane8::Point;

// The pointer is not owned, and the size is the one measured at insertion. Removal subtracts this
// stored size, so the total stays right even if the image's own figure changes later.
struct CacheEntry {
    const Bitmap *image;
    int64_t size;
};

// Most recently added first.
std::vector<CacheEntry> &cache()
{
    static std::vector<CacheEntry> c;
    return c;
}
// The sum of the sizes of the cached entries; each insertion, eviction, removal and clear must
// adjust it together with the list.
int64_t gTotal = 0;

// Records a use of a decoded image. A hit in the first kPromoteFrom places changes nothing, a hit
// further back moves to the front, and a miss is inserted there and may push old entries out.
void noteUse(Bitmap *image)
{
    std::vector<CacheEntry> &c = cache();
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i].image != image)
            continue;
        if (static_cast<int>(i) >= DecodedCache::kPromoteFrom) {
            const CacheEntry e = c[i];
            c.erase(c.begin() + static_cast<long>(i));
            c.insert(c.begin(), e);
        }
        return;
    }
    const int64_t size = image->decodedSize();
    c.insert(c.begin(), CacheEntry{image, size});
    gTotal += size;
    // Both conditions must hold, so the last kKeep images stay decoded even when their total
    // exceeds the limit.
    while (gTotal > DecodedCache::kLimit && static_cast<int>(c.size()) > DecodedCache::kKeep) {
        const CacheEntry last = c.back();
        c.pop_back();
        gTotal -= last.size;
        // An image without an encoded copy stays decoded.
        const_cast<Bitmap *>(last.image)->unload();
    }
}

// The planes' size of an image (its mask's without planes).
int imageWidth(const Bitmap &b) { return b.planes.count > 0 ? b.planes[0].width : b.mask.width; }
int imageHeight(const Bitmap &b) { return b.planes.count > 0 ? b.planes[0].height : b.mask.height; }

// One piece of every colour plane and the mask.
void blitPiece(const Bitmap &b, SkinPlaneSet &planes, SkinPlane8 &mask, const IntRect &from, Point to)
{
    // Rectangles are inclusive, so a border of no width arrives as right = left - 1 and is dropped
    // here.
    if (from.right < from.left || from.bottom < from.top)
        return;
    const int w = from.right - from.left + 1, h = from.bottom - from.top + 1;
    for (int i = 0; i < planes.count && i < b.planes.count; ++i)
        planes[i].blit(Point(from.left, from.top), to, w, h, b.planes[i]);
    mask.blit(Point(from.left, from.top), to, w, h, b.mask);
}

// Needs no test for empty pieces, since tileRect ignores rectangles that are not normalised.
void tilePiece(const Bitmap &b, SkinPlaneSet &planes, SkinPlane8 &mask, const IntRect &from, const IntRect &to)
{
    for (int i = 0; i < planes.count && i < b.planes.count; ++i)
        planes[i].tileRect(from, to, b.planes[i]);
    mask.tileRect(from, to, b.mask);
}

void sized(SkinPlaneSet &planes, SkinPlane8 &mask, int n, int w, int h)
{
    planes.reset(n, w, h);
    mask.setSize(w, h);
    // setSize leaves a mask of unchanged size as it was, so old bytes and value are cleared
    // explicitly.
    mask.freeData();
    mask.value = 0;
}

// The border pieces of modes 5 to 7 at a × b.
void borderPieces(const Bitmap &img, int a, int b, SkinPlaneSet &planes, SkinPlane8 &mask)
{
    const int W = imageWidth(img), H = imageHeight(img);
    // The margins cut to the image; none left, halves.
    const IntRect &m = img.margins;
    // L, T, R and B are the inclusive bounds of the stretchable middle, so the right border is W -
    // 1 - R columns wide and the bottom one H - 1 - B rows high.
    int L = std::max(m.left, 0), T = std::max(m.top, 0);
    int R = std::min(m.right, W - 1), B = std::min(m.bottom, H - 1);
    if (R < L || B < T) {
        L = R = W / 2;
        T = B = H / 2;
    }
    // Step 2 compares with the clamped margins (the open point of the
    // stored ones decided so).
    if (static_cast<int64_t>(L) + W - R > a) {
        // Too narrow for both borders and one middle column: the borders are cut on their inner
        // sides. With W = 10, a = 5, L = 4, R = 5, the sum 9 exceeds 5, so L = 2 and R = 7: two
        // columns left, two right, and l = r = 2 between them.
        L = a / 2;
        R = a / 2 + W - a;
    }
    if (static_cast<int64_t>(B) + H - B > b) {
        T = b / 2;
        B = b / 2 + H - b;
    }
    // The middle's place in the target; right and bottom borders keep their thickness. With W =
    // 10, a = 30, L = 3, R = 6, the middle tiles columns 3 to 26 and the border fills 27 to 29.
    const int l = L, t = T, r = R + a - W, bt = B + b - H;
    switch (img.drawMode) {
    case DrawNinePart:
        sized(planes, mask, img.planes.count, a, b);
        blitPiece(img, planes, mask, IntRect(0, 0, L - 1, T - 1), Point(0, 0));
        blitPiece(img, planes, mask, IntRect(R + 1, 0, W - 1, T - 1), Point(a - (W - 1 - R), 0));
        blitPiece(img, planes, mask, IntRect(0, B + 1, L - 1, H - 1), Point(0, b - (H - 1 - B)));
        blitPiece(img, planes, mask, IntRect(R + 1, B + 1, W - 1, H - 1), Point(a - (W - 1 - R), b - (H - 1 - B)));
        tilePiece(img, planes, mask, IntRect(L, T, R, B), IntRect(l, t, r, bt));
        tilePiece(img, planes, mask, IntRect(L, 0, R, T - 1), IntRect(l, 0, r, t - 1));
        tilePiece(img, planes, mask, IntRect(L, B + 1, R, H - 1), IntRect(l, bt + 1, r, b - 1));
        tilePiece(img, planes, mask, IntRect(0, T, L - 1, B), IntRect(0, t, l - 1, bt));
        tilePiece(img, planes, mask, IntRect(R + 1, T, W - 1, B), IntRect(r + 1, t, a - 1, bt));
        break;
    case DrawThreePartH:
        sized(planes, mask, img.planes.count, a, H);
        blitPiece(img, planes, mask, IntRect(0, 0, L - 1, H - 1), Point(0, 0));
        blitPiece(img, planes, mask, IntRect(R + 1, 0, W - 1, H - 1), Point(a - (W - 1 - R), 0));
        tilePiece(img, planes, mask, IntRect(L, 0, R, H - 1), IntRect(l, 0, r, H - 1));
        break;
    default: // DrawThreePartV
        sized(planes, mask, img.planes.count, W, b);
        blitPiece(img, planes, mask, IntRect(0, 0, W - 1, T - 1), Point(0, 0));
        blitPiece(img, planes, mask, IntRect(0, B + 1, W - 1, H - 1), Point(0, b - (H - 1 - B)));
        tilePiece(img, planes, mask, IntRect(0, T, W - 1, B), IntRect(0, t, W - 1, bt));
        break;
    }
}

// Builds the untransformed result. A zero side means natural size, as DrawNatural does, and border
// modes without valid margins fall through to scaling.
void compose(const Bitmap &img, int a, int b, SkinPlaneSet &planes, SkinPlane8 &mask)
{
    const int W = imageWidth(img), H = imageHeight(img);
    if (a == 0 || b == 0 || img.drawMode == DrawNatural) {
        planes = img.planes;
        mask = img.mask;
        return;
    }
    switch (img.drawMode) {
    case DrawTiled:
    case DrawTiledH:
    case DrawTiledV: {
        const int w = img.drawMode == DrawTiledV ? W : a;
        const int h = img.drawMode == DrawTiledH ? H : b;
        sized(planes, mask, img.planes.count, w, h);
        for (int i = 0; i < planes.count; ++i)
            planes[i].tileFrom(Point(0, 0), img.planes[i]);
        mask.tileFrom(Point(0, 0), img.mask);
        return;
    }
    case DrawNinePart:
    case DrawThreePartH:
    case DrawThreePartV:
        if (img.margins.isValid()) {
            borderPieces(img, a, b, planes, mask);
            return;
        }
        break;
    default:
        break;
    }
    // Scaled: the image mapped onto (0, 0)-(a, b), smooth sampling.
    const TmpPolygon<float> quad = polygonFromRect(IntRect(0, 0, a, b), true);
    // A mask of another size than the planes is not used.
    const bool masked = img.mask.width == W && img.mask.height == H;
    if (!warpPlaneSet(quad, img.planes, masked ? &img.mask : nullptr, planes, &mask, nullptr, false, nullptr)) {
        // A failed warp yields uniform 0 planes and mask, which composePlaneSet draws as nothing.
        sized(planes, mask, img.planes.count, a, b);
        return;
    }
    if (!masked) {
        // Without a usable mask the image is opaque.
        mask.setSize(planes.width(), planes.height());
        mask.freeData();
        mask.value = 255;
    }
}

} // namespace

void render(Bitmap *image, int width, int height, SkinPlaneSet &planes, SkinPlane8 &mask, uint32_t transform)
{
    if (!image) {
        sized(planes, mask, 0, 0, 0);
        return;
    }
    // An odd number of quarter turns exchanges the sides, so composing is done with them swapped:
    // a request for 100 x 20 with one turn is composed at 20 x 100 and comes out at 100 x 20.
    if (transform & 1)
        std::swap(width, height);
    image->decode();
    noteUse(image);
    compose(*image, width, height, planes, mask);
    // Bits 0 and 1 count clockwise quarter turns; bits 2 and 3 mirror left-right and top-bottom.
    // Mirroring applies to the turned picture, and swapping the two steps would change the result
    // for odd turns.
    const int turns = static_cast<int>(transform & 3);
    if (turns) {
        SkinPlaneSet turned;
        // copyRotated sizes single planes only, so the count has to be carried over here.
        turned.count = planes.count;
        for (int i = 0; i < planes.count; ++i)
            planes[i].copyRotated(turned[i], turns);
        SkinPlane8 turnedMask;
        mask.copyRotated(turnedMask, turns);
        planes = std::move(turned);
        mask = std::move(turnedMask);
    }
    const bool lr = transform & 4, tb = transform & 8;
    if (lr || tb) {
        for (int i = 0; i < planes.count; ++i)
            planes[i].copyMirrored(planes[i], lr, tb);
        mask.copyMirrored(mask, lr, tb);
    }
}

// With a null image the two size outputs are left unwritten, so callers should initialise them.
void paintImage(Bitmap *image, int w, int h, uint32_t transform, uint8_t strength, SkinPlaneSet &planes,
                SkinPlane8 &mask, TmpPoint<int> at, int *renderedWidth, int *renderedHeight)
{
    if (!image)
        return;
    SkinPlaneSet p;
    SkinPlane8 m;
    render(image, w, h, p, m, transform);
    // Strength thins only the local mask, not the colours or the image itself: at 128 a mask byte
    // of 200 becomes (200 * 128) >> 8 = 100.
    if (strength != 255)
        m.scale(strength);
    composePlaneSet(planes, mask, Point(at.x, at.y), p, m);
    if (renderedWidth)
        *renderedWidth = p.count > 0 ? p.width() : m.width;
    if (renderedHeight)
        *renderedHeight = p.count > 0 ? p.height() : m.height;
}

// An animation gives its frame for the state; the result is null when the resource or frame is not
// a Bitmap.
Bitmap *imageOf(Base *resource, const PlayState &state)
{
    if (auto *a = dynamic_cast<Animation *>(resource))
        return dynamic_cast<Bitmap *>(a->frameImage(state));
    return dynamic_cast<Bitmap *>(resource);
}

bool advanceOf(Base *resource, bool useOwnState, PlayState &state)
{
    auto *a = dynamic_cast<Animation *>(resource);
    return a && a->advance(state, useOwnState);
}

int decodedCacheCount() { return static_cast<int>(cache().size()); }
int64_t decodedCacheTotal() { return gTotal; }

int decodedCachePlace(const Bitmap *image)
{
    const std::vector<CacheEntry> &c = cache();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].image == image)
            return static_cast<int>(i);
    return -1;
}

// Only the bookkeeping goes: the images stay decoded and are not evicted until a later render
// enters them again.
void clearDecodedCache()
{
    cache().clear();
    gTotal = 0;
}

// Has to run before a cached image is destroyed, because eviction calls unload through the stored
// pointer. It does not unload the image, and an unknown one is ignored.
void forgetDecoded(const Bitmap *image)
{
    std::vector<CacheEntry> &c = cache();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].image == image) {
            gTotal -= c[i].size;
            c.erase(c.begin() + static_cast<long>(i));
            return;
        }
}

} // namespace FWindow
} // namespace QZ

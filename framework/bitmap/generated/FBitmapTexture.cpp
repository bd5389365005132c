// The texture layer: its source repeated over the plane, plainly or through
// a rotation, scale and shift.
#include "framework/bitmap/generated/FBitmapTexture.h"

#include "framework/bitmap/generated/SourceTiles.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace QZ {

namespace {

// The first word of the body is one of these two. readBody takes anything other than kBlock to
// mean that no transform follows.
constexpr int32_t kNoBlock = 99999999;
constexpr int32_t kBlock = 99999998;

// A comparison of bits lets a NaN equal itself, so a cache key holding one can still match. It
// also tells 0.0 from -0.0.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void swapSets(TileSet16 &a, TileSet16 &b)
{
    std::swap(a.count, b.count);
    for (int k = 0; k < 4; ++k)
        std::swap(a.tiles[k], b.tiles[k]);
}

// The generated samples of one tile, written pixel by pixel.
struct TileOut {
    // Works for at most four channels, the size of planes and data. The pointers lead into this
    // object's own tiles, so pixels have to be written through them before finish hands the tiles
    // out.
    explicit TileOut(int n) : channels(n)
    {
        cover = coverage.writableData(true);
        for (int k = 0; k < n; ++k) {
            planes[k] = FBitmap::Tile16(0);
            data[k] = planes[k].writableData(true);
        }
    }
    void finish(TileSet16 &outPlanes, FBitmap::Tile16 &outCoverage)
    {
        outPlanes.clear();
        for (int k = 0; k < channels; ++k) {
            planes[k].checkUniform();
            outPlanes.add(planes[k]);
        }
        coverage.checkUniform();
        outCoverage = coverage;
    }
    int channels;
    FBitmap::Tile16 coverage{0};
    FBitmap::Tile16 planes[4];
    uint16_t *cover;
    uint16_t *data[4] = {};
};

} // namespace

// The defaults form the identity transform, so a new texture repeats its source plainly through
// generatePlain.
FBitmapTexture::FBitmapTexture(int width, int height, uint8_t createFlags)
    : FBitmap(width, height, createFlags), source(nullptr), shiftX(0), shiftY(0), angle(0), scaleX(1), scaleY(1),
      sampling(SampleOn | SampleBilinear), cacheValid(0), cachedCoverage(0), cachedX(0), cachedY(0)
{
}

FBitmapTexture::~FBitmapTexture()
{
    delete source;
    source = nullptr;
}

void FBitmapTexture::resetTransform()
{
    source = nullptr;
    shiftX = shiftY = angle = 0;
    scaleX = scaleY = 1;
    sampling = SampleOn | SampleBilinear;
    forgetTiles();
}

// Decides between the two generators in fillCache. Shifts and angle accept -0.0 as zero, while the
// scales must be exactly 1.
bool FBitmapTexture::isIdentity() const
{
    return angle == 0 && shiftX == 0 && shiftY == 0 && sameBits(scaleX, 1.0f) && sameBits(scaleY, 1.0f);
}

void FBitmapTexture::setChild(int index, FBitmap *child)
{
    if (index != 0 || child == source)
        return;
    // The old source is detached but not deleted here, so its ownership passes out of this layer.
    if (FBitmap *old = source) {
        detachBitmap(this, old);
        old->childPlane = 0;
        invalidateAll(true);
    }
    source = child;
    invalidateAll(true);
    if (child) {
        attachBitmap(this, child);
        // The colour model comes from the source, so it has to be taken again through
        // rebuildColors.
        colorsStale = 1;
        child->childPlane = 1;
        invalidateAll(true);
    }
    // The cache keys hold only the source's address, and a new bitmap can be allocated where an
    // earlier one stood. Dropping the tiles keeps such a match from showing old pixels.
    forgetTiles();
}

void FBitmapTexture::rebuildColors()
{
    if (source)
        colorModel = source->colors();
}

FBitmap *FBitmapTexture::newSameKind(int width, int height, uint8_t createFlags)
{
    return new FBitmapTexture(width, height, createFlags);
}

FBitmap *FBitmapTexture::copyRectAs(FBitmapRoot *root, int t, int bits, bool copyAlpha, bool copyClip,
                                    bool copyLayers, bool withActive, PaletteCopyMap *map)
{
    // The unique_ptr frees the half-made copy if copying the source throws. If copyTreeFrom
    // answers null, the copy is left without a source.
    std::unique_ptr<FBitmapTexture> c(new FBitmapTexture(width, height, createFlags));
    if (source)
        if (FBitmap *s = copyTreeFrom(*source, root, t, bits, copyAlpha, copyClip, copyLayers, withActive, nullptr,
                                      map))
            c->setChildAt(0, s, true);
    return c.release();
}

bool FBitmapTexture::generateTile(Tile16 &out, Point tile)
{
    if (!source)
        return false;
    // Coverage and channel planes are generated together, so a call for the planes of the same
    // tile afterwards finds them in the cache.
    fillCache(tile);
    out = cachedCoverage;
    return true;
}

void FBitmapTexture::getPlaneTilesImpl(TileSet16 &out, Point tile)
{
    out.clear();
    if (!source)
        return;
    fillCache(tile);
    for (int k = 0; k < cachedPlanes.count; ++k)
        out.add(cachedPlanes.tiles[k]);
}

bool FBitmapTexture::Key::operator==(const Key &o) const
{
    // A change to the transform, the sampling or either offset makes the key differ, so it needs
    // no explicit call to forgetTiles. Changes to the source's pixels or size are not part of the
    // key and do need one.
    return x == o.x && y == o.y && offset.x == o.offset.x && offset.y == o.offset.y &&
           sourceOffset.x == o.sourceOffset.x && sourceOffset.y == o.sourceOffset.y && source == o.source &&
           sameBits(shiftX, o.shiftX) && sameBits(shiftY, o.shiftY) && sameBits(angle, o.angle) &&
           sameBits(scaleX, o.scaleX) && sameBits(scaleY, o.scaleY) && sampling == o.sampling;
}

FBitmapTexture::Key FBitmapTexture::keyFor(Point tile) const
{
    Key k;
    k.x = tile.x;
    k.y = tile.y;
    k.offset = offset;
    k.sourceOffset = source ? source->offset : Point(0, 0);
    k.source = source;
    k.shiftX = shiftX;
    k.shiftY = shiftY;
    k.angle = angle;
    k.scaleX = scaleX;
    k.scaleY = scaleY;
    k.sampling = sampling;
    return k;
}

void FBitmapTexture::forgetTiles()
{
    cacheValid = 0;
    for (Kept &k : kept) {
        k.valid = false;
        k.planes.clear();
        k.coverage.setUniform(0);
    }
}

// Looks first at the current tile, then at the kept ones, and generates only when both miss. The
// source must not be null; both callers check that first.
void FBitmapTexture::fillCache(Point tile)
{
    const Key key = keyFor(tile);
    if (cacheValid && cachedKey == key)
        return;
    for (Kept &k : kept)
        if (k.valid && k.key == key) {
            // The current tile takes the found one's place.
            swapSets(k.planes, cachedPlanes);
            std::swap(k.coverage, cachedCoverage);
            std::swap(k.key, cachedKey);
            // After the swaps the slot holds what was current. If that was not valid, the slot
            // must not be offered as a match later.
            k.valid = cacheValid != 0;
            cachedX = tile.x;
            cachedY = tile.y;
            cacheValid = 1;
            return;
        }
    if (cacheValid) {
        // The kept slots are replaced in turn, oldest entry first by position rather than by last
        // use. The swap leaves the slot's former tiles in the cache, where generation overwrites
        // them.
        Kept &k = kept[keptNext];
        keptNext = (keptNext + 1) % kKeptTiles;
        swapSets(k.planes, cachedPlanes);
        std::swap(k.coverage, cachedCoverage);
        k.key = cachedKey;
        k.valid = true;
    }
    // Cleared before generating, so that an exception on the way does not leave a partly filled
    // tile marked valid under the old key.
    cacheValid = 0;
    // An empty source has no period to repeat. It gives zero planes and zero coverage, and the
    // generators below can count on a size of at least 1 by 1.
    if (source->width <= 0 || source->height <= 0) {
        cachedPlanes.clear();
        for (int k = 0; k < std::min(source->channelCount(), 4); ++k)
            cachedPlanes.add(Tile16(0));
        cachedCoverage.setUniform(0);
    } else if (isIdentity()) {
        generatePlain(tile);
    } else {
        generateTransformed(tile);
    }
    cachedX = tile.x;
    cachedY = tile.y;
    cachedKey = key;
    cacheValid = 1;
}

// Texture pixel (x, y) shows source pixel (x - tx - (sx0 mod w), y - ty -
// (sy0 mod h)) modulo the size, (tx, ty) the texture's offset and (sx0, sy0)
// the source's.
void FBitmapTexture::generatePlain(Point tile)
{
    SourceTiles s(*source);
    TileOut o(s.channels);
    // The sums are made in 64 bits, so negating or adding extreme offsets cannot overflow.
    const int64_t bx = -static_cast<int64_t>(offset.x) - SourceTiles::wrap(source->offset.x, s.width);
    const int64_t by = -static_cast<int64_t>(offset.y) - SourceTiles::wrap(source->offset.y, s.height);
    // Each row in runs that stay inside one source tile and one period.
    const int firstX = static_cast<int>(SourceTiles::wrap(tile.x + bx, s.width));
    int sy = static_cast<int>(SourceTiles::wrap(tile.y + by, s.height));
    uint16_t *row[4] = {};
    for (int y = 0; y < 64; ++y) {
        int sx = firstX;
        for (int x = 0; x < 64;) {
            // A run ends at the tile's edge, the source's right edge or the next multiple of 64 in
            // the source, whichever is nearest. With width 100 and sx 90 at x 0, the limits are
            // 64, 10 and 38, so 10 pixels are taken; sx then wraps to 0 and a run of 54 completes
            // the row.
            const int n = std::min(std::min(64 - x, s.width - sx), 64 - (sx & 63));
            const int i = (y << 6) | x;
            for (int k = 0; k < s.channels; ++k)
                row[k] = o.data[k] + i;
            s.span(sx, sy, n, o.cover + i, row);
            x += n;
            sx += n;
            if (sx == s.width)
                sx = 0;
        }
        if (++sy == s.height)
            sy = 0;
    }
    o.finish(cachedPlanes, cachedCoverage);
}

// Source position u = ((x - shiftX) cos - (y - shiftY) sin) / scaleX,
// v = ((x - shiftX) sin + (y - shiftY) cos) / scaleY, stepped in 1/4096
// units across the tile.
void FBitmapTexture::generateTransformed(Point tile)
{
    SourceTiles s(*source);
    TileOut o(s.channels);
    // Checked before the divisions below, which need finite, non-zero scales. The tile is then
    // finished without a pixel having been written.
    if (!(sampling & SampleOn) || !std::isfinite(angle) || !std::isfinite(shiftX) || !std::isfinite(shiftY) ||
        !std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX == 0 || scaleY == 0) {
        o.finish(cachedPlanes, cachedCoverage);
        return;
    }
    // The angle is in degrees; the factor is pi / 180.
    const double theta = static_cast<double>(angle) * 0.01745329251993889;
    const double c = std::cos(theta), sn = std::sin(theta);
    const double x0 = tile.x - static_cast<double>(shiftX), y0 = tile.y - static_cast<double>(shiftY);
    // A step of more than the period changes nothing modulo the period and
    // keeps the sums in range.
    auto fixed = [](double v) {
        const double f = std::trunc(v * 4096.0);
        return static_cast<int64_t>(std::max(-1e15, std::min(1e15, f)));
    };
    const int64_t du = fixed(c / scaleX), dv = fixed(sn / scaleY);
    const int64_t ru = fixed(-sn / scaleX), rv = fixed(c / scaleY);
    // The remainder is taken over 4096 whole periods, which selects the same source pixel and
    // keeps the value small enough for llround and the fixed-point sums. It keeps its sign, so u0
    // and v0 may be negative.
    int64_t u0 = static_cast<int64_t>(std::llround(std::fmod((x0 * c - y0 * sn) / scaleX, 4096.0 * s.width) * 4096.0));
    int64_t v0 = static_cast<int64_t>(std::llround(std::fmod((x0 * sn + y0 * c) / scaleY, 4096.0 * s.height) * 4096.0));
    const bool bilinear = (sampling & SampleBilinear) != 0;
    uint16_t cov[4], ch[4][4];
    for (int y = 0; y < 64; ++y, u0 += ru, v0 += rv) {
        int64_t u = u0, v = v0;
        for (int x = 0; x < 64; ++x, u += du, v += dv) {
            const int i = (y << 6) | x;
            // The shift rounds down for negative positions too: u = -1 gives pixel -1 with
            // fraction 4095, so the pattern has no seam at zero. The indices can lie outside the
            // source, as they are not wrapped here.
            const int64_t iu = u >> 12, iv = v >> 12;
            if (!bilinear) {
                s.sample(iu, iv, o.cover[i], ch[0]);
                for (int k = 0; k < s.channels; ++k)
                    o.data[k][i] = ch[0][k];
                continue;
            }
            const int64_t fx = u & 4095, fy = v & 4095;
            s.sample(iu, iv, cov[0], ch[0]);
            s.sample(iu + 1, iv, cov[1], ch[1]);
            s.sample(iu, iv + 1, cov[2], ch[2]);
            s.sample(iu + 1, iv + 1, cov[3], ch[3]);
            // The weights are in 1/4096. For fx 1024 and fy 2048 they are 1536, 512, 1536 and 512,
            // which add up to 4096. Truncation can make the sum slightly smaller, but never
            // larger.
            const int64_t w[4] = {((4096 - fx) * (4096 - fy)) >> 12, (fx * (4096 - fy)) >> 12,
                                  ((4096 - fx) * fy) >> 12, (fx * fy) >> 12};
            // With equal coverage on all four pixels it cancels out of the colour average, so the
            // channels are blended by position alone and no division is needed.
            if (cov[0] == cov[1] && cov[0] == cov[2] && cov[0] == cov[3]) {
                if (cov[0] == 0) {
                    o.cover[i] = 0;
                    for (int k = 0; k < s.channels; ++k)
                        o.data[k][i] = 0;
                    continue;
                }
                o.cover[i] = cov[0];
                for (int k = 0; k < s.channels; ++k) {
                    const int64_t sum = w[0] * ch[0][k] + w[1] * ch[1][k] + w[2] * ch[2][k] + w[3] * ch[3][k];
                    o.data[k][i] = static_cast<uint16_t>(std::min<int64_t>(sum >> 12, 0xFFFF));
                }
                continue;
            }
            // Channels are weighted by coverage so that the colour of uncovered pixels does not
            // bleed into the edge. With weights 2048 and 2048 on pixels of coverage 65535 and 0,
            // the result has coverage 32767 and exactly the colour of the first pixel. The
            // products need 64 bits.
            const int64_t cw[4] = {w[0] * cov[0], w[1] * cov[1], w[2] * cov[2], w[3] * cov[3]};
            const int64_t total = cw[0] + cw[1] + cw[2] + cw[3];
            o.cover[i] = static_cast<uint16_t>(std::min<int64_t>(total >> 12, 0xFFFF));
            for (int k = 0; k < s.channels; ++k) {
                const int64_t sum = cw[0] * ch[0][k] + cw[1] * ch[1][k] + cw[2] * ch[2][k] + cw[3] * ch[3][k];
                // The total can be 0 although some pixel is covered, when the covered ones have
                // weight 0, as at fx = fy = 0 with cov[0] = 0.
                o.data[k][i] = total == 0 ? 0 : static_cast<uint16_t>(std::min<int64_t>(sum / total, 0xFFFF));
            }
        }
    }
    o.finish(cachedPlanes, cachedCoverage);
}

void FBitmapTexture::saveBody(ARCBase &a, Progress *, PaletteWriteTable *)
{
    if (a.version <= 0) {
        a.writeInt32(kNoBlock);
        return;
    }
    a.writeInt32(kBlock);
    // The block is built in its own buffer because its length has to be written ahead of it. Five
    // floats and three words make 32 bytes, the least that readBody accepts.
    BuffArc block(0x10000, 0x10000);
    block.version = a.version;
    block.level = a.level;
    block.writeFloat(shiftX);
    block.writeFloat(shiftY);
    block.writeFloat(angle);
    block.writeFloat(scaleX);
    block.writeFloat(scaleY);
    block.writeInt32(sampling);
    block.writeInt32(-1);
    block.writeInt32(0);
    a.writeInt32(block.size());
    a.write(block.data(), block.size());
}

void FBitmapTexture::readBody(ARCBase &a)
{
    // Without a block, or with one of length 0, the transform stays as it was.
    if (a.readInt32() != kBlock)
        return;
    const int32_t length = a.readInt32();
    if (length == 0)
        return;
    // Five floats and three words; a longer block carries what a later
    // writer adds.
    if (length < 32)
        QZGlobal::throwError(ErrBadData);
    // The braces fix the reading order from left to right. All five values are checked before any
    // is stored, so a non-finite one leaves the transform unchanged.
    const float f[5] = {a.readFloat(), a.readFloat(), a.readFloat(), a.readFloat(), a.readFloat()};
    for (float v : f)
        if (!std::isfinite(v))
            QZGlobal::throwError(ErrBadData);
    shiftX = f[0];
    shiftY = f[1];
    angle = f[2];
    scaleX = f[3];
    scaleY = f[4];
    sampling = a.readInt32();
    a.readInt32();
    // The extension must fit in what is left after the fixed 32 bytes. For length 40 and extension
    // 4, the skips are 4 and 4, so the archive ends up exactly behind the block.
    const int32_t extension = a.readInt32();
    if (extension < 0 || extension > length - 32)
        QZGlobal::throwError(ErrBadData);
    a.skip(extension);
    a.skip(length - 32 - extension);
    forgetTiles();
}

} // namespace QZ

// Colour rows of bitmaps, palettes built for them and their conversion to
// indices.
#include "framework/bitmap/planes/IndexConvert.h"

#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/FColor.h"
#include "framework/core/colour/Palette.h"
#include "framework/core/Progress.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace QZ {

namespace {

// Row y of b as 8-bit r, g, b planes and the 8-bit alpha.
void readColourRow(FBitmap &b, int y, int w, uint8_t *r, uint8_t *g, uint8_t *bl, uint8_t *a)
{
    const int type = b.colors().kind;
    const int planes = b.isMLT() ? std::min(b.childCount(), 4) : 1;
    // Zero-filled, so channels the bitmap does not deliver read as 0 below.
    std::vector<uint16_t> in(static_cast<size_t>(4 * w), 0);
    uint16_t *rows[4] = {in.data(), in.data() + w, in.data() + 2 * w, in.data() + 3 * w};
    b.readSpanImpl(FBitmap::Point(0, y), w, rows);
    std::vector<uint16_t> alpha(static_cast<size_t>(w));
    b.readAlphaSpan(FBitmap::Point(0, y), w, alpha.data());
    const Palette *pal = type == ColorModel::KindIndex ? b.colors().palette : nullptr;
    for (int x = 0; x < w; ++x) {
        a[x] = static_cast<uint8_t>(alpha[static_cast<size_t>(x)] >> 8);
        if (type == ColorModel::KindIndex) {
            uint8_t e[4] = {0, 0, 0, 0};
            // Samples carry the index in the high byte: 5 is stored as 5 * 257 = 1285, and 1285 >>
            // 8 gives 5 again. Without a palette the pixel comes out black.
            if (pal)
                pal->getEntry(rows[0][x] >> 8, e);
            r[x] = e[0];
            g[x] = e[1];
            bl[x] = e[2];
        } else if (type == ColorModel::KindCMYK && planes == 4) {
            const WRGBColor c(WCMYKColor(rows[0][x], rows[1][x], rows[2][x], rows[3][x]));
            r[x] = static_cast<uint8_t>(c.red >> 8);
            g[x] = static_cast<uint8_t>(c.green >> 8);
            bl[x] = static_cast<uint8_t>(c.blue >> 8);
        } else if (planes >= 3) {
            r[x] = static_cast<uint8_t>(rows[0][x] >> 8);
            g[x] = static_cast<uint8_t>(rows[1][x] >> 8);
            bl[x] = static_cast<uint8_t>(rows[2][x] >> 8);
        } else {
            // With one or two planes the first one serves as grey, and a second is ignored.
            r[x] = g[x] = bl[x] = static_cast<uint8_t>(rows[0][x] >> 8);
        }
    }
}

} // namespace

// The array of bitmaps is kept by pointer and must outlive this object. The background is reduced
// to 8 bits here and its pointer is not kept.
PaletteRowSource::PaletteRowSource(FBitmap *const *bitmaps, int count, int threshold, const WRGBColor *background)
    : bitmaps_(bitmaps), count_(count), threshold_(threshold), hasBackground_(background != nullptr), bg_()
{
    if (background) {
        bg_[0] = background->red >> 8;
        bg_[1] = background->green >> 8;
        bg_[2] = background->blue >> 8;
    }
}

// The buffer must hold 4 * width bytes, filled as four consecutive planes r, g, b, alpha. The
// palette builder splits its rows the same way, with the alpha as its mask. A picture number out
// of range leaves the buffer as it was.
void PaletteRowSource::row(int y, int width, uint8_t *buffer, int picture)
{
    if (picture < 0 || picture >= count_)
        return;
    uint8_t *r = buffer, *g = r + width, *b = g + width, *a = b + width;
    readColourRow(*bitmaps_[picture], y, width, r, g, b, a);
    for (int x = 0; x < width; ++x) {
        if (!hasBackground_) {
            a[x] = a[x] >= threshold_ ? 255 : 0;
            continue;
        }
        // Stretches alpha 0..255 to 0..256 so that the shift by 8 gives the pure colour at full
        // alpha: 255 becomes 256, while 0 stays 0. For background 255, colour 0 and alpha 128, e
        // is 129 and the result is 255 + (-32895 >> 8) = 126.
        const int e = a[x] + (a[x] >> 7);
        uint8_t *c[3] = {r + x, g + x, b + x};
        for (int k = 0; k < 3; ++k)
            *c[k] = static_cast<uint8_t>(bg_[k] + (((*c[k] - bg_[k]) * e) >> 8));
        a[x] = 255;
    }
}

// Splits the reserved colours into those that keep their index and those handed to the builder,
// lets the builder fill the remaining budget, then inserts the first group at its indices. The
// caller owns the returned palette. *transparentPos is written only when a held-back entry is
// really added.
Palette *buildPaletteForBitmaps(FBitmap *const *bitmaps, int count, bool *exact, int maxColours,
                                const uint8_t *reserved, int reservedCount, const uint8_t *reservedFlags,
                                int transparentIndex, int *transparentPos, bool reserveTransparent, int builderMode,
                                const WRGBColor *background, int threshold, Progress *progress)
{
    maxColours = std::max(1, std::min(maxColours, 256));
    if (!reserved)
        reservedCount = 0;
    std::vector<int> fixedAt;
    std::vector<uint8_t> others;
    // Runs upwards, so fixedAt is sorted, which the insertion below relies on. Without flags each
    // reserved colour keeps its index.
    for (int i = 0; i < reservedCount; ++i) {
        if (i == transparentIndex || !(reservedFlags && (reservedFlags[i] & 1)))
            fixedAt.push_back(i);
        else
            others.insert(others.end(), reserved + 3 * i, reserved + 3 * i + 3);
    }
    // Both kinds of kept entries come off the builder's share: 256 colours with 10 fixed and one
    // held back leave 245.
    int budget = maxColours - static_cast<int>(fixedAt.size());
    const bool holdBack = transparentIndex < 0 && reserveTransparent && reservedCount < maxColours;
    if (holdBack)
        --budget;
    budget = std::max(budget, 1);
    std::vector<int> widths, heights;
    for (int i = 0; i < count; ++i) {
        widths.push_back(bitmaps[i]->width);
        heights.push_back(bitmaps[i]->height);
    }
    // When transparency is reserved the background is dropped, so pixels below the threshold get
    // alpha 0 and the builder skips them instead of counting blended colours.
    PaletteRowSource rows(bitmaps, count, threshold, reserveTransparent ? nullptr : background);
    uint8_t built[768];
    int made = 0;
    uint16_t *inverse = nullptr;
    const int result = PaletteBuilder::buildPalette(widths.data(), heights.data(), count, rows, budget, built, &made,
                                                    others.empty() ? nullptr : others.data(),
                                                    static_cast<int>(others.size() / 3), &inverse, nullptr,
                                                    builderMode, progress);
    // The builder hands over an array made with new[], which is freed here on every way out.
    std::unique_ptr<uint16_t[]> ownInverse(inverse);
    if (exact)
        *exact = result == 1;
    std::vector<uint8_t> colours(built, built + 3 * made);
    // Ascending order makes each insertion final, since later ones land behind it. Fixed 0 and 3
    // with built A B C D give F0 A B C D, then F0 A B F3 C D. An index past the end is appended.
    for (int at : fixedAt) {
        const size_t pos = std::min(static_cast<size_t>(at) * 3, colours.size());
        colours.insert(colours.begin() + static_cast<long>(pos), reserved + 3 * at, reserved + 3 * at + 3);
    }
    // The budget never drops below 1, so 256 fixed entries plus one built colour would make 257.
    int n = std::min(static_cast<int>(colours.size() / 3), 256);
    std::unique_ptr<Palette> p(new Palette);
    // The builder's inverse map refers to its own numbering, which inserted entries shift. It is
    // therefore passed on, with its 32 cells per axis, only when nothing was inserted.
    p->setEntries(n, colours.data(), fixedAt.empty() ? ownInverse.get() : nullptr, fixedAt.empty() ? 32 : 0);
    if (transparentIndex >= 0 && transparentIndex < n)
        p->setTransparentIndex(transparentIndex);
    // The held-back entry follows directly after the last colour, even when the builder used less
    // than its budget.
    if (holdBack && n < 256) {
        const uint8_t black[3] = {0, 0, 0};
        p->setEntry(n, black);
        p->setTransparentIndex(n);
        if (transparentPos)
            *transparentPos = n;
    }
    return p.release();
}

// Reads the source row by row through PaletteRowSource, picks an index for each pixel by the mode
// and writes whole rows. The alpha mask is made in a second pass over the source's own alpha,
// after the indices.
void convertToIndex(FBitmap &source, FBitmapIndex &target, Palette &palette, int mode, bool makeAlphaMask,
                    int threshold, const WRGBColor *background, Progress *progress)
{
    const int w = std::max(source.width, 0), h = source.height;
    // The maps must exist before their pointers are taken in the next lines.
    palette.buildInverseMap();
    const uint8_t *inv = palette.inverseMap;
    const uint8_t *grey = palette.grayMap;
    // Greys are looked up with all 8 bits; other colours use the top five bits of each channel.
    // For (200, 100, 50) the cell is 6 * 1024 + 12 * 32 + 25 = 6553.
    auto nearest = [&](int r, int g, int b) -> int {
        if (r == g && g == b)
            return grey[r];
        return inv[((b >> 3) << 10) | ((g >> 3) << 5) | (r >> 3)];
    };
    std::unordered_map<uint32_t, int> exact;
    if (mode == 2)
        for (int i = 255; i >= 0; --i)
            if (palette.isUsed(i))
                exact[static_cast<uint32_t>(palette.entries[i][0] | palette.entries[i][1] << 8 |
                                            palette.entries[i][2] << 16)] = i;
    FBitmap *src[1] = {&source};
    PaletteRowSource rows(src, 1, threshold, makeAlphaMask ? nullptr : background);
    std::vector<uint8_t> buf(static_cast<size_t>(4 * w));
    // Error rows with a zero guard on each side.
    std::vector<int> prev(static_cast<size_t>(3 * (w + 2)), 0), cur(prev.size(), 0);
    std::vector<uint16_t> out(static_cast<size_t>(w));
    const ProgressStage stage(progress, h);
    for (int y = 0; y < h; ++y) {
        rows.row(y, w, buf.data(), 0);
        const uint8_t *pl[4] = {buf.data(), buf.data() + w, buf.data() + 2 * w, buf.data() + 3 * w};
        std::fill(cur.begin(), cur.end(), 0);
        for (int x = 0; x < w; ++x) {
            int index;
            if (mode == 1) {
                int v[3];
                for (int k = 0; k < 3; ++k) {
                    const int *pe = &prev[static_cast<size_t>(k * (w + 2))];
                    const int *ce = &cur[static_cast<size_t>(k * (w + 2))];
                    // Shifted by one for the guard cell, so the first and last pixels need no edge
                    // test.
                    const int i = x + 1;
                    // Errors are pulled from neighbours already done: upper left 1, upper right 3,
                    // above 5, left 7, in sixteenths. With a left error of 16 and no others, a
                    // sample of 100 becomes 107.
                    int c = (pe[i - 1] + 3 * pe[i + 1] + 5 * pe[i] + 7 * ce[i - 1]) / 16 + pl[k][x];
                    // The sum can leave 0..255, which would index past the palette's maps.
                    if (c > 254)
                        c = 255;
                    if (c < 1)
                        c = 0;
                    v[k] = c;
                }
                index = nearest(v[0], v[1], v[2]);
                for (int k = 0; k < 3; ++k)
                    cur[static_cast<size_t>(k * (w + 2) + x + 1)] = pl[k][x] - palette.entries[index][k];
            } else if (mode == 2) {
                // This happens only without a background, because blending sets the alpha to 255.
                if (pl[3][x] == 0) {
                    index = 0;
                } else {
                    const auto it = exact.find(static_cast<uint32_t>(pl[0][x] | pl[1][x] << 8 | pl[2][x] << 16));
                    // The exact table separates colours that share a map cell: 200 and 203 both
                    // fall into step 25 of their axis, where the map can hold just one index.
                    index = it != exact.end() ? it->second : nearest(pl[0][x], pl[1][x], pl[2][x]);
                }
            } else {
                index = nearest(pl[0][x], pl[1][x], pl[2][x]);
            }
            // Spreads the index over 16 bits with the same value in both bytes, so 255 becomes
            // 65535 and the high byte is the index.
            out[static_cast<size_t>(x)] = static_cast<uint16_t>(index * 257);
        }
        // This row's errors become the upper neighbours of the next row.
        prev.swap(cur);
        const uint16_t *outRows[1] = {out.data()};
        if (w > 0)
            target.writeSpanImpl(FBitmap::Point(0, y), w, outRows, 0);
        if (progress)
            progress->advance(1);
    }
    target.invalidateAll(true);
    if (makeAlphaMask) {
        std::unique_ptr<FBitmap> mask(FBitmap::newPlane(source.width, source.height, source.createFlags, 1, nullptr));
        if (!mask)
            QZGlobal::throwError(ErrNoMemory);
        std::vector<uint16_t> a(static_cast<size_t>(w));
        // Brings the 8-bit threshold to the 16-bit range of the alpha samples: 128 becomes 32896.
        const unsigned limit = static_cast<unsigned>(threshold) * 257u;
        for (int y = 0; y < h && w > 0; ++y) {
            source.readAlphaSpan(FBitmap::Point(0, y), w, a.data());
            for (uint16_t &v : a)
                v = v >= limit ? 0xFFFF : 0;
            const uint16_t *r[1] = {a.data()};
            mask->writeSpanImpl(FBitmap::Point(0, y), w, r, 0);
        }
        // The old mask is remembered before the new one replaces it, and is deleted only
        // afterwards.
        FBitmap *old = target.alphaMask;
        target.setAlphaMask(mask.release(), true);
        delete old;
    }
}

// Without a palette no pixels are converted and the result gets only the size, flags and layer
// properties. The caller owns the result; an exception on the way frees it.
FBitmapIndex *toIndexed(FBitmap &source, Palette *palette, int mode, bool makeAlphaMask,
                        const WRGBColor *background, int threshold, Progress *progress)
{
    std::unique_ptr<FBitmapIndex> t(new FBitmapIndex(source.width, source.height, source.createFlags));
    if (palette) {
        t->setPalette(palette);
        convertToIndex(source, *t, *palette, mode, makeAlphaMask, threshold, background, progress);
    }
    t->setBlendMode(source.blendMode, nullptr);
    // The cast through int drops the fraction, so 300.5 becomes 300.
    t->resolution = static_cast<float>(static_cast<int>(source.resolution));
    t->setOpacity(source.opacity, false);
    t->setName(source.name.c_str());
    t->offset = source.offset;
    t->changeVisible(source.visible, true);
    t->setEditable(source.editable);
    return t.release();
}

} // namespace QZ

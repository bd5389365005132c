// Layered bitmaps and view caches on the drawing surface: 24-bit bands of
// rendered tiles, the time-sliced refresh of a view and its margins.
#include "framework/winenv/RenderStrokeOverlays.h"
#include "framework/winenv/WDC.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/AlignedBuf.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/display/cache/CacheView.h"
#include "framework/display/cache/DisplayConvert.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileColor.h"
#include "framework/tiles/TileRGB.h"

#include "platform/mfc/win32/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace QZ {

namespace overlays {
// Renders 64 x 64 tiles into bottom-up 24-bit bands and passes them to blitWithOverlays, which
// puts them on the device. drawBitmap goes band by band and drawBitmapStretch builds one whole
// picture, both through renderTile and without overlays. drawCacheView shows the stale tiles of a
// view in runs until its time is up, and leaves the place to go on from in the view's cursor. It
// toggles pending outlines before it looks for stale tiles, because that step can mark more of
// them. The refreshes share one static band buffer.
void pathViewPending(PathViewTmp &view, WDC &surface, const TmpPoint<int> &offset, CacheView &owner);
void strokeViewPending(CacheViewBase::StrokeViewTmp &view, WDC &surface, const TmpPoint<int> &offset);
} // namespace overlays

namespace {

// The positive height makes the picture bottom-up, as writeTileToBand lays it out. It may be less
// than the rows in memory; the caller then passes a pointer to the lowest row in use.
BITMAPINFOHEADER bandHeader(int width, int height, int stride)
{
    BITMAPINFOHEADER h;
    std::memset(&h, 0, sizeof h);
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(height * stride);
    h.biXPelsPerMeter = 1;
    h.biYPelsPerMeter = 1;
    return h;
}

// At 24 bits with BI_RGB no colour table is read, so the bare header can stand for a BITMAPINFO.
// The header must outlive the pointer.
const BITMAPINFO *asInfo(const BITMAPINFOHEADER &h) { return reinterpret_cast<const BITMAPINFO *>(&h); }

// A null background means white. A conversion other than 8 or 16 leaves the colours as rendered.
struct TileOptions {
    const TileRGB16 *background;
    bool correct;
    bool dither;
    int conversion;
};

// One 64 x 64 area of the layer tree at 1:1, as it shows over the
// background.
void renderTile(FBitmap *bitmap, int x, int y, const TileOptions &o, TileRGB8 &out)
{
    TileRGB16 colours;
    Tile16 coverage;
    bitmap->drawTiles(colours, coverage, FBitmap::Point(x, y), 1, 0.0f, false);
    // Done on the 16-bit values, before the reduction to 8 bits loses precision.
    if (o.conversion == 8)
        mapRgb4Tiles16(colours.red, colours.green, colours.blue);
    else if (o.conversion == 16)
        mapRgb4Tiles16Precise(colours.red, colours.green, colours.blue);
    TileRGB8 image;
    if (o.dither)
        image.ditherFrom16(colours);
    else
        for (int p = 0; p < 3; ++p)
            image.plane(p).assignFrom16(colours.plane(p));
    // Dither and correction act on the layer image alone; the background below is reduced plainly
    // and gets neither.
    if (o.correct)
        correctTiles8(image, -1);

    static const TileRGB16 white(0xFFFF);
    const TileRGB16 &background = o.background ? *o.background : white;
    for (int p = 0; p < 3; ++p)
        out.plane(p).assignFrom16(background.plane(p));
    Tile8 mask;
    mask.assignFrom16(coverage);
    // A mask without a sample block has one value for the whole tile. At zero no layer covers
    // anything, and the background already in out is the answer.
    if (!mask.block && mask.value == 0)
        return;
    if (!mask.block && mask.value == 0xFFFF) {
        out = image;
        return;
    }
    for (int p = 0; p < 3; ++p)
        out.plane(p).blendFrom(image.plane(p), mask);
}

// The band memory of one call, freed on every way out; none when it cannot
// be had.
uint8_t *takeBand(AlignedBuf &buffer, int64_t bytes)
{
    // The size is passed on as an int, so larger pictures are refused here. A 30000 x 30000 bitmap
    // in drawBitmapStretch needs 90048 * 30016 = 2702880768 bytes, which is over the limit, and
    // nothing is drawn.
    if (bytes <= 0 || bytes > 0x7FFFFFFF)
        return nullptr;
    try {
        buffer.allocBytes(static_cast<int>(bytes));
    } catch (const Err &) {
        return nullptr;
    }
    return buffer.bytes();
}

// The one band buffer of every view refresh (views are refreshed on the
// user-interface thread only).
AlignedBuf &viewBand()
{
    static AlignedBuf band; // freed at exit
    return band;
}

// Both corners belong to the rectangle, so left == right is one pixel (or tile) wide, not empty.
bool nonEmpty(const IntRect &r) { return r.right >= r.left && r.bottom >= r.top; }

} // namespace

void writeTileToBand(uint8_t *band, const TileRGB8 &tiles, int stride, int bandRows, int x, int y0)
{
#if defined(__SSE2__)
    uint8_t buffers[3][4096];
    const uint8_t *planes[3];
    // 4096 is 64 * 64, one byte for each pixel of a plane.
    for (int p = 0; p < 3; ++p)
        planes[p] = tiles.plane(p).samples(buffers[p]);
    const __m128i zero = _mm_setzero_si128();
    // Of each 64-bit lane of blue, green, red, 0 pairs: the first pixel's
    // three bytes, and (shifted down a byte) the second's next to them.
    const __m128i first = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
    // Bytes B0 G0 R0 0 B1 G1 R1 0 shifted down by one put B1 G1 R1 at bytes 3 to 5, which this
    // mask keeps. Joined with the first mask's bytes 0 to 2, a lane holds two packed pixels in its
    // low six bytes.
    const __m128i second = _mm_set_epi32(0x0000FFFF, static_cast<int>(0xFF000000u), 0x0000FFFF,
                                         static_cast<int>(0xFF000000u));
    for (int r = 0; r < 64; ++r) {
        // With bandRows 64 and y0 0, tile row 0 goes to band row 63, the last in memory and the
        // top of the picture. The widening comes before the product, so large pictures do not
        // overflow an int.
        uint8_t *row = band + static_cast<ptrdiff_t>(bandRows - y0 - 1 - r) * stride + 3 * x;
        const uint8_t *red = planes[0] + 64 * r, *green = planes[1] + 64 * r, *blue = planes[2] + 64 * r;
        for (int i = 0; i < 64; i += 16) {
            const __m128i R = _mm_loadu_si128(reinterpret_cast<const __m128i *>(red + i));
            const __m128i G = _mm_loadu_si128(reinterpret_cast<const __m128i *>(green + i));
            const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i *>(blue + i));
            // Blue is paired with green and red with zero; interleaving those pairs as 16-bit
            // units gives blue, green, red, 0 for each pixel.
            const __m128i bgLow = _mm_unpacklo_epi8(B, G), bgHigh = _mm_unpackhi_epi8(B, G);
            const __m128i rLow = _mm_unpacklo_epi8(R, zero), rHigh = _mm_unpackhi_epi8(R, zero);
            const __m128i pixels[4] = {_mm_unpacklo_epi16(bgLow, rLow), _mm_unpackhi_epi16(bgLow, rLow),
                                       _mm_unpacklo_epi16(bgHigh, rHigh), _mm_unpackhi_epi16(bgHigh, rHigh)};
            uint8_t *out = row + 3 * i;
            for (int k = 0; k < 4; ++k) {
                const __m128i v = _mm_or_si128(_mm_and_si128(pixels[k], first),
                                               _mm_and_si128(_mm_srli_epi64(pixels[k], 8), second));
                // Eight bytes stored for six: the two over are written again
                // by the next store, except at the row's end.
                _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 12 * k), v);
                // At i = 48, k = 3 this half starts at byte 144 + 36 + 6 = 186 of the tile's 192.
                // Eight bytes would run two over, into the next tile's columns or past the end of
                // the buffer.
                if (i + 16 < 64 || k < 3) {
                    _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 12 * k + 6), _mm_srli_si128(v, 8));
                } else {
                    uint8_t last[8];
                    _mm_storel_epi64(reinterpret_cast<__m128i *>(last), _mm_srli_si128(v, 8));
                    std::memcpy(out + 12 * k + 6, last, 6);
                }
            }
        }
    }
#else
    writeTileToBandPlain(band, tiles, stride, bandRows, x, y0);
#endif
}

// Also does the work where SSE2 is not compiled in, so both versions must give the same bytes.
void writeTileToBandPlain(uint8_t *band, const TileRGB8 &tiles, int stride, int bandRows, int x, int y0)
{
    uint8_t buffers[3][4096];
    const uint8_t *planes[3];
    for (int p = 0; p < 3; ++p)
        planes[p] = tiles.plane(p).samples(buffers[p]);
    for (int r = 0; r < 64; ++r) {
        uint8_t *row = band + static_cast<ptrdiff_t>(bandRows - y0 - 1 - r) * stride + 3 * x;
        const uint8_t *red = planes[0] + 64 * r, *green = planes[1] + 64 * r, *blue = planes[2] + 64 * r;
        for (int i = 0; i < 64; ++i) {
            row[3 * i] = blue[i];
            row[3 * i + 1] = green[i];
            row[3 * i + 2] = red[i];
        }
    }
}

void WDC::drawBitmap(const TmpPoint<int> &offset, FBitmap *bitmap, const TileRGB16 *background, bool correct, int,
                     bool dither, int conversion, const IntRect *clip)
{
    if (!bitmap)
        return;
    IntRect area;
    bitmap->bounds(area);
    if (clip) {
        if (!area.intersects(*clip))
            return;
        IntRect c;
        // The clip is copied with its corners put in order, so the caller's rectangle stays as it
        // is.
        c.assign(*clip, true);
        area.normalize();
        area.intersect(c);
    }
    if (!area.isValid())
        return;
    // The bounds are inclusive, so the spans are one less than the size. 128 pixels give span 127
    // and (127 + 64) / 64 = 2 columns; 130 pixels give 3.
    const int spanX = std::abs(area.right - area.left), spanY = std::abs(area.bottom - area.top);
    const int columns = (spanX + 64) / 64, rows = (spanY + 64) / 64;
    int W = columns * 64;
    // W is a multiple of 64, so from 33 tiles on the band is held to 32 and a row of tiles goes
    // out in several pieces.
    if (W >= 2112)
        W = 2048;
    const int stride = ((3 * W + 3) / 4) * 4;
    AlignedBuf memory;
    uint8_t *band = takeBand(memory, static_cast<int64_t>(stride) * 64);
    if (!band)
        return;
    const TileOptions options{background, correct, dither, conversion};
    TileRGB8 tile;
    for (int r = 0; r < rows; ++r) {
        int first = 0; // pixel offset of the band's first column from left
        int d = 0;
        for (int c = 0; c < columns; ++c) {
            renderTile(bitmap, area.left + 64 * c, area.top + 64 * r, options, tile);
            writeTileToBand(band, tile, stride, 64, 64 * d, 0);
            // The band goes out when one more tile would not fit or the row is done. At W = 2048
            // that is d = 31, since 64 * 31 + 128 = 2112.
            if (W < 64 * d + 128 || c == columns - 1) {
                // The last piece is cut to the area: with spanX 129 and three tiles it is min(192,
                // 130) = 130 pixels wide.
                const int w = std::min(64 * d + 64, spanX - first + 1);
                const int h = std::min(spanY - 64 * r + 1, 64);
                const BITMAPINFOHEADER header = bandHeader(W, h, stride);
                // Tile row 0 lies at the top of the band, so a short last row leaves its unused
                // rows at the start of memory. For h = 36 the pointer skips 28 rows. Without a
                // view the piece goes straight to the device.
                blitWithOverlays(TmpPoint<int>(area.left + first, area.top + 64 * r), offset, w, h, w, h,
                                 asInfo(header), band + static_cast<ptrdiff_t>(64 - h) * stride, nullptr);
                first = 64 * (c + 1);
                d = 0;
            } else {
                ++d;
            }
        }
    }
}

void WDC::drawBitmapStretch(const TmpPoint<int> &offset, FBitmap *bitmap, const TileRGB16 *background,
                            int targetWidth, int targetHeight, bool correct, int, bool dither, int conversion, int)
{
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0)
        return;
    const int columns = (bitmap->width + 63) / 64, rows = (bitmap->height + 63) / 64;
    const int W = 64 * columns;
    const int stride = 3 * W;
    AlignedBuf memory;
    // The picture is held in memory as a whole, unlike in drawBitmap, because it is stretched in
    // one transfer and so has no seams between bands.
    uint8_t *picture = takeBand(memory, static_cast<int64_t>(stride) * 64 * rows);
    if (!picture)
        return;
    const TileOptions options{background, correct, dither, conversion};
    TileRGB8 tile;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            renderTile(bitmap, 64 * c, 64 * r, options, tile);
            // Tile rows are stacked from the end of memory backwards, since the picture is
            // bottom-up.
            writeTileToBand(picture + static_cast<ptrdiff_t>(rows - 1 - r) * 64 * stride, tile, stride, 64, 64 * c,
                            0);
        }
    const BITMAPINFOHEADER header = bandHeader(W, bitmap->height, stride);
    // Padding stays out of sight: the source width cuts it at the right and the pointer skips it
    // at the bottom. A height of 100 uses 2 tile rows, so 28 rows are skipped.
    blitWithOverlays(TmpPoint<int>(0, 0), offset, bitmap->width, bitmap->height, targetWidth, targetHeight,
                     asInfo(header), picture + static_cast<ptrdiff_t>(64 * rows - bitmap->height) * stride,
                     nullptr);
}

namespace {

// One step of the view's cursor through its tile range, row by row; true
// when it wrapped to the next row (or back to the top).
bool stepCursor(TmpPoint<int> &cursor, const IntRect &range)
{
    if (++cursor.x <= range.right)
        return false;
    cursor.x = range.left;
    if (++cursor.y > range.bottom)
        cursor.y = range.top;
    return true;
}

// The signed difference survives the wrap of the tick counter: at tick 0xFFFFFFF0 with deadline 5
// it is -21, still before. It holds while the two are less than 2^31 apart.
bool beforeDeadline(uint32_t deadline) { return static_cast<int32_t>(QZGlobal::tickCount() - deadline) < 0; }

} // namespace

// With a budget of 0 the outlines are still toggled and the flagged margins painted, but no tile
// is shown.
int WDC::drawCacheView(const TmpPoint<int> &offset, CacheViewBase *base, int budget, MarginPainter painter,
                       void *painterContext)
{
    // The budget counts from here: the margins and overlays are part of
    // the step.
    const uint32_t deadline = QZGlobal::tickCount() + static_cast<uint32_t>(budget);
    // Every view cache is built as a CacheView.
    CacheView *view = static_cast<CacheView *>(base);
    const int outW = view->engine.outW, outH = view->engine.outH;
    const float zoom = static_cast<float>(view->scale());
    const IntRect range = view->displayUpdateRect;
    // The output width rounded up to whole tiles, from 1 to 32 of them: 1000 becomes 1024.
    int W = ((outW + 63) / 64) * 64;
    W = std::min(std::max(W, 64), 2048);
    const int stride = ((3 * W + 3) / 4) * 4;
    if (view->strokeView)
        view->strokeView->scale = view->scale();

    // The last visible display pixel, inclusive: zoom 0.5 and width 101 give 49.5, cut to 49.
    IntRect visible(0, 0, static_cast<int>(zoom * static_cast<float>(view->bitmap->width) - 1.0f),
                    static_cast<int>(zoom * static_cast<float>(view->bitmap->height) - 1.0f));
    visible.intersect(IntRect(range.left * 64, range.top * 64, range.right * 64 + 63, range.bottom * 64 + 63));
    if (visible.isValid() && nonEmpty(visible)) {
        const int saved = saveDC();
        setROP(2);
        CacheViewBase::ShapeList *pending = view->pendingOutlineShapes();
        if (pending && pending->count > 0) {
            // Drawn a second time under the inverting mix, a shape goes away.
            drawPath(*pending, offset, zoom, 0);
            // Cleared once toggled; toggling the same shapes again in the next call would bring
            // them back.
            view->clearPendingOutlineShapes();
        }
        for (PathViewTmp *pv : view->pathViews)
            if (pv)
                overlays::pathViewPending(*pv, *this, offset, *view);
        if (view->strokeView)
            overlays::strokeViewPending(*view->strokeView, *this, offset);
        restoreDC(saved);
    }

    // The margins go first: they lie outside the tiles, and what they cost
    // is then taken from the tiles' time.
    const int L = view->marginLeft, R = view->marginRight, T = view->marginTop, B = view->marginBottom;
    const int w = outW, h = outH;
    auto piece = [&](int l, int t, int r, int b, int n) {
        drawMarginPiece(this, IntRect(l + offset.x, t + offset.y, r + offset.x, b + offset.y), painterContext, n,
                        painter);
    };
    // The flag goes down before the painting, so one raised meanwhile stays for the next call. The
    // pieces are inclusive and the overlay rectangle half-open: with T = 4 both cover rows -4 to
    // -1. A margin of 0 gives empty pieces, which are skipped.
    if (view->edgeTop) {
        view->edgeTop = false;
        piece(-L, -T, -1, -1, 0);
        piece(0, -T, w - 1, -1, 1);
        piece(w, -T, w + R - 1, -1, 2);
        drawMarginOverlays(IntRect(-L, -T, w + R, 0), offset, view);
    }
    if (view->edgeLeft) {
        view->edgeLeft = false;
        piece(-L, 0, -1, h - 1, 3);
        drawMarginOverlays(IntRect(-L, 0, 0, h), offset, view);
    }
    if (view->edgeRight) {
        view->edgeRight = false;
        piece(w, 0, w + R - 1, h - 1, 5);
        drawMarginOverlays(IntRect(w, 0, w + R, h), offset, view);
    }
    if (view->edgeBottom) {
        view->edgeBottom = false;
        piece(-L, h, -1, h + B - 1, 6);
        piece(0, h, w - 1, h + B - 1, 7);
        piece(w, h, w + R - 1, h + B - 1, 8);
        drawMarginOverlays(IntRect(-L, h, w + R, h + B), offset, view);
    }

    AlignedBuf &bandBuffer = viewBand();
    bool haveBand = true;
    try {
        // Without band memory the tiles wait, as the cursor does not move; outlines and margins
        // are done by then.
        bandBuffer.resize(stride * 64);
    } catch (const Err &) {
        haveBand = false;
    }

    int shown = 0;
    if (haveBand && view->displayStale && range.isValid()) {
        uint8_t *band = bandBuffer.bytes();
        FBitmapCache *grid = view->displayStale;
        TmpPoint<int> &cursor = view->displayScanPos;
        const TmpPoint<int> start = cursor;
        TileRGB8 tile;
        while (beforeDeadline(deadline)) {
            // The search works on a copy, so the cursor moves only when a tile is found. When none
            // is left it goes back to the top left of the range.
            TmpPoint<int> next = cursor;
            if (!grid->findNextSet(next, start, range)) {
                cursor = TmpPoint<int>(range.left, range.top);
                break;
            }
            cursor = next;
            const TmpPoint<int> first = cursor;
            // The vector documents are rendered for this run's tiles only, so
            // that a step's work grows with the tiles it shows, not with the
            // visible area.
            if (visible.isValid() && nonEmpty(visible)) {
                // Counts the tiles the run below can take, under the same width limit: at W = 1024
                // it stops at 16.
                int extent = 1;
                while (W >= 64 * extent + 64 && first.x + extent <= range.right &&
                       grid->isTileSet(TmpPoint<int>(first.x + extent, first.y)))
                    ++extent;
                IntRect run(64 * first.x, 64 * first.y, 64 * (first.x + extent) - 1, 64 * first.y + 63);
                run.intersect(visible);
                if (run.isValid() && nonEmpty(run))
                    renderStrokeOverlays(view->bitmap, zoom, run);
            }
            int count = 0;
            // The first tile is rendered without another look at the clock, so each pass of the
            // loop makes progress.
            view->renderDisplayTile(cursor, tile);
            writeTileToBand(band, tile, stride, 64, 0, 0);
            ++count;
            bool ended = stepCursor(cursor, range);
            // A run also ends at the deadline: the rest of the row waits for
            // the next call, the cursor on its first tile.
            while (!ended && W >= 64 * count + 64 && beforeDeadline(deadline)) {
                if (!grid->isTileSet(cursor)) {
                    // A band has no gaps, so a tile that needs no showing ends the run and the
                    // cursor steps past it.
                    stepCursor(cursor, range);
                    break;
                }
                view->renderDisplayTile(cursor, tile);
                writeTileToBand(band, tile, stride, 64, 64 * count, 0);
                ++count;
                ended = stepCursor(cursor, range);
            }
            // The edge tiles reach past the output. With outW 1000, first.x 10 and 6 tiles, 360 of
            // the 384 pixels are shown.
            const int runWidth = std::min(64 * count, outW - 64 * first.x);
            const int runHeight = std::min(outH - 64 * first.y, 64);
            if (runWidth > 0 && runHeight > 0) {
                const BITMAPINFOHEADER header = bandHeader(W, runHeight, stride);
                blitWithOverlays(TmpPoint<int>(64 * first.x, 64 * first.y), offset, runWidth, runHeight, runWidth,
                                 runHeight, asInfo(header), band + static_cast<ptrdiff_t>(64 - runHeight) * stride,
                                 view);
            }
            shown += count;
            // The cursor is back where this call began, so the range has been gone through once.
            if (cursor == start)
                break;
        }
    }

    return shown;
}

int WDC::drawCacheViewRect(const TmpPoint<int> &offset, CacheViewBase *base, const IntRect &rect, int budget,
                           MarginPainter painter, void *painterContext)
{
    CacheView *view = static_cast<CacheView *>(base);
    IntRect r;
    r.assign(rect, true);
    const double z = view->scale();
    // The small addend catches products just under a whole number: 0.29 * 100 comes out below 29
    // and would be cut to 28. Right and bottom round up, so at scale 1 a right edge of 100 gives
    // tile 2.
    IntRect tiles(static_cast<int>(z * r.left + 0.000001) / 64, static_cast<int>(z * r.top + 0.000001) / 64,
                  (static_cast<int>(z * r.right + 0.000001) + 63) / 64,
                  (static_cast<int>(z * r.bottom + 0.000001) + 63) / 64);
    tiles.intersect(IntRect(0, 0, view->engine.tileColumns() - 1, view->engine.tileRows() - 1));
    if (!tiles.isValid() || !nonEmpty(tiles))
        return 0;
    const IntRect saved = view->displayUpdateRect;
    view->setUpdateRange(tiles);
    // Gives the range back on every way out, also when an exception passes.
    struct Restore {
        CacheView *view;
        IntRect range;
        ~Restore() { view->setUpdateRange(range); }
    } restore{view, saved};
    return drawCacheView(offset, view, budget, painter, painterContext);
}

void WDC::drawMarginPiece(WDC *surface, const IntRect &r, void *context, int piece, MarginPainter painter)
{
    if (!nonEmpty(r))
        return;
    if (painter) {
        painter(surface, r, context, piece);
        return;
    }
    CDC *dc = surface->device;
    const COLORREF grey = 0xC0C0C0;
    auto fill = [dc, grey](int l, int t, int rr, int b) {
        // Inclusive corners become width and height; parts that come out empty, as in a piece one
        // pixel thick, are left out.
        if (rr >= l && b >= t)
            dc->FillSolidRect(l, t, rr - l + 1, b - t + 1, grey);
    };
    switch (piece) {
    case 0: // the pixel touching the picture: bottom right
        // The fills leave out the black pixel, so no pixel is painted twice. The other corners do
        // the same, turned toward the picture.
        fill(r.left, r.top, r.right, r.bottom - 1);
        fill(r.left, r.bottom, r.right - 1, r.bottom);
        dc->SetPixelV(r.right, r.bottom, 0);
        break;
    case 2:
        fill(r.left, r.top, r.right, r.bottom - 1);
        fill(r.left + 1, r.bottom, r.right, r.bottom);
        dc->SetPixelV(r.left, r.bottom, 0);
        break;
    case 6:
        fill(r.left, r.top + 1, r.right, r.bottom);
        fill(r.left, r.top, r.right - 1, r.top);
        dc->SetPixelV(r.right, r.top, 0);
        break;
    case 8:
        fill(r.left, r.top + 1, r.right, r.bottom);
        fill(r.left + 1, r.top, r.right, r.top);
        dc->SetPixelV(r.left, r.top, 0);
        break;
    case 1:
        fill(r.left, r.top, r.right, r.bottom - 1);
        dc->MoveTo(r.left, r.bottom);
        // LineTo stops short of its end point, hence the 1 added. The line takes the pen selected
        // in the device.
        dc->LineTo(r.right + 1, r.bottom);
        break;
    case 3:
        fill(r.left, r.top, r.right - 1, r.bottom);
        dc->MoveTo(r.right, r.top);
        dc->LineTo(r.right, r.bottom + 1);
        break;
    case 5:
        fill(r.left + 1, r.top, r.right, r.bottom);
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.left, r.bottom + 1);
        break;
    case 7:
        fill(r.left, r.top + 1, r.right, r.bottom);
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right + 1, r.top);
        break;
    default:
        break;
    }
}

int WDC::drawMarginOverlays(const IntRect &rect, const TmpPoint<int> &offset, CacheViewBase *view)
{
    IntRect moved = rect;
    moved += offset;
    // Half-open: an empty margin has nothing to overlay.
    if (moved.isValid() && moved.right > moved.left && moved.bottom > moved.top) {
        const int saved = saveDC();
        // With no picture the overlays are drawn right on the device, so without the clip they
        // would also invert pixels outside this margin.
        clipRect(moved);
        blitWithOverlays(TmpPoint<int>(rect.left, rect.top), offset, rect.right - rect.left, rect.bottom - rect.top,
                         rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, view);
        restoreDC(saved);
    }
    return 1;
}

} // namespace QZ

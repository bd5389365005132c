// Layered bitmaps and view caches on the drawing surface: the bands and
// transfers a recording device context sees, pixels read back from a memory
// device, the time-sliced refresh of a view and its margins.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/base/PathRenderCache.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"
#include "framework/winenv/RenderStrokeOverlays.h"
#include "framework/winenv/WDC.h"
#include "framework/display/cache/CacheView.h"
#include "framework/display/cache/DisplayTileCache.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/tiles/PathTilePool.h"
#include "framework/tiles/TileColor.h"
#include "framework/tiles/TileSet.h"
#include "framework/tiles/TileRGB.h"
#include "tests/winenv/MemorySurface.h"

#include "platform/mfc/win32/Gdi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using IP = TmpPoint<int>;

// Keeps the calls that move pixels, in the order they were recorded, so a test can compare them
// exactly without depending on the other calls on the context.
std::vector<std::string> transfers(const CDC &dc)
{
    std::vector<std::string> out;
    for (const std::string &s : dc.GetRecording())
        if (s.rfind("SetDIBitsToDevice", 0) == 0 || s.rfind("StretchDIBits", 0) == 0)
            out.push_back(s);
    return out;
}

// The same filter for a prefix of choice. The match must start at the first character, so a name
// that occurs later in a recorded line does not count.
std::vector<std::string> calls(const CDC &dc, const char *prefix)
{
    std::vector<std::string> out;
    for (const std::string &s : dc.GetRecording())
        if (s.rfind(prefix, 0) == 0)
            out.push_back(s);
    return out;
}

// A root with one opaque RGB layer whose pixel (x, y) is
// (x * 2, y * 3, 200) in 8 bits (high bytes of the 16-bit samples).
struct Picture {
    // The layer is filled before it joins the root. The member layer is a second pointer to the
    // same object, kept so that tests can reach it; Picture does not delete it.
    Picture(int w, int h) : root(w, h, 0)
    {
        root.colorModel.set(ColorModel::KindRGB, nullptr, false);
        layer = new FBitmapRGB(w, h, 0, 16, true);
        // Multiplying by 257 repeats a byte in both halves of the sample: 200 * 257 is 0xC8C8, so
        // the high byte is exactly 200. Blue is the same everywhere and is filled once.
        std::vector<uint16_t> r(w), g(w), b(w, 200 * 257);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The mask makes wide pictures repeat: x = 127 gives 254, x = 128 gives 0 and x =
                // 130 gives 4, stored as 0x0404.
                r[x] = static_cast<uint16_t>(((x * 2) & 0xFF) * 257);
                g[x] = static_cast<uint16_t>(((y * 3) & 0xFF) * 257);
            }
            const uint16_t *p[3] = {r.data(), g.data(), b.data()};
            layer->writeSpan(FBitmap::Point(0, y), w, p, false);
        }
        root.addLayer(layer, false);
    }
    FBitmapRoot root;
    FBitmapRGB *layer;
};

// The background tile for most of the draws: every sample of the three planes at full value.
const TileRGB16 white(0xFFFF);

TEST(DrawBitmap, BandsOfTheBitmapBounds)
{
    // A wanted line lists the destination x, y, width and height, the source x and y, the first
    // scan line, the number of lines and the header size. The header width is the picture width
    // rounded up to 64 and capped at 2048: 100 gives 128, and 2100 gives 2112 and so 2048. It
    // stays the same for a narrower last band, as the 52 pixel one shows.
    const struct {
        int w, h;
        IP offset;
        std::vector<std::string> want;
    } cases[] = {
        // Band width 128; the last band row holds 6 rows.
        {100, 70, IP(10, 20),
         {"SetDIBitsToDevice 10 20 100 64 0 0 0 64 header 128 64",
          "SetDIBitsToDevice 10 84 100 6 0 0 0 6 header 128 6"}},
        // At most 2048 wide: 32 tiles, then the remaining 952 pixels.
        {3000, 10, IP(0, 0),
         {"SetDIBitsToDevice 0 0 2048 10 0 0 0 10 header 2048 10",
          "SetDIBitsToDevice 2048 0 952 10 0 0 0 10 header 2048 10"}},
        // 33 columns would be 2112: one band of 2048 and one of 64.
        {2100, 1, IP(0, 0),
         {"SetDIBitsToDevice 0 0 2048 1 0 0 0 1 header 2048 1",
          "SetDIBitsToDevice 2048 0 52 1 0 0 0 1 header 2048 1"}},
        {64, 64, IP(-5, 0), {"SetDIBitsToDevice -5 0 64 64 0 0 0 64 header 64 64"}},
    };
    for (const auto &c : cases) {
        Picture pic(c.w, c.h);
        CDC dc;
        dc.StartRecording();
        WDC surface(&dc);
        // A null clip rectangle means the whole bitmap. The offset is added without clipping to
        // the surface, so the last case starts at x = -5 with its full width of 64.
        surface.drawBitmap(c.offset, &pic.root, &white, false, 0, false, 0, nullptr);
        EXPECT_EQ(transfers(dc), c.want) << c.w << " x " << c.h;
    }
}

TEST(DrawBitmap, ClipRectangle)
{
    Picture pic(100, 70);
    CDC dc;
    dc.StartRecording();
    WDC surface(&dc);
    // Starts at x = 200, beyond the 100 pixels of the picture. The check below wants no call of
    // any kind on the context, not just no transfer.
    const IntRect outside(200, 0, 300, 50);
    surface.drawBitmap(IP(0, 0), &pic.root, &white, false, 0, false, 0, &outside);
    EXPECT_TRUE(dc.GetRecording().empty());
    // Corners in any order: only the overlap (50, 30)-(99, 69).
    const IntRect overlap(200, 200, 50, 30);
    // The rectangle is in bitmap pixels and the offset comes on top: the overlap starts at (50,
    // 30), so the transfer starts at (60, 40) and takes 50 x 40. Bands are counted from the corner
    // of the overlap. Columns 50 to 99 cross a tile border at 64, yet one band with a 64 wide
    // header holds them.
    surface.drawBitmap(IP(10, 10), &pic.root, &white, false, 0, false, 0, &overlap);
    EXPECT_EQ(transfers(dc), std::vector<std::string>{"SetDIBitsToDevice 60 40 50 40 0 0 0 40 header 64 40"});
}

TEST(DrawBitmap, PixelsLandWhereTheyBelong)
{
    Picture pic(100, 70);
    MemorySurface m(120, 90);
    WDC surface(&m.dc);
    // The picture covers x 7 to 106 and y 9 to 78. Its bands are padded to 128 columns, and the
    // white expected around it shows that the padding does not reach the surface.
    surface.drawBitmap(IP(7, 9), &pic.root, &white, false, 0, false, 0, nullptr);
    const std::vector<uint8_t> px = m.pixels();
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            // The pixels come as packed RGB triples, top row first, with no padding at the end of
            // a row.
            const uint8_t *p = &px[static_cast<size_t>(3 * (y * 120 + x))];
            const int bx = x - 7, by = y - 9;
            const bool inside = bx >= 0 && bx < 100 && by >= 0 && by < 70;
            const int r = inside ? (bx * 2) & 0xFF : 255, g = inside ? (by * 3) & 0xFF : 255, b = inside ? 200 : 255;
            ASSERT_EQ(p[0], r) << x << "," << y;
            ASSERT_EQ(p[1], g) << x << "," << y;
            ASSERT_EQ(p[2], b) << x << "," << y;
        }
}

TEST(DrawBitmap, CoverageZeroKeepsTheBackgroundAndFullShowsTheTile)
{
    // An empty root covers nothing: the background shows.
    FBitmapRoot empty(64, 64, 0);
    empty.colorModel.set(ColorModel::KindRGB, nullptr, false);
    // All planes start at 0 and then red is raised to full, which gives a background that neither
    // white nor the picture can be mistaken for.
    TileRGB16 red(0);
    red.red.setUniform(0xFFFF);
    MemorySurface m(64, 64);
    WDC surface(&m.dc);
    surface.drawBitmap(IP(0, 0), &empty, &red, false, 0, false, 0, nullptr);
    std::vector<uint8_t> px = m.pixels();
    EXPECT_EQ((std::vector<uint8_t>(px.begin(), px.begin() + 3)), (std::vector<uint8_t>{255, 0, 0}));
    // An opaque layer hides it.
    Picture pic(64, 64);
    // Drawn over the red result on the same surface, so any red left afterwards would come from
    // this draw.
    surface.drawBitmap(IP(0, 0), &pic.root, &red, false, 0, false, 0, nullptr);
    px = m.pixels();
    // The pixel at (4, 5), at byte 3 * (64 * 5 + 4) = 972: 4 * 2 = 8, 5 * 3 = 15, and the constant
    // 200.
    EXPECT_EQ((std::vector<uint8_t>(px.begin() + 3 * (64 * 5 + 4), px.begin() + 3 * (64 * 5 + 4) + 3)),
              (std::vector<uint8_t>{8, 15, 200}));
}

TEST(DrawBitmap, DitherAndConversionsWorkOnTheSixteenBitTiles)
{
    FBitmapRoot root(64, 64, 0);
    root.colorModel.set(ColorModel::KindRGB, nullptr, false);
    auto *layer = new FBitmapRGB(64, 64, 0, 16, true);
    // Values go in by plane: red, green, blue. Their low bytes differ from zero, which gives the
    // dither something to round up.
    PlaneValues v;
    v.add(0x8080);
    v.add(0x2010);
    v.add(0xC0F0);
    layer->fill(v, 0);
    root.addLayer(layer, false);
    // A new surface for each draw, so the results compared below cannot affect one another.
    auto draw = [&](bool dither, int conversion) {
        MemorySurface m(64, 64);
        WDC surface(&m.dc);
        surface.drawBitmap(IP(0, 0), &root, &white, false, 0, dither, conversion, nullptr);
        return m.pixels();
    };
    const std::vector<uint8_t> plain = draw(false, 0);
    // Without dither the low byte is cut off, not rounded: 0xC0F0 becomes 0xC0, though 0xC1 would
    // be nearer.
    EXPECT_EQ((std::vector<uint8_t>(plain.begin(), plain.begin() + 3)), (std::vector<uint8_t>{0x80, 0x20, 0xC0}));
    // The ordered dither rounds some samples of each plane up.
    const std::vector<uint8_t> dithered = draw(true, 0);
    int up = 0;
    for (size_t i = 0; i < dithered.size(); ++i) {
        ASSERT_TRUE(dithered[i] == plain[i] || dithered[i] == plain[i] + 1) << i;
        up += dithered[i] != plain[i];
    }
    // The loop above also accepts an unchanged picture, so this is the check that the dither did
    // anything.
    EXPECT_GT(up, 0);
    // Conversions 8 and 16: the fourth RGB transform, fast and precise.
    const struct {
        int conversion;
        void (*map)(PixBlk16<64, 64> &, PixBlk16<64, 64> &, PixBlk16<64, 64> &);
    } conversions[] = {{8, mapRgb4Tiles16}, {16, mapRgb4Tiles16Precise}};
    for (const auto &c : conversions) {
        // Uniform blocks with the same samples as the layer. The function maps them in place, and
        // the high bytes of the results are the expected pixel, so the conversion has to work on
        // 16 bits before the samples are cut to 8.
        PixBlk16<64, 64> r(0x8080), g(0x2010), b(0xC0F0);
        c.map(r, g, b);
        const std::vector<uint8_t> px = draw(false, c.conversion);
        EXPECT_EQ((std::vector<uint8_t>(px.begin(), px.begin() + 3)),
                  (std::vector<uint8_t>{uint8_t(r.value >> 8), uint8_t(g.value >> 8), uint8_t(b.value >> 8)}))
            << c.conversion;
    }
    const std::vector<uint8_t> other = draw(false, 5);
    EXPECT_EQ(other, plain) << "other values convert nothing";
}

TEST(DrawBitmap, StretchedFromOnePicture)
{
    Picture pic(130, 65);
    CDC dc;
    dc.StartRecording();
    WDC surface(&dc);
    // One transfer carries the whole source of 130 x 65, with a header width of 130 rounded up to
    // 192, where drawBitmap would split 65 rows into bands of 64 and 1. CC0020 is the raster
    // operation SRCCOPY.
    surface.drawBitmapStretch(IP(3, 4), &pic.root, &white, 65, 33, false, 0, false, 0, 0);
    EXPECT_EQ(transfers(dc), std::vector<std::string>{"StretchDIBits 3 4 65 33 0 0 130 65 CC0020 header 192 65"});
    dc.ClearRecording();
    // When the target size equals the picture size, the plain transfer is used in place of
    // StretchDIBits.
    surface.drawBitmapStretch(IP(0, 0), &pic.root, &white, 130, 65, false, 0, false, 0, 0);
    EXPECT_EQ(transfers(dc), std::vector<std::string>{"SetDIBitsToDevice 0 0 130 65 0 0 0 65 header 192 65"});

    // Unstretched, the one picture puts every pixel where drawBitmap does.
    MemorySurface a(130, 65), b(130, 65);
    WDC sa(&a.dc), sb(&b.dc);
    sa.drawBitmapStretch(IP(0, 0), &pic.root, &white, 130, 65, false, 0, false, 0, 0);
    sb.drawBitmap(IP(0, 0), &pic.root, &white, false, 0, false, 0, nullptr);
    EXPECT_EQ(a.pixels(), b.pixels());
}

// ---- drawCacheView ---------------------------------------------------------

// The environment's clock: each reading is one millisecond later.
struct SteppingClock : QZGlobal::Env {
    // Time passes only when it is read, so how far a time budget reaches depends on the number of
    // readings and not on the speed of the machine.
    uint32_t tickCount() override { return ++now; }
    uint32_t now = 1000;
};

// Swaps in the stepping clock and configures the tile cache in the same way before and after each
// test, so no test depends on what an earlier one left in it.
struct ViewDraw : ::testing::Test {
    ViewDraw() : saved(QZGlobal::env)
    {
        DisplayTileCache::configure(0, 10000);
        QZGlobal::env = &clock;
    }
    ~ViewDraw() override
    {
        // The clock is a member and dies with the fixture, so the global pointer has to go back to
        // the saved environment first.
        QZGlobal::env = saved;
        DisplayTileCache::configure(0, 10000);
    }
    SteppingClock clock;
    QZGlobal::Env *saved;
};

// Marks the four margins as done, so that a test which looks at tiles gets no margin painting in
// between.
void clearEdges(CacheView &v) { v.edgeTop = v.edgeLeft = v.edgeRight = v.edgeBottom = false; }

// Counts the tiles still waiting to be shown, not those already drawn.
int staleTiles(CacheView &v)
{
    int n = 0;
    for (int y = 0; y < v.displayStale->tilesHigh; ++y)
        for (int x = 0; x < v.displayStale->tilesWide; ++x)
            n += v.displayStale->isTileSet(IP(x, y));
    return n;
}

TEST_F(ViewDraw, NoBudgetShowsNoTileButTogglesOutlinesAndPaintsMargins)
{
    Picture pic(100, 70);
    CacheView view(&pic.root, 1.0, 0, true);
    view.marginLeft = view.marginRight = view.marginTop = view.marginBottom = 4;
    clearEdges(view);
    view.edgeTop = true;
    GStrokeRect shape(FloatRect(1, 2, 10, 12), 0);
    view.addOutlineShape(&shape);
    CDC dc;
    dc.StartRecording();
    WDC surface(&dc);
    const IP cursor = view.displayScanPos;
    // The budget is 0. The return value counts the tiles shown, so it is 0 even though the outline
    // and the top margin are drawn.
    EXPECT_EQ(surface.drawCacheView(IP(5, 5), &view, 0, nullptr), 0);
    EXPECT_TRUE(transfers(dc).empty());
    // The shape from (1, 2) to (10, 12), moved by the offset (5, 5).
    EXPECT_EQ(calls(dc, "Rectangle"), std::vector<std::string>{"Rectangle 6 7 15 17"});
    // Mode 6 is R2_NOT, which inverts the pixels under the outline: drawing the same outline again
    // takes it away.
    EXPECT_EQ(calls(dc, "SetROP2"), std::vector<std::string>{"SetROP2 6"});
    EXPECT_EQ(view.pendingShapes.count, 0);
    // Top margin: three pieces, each grey with its black pixel or line.
    EXPECT_EQ(calls(dc, "FillSolidRect").size(), 5u);
    // The black pixels touch the picture diagonally. It starts at (5, 5) and is 100 wide, so they
    // lie at x = 4 and x = 105 in row 4.
    EXPECT_EQ(calls(dc, "SetPixelV"), (std::vector<std::string>{"SetPixelV 4 4 000000", "SetPixelV 105 4 000000"}));
    EXPECT_FALSE(view.edgeTop);
    EXPECT_TRUE(view.displayScanPos == cursor);
    // A picture of 100 x 70 needs 2 x 2 display tiles, and all of them are still to be shown.
    EXPECT_EQ(staleTiles(view), 4);
}

TEST_F(ViewDraw, RepeatedCallsCompleteThePicture)
{
    Picture pic(300, 130); // 5 x 3 display tiles
    CacheView view(&pic.root, 1.0, 0, true);
    clearEdges(view);
    CDC dc;
    dc.StartRecording();
    WDC surface(&dc);
    int total = 0, slices = 0;
    // The limit of 40 turns a view that never finishes into a failed check instead of an endless
    // loop.
    for (; slices < 40; ++slices) {
        // Every reading of the clock moves it one millisecond (tile reads
        // read it too): a small budget ends a run before its row is done.
        const int n = surface.drawCacheView(IP(0, 0), &view, 2, nullptr);
        if (n == 0)
            break;
        total += n;
    }
    // Exactly 15 for 5 x 3 tiles: more would mean that a later call showed a tile again.
    EXPECT_EQ(total, 15);
    EXPECT_GE(slices, 2);
    EXPECT_EQ(staleTiles(view), 0);
    EXPECT_TRUE(view.displayScanPos == IP(0, 0));
    // The cut runs still cover each row once, left to right, the rows in order.
    {
        const std::vector<std::string> shown = transfers(dc);
        EXPECT_GT(shown.size(), 3u);
        int row = 0, x = 0;
        for (const std::string &line : shown) {
            int left = -1, top = -1, width = 0, height = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "SetDIBitsToDevice %d %d %d %d", &left, &top, &width, &height), 4)
                << line;
            // The row advances when the next line is read, not when the current one is full, so
            // after the last line x is still 300 and row 128, as checked after the loop.
            if (x == 300) {
                row += 64;
                x = 0;
            }
            EXPECT_EQ(left, x) << line;
            EXPECT_EQ(top, row) << line;
            // Two tile rows take 128 of the 130 picture rows, which leaves 2 for the third.
            EXPECT_EQ(height, row == 128 ? 2 : 64) << line;
            x += width;
        }
        EXPECT_EQ(row, 128);
        EXPECT_EQ(x, 300);
    }
    // With time enough a run takes the whole row.
    view.markAll(true);
    clearEdges(view);
    dc.ClearRecording();
    EXPECT_EQ(surface.drawCacheView(IP(0, 0), &view, 100000, nullptr), 15);
    EXPECT_EQ(transfers(dc), (std::vector<std::string>{"SetDIBitsToDevice 0 0 300 64 0 0 0 64 header 320 64",
                                                        "SetDIBitsToDevice 0 64 300 64 0 0 0 64 header 320 64",
                                                        "SetDIBitsToDevice 0 128 300 2 0 0 0 2 header 320 2"}));

    // A run stops at a tile not to be shown and at the right end of the
    // range, band room or not.
    view.displayStale->setTile(IP(1, 1), true);
    view.displayStale->setTile(IP(3, 1), true);
    view.displayStale->setTile(IP(4, 1), true);
    view.displayStale->setTile(IP(0, 2), true);
    dc.ClearRecording();
    // Row 1 has tile 1 alone and tiles 3 and 4 together, row 2 has tile 0: three runs, four tiles.
    // The second run starts at 192 and is 300 - 192 = 108 wide, since the picture ends inside tile
    // 4. The header keeps the full band width of 320.
    EXPECT_EQ(surface.drawCacheView(IP(0, 0), &view, 100000, nullptr), 4);
    EXPECT_EQ(transfers(dc), (std::vector<std::string>{"SetDIBitsToDevice 64 64 64 64 0 0 0 64 header 320 64",
                                                        "SetDIBitsToDevice 192 64 108 64 0 0 0 64 header 320 64",
                                                        "SetDIBitsToDevice 0 128 64 2 0 0 0 2 header 320 2"}));
}

// Global because recordChunk receives no context through which to reach a local list; the test
// clears it before use.
std::vector<IntRect> documentChunks;

// Notes the rectangle and paints nothing, so the test sees which parts are asked for, whatever the
// document holds.
void recordChunk(const IntRect &pixels, float, FBitmap *, FBitmap *) { documentChunks.push_back(pixels); }

// A step renders a layer's vector document for the runs it shows, not for
// the whole view at once; the steps together leave every tile cached.
TEST_F(ViewDraw, TheDocumentIsRenderedForTheRunsShown)
{
    pathTilePool.configure(1 << 26, 4096);
    // The renderer and the draft setting are global. Both setters return the old value, which is
    // put back at the end of the test.
    const StrokeChunkRenderer previous = setStrokeChunkRenderer(recordChunk);
    const int32_t draft = setDraftRendering(1);
    documentChunks.clear();
    {
        // The inner block destroys the view and the picture, and with it the layer's render cache,
        // before the tile pool is configured back to 0.
        Picture pic(300, 130); // 5 x 3 display tiles
        pic.layer->pathDocument.reset(new FStroke::Basis(), [](FStroke::Basis *d) { delete d; });
        CacheView view(&pic.root, 1.0, 0, true);
        clearEdges(view);
        CDC dc;
        WDC surface(&dc);
        const int first = surface.drawCacheView(IP(0, 0), &view, 2, nullptr);
        EXPECT_GT(first, 0);
        EXPECT_LT(first, 15);
        ASSERT_FALSE(documentChunks.empty());
        // The bounds are inclusive, so 0 to 63 is the first tile row. Any other value would mean
        // that the first step rendered rows it did not show.
        for (const IntRect &r : documentChunks)
            EXPECT_TRUE(r.top == 0 && r.bottom == 63) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        for (int slices = 0; slices < 40 && surface.drawCacheView(IP(0, 0), &view, 2, nullptr) > 0; ++slices) {
        }
        EXPECT_EQ(staleTiles(view), 0);
        FBitmap::PathRenderCache::Grid *grid = pic.layer->pathRenderCache.get()->findGrid(1.0f);
        ASSERT_NE(grid, nullptr);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 5; ++column) {
                TileSet8 planes;
                PixBlk8<64, 64> coverage;
                // A cell counts as cached once it has been rendered, even though the renderer here
                // painted nothing into it.
                EXPECT_TRUE(grid->fetchCell(column, row, planes, coverage)) << column << "," << row;
            }
    }
    setDraftRendering(draft);
    setStrokeChunkRenderer(previous);
    pathTilePool.configure(0, 0);
}

TEST_F(ViewDraw, PixelsMatchTheBitmapAndTheRectRedrawNarrowsTheRange)
{
    Picture pic(100, 70);
    CacheView view(&pic.root, 1.0, 0, true);
    clearEdges(view);
    MemorySurface m(100, 70), ref(100, 70);
    WDC surface(&m.dc), reference(&ref.dc);
    // Only the tiles under (70, 10)-(80, 20), widened to the next tile right
    // and down: column 1.
    CDC rec;
    rec.StartRecording();
    WDC recorded(&rec);
    // The corners come in reverse order. Pixels 70 to 80 lie in column 1 and rows 10 to 20 in tile
    // row 0; widening by one tile stays in column 1, the last one, and adds row 1, so two tiles
    // are shown.
    EXPECT_EQ(recorded.drawCacheViewRect(IP(0, 0), &view, IntRect(80, 20, 70, 10), 100000, nullptr), 2);
    // The narrowed range holds for that call alone: afterwards the view is back to its full 2 x 2
    // tiles.
    EXPECT_TRUE(view.displayUpdateRect == IntRect(0, 0, 1, 1));
    EXPECT_EQ(recorded.drawCacheViewRect(IP(0, 0), &view, IntRect(500, 500, 600, 600), 100, nullptr), 0);
    while (surface.drawCacheView(IP(0, 0), &view, 100000, nullptr) > 0) {
    }
    // The two tiles shown on the recording context are no longer stale, so the first loop leaves
    // them out on the memory surface. Marking everything again lets the second loop fill them in.
    view.markAll(true);
    clearEdges(view);
    while (surface.drawCacheView(IP(0, 0), &view, 100000, nullptr) > 0) {
    }
    reference.drawBitmap(IP(0, 0), &pic.root, &white, true, 0, false, 0, nullptr);
    EXPECT_EQ(m.pixels(), ref.pixels()) << "an opaque picture through the view is the corrected bitmap";
}

TEST_F(ViewDraw, DefaultMarginsAreGreyWithBlackNextToThePicture)
{
    Picture pic(64, 64);
    CacheView view(&pic.root, 1.0, 0, true);
    view.marginLeft = view.marginRight = view.marginTop = view.marginBottom = 8;
    view.edgeTop = view.edgeLeft = view.edgeRight = view.edgeBottom = true;
    MemorySurface m(80, 80);
    WDC surface(&m.dc);
    // The picture fills 8 to 71 in both directions, so coordinates 7 and 72 are the ones touching
    // it and must be black. The budget of 0 keeps the tiles themselves off the surface.
    surface.drawCacheView(IP(8, 8), &view, 0, nullptr);
    const std::vector<uint8_t> px = m.pixels();
    // Reads the red byte alone, which is enough to tell the black, grey and white expected here
    // apart.
    auto at = [&](int x, int y) { return px[static_cast<size_t>(3 * (y * 80 + x))]; };
    const struct {
        int x, y, v;
        const char *what;
    } cases[] = {
        {7, 7, 0, "top-left corner: its bottom-right pixel"},   {6, 7, 0xC0, "top-left corner"},
        {0, 0, 0xC0, "top-left corner"},                       {20, 7, 0, "top edge: bottom row"},
        {20, 3, 0xC0, "top edge"},                             {72, 7, 0, "top-right corner: bottom-left pixel"},
        {73, 7, 0xC0, "top-right corner"},                     {7, 30, 0, "left edge: right column"},
        {5, 30, 0xC0, "left edge"},                            {72, 30, 0, "right edge: left column"},
        {79, 30, 0xC0, "right edge"},                          {7, 72, 0, "bottom-left corner: top-right pixel"},
        {30, 72, 0, "bottom edge: top row"},                   {30, 75, 0xC0, "bottom edge"},
        {72, 72, 0, "bottom-right corner: top-left pixel"},    {75, 75, 0xC0, "bottom-right corner"},
        {30, 30, 255, "the picture: untouched without budget"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(at(c.x, c.y), c.v) << c.what << " (" << c.x << ", " << c.y << ")";
    EXPECT_FALSE(view.edgeTop || view.edgeLeft || view.edgeRight || view.edgeBottom);
}

struct PaintedPiece {
    IntRect rect;
    int piece;
};

TEST_F(ViewDraw, APainterGetsEveryNonEmptyPiece)
{
    Picture pic(64, 64);
    CacheView view(&pic.root, 1.0, 0, true);
    view.marginLeft = 0;
    view.marginRight = view.marginTop = view.marginBottom = 2;
    view.edgeTop = view.edgeLeft = view.edgeRight = view.edgeBottom = true;
    std::vector<PaintedPiece> got;
    CDC dc;
    dc.StartRecording();
    WDC surface(&dc);
    // The painter gets its list through the context pointer. Pieces are numbered row by row from
    // the top left, and number 4, the picture itself, is not handed to it.
    surface.drawCacheView(IP(10, 10), &view, 0,
                          [](WDC *, const IntRect &r, void *context, int piece) {
                              static_cast<std::vector<PaintedPiece> *>(context)->push_back({r, piece});
                          },
                          &got);
    // No left margin: pieces 0, 3 and 6 are empty.
    ASSERT_EQ(got.size(), 5u);
    const int pieces[] = {1, 2, 5, 7, 8};
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].piece, pieces[i]);
    // Bounds are inclusive: the top margin spans the picture's columns 10 to 73 and the two rows 8
    // and 9 above it. The bottom-right corner is the 2 x 2 square that starts at 74.
    EXPECT_TRUE(got[0].rect == IntRect(10, 8, 73, 9));
    EXPECT_TRUE(got[4].rect == IntRect(74, 74, 75, 75));
    // A painter replaces the default grey filling; it does not add to it.
    EXPECT_TRUE(calls(dc, "FillSolidRect").empty());
}

} // namespace

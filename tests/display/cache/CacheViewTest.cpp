// View caches: marks mapped to display tiles at a zoom, edge flags, marks
// held back in a banded operation, input forwarding to the tool host,
// outline hit tests, and the rendering of display tiles with the pool,
// the background, the channels and the dot grid.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/colour/ColorTables.h"
#include "framework/display/cache/CacheView.h"
#include "framework/display/cache/DisplayConvert.h"
#include "framework/display/cache/DisplayTileCache.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Guide.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/Undo.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ;

namespace {

using Pt = TmpPoint<int>;

// A tile without a block is uniform and holds its sample in a 16-bit value, whose high byte is the
// 8-bit sample: 148 is kept as 148 * 257 = 0x9494 and reads back as 0x94.
uint8_t at(const Tile8 &t, int x, int y) { return t.block ? t.data()[y * 64 + x] : static_cast<uint8_t>(t.value >> 8); }

// Scans row by row, so the lists the tests expect must be in that order too: (1, 0) comes before
// (0, 1).
std::vector<Pt> setTiles(FBitmapCache *g)
{
    std::vector<Pt> out;
    for (int y = 0; y < g->tilesHigh; ++y)
        for (int x = 0; x < g->tilesWide; ++x)
            if (g->isTileSet(Pt(x, y)))
                out.push_back(Pt(x, y));
    return out;
}

std::vector<Pt> pts(std::initializer_list<std::pair<int, int>> l)
{
    std::vector<Pt> out;
    for (auto &p : l)
        out.push_back(Pt(p.first, p.second));
    return out;
}

// Each test starts and ends with the pool as the program starts: off.
struct ViewFixture : ::testing::Test {
    ViewFixture() { DisplayTileCache::configure(0, 10000); }
    ~ViewFixture() override
    {
        // The cache size and the pool outlive a test, so one that asked for 312 units would hand
        // them to the next. The pool is configured last, so it ends up off whatever the size call
        // did to it.
        applyDisplayCacheUnits(20);
        DisplayTileCache::configure(0, 10000);
    }
};

// A root of one opaque RGB layer of one colour.
struct Picture {
    Picture(int w, int h, uint16_t r, uint16_t g, uint16_t b) : root(w, h, 0)
    {
        root.colorModel.set(ColorModel::KindRGB, nullptr, false);
        layer = new FBitmapRGB(w, h, 0, 16, true);
        // One row per channel is enough, since the same three rows are written at each y below.
        std::vector<uint16_t> rows[3] = {std::vector<uint16_t>(w, r), std::vector<uint16_t>(w, g),
                                         std::vector<uint16_t>(w, b)};
        const uint16_t *p[3] = {rows[0].data(), rows[1].data(), rows[2].data()};
        for (int y = 0; y < h; ++y)
            layer->writeSpan(FBitmap::Point(0, y), w, p, false);
        root.addLayer(layer, false);
    }
    FBitmapRoot root;
    FBitmapRGB *layer;
};

using ViewMarks = ViewFixture;

// Setting marks both the content and the display, on exactly the tiles the rectangle touches.
// Marking touches the display alone and reaches at least a pixel further, so a rectangle that ends
// on pixel 63, the last of tile 0, also marks the neighbours that start at 64.
TEST_F(ViewMarks, SetAndMarkAtZoomOne)
{
    FBitmapRoot root(256, 256, 0);
    CacheView view(&root, 1.0, 0, true);
    view.setAll(false);
    view.setRect(IntRect(0, 0, 63, 63), true);
    EXPECT_EQ(setTiles(view.contentStale), pts({{0, 0}}));
    EXPECT_EQ(setTiles(view.displayStale), pts({{0, 0}}));
    // Clears the display marks alone; the content mark of tile (0, 0) has to survive until the
    // last check.
    view.markAll(false);
    view.markRect(IntRect(0, 0, 63, 63), true);
    EXPECT_EQ(setTiles(view.displayStale), pts({{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(setTiles(view.contentStale), pts({{0, 0}}));
}

TEST_F(ViewMarks, SetAtHalfZoomAndWithTheNeighbourMargin)
{
    FBitmapRoot root(256, 256, 0);
    CacheView half(&root, 0.5, 0, true);
    // 256 pixels at half zoom are 128, which is two tiles of 64.
    EXPECT_EQ(half.contentStale->tilesWide, 2);
    half.setAll(false);
    // Rectangles include their last pixel: 0 to 127 becomes 0 to 63 in the view and stays inside
    // the first tile.
    half.setRect(IntRect(0, 0, 127, 127), true);
    EXPECT_EQ(setTiles(half.contentStale), pts({{0, 0}}));
    // A resampling mode that reads neighbours grows the rectangle by a pixel.
    CacheView smooth(&root, 1.0, 1, true);
    smooth.setAll(false);
    // Grown by one pixel, 64 to 100 becomes 63 to 101, and pixel 63 brings in the tiles to the
    // left and above. Without the margin the answer would be tile (1, 1) alone.
    smooth.setRect(IntRect(64, 64, 100, 100), true);
    EXPECT_EQ(setTiles(smooth.contentStale), pts({{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    // A selection mark never grows.
    smooth.markTree(false);
    smooth.markSelectionRect(IntRect(64, 64, 100, 100), true);
    EXPECT_EQ(setTiles(smooth.selectionStale), pts({{1, 1}}));
}

// Each flag tells that a mark fell outside the image on that side. Above and below are decided
// first: the rectangle that is off both the top and the left sets the top flag alone.
TEST_F(ViewMarks, EdgeFlags)
{
    FBitmapRoot root(256, 256, 0);
    CacheView view(&root, 1.0, 0, true);
    const struct {
        IntRect rect;
        bool top, left, right, bottom;
    } cases[] = {
        {IntRect(10, -20, 20, -10), true, false, false, false},
        {IntRect(-20, 10, -10, 20), false, true, false, false},
        {IntRect(300, 10, 310, 20), false, false, true, false},
        {IntRect(10, 300, 20, 310), false, false, false, true},
        {IntRect(-20, -20, -10, -10), true, false, false, false}, // left of the image, not beside it
        {IntRect(10, 10, 20, 20), false, false, false, false},
    };
    for (const auto &c : cases) {
        // The flags are reset for each case, so that what is read afterwards comes from this one
        // rectangle.
        view.edgeTop = view.edgeLeft = view.edgeRight = view.edgeBottom = false;
        view.markRect(c.rect, true);
        EXPECT_EQ(view.edgeTop, c.top) << c.rect.left << "," << c.rect.top;
        EXPECT_EQ(view.edgeLeft, c.left) << c.rect.left << "," << c.rect.top;
        EXPECT_EQ(view.edgeRight, c.right) << c.rect.left << "," << c.rect.top;
        EXPECT_EQ(view.edgeBottom, c.bottom) << c.rect.left << "," << c.rect.top;
    }
    view.markAll(true);
    EXPECT_TRUE(view.edgeTop && view.edgeLeft && view.edgeRight && view.edgeBottom);
}

// While a cache is linked, tiles being set are collected in the held list instead of being marked,
// and the first rectangle of another band releases them. Unlinking releases what is left, so no
// band is lost at the end of the operation.
TEST_F(ViewMarks, BandedOperationHoldsEachBandBackUntilTheNext)
{
    FBitmapRoot root(256, 256, 0);
    CacheView view(&root, 1.0, 0, true);
    view.setAll(false);
    view.linkCache(1);
    // The band covers pixel rows 0 to 63 across 256 pixels, which is one row of four tiles, all
    // held and none marked.
    view.setRect(IntRect(0, 0, 255, 63), true);
    EXPECT_TRUE(setTiles(view.contentStale).empty());
    EXPECT_EQ(view.heldTiles.count, 4);
    // Starting at row 64 opens the second band, so the four tiles of the first are now marked in
    // content and display, while the new four wait.
    view.setRect(IntRect(0, 64, 255, 127), true);
    EXPECT_EQ(setTiles(view.contentStale), pts({{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(setTiles(view.displayStale), setTiles(view.contentStale));
    // Another mark of the same band waits with it.
    view.setRect(IntRect(0, 100, 10, 110), true);
    // The small rectangle at rows 100 to 110 lies in tile row 1, the band still held, so the count
    // stays at the four tiles of row 0.
    EXPECT_EQ(setTiles(view.contentStale).size(), 4u);
    // Ends the linked state; the held row 1 joins row 0, which gives all eight tiles, and the held
    // list is empty.
    view.linkCache(0);
    EXPECT_EQ(setTiles(view.contentStale), pts({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(view.heldTiles.count, 0);
    // Clearing is never held back.
    view.linkCache(1);
    // Still linked, yet tile (0, 0) loses its mark at once, with no need for a further band or an
    // unlink.
    view.setRect(IntRect(0, 0, 63, 63), false);
    EXPECT_FALSE(view.contentStale->isTileSet(Pt(0, 0)));
}

TEST_F(ViewMarks, PointsAndOverlayTiles)
{
    FBitmapRoot root(256, 256, 0);
    CacheView view(&root, 1.0, 0, true);
    view.setAll(false);
    // The last pixel of tile (0, 0) sets that tile alone, while marking the same point below
    // spreads over the corner into all four tiles that meet there.
    view.setPoint(Pt(63, 63), true);
    EXPECT_EQ(setTiles(view.contentStale), pts({{0, 0}}));
    view.markAll(false);
    view.markPoint(Pt(63, 63), true);
    EXPECT_EQ(setTiles(view.displayStale), pts({{0, 0}, {1, 0}, {0, 1}, {1, 1}}));

    // The two masks record which tiles an overlay covers. Refreshing marks exactly those tiles for
    // display, so overlays can be redrawn without touching the rest.
    view.hasSelectionMask->setTile(Pt(1, 1), true);
    view.hasLayerMask->setTile(Pt(2, 2), true);
    view.markAll(false);
    view.refreshOverlays();
    EXPECT_EQ(setTiles(view.displayStale), pts({{1, 1}, {2, 2}}));
    view.markAll(false);
    view.markTree(false);
    // The selection tile covers 64 to 127 on both axes and moves to x 74 to 137, y -6 to 57, which
    // is tiles (1, 0) and (2, 0) once clipped at the top. The layer tile moves from 128 to 191 to
    // x 138 to 201, y 58 to 121, tiles 2 and 3 in rows 0 and 1.
    view.shiftOverlays(Pt(10, -70));
    // Just the selection mask feeds the selection marks; the display marks are the union of both
    // moved masks.
    EXPECT_EQ(setTiles(view.selectionStale), pts({{1, 0}, {2, 0}}));
    EXPECT_EQ(setTiles(view.displayStale), pts({{1, 0}, {2, 0}, {3, 0}, {2, 1}, {3, 1}}));
}

TEST_F(ViewMarks, RebuildAndUpdateRange)
{
    FBitmapRoot root(256, 192, 0);
    CacheView view(&root, 1.0, 0, true);
    // A new zoom gives the tile maps a new size: 256 * 2 / 64 = 8 across and 192 * 2 / 64 = 6
    // down. The last display tile, (7, 5), has to come out stale, since nothing has been drawn at
    // this zoom.
    view.setZoom(2.0);
    EXPECT_EQ(view.contentStale->tilesWide, 8);
    EXPECT_EQ(view.contentStale->tilesHigh, 6);
    EXPECT_FALSE(view.hasLayerMask->isTileSet(Pt(0, 0)));
    EXPECT_TRUE(view.displayStale->isTileSet(Pt(7, 5)));
    view.displayScanPos = Pt(0, 5);
    // The range is in tiles and is clipped to the 8 by 6 grid, so -3 becomes 0 and 40 becomes 7.
    // The scan position (0, 5) is outside the result and moves to its top left tile.
    view.setUpdateRange(IntRect(2, -3, 40, 4));
    EXPECT_EQ(view.displayUpdateRect, IntRect(2, 0, 7, 4));
    EXPECT_EQ(view.displayScanPos, Pt(2, 0));
}

// ---- Input forwarding ---------------------------------------------------------------

using Log = std::vector<std::string>;

// A command that logs each event with the grid and drafter view in force.
class RecCmd : public Pinsel::Cmd {
public:
    explicit RecCmd(Log &log) : log(log) {}
    // Reads the host at the moment of the call, so the log shows the grid and the overlay that a
    // command sees during the event, not what is left afterwards.
    void note(const char *what, Pinsel &h, int hit)
    {
        char text[128];
        std::snprintf(text, sizeof text, "%s %g %g %d %d %s", what, double(h.gridStepX), double(h.gridStepY),
                      h.gridSnap ? 1 : 0, hit, h.drafter.viewOverlay ? "view" : "-");
        log.push_back(text);
    }
    void buttonDown(void *, Pinsel &h, const Pinsel::PointF &, int, uint32_t, int hit) override { note("down", h, hit); }
    void buttonUp(void *, Pinsel &h, const Pinsel::PointF &, int, uint32_t, int hit) override { note("up", h, hit); }
    void mouseMove(void *, Pinsel &h, const Pinsel::PointF &, int, uint32_t, int hit) override { note("move", h, hit); }
    // Key events carry no hit value; -2 stands in the log for that, apart from the -1 that means
    // no shape was hit.
    void keyDown(void *, Pinsel &h, int, int) override { note("key", h, -2); }
    void keyUp(void *, Pinsel &h, int, int) override { note("keyup", h, -2); }
    Log &log;
};

using ViewInput = ViewFixture;

// The view lends its grid to the host for the length of one event and puts the old one back
// afterwards. A button up is forwarded just when this view saw the button go down.
TEST_F(ViewInput, ForwardsWithTheViewsGridAndDropsAStrayButtonUp)
{
    FBitmapRoot root(128, 128, 0);
    Log log;
    RecCmd cmd(log);
    Pinsel host(&root, &cmd);
    CacheView view(&root, 1.0, 0, true);
    view.gridStepX = 19.685f;
    view.gridStepY = 10.0f;
    view.snapToGrid = true;

    // No press came before, so the event must not reach the command.
    view.buttonUp(&host, nullptr, Pt(5, 5), 0, 0);
    EXPECT_TRUE(log.empty());
    view.buttonDown(&host, nullptr, Pt(5, 5), 1, 2);
    EXPECT_TRUE(view.pressed);
    EXPECT_EQ(view.lastPressPoint, Pt(5, 5));
    EXPECT_EQ(view.lastPressKeys, 1);
    view.mouseMove(&host, nullptr, Pt(6, 6), 1, 0);
    view.keyDown(&host, nullptr, 65, 0);
    view.keyUp(&host, nullptr, 65, 0);
    view.buttonUp(&host, nullptr, Pt(7, 7), 0, 0);
    EXPECT_FALSE(view.pressed);
    // The first button up ended the press, so this second one is dropped, and the expected log
    // holds a single up line.
    view.buttonUp(&host, nullptr, Pt(7, 7), 0, 0);
    // The hit value is -1 throughout because the root has no outline shapes.
    const Log expected = {"down 19.685 10 1 -1 -", "move 19.685 10 1 -1 -", "key 19.685 10 1 -2 -",
                          "keyup 19.685 10 1 -2 -", "up 19.685 10 1 -1 -"};
    EXPECT_EQ(log, expected);
    // The host, and the drafter inside it, are back at a step of 1 without snapping once the last
    // event has returned, so nothing of this view's grid leaks into an event from another view.
    EXPECT_EQ(host.gridStepX, 1.0f);
    EXPECT_EQ(host.gridStepY, 1.0f);
    EXPECT_FALSE(host.gridSnap);
    EXPECT_EQ(host.drafter.gridStepX, 1.0f);
    EXPECT_FALSE(host.drafter.gridSnap);
    EXPECT_EQ(host.drafter.viewOverlay, nullptr);
}

TEST_F(ViewInput, OutlineShapeAtTakesTheFirstShapeInListOrder)
{
    FBitmapRoot root(128, 128, 0);
    CacheView view(&root, 2.0, 0, true);
    // Corners may come in either order: the shape from (40, 40) to (0, 0) has to be hit like any
    // other, so its bounds must be sorted first.
    auto shape = [](int id, float l, float t, float r, float b, bool display) {
        GStroke *s = new GStrokeLine(TmpPoint<float>(l, t), TmpPoint<float>(r, b));
        s->shapeId = id;
        s->anchored = display ? 1 : 0;
        s->anchor = TmpPoint<float>(10, 0);
        return s;
    };
    // -1 is the answer for no shape, so a root without lists needs no special care from the
    // caller.
    EXPECT_EQ(view.outlineShapeAt(Pt(12, 2)), -1); // no lists
    FBitmap::ShapeList first, second;
    first.append(shape(-5, 0, 0, 100, 100, true)); // takes no hits
    first.append(shape(3, 0, 0, 100, 100, false)); // not a display shape
    first.append(shape(7, 40, 40, 0, 0, true));    // view bounds 10..30 after the offset
    second.append(shape(9, 0, 0, 200, 200, true));
    root.setOutlineShapes(first, 0, false);
    root.setOutlineShapes(second, 1, false);
    // Shapes -5 and 3 come first in the list and cover the point as well, but one has a negative
    // id and the other is not anchored. The search goes on to 7, and list 0 is finished before
    // list 1 is looked at.
    EXPECT_EQ(view.outlineShapeAt(Pt(12, 2)), 7);
    EXPECT_EQ(view.outlineShapeAt(Pt(30, 20)), 7); // inclusive
    // One pixel past the bounds of 7 the search falls through to the second list. The corner of
    // shape 9 at 200 is halved at this zoom and then shifted by 10, so it ends at 110 and the
    // point at x = 200 misses.
    EXPECT_EQ(view.outlineShapeAt(Pt(31, 2)), 9);
    EXPECT_EQ(view.outlineShapeAt(Pt(200, 2)), -1);
    // The offset moves the left side of each shape from 0 to 10, so a point at x = 5 lies before
    // both.
    EXPECT_EQ(view.outlineShapeAt(Pt(5, 2)), -1);

    // Pending copies keep the id and display offset.
    view.addOutlineShapes(root.outlineList(0));
    // All three shapes are copied, including the two that take no hits, so the order stays that of
    // the source list.
    ASSERT_EQ(view.pendingOutlineShapes()->count, 3);
    EXPECT_EQ(view.pendingShapes.items[2]->shapeId, 7);
    EXPECT_EQ(view.pendingShapes.items[2]->anchor.x, 10.0f);
    view.clearPendingOutlineShapes();
    EXPECT_EQ(view.pendingShapes.count, 0);
}

TEST_F(ViewInput, StrokeAndPathViewsMarkTheView)
{
    FBitmapRoot root(256, 256, 0);
    auto *layer = new FBitmapRGB(256, 256, 0, 8, true);
    root.addLayer(layer, false);
    FStroke::Basis doc;
    // The document lives on the stack, so the pointer gets a deleter that does nothing. It has to
    // be dropped by hand at the end, because the document is destroyed before the root declared
    // above it.
    layer->pathDocument.reset(&doc, [](FStroke::Basis *) {});
    CacheView view(&root, 1.0, 0, true);
    // Registering the view with the root lets changes to a layer reach its marks. It is taken out
    // again below, before the view goes out of scope.
    root.addCache(&view, false);

    // The mode is read when the stroke view is made: it is 2 at that moment, and setting it back
    // to 1 straight after must not change the view that already exists.
    setStrokeViewGuideMode(2);
    view.setStrokeLayer(layer);
    setStrokeViewGuideMode(1);
    ASSERT_NE(view.strokeView, nullptr);
    EXPECT_EQ(view.strokeView->guideMode, 2);
    EXPECT_EQ(view.strokeView->scale, 1.0);
    EXPECT_EQ(doc.views.count, 1);
    // A changed document area marks the shown bitmap's caches, each side
    // rounded toward minus infinity.
    view.markAll(false);
    view.edgeLeft = false;
    // Rounding down gives left -1, top 63, right 10 and bottom 64, so the area touches tile rows 0
    // and 1 of the first column. Rounding toward zero would give a left side of 0 and no edge
    // flag.
    view.strokeView->addDirtyRect(FloatRect(-0.5f, 63.5f, 10.0f, 64.0f));
    EXPECT_EQ(setTiles(view.displayStale), pts({{0, 0}, {0, 1}}));
    EXPECT_TRUE(view.edgeLeft); // -0.5 became -1, left of the image
    // Its shown value only repaints.
    view.markAll(false);
    view.strokeView->setShown(5);
    // The stroke view is compared with the document's own flag, not with the 5 passed in; the path
    // view further down keeps the 5. The far tile (3, 3) shows that the repaint covers the whole
    // view.
    EXPECT_EQ(view.strokeView->shown, doc.viewFlag);
    EXPECT_TRUE(view.displayStale->isTileSet(Pt(3, 3)));

    // A path view keeps the value and repaints too.
    view.addPathView(&doc);
    ASSERT_EQ(view.pathViews.count, 1);
    view.markAll(false);
    view.pathViews.items[0]->setShown(5);
    EXPECT_EQ(view.pathViews.items[0]->shown, 5);
    EXPECT_TRUE(view.displayStale->isTileSet(Pt(3, 3)));
    view.removePathView(&doc);
    EXPECT_EQ(view.pathViews.count, 0);

    // Taking the layer away removes the stroke view and also its entry in the document's list,
    // which would otherwise still point at it.
    view.setStrokeLayer(nullptr);
    EXPECT_EQ(view.strokeView, nullptr);
    EXPECT_EQ(doc.views.count, 0);
    root.removeCache(&view, false, false);
    layer->pathDocument.reset();
}

// The document's refresh takes the stroke view's guides down and repaints
// where they were; its track shapes stay up.
TEST_F(ViewInput, StrokeViewRefreshTakesItsGuidesDown)
{
    FBitmapRoot root(256, 256, 0);
    auto *layer = new FBitmapRGB(256, 256, 0, 8, true);
    root.addLayer(layer, false);
    FStroke::Basis doc;
    auto point = [&](float x, float y) {
        auto *p = new FStroke::Pt(x, y);
        doc.link(p);
        return p;
    };
    auto *u = new FStroke::UnitBez(point(100, 100), point(110, 120), point(130, 120), point(140, 100));
    doc.link(u);
    // The object that select returns belongs to the caller, and the test has no use for it.
    delete doc.select(u, false, false);
    layer->pathDocument.reset(&doc, [](FStroke::Basis *) {});
    CacheView view(&root, 1.0, 0, true);
    root.addCache(&view, false);
    view.setStrokeLayer(layer);
    ASSERT_NE(view.strokeView, nullptr);
    view.strokeView->refreshGuides();
    // There must be guides up first, or the zero expected after the refresh would prove nothing.
    ASSERT_GT(view.strokeView->guides().guideCount(), 0);
    // The track shape lies at 10 to 20, inside tile (0, 0), well away from the curve, so it cannot
    // be what marks tile (1, 1).
    view.strokeView->showTrackShape(GStrokeRect(FloatRect(10, 10, 20, 20), 0));
    view.markAll(false);
    doc.refreshViews();
    EXPECT_EQ(view.strokeView->guides().guideCount(), 0);
    EXPECT_EQ(view.strokeView->trackCount(), 1);
    // Tile (1, 1) covers 64 to 127 and so holds the curve's points at (100, 100) and (110, 120).
    // The marks were cleared before the refresh, so this one comes from taking the guides down.
    EXPECT_TRUE(view.displayStale->isTileSet(Pt(1, 1))) << "where the guides were";
    view.setStrokeLayer(nullptr);
    root.removeCache(&view, false, false);
    layer->pathDocument.reset();
}

// ---- Rendering --------------------------------------------------------------------

using ViewRender = ViewFixture;

TEST_F(ViewRender, TransparentShowsTheCheckerboardAndOpaqueTheImage)
{
    FBitmapRoot empty(128, 128, 0);
    empty.colorModel.set(ColorModel::KindRGB, nullptr, false);
    CacheView view(&empty, 1.0, 0, true);
    view.overlayOn = false;
    TileRGB8 out;
    // Rendering fills the tile and clears its display and content marks, as the checks after the
    // loop show.
    view.renderDisplayTile(Pt(0, 0), out);
    for (int p = 0; p < 3; ++p) {
        // The squares are 8 pixels wide, and the dark ones are dark on even rows only: (0, 0) is
        // 204 while (0, 1) is 255. The board's 0xCC arrives as 204, without being raised by the
        // display curve.
        EXPECT_EQ(at(out.plane(p), 0, 0), 204);
        EXPECT_EQ(at(out.plane(p), 0, 1), 255);
        EXPECT_EQ(at(out.plane(p), 8, 0), 255);
        EXPECT_EQ(at(out.plane(p), 8, 8), 204);
    }
    EXPECT_FALSE(view.displayStale->isTileSet(Pt(0, 0)));
    EXPECT_FALSE(view.contentStale->isTileSet(Pt(0, 0)));

    Picture pic(128, 128, 0x8000, 0x4000, 0xFFFF);
    CacheView opaque(&pic.root, 1.0, 0, true);
    const uint8_t *curve = displayCurve8();
    opaque.renderDisplayTile(Pt(1, 1), out);
    // The display value comes from the high byte of the 16-bit sample, 0x8000 giving entry 0x80 of
    // the curve. Full 0xFFFF stays 255.
    EXPECT_EQ(at(out.red, 3, 3), curve[0x80]);
    EXPECT_EQ(at(out.green, 3, 3), curve[0x40]);
    EXPECT_EQ(at(out.blue, 3, 3), 255);
    opaque.showRed = false;
    // The channel switch is assigned directly, so the test marks the display itself before it
    // renders again.
    opaque.markAll(true);
    opaque.renderDisplayTile(Pt(1, 1), out);
    // A hidden channel comes back as a uniform tile of 0 with no block, which is why the value is
    // read here rather than a sample.
    EXPECT_EQ(out.red.block, nullptr);
    EXPECT_EQ(out.red.value, 0);
    EXPECT_EQ(at(out.green, 3, 3), curve[0x40]);
}

TEST_F(ViewRender, EightBitRendererGivesTheSameOpaqueColours)
{
    Picture pic(128, 128, 0x8000, 0x4000, 0xFFFF);
    CacheView deep(&pic.root, 1.0, 0, true);
    CacheView flat(&pic.root, 1.0, 0, false);
    TileRGB8 a, b;
    deep.renderDisplayTile(Pt(0, 0), a);
    flat.renderDisplayTile(Pt(0, 0), b);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(at(a.plane(p), 9, 9), at(b.plane(p), 9, 9)) << p;
}

TEST_F(ViewRender, DotGrid)
{
    Picture pic(1024, 1024, 0x2000, 0x2000, 0x2000);
    const struct {
        double zoom;
        // Dots fall on multiples of 5 from 0 to 60, which is 13 along each axis of a 64 pixel
        // tile. At zoom 0.2 the grid is left out although it is switched on.
        int dots;
    } cases[] = {{0.2, 0}, {0.25, 13 * 13}};
    for (const auto &c : cases) {
        CacheView view(&pic.root, c.zoom, 0, true);
        view.showGrid = true;
        TileRGB8 out;
        view.renderDisplayTile(Pt(0, 0), out);
        const uint8_t plain = displayCurve8()[0x20];
        int dots = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (at(out.red, x, y) != plain) {
                    ++dots;
                    EXPECT_EQ(x % 5, 0);
                    EXPECT_EQ(y % 5, 0);
                    EXPECT_EQ(at(out.red, x, y), uint8_t(~plain));
                }
        EXPECT_EQ(dots, c.dots) << c.zoom;
    }
}

TEST_F(ViewRender, PoolReuseAndSelectionOnlyChanges)
{
    Picture pic(256, 256, 0x8000, 0x8000, 0x8000);
    CacheView view(&pic.root, 1.0, 0, true);
    setDisplayCacheUnits(312);
    TileRGB8 out;
    // The counters are shared by all views and run on from test to test, so only the growth since
    // this point is compared.
    const int images = CacheView::imageRenderCount, selections = CacheView::selectionRenderCount;
    view.renderDisplayTile(Pt(0, 0), out);
    EXPECT_EQ(CacheView::imageRenderCount, images + 1);
    EXPECT_EQ(CacheView::selectionRenderCount, selections + 1);
    // Only the display changed: everything from the pool.
    view.markAll(true);
    view.renderDisplayTile(Pt(0, 0), out);
    EXPECT_EQ(CacheView::imageRenderCount, images + 1);
    EXPECT_EQ(CacheView::selectionRenderCount, selections + 1);
    // Only the selection changed: the image from the pool.
    view.markTree(true);
    view.renderDisplayTile(Pt(0, 0), out);
    EXPECT_EQ(CacheView::imageRenderCount, images + 1);
    EXPECT_EQ(CacheView::selectionRenderCount, selections + 2);
    // The image taken from the pool must still give the right colour, not just save a render.
    EXPECT_EQ(at(out.red, 1, 1), displayCurve8()[0x80]);
    // The content changed: rendered again.
    view.setRect(IntRect(0, 0, 10, 10), true);
    view.renderDisplayTile(Pt(0, 0), out);
    EXPECT_EQ(CacheView::imageRenderCount, images + 2);
}

TEST_F(ViewRender, EveryCallRendersWithoutAPoolEntry)
{
    Picture pic(256, 256, 0x8000, 0x8000, 0x8000);
    CacheView view(&pic.root, 1.0, 0, true);
    TileRGB8 out;
    // The pool off.
    DisplayTileCache::configure(0, 10000);
    int images = CacheView::imageRenderCount;
    // The first call clears the marks, but with no pool to keep the image the next two have to
    // render it again.
    for (int i = 0; i < 3; ++i)
        view.renderDisplayTile(Pt(0, 0), out);
    EXPECT_EQ(CacheView::imageRenderCount, images + 3);
    // Two entries for three tiles: the first tile's entry is taken.
    DisplayTileCache::configure(2 * 16384, 2);
    view.setAll(true);
    images = CacheView::imageRenderCount;
    for (int x = 0; x < 3; ++x)
        view.renderDisplayTile(Pt(x, 0), out);
    EXPECT_EQ(CacheView::imageRenderCount, images + 3);
    // Tile 2 was rendered last and is still held, so this costs nothing, whereas tile 0 in the
    // next call has lost its entry and costs a fourth render.
    view.renderDisplayTile(Pt(2, 0), out);
    EXPECT_EQ(CacheView::imageRenderCount, images + 3);
    view.renderDisplayTile(Pt(0, 0), out);
    EXPECT_EQ(CacheView::imageRenderCount, images + 4);
    // A tile outside the per-zoom grid has no cell.
    images = CacheView::imageRenderCount;
    // The picture is 256 / 64 = 4 tiles wide, so column 40 has nowhere to store its entry, and
    // both calls render even though the pool is on.
    view.renderDisplayTile(Pt(40, 0), out);
    view.renderDisplayTile(Pt(40, 0), out);
    EXPECT_EQ(CacheView::imageRenderCount, images + 2);
}

TEST_F(ViewRender, AColourTableRebuildMakesLiveViewsRenderAgain)
{
    Picture pic(128, 128, 0x8000, 0x8000, 0x8000);
    const int before = liveViewCount();
    {
        CacheView a(&pic.root, 1.0, 0, true);
        CacheView b(&pic.root, 0.5, 0, true);
        EXPECT_EQ(liveViewCount(), before + 2);
        setDisplayCacheUnits(312);
        TileRGB8 out;
        a.renderDisplayTile(Pt(0, 0), out);
        b.renderDisplayTile(Pt(0, 0), out);
        const int images = CacheView::imageRenderCount;
        // Cleared so that the mark found after the hook has run can come from the hook alone.
        a.markAll(false);
        ASSERT_NE(ColorTables::displayColorChange, nullptr);
        ColorTables::displayColorChange();
        EXPECT_TRUE(a.displayStale->isTileSet(Pt(0, 0)));
        a.renderDisplayTile(Pt(0, 0), out);
        b.renderDisplayTile(Pt(0, 0), out);
        // Neither view had a content change, so both pooled images must have been dropped, for the
        // hook reaches each live view and not just the one made last.
        EXPECT_EQ(CacheView::imageRenderCount, images + 2);
    }
    EXPECT_EQ(liveViewCount(), before);
}

// A hook set before the views stays called while they live and is back in
// its place once the last one goes.
TEST_F(ViewRender, ViewsChainToTheColourHookTheyFoundAndPutItBack)
{
    // Static because a lambda that becomes a plain function pointer cannot capture. It is set to 0
    // separately so that a repeated run in the same process starts afresh.
    static int calls;
    calls = 0;
    void (*const other)() = [] { ++calls; };
    void (*const saved)() = ColorTables::displayColorChange;
    ColorTables::displayColorChange = other;
    Picture pic(64, 64, 0x8000, 0x8000, 0x8000);
    {
        CacheView a(&pic.root, 1.0, 0, true);
        {
            CacheView b(&pic.root, 0.5, 0, true);
            ColorTables::displayColorChange();
            // Two views are alive, yet the earlier hook runs once per change: the second view must
            // not chain to it again.
            EXPECT_EQ(calls, 1);
        }
        // The inner view is gone but the outer one still lives, so the chain has to hold, and the
        // count goes from 1 to 2.
        ColorTables::displayColorChange();
        EXPECT_EQ(calls, 2);
    }
    EXPECT_EQ(ColorTables::displayColorChange, other);
    ColorTables::displayColorChange = saved;
}

TEST_F(ViewRender, TablesBuiltDuringARenderDoNotLeaveItWithADroppedGrid)
{
    Picture pic(128, 128, 0x8000, 0x8000, 0x8000);
    CacheView view(&pic.root, 1.0, 0, true);
    setDisplayCacheUnits(312);
    // The view-mode conversion builds the colour tables on first use; their
    // change hook drops this view's grids while the tile is being rendered.
    ColorTables::ready = false;
    TileRGB8 out;
    view.renderDisplayTile(Pt(0, 0), out);
    EXPECT_TRUE(ColorTables::ready);
    EXPECT_EQ(at(out.red, 1, 1), displayCurve8()[0x80]);
    // One grid for the one zoom in use: the grid dropped during the render is gone and has been
    // replaced, not kept beside the new one.
    ASSERT_EQ(view.perZoomGrids.count, 1);
    // What it rendered went into the grid the view now holds.
    EXPECT_NE(*view.perZoomGrids.items[0]->cell(Pt(0, 0)), nullptr);
}

} // namespace

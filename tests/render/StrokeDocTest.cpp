// The lazy redraw of path layers: the layer's view of its document, the
// chunks the dirty area is redrawn in, the readers that redraw first, and
// draft rendering, which leaves the layer alone.
#include "tests/render/StrokeDocKit.h"

#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/core/BuffArc.h"
#include "framework/core/PlaneValues.h"
#include "framework/kernels/base/FBitmapCache.h"
#include "framework/stroke/View.h"
#include "framework/tiles/PixBlk.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;
using StrokeDocTest::addRect;
using StrokeDocTest::pathLayer;

namespace {

using IP = TmpPoint<int>;

// Records the rectangles a bitmap reports changed.
class RectRecorder : public FBitmapCache {
public:
    RectRecorder() : FBitmapCache(1, 1) {}
    void setRect(const IntRect &pixels, bool on) override
    {
        rects.push_back(pixels);
        FBitmapCache::setRect(pixels, on);
    }
    void markRect(const IntRect &pixels, bool on) override
    {
        marks.push_back(pixels);
        FBitmapCache::markRect(pixels, on);
    }
    std::vector<IntRect> rects, marks;
};

// The draft switch for one test, put back afterwards.
struct DraftRendering {
    explicit DraftRendering(int32_t on) : was(setDraftRendering(on)) {}
    ~DraftRendering() { setDraftRendering(was); }
    int32_t was;
};

uint8_t alphaAt(FBitmap &b, int x, int y)
{
    Plane8 p(1, 1, 0);
    b.alphaMask->readRect8(IP(x, y), IP(0, 0), 1, 1, p);
    return p.getValue(IP(0, 0));
}

TEST(StrokeDoc, AttachGivesADocumentAndItsViewOnce)
{
    DraftRendering off(0);
    auto layer = std::make_unique<FBitmapRGB>(32, 32, 0, 8, true);
    layer->renderStrokeDoc(); // no document: nothing to do
    layer->setEditable(false);
    setStrokeViewGuideMode(3);
    layer->attachStrokeDoc(-1);
    setStrokeViewGuideMode(1);
    Basis *doc = layer->pathDocument.get();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->contentMode, -1);
    EXPECT_EQ(doc->editable, 0);
    FBitmap::StrokeViewTmp *view = layer->pathView.get();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->bitmap, layer.get());
    EXPECT_EQ(view->guideMode, 3);
    ASSERT_EQ(doc->views.count, 1);
    EXPECT_EQ(doc->views[0], view);
    layer->attachStrokeDoc(5);
    EXPECT_EQ(layer->pathDocument.get(), doc);
    EXPECT_EQ(layer->pathView.get(), view);
    // A document set from outside gets its view through the hook.
    auto other = std::make_unique<FBitmapRGB>(8, 8, 0, 8, true);
    other->pathDocument.reset(new Basis(nullptr, 1), [](Basis *d) { delete d; });
    other->attachPathView();
    ASSERT_NE(other->pathView.get(), nullptr);
    EXPECT_EQ(other->pathView.get()->bitmap, other.get());
}

TEST(StrokeDoc, ChangedUnitsMarkTheirPaintArea)
{
    DraftRendering off(0);
    auto layer = pathLayer(200, 100);
    RectRecorder rec;
    layer->addCache(&rec, false);
    addRect(*layer->pathDocument.get(), 10.5f, 20.25f, 40, 30, 200, 0, 0);
    FBitmap::StrokeViewTmp *view = layer->pathView.get();
    const FloatRect d = view->dirty;
    ASSERT_TRUE(d.isValid());
    EXPECT_EQ(d.left, 10.5f);
    EXPECT_EQ(d.top, 20.25f);
    EXPECT_EQ(d.right, 40.0f);
    EXPECT_EQ(d.bottom, 30.0f);
    // The last notice invalidated floor(l), floor(t), floor(r + 1), floor(b + 1).
    ASSERT_FALSE(rec.rects.empty());
    EXPECT_EQ(rec.rects.back(), IntRect(10, 20, 41, 31));
    // Guide changes touch only the display caches, each side truncated.
    rec.marks.clear();
    view->addDirtyRect(FloatRect(-2.5f, 3.9f, 7.9f, 8.1f));
    view->addDirtyRect(FloatRect());
    ASSERT_EQ(rec.marks.size(), 1u);
    EXPECT_EQ(rec.marks[0], IntRect(-2, 3, 7, 8));
    EXPECT_EQ(view->dirty.left, 10.5f);
    // Objects that are not units change nothing.
    rec.rects.clear();
    Pt loose(1, 1);
    view->addDirtyObject(&loose);
    view->addDirtyObject(nullptr);
    EXPECT_TRUE(rec.rects.empty());
    layer->removeCache(&rec, false, false);
}

// The chunks a dirty area is redrawn in, seen as the rectangles stored into
// the alpha mask.
TEST(StrokeDoc, DirtyAreasAreRedrawnInChunks)
{
    DraftRendering off(0);
    struct Case {
        FloatRect dirty;
        std::vector<IntRect> chunks;
    };
    const Case cases[] = {
        {FloatRect(10.5f, 10.5f, 50.5f, 30.5f), {IntRect(9, 9, 51, 31)}},
        {FloatRect(1, 1, 2498, 1198),
         {IntRect(0, 0, 999, 999), IntRect(1000, 0, 1999, 999), IntRect(2000, 0, 2499, 999),
          IntRect(0, 1000, 999, 1199), IntRect(1000, 1000, 1999, 1199), IntRect(2000, 1000, 2499, 1199)}},
        {FloatRect(30, 40, 5, 6), {IntRect(4, 5, 31, 41)}}, // corners ordered first
    };
    for (const Case &c : cases) {
        auto layer = pathLayer(2600, 1300);
        RectRecorder stored, whole;
        layer->alphaMask->addCache(&stored, false);
        layer->addCache(&whole, false);
        FBitmap::StrokeViewTmp *view = layer->pathView.get();
        view->dirty = c.dirty;
        layer->renderStrokeDoc();
        EXPECT_EQ(stored.rects, c.chunks);
        EXPECT_FALSE(view->dirty.isValid());
        // Then the whole area, once more, on the layer.
        ASSERT_FALSE(whole.rects.empty());
        IntRect all;
        for (const IntRect &r : c.chunks)
            all.unite(r);
        EXPECT_EQ(whole.rects.back(), all);
        // Nothing left to redraw.
        stored.rects.clear();
        layer->renderStrokeDoc();
        EXPECT_TRUE(stored.rects.empty());
        layer->alphaMask->removeCache(&stored, false, false);
        layer->removeCache(&whole, false, false);
    }
}

TEST(StrokeDoc, ReadersRedrawTheOwningLayerFirst)
{
    DraftRendering off(0);
    auto layer = pathLayer(64, 64);
    addRect(*layer->pathDocument.get(), 8, 8, 24, 20, 250, 20, 30);
    // The alpha mask's reader redraws through the layer that owns it.
    EXPECT_EQ(alphaAt(*layer, 12, 12), 255);
    EXPECT_EQ(alphaAt(*layer, 40, 40), 0);
    EXPECT_FALSE(layer->pathView.get()->dirty.isValid());

    // Each reader of the layer and of its planes sees the new shape.
    addRect(*layer->pathDocument.get(), 30, 30, 50, 50, 0, 0, 255);
    PlaneValues v;
    layer->getSamples(IP(40, 40), v);
    ASSERT_EQ(v.count, 3);
    EXPECT_EQ(v.values[2] >> 8, 255);
    EXPECT_EQ(v.values[0] >> 8, 0);
    addRect(*layer->pathDocument.get(), 0, 50, 10, 60, 0, 255, 0);
    EXPECT_EQ(layer->alphaAt(IP(5, 55)) >> 8, 255);
    addRect(*layer->pathDocument.get(), 50, 0, 60, 10, 0, 255, 0);
    FBitmap::Tile16 tile;
    layer->alphaMask->getTile(tile, IP(0, 0));
    EXPECT_EQ((tile.block ? tile.data()[5 * 64 + 55] : tile.value) >> 8, 255);
    // A layer offset moves where the chunk is stored, not the document.
    auto moved = pathLayer(64, 64);
    moved->offset = IP(4, 6);
    addRect(*moved->pathDocument.get(), 8, 8, 24, 20, 250, 20, 30);
    EXPECT_EQ(alphaAt(*moved, 4 + 1, 2 + 1), 255);
    EXPECT_EQ(alphaAt(*moved, 20, 15), 0);
}

TEST(StrokeDoc, DraftRenderingLeavesTheLayerAlone)
{
    DraftRendering on(1);
    auto layer = pathLayer(64, 64);
    RectRecorder rec;
    layer->addCache(&rec, false);
    addRect(*layer->pathDocument.get(), 8, 8, 24, 20, 250, 20, 30);
    EXPECT_FALSE(rec.rects.empty()); // the display caches still hear of it
    EXPECT_FALSE(layer->pathView.get()->dirty.isValid());
    layer->renderStrokeDoc();
    layer->renderStrokeDocRect(IntRect(0, 0, 63, 63));
    EXPECT_EQ(alphaAt(*layer, 12, 12), 0);
    // Nothing was held back for later either.
    setDraftRendering(0);
    EXPECT_EQ(alphaAt(*layer, 12, 12), 0);
    layer->removeCache(&rec, false, false);
}

// A deep copy of a layer whose drawing is not redrawn yet: the copy shows
// the drawing in its colours, as the source does, not its coverage over
// the colours from before (the planes are copied before the alpha mask).
TEST(StrokeDoc, ACopyTakenBeforeTheRedrawShowsTheDrawingInItsColours)
{
    DraftRendering off(0);
    auto layer = pathLayer(64, 64);
    PlaneValues white;
    white.count = 3;
    white.values[0] = white.values[1] = white.values[2] = 0xFFFF;
    layer->fill(white, 0);
    addRect(*layer->pathDocument.get(), 8, 8, 24, 20, 250, 20, 30);
    ASSERT_TRUE(layer->pathView.get()->dirty.isValid());
    std::unique_ptr<FBitmap> copy(copyTreeFrom(*layer, nullptr, 0, 0, true, true, true, false, nullptr, nullptr));
    ASSERT_NE(copy, nullptr);
    for (FBitmap *b : {static_cast<FBitmap *>(layer.get()), copy.get()}) {
        SCOPED_TRACE(b == copy.get() ? "copy" : "source");
        EXPECT_EQ(alphaAt(*b, 12, 12), 255);
        PlaneValues v;
        b->getSamples(IP(12, 12), v);
        ASSERT_EQ(v.count, 3);
        EXPECT_EQ(v.values[0] >> 8, 250);
        EXPECT_EQ(v.values[1] >> 8, 20);
        EXPECT_EQ(v.values[2] >> 8, 30);
    }
}

// A layer read from its record or copied brings its document with a view
// of its own, so that its later edits are redrawn too.
TEST(StrokeDoc, ReadAndCopiedLayersGetTheirView)
{
    DraftRendering off(0);
    auto layer = pathLayer(64, 64);
    addRect(*layer->pathDocument.get(), 8, 8, 24, 20, 250, 20, 30);
    BuffArc arc;
    arc.version = 3;
    layer->save(arc, nullptr, nullptr, nullptr);
    arc.seek(0);
    std::unique_ptr<FBitmap> read(FBitmap::createFromRecord(arc, nullptr, nullptr));
    ASSERT_TRUE(read);
    std::unique_ptr<FBitmap> copy(copyTreeFrom(*layer, nullptr, 0, 8, true, true, true, false, nullptr, nullptr));
    ASSERT_TRUE(copy);
    for (FBitmap *b : {read.get(), copy.get()}) {
        SCOPED_TRACE(b == read.get() ? "read" : "copy");
        ASSERT_NE(b->pathDocument.get(), nullptr);
        FBitmap::StrokeViewTmp *view = b->pathView.get();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->bitmap, b);
        ASSERT_EQ(b->pathDocument.get()->views.count, 1);
        EXPECT_EQ(b->pathDocument.get()->views[0], view);
        EXPECT_EQ(alphaAt(*b, 12, 12), 255);
        addRect(*b->pathDocument.get(), 40, 40, 50, 50, 0, 0, 255);
        EXPECT_EQ(alphaAt(*b, 45, 45), 255);
    }
    EXPECT_EQ(alphaAt(*layer, 45, 45), 0);
}

} // namespace

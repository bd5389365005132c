// The transform aids on a real root: the fixed transforms (offsets by the
// rules of the quarter turns, mirrors about the frame, scales, two half
// turns back to the start), the free rotation driven by press, moves, idle
// events and release (preview, refinement, commit, cancel), each commit one
// step whose undo restores the bitmap record byte for byte.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/transform/Transform.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/PlaneValues.h"
#include "framework/stroke/GStroke.h"
#include "framework/tools/AidModify.h"
#include "framework/tools/Pinsel.h"

#include "framework/core/BuffArc.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Cmd.h"
#include "framework/stroke/Pt.h"

#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileSet.h"
#include "framework/tools/PinselCommands.h"
#include "framework/tools/PinselReadouts.h"
#include "tests/bitmap/records/RecordBytes.h"
#include "tests/tools/KeepingHost.h"
#include "tests/tools/StrokeDocKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;
using PointF = Pinsel::PointF;

// An RGB layer with a fully opaque alpha mask and a picture that shows
// every turn: red grows along x, green along y.
FBitmap *layer(int w, int h, Pt at)
{
    auto *b = new FBitmapRGB(w, h, 0, 8, true);
    b->createAlphaMask(0xFFFF, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            b->childAt(0)->setSample(Pt(x, y), (x * 5 % 256) * 257, false);
            b->childAt(1)->setSample(Pt(x, y), (y * 7 % 256) * 257, false);
        }
    b->setOffset(at, false);
    return b;
}

struct Page {
    Page() : root(200, 150), host(&root) {}
    FBitmap *add(int w, int h, Pt at, bool active = true)
    {
        FBitmap *l = layer(w, h, at);
        root.addLayer(l, false);
        if (active)
            root.toggleActive(l, false);
        if (!host.target)
            host.target = l;
        return l;
    }
    std::string record() { return RecordBytes::recordOf(root, 3); }
    void expectUndoRestores(const std::string &before, size_t step = 0)
    {
        ASSERT_GT(host.taken.size(), step);
        const std::string after = record();
        host.taken[step]->toggle(true);
        EXPECT_TRUE(record() == before) << "undo";
        host.taken[step]->toggle(true);
        EXPECT_TRUE(record() == after) << "redo";
    }
    FBitmapRoot root;
    KeepingHost host;
};

int red(FBitmap *b, int x, int y) { return b->childAt(0)->getSample(Pt(x, y)) / 257; }
int green(FBitmap *b, int x, int y) { return b->childAt(1)->getSample(Pt(x, y)) / 257; }

TEST(TransformAids, HalfTurnTwiceRestoresEveryLayer)
{
    Page page;
    FBitmap *a = page.add(40, 30, Pt(10, 20));
    FBitmap *b = page.add(10, 5, Pt(60, 25));
    const std::string before = page.record();
    page.host.startAid(new Pinsel::AidModifyRot90(nullptr, 2), 0);
    ASSERT_EQ(page.host.taken.size(), 1u);
    EXPECT_EQ(page.host.taken[0]->count, 2);
    EXPECT_EQ(a->offset, Pt(69 - 39, 49 - 29));
    EXPECT_EQ(red(a, 39, 29), 0);
    EXPECT_EQ(red(a, 0, 0), 39 * 5);
    page.expectUndoRestores(before);
    page.host.startAid(new Pinsel::AidModifyRot90(nullptr, 2), 0);
    EXPECT_EQ(a->offset, Pt(10, 20));
    EXPECT_EQ(b->offset, Pt(60, 25));
    EXPECT_TRUE(page.record() == before);
}

// Offsets by the quarter-turn rules, worked out by hand for one layer and
// for a layer set whose frame is wider than each layer.
TEST(TransformAids, QuarterTurnOffsets)
{
    struct Case {
        int turns;
        bool second; // a second layer at (60, 25), 10 x 5
        Pt a, b;
    } cases[] = {
        {1, false, Pt(15, 15), Pt()},     {2, false, Pt(10, 20), Pt()},     {3, false, Pt(15, 15), Pt()},
        {1, true, Pt(25, 5), Pt(45, 55)}, {3, true, Pt(25, 25), Pt(30, 5)},
    };
    for (const Case &c : cases) {
        Page page;
        FBitmap *a = page.add(40, 30, Pt(10, 20));
        FBitmap *b = c.second ? page.add(10, 5, Pt(60, 25)) : nullptr;
        const std::string before = page.record();
        page.host.startAid(new Pinsel::AidModifyRot90(nullptr, c.turns), 0);
        EXPECT_EQ(a->offset, c.a) << c.turns << c.second;
        EXPECT_EQ(a->width, c.turns == 2 ? 40 : 30);
        if (b) {
            EXPECT_EQ(b->offset, c.b) << c.turns;
        }
        // Turned clockwise: the top-left pixel goes to the top-right.
        if (c.turns == 1) {
            EXPECT_EQ(green(a, a->width - 1, 0), 0);
        }
        page.expectUndoRestores(before);
    }
}

TEST(TransformAids, MirrorsAboutTheFrameNotEachLayer)
{
    Page page;
    FBitmap *a = page.add(40, 30, Pt(0, 0));
    FBitmap *b = page.add(20, 20, Pt(100, 10));
    const std::string before = page.record();
    page.host.startAid(new Pinsel::AidModifyRev(nullptr, true, false), 0);
    EXPECT_EQ(b->offset, Pt(0, 10));
    EXPECT_EQ(a->offset, Pt(80, 0));
    EXPECT_EQ(red(b, 19, 0), 0);
    EXPECT_EQ(red(b, 0, 0), 19 * 5);
    page.expectUndoRestores(before);

    Page down;
    FBitmap *c = down.add(10, 10, Pt(5, 40));
    down.add(10, 10, Pt(5, 0));
    down.host.startAid(new Pinsel::AidModifyRev(nullptr, false, true), 0);
    EXPECT_EQ(c->offset, Pt(5, 0));
    EXPECT_EQ(green(c, 0, 9), 0);
}

// A single-plane layer whose content is a corner of it: the content is
// mirrored about the frame (the layer's rectangle), not put back where it
// was, and a quarter turn carries it to the turned corner.
TEST(TransformAids, ContentInACornerOfASinglePlaneLayerTurnsWithTheFrame)
{
    struct Case {
        const char *what;
        Pinsel::Aid *(*aid)();
        Pt corner; // where the content's top-left sample goes, in page terms
    } cases[] = {
        {"mirror left-right", [] { return static_cast<Pinsel::Aid *>(new Pinsel::AidModifyRev(nullptr, true, false)); },
         Pt(45, 20)},
        {"mirror up-down", [] { return static_cast<Pinsel::Aid *>(new Pinsel::AidModifyRev(nullptr, false, true)); },
         Pt(10, 45)},
        {"quarter turn", [] { return static_cast<Pinsel::Aid *>(new Pinsel::AidModifyRot90(nullptr, 1)); },
         Pt(40, 15)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Page page;
        auto *l = new FBitmap8Bit(40, 30, 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                l->setSample(Pt(x, y), 0xFFFF, false);
        l->setOffset(Pt(10, 20), false);
        page.root.addLayer(l, false);
        page.root.toggleActive(l, false);
        page.host.target = l;
        const std::string before = page.record();
        page.host.startAid(c.aid(), 0);
        ASSERT_EQ(page.root.layers.count, 1);
        FBitmap *turned = page.root.layers.items[0];
        IntRect content;
        turned->opaqueBounds(content, 0);
        ASSERT_TRUE(content.isValid());
        EXPECT_EQ(Pt(content.left, content.top) + turned->offset, c.corner);
        EXPECT_EQ(content.right - content.left, 4);
        EXPECT_EQ(content.bottom - content.top, 4);
        page.expectUndoRestores(before);
    }
}

TEST(TransformAids, ScaleTruncatesTheSizeWithItsBias)
{
    Page page;
    FBitmap *a = page.add(3, 4, Pt(10, 10));
    const std::string before = page.record();
    page.host.startAid(new Pinsel::AidModifyScale(nullptr, 0.5f, 0.5f), 0);
    EXPECT_EQ(a->width, 1);
    EXPECT_EQ(a->height, 2);
    EXPECT_EQ(a->offset, Pt(10, 10));
    page.expectUndoRestores(before);

    Page seven;
    FBitmap *b = seven.add(10, 10, Pt(0, 0));
    seven.host.startAid(new Pinsel::AidModifyScale(nullptr, 0.7f, 1.3f), 0);
    EXPECT_EQ(b->width, 7);
    EXPECT_EQ(b->height, 13);
}

TEST(TransformAids, RotationByAnAngleTurnsAboutTheFrameCentre)
{
    Page page;
    FBitmap *a = page.add(40, 30, Pt(10, 20));
    const std::string before = page.record();
    const float angle = 90 * kDegreesToRadians;
    page.host.startAid(new Pinsel::AidModifyRot(nullptr, angle), 0);
    std::unique_ptr<FBitmap> original(layer(40, 30, Pt(0, 0)));
    std::unique_ptr<FBitmap> expected(rotate(*original, std::sin(angle), std::cos(angle), true, 0, nullptr));
    EXPECT_EQ(a->width, expected->width);
    EXPECT_EQ(a->height, expected->height);
    // Pivot (10 + 0.5 x 40, 20 + 0.5 x 30) = (30, 35); m = 0, d = 0.
    EXPECT_EQ(a->offset,
              Pt(static_cast<int>(30 - expected->width * 0.5f), static_cast<int>(35 - expected->height * 0.5f)));
    page.expectUndoRestores(before);
}

TEST(TransformAids, NothingToTransformSaysSo)
{
    struct Host : KeepingHost {
        using KeepingHost::KeepingHost;
        void messageEmptySelection() override { ++messages; }
        int messages = 0;
    };
    FBitmapRoot root(100, 100);
    Host host(&root);
    FBitmap *l = layer(10, 10, Pt(0, 0));
    root.addLayer(l, false);
    l->changeVisible(false, false); // nothing can be lifted from it
    host.target = l;
    host.startAid(new Pinsel::AidModifyRot90(nullptr, 1), 0);
    EXPECT_EQ(host.messages, 1);
    EXPECT_TRUE(host.taken.empty());
}

// With only a selection the selected part is lifted into a floating layer
// and turned; one undo takes the turn and the lift back.
TEST(TransformAids, ASelectionIsLiftedInTheSameStep)
{
    Page page;
    FBitmap *a = page.add(40, 30, Pt(0, 0), false);
    page.host.target = a;
    page.root.ensureChannel(0);
    for (int y = 5; y < 15; ++y)
        page.root.childAt(0)->fillSpan(Pt(10, y), 20, 0xFFFF, false);
    const std::string before = page.record();
    page.host.startAid(new Pinsel::AidModifyRot90(nullptr, 1), 0);
    ASSERT_EQ(page.host.taken.size(), 1u);
    ASSERT_EQ(page.root.activeLayers.count, 1);
    FBitmap *lifted = page.root.activeLayers[0];
    EXPECT_NE(lifted, a);
    EXPECT_EQ(lifted->width, 10);
    EXPECT_EQ(lifted->height, 20);
    page.expectUndoRestores(before);
    page.host.taken[0]->toggle(true);
    EXPECT_EQ(page.root.activeLayers.count, 0);
    EXPECT_EQ(a->layerCount(), 0);
}

struct Rotation : Page {
    Rotation()
    {
        a = add(100, 80, Pt(20, 10));
        b = add(30, 30, Pt(130, 100));
        before = record();
        aid = new Pinsel::AidRotate(nullptr);
        host.startAid(aid, 0);
    }
    void press(PointF p, int hit) { host.buttonDown(nullptr, p, 0xFFFF, 0, hit); }
    void move(PointF p, int hit) { host.mouseMove(nullptr, p, 0xFFFF, 0, hit); }
    void release(PointF p) { host.buttonUp(nullptr, p, 0xFFFF, 0, -1); }
    void idle() { host.onIdle(nullptr); }
    Pinsel::Info *readout(int kind)
    {
        for (Pinsel::Info *i : host.readouts)
            if (i && i->kind() == kind)
                return i;
        return nullptr;
    }
    FBitmap *a, *b;
    std::string before;
    Pinsel::AidRotate *aid;
};

TEST(TransformAids, AClickInsideCommitsTheCurrentAngle)
{
    Rotation r;
    ASSERT_EQ(r.host.activeAid(), r.aid);
    EXPECT_TRUE(r.root.outlineList(0) && r.root.outlineList(0)->count > 0);
    // The frame (20, 10)-(159, 129) in the source size readout.
    auto *size = dynamic_cast<Pinsel::InfoSizeSrc *>(r.readout(9));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->x, 140);
    EXPECT_EQ(size->y, 120);
    r.press(PointF(50, 50), -1);
    r.release(PointF(50, 50));
    ASSERT_EQ(r.host.taken.size(), 1u);
    FBitmap::UndoAry *step = r.host.taken[0];
    ASSERT_EQ(step->count, 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(dynamic_cast<FBitmap::UndoSwapContent *>(step->items[i]), nullptr);
    r.host.retireAllAids();
    EXPECT_EQ(r.root.outlineList(0) ? r.root.outlineList(0)->count : 0, 0);
    r.expectUndoRestores(r.before);
}

TEST(TransformAids, ARightClickBeforeADragRecordsNothing)
{
    Rotation r;
    r.host.rightButtonDown(nullptr, PointF(5, 5), 0xFFFF, 0, -1);
    r.host.retireAllAids();
    EXPECT_TRUE(r.host.taken.empty());
    EXPECT_TRUE(r.record() == r.before);
}

TEST(TransformAids, HandleDragPreviewsRefinesAndCommits)
{
    Rotation r;
    // Frame (20, 10)-(159, 129), pivot at its middle; corner 1 at (159, 10)
    // dragged a quarter turn round to (209.5 ...): any far drag will do.
    const PointF corner(159, 10);
    r.press(corner, 1);
    r.move(PointF(200, 60), -1);
    EXPECT_NE(r.aid->angle, 0);
    auto *degrees = dynamic_cast<Pinsel::InfoDegree *>(r.readout(12));
    ASSERT_NE(degrees, nullptr);
    EXPECT_FLOAT_EQ(degrees->value, static_cast<float>(r.aid->angle * -180 / 3.1415927));
    // Dragging (159, 10) to (200, 60) about the pivot (89.5, 69.5) turns
    // the picture clockwise on the screen: the angle goes negative.
    EXPECT_LT(r.aid->angle, 0);
    EXPECT_EQ(r.a->width, 100); // nothing transformed while dragging
    r.release(PointF(200, 60));
    EXPECT_TRUE(r.host.taken.empty());
    EXPECT_EQ(r.a->previewBackup, nullptr);
    r.idle(); // the quick preview
    ASSERT_NE(r.a->previewBackup, nullptr);
    ASSERT_NE(r.b->previewBackup, nullptr);
    const float c = static_cast<float>(std::cos(r.aid->angle)), s = static_cast<float>(std::sin(r.aid->angle));
    std::unique_ptr<FBitmap> full(rotate(*r.a->previewBackup, s, c, true, 0, nullptr));
    EXPECT_EQ(r.a->width, full->width);
    EXPECT_EQ(r.a->height, full->height);
    EXPECT_TRUE(r.aid->refining);
    r.idle(); // rows 0 to 63 at full quality
    EXPECT_EQ(r.aid->refineRow, 64);
    for (int y : {0, 33, 63})
        for (int x = 0; x < full->width; x += 7) {
            PlaneValues got, want;
            r.a->getSamples(Pt(x, y), got);
            full->getSamples(Pt(x, y), want);
            ASSERT_EQ(got.values[0], want.values[0]) << x << "," << y;
            ASSERT_EQ(r.a->alphaAt(Pt(x, y)), full->alphaAt(Pt(x, y))) << x << "," << y;
        }
    // A press abandons the refinement; the commit rotates the originals.
    r.press(PointF(90, 70), -1);
    EXPECT_FALSE(r.aid->refining);
    r.release(PointF(90, 70));
    ASSERT_EQ(r.host.taken.size(), 1u);
    EXPECT_EQ(r.a->previewBackup, nullptr);
    EXPECT_EQ(r.a->width, full->width);
    for (int y = 0; y < full->height; y += 5)
        for (int x = 0; x < full->width; x += 5) {
            PlaneValues got, want;
            r.a->getSamples(Pt(x, y), got);
            full->getSamples(Pt(x, y), want);
            ASSERT_EQ(got.values[1], want.values[1]) << x << "," << y;
        }
    r.host.retireAllAids();
    r.expectUndoRestores(r.before);
}

TEST(TransformAids, FinishPutsTheOriginalsBackAndClearsTheShapes)
{
    Rotation r;
    r.press(PointF(159, 10), 1);
    r.move(PointF(170, 40), -1);
    r.release(PointF(170, 40));
    r.idle();
    ASSERT_NE(r.a->previewBackup, nullptr);
    FBitmap::ShapeList extra;
    extra.append(new GStrokeRect(FloatRect(0, 0, 3, 3), 0));
    r.root.setOutlineShapes(extra, 1, false);
    r.host.retireAllAids();
    EXPECT_EQ(r.a->previewBackup, nullptr);
    EXPECT_TRUE(r.host.taken.empty());
    EXPECT_TRUE(r.record() == r.before);
    for (int n : {0, 1})
        EXPECT_EQ(r.root.outlineList(n) ? r.root.outlineList(n)->count : 0, 0);
}

TEST(TransformAids, ThePivotHandleMovesThePivotOnly)
{
    Rotation r;
    const PointF was = r.aid->pivot;
    r.press(was, 4);
    r.move(PointF(was.x + 10, was.y - 5), -1);
    EXPECT_EQ(r.aid->pivot, PointF(was.x + 10, was.y - 5));
    EXPECT_EQ(r.aid->angle, 0);
    r.release(PointF(was.x + 10, was.y - 5));
    r.host.retireAllAids();
    EXPECT_TRUE(r.record() == r.before);
}

// Vector mode: the selected points of the drafter's document turn, and the
// commit is one step whose undo gives the document record byte for byte.
struct VectorPage {
    class StrokeCmd : public FStroke::Cmd {};
    class PathCmd : public Pinsel::Cmd {
    public:
        FStroke::Cmd *pathCommand() override { return &inner; }
        StrokeCmd inner;
    };
    VectorPage() : root(200, 150), host(&root)
    {
        host.command = &cmd;
        host.drafter.setBasis(&doc);
        for (auto *u : StrokeDocKit::path(doc, 2, 40))
            doc.select(u, false, false);
        doc.rebuildGuides();
        before = record();
    }
    ~VectorPage()
    {
        host.retireAllAids();
        host.drafter.setBasis(nullptr);
        host.command = nullptr;
    }
    std::string record()
    {
        BuffArc arc;
        doc.save(arc);
        return std::string(reinterpret_cast<const char *>(arc.data()), static_cast<size_t>(arc.size()));
    }
    std::vector<PointF> points()
    {
        Array<PointF> p;
        host.drafter.getPointPositions(p, 1, true);
        return std::vector<PointF>(p.begin(), p.end());
    }
    void expectUndoRestores()
    {
        ASSERT_EQ(host.taken.size(), 1u);
        const std::string after = record();
        EXPECT_NE(after, before);
        host.taken[0]->toggle(true);
        EXPECT_TRUE(record() == before) << "undo";
        host.taken[0]->toggle(true);
        EXPECT_TRUE(record() == after) << "redo";
    }
    FBitmapRoot root;
    KeepingHost host;
    PathCmd cmd;
    FStroke::Basis doc;
    std::string before;
};

TEST(TransformAids, VectorFreeRotationCommitsOneDocumentStep)
{
    VectorPage page;
    auto *aid = new Pinsel::AidRotate(nullptr);
    page.host.startAid(aid, 0);
    ASSERT_EQ(page.host.activeAid(), aid);
    const std::vector<PointF> start = page.points();
    // Frame (0, 40)-(20, 42): drag corner 1 about the middle.
    page.host.buttonDown(nullptr, PointF(20, 40), 0xFFFF, 0, 1);
    page.host.mouseMove(nullptr, PointF(10, 60), 0xFFFF, 0, -1);
    page.host.buttonUp(nullptr, PointF(10, 60), 0xFFFF, 0, -1);
    page.host.onIdle(nullptr); // the preview moves the points without a record
    EXPECT_NE(page.points(), start);
    EXPECT_TRUE(page.host.taken.empty());
    page.host.buttonDown(nullptr, PointF(10, 41), 0xFFFF, 0, -1);
    page.host.buttonUp(nullptr, PointF(10, 41), 0xFFFF, 0, -1);
    page.expectUndoRestores();
}

TEST(TransformAids, VectorAbandonedRotationPutsThePointsBack)
{
    VectorPage page;
    page.host.startAid(new Pinsel::AidRotate(nullptr), 0);
    page.host.buttonDown(nullptr, PointF(20, 40), 0xFFFF, 0, 1);
    page.host.mouseMove(nullptr, PointF(10, 60), 0xFFFF, 0, -1);
    page.host.buttonUp(nullptr, PointF(10, 60), 0xFFFF, 0, -1);
    page.host.onIdle(nullptr);
    page.host.retireAllAids();
    EXPECT_TRUE(page.host.taken.empty());
    EXPECT_TRUE(page.record() == page.before);
}

TEST(TransformAids, VectorQuarterTurnRunsTheDocumentsTransform)
{
    VectorPage page;
    page.host.startAid(new Pinsel::AidModifyRot90(nullptr, 1), 0);
    page.expectUndoRestores();
}

} // namespace


// A layer without an alpha mask over a green one, turned by an angle: the
// corners of its new rectangle, beside the turned picture, show the green
// behind it rather than black, its own colour stays inside, and the commit
// is one step whose undo gives the layer back without a mask, byte for byte.
TEST(TransformAids, TurningALayerWithoutAnAlphaMaskLeavesItsCornersSeeThrough)
{
    enum Road { ByAngle, Interactive, Cancelled };
    struct Case {
        const char *what;
        Road road;
        bool singlePlane;
    } cases[] = {
        {"by an angle", ByAngle, false},
        {"dragged, previewed, refined and committed", Interactive, false},
        {"dragged and previewed, then cancelled", Cancelled, false},
        {"single plane by an angle", ByAngle, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Page page;
        auto *behind = new FBitmapRGB(200, 150, 0, 8, true);
        behind->createAlphaMask(0xFFFF, 8);
        PlaneValues green;
        green.count = 3;
        green.values[0] = 0;
        green.values[1] = 0xFFFF;
        green.values[2] = 0;
        behind->fill(green, 0);
        page.root.addLayer(behind, false);
        FBitmap *l;
        if (c.singlePlane) {
            l = new FBitmap8Bit(40, 30, 0);
            for (int y = 0; y < 30; ++y)
                l->fillSpan(Pt(0, y), 40, 0xC8C8, false);
        } else {
            l = new FBitmapRGB(40, 30, 0, 8, true);
            PlaneValues own;
            own.count = 3;
            own.values[0] = 200 * 257;
            own.values[1] = 100 * 257;
            own.values[2] = 50 * 257;
            l->fill(own, 0);
        }
        l->setOffset(Pt(60, 50), false);
        page.root.addLayer(l, false);
        page.root.toggleActive(l, false);
        page.host.target = l;
        ASSERT_EQ(l->alphaMask, nullptr);
        const std::string before = page.record();
        if (c.road == ByAngle) {
            page.host.startAid(new Pinsel::AidModifyRot(nullptr, 30 * kDegreesToRadians), 0);
        } else {
            auto *aid = new Pinsel::AidRotate(nullptr);
            page.host.startAid(aid, 0);
            page.host.buttonDown(nullptr, PointF(99, 50), 0xFFFF, 0, 1);
            page.host.mouseMove(nullptr, PointF(110, 75), 0xFFFF, 0, -1);
            page.host.buttonUp(nullptr, PointF(110, 75), 0xFFFF, 0, -1);
            page.host.onIdle(nullptr); // the quick preview
            ASSERT_NE(l->previewBackup, nullptr);
            ASSERT_NE(l->alphaMask, nullptr) << "the preview";
            EXPECT_EQ(l->alphaAt(Pt(0, 0)), 0) << "the preview";
            page.host.onIdle(nullptr); // refined rows
            if (c.road == Cancelled) {
                page.host.rightButtonDown(nullptr, PointF(5, 5), 0xFFFF, 0, -1);
                page.host.retireAllAids();
                EXPECT_TRUE(page.host.taken.empty());
                EXPECT_TRUE(page.record() == before);
                EXPECT_EQ(l->alphaMask, nullptr);
                continue;
            }
            page.host.buttonDown(nullptr, PointF(80, 65), 0xFFFF, 0, -1);
            page.host.buttonUp(nullptr, PointF(80, 65), 0xFFFF, 0, -1);
            page.host.retireAllAids();
        }
        ASSERT_EQ(page.host.taken.size(), 1u);
        ASSERT_NE(l->alphaMask, nullptr);
        EXPECT_GT(l->width, 40);
        EXPECT_EQ(l->alphaAt(Pt(0, 0)), 0);
        EXPECT_EQ(l->alphaAt(Pt(l->width / 2, l->height / 2)), 0xFFFF);
        PlaneValues inside;
        l->getSamples(Pt(l->width / 2, l->height / 2), inside);
        EXPECT_EQ(inside.values[0], c.singlePlane ? 0xC8C8 : 200 * 257);
        if (!c.singlePlane) {
            // What the page shows at the corner of the layer's rectangle and
            // at its middle.
            for (const Pt &p : {l->offset, l->offset + Pt(l->width / 2, l->height / 2)}) {
                const bool corner = p == l->offset;
                TileSet16 planes;
                Tile16 cover;
                const Pt tile((p.x / 64) * 64, (p.y / 64) * 64);
                page.root.composeLayerTile(planes, cover, tile, false);
                const int i = (p.y - tile.y) * 64 + (p.x - tile.x);
                auto at = [i](const Tile16 &t) { return t.data() ? t.data()[i] : t.value; };
                ASSERT_GE(planes.count, 3);
                EXPECT_EQ(at(cover), 0xFFFF) << corner;
                EXPECT_EQ(at(*planes.tile(0)), corner ? 0 : 200 * 257) << corner;
                EXPECT_EQ(at(*planes.tile(1)), corner ? 0xFFFF : 100 * 257) << corner;
            }
        }
        page.expectUndoRestores(before);
        page.host.taken[0]->toggle(true);
        EXPECT_EQ(l->alphaMask, nullptr);
    }
}

// Reading documents (a bitmap object, a frame attribute and a road with
// labelled items; a picture mesh; a text mesh), with the N-th allocation
// failing for N = 1, 2, ... until the read completes: each failure is the
// allocator's error, nothing read survives it (LeakSanitizer checks the
// heap, the pools are counted here), and the completed read saves back to
// the file's bytes. This program links the framework's own operator new, so
// that every allocation goes through the seam.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/core/BuffArc.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Bitmap.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitMesh.h"
#include "tests/stroke/PathKit.h"
#include "tests/support/AllocFailure.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

template <class Tile>
int blocksInUse()
{
    int used = 0;
    const QZ::TilePool &pool = Tile::pool();
    for (int i = 0; i < pool.pages.count; ++i)
        if (pool.pages.items[i])
            used += pool.pages.items[i]->used;
    return used - Tile::spares().count;
}

int tileBlocksInUse() { return blocksInUse<QZ::PixBlk8<64, 64>>() + blocksInUse<QZ::PixBlk16<64, 64>>(); }

std::string savedBytes(QZ::FStroke::Basis &doc)
{
    QZ::BuffArc a;
    doc.save(a);
    return std::string(reinterpret_cast<const char *>(a.data()), static_cast<size_t>(a.size()));
}

} // namespace

TEST(StrokeAllocSweep, ReadingADocumentFailsWhollyOrCompletes)
{
    // Pictures on bitmap objects, a road, and meshes with their slot tables.
    for (const char *name : {"stroke/bitmap_road.fstroke", "stroke/picture_mesh.fstroke",
                             "stroke/text_mesh_resaved.fstroke"}) {
        SCOPED_TRACE(name);
        const std::string file = QZTest::readFileBytes(QZTest::fixturePath(name));
        ASSERT_FALSE(file.empty());
        const int blocksBefore = tileBlocksInUse();
        std::unique_ptr<QZ::FStroke::Basis> doc;
        const int runs = QZTest::sweepAllocations(
            [&] {
                QZ::BuffArc a;
                a.write(file.data(), static_cast<int>(file.size()));
                a.seek(0);
                doc.reset(new QZ::FStroke::Basis(a, nullptr));
            },
            [&](bool completed) {
                if (!completed) {
                    ASSERT_EQ(doc, nullptr);
                    ASSERT_EQ(tileBlocksInUse(), blocksBefore) << "a failed read kept tile blocks";
                }
            });
        EXPECT_GT(runs, 20);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(savedBytes(*doc), file);
        doc.reset();
        EXPECT_EQ(tileBlocksInUse(), blocksBefore);
    }
}

namespace {

using PointF = QZ::TmpPoint<float>;

// Keeps the handed-over steps in room reserved beforehand, so that taking
// one never allocates.
struct KeepingDrafter : QZ::FStroke::Drafter {
    KeepingDrafter() { steps.reserve(64); }
    ~KeepingDrafter() override
    {
        for (QZ::FStroke::UndoAry *s : steps)
            delete s;
    }
    void takeUndo(void *, QZ::FStroke::UndoAry *step) override { steps.push_back(step); }
    // Undoes and drops what failed runs handed over.
    void undoAll()
    {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            (*it)->Do();
            delete *it;
        }
        steps.clear();
    }
    std::vector<QZ::FStroke::UndoAry *> steps;
};

} // namespace

// Every allocation failing from the N-th on: a drafter edit ends with the
// allocator's error, leaks nothing, closes its step and leaves a document
// whose references hold (it saves and reads back).
void checkConsistent(QZ::FStroke::Basis &doc)
{
    QZ::BuffArc a;
    doc.save(a);
    a.seek(0);
    QZ::FStroke::Basis back(a, nullptr);
    ASSERT_EQ(back.objectCount(), doc.objectCount());
}

TEST(StrokeAllocSweep, DrafterEditsCloseTheirStepWhateverFails)
{
    QZ::FStroke::Basis doc;
    StrokeTest::path(doc, 2);
    KeepingDrafter drafter;
    drafter.setBasis(&doc);
    drafter.selectAll(nullptr, false);
    QZTest::sweepAllocations([&] { drafter.duplicateActive(nullptr, true, 16, 16); },
                             [&](bool completed) {
                                 ASSERT_EQ(drafter.undoDepth(), 0);
                                 if (!completed)
                                     checkConsistent(doc);
                             });
    drafter.setBasis(nullptr);
}

namespace {

using namespace QZ::FStroke;

// The edit sweeps' document: a two-segment path sharing a gradient fill, a
// path of its own colour, a loose point and a picture mesh; the first path
// and the loose point selected, the centre set.
struct SweepDoc {
    SweepDoc()
    {
        std::vector<UnitBez *> a = StrokeTest::path(doc, 2);
        std::vector<UnitBez *> b = StrokeTest::path(doc, 1, 30);
        auto *spec = new QZ::ColorSpec;
        spec->angle = 30;
        auto *shared = new AttrColor(nullptr, new CatGradation(spec), 1);
        doc.link(shared);
        for (UnitBez *u : a)
            u->setAttr(shared, 0);
        auto *own = new AttrColor(nullptr, nullptr, 0.5f);
        doc.link(own);
        b[0]->setAttr(own, 0);
        UnitMesh *mesh = StrokeTest::squareMesh(doc, 50, 50, 20, 10, true);
        auto *object = new Bitmap(nullptr);
        doc.link(object);
        auto *picture = new AttrBitmap(object);
        doc.link(picture);
        mesh->setAttr(picture, 0);
        loose = StrokeTest::point(doc, 90, 90);
        doc.centreValid = 1;
        doc.centre = QZ::TmpPoint<float>(40, 40);
        for (UnitBez *u : a)
            delete doc.select(u, false, false);
        delete doc.select(loose, false, false);
        first = a;
    }
    QZ::FStroke::Basis doc;
    std::vector<UnitBez *> first;
    Pt *loose;
};

// The clipboard offers a copy of another document's strokes.
struct StrokeClipboard : QZ::QZGlobal::Env {
    StrokeClipboard() : saved(QZ::QZGlobal::env) { QZ::QZGlobal::env = this; }
    ~StrokeClipboard() override { QZ::QZGlobal::env = saved; }
    bool isClipboardStrokes() override { return true; }
    bool isClipboardOwn() override { return false; }
    QZ::FStroke::Basis *pasteStrokes(void *, bool) override { return source.doc.duplicate(); }
    QZ::QZGlobal::Env *saved;
    SweepDoc source;
};

// An edit run with every allocation from the N-th failing, for each N until
// it completes: it ends with the allocator's error, closes its step, leaks
// nothing (LeakSanitizer), and the steps it delivered, undone, give the
// starting record back byte for byte; the completed run's step undoes to it
// and redoes to the run's result.
void sweepEdit(const std::function<void(SweepDoc &, KeepingDrafter &)> &edit)
{
    std::string start;
    {
        SweepDoc reference;
        KeepingDrafter drafter;
        drafter.setBasis(&reference.doc);
        start = savedBytes(reference.doc);
        edit(reference, drafter);
        ASSERT_TRUE(savedBytes(reference.doc) != start) << "the edit changes nothing";
        drafter.setBasis(nullptr);
    }
    std::unique_ptr<SweepDoc> d;
    std::unique_ptr<KeepingDrafter> drafter;
    auto fresh = [&] {
        if (drafter)
            drafter->setBasis(nullptr);
        drafter.reset();
        d.reset(new SweepDoc);
        drafter.reset(new KeepingDrafter);
        drafter->setBasis(&d->doc);
        ASSERT_TRUE(savedBytes(d->doc) == start);
    };
    fresh();
    const int runs = QZTest::sweepAllocations([&] { edit(*d, *drafter); },
                                              [&](bool completed) {
                                                  ASSERT_EQ(drafter->undoDepth(), 0);
                                                  // Records compared whole, without printing them. The
                                                  // completed run is compared with itself: the objects of
                                                  // an edit of the selection are taken in identity order,
                                                  // so a run's object order may differ from another's.
                                                  if (completed) {
                                                      const std::string after = savedBytes(d->doc);
                                                      ASSERT_EQ(drafter->steps.size(), 1u);
                                                      drafter->steps[0]->Do();
                                                      EXPECT_TRUE(savedBytes(d->doc) == start);
                                                      drafter->steps[0]->Do();
                                                      EXPECT_TRUE(savedBytes(d->doc) == after);
                                                  } else {
                                                      drafter->undoAll();
                                                      EXPECT_TRUE(savedBytes(d->doc) == start);
                                                  }
                                                  fresh();
                                              });
    EXPECT_GT(runs, 1);
    drafter->setBasis(nullptr);
}

} // namespace

TEST(StrokeAllocSweep, DrafterEditsWithUndo)
{
    struct Edit {
        const char *name;
        std::function<void(SweepDoc &, KeepingDrafter &)> run;
    } edits[] = {
        {"cut", [](SweepDoc &, KeepingDrafter &dr) { dr.cut(nullptr, nullptr, true); }},
        {"clear", [](SweepDoc &, KeepingDrafter &dr) { dr.clear(nullptr, true); }},
        {"duplicate", [](SweepDoc &, KeepingDrafter &dr) { dr.duplicateActive(nullptr, true, 16, 16); }},
        {"move", [](SweepDoc &, KeepingDrafter &dr) { dr.move(nullptr, PointF(5, -3), false, true); }},
        {"copy and move", [](SweepDoc &, KeepingDrafter &dr) { dr.move(nullptr, PointF(5, -3), true, true); }},
        {"to the back", [](SweepDoc &, KeepingDrafter &dr) { dr.reorderActive(nullptr, true, 0, true); }},
        {"to the front", [](SweepDoc &, KeepingDrafter &dr) { dr.reorderActive(nullptr, false, 0, true); }},
        {"deselect", [](SweepDoc &, KeepingDrafter &dr) { dr.deselectAll(nullptr, true); }},
        {"select all", [](SweepDoc &, KeepingDrafter &dr) { dr.selectAll(nullptr, true); }},
        {"point positions",
         [](SweepDoc &, KeepingDrafter &dr) {
             QZ::Array<PointF> at;
             dr.getPointPositions(at, 1, true);
             for (int i = 0; i < at.count; ++i)
                 at.items[i] = PointF(at.items[i].x + 2, at.items[i].y * 2);
             QZ::FStroke::Drafter::Step step(dr, nullptr);
             dr.movePoints(at, true, 1, true);
         }},
        {"paste",
         [](SweepDoc &, KeepingDrafter &dr) {
             const PointF at(100, 20);
             dr.paste(nullptr, &at, nullptr, nullptr, true);
         }},
    };
    // What a paste finds on the clipboard, made before any allocation fails.
    StrokeClipboard clipboard;
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.name);
        sweepEdit(e.run);
    }
}

// transformActive turns a document wholly or not at all: a failure part-way
// leaves the record as it was, and a completed transform undoes to it.
TEST(StrokeAllocSweep, TransformActiveIsWholeOrNothing)
{
    struct Case {
        const char *name;
        bool activeOnly;
        float angle, sx, sy;
        bool fit, keepShape;
    } cases[] = {
        {"quarter turn of the document", false, 1.5707964f, 1, 1, false, false},
        {"scale of the document", false, 0, 2, 0.5f, true, true},
        {"turn and scale of the selection", true, 0.5f, 1.5f, 1.5f, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sweepEdit([&c](SweepDoc &d, KeepingDrafter &dr) {
            const QZ::TmpPoint<float> by(3, 4);
            QZ::FStroke::Drafter::Step step(dr, nullptr);
            dr.addUndo(d.doc.transformActive(c.activeOnly, c.angle, c.sx, c.sy, &by, 0.5f, 0.5f, nullptr, 0.5f, 0.5f,
                                             nullptr, true, true, c.fit, c.keepShape, 1));
        });
    }
}

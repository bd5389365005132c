// The drafter's document edits and the new text and picture units: steps
// that close on every exit, selection, duplicate, move, restack, point
// positions, the grid, the paste with its content filter and placement, and
// the edit of the selected texts; text and picture meshes with their frames
// and undo.
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrRoad.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Bitmap.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/TextAttrSet.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitMesh.h"
#include "framework/stroke/View.h"
#include "tests/stroke/FakeLayout.h"
#include "tests/stroke/PathKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;
using StrokeTest::path;
using StrokeTest::point;
using PointF = TmpPoint<float>;

namespace {

// A drafter that keeps the steps it is handed and answers the host queries.
struct Host : Drafter {
    // Frees the steps a test has not dropped; takeUndo made the host their owner.
    ~Host() override
    {
        for (UndoAry *s : steps)
            delete s;
    }
    // Ownership of the step passes to the host here. The number of kept steps is what the tests
    // count to see how many undoable edits took place.
    void takeUndo(void *, UndoAry *step) override { steps.push_back(step); }
    int32_t pasteKinds() override { return kinds; }
    // Replaces entries of the drafter's own list in place. An edit is thus reported by putting
    // another attribute into the slot, while the old one stays intact for undo.
    int32_t editStrings(ObjectList &attrs) override
    {
        ++stringCalls;
        if (editAttr)
            for (int i = 0; i < attrs.count; ++i)
                attrs[i] = editAttr(static_cast<Attr *>(attrs[i]));
        return stringAnswer;
    }
    // Returning false stands for a cancelled dialogue and leaves the texts as they were passed in.
    bool editTexts(const TextAttrSet &, std::vector<std::string> &texts) override
    {
        ++textCalls;
        if (newTexts.empty())
            return false;
        texts = newTexts;
        return true;
    }
    void messageJapaneseFont() override { ++fontMessages; }
    // Empties the list between phases of a test, so that a later count covers just the edit under
    // test.
    void dropSteps()
    {
        for (UndoAry *s : steps)
            delete s;
        steps.clear();
    }

    std::vector<UndoAry *> steps;
    int32_t kinds = -1;
    // With 0 the drafter goes on to ask editTexts. 0x8000 means handled without a change, and
    // 0x8001 means handled with changed attributes to put in.
    int32_t stringAnswer = 0;
    Attr *(*editAttr)(Attr *) = nullptr;
    std::vector<std::string> newTexts;
    int stringCalls = 0, textCalls = 0, fontMessages = 0;
};

// The clipboard as the environment offers it, with the fonts of the fake
// layout.
struct Clipboard : StrokeTest::FakeFonts {
    bool isClipboardStrokes() override { return strokes != nullptr || ownStrokes; }
    bool isClipboardOwn() override { return ownStrokes; }
    // Offers nothing for the program's own strokes, so a paste of those can succeed only from the
    // drafter's copyList. A foreign document is handed out as a duplicate, which lets a test paste
    // it more than once.
    Basis *pasteStrokes(void *, bool) override { return ownStrokes || !strokes ? nullptr : strokes->duplicate(); }
    // Notes that the clipboard now holds own strokes but keeps no document, in line with
    // pasteStrokes returning null for them.
    void copyStrokes(Basis *, void *, bool) override
    {
        ownStrokes = true;
        ++strokeCopies;
    }
    bool isClipboardBitmap() override { return bitmapWidth > 0; }
    FBitmap *pasteBitmap(void *, bool) override
    {
        return bitmapWidth > 0 ? new FBitmapRGB(bitmapWidth, 10, 0, 8, true) : nullptr;
    }
    bool isClipboardText() override { return !text.empty(); }
    // Returns a new zero-terminated array that the caller takes over, or null when no text is
    // offered.
    char *pasteText(void *) override
    {
        if (text.empty())
            return nullptr;
        char *t = new char[text.size() + 1];
        std::copy(text.begin(), text.end(), t);
        t[text.size()] = 0;
        return t;
    }
    void copyText(const char *t) override { copied.push_back(t); }
    // Measures the document during the call and keeps no pointer to it. A null document is
    // recorded as -1 objects, which differs from an empty one with 0.
    void renderClipboardStrokes(Basis *d, unsigned format) override
    {
        renderedFormat = format;
        renderedObjects = d ? d->objectCount() : -1;
        renderedUnits = 0;
        for (Base *o = d ? d->oldest() : nullptr; o; o = d->newerThan(o))
            renderedUnits += o->isUnit();
    }
    unsigned renderedFormat = 0;
    int renderedObjects = -1, renderedUnits = -1;

    std::unique_ptr<Basis> strokes; // a foreign document on the clipboard
    bool ownStrokes = false;
    int bitmapWidth = 0;
    std::string text;
    std::vector<std::string> copied;
    int strokeCopies = 0;
};

class DrafterEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment is a global pointer, so the previous one is kept and put back in
        // TearDown. Without that, later tests would reach a clipboard that no longer exists.
        saved = QZGlobal::env;
        QZGlobal::env = &clip;
        // Every text in these tests measures 60 by 20 until a test replaces the lines; the frame
        // sizes expected below rest on this.
        StrokeTest::FakeLayout::lines = {{60, 20, 0, 16, 4}};
        host.setBasis(&doc);
    }
    void TearDown() override
    {
        // Detaches the drafter while the document still exists, before the environment is
        // restored.
        host.setBasis(nullptr);
        StrokeTest::FakeLayout::lines.clear();
        QZGlobal::env = saved;
    }
    int units(Basis &d)
    {
        int n = 0;
        for (Base *o = d.oldest(); o; o = d.newerThan(o))
            n += o->isUnit();
        return n;
    }

    QZGlobal::Env *saved = nullptr;
    Clipboard clip;
    // Declared before the host on purpose: members are destroyed in reverse order, so the host
    // deletes its steps while the document they refer to is still alive.
    Basis doc;
    Host host;
};

// The corners come in the order top-left, top-right, bottom-right, bottom-left. An empty slot
// gives a far-off position, so a missing corner fails the comparison instead of crashing the test.
std::vector<PointF> corners(const UnitMesh &m)
{
    std::vector<PointF> c;
    for (int i = 0; i < 4; ++i)
        c.push_back(m.slots[i] ? m.slots[i]->position : PointF(-999, -999));
    return c;
}

// The ring starts at the newest object and comes back to the document, which ends the search. Null
// means the document has no mesh.
UnitMesh *newestMesh(Basis &d)
{
    for (Base *o = d.ringNextObject(); o != &d; o = o->ringNextObject())
        if (o->kind() == KindUnitMesh)
            return static_cast<UnitMesh *>(o);
    return nullptr;
}

// The caller owns the picture and has to keep it alive for the insert, which copies what it needs.
FBitmap *raster(int w, int h, int resolution)
{
    auto *b = new FBitmapRGB(w, h, 0, 8, true);
    b->setResolution(resolution);
    return b;
}

// A view that fails the n-th time the guides go stale.
struct FailingView : View {
    FailingView(Basis *d, int n) : View(d, 0), left(n) {}
    void setGuidesDirty(uint8_t value) override
    {
        if (--left == 0)
            QZGlobal::throwError(ErrNoMemory);
        View::setGuidesDirty(value);
    }
    int left;
};

// Writes its run, finish and deletion to a log that outlives it, so a test can check the order of
// all three, including the moment of deletion.
struct CountingAid : Aid {
    CountingAid(bool done, std::vector<std::string> &log, const char *name) : Aid(nullptr), doneAtRun(done), log(log), name(name)
    {
    }
    ~CountingAid() override { log.push_back(std::string("delete ") + name); }
    void run(Drafter &) override
    {
        log.push_back(std::string("run ") + name);
        // The aid reports itself finished or unfinished by this flag, and runAid decides from it
        // whether to keep the aid.
        done = doneAtRun;
    }
    void finish(Drafter &) override { log.push_back(std::string("finish ") + name); }
    bool doneAtRun;
    std::vector<std::string> &log;
    const char *name;
};

} // namespace

// ---- new units ---------------------------------------------------------------

TEST_F(DrafterEdit, InsertTextBuildsAFittedMeshAndUndoesIt)
{
    const int before = doc.objectCount();
    // A null text gives an empty step and not a null pointer, so callers can treat the result
    // alike in both cases.
    std::unique_ptr<UndoAry> none(doc.newStringUnit(PointF(0, 0), PointF(10, 10), nullptr, nullptr, nullptr, true, true));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->count, 0);
    EXPECT_EQ(doc.objectCount(), before);

    std::unique_ptr<UndoAry> a(doc.newStringUnit(PointF(10, 20), PointF(50, 70), "abc", nullptr, "n", true, true));
    ASSERT_TRUE(a);
    UnitMesh *first = newestMesh(doc);
    ASSERT_TRUE(first);
    EXPECT_STREQ(first->getName(), "n");
    EXPECT_EQ(first->getFlag(), 1);
    auto *text = static_cast<AttrString *>(first->attr(0));
    ASSERT_TRUE(text && text->kind() == KindAttrString);
    // The inserted text is centred, which is alignment 1, although no attribute set was passed.
    EXPECT_EQ(text->alignment, 1);
    // 4 corners and 4 nodes, the attribute and the mesh.
    EXPECT_EQ(doc.objectCount(), before + 10);
    // Selected alone: none of its points.
    ASSERT_EQ(doc.selection.count, 1);
    EXPECT_EQ(doc.selection[0], first);
    // Fitted to the text (60 wide, one line 20 high), centred both ways in
    // the frame given (30, 45).
    const std::vector<PointF> c = corners(*first);
    // The frame given has its centre at (30, 45). A text of 60 by 20 around that point starts at
    // 30 - 30 = 0 and 45 - 10 = 35. The size of the frame given plays no part.
    EXPECT_FLOAT_EQ(c[0].x, 0);
    EXPECT_FLOAT_EQ(c[0].y, 35);
    EXPECT_NEAR(c[2].x - c[0].x, 60, 0.01);
    EXPECT_NEAR(c[2].y - c[0].y, 20, 0.01);

    // The corners given bottom-right first make the same frame.
    Basis other;
    // The second-last argument decides whether the new unit is selected; here it is false, so the
    // selection stays empty.
    std::unique_ptr<UndoAry> b(other.newStringUnit(PointF(50, 70), PointF(10, 20), "abc", nullptr, nullptr, false, true));
    EXPECT_EQ(other.selection.count, 0);
    const std::vector<PointF> d = corners(*newestMesh(other));
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(d[i].x, c[i].x) << i;
        EXPECT_FLOAT_EQ(d[i].y, c[i].y) << i;
    }

    // Do swaps between the two states: the first call undoes, the next one redoes, and both use
    // the same step.
    a->Do(); // undo: every new object out
    EXPECT_EQ(doc.objectCount(), before);
    EXPECT_EQ(doc.selection.count, 0);
    a->Do(); // redo
    EXPECT_EQ(doc.objectCount(), before + 10);
    // Redo brings back the same mesh object, not a rebuilt one. The step therefore has to keep the
    // removed objects alive in between.
    EXPECT_EQ(newestMesh(doc), first);
}

TEST_F(DrafterEdit, InsertBitmapFramesByResolution)
{
    // The frame is the pixel size times document resolution over picture resolution: 100 pixels at
    // 144 in a document of 72 give 50 units, so -25 to 25 around zero. Half sizes are cut to whole
    // numbers: 101 wide starts at -50 and ends at 51. One pixel at 1000 in a document of 10 would
    // be 0.01 wide and is raised to 1; half of that is cut to 0, so the frame starts at the point
    // itself.
    struct Row {
        int w, h, res, docRes;
        PointF at;
        float l, t, r, b;
    } rows[] = {
        {100, 60, 72, 72, {50, 50}, 0, 20, 100, 80},
        {101, 61, 72, 72, {0, 0}, -50, -30, 51, 31},
        {100, 60, 144, 72, {0, 0}, -25, -15, 25, 15},
        {100, 60, 0, 72, {0, 0}, -50, -30, 50, 30}, // zero resolution: the pixel size
        {1, 1, 1000, 10, {0, 0}, 0, 0, 1, 1},      // at least one unit
    };
    for (const Row &row : rows) {
        Basis d;
        d.resolution = static_cast<float>(row.docRes);
        // The picture stays with the test; the insert does not take it over.
        std::unique_ptr<FBitmap> source(raster(row.w, row.h, row.res));
        std::unique_ptr<UndoAry> u(d.newBitmapUnit(row.at, source.get(), false, true));
        ASSERT_TRUE(u);
        UnitMesh *m = newestMesh(d);
        ASSERT_TRUE(m);
        const std::vector<PointF> c = corners(*m);
        EXPECT_FLOAT_EQ(c[0].x, row.l) << row.w;
        EXPECT_FLOAT_EQ(c[0].y, row.t) << row.w;
        EXPECT_FLOAT_EQ(c[2].x, row.r) << row.w;
        EXPECT_FLOAT_EQ(c[2].y, row.b) << row.w;
        EXPECT_FLOAT_EQ(m->anchorX, 0.5f);
        EXPECT_EQ(m->getFlag(), 0);
        EXPECT_EQ(d.selection.count, 0);
    }
}

TEST_F(DrafterEdit, InsertBitmapFlattensALayeredSourceAndUndoes)
{
    FBitmapGroup group(30, 20, 0);
    group.colorModel.set(ColorModel::KindRGB, nullptr, false);
    group.addLayer(new FBitmapRGB(30, 20, 0, 8, true), false);
    // A non-zero offset shows whether flattening moves the source for its own use and leaves it
    // moved. The two checks after the insert require 7 and 9 again.
    group.setOffset(FBitmap::Point(7, 9), false);
    const int before = doc.objectCount();
    std::unique_ptr<UndoAry> u(doc.newBitmapUnit(PointF(0, 0), &group, true, true));
    ASSERT_TRUE(u);
    EXPECT_EQ(group.offset.x, 7);
    EXPECT_EQ(group.offset.y, 9);
    UnitMesh *m = newestMesh(doc);
    ASSERT_TRUE(m);
    auto *attr = static_cast<AttrBitmap *>(m->attr(0));
    ASSERT_TRUE(attr && attr->kind() == KindAttrBitmap);
    // The attribute must hold a flat copy: another object than the group, without layers, still
    // RGB and with its alpha mask, in the group's size.
    FBitmap *copy = attr->getFBitmap();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, &group);
    EXPECT_EQ(copy->layerCount(), 0);
    EXPECT_EQ(copy->colors().kind, ColorModel::KindRGB);
    EXPECT_TRUE(copy->alphaMask);
    EXPECT_EQ(copy->width, 30);
    ASSERT_EQ(doc.selection.count, 1);
    EXPECT_EQ(doc.selection[0], m);
    // Bitmap object, 8 points, attribute, mesh.
    EXPECT_EQ(doc.objectCount(), before + 11);
    // Undo must take out the bitmap object too, not just the mesh with its points and attribute;
    // redo brings all eleven back.
    u->Do();
    EXPECT_EQ(doc.objectCount(), before);
    u->Do();
    EXPECT_EQ(doc.objectCount(), before + 11);
}

// ---- steps -------------------------------------------------------------------

TEST_F(DrafterEdit, NestedStepsReachTheHostOnceAndEmptyOnesNever)
{
    // An end without a begin must leave the depth at 0 and not push it below.
    host.endUndo();
    EXPECT_EQ(host.undoDepth(), 0);
    EXPECT_TRUE(host.steps.empty());
    host.beginUndo(nullptr);
    host.beginUndo(nullptr);
    // Closes the inner level and leaves the outer one open; the host hears nothing until the
    // outermost level closes.
    host.endUndo();
    host.endUndo();
    EXPECT_TRUE(host.steps.empty()) << "an empty step is deleted";
    path(doc, 2);
    host.beginUndo(nullptr);
    // Has recorded a change by now, yet the host list stays empty because the level opened by the
    // test is still open. The endUndo that follows hands over a single step.
    host.selectAll(nullptr, true); // a nested step of its own
    EXPECT_TRUE(host.steps.empty());
    host.endUndo();
    EXPECT_EQ(host.steps.size(), 1u);
}

TEST_F(DrafterEdit, AFailureInsideAnEditClosesTheStepAndItsUndoRestores)
{
    path(doc, 3);
    host.selectAll(nullptr, true);
    const int before = doc.objectCount();
    host.dropSteps();
    int handed = 0;
    // Moves the failure one notification further each round, so the edit breaks off at different
    // stages. The loop ends early once a run gets through without failing.
    for (int n = 1; n <= 6; ++n) {
        FailingView view(&doc, n);
        bool failed = false;
        try {
            host.duplicateActive(nullptr, true, 16, 16);
        } catch (Err) {
            failed = true;
        }
        // Disarmed before the undo below, since undoing also changes the document and could set
        // off the planted failure.
        view.left = -1;
        EXPECT_EQ(host.undoDepth(), 0) << n;
        if (!failed)
            break;
        // What was handed over undoes the part that was done.
        ASSERT_LE(host.steps.size(), 1u) << n;
        // A failure that comes before the first record leaves no step, so a single round may add
        // 0. The sum is checked after the loop to prove that some round did hand over partial
        // work.
        handed += static_cast<int>(host.steps.size());
        if (!host.steps.empty())
            host.steps.back()->Do();
        EXPECT_EQ(doc.objectCount(), before) << n;
        host.dropSteps();
        // Restores the starting selection for the next round, and the step this records is dropped
        // so that it is not counted.
        host.selectAll(nullptr, false);
        host.dropSteps();
    }
    EXPECT_GT(handed, 0) << "a failure after the first records hands them over";
    // The paste of a foreign document, failing likewise.
    Basis foreign;
    path(foreign, 2);
    // The clipboard gets its own duplicate, so the paste works from a foreign document and not
    // from copyList.
    clip.strokes.reset(foreign.duplicate());
    FailingView view(&doc, 2);
    EXPECT_THROW(host.paste(nullptr, nullptr, nullptr, nullptr, true), Err);
    view.left = -1;
    EXPECT_EQ(host.undoDepth(), 0);
    // The second notification fails after something was recorded, so exactly one step must arrive.
    // Undoing it has to remove all that was pasted.
    ASSERT_EQ(host.steps.size(), 1u);
    host.steps.back()->Do();
    EXPECT_EQ(doc.objectCount(), before);
}

TEST_F(DrafterEdit, AFailingInsertTakesTheWholeUnitOutAgain)
{
    path(doc, 1);
    // Selects something beforehand, so the test can see that a failed insert also puts the old
    // selection back.
    doc.select(doc.ringNextObject(), false, false);
    const int before = doc.objectCount();
    const int selected = doc.selection.count;
    FailingView view(&doc, 1); // selecting the new unit tells the views
    // The insert returns its step to the caller, so on failure there is no step left to undo with
    // and the method has to clean up by itself. The delete is there for a run that unexpectedly
    // succeeds.
    EXPECT_THROW(delete doc.newStringUnit(PointF(0, 0), PointF(5, 5), "abc", nullptr, nullptr, true, true), Err);
    view.left = -1;
    EXPECT_EQ(doc.objectCount(), before);
    EXPECT_EQ(doc.selection.count, selected);
    std::unique_ptr<FBitmap> picture(raster(10, 10, 72));
    // Arms the view again for the picture insert, which must meet the same rule on its own path.
    view.left = 1;
    EXPECT_THROW(delete doc.newBitmapUnit(PointF(0, 0), picture.get(), true, true), Err);
    view.left = -1;
    EXPECT_EQ(doc.objectCount(), before);
}

TEST_F(DrafterEdit, RunAidKeepsAnUnfinishedAidUntilTheNext)
{
    std::vector<std::string> log;
    // runAid takes the aid over. An unfinished one stays as currentAid after its run, waiting for
    // more input.
    host.runAid(new CountingAid(false, log, "a"));
    EXPECT_TRUE(host.currentAid);
    host.runAid(new CountingAid(true, log, "b"));
    EXPECT_FALSE(host.currentAid);
    // The waiting aid is finished and deleted before the next one runs, so two aids do not work on
    // the document at once. The second is done after its run and goes through finish and deletion
    // immediately.
    EXPECT_EQ(log, (std::vector<std::string>{"run a", "finish a", "delete a", "run b", "finish b", "delete b"}));
    doc.editable = 0;
    log.clear();
    host.runAid(new CountingAid(true, log, "c"));
    // With a document that is not editable the aid neither runs nor finishes, but it is still
    // deleted, because the caller has given it away.
    EXPECT_EQ(log, (std::vector<std::string>{"delete c"}));
}

// ---- edits -------------------------------------------------------------------

TEST_F(DrafterEdit, SelectAllSkipsLockedUnitsAndAlwaysRecords)
{
    std::vector<UnitBez *> p = path(doc, 3);
    // Locks the middle unit of three, so a selection that stops at the locked one would also be
    // noticed: it would have one entry and not two.
    p[1]->flags |= Unit::kLocked;
    host.selectAll(nullptr, false);
    EXPECT_EQ(doc.selection.count, 2);
    EXPECT_LT(doc.selection.find(p[1]), 0);
    ASSERT_EQ(host.steps.size(), 1u);
    // Selecting is an undoable step of its own; undoing it empties the selection.
    host.steps[0]->Do();
    EXPECT_EQ(doc.selection.count, 0);
    host.deselectAll(nullptr, true);
    EXPECT_EQ(host.steps.size(), 1u) << "nothing to deselect: no step";
}

TEST_F(DrafterEdit, SnapToGridTruncatesHalfSteps)
{
    // The results match adding half a step and cutting towards zero: 15 + 5 = 20 gives 20, and -16
    // + 5 = -11 gives -10. Below zero this is not ordinary rounding, since -7 goes to 0 and -16 to
    // -10.
    struct Row {
        float in, out;
    } rows[] = {{14, 10}, {15, 20}, {-7, 0}, {-15, -10}, {-16, -10}, {0, 0}, {4.99f, 0}};
    host.setGrid(10, 10, true);
    for (const Row &r : rows) {
        PointF p(r.in, r.in);
        host.snapToGrid(p);
        EXPECT_FLOAT_EQ(p.x, r.out) << r.in;
        EXPECT_FLOAT_EQ(p.y, r.out) << r.in;
    }
    // A step this close to zero turns snapping off for the point as a whole. The y value also
    // stays at 14, although its step is 10, as the last check of this test confirms.
    host.setGrid(0.00001f, 10, true);
    PointF p(14, 14);
    host.snapToGrid(p);
    EXPECT_FLOAT_EQ(p.x, 14);
    host.setGrid(10, 10, false);
    host.snapToGrid(p);
    EXPECT_FLOAT_EQ(p.y, 14);
}

TEST_F(DrafterEdit, RestackToTheBackKeepsTheActiveOrder)
{
    std::vector<UnitBez *> a = path(doc, 2, 0), b = path(doc, 2, 50);
    // Selected in reverse order of creation. The expected order is then read back from the
    // document instead of being assumed from these calls.
    doc.select(b[1], false, true);
    doc.select(b[0], false, true);
    ObjectList active(0, 4);
    // This is the order that restacking has to keep among the moved units.
    doc.getActiveUnits(active);
    ASSERT_EQ(active.count, 2);
    host.reorderActive(nullptr, true, 0, true);
    ObjectList ring(0, 16);
    for (Base *o = doc.oldest(); o; o = doc.newerThan(o))
        if (o->isUnit())
            ring.append(o);
    ASSERT_EQ(ring.count, 4);
    // The walk runs from the oldest, so the back of the drawing comes first. The active units lie
    // there in their own order, not reversed by moving them one at a time.
    EXPECT_EQ(ring[0], active[0]);
    EXPECT_EQ(ring[1], active[1]);
    ASSERT_EQ(host.steps.size(), 1u);
    host.steps[0]->Do(); // back where they were
    ring.removeAll();
    for (Base *o = doc.oldest(); o; o = doc.newerThan(o))
        if (o->isUnit())
            ring.append(o);
    // The first and last units of the original order are back at their ends.
    EXPECT_EQ(ring[0], a[0]);
    EXPECT_EQ(ring[3], b[1]);

    // The last argument is false here, and the call adds no step: the count at the end of the test
    // is still 1.
    host.reorderActive(nullptr, false, 0, false);
    EXPECT_EQ(doc.ringNextObject(), active[1]) << "to the front: the last becomes the newest";
    host.reorderActive(nullptr, false, 1, true);
    EXPECT_EQ(host.steps.size(), 1u) << "skip leaves the step empty";
}

TEST_F(DrafterEdit, PointPositionsAndMovingThem)
{
    std::vector<UnitBez *> p = path(doc, 1);
    doc.select(p[0], false, true);
    Array<PointF> all(0, 8), nodes(0, 8), handles(0, 8);
    // A single segment has four points, two nodes and two handles. The flag at the end asks for
    // all points; without it the second argument picks nodes with 1 and handles with 0.
    host.getPointPositions(all, 1, true);
    host.getPointPositions(nodes, 1, false);
    host.getPointPositions(handles, 0, false);
    EXPECT_EQ(all.count, 4);
    EXPECT_EQ(nodes.count, 2);
    EXPECT_EQ(handles.count, 2);

    Array<PointF> wrong(0, 4);
    // One position for four points. The list is matched to points by place, so a wrong length
    // cannot be applied and the whole call is ignored.
    wrong.append(PointF(1, 1));
    host.beginUndo(nullptr);
    host.movePoints(wrong, true, 1, true);
    host.endUndo();
    EXPECT_TRUE(host.steps.empty()) << "a list of the wrong length records nothing";

    Array<PointF> moved(0, 8);
    // The list still has an entry for each of the four points, though the call below moves the
    // nodes alone. Entries for handles keep their places so that the node entries line up.
    for (int i = 0; i < all.count; ++i)
        moved.append(PointF(all[i].x + 5, all[i].y));
    host.beginUndo(nullptr);
    host.movePoints(moved, true, 1, false); // the nodes only
    host.endUndo();
    ASSERT_EQ(host.steps.size(), 1u);
    Array<PointF> after(0, 8);
    host.getPointPositions(after, 1, true);
    int shifted = 0;
    for (int i = 0; i < after.count; ++i)
        shifted += after[i].x != all[i].x;
    // Two of the four x values differ: the nodes moved and the handles stayed.
    EXPECT_EQ(shifted, 2);
    host.steps[0]->Do();
    // The list is reused without being emptied and read from index 0, so this relies on the query
    // replacing the old entries.
    host.getPointPositions(after, 1, true);
    for (int i = 0; i < after.count; ++i)
        EXPECT_FLOAT_EQ(after[i].x, all[i].x);
}

TEST_F(DrafterEdit, DuplicateAndMove)
{
    std::vector<UnitBez *> p = path(doc, 2);
    doc.select(p[0], false, false);
    doc.select(p[1], false, false);
    const int before = doc.objectCount();
    host.duplicateActive(nullptr, true, 16, 16);
    // Exactly double: the joint the two units share is copied once, and the copies share it again.
    EXPECT_EQ(doc.objectCount(), 2 * before);
    ASSERT_EQ(doc.selection.count, 2) << "the copied units are selected";
    // The selection must have moved on to the copies, otherwise the next edit would change the
    // originals.
    for (int i = 0; i < doc.selection.count; ++i)
        EXPECT_NE(doc.selection[i], p[0]);
    ObjectList pts(0, 16);
    doc.collectActivePoints(pts);
    float minX = 1e9f;
    for (int i = 0; i < pts.count; ++i)
        minX = std::min(minX, static_cast<Pt *>(pts[i])->position.x);
    // The path starts at x = 0, so the copies offset by 16 start at 16.
    EXPECT_FLOAT_EQ(minX, 16);

    host.dropSteps();
    host.move(nullptr, PointF(4, 0), false, true);
    // Emptied before each collection so that the minimum is taken from the current points alone.
    pts.removeAll();
    doc.collectActivePoints(pts);
    minX = 1e9f;
    for (int i = 0; i < pts.count; ++i)
        minX = std::min(minX, static_cast<Pt *>(pts[i])->position.x);
    // 16 from the duplicate plus the move of 4. The undo below takes back the 4 and leaves the
    // copies in place.
    EXPECT_FLOAT_EQ(minX, 20);
    ASSERT_EQ(host.steps.size(), 1u);
    host.steps[0]->Do();
    pts.removeAll();
    doc.collectActivePoints(pts);
    minX = 1e9f;
    for (int i = 0; i < pts.count; ++i)
        minX = std::min(minX, static_cast<Pt *>(pts[i])->position.x);
    EXPECT_FLOAT_EQ(minX, 16);

    // Copy first: the moved units are new ones.
    const int count = doc.objectCount();
    // With the third argument true the selection is copied before it is moved, so the document
    // grows.
    host.move(nullptr, PointF(1, 1), true, true);
    EXPECT_GT(doc.objectCount(), count);
}

TEST_F(DrafterEdit, EditActiveStringsSwapsTheEditedAttributesInOneStep)
{
    std::unique_ptr<UndoAry> a(doc.newStringUnit(PointF(0, 0), PointF(0, 0), "abc", nullptr, nullptr, true, true));
    UnitMesh *m = newestMesh(doc);
    Attr *old = m->attr(0);
    host.stringAnswer = 0x8001;
    // The edit works on a clone. Changing the given attribute itself would leave undo with nothing
    // to go back to.
    host.editAttr = [](Attr *attr) -> Attr * {
        auto *clone = static_cast<AttrString *>(attr->cloneAttr());
        clone->alignment = 2;
        return clone;
    };
    host.dropSteps();
    // Any non-zero value will do: the edit has to leave the keys at 0, as checked below.
    host.modifierKeys = 3;
    host.editActiveStrings(nullptr);
    EXPECT_EQ(host.stringCalls, 1);
    EXPECT_EQ(host.textCalls, 0);
    ASSERT_NE(m->attr(0), old);
    EXPECT_EQ(static_cast<AttrString *>(m->attr(0))->alignment, 2);
    // The clone came from the host without a document, so the drafter has to link it into this one
    // before the mesh can use it.
    EXPECT_EQ(m->attr(0)->owner, &doc);
    EXPECT_EQ(host.modifierKeys, 0);
    ASSERT_EQ(host.steps.size(), 1u);
    host.steps[0]->Do();
    // Undo puts back the original attribute object itself, not another copy with the old
    // alignment.
    EXPECT_EQ(m->attr(0), old);

    // 0x8000: handled, nothing changed, no step.
    host.dropSteps();
    host.stringAnswer = static_cast<int32_t>(0x8000);
    host.editAttr = nullptr;
    host.editActiveStrings(nullptr);
    EXPECT_TRUE(host.steps.empty());
}

// A read document anchors each text mesh on its string's alignment: the
// swapped string's alignment moves the anchor the same way at once, and the
// step's undo gives the old anchor back.
TEST_F(DrafterEdit, EditedStringsMoveTheMeshAnchorToTheirAlignmentAndUndoGivesItBack)
{
    std::unique_ptr<UndoAry> a(doc.newStringUnit(PointF(0, 0), PointF(0, 0), "abc", nullptr, nullptr, true, true));
    UnitMesh *m = newestMesh(doc);
    // Sets up a right-aligned text. The alignment is a plain field, so the anchor has to be
    // brought into line by the call below.
    static_cast<AttrString *>(m->attr(0))->alignment = 2;
    anchorTextMesh(*m);
    ASSERT_FLOAT_EQ(m->anchorX, 1.0f);
    // Alignment works across the text only; the vertical anchor must come through the edit
    // unchanged.
    const float anchorY = m->anchorY;
    host.stringAnswer = 0x8001;
    host.editAttr = [](Attr *attr) -> Attr * {
        auto *clone = static_cast<AttrString *>(attr->cloneAttr());
        clone->alignment = 0;
        return clone;
    };
    host.dropSteps();
    host.editActiveStrings(nullptr);
    ASSERT_EQ(host.steps.size(), 1u);
    EXPECT_EQ(static_cast<AttrString *>(m->attr(0))->alignment, 0);
    // Alignment 2 stands at anchor 1.0 and alignment 0 at 0.0. The anchor must follow in the same
    // edit, not at the next reading of the document.
    EXPECT_FLOAT_EQ(m->anchorX, 0.0f);
    EXPECT_FLOAT_EQ(m->anchorY, anchorY);
    host.steps[0]->Do();
    EXPECT_EQ(static_cast<AttrString *>(m->attr(0))->alignment, 2);
    EXPECT_FLOAT_EQ(m->anchorX, 1.0f);
}

// A text laid out flat (no correction flag) keeps the scale its frame has
// to its text when an edit changes the text's size: the frame is laid out
// again around the anchor of the new alignment, so the glyphs keep their
// proportions; undo gives the old frame back.
TEST_F(DrafterEdit, AnEditLaysAFlatTextsFrameOutForTheNewText)
{
    const std::vector<StrokeTest::FakeLine> oneLine = {{60, 20, 0, 16, 4}};     // 60 x 20
    const std::vector<StrokeTest::FakeLine> twoLines = {{100, 20, 0, 16, 4}, {80, 20, 0, 16, 4}}; // 100 x 36
    // The expected size is the new text's size times the scale the frame had to the old text. At
    // twice the size, 60 by 20 sits in 120 by 40, and the new 100 by 36 must then get 200 by 72.
    // With the text unchanged the frame stays at 120 by 40.
    const struct {
        const char *what;
        float scale;      // the frame against its text before the edit
        int32_t alignment; // of the edited text: the edge that stays
        bool longer;      // the edited text's size changes
        uint8_t flag;     // the correction flag
        float width, height;
    } cases[] = {
        {"at its size, left", 1, 0, true, 0, 100, 36},
        {"at its size, right", 1, 2, true, 0, 100, 36},
        {"at its size, centred", 1, 1, true, 0, 100, 36},
        {"enlarged twice", 2, 0, true, 0, 200, 72},
        {"the same size", 2, 0, false, 0, 120, 40},
        {"corrected", 1, 0, true, 1, 100, 36},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The previous row may have left the two-line layout in place; the insert below needs the
        // text to measure 60 by 20.
        StrokeTest::FakeLayout::lines = oneLine;
        Basis d;
        host.setBasis(&d);
        std::unique_ptr<UndoAry> a(d.newStringUnit(PointF(0, 0), PointF(0, 0), "abc", nullptr, nullptr, true, true));
        UnitMesh *m = newestMesh(d);
        ASSERT_TRUE(m);
        m->setFlag(c.flag);
        // The frame the user gave it: 60 x 20 times the scale, top-left at
        // (100, 200).
        const float w0 = 60 * c.scale, h0 = 20 * c.scale;
        const PointF at[4] = {PointF(100, 200), PointF(100 + w0, 200), PointF(100 + w0, 200 + h0),
                              PointF(100, 200 + h0)};
        // The frame exists twice, as the corner slots and as the outer nodes, which are addressed
        // by row and then column. Both are set to the same rectangle so that the mesh starts out
        // undistorted.
        for (int i = 0; i < 4; ++i)
            m->slots[i]->setPosition(at[i], false, false);
        m->node(0, 0)->setPosition(at[0], false, false);
        m->node(0, 1)->setPosition(at[1], false, false);
        m->node(1, 1)->setPosition(at[2], false, false);
        m->node(1, 0)->setPosition(at[3], false, false);
        // Puts the vertical anchor in the middle, so a change in height spreads evenly up and
        // down.
        m->anchorY = 0.5f;
        const std::vector<PointF> before = corners(*m);

        // The callback is a plain function pointer, so its lambda cannot capture the row; a static
        // variable carries the alignment. It is assigned separately because the initialiser of a
        // static runs just once.
        static int32_t alignment;
        alignment = c.alignment;
        // The layout changes after the frame is set and before the edit, so the drafter sees a
        // text of another size than the one the frame was made for.
        if (c.longer)
            StrokeTest::FakeLayout::lines = twoLines;
        host.stringAnswer = 0x8001;
        host.editAttr = [](Attr *attr) -> Attr * {
            auto *clone = static_cast<AttrString *>(attr->cloneAttr());
            clone->alignment = alignment;
            return clone;
        };
        host.dropSteps();
        host.editActiveStrings(nullptr);
        ASSERT_EQ(host.steps.size(), 1u);

        const std::vector<PointF> after = corners(*m);
        // Opposite sides are measured separately, so a frame that got the right width on top but
        // became skewed would still fail.
        EXPECT_NEAR(after[1].x - after[0].x, c.width, 0.01);
        EXPECT_NEAR(after[3].y - after[0].y, c.height, 0.01);
        EXPECT_NEAR(after[2].x - after[3].x, c.width, 0.01);
        EXPECT_NEAR(after[2].y - after[1].y, c.height, 0.01);
        EXPECT_EQ(m->getFlag(), c.flag);
        // The edge of the alignment stays, and the middle across.
        const float keep = c.alignment == 0 ? 0.0f : c.alignment == 1 ? 0.5f : 1.0f;
        // For right alignment the old right edge is 100 + 60 = 160. The new frame is 100 wide and
        // must start at 60 to end there again. Centred, the point that stays is 130.
        EXPECT_NEAR(after[0].x + keep * c.width, before[0].x + keep * w0, 0.01);
        // At scale 1 the middle lies at 210. A height of 36 puts the new top at 192 and the bottom
        // at 228.
        EXPECT_NEAR(after[0].y + c.height / 2, before[0].y + h0 / 2, 0.01);
        host.steps[0]->Do(); // undo
        const std::vector<PointF> undone = corners(*m);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(undone[i].x, before[i].x) << i;
            EXPECT_FLOAT_EQ(undone[i].y, before[i].y) << i;
        }
        // The steps refer to objects of this row's document, so they are dropped, and the drafter
        // is moved back to the fixture's document, before the local one goes out of scope.
        host.dropSteps();
        host.editAttr = nullptr;
        host.setBasis(&doc);
    }
}

TEST_F(DrafterEdit, EditTextsClearsNamesSetsTextsAndReportsAFontChangeOnce)
{
    TextAttrSet latin;
    // The mask tells which fields of the set count; just the face is given here.
    latin.chip.mask = TextChip::GroupFace;
    latin.chip.face.set("Arial");
    std::unique_ptr<UndoAry> a(doc.newStringUnit(PointF(0, 0), PointF(0, 0), "abc", &latin, "name", false, true));
    std::unique_ptr<UndoAry> b(doc.newStringUnit(PointF(0, 50), PointF(0, 50), "de", &latin, "other", false, true));
    host.selectAll(nullptr, false);
    host.dropSteps();
    // One new text for each selected mesh. The first holds double-byte Japanese characters, which
    // the Latin face cannot show, so the drafter has to change the font and tell the user.
    host.newTexts = {"\x82\xa0\x82\xa2", "xyz"}; // a Japanese text, then a Latin one
    // The string answer is still 0, so the edit goes past editStrings to editTexts.
    host.editActiveStrings(nullptr);
    EXPECT_EQ(host.textCalls, 1);
    EXPECT_EQ(host.fontMessages, 1);
    // Both texts, both cleared names and the font change belong to a single step.
    ASSERT_EQ(host.steps.size(), 1u);
    std::vector<std::string> texts, names;
    for (Base *o = doc.oldest(); o; o = doc.newerThan(o))
        if (o->kind() == KindUnitMesh) {
            String t;
            static_cast<AttrString *>(static_cast<Unit *>(o)->attr(0))->plainText(t);
            texts.push_back(t.c_str());
            names.push_back(o->getName() ? o->getName() : "");
        }
    ASSERT_EQ(texts.size(), 2u);
    // The names are cleared along with the new texts. A null name is collected as an empty string
    // here.
    EXPECT_EQ(names, (std::vector<std::string>{"", ""}));
    // The selection's order is the ring's, newest first.
    EXPECT_TRUE((texts == std::vector<std::string>{"\x82\xa0\x82\xa2", "xyz"}) ||
                (texts == std::vector<std::string>{"xyz", "\x82\xa0\x82\xa2"}));
    host.steps[0]->Do();
    for (Base *o = doc.oldest(); o; o = doc.newerThan(o)) {
        // Undo must restore the names as well as the texts.
        if (o->kind() == KindUnitMesh) {
            EXPECT_NE(o->getName(), nullptr);
        }
    }
}

// ---- clipboard ---------------------------------------------------------------

namespace {

// One unit of each content kind: a bezier with a colour, a bezier with a
// string, a bare bezier, a mesh with a string, a mesh with a bitmap.
void everyKind(Basis &d)
{
    // Puts four points on a horizontal line and gives the unit a name that tells its content. An
    // attribute is linked into the document before the unit refers to it.
    auto bez = [&d](float y, Attr *a) {
        auto *u = new UnitBez(point(d, 0, y), point(d, 3, y), point(d, 7, y), point(d, 10, y));
        d.link(u);
        if (a) {
            d.link(a);
            u->setAttr(a, 0);
        }
        u->setName(a ? (a->kind() == KindAttrColor ? "bez-colour" : "bez-string") : "bez-bare");
    };
    bez(0, new AttrColor(nullptr, nullptr, 1.0f));
    bez(10, new AttrString);
    bez(20, nullptr);
    UnitMesh *m = StrokeTest::squareMesh(d, 0, 30, 10, 10, false);
    auto *s = new AttrString;
    d.link(s);
    m->setAttr(s, 0);
    m->setName("mesh-string");
    UnitMesh *pm = StrokeTest::squareMesh(d, 0, 50, 10, 10, false);
    // A picture takes two linked objects: the bitmap object and the attribute that refers to it.
    // The filter therefore has two things to remove when the mesh goes.
    auto *object = new Bitmap(new FBitmapRGB(4, 4, 0, 8, true));
    d.link(object);
    auto *ba = new AttrBitmap(object);
    d.link(ba);
    pm->setAttr(ba, 0);
    pm->setName("mesh-bitmap");
}

// Lists the units in creation order by name, with a plus for those that still have an attribute.
// One string then shows which units stayed and which lost their attribute.
std::string kept(Basis &d)
{
    std::string out;
    for (Base *o = d.oldest(); o; o = d.newerThan(o))
        if (o->isUnit()) {
            const Unit *u = static_cast<Unit *>(o);
            out += std::string(out.empty() ? "" : " ") + (u->getName() ? u->getName() : "?") + (u->attr(0) ? "+" : "");
        }
    return out;
}

int count(Basis &d, bool (*test)(const Base *))
{
    int n = 0;
    for (Base *o = d.oldest(); o; o = d.newerThan(o))
        n += test(o);
    return n;
}

} // namespace

TEST(DrafterPaste, TheContentFilterByMode)
{
    // Modes -1 and 7 keep everything. Mode 0 keeps the beziers, stripped of their attributes; 1
    // keeps beziers with a string, 2 units with a colour or a picture, and 3 meshes with a string.
    // The numbers count what must be left: the full set has four attributes, since the two strings
    // are separate.
    struct Row {
        int mode;
        const char *units;
        int attrs, bitmaps;
    } rows[] = {
        {-1, "bez-colour+ bez-string+ bez-bare mesh-string+ mesh-bitmap+", 4, 1},
        {0, "bez-colour bez-string bez-bare", 0, 0},
        {1, "bez-string+", 1, 0},
        {2, "bez-colour+ mesh-bitmap+", 2, 1},
        {3, "mesh-string+", 1, 0},
        {7, "bez-colour+ bez-string+ bez-bare mesh-string+ mesh-bitmap+", 4, 1},
    };
    for (const Row &r : rows) {
        Basis d;
        everyKind(d);
        Drafter::filterPasted(d, r.mode);
        EXPECT_EQ(kept(d), r.units) << r.mode;
        EXPECT_EQ(count(d, [](const Base *o) { return o->isAttr(); }), r.attrs) << r.mode;
        EXPECT_EQ(count(d, [](const Base *o) { return o->kind() == KindBitmap; }), r.bitmaps) << r.mode;
        // Every point left is used.
        for (Base *o = d.oldest(); o; o = d.newerThan(o)) {
            if (o->isPt()) {
                // Dropping a unit has to drop the points that nothing else uses, otherwise they
                // would stay behind unseen.
                EXPECT_GT(o->referrerCount(), 0) << r.mode;
            }
        }
        // The filtered document still saves and reads.
        std::unique_ptr<Basis> copy(d.duplicate());
        // Duplicating goes through save and read, and reading drops unused objects. Equal counts
        // therefore show that the filter left none of them behind.
        EXPECT_EQ(copy->objectCount(), d.objectCount()) << r.mode;
    }
}

TEST_F(DrafterEdit, PastedRoadsTakeTheTargetsNumbers)
{
    Basis foreign;
    std::vector<UnitBez *> p1 = path(foreign, 1), p2 = path(foreign, 1, 40);
    auto *r1 = new AttrRoad(1, 0), *r2 = new AttrRoad(1, 0);
    // Each road lists the other by number, so renumbering has to change the lists along with the
    // numbers.
    r1->roadNumber = 5;
    r2->roadNumber = 9;
    r1->numberList.append(9);
    r1->numberList.append(77); // names no pasted road
    r2->numberList.append(5);
    foreign.link(r1);
    foreign.link(r2);
    p1[0]->setAttr(r1, 0);
    p2[0]->setAttr(r2, 0);
    clip.strokes.reset(foreign.duplicate());
    // New numbers continue from the target's counter, so the two roads become 101 and 102 and
    // cannot collide with roads already there.
    doc.roadCounter = 100;
    host.paste(nullptr, nullptr, nullptr, nullptr, true);
    std::vector<AttrRoad *> roads;
    for (Base *o = doc.oldest(); o; o = doc.newerThan(o))
        if (o->kind() == KindAttrRoad)
            roads.push_back(static_cast<AttrRoad *>(o));
    ASSERT_EQ(roads.size(), 2u);
    std::vector<int> numbers = {roads[0]->roadNumber, roads[1]->roadNumber};
    // Which road gets which number is not part of the rule, so the numbers are compared in sorted
    // order.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{101, 102}));
    for (AttrRoad *r : roads) {
        // The entry 77 has no counterpart among the pasted roads and must go, since in the target
        // it could name an unrelated road. The remaining entry is translated to the other road's
        // new number.
        ASSERT_EQ(r->numberList.count, 1);
        const int other = r == roads[0] ? roads[1]->roadNumber : roads[0]->roadNumber;
        EXPECT_EQ(r->numberList[0], other);
    }
}

TEST_F(DrafterEdit, PastePlacementFollowsTheFrame)
{
    Basis foreign;
    path(foreign, 1, 0); // points 0..10 x 0..2
    // The pasted bounds run from 0 to 10 with their centre at 5. Moving that centre to 150 puts
    // the left edge at 145, and moving it to 50 gives 45. The bounds shrunk to half run from 2.5
    // to 7.5, so a frame starting at 7.5 just touches them and the strokes stay. The last frame
    // has its corners swapped and must act like the fourth.
    struct Row {
        bool frame;
        FloatRect f;
        bool at;
        PointF where;
        float minX;
    } rows[] = {
        {false, FloatRect(), false, {}, 0},                           // no frame: stays
        {true, FloatRect(-100, -100, 100, 100), false, {}, 0},        // meets the frame: stays
        {true, FloatRect(7.5f, -10, 20, 10), false, {}, 0},           // touches the half bounds
        {true, FloatRect(100, 100, 200, 200), false, {}, 145},        // centre to the frame's centre
        {true, FloatRect(100, 100, 200, 200), true, {50, 50}, 45},    // to at
        {true, FloatRect(200, 200, 100, 100), false, {}, 145},        // normalised
    };
    for (const Row &r : rows) {
        Basis target;
        Host h;
        h.setBasis(&target);
        clip.strokes.reset(foreign.duplicate());
        // The position and the frame are optional pointers; null means not given.
        h.paste(nullptr, r.at ? &r.where : nullptr, nullptr, r.frame ? &r.f : nullptr, true);
        float minX = 1e9f;
        for (Base *o = target.oldest(); o; o = target.newerThan(o))
            if (o->isPt())
                minX = std::min(minX, static_cast<Pt *>(o)->position.x);
        EXPECT_FLOAT_EQ(minX, r.minX) << r.f.left;
        // The pasted unit alone is selected, whatever the placement.
        EXPECT_EQ(target.selection.count, 1);
        h.setBasis(nullptr);
    }
}

TEST_F(DrafterEdit, OwnStrokesPasteOnlyIntoTheirModeUnlessAPictureOrTextIsOffered)
{
    std::vector<UnitBez *> p = path(doc, 1);
    doc.select(p[0], false, true);
    doc.rebuildGuides();
    // Its address stands in for a window. Copying needs a non-null one to reach the clipboard.
    int marker = 0;
    host.copy(&marker);
    EXPECT_EQ(clip.strokeCopies, 1);
    EXPECT_EQ(host.copyMode, -1);
    EXPECT_GT(host.copyList.count, 0);
    EXPECT_TRUE(clip.copied.empty()) << "no string among the copies";

    // Own copy into the same document: pasted from copyList.
    const int before = units(doc);
    EXPECT_TRUE(host.canPaste());
    // The clipboard returns no document for own strokes, so the added unit can come only from
    // copyList.
    host.paste(nullptr, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(units(doc), before + 1);

    // Into a document of another mode: refused...
    Basis pictures(nullptr, 2);
    host.setBasis(&pictures);
    EXPECT_FALSE(host.canPaste());
    // ...unless a picture is offered too, which is then pasted.
    clip.bitmapWidth = 20;
    EXPECT_TRUE(host.canPaste());
    host.paste(nullptr, nullptr, nullptr, nullptr, true);
    UnitMesh *m = newestMesh(pictures);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->attr(0)->kind(), KindAttrBitmap);
    host.setBasis(&doc);

    // Text in a text document, centred.
    Basis texts(nullptr, 3);
    // Takes the picture away and offers text, while the own strokes stay on the clipboard.
    clip.bitmapWidth = 0;
    clip.text = "hello";
    host.setBasis(&texts);
    EXPECT_TRUE(host.canPaste());
    // The host can narrow what is pasted. The text stays on the clipboard and is taken by the same
    // call once kinds is back at -1.
    host.kinds = 1; // pictures only: the text is not taken
    host.paste(nullptr, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(units(texts), 0);
    host.kinds = -1;
    host.paste(nullptr, nullptr, nullptr, nullptr, true);
    m = newestMesh(texts);
    ASSERT_TRUE(m);
    EXPECT_EQ(static_cast<AttrString *>(m->attr(0))->alignment, 1);
    // Back to the fixture's document before the local ones are destroyed; TearDown would otherwise
    // detach the drafter from a document that is gone.
    host.setBasis(&doc);
}

TEST_F(DrafterEdit, CopyingOneTextOffersItsPlainText)
{
    std::unique_ptr<UndoAry> a(doc.newStringUnit(PointF(0, 0), PointF(0, 0), "abc", nullptr, nullptr, true, true));
    doc.rebuildGuides();
    int marker = 0;
    // A copy whose only content is one text also offers that text as plain characters, for
    // programs that cannot take strokes.
    host.copy(&marker);
    ASSERT_EQ(clip.copied.size(), 1u);
    EXPECT_EQ(clip.copied[0], "abc");
    host.copy(nullptr);
    EXPECT_EQ(clip.copied.size(), 1u) << "without a window nothing goes to the clipboard";
}

TEST_F(DrafterEdit, ClearRemovesTheSelectionWithUndo)
{
    std::vector<UnitBez *> p = path(doc, 2);
    const int before = doc.objectCount();
    // The first unit shares its end point with the second. That point has to stay for the unit
    // that remains, so the test asks for fewer objects and not for a fixed number.
    doc.select(p[0], false, true);
    host.clear(nullptr, true);
    EXPECT_LT(doc.objectCount(), before);
    EXPECT_EQ(doc.selection.count, 0);
    ASSERT_EQ(host.steps.size(), 1u);
    host.steps[0]->Do();
    // Undo brings back the points as well as the unit, so the full count returns.
    EXPECT_EQ(doc.objectCount(), before);
}

TEST_F(DrafterEdit, TheCopyBufferRendersAsADocumentOfCopies)
{
    // Tried before anything was copied, so that an empty buffer is covered as well as a filled
    // one.
    host.renderClipboard(nullptr, 7);
    EXPECT_EQ(clip.renderedObjects, -1) << "an empty buffer renders nothing";
    std::vector<UnitBez *> p = path(doc, 2);
    doc.select(p[0], false, false);
    doc.select(p[1], false, false);
    int marker = 0;
    host.copy(&marker);
    const int buffered = host.copyList.count;
    // The format number is passed through to the environment unchanged; the drafter does not
    // interpret it.
    host.renderClipboard(nullptr, 49321);
    EXPECT_EQ(clip.renderedFormat, 49321u);
    EXPECT_EQ(clip.renderedUnits, 2);
    EXPECT_EQ(clip.renderedObjects, 2 + 7) << "the units with their seven points";
    // Rendering works on copies of the buffered objects. If it used up the buffer, a second
    // request from the clipboard or a later paste would find nothing.
    EXPECT_EQ(host.copyList.count, buffered) << "the buffer stays";
    host.renderClipboard(nullptr, 1); // again: the buffer was not used up
    EXPECT_EQ(clip.renderedUnits, 2);
}

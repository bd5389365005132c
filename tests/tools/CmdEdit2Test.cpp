// The point-editing command on a real document inside a tool host, driven
// through the host's entries: selecting by click and band, moving, scaling,
// turning and reshaping, the move throttle, the shape command hand-over,
// and each gesture as one host step that undoes to the same record.
#include "framework/tools/CmdEdit2.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/BuffArc.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitMesh.h"
#include "framework/tools/Pinsel.h"

#include "framework/tools/PinselCommands.h"
#include "framework/tools/PinselReadouts.h"
#include "tests/stroke/PathKit.h"
#include "tests/tools/KeepingHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using P = TmpPoint<float>;

// The host's drawing tool: its stroke command is the edit command.
class EditTool : public Pinsel::Cmd {
public:
    explicit EditTool(FStroke::Cmd *path) : path(path) {}
    FStroke::Cmd *pathCommand() override { return path; }
    FStroke::Cmd *path;
};

// A shape command that logs what it is handed; it tracks from its press to
// its release.
class LogShape : public FStroke::Cmd {
public:
    void buttonDown(void *, Drafter &, const PointF &p) override
    {
        log.push_back("down " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        tracking = 1;
    }
    void buttonUp(void *, Drafter &, const PointF &) override
    {
        log.push_back("up");
        tracking = 0;
    }
    void mouseMove(void *, Drafter &, const PointF &) override
    {
        if (tracking)
            log.push_back("move");
    }
    void reset() override { log.push_back("reset"); }
    std::vector<std::string> log;
};

// A straight path along y through the x values, handles at the thirds.
std::vector<UnitBez *> straight(Basis &doc, float y, std::initializer_list<float> xs)
{
    std::vector<UnitBez *> units;
    std::vector<float> x(xs);
    Pt *start = StrokeTest::point(doc, x[0], y);
    for (size_t i = 1; i < x.size(); ++i) {
        const float a = x[i - 1], b = x[i];
        Pt *h1 = StrokeTest::point(doc, a + (b - a) / 3, y), *h2 = StrokeTest::point(doc, a + 2 * (b - a) / 3, y);
        Pt *end = StrokeTest::point(doc, b, y);
        auto *u = new UnitBez(start, h1, h2, end);
        doc.link(u);
        if (!units.empty())
            units.back()->linkAfter(u);
        units.push_back(u);
        start = end;
    }
    return units;
}

struct Bench {
    Bench() : root(256, 256), host(&root), edit(nullptr, nullptr), tool(&edit)
    {
        root.addLayer(new FBitmap8Bit(64, 64, 0), false);
        first = StrokeTest::path(doc, 2, 0);   // (0, 0) to (20, 0), handles at y = 2
        line = straight(doc, 40, {0, 10, 20}); // flat, handles on the line
        mesh = StrokeTest::squareMesh(doc, 100, 100, 50, 50, true);
        for (UnitBez *u : {first[0], first[1], line[0], line[1]}) {
            AttrColor *c = new AttrColor(nullptr, nullptr, 1.0f);
            doc.link(c);
            u->setAttr(c, 0);
        }
        host.drafter.setBasis(&doc);
        host.setCommand(&tool, 0);
        host.drafter.setCommand(&edit);
    }
    ~Bench()
    {
        host.drafter.setCommand(nullptr);
        host.drafter.setBasis(nullptr);
    }
    void press(float x, float y) { host.buttonDown(&view, P(x, y), 0xFFFF, 0, 0); }
    void move(float x, float y) { host.mouseMove(&view, P(x, y), 0xFFFF, 0, 0); }
    void release(float x, float y) { host.buttonUp(&view, P(x, y), 0xFFFF, 0, 0); }
    void idle() { host.onIdle(nullptr); }
    void hold(int key) { host.keyDown(&view, key, 0); }
    void let(int key) { host.keyUp(&view, key, 0); }
    // A drag with an idle event after every move.
    void drag(P from, P to)
    {
        press(from.x, from.y);
        idle();
        move(to.x, to.y);
        idle();
        release(to.x, to.y);
    }
    void select(const std::vector<UnitBez *> &units)
    {
        for (UnitBez *u : units)
            doc.select(u, false, false);
        doc.rebuildGuides();
    }
    std::string record()
    {
        BuffArc arc;
        doc.save(arc);
        return std::string(reinterpret_cast<const char *>(arc.data()), static_cast<size_t>(arc.size()));
    }
    bool selected(Base *o) { return doc.activeList().find(o) >= 0; }
    const Pinsel::Info *readout(int32_t kind)
    {
        for (int i = 0; i < host.readouts.count; ++i)
            if (host.readouts.items[i] && host.readouts.items[i]->kind() == kind)
                return host.readouts.items[i];
        return nullptr;
    }
    // The last gesture was one host step whose undo gives before back and
    // whose redo gives after again.
    void expectOneStep(size_t steps, const std::string &before)
    {
        ASSERT_EQ(host.taken.size(), steps);
        FBitmap::UndoAry *step = host.taken.back();
        ASSERT_EQ(step->count, 1);
        EXPECT_NE(dynamic_cast<FBitmap::UndoPath *>(step->items[0]), nullptr);
        const std::string after = record();
        step->toggle(true);
        const std::string undone = record();
        size_t at = 0;
        while (at < undone.size() && at < before.size() && undone[at] == before[at])
            ++at;
        EXPECT_TRUE(undone == before) << "undo differs at " << at << " of " << before.size() << "/" << undone.size()
                                      << (at < before.size() ? before.substr(at).substr(0, 60) : "") << " vs "
                                      << (at < undone.size() ? undone.substr(at).substr(0, 60) : "");
        step->toggle(true);
        EXPECT_TRUE(record() == after) << "redo";
    }

    int view = 0;
    Basis doc;
    FBitmapRoot root;
    KeepingHost host;
    CmdEdit2 edit;
    EditTool tool;
    std::vector<UnitBez *> first, line;
    UnitMesh *mesh;
};

void expectAt(const Pt *p, float x, float y)
{
    EXPECT_NEAR(p->position.x, x, 1e-3);
    EXPECT_NEAR(p->position.y, y, 1e-3);
}

TEST(CmdEdit2, AClickSelectsAWholePathAndADragMovesIt)
{
    Bench b;
    std::string before = b.record();
    b.press(5, 1); // on the first segment; nothing selected yet
    EXPECT_TRUE(b.edit.moving);
    EXPECT_TRUE(b.selected(b.first[0]));
    EXPECT_TRUE(b.selected(b.first[1]));
    b.idle();
    b.move(8, 11);
    b.idle();
    b.release(8, 11);
    expectAt(b.first[0]->point(0), 3, 10);
    expectAt(b.first[1]->point(3), 23, 10);
    b.expectOneStep(1, before);

    // A click on empty space clears the selection, as one more step.
    before = b.record();
    b.press(60, 60);
    b.release(60, 60);
    EXPECT_EQ(b.doc.activeList().count, 0);
    b.expectOneStep(2, before);
}

TEST(CmdEdit2, ShiftPressOnASelectedUnitIsABandAndAClickTogglesThePath)
{
    Bench b;
    b.select(b.first);
    const std::string before = b.record();
    b.hold(2000);
    b.press(5, 1);
    EXPECT_FALSE(b.edit.moving);
    b.idle();
    b.move(30, 30);
    b.idle();
    expectAt(b.first[0]->point(0), 0, 0);
    EXPECT_EQ(b.first[0]->point(0)->workPosition, P(0, 0));
    b.move(5, 2); // back near the press: a click
    b.idle();
    b.release(5, 2);
    b.let(2000);
    expectAt(b.first[0]->point(0), 0, 0);
    EXPECT_FALSE(b.selected(b.first[0]));
    EXPECT_FALSE(b.selected(b.first[1]));
    b.expectOneStep(1, before);

    // And on again, keeping what else is selected.
    b.doc.select(b.mesh, false, false);
    b.hold(2000);
    b.press(15, 1);
    b.release(15, 1);
    b.let(2000);
    EXPECT_TRUE(b.selected(b.first[0]));
    EXPECT_TRUE(b.selected(b.first[1]));
    EXPECT_TRUE(b.selected(b.mesh));
}

TEST(CmdEdit2, ABandSelectsThePathsOfTheNodesItCatchesOrElseTheUnitsItMeets)
{
    Bench b;
    // Nodes (0, 0) and (10, 0) of the first path; the handles at y = 2 and
    // the flat line's units are outside.
    std::string before = b.record();
    b.drag(P(12, -5), P(-1, 1)); // pressed on empty space
    EXPECT_TRUE(b.selected(b.first[0]));
    EXPECT_TRUE(b.selected(b.first[1]));
    EXPECT_FALSE(b.selected(b.line[0]));
    EXPECT_FALSE(b.selected(b.mesh));
    b.expectOneStep(1, before);

    // A band holding only the mesh's inner handles and part of its frame:
    // no node point, so the unit it meets.
    before = b.record();
    b.drag(P(140, 140), P(110, 110));
    EXPECT_FALSE(b.selected(b.first[0]));
    EXPECT_TRUE(b.selected(b.mesh));
    EXPECT_EQ(b.doc.activeList().count, 1);
    expectAt(b.mesh->point(0), 100, 100); // the press hit nothing to move
    b.expectOneStep(2, before);

    // A band catching the line's end node and meeting the first path's
    // second segment (only its handle inside): the node's path only.
    b.drag(P(25, 45), P(15, 1)); // pressed on empty space
    EXPECT_TRUE(b.selected(b.line[0]));
    EXPECT_TRUE(b.selected(b.line[1]));
    EXPECT_FALSE(b.selected(b.first[1]));
    EXPECT_FALSE(b.selected(b.mesh));
}

struct ReshapeCase {
    const char *name;
    bool selectTool;
    bool shift;
    P to;
    P end; // where the dragged end lands
};

TEST(CmdEdit2, AnEndOfASingleSegmentDragsWithItsHandle)
{
    const ReshapeCase cases[] = {
        {"select tool: held level", true, false, P(30, 7), P(30, 0)},
        // Held from the other end, (0, 0).
        {"select tool: held upright", true, false, P(3, 20), P(0, 20)},
        {"select tool: held at 45 degrees", true, false, P(20, 14), P(14, 14)},
        {"select tool with Shift: free", true, true, P(30, 7), P(30, 7)},
        {"drawing tool: free", false, false, P(30, 7), P(30, 7)},
        {"drawing tool with Shift: held", false, true, P(30, 7), P(30, 0)},
    };
    for (const ReshapeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.edit.invertedShift = c.selectTool ? 1 : 0;
        b.select({b.first[0]});
        const std::string before = b.record();
        b.move(10, 0);
        EXPECT_EQ(b.host.cursorSlots[1], 1024 + 7); // one segment: its ends
        b.press(10, 0);                             // the segment's end (point 3)
        EXPECT_TRUE(b.edit.reshape);
        b.idle();
        if (c.shift) // a Shift press would start a band
            b.hold(2000);
        b.move(c.to.x, c.to.y);
        b.idle();
        b.release(c.to.x, c.to.y);
        if (c.shift)
            b.let(2000);
        const P d = c.end - P(10, 0);
        expectAt(b.first[0]->point(3), c.end.x, c.end.y);
        expectAt(b.first[0]->point(2), 7 + d.x, 2 + d.y);
        expectAt(b.first[0]->point(0), 0, 0);
        expectAt(b.first[0]->point(1), 3, 2);
        b.expectOneStep(1, before);
    }
}

TEST(CmdEdit2, AScaleDragLevelWithTheAnchorKeepsThatAxis)
{
    Bench b;
    b.select(b.line); // flat: its box has no height
    const std::string before = b.record();
    b.press(20, 40); // the far end; the anchor is (0, 40)
    EXPECT_TRUE(b.edit.scaleOrReshape);
    EXPECT_FALSE(b.edit.reshape);
    EXPECT_EQ(b.edit.anchor, P(0, 40));
    b.idle();
    b.move(40, 60);
    b.idle();
    const auto *rate = static_cast<const Pinsel::InfoRate *>(b.readout(11));
    ASSERT_NE(rate, nullptr);
    EXPECT_FLOAT_EQ(rate->x, 2);
    EXPECT_FLOAT_EQ(rate->y, 1);
    expectAt(b.line[1]->point(3), 20, 40); // stored: unchanged until the release
    b.release(40, 60);
    expectAt(b.line[0]->point(0), 0, 40);
    expectAt(b.line[0]->point(3), 20, 40);
    expectAt(b.line[1]->point(3), 40, 40);
    b.expectOneStep(1, before);

    // A corner of a box: both axes scale about the opposite corner.
    Bench m;
    m.doc.select(m.mesh, false, true);
    m.doc.rebuildGuides();
    m.drag(P(150, 150), P(200, 175));
    expectAt(m.mesh->point(2), 200, 175);
    expectAt(m.mesh->point(0), 100, 100);
}

TEST(CmdEdit2, ShiftTurnsInStepsOf45DegreesAndShowsTheAngleNegated)
{
    Bench b;
    b.select(b.line); // points average (10, 40)
    const std::string before = b.record();
    b.hold(2001);
    b.press(20, 40);
    EXPECT_TRUE(b.edit.rotate);
    EXPECT_EQ(b.edit.anchor, P(10, 40));
    b.idle();
    b.hold(2000);
    b.move(20, 49); // 42 degrees clockwise on screen
    b.idle();
    const auto *degree = static_cast<const Pinsel::InfoDegree *>(b.readout(12));
    ASSERT_NE(degree, nullptr);
    EXPECT_NEAR(degree->value, -45, 1e-3);
    b.release(20, 49);
    b.let(2000);
    b.let(2001);
    const float r = 10 * std::sqrt(0.5f);
    expectAt(b.line[1]->point(3), 10 + r, 40 + r);
    expectAt(b.line[0]->point(0), 10 - r, 40 - r);
    expectAt(b.line[0]->point(3), 10, 40);
    b.expectOneStep(1, before);
}

TEST(CmdEdit2, OneMovePerIdleAndStoredPositionsOnlyAtTheRelease)
{
    Bench b;
    b.select(b.first);
    b.press(5, 1); // a selected unit: the move mode
    ASSERT_TRUE(b.edit.moving);
    b.idle();
    Pt *p = b.first[0]->point(0);
    const P moves[5] = {P(6, 1), P(7, 1), P(8, 1), P(9, 1), P(10, 3)};
    for (const P &m : moves)
        b.move(m.x, m.y);
    EXPECT_EQ(p->workPosition, P(1, 0)); // the first move only
    EXPECT_EQ(p->position, P(0, 0));
    b.idle();
    EXPECT_EQ(p->workPosition, P(5, 2)); // the fifth, skipping the others
    EXPECT_EQ(p->position, P(0, 0));
    b.idle(); // nothing waits
    EXPECT_EQ(p->workPosition, P(5, 2));
    const auto *dist = static_cast<const Pinsel::InfoDist *>(b.readout(7));
    ASSERT_NE(dist, nullptr);
    EXPECT_FLOAT_EQ(dist->x, 5);
    EXPECT_FLOAT_EQ(dist->y, 2);
    b.move(11, 1);
    b.move(12, 1); // waits: no idle since the last processed move
    b.release(12, 1);
    expectAt(p, 6, 0);
    EXPECT_EQ(b.host.taken.size(), 1u);
}

TEST(CmdEdit2, AShapeCommandDrawsWhereTheSelectionIsNotHit)
{
    Bench b;
    LogShape shape;
    b.edit.setShapeCommand(&shape);
    b.host.drafter.setCommand(nullptr);
    b.host.drafter.setCommand(&b.edit); // reset reaches the shape command
    EXPECT_EQ(shape.log, (std::vector<std::string>{"reset"}));
    b.select({b.line[0], b.line[1]});
    const std::string before = b.record();

    // On an unselected unit: the shape command's press, drag and release.
    b.press(5, 1);
    EXPECT_EQ(shape.log.back(), "down 5,1");
    EXPECT_TRUE(b.edit.isTracking());
    EXPECT_FALSE(b.edit.tracking);
    b.idle();
    b.move(9, 9);
    b.idle();
    b.release(9, 9);
    EXPECT_EQ(shape.log, (std::vector<std::string>{"reset", "down 5,1", "move", "up"}));
    EXPECT_TRUE(b.record() == before);
    EXPECT_TRUE(b.host.taken.empty());

    // On a selected unit, and on a grab point: the edit.
    b.press(5, 40);
    EXPECT_TRUE(b.edit.moving);
    b.release(5, 40);
    b.press(20, 40);
    EXPECT_TRUE(b.edit.scaleOrReshape);
    b.release(20, 40);
    EXPECT_EQ(shape.log.size(), 4u);
    b.edit.setShapeCommand(nullptr);
}

struct MeshGrabCase {
    const char *name;
    uint8_t flag, mode;
    bool ctrl;
    bool grabs;
};

TEST(CmdEdit2, AFlaggedMeshBlocksGrabbingUnlessCtrlAndModeZero)
{
    const MeshGrabCase cases[] = {
        {"plain mesh", 0, 0, false, true},
        {"flag", 1, 0, false, false},
        {"flag with Ctrl", 1, 0, true, true},
        {"flag and mode with Ctrl", 1, 1, true, false},
    };
    for (const MeshGrabCase &c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.mesh->correctionFlag = c.flag;
        b.mesh->textMode = c.mode;
        b.doc.select(b.mesh, false, true);
        b.doc.rebuildGuides();
        if (c.ctrl)
            b.hold(2001);
        b.press(150, 150);
        EXPECT_EQ(b.edit.grabbedPoint != nullptr, c.grabs);
        EXPECT_EQ(b.edit.scaleOrReshape || b.edit.rotate, c.grabs);
        EXPECT_EQ(b.edit.moving != 0, !c.grabs); // the unit itself is hit
        b.release(150, 150);
        if (c.ctrl)
            b.let(2001);
    }
}

struct HoverCase {
    const char *name;
    bool selectFirst, single, ctrl, shape;
    P at;
    int32_t cursor; // host cursor slot 1; 0 for kind 1
};

TEST(CmdEdit2, HoverCursorsFollowWhatIsUnderThePointer)
{
    const HoverCase cases[] = {
        {"a node of a selected path", true, false, false, false, P(10, 0), 1024 + 6},
        {"the end of a single selected segment", true, true, false, false, P(0, 0), 1024 + 7},
        {"a node with Ctrl", true, false, true, false, P(10, 0), 1024 + 8},
        {"a selected unit", true, false, false, false, P(5, 1), 1024 + 2},
        {"an unselected unit", false, false, false, false, P(5, 41), 1024 + 2},
        {"an unselected unit under a drawing tool", false, false, false, true, P(5, 41), 0},
        {"empty space", true, false, false, false, P(60, 60), 0},
    };
    for (const HoverCase &c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        LogShape shape;
        if (c.shape)
            b.edit.setShapeCommand(&shape);
        if (c.selectFirst)
            b.select(c.single ? std::vector<UnitBez *>{b.first[0]} : b.first);
        if (c.ctrl)
            b.hold(2001);
        b.host.cursorSlots[1] = 0;
        b.move(c.at.x, c.at.y);
        EXPECT_EQ(b.host.cursorSlots[1], c.cursor);
        const auto *where = static_cast<const Pinsel::InfoPoint *>(b.readout(4));
        ASSERT_NE(where, nullptr);
        EXPECT_EQ(where->x, c.at.x);
        b.edit.setShapeCommand(nullptr);
    }
}

TEST(CmdEdit2, TheGridHoldsTheSelectionsCornerAndShiftKeepsTheLongerAxis)
{
    {
        Bench b;
        b.host.drafter.setGrid(10, 10, true);
        b.drag(P(5, 1), P(13, 4)); // the corner (0, 0) would go to (8, 3)
        expectAt(b.first[0]->point(0), 10, 0);
        expectAt(b.first[1]->point(3), 30, 0);
    }
    {
        Bench b;
        b.press(5, 1);
        b.idle();
        b.hold(2000);
        b.move(9, 12); // down more than across
        b.idle();
        b.release(9, 12);
        b.let(2000);
        expectAt(b.first[0]->point(0), 0, 11);
        expectAt(b.first[0]->point(1), 3, 13);
    }
}

} // namespace

// The album's drawing tools: what build makes and refreshes (commands,
// colour attribute, shape settings), their parameters, and drawing through a
// tool host whose current command is a tool's: press, moves with the idle
// events between them, release, one raster step undone to the same document.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/stroke/AttrColor.h"
#include "framework/tools/CmdEdit2.h"
#include "framework/tools/CmdFan2.h"
#include "framework/tools/CmdRect.h"
#include "framework/tools/YCmdBase.h"

#include "tests/tools/KeepingHost.h"
#include "tests/tools/ShapeKit.h"

#include <gtest/gtest.h>

#include <memory>

using namespace QZ;
using ShapeKit::PointF;

namespace {

// Exercises the drawing tools from two sides: some tests call build and read the attribute and
// shape command it filled, the others make the built command current on a host and send it pointer
// and key events. Settings travel from the tool's parameters and the colour through build into the
// shape command, and from there, event by event, into the segments and the undo step the host
// collects. Parameters therefore go in before build, and build comes before setCommand. Each tool
// is declared ahead of the Host that uses its command, so it is destroyed after it.
const FStroke::CatColor *colourOf(const FStroke::Cat *cat) { return dynamic_cast<const FStroke::CatColor *>(cat); }

// The cast is unchecked, so the command must really wrap a CmdEdit2. A null path command stays
// null, which is why callers test the result first.
FStroke::CmdEdit2 *editOf(Pinsel::CmdPathEdit2 *cmd) { return static_cast<FStroke::CmdEdit2 *>(cmd->pathCommand()); }

TEST(DrawingTools, BuildReusesItsCommandsAndRefreshesTheColour)
{
    YCmdPathLine tool;
    // Order is red, green, blue, extra. The second colour differs from the first in each slot it
    // is checked on, so a colour left over from the first build would show.
    const uint16_t red[4] = {0xFFFF, 0, 0, 0xFFFF}, green[4] = {0, 0x8000, 0, 0x1234};
    Pinsel::CmdPathEdit2 *first = tool.build(red, 65535.0f, 4.0f);
    ASSERT_NE(first, nullptr);
    // Kept for comparing addresses only: the second build replaces the category, so this pointer
    // must not be read through afterwards.
    const FStroke::CatColor *firstCat = tool.tool.category;
    // 32767.5 is half of 65535 and gives the opacity 0.5 checked below; the width 2.0 is halved
    // into two pen extents of 1.0.
    Pinsel::CmdPathEdit2 *second = tool.build(green, 32767.5f, 2.0f);
    EXPECT_EQ(second, first);
    FStroke::AttrColor *attr = tool.tool.attribute;
    ASSERT_NE(attr, nullptr);
    const FStroke::CatColor *cat = colourOf(attr->lineCat);
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat, tool.tool.category);
    EXPECT_NE(cat, firstCat); // the first one went (the sanitizers see it freed once)
    EXPECT_EQ(cat->FColor::kind, 2);
    EXPECT_EQ(cat->green, 0x8000);
    EXPECT_EQ(cat->extra, 0x1234);
    EXPECT_EQ(attr->fillCat, nullptr);
    EXPECT_FLOAT_EQ(attr->penExtent1, 1.0f);
    EXPECT_FLOAT_EQ(attr->penExtent2, 1.0f);
    EXPECT_EQ(attr->penStyle1, 0);
    EXPECT_EQ(attr->penStyle2, 0);
    EXPECT_FLOAT_EQ(attr->opacity, 0.5f);
    // An outline sets bits 0, 2 and 3; the filled oval in the next test sets bit 1 alone, so the
    // two masks share no bit.
    EXPECT_EQ(attr->mask, 0xD);

    // The wiring: edit command, its shape command and the wrapper around it.
    FStroke::CmdEdit2 *edit = editOf(first);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(first->shapeCommand, nullptr);
    EXPECT_EQ(first->shapeCommand, tool.tool.shapeWrapper);
    EXPECT_NE(dynamic_cast<Pinsel::CmdPathLine *>(first->shapeCommand), nullptr);
    // Tool, edit command and wrapper must all lead to one shape command object; otherwise settings
    // made through the tool would miss the shape that the events drive.
    EXPECT_EQ(edit->getShapeCommand(), tool.shapeCommand());
    EXPECT_EQ(first->shapeCommand->pathCommand(), tool.shapeCommand());
    EXPECT_EQ(tool.shapeCommand()->attribute, attr);
    EXPECT_EQ(edit->invertedShift, 0);
    EXPECT_EQ(first->compose, nullptr);
    EXPECT_TRUE(first->hasPathCommand());
    EXPECT_FALSE(first->isTracking());
    // The flag is set by hand, so no host or press is needed, and cleared again so that the next
    // build finds the command idle.
    tool.shapeCommand()->tracking = 1;
    EXPECT_TRUE(first->isTracking()); // the edit command tracks while its shape command does
    tool.shapeCommand()->tracking = 0;

    // No colour: opaque black.
    tool.build(nullptr, 0.0f, 1.0f);
    // Fetched anew from the attribute, because the build just above replaced the category that cat
    // pointed to.
    cat = colourOf(tool.tool.attribute->lineCat);
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->red, 0);
    EXPECT_EQ(cat->extra, 0xFFFF);
}

TEST(DrawingTools, FilledShapesPaintTheirFill)
{
    YCmdPathOval oval;
    const uint16_t blue[4] = {0, 0, 0xFFFF, 0xFFFF};
    oval.build(true, blue, 65535.0f, 6.0f);
    // The pointer is used again after the second build, so this test also leans on build updating
    // the attribute in place.
    FStroke::AttrColor *attr = oval.tool.attribute;
    // A filled shape has no pen: the width 6.0 passed to build is ignored here, while the outline
    // built below turns it into 3.0 on each side.
    EXPECT_FLOAT_EQ(attr->penExtent1, 0.0f);
    EXPECT_FLOAT_EQ(attr->penExtent2, 0.0f);
    EXPECT_EQ(attr->lineCat, nullptr);
    ASSERT_NE(colourOf(attr->fillCat), nullptr);
    EXPECT_EQ(colourOf(attr->fillCat)->blue, 0xFFFF);
    EXPECT_EQ(attr->mask, 2);
    EXPECT_FLOAT_EQ(attr->opacity, 1.0f);
    // And back to an outline: the same category slot moves.
    oval.build(false, blue, 65535.0f, 6.0f);
    EXPECT_EQ(attr->fillCat, nullptr);
    EXPECT_NE(attr->lineCat, nullptr);
    EXPECT_FLOAT_EQ(attr->penExtent1, 3.0f);
}

TEST(DrawingTools, ParametersReachTheShapeCommand)
{
    YCmdPathStar star;
    EXPECT_EQ(star.kind(), 6);
    EXPECT_EQ(star.getParam3(), 5);
    EXPECT_EQ(star.getParam5(), 50);
    // A percentage: 40 becomes the inner ratio 0.4 in the shape command, against the default of
    // 50.
    star.setParam5(40);
    star.setParam3(5);
    star.setParam4(9); // not a star parameter
    EXPECT_EQ(star.getParam4(), 0);
    star.setParam1(30);
    star.setParam2(20);
    star.setParam0(4);
    star.build(false, nullptr, 65535.0f, 1.0f);
    // Held across the two later builds, which works because build keeps its shape command and only
    // refreshes the settings.
    FStroke::CmdOval *shape = star.shapeCommand();
    ASSERT_NE(shape, nullptr);
    EXPECT_FLOAT_EQ(shape->innerRatio, 0.4f);
    EXPECT_EQ(shape->vertexCount, 5);
    EXPECT_EQ(shape->starFlag, 1);
    EXPECT_FLOAT_EQ(shape->fixedWidth, 30.0f);
    EXPECT_FLOAT_EQ(shape->fixedHeight, 20.0f);
    EXPECT_EQ(shape->constraintKind, 4);
    // A constraint outside 0 to 4 leaves the command's as it was.
    star.setParam0(7);
    star.build(false, nullptr, 65535.0f, 1.0f);
    EXPECT_EQ(shape->constraintKind, 4);
    // Zero is a valid constraint and not a mark for "unset": it has to replace the 4 that survived
    // the rejected 7.
    star.setParam0(0);
    star.build(false, nullptr, 65535.0f, 1.0f);
    EXPECT_EQ(shape->constraintKind, 0);

    YCmdPathLine line;
    EXPECT_EQ(line.getParam3(), 0);
    // A line does not take this parameter, so the value is dropped and the getter goes on
    // answering 0.
    line.setParam3(12);
    EXPECT_EQ(line.getParam3(), 0);
    line.setParam0(2);
    line.setParam1(55);
    line.build(nullptr, 65535.0f, 1.0f);
    EXPECT_EQ(line.shapeCommand()->constraintKind, 2);
    EXPECT_FLOAT_EQ(line.shapeCommand()->fixedWidth, 55.0f);

    YCmdPathRect rect;
    // One parameter rounds both axes: 12 arrives as the horizontal and the vertical corner radius.
    rect.setParam4(12);
    rect.build(true, nullptr, 65535.0f, 1.0f);
    EXPECT_FLOAT_EQ(rect.shapeCommand()->cornerRadiusX, 12.0f);
    EXPECT_FLOAT_EQ(rect.shapeCommand()->cornerRadiusY, 12.0f);

    YCmdPathOval oval;
    // The same parameter that counts a star's points gives the oval its vertices, but the star
    // flag stays off and the inner ratio at 0.5.
    oval.setParam3(6);
    oval.build(false, nullptr, 65535.0f, 1.0f);
    EXPECT_EQ(oval.shapeCommand()->vertexCount, 6);
    EXPECT_EQ(oval.shapeCommand()->starFlag, 0);
    EXPECT_FLOAT_EQ(oval.shapeCommand()->innerRatio, 0.5f);

    YCmdPathFan fan;
    Pinsel::CmdPathEdit2 *cmd = fan.build(nullptr, 65535.0f, 1.0f);
    EXPECT_NE(dynamic_cast<Pinsel::CmdPathFan2 *>(cmd->shapeCommand), nullptr);
    EXPECT_EQ(fan.shapeCommand()->continuous, 0);
    EXPECT_EQ(fan.shapeCommand()->attribute, fan.tool.attribute);
}

TEST(DrawingTools, SelectToolHasNoShapeCommandAndInvertsShift)
{
    YCmdSelect select;
    EXPECT_EQ(select.kind(), 1);
    Pinsel::CmdPathEdit2 *cmd = select.build();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(select.build(), cmd);
    EXPECT_EQ(cmd->shapeCommand, nullptr);
    FStroke::CmdEdit2 *edit = editOf(cmd);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getShapeCommand(), nullptr);
    EXPECT_EQ(edit->invertedShift, 1);
    // Cleared by hand so that the check after the next build cannot pass on the value the first
    // build left.
    edit->invertedShift = 0;
    select.build();
    EXPECT_EQ(edit->invertedShift, 1); // every build sets it
}

// Through the host: the tool's command current, a stroke document on the
// drafter, events as the view sends them.
struct Host {
    Host() : root(256, 256)
    {
        root.addLayer(new FBitmap8Bit(64, 64, 0), false);
        host.reset(new KeepingHost(&root));
        host->drafter.setBasis(&doc.doc);
        host->drafter.viewOverlay = nullptr;
    }
    ~Host()
    {
        // The command goes first, while the basis is still set, and both go before any member is
        // destroyed, so the drafter is left holding neither the tool's command nor the document.
        host->setCommand(nullptr, 0);
        host->drafter.setBasis(nullptr);
    }
    void press(const PointF &p) { host->buttonDown(nullptr, p, 0xFFFF, 0, 0); }
    void move(const PointF &p)
    {
        host->mouseMove(nullptr, p, 0xFFFF, 0, 0);
        host->onIdle(nullptr); // the throttled move waits for it
    }
    void release(const PointF &p) { host->buttonUp(nullptr, p, 0xFFFF, 0, 0); }

    // Member order matters: members are destroyed in reverse, so the host goes first, while the
    // root it was made on and the document its drafter used still exist.
    FBitmapRoot root;
    ShapeKit::Doc doc;
    std::unique_ptr<KeepingHost> host;
};

// The empty space of the document, away from its one segment.
TEST(DrawingTools, DrawingThroughTheHostIsOneUndoableStep)
{
    // 0 is a rectangle, 1 a filled star, 2 a line and 3 a fan; each pass gets new tools and a new
    // host, so nothing carries over.
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        // The tools outlive their use as the host's command.
        YCmdPathRect rect;
        YCmdPathStar star;
        YCmdPathLine line;
        YCmdPathFan fan;
        Host h;
        const uint16_t colour[4] = {0x1000, 0x2000, 0x3000, 0xFFFF};
        Pinsel::CmdPathEdit2 *cmd = nullptr;
        size_t units = 0;
        switch (which) {
        case 0:
            // The radius adds four corner pieces to the four sides, hence 8 units; without it a
            // rectangle is made of 4, as the constraints test shows.
            rect.setParam4(5);
            cmd = rect.build(false, colour, 65535.0f, 2.0f);
            units = 8;
            break;
        case 1:
            // Five outer points, the default, alternate with five inner ones, which gives 10
            // sides.
            cmd = star.build(true, colour, 65535.0f, 2.0f);
            units = 10;
            break;
        case 2:
            cmd = line.build(colour, 65535.0f, 2.0f);
            units = 1;
            break;
        default:
            cmd = fan.build(colour, 65535.0f, 2.0f);
            units = 2;
        }
        h.host->setCommand(cmd, 0);
        // The drafter runs the path command inside the wrapper, not the wrapper that was handed to
        // setCommand.
        ASSERT_EQ(h.host->drafter.command, cmd->pathCommand());
        const std::string before = h.doc.record();
        if (which == 3) {
            // A fan takes two presses. The first click, released where it was pressed, leaves the
            // shape open, and only the second release finishes it and yields the step.
            h.press(PointF(10, 100));
            h.release(PointF(10, 100));
            EXPECT_TRUE(cmd->isTracking()); // between the two presses
            h.move(PointF(150, 100));
            h.press(PointF(110, 100));
            h.move(PointF(60, 60));
            h.release(PointF(60, 60));
        } else {
            h.press(PointF(10, 20));
            h.move(PointF(50, 60));
            h.move(PointF(110, 120));
            EXPECT_TRUE(cmd->isTracking());
            h.release(PointF(110, 120));
        }
        EXPECT_FALSE(cmd->isTracking());
        // However many moves came before, a whole drawing yields a single step, handed over by the
        // time the last button is released.
        ASSERT_EQ(h.host->taken.size(), 1u);
        const auto made = h.doc.made();
        ASSERT_EQ(made.size(), units);
        EXPECT_TRUE(ShapeKit::isPath(made, which < 2));
        auto *attr = dynamic_cast<FStroke::AttrColor *>(made[0]->attr(0));
        ASSERT_NE(attr, nullptr);
        const FStroke::Cat *paint = which == 1 ? attr->fillCat : attr->lineCat;
        ASSERT_NE(colourOf(paint), nullptr);
        EXPECT_EQ(colourOf(paint)->green, 0x2000);
        if (which == 2) {
            // Both inner control points sit on the end points, so the segment is straight from
            // press to release.
            EXPECT_EQ(ShapeKit::controls(made),
                      (std::vector<PointF>{{10, 20}, {10, 20}, {110, 120}, {110, 120}}));
        }
        const std::string drawn = h.doc.record();
        FBitmap::UndoAry *step = h.host->taken[0];
        // The same call works both ways: the first toggle undoes, the second one below redoes.
        step->toggle(false);
        EXPECT_EQ(h.doc.record(), before);
        // Undo has to give back the selection as well as the objects: the old segment is selected
        // again.
        EXPECT_EQ(h.doc.selection(), (std::vector<FStroke::Base *>{h.doc.old}));
        step->toggle(false);
        EXPECT_EQ(h.doc.record(), drawn);
    }
}

// Constraint kinds and Shift reach the shape through the host: Shift as the
// view's key, a click of a fixed kind making a shape at once.
TEST(DrawingTools, ConstraintsAndShiftThroughTheHost)
{
    struct Case {
        int tool; // 0 rectangle, 1 line
        int kind;
        bool shift;
        PointF release; // from a press at (20, 30), one move there first
        PointF end;     // the made box's far corner (or the line's end)
    };
    // The press is at (20, 30). With a release at (70, 45) the sides are 50 and 15, and squaring
    // takes the shorter: (35, 45). The line to (62, 68) spans 42 and 38, so it ends 38 away on
    // both axes, at (58, 68). Fixed kinds use a default size of 100, hence 120 and 130.
    const Case cases[] = {
        {0, 2, false, {20, 30}, {120, 30}},   // a fixed-width click: height 0
        {0, 3, false, {20, 30}, {20, 130}},
        {0, 4, false, {20, 30}, {120, 130}},
        {0, 1, false, {70, 45}, {35, 45}},
        {0, 0, true, {70, 45}, {35, 45}},     // Shift squares
        {1, 0, true, {70, 41}, {70, 30}},     // 50, 11: flat
        {1, 0, true, {62, 68}, {58, 68}},     // 42, 38: 45 degrees
        {1, 0, false, {62, 68}, {62, 68}},
        {1, 7, false, {62, 68}, {62, 68}},    // kind 7: the command's kind stays free
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " kind " << c.kind << (c.shift ? " shift" : ""));
        YCmdPathRect rect;
        YCmdPathLine line;
        Host h;
        Pinsel::CmdPathEdit2 *cmd;
        if (c.tool == 0) {
            rect.setParam0(c.kind);
            cmd = rect.build(false, nullptr, 65535.0f, 1.0f);
        } else {
            line.setParam0(c.kind);
            cmd = line.build(nullptr, 65535.0f, 1.0f);
        }
        h.host->setCommand(cmd, 0);
        // The key goes down before the press and up after the release, so Shift holds for the
        // whole drag.
        if (c.shift)
            h.host->keyDown(nullptr, 2000, 0);
        h.press(PointF(20, 30));
        h.move(c.release);
        h.release(c.release);
        if (c.shift)
            h.host->keyUp(nullptr, 2000, 0);
        ASSERT_EQ(h.host->taken.size(), 1u);
        const auto made = h.doc.made();
        if (c.tool == 1) {
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0]->points[3]->position, c.end);
            continue;
        }
        ASSERT_EQ(made.size(), 4u);
        // For kind 4 the release point is taken as the start; its one row releases where it
        // pressed, so either branch gives (20, 30).
        const PointF s = c.kind == 4 ? c.release : PointF(20, 30);
        EXPECT_EQ(made[0]->points[0]->position, s);
        // The third of the four sides starts two corners on from the first, which is the opposite
        // corner of the box.
        EXPECT_EQ(made[2]->points[0]->position, c.end);
    }
}

// A press on the selection edits it instead of drawing.
TEST(DrawingTools, APressOnTheSelectionIsNotADrawing)
{
    YCmdPathRect rect;
    Host h;
    h.host->setCommand(rect.build(false, nullptr, 65535.0f, 1.0f), 0);
    const int objects = h.doc.doc.objectCount();
    // Press and release share one point, so there is no drag; a drawing would still show up as an
    // added object.
    h.press(PointF(501, 500));
    h.release(PointF(501, 500));
    EXPECT_EQ(h.doc.doc.objectCount(), objects);
    EXPECT_FALSE(rect.shapeCommand()->isTracking());
}

} // namespace

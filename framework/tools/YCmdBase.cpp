/*
 * Builds the edit command, and for drawing tools the shape command and its colour attribute, from
 * a tool's stored parameters. A drawing build runs in a fixed order: setColour refreshes the
 * attribute, shapeFor makes the commands on first use and hands the attribute to the shape, then
 * the parameters are copied into the shape. Commands are made once and reused, so a changed
 * parameter reaches the shape only at the next build. The select tool has no shape or attribute
 * and only keeps its one edit command.
 */
#include "framework/tools/YCmdBase.h"

#include "framework/stroke/AttrColor.h"
#include "framework/tools/CmdEdit2.h"
#include "framework/tools/CmdFan2.h"
#include "framework/tools/CmdRect.h"

#include <memory>

using namespace QZ;

namespace {

// The point-editing command of a tool's host command.
FStroke::Cmd *newEditCommand(FStroke::Cmd *shape, bool invertShift)
{
    // Both constructor arguments are null; the shape command is set separately, and stays null for
    // the select tool.
    auto *edit = new FStroke::CmdEdit2(nullptr, nullptr);
    edit->setShapeCommand(shape);
    edit->invertedShift = invertShift ? 1 : 0;
    return edit;
}

// The constraint kind from the tool's parameter: 0 to 4, else unchanged.
void setConstraint(FStroke::CmdRect &shape, int value)
{
    // A value outside the range leaves the kind of the previous build in place, because the shape
    // is reused.
    if (value >= 0 && value <= 4)
        shape.constraintKind = value;
}

// Answers null before the first build. The cast is unchecked, so Shape must be the same type that
// the tool's build passes to shapeFor.
template <class Shape>
Shape *shapeOf(const YCmdTool &tool)
{
    return tool.shapeWrapper ? static_cast<Shape *>(tool.shapeWrapper->strokeCommand) : nullptr;
}

// The tool's shape command, made with its wrappers on the first build; it
// draws with the tool's attribute.
template <class Shape, class Wrapper, class... Args>
Shape *shapeFor(YCmdTool &tool, Args... args)
{
    // The constructor arguments count only here, on the first build; later calls ignore them. Each
    // release comes after the next owner has been constructed, so an exception on the way still
    // frees the object.
    if (!tool.edit) {
        std::unique_ptr<Shape> shape(new Shape(args...));
        std::unique_ptr<Pinsel::CmdPath> wrapper(new Wrapper(shape.get()));
        shape.release();
        tool.attach(wrapper.release());
    }
    Shape *shape = shapeOf<Shape>(tool);
    // Set on every build, which also replaces an attribute given to the constructor.
    shape->attribute = tool.attribute;
    return shape;
}

} // namespace

YCmdTool::~YCmdTool()
{
    // The attribute goes last because the shape command keeps a pointer to it.
    delete shapeWrapper;
    delete edit;
    delete attribute; // with the category it holds
}

// Keeps one attribute for the tool's lifetime, so the pointer held by the shape stays valid, but
// makes a new category on each call.
void YCmdTool::setColour(const uint16_t *colour, float opacity, float width, bool filled)
{
    if (!attribute)
        attribute = new FStroke::AttrColor(nullptr, nullptr, 1.0f);
    FColor c;
    c.kind = 2;
    c.red = colour ? colour[0] : 0;
    c.green = colour ? colour[1] : 0;
    c.blue = colour ? colour[2] : 0;
    c.extra = colour ? colour[3] : 0xFFFF;
    // Made before the old category is touched: if the allocation throws, the attribute still holds
    // its previous paint.
    std::unique_ptr<FStroke::CatColor> made(new FStroke::CatColor(c));
    // The attribute holds the old category in one of its slots: out of both
    // before it goes.
    attribute->lineCat = nullptr;
    attribute->fillCat = nullptr;
    delete category;
    category = made.release();
    // Scales to the range 0 to 1: 65535 gives 1.0 and 13107 gives 0.2.
    attribute->opacity = opacity * (1.0f / 65535.0f);
    if (filled) {
        // A filled shape has no outline, so width is ignored here.
        attribute->penExtent1 = 0.0f;
        attribute->penExtent2 = 0.0f;
        attribute->mask = FStroke::AttrColor::MaskFill;
        attribute->fillCat = category;
    } else {
        // Half the width goes to each extent: a width of 10 gives 5 and 5.
        attribute->penExtent1 = width * 0.5f;
        attribute->penExtent2 = width * 0.5f;
        attribute->penStyle1 = 0;
        attribute->penStyle2 = 0;
        attribute->mask =
            FStroke::AttrColor::MaskLine | FStroke::AttrColor::MaskPenExtent1 | FStroke::AttrColor::MaskPenExtent2;
        attribute->lineCat = category;
    }
}

// Takes ownership at once, so shape is deleted on the early return and on any exception.
void YCmdTool::attach(Pinsel::CmdPath *shape)
{
    std::unique_ptr<Pinsel::CmdPath> held(shape);
    if (edit)
        return;
    // The edit command works on the same stroke command that the shape wrapper holds, so both
    // wrappers must be kept together.
    std::unique_ptr<FStroke::Cmd> command(newEditCommand(shape->strokeCommand, false));
    std::unique_ptr<Pinsel::CmdPathEdit2> wrapper(new Pinsel::CmdPathEdit2(command.get()));
    command.release();
    wrapper->shapeCommand = shape;
    // Nothing can throw between these two assignments, so a set edit means a set shapeWrapper;
    // shapeFor relies on that when it tests edit alone.
    edit = wrapper.release();
    shapeWrapper = held.release();
}

YCmdSelect::~YCmdSelect() { delete edit_; }

Pinsel::CmdPathEdit2 *YCmdSelect::build()
{
    if (!edit_) {
        std::unique_ptr<FStroke::Cmd> command(newEditCommand(nullptr, true));
        edit_ = new Pinsel::CmdPathEdit2(command.get());
        command.release();
    }
    // Repeated for a reused command, so each build starts with the flag set whatever happened to
    // it since.
    static_cast<FStroke::CmdEdit2 *>(edit_->strokeCommand)->invertedShift = 1;
    return edit_;
}

Pinsel::CmdPathEdit2 *YCmdPathLine::build(const uint16_t *colour, float opacity, float width)
{
    tool.setColour(colour, opacity, width, false);
    FStroke::CmdLine *shape = shapeFor<FStroke::CmdLine, Pinsel::CmdPathLine>(tool);
    shape->fixedWidth = static_cast<float>(getParam1());
    shape->fixedHeight = static_cast<float>(getParam2());
    setConstraint(*shape, getParam0());
    return tool.edit;
}

FStroke::CmdLine *YCmdPathLine::shapeCommand() const { return shapeOf<FStroke::CmdLine>(tool); }

Pinsel::CmdPathEdit2 *YCmdPathFan::build(const uint16_t *colour, float opacity, float width)
{
    tool.setColour(colour, opacity, width, false);
    // The null attribute is only a constructor argument; shapeFor puts the tool's attribute in
    // before returning. There are no parameters to copy.
    shapeFor<FStroke::CmdFan2, Pinsel::CmdPathFan2>(tool, static_cast<FStroke::AttrColor *>(nullptr), false);
    return tool.edit;
}

FStroke::CmdFan2 *YCmdPathFan::shapeCommand() const { return shapeOf<FStroke::CmdFan2>(tool); }

Pinsel::CmdPathEdit2 *YCmdPathRect::build(bool filled, const uint16_t *colour, float opacity, float width)
{
    tool.setColour(colour, opacity, width, filled);
    FStroke::CmdRect *shape = shapeFor<FStroke::CmdRect, Pinsel::CmdPathRect>(tool);
    shape->fixedWidth = static_cast<float>(getParam1());
    shape->fixedHeight = static_cast<float>(getParam2());
    // One parameter serves both radii, so the corners are equally rounded in both directions.
    shape->cornerRadiusX = static_cast<float>(getParam4());
    shape->cornerRadiusY = static_cast<float>(getParam4());
    setConstraint(*shape, getParam0());
    return tool.edit;
}

FStroke::CmdRect *YCmdPathRect::shapeCommand() const { return shapeOf<FStroke::CmdRect>(tool); }

Pinsel::CmdPathEdit2 *YCmdPathOval::build(bool filled, const uint16_t *colour, float opacity, float width)
{
    tool.setColour(colour, opacity, width, filled);
    FStroke::CmdOval *shape = shapeFor<FStroke::CmdOval, Pinsel::CmdPathOval>(tool);
    shape->vertexCount = getParam3();
    shape->fixedWidth = static_cast<float>(getParam1());
    shape->fixedHeight = static_cast<float>(getParam2());
    setConstraint(*shape, getParam0());
    return tool.edit;
}

FStroke::CmdOval *YCmdPathOval::shapeCommand() const { return shapeOf<FStroke::CmdOval>(tool); }

Pinsel::CmdPathEdit2 *YCmdPathStar::build(bool filled, const uint16_t *colour, float opacity, float width)
{
    tool.setColour(colour, opacity, width, filled);
    // A star is drawn by the same command type as the oval, told apart by starFlag.
    FStroke::CmdOval *shape = shapeFor<FStroke::CmdOval, Pinsel::CmdPathOval>(tool);
    shape->vertexCount = getParam3();
    shape->starFlag = 1;
    // The parameter is a percentage: the default 50 becomes 0.5.
    shape->innerRatio = static_cast<float>(getParam5()) * 0.01f;
    shape->fixedWidth = static_cast<float>(getParam1());
    shape->fixedHeight = static_cast<float>(getParam2());
    setConstraint(*shape, getParam0());
    return tool.edit;
}

FStroke::CmdOval *YCmdPathStar::shapeCommand() const { return shapeOf<FStroke::CmdOval>(tool); }

#include "framework/tools/CmdEdit2.h"

#include "framework/stroke/Drafter.h"

namespace QZ {
namespace FStroke {

CmdEdit2::CmdEdit2(const RadialOptions *options, Cmd *shape)
    : chainUnits(0, 1000), chainPoints(0, 1000), chainReferences(0, 1000), activePoints(0, 2000),
      shapeCommand(shape)
{
    if (options)
        radial = *options;
}

CmdEdit2::~CmdEdit2() = default;

void CmdEdit2::reset()
{
    tracking = 0;
    moving = scaleOrReshape = rotate = 0;
    if (shapeCommand)
        shapeCommand->reset();
    movePending = 0;
    moveReady = 1;
}

bool CmdEdit2::isTracking() const
{
    if (shapeCommand && shapeCommand->isTracking())
        return true;
    return tracking != 0;
}

void CmdEdit2::aidStarting(Drafter &drafter)
{
    if (shapeCommand)
        shapeCommand->aidStarting(drafter);
}

void CmdEdit2::rightButtonDown(void *view, Drafter &drafter, const PointF &point)
{
    if (shapeCommand && shapeCommand->isTracking())
        shapeCommand->rightButtonDown(view, drafter, point);
}

void CmdEdit2::rightButtonUp(void *view, Drafter &drafter, const PointF &point)
{
    if (shapeCommand && shapeCommand->isTracking())
        shapeCommand->rightButtonUp(view, drafter, point);
}

void CmdEdit2::mouseMove(void *view, Drafter &drafter, const PointF &point)
{
    if (!isTracking()) {
        processMove(view, drafter, point);
        movePending = 0;
        moveReady = 1;
        return;
    }
    if (moveReady && !movePending)
        processMove(view, drafter, point);
    else {
        pendingPoint = point;
        movePending = 1;
    }
    moveReady = 0;
}

void CmdEdit2::onIdle(void *view, Drafter &drafter)
{
    if (movePending)
        processMove(view, drafter, pendingPoint);
    movePending = 0;
    moveReady = 1;
}

void CmdEdit2::processMove(void *view, Drafter &drafter, const PointF &point)
{
    if (shapeCommand && shapeCommand->moveAndTrack(view, drafter, point))
        return;
}

void CmdEdit2::buttonDown(void *view, Drafter &drafter, const PointF &point)
{
    if (shapeCommand) {
        tracking = 0;
        shapeCommand->buttonDown(view, drafter, point);
    }
}

void CmdEdit2::buttonUp(void *view, Drafter &drafter, const PointF &point)
{
    if (shapeCommand && shapeCommand->isTracking())
        shapeCommand->buttonUp(view, drafter, point);
}

} // namespace FStroke
} // namespace QZ

/*
 * Supplies empty bodies for the command's input and life-cycle hooks, so that a derived command
 * overrides just the ones it needs.
 */
#include "framework/stroke/Cmd.h"

namespace QZ {
namespace FStroke {

void Cmd::buttonDown(void *, Drafter &, const PointF &) {}
void Cmd::buttonUp(void *, Drafter &, const PointF &) {}
void Cmd::mouseMove(void *, Drafter &, const PointF &) {}
void Cmd::rightButtonDown(void *, Drafter &, const PointF &) {}
void Cmd::rightButtonUp(void *, Drafter &, const PointF &) {}
void Cmd::onIdle(void *, Drafter &) {}
void Cmd::keyDown(void *, Drafter &, int, int) {}
void Cmd::keyUp(void *, Drafter &, int) {}

bool Cmd::moveAndTrack(void *view, Drafter &drafter, const PointF &point)
{
    // The move comes first, since an overridden mouseMove may end the drag and the result must
    // tell the state after it.
    mouseMove(view, drafter, point);
    return isTracking();
}

void Cmd::aidStarting(Drafter &) {}
void Cmd::reset() {}
void Cmd::attach(Drafter &) {}
void Cmd::deactivate() {}
void Cmd::detach(Drafter &) {}

} // namespace FStroke
} // namespace QZ

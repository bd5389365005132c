#pragma once
#include "framework/core/Point.h"

#include <cstdint>

namespace QZ {
namespace FStroke {

class AttrColor;
class Drafter;

// A pointer-driven command of a stroke document, held by the document's
// drafter, which passes it every input event while the document is active.
// Points are document positions. Every operation does nothing by default.
class Cmd {
public:
    using PointF = TmpPoint<float>;

    Cmd() = default;
    virtual ~Cmd() = default;
    Cmd(const Cmd &) = delete;
    Cmd &operator=(const Cmd &) = delete;

    virtual void buttonDown(void *view, Drafter &drafter, const PointF &point);
    virtual void buttonUp(void *view, Drafter &drafter, const PointF &point);
    virtual void mouseMove(void *view, Drafter &drafter, const PointF &point);
    virtual void rightButtonDown(void *view, Drafter &drafter, const PointF &point);
    virtual void rightButtonUp(void *view, Drafter &drafter, const PointF &point);
    virtual void onIdle(void *view, Drafter &drafter);
    virtual void keyDown(void *view, Drafter &drafter, int key, int repeat);
    virtual void keyUp(void *view, Drafter &drafter, int key);
    // mouseMove, then whether a drag still runs.
    virtual bool moveAndTrack(void *view, Drafter &drafter, const PointF &point);
    // The drafter is about to run an edit aid.
    virtual void aidStarting(Drafter &drafter);
    // The command becomes current: reset, then attach; it stops being
    // current: deactivate, then detach.
    virtual void reset();
    virtual void attach(Drafter &drafter);
    virtual void deactivate();
    virtual void detach(Drafter &drafter);
    virtual void setTracking(bool flag) { tracking = flag; }
    virtual bool isTracking() const { return tracking != 0; }

    uint8_t tracking = 0;         // a drag of the command runs
    AttrColor *attribute = nullptr; // given to the units it creates; not owned
};

} // namespace FStroke
} // namespace QZ

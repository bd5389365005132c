#pragma once
// The commands of the tool host: the persistent drawing tool that takes
// the events no aid takes, and its user-interface objects.
#include "framework/tools/PinselObj.h"

#include <cstdint>

namespace QZ {

// A command's user-interface object; a drag variant remembers where the
// drag started.
class Pinsel::UI {
public:
    virtual ~UI() = default;
};
class Pinsel::UIDrag : public Pinsel::UI {
public:
    PointF dragStart;
    bool hasDragStart = false;
};

// The persistent drawing tool the host chose: it takes the events no aid
// takes. The host does not own it.
class Pinsel::Cmd : public Pinsel::Obj {
public:
    explicit Cmd(Compose *compose = nullptr) : compose(compose), stamp(0) {}

    virtual bool isTracking() const { return false; }
    virtual UI *ui() { return nullptr; }
    // Whether the default drag aids may start and the command's cursor
    // shows: the compose mode's answer (every mode answers false);
    // false without one.
    virtual bool consents(Pinsel &host);
    // Whether the command paints the layers' pixels (its events then go
    // to the first visible active layer): its compose mode paints,
    // erases or filters.
    virtual bool paintsBitmaps();
    virtual bool roundsToNearest() const { return true; }
    // The command of the target's stroke document, or none.
    virtual FStroke::Cmd *pathCommand() { return nullptr; }
    virtual bool hasPathCommand() { return pathCommand() != nullptr; }

    Compose *compose; // not owned
    int32_t stamp;    // set by setCommand
};

} // namespace QZ

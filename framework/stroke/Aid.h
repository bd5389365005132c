#pragma once
// Vector edit aids: one undoable edit of a vector document, run once by the
// document's drafter, which then finishes and deletes it. Each records its
// whole edit as one drafter undo step.
#include "framework/core/AlignedBuf.h"

#include <cstdint>

namespace QZ {
namespace FStroke {

class Drafter;
class Unit;

class Aid {
public:
    // view: the view the aid was made for, handed on to the undo step.
    explicit Aid(void *view) : view(view), prepared(0), done(0) {}
    virtual ~Aid() = default;
    Aid(const Aid &) = delete;
    Aid &operator=(const Aid &) = delete;

    virtual bool isPrepared() const { return prepared != 0; }
    virtual bool isDone() const { return done != 0; }
    // Makes the edit on the drafter's document; always ends done.
    virtual void run(Drafter &drafter) = 0;
    virtual void finish(Drafter &) {}

    void *view;
    uint8_t prepared;
    uint8_t done;
};

// Replaces the user data of a unit's first attribute (slot 0) with a copy
// of a block, with undo; without an attribute nothing is recorded.
class AidUnitChgUsrBuff : public Aid {
public:
    // Copies the block when given with a positive size; otherwise the step
    // removes the user data.
    AidUnitChgUsrBuff(void *view, Unit *unit, const void *block, int size);
    void run(Drafter &drafter) override;

    Unit *unit; // not owned
    AlignedBuf data;
};

} // namespace FStroke
} // namespace QZ

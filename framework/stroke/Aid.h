#pragma once
// Vector edit aids: one undoable edit of a vector document, run once by the
// document's drafter, which then finishes and deletes it. Each records its
// whole edit as one drafter undo step.
#include "framework/core/AlignedBuf.h"
#include "framework/core/Array.h"

#include <cstdint>

namespace QZ {

class FBitmap;

namespace FStroke {

class Base;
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

// Gives a picture unit a new image: a new bitmap object and bitmap attribute
// in the unit's own document replace its slot-0 attribute and what only that
// referenced, with undo. With keepAspect a mesh unit's corner quad is
// reshaped about its edge midpoints to the image's proportions; with refit
// the picture is fitted anew into its frame.
class AidUnitChgBitmap : public Aid {
public:
    // The bitmap is taken when the aid runs with a document; an aid that
    // never links it deletes it.
    AidUnitChgBitmap(void *view, Unit *unit, FBitmap *bitmap, bool refit, bool keepAspect);
    ~AidUnitChgBitmap() override;
    void run(Drafter &drafter) override;

    Unit *unit; // not owned
    FBitmap *bitmap;
    uint8_t refit;
    uint8_t keepAspect;
};

// Selects objects of the drafter's document (after deselecting all with
// deselectFirst), with undo.
class AidAddActive : public Aid {
public:
    // One entry when an object is given.
    AidAddActive(void *view, Base *object, int32_t deselectFirst);
    AidAddActive(void *view, const Array<Base *> &objects, int32_t deselectFirst);
    void run(Drafter &drafter) override;

    Array<Base *> objects;
    int32_t deselectFirst;
};

} // namespace FStroke
} // namespace QZ

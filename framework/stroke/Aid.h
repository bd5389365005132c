#pragma once
// Vector edit aids: one undoable edit of a vector document, run once by the
// document's drafter, which then finishes and deletes it. Each records its
// whole edit as one drafter undo step.
#include "framework/core/AlignedBuf.h"
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "framework/stroke/TextAttrSet.h"

#include <cstdint>

namespace QZ {

class FBitmap;

namespace FStroke {

class Attr;
class AttrString;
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
    // The aid never owns the bitmap: the unit's document takes it when the
    // aid links it, and until then it stays the caller's.
    AidUnitChgBitmap(void *view, Unit *unit, FBitmap *bitmap, bool refit, bool keepAspect);
    void run(Drafter &drafter) override;

    // Whether unit's document holds bitmap in one of its bitmap objects: a
    // caller asks after the aid ran and frees a bitmap it does not hold.
    static bool linked(const Unit *unit, const FBitmap *bitmap);

    Unit *unit;      // not owned
    FBitmap *bitmap; // not owned; none once linked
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

// ---- Aids on the drafter's document. Without a document each only reports
// done; otherwise its edit is one step of the drafter.

// Bases without behaviour of their own: aids on the selected units, aids on
// the selection.
class AidEditActivedUnit : public Aid {
public:
    using Aid::Aid;
};

class AidEditActived : public Aid {
public:
    using Aid::Aid;
};

class AidEditBringFrontBehind : public AidEditActivedUnit {
public:
    // toBack 0 brings the selection to the front, 1 sends it to the back.
    AidEditBringFrontBehind(void *view, uint8_t toBack, uint8_t mode)
        : AidEditActivedUnit(view), toBack(toBack), mode(mode)
    {
    }
    void run(Drafter &drafter) override;

    uint8_t toBack;
    uint8_t mode;
};

class AidUnitLock : public AidEditActivedUnit {
public:
    using AidEditActivedUnit::AidEditActivedUnit;
    void run(Drafter &drafter) override;
};

class AidUnitUnlock : public Aid {
public:
    using Aid::Aid;
    void run(Drafter &drafter) override;
};

// Sets the correction (mesh) flag of the selected units.
class AidUnitCrct : public Aid {
public:
    AidUnitCrct(void *view, uint8_t value) : Aid(view), value(value) {}
    void run(Drafter &drafter) override;

    uint8_t value;
};

// Aligns or distributes the selection, in frame when it is valid.
class AidUnitArrange : public Aid {
public:
    AidUnitArrange(void *view, const FloatRect &frame, int32_t mode) : Aid(view), frame(frame), mode(mode) {}
    void run(Drafter &drafter) override;

    FloatRect frame;
    int32_t mode;
};

// A new text unit between position and the second point, alone selected.
class AidNewString : public Aid {
public:
    // The second point is the position. attrSet (deep-copied) may be none.
    AidNewString(void *view, const TmpPoint<float> &position, const char *face, const TextAttrSet *attrSet,
                 const char *text);
    AidNewString(void *view, const TmpPoint<float> &position, const TmpPoint<float> &second, const char *face,
                 const TextAttrSet *attrSet, const char *text);
    void run(Drafter &drafter) override;

    TmpPoint<float> position;
    TmpPoint<float> second;
    String face;
    String text;
    TextAttrSet attrSet;
    uint8_t attrSetGiven;
};

// A new picture unit centred on position, alone selected; the bitmap stays
// the caller's.
class AidNewBitmap : public Aid {
public:
    AidNewBitmap(void *view, const TmpPoint<float> &position, FBitmap *bitmap)
        : Aid(view), position(position), bitmap(bitmap)
    {
    }
    void run(Drafter &drafter) override;

    TmpPoint<float> position;
    FBitmap *bitmap; // not owned
};

// A clone of attr into the named (or selected) segments of each path.
class AidReplaceAttr : public Aid {
public:
    AidReplaceAttr(void *view, const char *name, Attr *attr, int32_t kind, uint8_t flag)
        : Aid(view), name(name), attr(attr), attrKind(kind), flag(flag)
    {
    }
    void run(Drafter &drafter) override;

    String name;
    Attr *attr; // not owned
    int32_t attrKind;
    uint8_t flag;
};

// A frame attribute on a copy of bitmap for the named (or selected) segments;
// the parameters go through to the frame attribute unchanged.
class AidSetBitmapFrame : public Aid {
public:
    // Copies the block when given with a positive size.
    AidSetBitmapFrame(void *view, const char *name, FBitmap *bitmap, int32_t type, float sizeX, float sizeY,
                      float width, float paramA, float paramB, float angle, uint8_t clearPlaceholders,
                      const void *block, int size);
    void run(Drafter &drafter) override;

    String name;
    FBitmap *bitmap; // not owned
    int32_t type;
    float sizeX, sizeY, width, paramA, paramB, angle;
    uint8_t clearPlaceholders;
    AlignedBuf data;
};

// Gives the selected mesh units a mesh pattern preset; an index outside
// the presets changes nothing.
class AidChgActiveUnitMeshPtn : public AidEditActivedUnit {
public:
    // strength 1.0 applies the pattern fully; flag's low byte is used.
    AidChgActiveUnitMeshPtn(void *view, int32_t index, float strength, uint32_t flag)
        : AidEditActivedUnit(view), index(index), strength(strength), flag(flag)
    {
    }
    void run(Drafter &drafter) override;

    int32_t index;
    float strength;
    uint32_t flag;
};

// Scales, turns and moves the selection (after duplicating it with
// duplicate). A point not given is taken at its fractions of the
// selection's bounds.
class AidModify : public Aid {
public:
    AidModify(void *view, uint8_t duplicate, float angle, float sx, float sy, const TmpPoint<float> *move,
              float rotateFx, float rotateFy, const TmpPoint<float> *rotateAt, float scaleFx, float scaleFy,
              const TmpPoint<float> *scaleAt, uint8_t withAttributes);
    void run(Drafter &drafter) override;

    float scaleX, scaleY;
    float angle; // radians
    TmpPoint<float> rotateAt;
    TmpPoint<float> scaleAt;
    float rotateFx, rotateFy;
    float scaleFx, scaleFy;
    uint8_t rotateAtGiven;
    uint8_t scaleAtGiven;
    TmpPoint<float> move;
    uint8_t moveGiven;
    uint8_t duplicate;
    uint8_t withAttributes;
};

class AidModifyRev : public AidModify {
public:
    using AidModify::AidModify;
};

class AidModifyRot : public AidModify {
public:
    using AidModify::AidModify;
};

class AidModifyScale : public AidModify {
public:
    using AidModify::AidModify;
};

// Scales the selection about its top-left corner and moves it so that the
// bounds of its curves become target; an axis without extent keeps scale 1.
class AidModifyFit : public AidModify {
public:
    AidModifyFit(void *view, const FloatRect &target, uint8_t withAttributes);
    void run(Drafter &drafter) override;

    FloatRect target;
};

// Gives a unit a clone of a string attribute (none empties slot 0), refitted.
class AidChgAttr : public Aid {
public:
    AidChgAttr(void *view, Unit *unit, AttrString *attr) : Aid(view), unit(unit), attr(attr) {}
    void run(Drafter &drafter) override;

    Unit *unit;       // not owned
    AttrString *attr; // not owned; cloned
};

class AidEditSelectAll : public Aid {
public:
    using Aid::Aid;
    void run(Drafter &drafter) override;
};

class AidEditSelectOff : public AidEditActived {
public:
    using AidEditActived::AidEditActived;
    void run(Drafter &drafter) override;
};

} // namespace FStroke
} // namespace QZ

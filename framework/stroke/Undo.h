#pragma once
#include "framework/core/AlignedBuf.h"
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/stroke/Base.h"
#include "framework/stroke/Pt.h"

#include <cstdint>

namespace QZ {
namespace FStroke {

class Attr;
class Unit;

// An undoable change of a vector document. Do swaps the stored state with
// the document's: the first call undoes, the next redoes.
class Undo {
public:
    Undo() = default;
    virtual ~Undo() = default;
    Undo(const Undo &) = delete;
    Undo &operator=(const Undo &) = delete;

    virtual void Do() = 0;
    virtual int32_t memorySize() { return 4; }
    // Whether next may be merged into this step.
    virtual bool canMerge(Undo *next);
    // Takes next into this step; it belongs to this record afterwards.
    virtual void absorb(Undo *next);
    // Makes now what the next Do would allocate, so that Do allocates
    // nothing: an edit that fails part-way takes itself back by its records
    // while memory is short.
    virtual void ready() {}
};

// The records of one user action, owned, in the order they were added.
class UndoAry : public Undo, public Array<Undo *> {
public:
    UndoAry() : Array<Undo *>(0, 16), applied(1) {}
    // Deletes the records from the last to the first.
    ~UndoAry() override;

    // Applied: last to first; otherwise first to last.
    void Do() override;
    // Only a step ending in a move takes a step that is one move.
    bool canMerge(Undo *next) override;
    void absorb(Undo *next) override;
    void ready() override;

    uint8_t applied;
};

// The whole selection at once: applied means the listed objects are
// selected, and Do deselects all; otherwise Do selects each listed object.
class UndoActiveAll : public Undo {
public:
    UndoActiveAll(Basis *doc, const ObjectList &list);
    void Do() override;

    ObjectList objects;
    uint8_t applied;
    Basis *document;
};

// Moving the selected points by vector; built before the move.
class UndoMove : public Undo {
public:
    UndoMove(Basis *doc, const TmpPoint<float> &v) : document(doc), vector(v) {}
    void Do() override;

    Basis *document;
    TmpPoint<float> vector;
};

// Putting an object into its document or taking it out, at the same ring
// and path place. While the object is out and ownsWhenOut is set, the
// record owns it.
class UndoBaseInsDel : public Undo {
public:
    UndoBaseInsDel(Basis *doc, Base *object, bool inDocument, bool ownsWhenOut);
    ~UndoBaseInsDel() override;
    void Do() override;

    Base *pathBefore;
    Base *pathAfter;
    Basis *document;
    Base *object;
    uint8_t inDocument;
    uint8_t ownsWhenOut;
    // The next newer object or the document; none when the object was in
    // no ring.
    Base *ringNeighbour;
    // The object's place in each of its points' user lists (-1: absent), so
    // that putting it back keeps the order the points' records store.
    Array<int32_t> userSlots;
    // What collectPoints gives and the dependents, taken when the record is
    // made: records are undone in the order opposite to their making, so
    // they are the same at every Do, which then allocates nothing.
    ObjectList points;
    ObjectList users;

private:
    void noteUserSlots();
};

// Built after the object was linked.
class UndoBaseIns : public UndoBaseInsDel {
public:
    UndoBaseIns(Basis *doc, Base *object, bool ownsWhenOut) : UndoBaseInsDel(doc, object, true, ownsWhenOut) {}
};

// Built just before the object is taken out.
class UndoBaseDel : public UndoBaseInsDel {
public:
    UndoBaseDel(Basis *doc, Base *object, bool ownsWhenOut) : UndoBaseInsDel(doc, object, false, ownsWhenOut) {}
};

// Marks the guides for a rebuild.
class UndoGuideDirty : public Undo {
public:
    explicit UndoGuideDirty(Basis *doc) : document(doc) {}
    void Do() override;

    Basis *document;
};

// An object's name; built before the name changes.
class UndoChgName : public Undo {
public:
    explicit UndoChgName(Base *object);
    ~UndoChgName() override;
    void Do() override;

    Base *object;
    char *name;
};

// The user data of an attribute; built before the data changes. Do swaps
// the saved copy with the attribute's data (both copied).
class UndoSetUsrBuff : public Undo {
public:
    explicit UndoSetUsrBuff(Attr *attr);
    void Do() override;
    int32_t memorySize() override { return 16 + saved.count; }

    Attr *attr; // not owned
    AlignedBuf saved;
};

// An attribute slot of a unit; built just before the slot changes. With
// detach, an attribute no other unit uses leaves the document while it is
// out of the slot, and comes back with it. The record that took it out owns
// it until it goes back: several records of one step may hold the same
// attribute (one per slot it filled), and only one of them deletes it.
class UndoSetAttr : public Undo {
public:
    UndoSetAttr(Unit *unit, int slot, bool detach);
    ~UndoSetAttr() override;
    void Do() override;

    Basis *document;
    Unit *unit;
    Attr *stored;
    int32_t slot;
    uint8_t detach;
    uint8_t owns;
    // Where the attribute taken out stood: it goes back there, so an undo
    // gives the document's object order back.
    Base *ringNeighbour;
    // The unit's place among the stored attribute's dependents (-1: none),
    // kept the same way.
    int32_t place;
};

// Positions of points. A point listed twice comes back to its first
// recorded position, because the later snapshot is swapped first.
class UndoPtModify : public Undo {
public:
    explicit UndoPtModify(Pt *point);
    explicit UndoPtModify(const ObjectList &pointList);
    void addPoint(Pt *point);
    void Do() override;
    // The users, as Do would find them now.
    void ready() override;

    uint8_t usersKnown;
    ObjectList users;
    Array<PtSnapshot> snapshots;
    ObjectList points;
    uint8_t reverse;
};

// A point slot of a unit; built before the slot changes. Do puts the
// recorded point back and keeps the one it replaced.
class UndoSetPt : public Undo {
public:
    UndoSetPt(Unit *u, int slot, Pt *p) : unit(u), index(slot), point(p) {}
    void Do() override;

    Unit *unit;
    int32_t index;
    Pt *point;
};

// Selection of one object; built with active set, so the first Do
// deselects it.
class UndoActive : public Undo {
public:
    UndoActive(Base *o, Basis *doc, bool isActive);
    void Do() override;

    Base *object;
    Basis *document;
    bool active;
    // The object's place in the selection when it left it (-1: unknown), so
    // that selecting it again restores the order the record stores.
    int32_t slot;
};

// Deselection of one object.
class UndoActiveDel : public UndoActive {
public:
    UndoActiveDel(Base *o, Basis *doc) : UndoActive(o, doc, false) {}
};

// Emptying of the selection; holds the old selection.
class UndoActiveDelAll : public UndoActiveAll {
public:
    UndoActiveDelAll(Basis *doc, const ObjectList &list) : UndoActiveAll(doc, list) { applied = 0; }
};

// The flag word of a unit; built before the word changes. Do exchanges the
// saved word with the unit's.
class UndoUnitFlg : public Undo {
public:
    explicit UndoUnitFlg(Unit *u);
    void Do() override;

    int32_t saved;
    Unit *unit;
};

} // namespace FStroke
} // namespace QZ

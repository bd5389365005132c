#pragma once
// Undo records of the document edits: the document centre and a unit's
// own properties.
#include "framework/core/Point.h"
#include "framework/stroke/Undo.h"

namespace QZ {
namespace FStroke {

class Unit;

// The document's centre and its valid flag; built before they change. A
// clear saved flag leaves the document's centre invalid and keeps its value
// in the record.
class UndoBasisCenter : public Undo {
public:
    explicit UndoBasisCenter(Basis *doc);
    void Do() override;

    Basis *document;
    uint8_t valid;
    TmpPoint<float> centre;
};

// All of a unit's own properties at once, through a clone; built before
// they change. Do swaps them with the clone's.
class UndoUnitEmptyMember : public Undo {
public:
    explicit UndoUnitEmptyMember(Unit *unit);
    ~UndoUnitEmptyMember() override;
    void Do() override;

    Unit *unit;
    Unit *saved;
};

} // namespace FStroke
} // namespace QZ

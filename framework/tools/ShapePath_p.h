#pragma once
// Inserting a new bezier path of a shape command into its document.
#include "framework/core/Polygon.h"
#include "framework/stroke/Base.h"

namespace QZ {
namespace FStroke {

class Attr;
class Basis;
class Pt;
class UndoAry;
class UnitBez;

// Inserts the chain of control points as bezier segments: every point a new
// Pt (start, when given, stands for the first one), every segment a unit
// joined after the previous one (the first after joinAfter, when given); a
// closed chain holds 3n points and its last segment ends at the first node,
// joined back to the first. Each object goes in with its insertion record
// appended to records, then each unit is selected with its record; the
// units are appended to units. On a failure the objects not yet recorded are
// freed and the error passes on: the caller undoes records.
void insertChain(Basis &doc, const TmpPolygon<float> &chain, Pt *start, UnitBez *joinAfter, ObjectList &units,
                 UndoAry &records);

// A clone of attr, numbered, as attribute 0 of unit and inserted with its
// record into records.
void insertAttrClone(Basis &doc, const Attr &attr, Base *unit, UndoAry &records);

} // namespace FStroke
} // namespace QZ

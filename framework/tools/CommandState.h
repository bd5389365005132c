#pragma once
// Yes-or-no questions the album view asks before it enables or runs an
// editing command, on the drafter's document. The tool host's own
// questions (raster and mixed) are members of QZ::Pinsel. None changes
// anything.
#include <cstdint>

namespace QZ {
namespace FStroke {

class Attr;
class Drafter;
class Unit;

// Each is false when the drafter has no document.

// A unit is selected and no selected mesh unit with its mesh flag set
// forbids the operation: with its mesh mode byte set it forbids all three,
// without it only scaling.
bool canModifyActive(Drafter &drafter, bool rotate, bool scale, bool flip);
// A unit of the guide lists is a mesh unit with its second mesh flag set
// and not both its mesh flag and mode byte set.
bool canDeformActive(Drafter &drafter);
// Some unit of the document is locked.
bool hasLockedUnits(Drafter &drafter);
// No selected mesh unit has both its mesh flag and mode byte set, and the
// selection spans enough path chains: 1 with single, 3 for modes above 6,
// else 2.
bool canArrangeActive(Drafter &drafter, int32_t mode, bool single);
// A mesh unit of the guide lists has a mesh flag other than value.
bool anyMeshFlagDiffers(Drafter &drafter, uint8_t value);
// A selected unit is a bezier segment: the only kind a bitmap frame is
// laid along.
bool canSetBitmapFrame(Drafter &drafter);

// The attribute exists, is a colour attribute, and has a line paint and no
// fill paint.
bool isPlainColorAttr(Attr *attr, Unit *unit, int32_t reserved);
using AttrTest = bool (*)(Attr *attr, Unit *unit, int32_t reserved);
// Without a name: every selected unit's slot-0 attribute passes the test,
// and there is one. With a name: every bezier unit of that name (any case)
// with a slot-0 attribute passes, and one does.
bool allActiveAttrsPass(Drafter &drafter, const char *name, AttrTest test = isPlainColorAttr);

} // namespace FStroke
} // namespace QZ

#pragma once
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"

#include <cstdint>

// Small path operations shared by the stroke and text drawing.

namespace QZ {

// Arrowhead types.
enum ArrowType { ArrowNone = 0, ArrowNotched = 1, ArrowTriangle = 2 };

// Builds the head of an arrow whose tip lies at tip and which points away
// from base: an open polygon (growth step 100), (tip, wing, wing) for a
// triangle, (tip, wing, notch, wing) for a notched arrow, the wings length
// from the tip at +-angle/2 degrees about the direction toward base (straight
// down, (0, 1), when base is at the tip within rounding). append adds it at
// the end of polygons, otherwise first. Type 0, any other unknown type, or
// tip equal to base adds nothing.
void makeArrowHead(const TmpPoint<float> &tip, const TmpPoint<float> &base, int type, float angle, float length,
                   TmpPolyPolygon<float> &polygons, bool append);

// Shortens an open polyline by length from its start: points are dropped
// while the walked length stays short, and the first point kept moves
// toward its successor by the rest. A polyline shorter than length ends as
// its last point alone; a length of 0 or less changes nothing.
void trimPolylineStart(TmpPolygon<float> &polyline, float length);

// One station of a picture frame along a path: a place and the angles of
// the path arriving at it and leaving it.
struct FrameStation {
    float x;
    float y;
    float incomingAngle;
    float outgoingAngle;
    uint8_t hasIncoming;
    uint8_t hasOutgoing;

    // The angle of the vector (atan2(y, x); 0 for the zero vector), and
    // the flag set.
    void setIncoming(const TmpPoint<float> &v);
    void setOutgoing(const TmpPoint<float> &v);
};

} // namespace QZ

#pragma once
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"

// Free geometry of the road drawing, its joints and its labels: one-sided
// offsets of a centre line, measures along a bezier, directions at the ends
// of a path and shaped ends. Document units; everything works on caller
// storage and nothing raises but the allocator.

namespace QZ {

// in moved sideways by distance: side +1 along the normal (-dy, dx) of each
// edge (the right-hand side of travel in y-down coordinates), -1 along
// (dy, -dx). Repeated points are skipped; neighbouring offset edges are
// trimmed to their meeting point at an inner corner (an edge lying wholly
// inside the corner is dropped), and an outer corner goes straight from one
// offset edge to the next. Fewer than two distinct points give an empty
// out. out takes in's closed flag. work (pairs of points; may be null)
// keeps its storage for the next call. The two-sided band builder is the
// core's offsetPolyline (PlaneGeometry.h).
void offsetPolyline(TmpPolygon<float> &out, const TmpPolygon<float> &in, float distance, float side,
                    Array<TmpPoint<float>> *work = nullptr);

// The lines A + r a and B + s b: false when |a x b| <= 0.001. s (may be
// null) is measured along x when b.x is nonzero, else along y, else 0.
bool crossDirectedLines(const TmpPoint<float> &a, const TmpPoint<float> &A, const TmpPoint<float> &b,
                        const TmpPoint<float> &B, TmpPoint<float> &point, float &r, float *s);

// A segment's end point and the curve point next to it (t = 0.01 at the
// start, 0.99 at the end); when that point equals the end exactly, the
// opposite end point stands in for it.
void bezierEndAndInner(const TmpPoint<float> control[4], TmpPoint<float> &end, TmpPoint<float> &inner, bool atEnd);

// Appends the parameters at which the arc length along the cubic, counted on
// from carried, passes each further interval; returns the length carried to
// the next segment. The curve is walked in steps of 1 / (2 L), L its control
// polygon's length, without evaluating t = 1; below L = 0.0001 nothing is
// marked and carried comes back.
float arcSamples(Array<float> &out, const TmpPoint<float> control[4], float interval, float carried);

// Bends both ends outwards: each end goes on straight by extension, then
// bendLength at 45 degrees to the side (+1 or -1) given for the start and
// the other side at the end. An end without an inner neighbour stays.
void flareEnds(TmpPolygon<float> &line, float extension, float bendLength, int side);

// The first or last point and the first point walking inwards that differs
// from it; only points strictly between the two ends are looked at.
bool endAndNeighbour(const TmpPolygon<float> &line, TmpPoint<float> &end, TmpPoint<float> &neighbour, bool atEnd);

// The vertex nearest to point (the first of equals); -1 without vertices.
int nearestVertex(const TmpPolygon<float> &line, const TmpPoint<float> &point);

// Appends the vertices before the nearest one to before (walking back to the
// first) and the rest, from the nearest one, to after; false for an empty
// line.
bool splitAtNearest(TmpPolygon<float> &before, TmpPolygon<float> &after, const TmpPolygon<float> &line,
                    const TmpPoint<float> &point);

// out becomes the piece around the split point of splitAtNearest: each half
// contributes its vertices while the arc length walked along it stays below
// length / 2, the before half reversed in front.
void joinHalvesByLength(TmpPolygon<float> &out, const TmpPolygon<float> &before, const TmpPolygon<float> &after,
                        float length);

// Appends the flattened arc from a to b bulging 0.3 |b - a| to the left of
// its direction.
void bulgeCurve(TmpPolygon<float> &out, const TmpPoint<float> &a, const TmpPoint<float> &b);

// The point of a cubic at t.
TmpPoint<float> bezierPoint(const TmpPoint<float> control[4], float t);
// The unit vector; (0, 1) for a zero vector.
TmpPoint<float> unitOrDown(const TmpPoint<float> &v);

} // namespace QZ

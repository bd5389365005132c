// Road labels: the geometry of each kind around its anchor on the road's
// centre line, drawn through the slots (fills and strokes in the label's
// colours, text along a baseline through the path drawing) or returned as
// guide points, outline and hit-test shapes.
#include "framework/render/RoadLabel.h"

#include "framework/render/RenderStroke.h"
#include "framework/render/RoadGeometry.h"
#include "framework/render/Road_p.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrRoad.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Unit.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace QZ {
namespace FStroke {

namespace {

using FPt = TmpPoint<float>;
using Line = TmpPolygon<float>;

constexpr float kRadians = 3.14159f / 180.0f;
constexpr float kArc = 0.5522847f; // the handle length of a quarter circle

// A size rule's size: the road width or the measure with a factor or a
// margin, or the fixed value.
float ruleSize(const RoadSizeRule &rule, float roadWidth, float measure)
{
    // The measure is the text's height for A and B and its length for C. It is 0 without a text,
    // so rule 2 then gives just twice the margin and rule 4 gives 0.
    switch (rule.rule) {
    case 1:
        return roadWidth * rule.factor;
    case 2:
        return 2 * rule.margin + measure;
    case 3:
        return 2 * rule.margin + roadWidth;
    case 4:
        return measure * rule.factor;
    default:
        return rule.value;
    }
}

// What every kind starts from: the anchor P, the point Q just after it, the
// unit direction T and the normal N to its left, the text's measures and
// the three sizes.
struct Frame {
    // Only references are kept, so the points, road and label must outlive the frame.
    Frame(const Line &p, const AttrRoad &r, const RoadItem &l) : points(p), road(r), label(l) {}
    const Line &points;
    const AttrRoad &road;
    const RoadItem &label;
    int segment = 0;
    FPt P, Q, T, N;
    // Filled from the text's measures in frameAt, with d = Th - a; all four stay 0 for a label
    // without a text.
    float Lt = 0, a = 0, d = 0, Th = 0;
    // A, B and C come from size rules 0, 2 and 1, in that order; hB and hC are half of B and C.
    float A = 0, B = 0, C = 0, hB = 0, hC = 0;
    // Set when the label would read backwards along the road. Kinds that follow the centre line
    // reverse the line in splitCentreLine, while kinds 2 and 11 have their axes turned in
    // drawRoadLabel.
    bool flipped = false;
};

// Where the outputs go and the slots the drawing reaches.
struct Sink {
    // Each pointer may be null, and every helper below tests the one it needs, so the kinds can
    // call them all without asking whether they are drawing or measuring.
    TmpPolygon<float> *guides;
    TmpPolygon<float> *outline;
    Array<GStroke *> *shapes;
    RenderStroke *rs;
    void *context;

    void setGuides(const FPt &g1, const FPt &g2, const FPt &g3, const FPt &g4) const
    {
        if (!guides)
            return;
        guides->removeAll();
        guides->append(g1);
        guides->append(g2);
        guides->append(g3);
        guides->append(g4);
    }
    void setOutline(const Line &line, bool closed) const
    {
        if (!outline)
            return;
        outline->removeAll();
        outline->appendAll(line);
        outline->closed = closed;
    }
    void addShape(const Line &line, bool closed) const
    {
        if (!shapes || line.count == 0)
            return;
        auto *shape = new GStrokePolygon(line, 0);
        shape->closed = closed;
        shapes->append(shape);
    }
    void fill(const Line &shape, uint32_t colour, float opacity) const
    {
        if (!rs || shape.count == 0)
            return;
        const CatColor cat(roadColour(colour));
        TmpPolyPolygon<float> list;
        list.add(shape);
        // The flag is set on the list's polygon, so an open line passed in is filled as a closed
        // one and the caller's line stays as it was.
        list.items[0].closed = 1;
        rs->fillPolygons(context, list, &cat, opacity, 0);
    }
    void stroke(const Line &line, uint32_t colour, float width) const
    {
        if (!rs || line.count == 0)
            return;
        const CatColor cat(roadColour(colour));
        rs->polyline(context, 0, line, width, &cat, 1.0f, 0, nullptr, nullptr);
    }
    void segment(const FPt &from, const FPt &to, uint32_t colour, float width) const
    {
        if (!rs)
            return;
        const CatColor cat(roadColour(colour));
        rs->segment(context, 0, from, to, width, &cat, 1.0f, 0, nullptr, nullptr);
    }
    // The label's text along a baseline, passed as straight bezier segments.
    void text(const Frame &f, const Line &baseline) const
    {
        if (!rs || !f.label.label || baseline.count < 2)
            return;
        TmpPolyPolygon<float> path;
        Line &chain = path.addPolygon();
        FPt last = baseline.items[0];
        chain.append(last);
        for (int k = 1; k < baseline.count; ++k) {
            const FPt to = baseline.items[k];
            // Repeated points would give curves of no length, with no direction for the text to
            // follow.
            if (to == last)
                continue;
            // Handles on the two ends make a straight cubic. Each leg adds three points to the
            // first one, so a baseline of three distinct points becomes seven control points.
            chain.append(last);
            chain.append(to);
            chain.append(to);
            last = to;
        }
        // A baseline whose points all coincide leaves a single point, which is not a curve, and
        // the text is not drawn.
        if (chain.count >= 4)
            rs->drawPath(path, f.label.label, context, 0);
    }
};

Line makeLine(std::initializer_list<FPt> pts, bool closed)
{
    Line l(closed, static_cast<int>(pts.size()), 16);
    for (const FPt &p : pts)
        l.append(p);
    return l;
}

// The road's centre line (reversed for a flipped label) flattened and split
// at the vertex nearest to the anchor.
void splitCentreLine(const Frame &f, Line &before, Line &after)
{
    // Works on a copy, because the reversal must not touch the caller's points. A chain of cubics
    // read backwards is the same curves in the other direction, handles included.
    Line chain(false, f.points.count, 16);
    chain.appendAll(f.points);
    if (f.flipped)
        chain.reversePoints();
    Line flat(false, 0, 100);
    chain.flattenBeziers(flat, 1.0f, 16, false);
    // The cut falls on a flattened vertex, so it may lie slightly beside P. Both halves must come
    // in empty, since they are appended to.
    splitAtNearest(before, after, flat, f.P);
}

// The piece of the given length around the anchor, its halves first moved
// by o along -N (the + side of travel).
void pieceAround(const Line &before, const Line &after, float o, float length, Line &out)
{
    Line b(false, 0, 100), a(false, 0, 100);
    if (o == 0) {
        joinHalvesByLength(out, before, after, length);
        return;
    }
    // The halves run in opposite directions, so opposite sides move them the same way: on a road
    // along +x both go towards +y for a positive o. Moving comes before cutting, so that the
    // length is measured on the line the text runs along. A half with fewer than two distinct
    // points comes back empty and adds nothing.
    offsetPolyline(b, before, o, -1);
    offsetPolyline(a, after, o, 1);
    joinHalvesByLength(out, b, a, length);
}

float placementOffset(const Frame &f, float h)
{
    // A positive result moves the baseline along -N. With a = 8, Th = 10, d = 2 and h = 10, case 1
    // gives 3, so the text spans -5 to 5 and is centred; case 2 gives -12, spanning -20 to -10;
    // case 3 gives 18, spanning 10 to 20. Otherwise the baseline lies on the centre line.
    switch (f.label.itemWord1) {
    case 1:
        return f.a - f.Th / 2;
    case 2:
        return -(f.d + h);
    case 3:
        return f.a + h;
    default:
        return 0;
    }
}

void reversed(const Line &in, Line &out)
{
    // in and out must be different lines, since out is emptied first.
    out.removeAll();
    out.appendAll(in);
    out.reversePoints();
}

// Kind 1: the name along the road, on a baseline following the centre line.
void nameAlong(const Frame &f, const Sink &out)
{
    Line before(false, 0, 100), after(false, 0, 100), baseline(false, 0, 100), top(false, 0, 100);
    splitCentreLine(f, before, after);
    // Text beside the road keeps clear of half the road's width here; the other kinds with a text
    // along the road clear hB instead.
    pieceAround(before, after, placementOffset(f, f.road.getWidth() * 0.5f), f.Lt, baseline);
    offsetPolyline(top, baseline, f.a, -1);
    // A piece of fewer than two distinct points has no offset line, and nothing is given out.
    if (baseline.count == 0 || top.count == 0)
        return;
    out.setGuides(top.items[0], top.items[top.count - 1], baseline.items[baseline.count - 1], baseline.items[0]);
    Line shape(true, 0, 100);
    // The top runs backwards and the baseline forwards, so that the outline goes round without
    // crossing itself.
    reversed(top, shape);
    shape.appendAll(baseline);
    out.setOutline(shape, true);
    out.addShape(shape, true);
    out.text(f, baseline);
}

// The capsule of kind 2 shape 1: two straight sides and half-round ends.
void capsule(const Frame &f, Line &out)
{
    // s is half the length of the straight sides. With hC = 30 and hB = 10 they run from -20 to 20
    // and the ends reach 30; when hC is below hB the sides shrink to nothing. r shortens the
    // handles along T for a capsule too short for full half circles.
    const float s = std::max(f.hC - f.hB, 0.0f), r = std::min(f.hB, s);
    const FPt &P = f.P, &T = f.T, &N = f.N;
    const FPt l1s = along(along(P, N, -f.hB), T, -s), l1e = along(along(P, N, -f.hB), T, s);
    const FPt l2e = along(along(P, N, f.hB), T, s), l2s = along(along(P, N, f.hB), T, -s);
    const FPt mPlus = along(P, T, f.hC), mMinus = along(P, T, -f.hC);
    const float k = kArc * r, m = kArc * f.hB;
    // Six cubics in 19 points: two straight sides with doubled ends and four quarter arcs, each
    // sharing its end point with the next.
    const Line chain = makeLine({l1s, l1s, l1e, l1e,                             //
                                 along(l1e, T, k), along(mPlus, N, -m), mPlus,   //
                                 along(mPlus, N, m), along(l2e, T, k), l2e,      //
                                 l2e, l2s, l2s,                                  //
                                 along(l2s, T, -k), along(mMinus, N, m), mMinus, //
                                 along(mMinus, N, -m), along(l1s, T, -k), l1s},
                                true);
    out.removeAll();
    chain.flattenBeziers(out, 3.0f, 16, false);
    out.closed = 1;
}

// Kind 2: a name plate centred on the anchor, turned with the road.
void namePlate(const Frame &f, const Sink &out)
{
    const FPt g1 = along(along(f.P, f.T, -f.hC), f.N, -f.hB), g2 = along(along(f.P, f.T, f.hC), f.N, -f.hB);
    const FPt g3 = along(along(f.P, f.T, f.hC), f.N, f.hB), g4 = along(along(f.P, f.T, -f.hC), f.N, f.hB);
    out.setGuides(g1, g2, g3, g4);
    const Line box = makeLine({g1, g2, g3, g4}, true);
    // The outline is the plain box for the capsule as well; only the frame that is drawn and
    // hit-tested follows the shape.
    out.setOutline(box, true);
    Line frame(true, 0, 100);
    // Any other shape number leaves the frame empty. Fill, stroke and hit-test shape then drop out
    // by themselves, while guides, outline and text are still produced.
    if (f.label.itemWord3 == 0)
        frame.appendAll(box);
    else if (f.label.itemWord3 == 1)
        capsule(f, frame);
    frame.closed = 1;
    out.fill(frame, f.label.itemColour1, 1.0f);
    // The border takes its colour from the road, unlike the fill, which uses the label's.
    out.stroke(frame, f.road.colour2, f.label.itemValue);
    out.addShape(frame, true);
    const float o = placementOffset(f, f.hB);
    // The offset counts along -N, hence the minus. Starting half the text's length before P
    // centres it on the anchor.
    const FPt start = along(along(f.P, f.T, -f.Lt / 2), f.N, -o);
    out.text(f, makeLine({start, along(start, f.T, f.Lt)}, false));
}

// The piece of length C around the anchor and its two sides at hB.
void sidesAround(const Frame &f, const Line &before, const Line &after, Line &plus, Line &minus)
{
    Line piece(false, 0, 100);
    // Cut once and offset twice, so both sides run in the same direction and belong to the same
    // stretch of road.
    joinHalvesByLength(piece, before, after, f.C);
    offsetPolyline(plus, piece, f.hB, 1);
    offsetPolyline(minus, piece, f.hB, -1);
}

void sideGuides(const Sink &out, const Line &plus, const Line &minus)
{
    if (plus.count > 0 && minus.count > 0)
        out.setGuides(plus.items[0], plus.items[plus.count - 1], minus.items[minus.count - 1], minus.items[0]);
}

// Kind 4: a translucent band along the road, its ends bulging arcs.
void band(const Frame &f, const Sink &out)
{
    Line before(false, 0, 100), after(false, 0, 100), plus(false, 0, 100), minus(false, 0, 100);
    splitCentreLine(f, before, after);
    sidesAround(f, before, after, plus, minus);
    if (plus.count == 0 || minus.count == 0)
        return;
    sideGuides(out, plus, minus);
    Line endArc(false, 0, 100), startArc(false, 0, 100), shape(true, 0, 200), back(false, 0, 100);
    // bulgeCurve bends to the left of its direction. Going from plus to minus at the end and from
    // minus to plus at the start, both arcs curve in towards the anchor.
    bulgeCurve(endArc, plus.items[plus.count - 1], minus.items[minus.count - 1]);
    bulgeCurve(startArc, minus.items[0], plus.items[0]);
    reversed(minus, back);
    // The ring runs up the plus side, across the end arc, back along the minus side and across the
    // start arc; another order would make it cross itself.
    shape.appendAll(plus);
    shape.appendAll(endArc);
    shape.appendAll(back);
    shape.appendAll(startArc);
    // The low byte is a transparency in steps of 1 / 255: 0 fills solid, 128 gives an opacity of
    // about 0.498 and 255 about 0.
    const int s = f.label.itemWord3 & 0xFF;
    out.fill(shape, f.label.itemColour1, 1.0f - static_cast<float>(s) * 0.003921569f);
    // Only the two arcs get a line; the long sides show just the edge of the fill.
    out.stroke(endArc, f.label.itemColour2, f.label.itemValue);
    out.stroke(startArc, f.label.itemColour2, f.label.itemValue);
    out.setOutline(shape, true);
    out.addShape(shape, true);
    Line baseline(false, 0, 100);
    pieceAround(before, after, placementOffset(f, f.hB), f.Lt, baseline);
    out.text(f, baseline);
}

// Kind 7: two lines across the road and lines along it between them.
void ladder(const Frame &f, const Sink &out)
{
    const float w = f.road.getWidth();
    // The corners are set out straight from P along T and N, so the ladder does not bend with the
    // road. It spans the road's own width rather than B.
    const FPt c1 = along(along(f.P, f.N, w / 2), f.T, f.hC), c2 = along(along(f.P, f.N, -w / 2), f.T, f.hC);
    const FPt c3 = along(along(f.P, f.N, w / 2), f.T, -f.hC), c4 = along(along(f.P, f.N, -w / 2), f.T, -f.hC);
    const uint32_t colour = f.label.itemColour1;
    const float width = f.label.itemValue;
    out.segment(c1, c2, colour, width);
    out.segment(c3, c4, colour, width);
    // n lines along the road divide the width into m = n + 1 gaps. A count below 1 becomes 3, and
    // 1024 bounds the loop.
    const int m = (f.label.itemWord3 >= 1 ? std::min(f.label.itemWord3, 1024) : 3) + 1;
    for (int j = 1; j < m; ++j) {
        // c1 and c3 lie on the +N side, so the steps are negative: a width of 20 with three lines
        // gives -5, -10 and -15.
        const float k = -static_cast<float>(j) * w / static_cast<float>(m);
        out.segment(along(c1, f.N, k), along(c3, f.N, k), colour, width);
    }
    out.setGuides(c1, c2, c3, c4);
    // c4 comes before c3 here, unlike in the guides, so that the polygon goes round the ladder.
    const Line shape = makeLine({c1, c2, c4, c3}, true);
    out.setOutline(shape, true);
    out.addShape(shape, true);
}

// Kind 8: an S-shaped band across the road, A thick.
void wave(const Frame &f, const Sink &out)
{
    const FPt g(f.N.x * f.hB, f.N.y * f.hB);
    const FPt &P = f.P;
    // gs counts in units of hB along N, ts in document units along T.
    auto at = [&](float gs, float ts) { return FPt(P.x + g.x * gs + f.T.x * ts, P.y + g.y * gs + f.T.y * ts); };
    const Line chain =
        makeLine({at(-1, 0), at(-0.7f, f.hC), at(-0.3f, f.hC), P, at(0.3f, -f.hC), at(0.7f, -f.hC), at(1, 0)}, false);
    Line s(false, 0, 100);
    chain.flattenBeziers(s, 1.0f, 16, false);
    s.closed = 0;
    Line first(false, 0, 100), second(false, 0, 100), back(false, 0, 100);
    first.appendAll(s);
    // The two edges are the same curve moved by half of A against and along T, so the thickness is
    // constant along T rather than square to the curve.
    first.offset(FPt(-f.T.x * f.A / 2, -f.T.y * f.A / 2));
    second.appendAll(s);
    second.offset(FPt(f.T.x * f.A / 2, f.T.y * f.A / 2));
    out.setGuides(first.items[0], first.items[first.count - 1], second.items[0], second.items[second.count - 1]);
    Line shape(true, 0, 200);
    shape.appendAll(first);
    reversed(second, back);
    shape.appendAll(back);
    out.fill(shape, f.label.itemColour1, 1.0f);
    out.stroke(first, f.label.itemColour2, f.label.itemValue);
    out.stroke(second, f.label.itemColour2, f.label.itemValue);
    out.setOutline(shape, true);
    // The two edges are hit-tested as separate open lines, not as the filled band.
    out.addShape(first, false);
    out.addShape(second, false);
}

// Kind 10: lines beside the road, bent outwards at their ends (shape 0) or
// doubled (shape 1).
void sideLines(const Frame &f, const Sink &out)
{
    Line before(false, 0, 100), after(false, 0, 100), plus(false, 0, 100), minus(false, 0, 100);
    splitCentreLine(f, before, after);
    sidesAround(f, before, after, plus, minus);
    if (plus.count == 0 || minus.count == 0)
        return;
    sideGuides(out, plus, minus);
    Line shape(true, 0, 200);
    reversed(plus, shape);
    shape.appendAll(minus);
    out.setOutline(shape, true);
    Line lines[4] = {Line(false, 0, 100), Line(false, 0, 100), Line(false, 0, 100), Line(false, 0, 100)};
    lines[0].appendAll(plus);
    lines[1].appendAll(minus);
    int count = 2;
    // A shape number other than 0 or 1 draws the two plain side lines.
    if (f.label.itemWord3 == 0) {
        // With an extension of 0 the bend starts right at the line's end, and A is its length.
        // Opposite sides turn the ends of both lines away from the road.
        flareEnds(lines[0], 0, f.A, 1);
        flareEnds(lines[1], 0, f.A, -1);
    } else if (f.label.itemWord3 == 1) {
        Line piece(false, 0, 100);
        joinHalvesByLength(piece, before, after, f.C);
        // The outer pair is offset from the centre piece itself, A farther out than the inner
        // pair.
        offsetPolyline(lines[2], piece, f.hB + f.A, 1);
        offsetPolyline(lines[3], piece, f.hB + f.A, -1);
        count = 4;
    }
    for (int k = 0; k < count; ++k) {
        out.stroke(lines[k], f.label.itemColour1, f.label.itemValue);
        out.addShape(lines[k], false);
    }
    Line baseline(false, 0, 100);
    pieceAround(before, after, placementOffset(f, f.hB), f.Lt, baseline);
    out.text(f, baseline);
}

// The shield of kind 11 shape 1: bezier control points in a 100 x 100 box.
const float kShield[13][2] = {{50, 0},   {78, 0}, {100, 6}, {100, 24}, {100, 40}, {74, 100}, {50, 100},
                              {26, 100}, {0, 40}, {0, 24},  {0, 6},    {22, 0},   {50, 0}};

// Kind 11: a route sign standing upright on the anchor, the text level.
void routeSign(const Frame &f, const Sink &out)
{
    Line frame(true, 0, 100);
    float r = 0;
    const int shape = f.label.itemWord3;
    if (shape == 0) {
        // hB is the distance from the centre to a flat side, so the corners lie at hB / cos 30:
        // 11.55 for hB = 10. With the first corner at angle 0 the flat sides are at the top and
        // bottom.
        r = f.hB / std::cos(30 * kRadians);
        for (int k = 0; k < 6; ++k) {
            const float angle = static_cast<float>(60 * k) * kRadians;
            frame.append(FPt(f.P.x + r * std::cos(angle), f.P.y + r * std::sin(angle)));
        }
    } else if (shape == 1) {
        r = f.hB;
        Line chain(false, 13, 16);
        // Box coordinates are centred on 50 and scaled by B / 100, so (50, 0) lands hB above P.
        // The 13 points make four cubics.
        for (const auto &c : kShield)
            chain.append(FPt(f.P.x + (c[0] - 50) * f.B / 100, f.P.y + (c[1] - 50) * f.B / 100));
        chain.flattenBeziers(frame, 3.0f, 16, false);
    }
    frame.closed = 1;
    // Other shapes have no frame, so their guides fall back to half of C for the width.
    const float side = shape == 0 || shape == 1 ? r : f.hC;
    // The guides turn with the road's direction, while the frame and the text stay upright.
    out.setGuides(along(along(f.P, f.T, -side), f.N, -f.hB), along(along(f.P, f.T, side), f.N, -f.hB),
                  along(along(f.P, f.T, side), f.N, f.hB), along(along(f.P, f.T, -side), f.N, f.hB));
    out.setOutline(frame, true);
    out.addShape(frame, true);
    out.fill(frame, f.label.itemColour1, 1.0f);
    // The border is drawn on a copy shrunk to 0.9 about P, so it runs inside the edge of the fill.
    Line inner(true, frame.count, 16);
    for (int k = 0; k < frame.count; ++k)
        inner.append(FPt(f.P.x + 0.9f * (frame.items[k].x - f.P.x), f.P.y + 0.9f * (frame.items[k].y - f.P.y)));
    out.stroke(inner, f.label.itemColour2, f.label.itemValue);
    // The same centring as case 1 of placementOffset, applied straight down the page: a = 8 and Th
    // = 10 put the baseline 3 below P.
    const float y = f.P.y + f.a - f.Th / 2;
    out.text(f, makeLine({FPt(f.P.x - f.Lt / 2, y), FPt(f.P.x + f.Lt / 2, y)}, false));
}

// The drawn kinds; picture symbols (3, 5, 6, 512) have no table to draw
// from.
struct KindDrawing {
    int kind;
    void (*draw)(const Frame &, const Sink &);
};
// Looked up by the label's shape number in drawRoadLabel. A new kind needs a row here, and a place
// in the flip test there if it is laid out from T and N and must read forwards.
const KindDrawing kKinds[] = {{1, nameAlong}, {2, namePlate},  {4, band},      {7, ladder},
                              {8, wave},      {10, sideLines}, {11, routeSign}};

// The common part: anchor, directions, measures, sizes and the flip.
void frameAt(Frame &f, float position)
{
    float t1 = position, t2 = position + 0.01f;
    // Close to the end both parameters move back together, so that Q still lies after P: position
    // 0.5 gives 0.5 and 0.51, but 0.995 and 1 both give 0.99 and 1.
    if (t2 > 1 || position > 1) {
        t2 = 1.0f;
        t1 = 0.99f;
    }
    // Neighbouring segments share an end point, so segment 2 starts at item 6 and uses items 6 to
    // 9. drawRoadLabel has checked the range before this reads it.
    const FPt *c = f.points.items + 3 * f.segment;
    f.P = bezierPoint(c, t1);
    f.Q = bezierPoint(c, t2);
    f.T = unitOrDown(f.Q - f.P);
    // For T = (1, 0) this is (0, -1), which is upwards in y-down coordinates.
    f.N = FPt(f.T.y, -f.T.x);
    if (const AttrString *text = f.label.label) {
        float height = 0;
        text->measureRuns(&f.Lt, nullptr, nullptr, &height, &f.a);
        f.Th = height;
        f.d = height - f.a;
    }
    const float w = f.road.getWidth();
    f.A = ruleSize(f.label.sizeRules[0], w, f.Th);
    // C is the size along the road, so its rule gets the text's length; A and B get the height.
    f.C = ruleSize(f.label.sizeRules[1], w, f.Lt);
    f.B = ruleSize(f.label.sizeRules[2], w, f.Th);
    f.hB = f.B / 2;
    f.hC = f.C / 2;
    const bool vertical = f.label.label && f.label.label->isVertical();
    // Vertical text should run down the page and other text to the right. Only the flag is set
    // here; P, Q, T and N still follow the road's direction.
    f.flipped = vertical ? f.P.y > f.Q.y : f.P.x > f.Q.x;
}

} // namespace

void drawRoadLabel(const TmpPolygon<float> &points, const AttrRoad &road, const RoadItem &label, FPt *anchor,
                   TmpPolygon<float> *guides, TmpPolygon<float> *outline, Array<GStroke *> *shapes, RenderStroke *rs,
                   void *context, int segment, float position)
{
    Frame f(points, road, label);
    f.segment = segment < 0 ? label.segment : segment;
    if (segment < 0)
        position = label.position;
    // n cubics take 3n + 1 points: 7 points make two segments, and fewer than 4 make none.
    const int segments = points.count >= 4 ? (points.count - 1) / 3 : 0;
    // Also catches a negative segment stored in the label itself. Not even the anchor is written
    // then.
    if (f.segment < 0 || f.segment >= segments)
        return;
    frameAt(f, position);
    // Taken before the kind is looked up and before the swap below, so it is the point at the
    // requested position for unknown kinds and flipped labels alike.
    if (anchor)
        *anchor = f.P;
    const int kind = label.shape;
    const KindDrawing *drawing = nullptr;
    for (const KindDrawing &k : kKinds)
        if (k.kind == kind)
            drawing = &k;
    if (!drawing)
        return;
    // These two are laid out from T and N, so turning the axes makes their text read forwards.
    // Swapping P and Q also moves their centre to the slightly later curve point.
    if (f.flipped && (kind == 2 || kind == 11)) {
        std::swap(f.P, f.Q);
        f.T = FPt(-f.T.x, -f.T.y);
        f.N = FPt(-f.N.x, -f.N.y);
    }
    drawing->draw(f, Sink{guides, outline, shapes, rs, context});
}

bool drawRoadLabelOnUnit(Unit &unit, const AttrRoad &road, const RoadItem &label, FPt *anchor,
                         TmpPolygon<float> *guides, TmpPolygon<float> *outline, Array<GStroke *> *shapes,
                         RenderStroke *rs, void *context, int segment, float position)
{
    CurveRecord record;
    record.curves.step = 64;
    unit.getCurves(record, false);
    if (record.curves.count == 0)
        return false;
    drawRoadLabel(record.curves.items[0], road, label, anchor, guides, outline, shapes, rs, context, segment, position);
    return true;
}

void RenderStroke::drawDeferredRoadLabels(const DeferredRoad &entry, void *context)
{
    if (!entry.road || entry.road->kind() != KindAttrRoad)
        return;
    // Labels are drawn in list order, later ones on top, and null entries are skipped. The segment
    // -1 selects each label's own segment and position, so the 0 passed last is not used.
    for (int i = 0; i < entry.road->items.count; ++i)
        if (const RoadItem *label = entry.road->items.items[i])
            drawRoadLabel(entry.points, *entry.road, *label, nullptr, nullptr, nullptr, nullptr, this, context, -1, 0);
}

} // namespace FStroke
} // namespace QZ

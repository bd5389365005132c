// A picture repeated along a path like the beads of a frame: the path cut
// into pieces at its corners, each piece given a whole number of evenly
// spaced copies, each copy drawn as a rectangle through drawImage.
#include "framework/core/Polygon.h"
#include "framework/render/PathOps.h"
#include "framework/render/RenderStroke.h"
#include "framework/stroke/AttrBitmap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace QZ {
namespace FStroke {

namespace {

using FPt = TmpPoint<float>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kSplitTurn = 7 * kPi / 18; // 70 degrees within a segment
constexpr double kJointTurn = kPi / 6;      // 30 degrees at a joint

double angleOf(FPt v) { return (v.x == 0 && v.y == 0) ? 0.0 : std::atan2(v.y, v.x); }

double wrap(double a)
{
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}

// The signed turn of smaller size from direction a2 to a1.
double turn(double a1, double a2)
{
    const double d = wrap(a1 - a2), e = wrap(a2 - a1);
    return d > e ? -e : d;
}

bool isZero(FPt v) { return v.x == 0 && v.y == 0; }

// The direction a segment leaves its start by: the first control point
// that differs from the start.
FPt startDirection(const FPt *c)
{
    for (int i = 1; i < 4; ++i)
        if (!isZero(c[i] - c[0]))
            return c[i] - c[0];
    return FPt(0, 0);
}

// The direction a segment arrives at its end by.
FPt endDirection(const FPt *c)
{
    for (int i = 2; i >= 0; --i)
        if (!isZero(c[3] - c[i]))
            return c[3] - c[i];
    return FPt(0, 0);
}

using Piece = std::vector<FPt>; // a bezier chain, 3n + 1 points

void appendSegment(Piece &piece, const FPt *c)
{
    piece.push_back(c[1]);
    piece.push_back(c[2]);
    piece.push_back(c[3]);
}

// The chain cut at its corners and at the middle of segments that turn by
// more than 70 degrees within themselves.
std::vector<Piece> cutIntoPieces(const TmpPolygon<float> &chain)
{
    std::vector<Piece> pieces;
    Piece current{chain.items[0]};
    Piece setAside;
    const int segments = (chain.count - 1) / 3;
    for (int s = 0; s < segments; ++s) {
        const FPt *c = chain.items + 3 * s;
        if (s == 0 && !chain.closed) {
            appendSegment(current, c);
            continue;
        }
        bool split = false;
        const FPt t0 = c[1] - c[0], t1 = c[3] - c[2];
        if (!isZero(t0) && !isZero(t1) && std::fabs(turn(angleOf(t1), angleOf(t0))) > kSplitTurn) {
            FPt l[4], r[4];
            float cx[4], cy[4], lx[4], ly[4], rx[4], ry[4];
            for (int i = 0; i < 4; ++i) {
                cx[i] = c[i].x;
                cy[i] = c[i].y;
            }
            splitBezier(0.5f, cx, lx, rx);
            splitBezier(0.5f, cy, ly, ry);
            for (int i = 0; i < 4; ++i) {
                l[i] = FPt(lx[i], ly[i]);
                r[i] = FPt(rx[i], ry[i]);
            }
            if (s == 0) {
                setAside.assign(l + 1, l + 4);
            } else {
                appendSegment(current, l);
                pieces.push_back(std::move(current));
            }
            current = Piece{r[0]};
            appendSegment(current, r);
            split = true;
        }
        if (split)
            continue;
        if (s > 0) {
            const FPt in = endDirection(c - 3), out = startDirection(c);
            if (std::fabs(turn(angleOf(out), angleOf(in))) > kJointTurn) {
                pieces.push_back(std::move(current));
                current = Piece{c[0]};
            }
        }
        appendSegment(current, c);
    }
    pieces.push_back(std::move(current));
    // The first half of a closed chain's split first segment ends its last
    // piece.
    if (!setAside.empty())
        pieces.back().insert(pieces.back().end(), setAside.begin(), setAside.end());
    return pieces;
}

// Each segment's start, its flattening and its end point.
void samplesOf(const Piece &piece, std::vector<FPt> &out)
{
    out.clear();
    TmpPolygon<float> flat(false);
    for (size_t i = 0; i + 3 < piece.size(); i += 3) {
        const FPt *c = piece.data() + i;
        flat.removeAll();
        TmpPolygon<float>::flattenBezier(flat, c, 1.0f, 16, 16);
        out.push_back(c[0]);
        out.insert(out.end(), flat.items, flat.items + flat.count);
        out.push_back(c[3]);
    }
}

float distance(FPt a, FPt b) { return std::hypot(b.x - a.x, b.y - a.y); }

} // namespace

void RenderStroke::drawFramePath(const TmpPolyPolygon<float> &path, const AttrBitmapFrame &a, void *)
{
    FBitmap *raster = a.getFBitmap();
    if (!raster)
        return;
    const float w = a.frameSizeX, h = a.frameSizeY, gap = a.frameParamA;
    std::vector<FrameStation> stations;
    std::vector<FPt> samples;
    for (int p = 0; p < path.count; ++p) {
        const TmpPolygon<float> &chain = path.items[p];
        if (chain.count < 4)
            continue;
        stations.clear();
        bool firstPiece = true;
        for (const Piece &piece : cutIntoPieces(chain)) {
            samplesOf(piece, samples);
            float length = 0;
            for (size_t k = 1; k < samples.size(); ++k)
                length += distance(samples[k - 1], samples[k]);
            if (!(w + gap != 0))
                continue;
            // The sign is taken before truncating, so that a piece shorter
            // than half a picture gets no stations of its own.
            const double q = (length - w * 0.5) / (w + gap);
            if (!(q >= 0 && q < 1e6))
                continue;
            const int n = std::max(1, static_cast<int>(q));
            const float step = length / n;
            if (firstPiece && samples.size() >= 3) {
                FrameStation s{samples[0].x, samples[0].y, 0, 0, 0, 0};
                s.setOutgoing(samples[1] - samples[0]);
                stations.push_back(s);
            }
            firstPiece = false;
            float run = 0;
            int m = 1;
            for (size_t k = 1; k < samples.size(); ++k) {
                const FPt d = samples[k] - samples[k - 1];
                const float len = distance(samples[k - 1], samples[k]);
                if (len > 0.001f && !stations.empty() && !stations.back().hasOutgoing)
                    stations.back().setOutgoing(d);
                run += len;
                const bool last = k + 1 == samples.size();
                if (run >= m * step || last) {
                    FrameStation s{samples[k].x, samples[k].y, 0, 0, 0, 0};
                    s.setIncoming(d);
                    stations.push_back(s);
                    while (m * step <= run)
                        ++m;
                }
            }
        }
        if (stations.empty())
            continue;
        if (chain.closed) {
            stations.front().incomingAngle = stations.back().incomingAngle;
            stations.front().hasIncoming = stations.back().hasIncoming;
            stations.pop_back();
        } else {
            stations.front().incomingAngle = stations.front().outgoingAngle;
            stations.front().hasIncoming = 1;
            stations.back().outgoingAngle = stations.back().incomingAngle;
            stations.back().hasOutgoing = 1;
        }
        for (const FrameStation &s : stations) {
            double angle = a.frameAngle * kPi / 180;
            if (a.frameType == 1)
                angle += s.incomingAngle + turn(s.outgoingAngle, s.incomingAngle) / 2;
            const double cs = std::cos(angle), sn = std::sin(angle);
            TmpPolygon<float> corners(true);
            const FPt local[4] = {FPt(-w / 2, -h / 2), FPt(w / 2, -h / 2), FPt(w / 2, h / 2), FPt(-w / 2, h / 2)};
            for (const FPt &q : local)
                corners.append(FPt(static_cast<float>(q.x * cs - q.y * sn + s.x),
                                   static_cast<float>(q.x * sn + q.y * cs + s.y)));
            drawImage(nullptr, &corners, 1, 1, raster);
        }
    }
}

} // namespace FStroke
} // namespace QZ

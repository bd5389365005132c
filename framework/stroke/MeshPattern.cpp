/*
 * Builds preset warp meshes in the unit square, y pointing down, as grids of nodes with bezier
 * handles. A preset index selects a corner table or a generator, then a short list of codes that
 * straighten, mirror or turn the grid. The result is blended with a regular grid of the same size
 * according to a strength. The outline function builds the same mesh and walks its border as one
 * closed bezier chain. The steps share a working grid whose point layout is also that of the
 * returned pattern.
 */
#include "framework/stroke/MeshPattern.h"

#include "framework/core/Polygon.h"

#include <cmath>
#include <initializer_list>

namespace QZ {
namespace FStroke {

namespace {

using P = TmpPoint<float>;

// These values are offsets within a node's five points and also index the turn tables in
// transform, so their order cannot change alone.
enum { Node = 0, Up = 1, Right = 2, Down = 3, Left = 4 };

const float kQuarter = 0.5522847f; // the quarter-circle handle factor
// Handle positions for a circle of radius 0.5 around 0.5: about 0.224 and 0.776.
const float kLow = 0.5f - kQuarter / 2;
const float kHigh = 0.5f + kQuarter / 2;

// Nodes are stored row by row with five points each. A 2 x 1 grid has 3 * 2 nodes and so 30
// points; at(1, 1, Left) is element (1 * 3 + 1) * 5 + 4 = 24.
struct Grid {
    int cols = 0, rows = 0;
    Array<P> pts;

    void make(int c, int r)
    {
        cols = c;
        rows = r;
        // Each point starts at (0, 0), the value that border handles without a neighbour are
        // expected to keep.
        pts.removeAll();
        const int n = (c + 1) * (r + 1) * 5;
        pts.reserve(n);
        for (int i = 0; i < n; ++i)
            pts.append(P(0, 0));
    }
    // The row stride comes from cols, so cols and pts must be replaced together. Columns run from
    // 0 to cols and rows from 0 to rows, both inclusive; nothing here checks them.
    P &at(int c, int r, int which) { return pts[(r * (cols + 1) + c) * 5 + which]; }
};

// The handle of a toward b and of b toward a.
void straighten(P &ha, P &hb, const P &a, const P &b)
{
    // Handles at the thirds make the cubic a straight line run at even speed: from (0, 0) to (3,
    // 0) they are (1, 0) and (2, 0).
    ha = P(a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3);
    hb = P(b.x + (a.x - b.x) / 3, b.y + (a.y - b.y) / 3);
}

void straightenRows(Grid &g)
{
    // Replaces the horizontal handles, so a curve set by a generator is lost; the vertical ones
    // are untouched. The outer Left and Right handles are not written.
    for (int r = 0; r <= g.rows; ++r)
        for (int c = 0; c < g.cols; ++c)
            straighten(g.at(c, r, Right), g.at(c + 1, r, Left), g.at(c, r, Node), g.at(c + 1, r, Node));
}

void straightenColumns(Grid &g)
{
    for (int c = 0; c <= g.cols; ++c)
        for (int r = 0; r < g.rows; ++r)
            straighten(g.at(c, r, Down), g.at(c, r + 1, Up), g.at(c, r, Node), g.at(c, r + 1, Node));
}

// A handle that has no neighbour stays (0, 0) through every transform.
bool present(const Grid &g, int c, int r, int which)
{
    switch (which) {
    case Up: return r > 0;
    case Down: return r < g.rows;
    case Left: return c > 0;
    case Right: return c < g.cols;
    default: return true;
    }
}

// Moves every node to its new place: to(c, r) gives the new column and row,
// map the new point, turn[which] the handle it becomes.
template <typename To, typename Map>
void remap(Grid &g, int newCols, int newRows, To to, Map map, const int turn[5])
{
    // A separate grid is needed because a node's new place may hold a node that has not been read
    // yet.
    Grid out;
    out.make(newCols, newRows);
    for (int r = 0; r <= g.rows; ++r)
        for (int c = 0; c <= g.cols; ++c) {
            int nc, nr;
            to(c, r, nc, nr);
            // Skipping absent handles matters: a mirror would turn their (0, 0) into (1, 0), and
            // the blend in meshPattern would then move them.
            for (int w = 0; w < 5; ++w)
                if (present(g, c, r, w))
                    out.at(nc, nr, turn[w]) = map(g.at(c, r, w));
        }
    g.cols = out.cols;
    g.rows = out.rows;
    g.pts = out.pts;
}

// Codes 1 to 4 have to change three things consistently: where a node is stored, its coordinates,
// and which handle each handle becomes. Codes 5 and 6 only rewrite handles, and other codes do
// nothing.
void transform(Grid &g, int code)
{
    const int C = g.cols, R = g.rows;
    switch (code) {
    case 1: {
        // Mirrors left to right. A node at x = 0.2 in column 0 moves to 0.8 in column C, and its
        // Right handle now points left.
        const int turn[5] = {Node, Up, Left, Down, Right};
        remap(g, C, R, [C](int c, int r, int &nc, int &nr) { nc = C - c, nr = r; },
              [](const P &p) { return P(1 - p.x, p.y); }, turn);
        break;
    }
    case 2: {
        const int turn[5] = {Node, Down, Right, Up, Left};
        remap(g, C, R, [R](int c, int r, int &nc, int &nr) { nc = c, nr = R - r; },
              [](const P &p) { return P(p.x, 1 - p.y); }, turn);
        break;
    }
    case 3: { // clockwise on screen
        const int turn[5] = {Node, Right, Down, Left, Up};
        // Columns and rows swap, so a 2 x 1 grid becomes 1 x 2. Node (0, 0) at the top left goes
        // to column R, row 0, and its point (0, 0) to (1, 0). Up becomes Right.
        remap(g, R, C, [R](int c, int r, int &nc, int &nr) { nc = R - r, nr = c; },
              [](const P &p) { return P(1 - p.y, p.x); }, turn);
        break;
    }
    case 4: { // counter-clockwise on screen
        const int turn[5] = {Node, Left, Up, Right, Down};
        // The inverse of code 3: the top-left node goes to column 0, row C, and its point to (0,
        // 1).
        remap(g, R, C, [C](int c, int r, int &nc, int &nr) { nc = r, nr = C - c; },
              [](const P &p) { return P(p.y, 1 - p.x); }, turn);
        break;
    }
    case 5: straightenRows(g); break;
    case 6: straightenColumns(g); break;
    default: break;
    }
}

// ---- corner presets (-1 to 27)

// Corners top-left, top-right, bottom-left, bottom-right: the grid's own
// node order, not the clockwise order of the quads elsewhere.
const float kCornerTables[7][8] = {
    {0, 0, 1, 0, 0, 1, 1, 1},                // A
    {0, 0.53f, 1, 0, 0, 1, 1, 1},            // B
    {0, 0.28f, 0.82f, 0, 0.24f, 0.78f, 1, 1}, // C
    {0, 0, 1, 0, 0.37f, 1, 0.63f, 1},        // D
    {0.46f, 0, 1, 0, 0, 1, 0.54f, 1},        // E
    {0, 0, 1, 0, 0.24f, 1, 0.76f, 1},        // F
    {0, 0.72f, 1, 0, 0, 1, 1, 0.78f},        // G
};

// The codes run from left to right and end at the first 0; entries left out of an initialiser are
// 0. Index 3 uses table B with codes 1 and 2: its top-left corner (0, 0.53) is mirrored to (1,
// 0.53), then flipped to (1, 0.47) at the bottom right.
struct Preset {
    int8_t source; // corner table (A = 0) or generator number
    int8_t codes[4];
};

// Presets -1 to 27.
const Preset kCornerPresets[29] = {
    {0, {0}},    {1, {0}},    {1, {1}},    {1, {2}},    {1, {1, 2}}, {2, {0}},    {2, {1}},    {2, {2}},
    {2, {1, 2}}, {3, {0}},    {3, {2}},    {3, {3}},    {3, {4}},    {1, {4}},    {1, {4, 1}}, {1, {3, 1}},
    {1, {3}},    {4, {0}},    {4, {1}},    {5, {0}},    {5, {2}},    {4, {4, 2}}, {4, {3}},    {5, {3}},
    {5, {4}},    {6, {0}},    {6, {1}},    {6, {1, 2}}, {6, {2}},
};

// Presets 28 to 79.
const Preset kGeneratedPresets[52] = {
    {1, {5, 6}},     {1, {5, 6, 2}},  {2, {5, 6}},  {3, {5, 6}},     {4, {6}},        {4, {6, 2}},  {5, {6}},
    {5, {6, 2}},     {6, {6}},        {6, {6, 1}},  {6, {6, 1, 2}},  {6, {6, 2}},     {7, {6}},     {8, {6}},
    {7, {6, 2}},     {8, {6, 2}},     {9, {6}},     {10, {6}},       {11, {6}},       {11, {6, 1}}, {12, {6}},
    {12, {6, 1}},    {12, {6, 2}},    {12, {6, 2, 1}}, {13, {6}},    {13, {6, 2}},    {14, {6}},    {14, {6, 2}},
    {16, {6}},       {16, {6, 1}},    {17, {6}},    {17, {6, 2}},    {18, {6}},       {18, {6, 2}}, {15, {6, 1}},
    {15, {6}},       {19, {6}},       {19, {6, 2}}, {20, {6}},       {21, {6}},       {22, {6}},    {22, {6, 1}},
    {23, {6}},       {23, {6, 1}},    {13, {6, 3}}, {13, {6, 4}},    {24, {6}},       {24, {6, 2}}, {24, {6, 3}},
    {24, {6, 4}},    {25, {6, 3}},    {25, {6, 4}},
};

// ---- generators (28 to 79)

// One row of nodes with their horizontal handles, as written: node, R; then
// per further node L, node, R (the last without R).
void setRow(Grid &g, int r, const float *xy)
{
    // Reads 2 * (3 * cols + 1) floats, for example 14 for two columns, and the array must hold
    // that many. Vertical handles are not set; the generated presets contain code 6 to fill them
    // in.
    for (int c = 0; c <= g.cols; ++c) {
        if (c > 0) {
            g.at(c, r, Left) = P(xy[0], xy[1]);
            xy += 2;
        }
        g.at(c, r, Node) = P(xy[0], xy[1]);
        xy += 2;
        if (c < g.cols) {
            g.at(c, r, Right) = P(xy[0], xy[1]);
            xy += 2;
        }
    }
}

// Node positions only, row by row.
void setNodes(Grid &g, const float *xy)
{
    // Leaves the handles at (0, 0), so the presets of generators 1 to 3, which use this, carry
    // both codes 5 and 6.
    for (int r = 0; r <= g.rows; ++r)
        for (int c = 0; c <= g.cols; ++c, xy += 2)
            g.at(c, r, Node) = P(xy[0], xy[1]);
}

// A row of a 2 x 1 grid from seven y values at x = 0, 1/6, ... 1, the x
// values taken as scale * x + shift.
void curveRow(Grid &g, int r, const float ys[7], float scale, float shift)
{
    // Sized for exactly the seven points that setRow reads from a grid of two columns; a wider
    // grid would read past the end.
    float xy[14];
    for (int i = 0; i < 7; ++i) {
        // Steps of 1/6 put the nodes at 0, 1/2 and 1 and each handle a third of a segment from its
        // node. With scale 0.75 and shift 0.25 the row runs from 0.25 to 1.
        xy[2 * i] = scale * (static_cast<float>(i) / 6) + shift;
        xy[2 * i + 1] = ys[i];
    }
    setRow(g, r, xy);
}

// Indexed by generator number minus 4, then by row. The entry for 10 only keeps the later ones in
// step, as that generator brings its own points.
const float kCurveRows[11][2][7] = {
    {{0.5f, 0.5f, 0, 0, 0, 0.5f, 0.5f}, {1, 1, 1, 1, 1, 1, 1}},                                   // 4
    {{0, 0, 0, 0, 0, 0, 0}, {1, 1, 0.5f, 0.5f, 0.5f, 1, 1}},                                       // 5
    {{0, 0, 0, 0, 0, 0, 0}, {1, 1, 0.88f, 0.5f, 0.1f, 0.1f, 0.1f}},                                // 6
    {{0, 0, 0, 0, 0, 0, 0}, {0.6f, 1, 1, 1, 1, 1, 0.6f}},                                          // 7
    {{0, 0, 0, 0, 0, 0, 0}, {1, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 1}},                                 // 8
    {{0, 1.f / 3, 1.f / 3, 1.f / 3, 1.f / 3, 1.f / 3, 0}, {1, 2.f / 3, 2.f / 3, 2.f / 3, 2.f / 3, 2.f / 3, 1}}, // 9
    {{0}, {0}},                                                                                    // 10: own
    {{0.38f, 0.38f, 0.4f, 0.28f, 0.16f, 0, 0}, {0.62f, 0.62f, 0.6f, 0.72f, 0.84f, 1, 1}},          // 11
    {{0.34f, 0.44f, 0.47f, 0.47f, 0.47f, 0.4f, 0}, {0.72f, 0.84f, 1, 1, 1, 1, 0.9f}},              // 12
    {{0.4f, 0, 0, 0, 0, 0, 0.4f}, {1, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 1}},                           // 13
    {{0.06f, 0.25f, 0.32f, 0.16f, 0, 0, 0.1f}, {0.9f, 1, 1, 0.84f, 0.68f, 0.75f, 0.94f}},          // 14
};

// Every point of row 0 that exists, mapped, into row 1.
template <typename Map>
void copyRowDown(Grid &g, Map map)
{
    // Row 0 must be complete before this runs. Absent and vertical handles are skipped, since
    // mapping their (0, 0) would give them a position.
    for (int c = 0; c <= g.cols; ++c)
        for (int w = 0; w < 5; ++w)
            if (w == Node || (w == Left && c > 0) || (w == Right && c < g.cols))
                g.at(c, 1, w) = map(g.at(c, 0, w));
}

// Generators 24 and 25: a fan of 60 degrees, inner radius 0.6 of the outer.
void fan(Grid &g, bool variant)
{
    g.make(1, 1);
    // Control points of a quarter circle from (1, 0) to (0, 1). The split at 2/3 keeps its first
    // part, about 60 of the 90 degrees.
    const float cx[4] = {1, 1, kQuarter, 0}, cy[4] = {0, kQuarter, 1, 1};
    float ax[4], ay[4], bx[4], by[4];
    splitBezier(2.f / 3, cx, ax, bx);
    splitBezier(2.f / 3, cy, ay, by);
    // Turns by -120 degrees, so the arc from 0 to 60 runs from -120 to -60. With y down that is
    // centred at the top and goes from left to right, the order the columns need.
    const float theta = -(60.f / 2 + 90.f) * 3.14159265358979f / 180.f;
    const float cs = std::cos(theta), sn = std::sin(theta);
    P o[4], in[4];
    for (int i = 0; i < 4; ++i) {
        o[i] = P(ax[i] * cs - ay[i] * sn, ay[i] * cs + ax[i] * sn);
        in[i] = P(o[i].x * 0.6f, o[i].y * 0.6f);
    }
    // The box is taken over the control points, handles included, of both arcs. Dividing by its
    // sides below stretches the fan to fill the unit square, so width and height are scaled
    // separately.
    float x0 = o[0].x, x1 = o[0].x, y0 = o[0].y, y1 = o[0].y;
    for (int i = 0; i < 4; ++i)
        for (const P &p : {o[i], in[i]}) {
            x0 = std::fmin(x0, p.x), x1 = std::fmax(x1, p.x);
            y0 = std::fmin(y0, p.y), y1 = std::fmax(y1, p.y);
        }
    for (int i = 0; i < 4; ++i) {
        o[i] = P((o[i].x - x0) / (x1 - x0), (o[i].y - y0) / (y1 - y0));
        in[i] = P((in[i].x - x0) / (x1 - x0), (in[i].y - y0) / (y1 - y0));
    }
    // The variant puts the inner arc on top. The outer arc is shifted down until its largest y is
    // 1 and the inner one up until its smallest is 0, then they are exchanged, because row 0 has
    // to be the upper curve.
    if (variant) {
        float oMax = o[0].y, iMin = in[0].y;
        for (int i = 1; i < 4; ++i)
            oMax = std::fmax(oMax, o[i].y), iMin = std::fmin(iMin, in[i].y);
        for (int i = 0; i < 4; ++i) {
            o[i].y += 1 - oMax;
            in[i].y -= iMin;
            const P t = o[i];
            o[i] = in[i];
            in[i] = t;
        }
    }
    // The four control points of an arc become node, Right, Left, node of a single column.
    g.at(0, 0, Node) = o[0];
    g.at(0, 0, Right) = o[1];
    g.at(1, 0, Left) = o[2];
    g.at(1, 0, Node) = o[3];
    g.at(0, 1, Node) = in[0];
    g.at(0, 1, Right) = in[1];
    g.at(1, 1, Left) = in[2];
    g.at(1, 1, Node) = in[3];
}

// Sizes the grid and sets the nodes and, except in generators 1 to 3, the horizontal handles.
// Vertical handles are left to the preset's codes. The number has to be 1 to 25, because the
// default case uses it as a table index without a check.
void generate(Grid &g, int generator)
{
    const float k = kQuarter, h = kLow, H = kHigh;
    switch (generator) {
    case 1: {
        g.make(2, 1);
        const float xy[] = {0, 0.3f, 0.5f, 0, 1, 0.3f, 0, 1, 0.5f, 0.7f, 1, 1};
        setNodes(g, xy);
        break;
    }
    case 2: {
        g.make(3, 1);
        const float xy[] = {0, 0.35f, 0.35f, 0, 0.65f, 0, 1, 0.35f, 0, 0.65f, 0.35f, 1, 0.65f, 1, 1, 0.65f};
        setNodes(g, xy);
        break;
    }
    case 3: {
        g.make(2, 1);
        const float xy[] = {0, 0.5f, 0.5f, 0, 1, 0.5f, 0, 0.5f, 0.5f, 1, 1, 0.5f};
        setNodes(g, xy);
        break;
    }
    case 10: {
        g.make(2, 1);
        const float top[] = {0, 0.38f, 0.1f, 0.19f, 0.27f, 0, 0.5f, 0, 0.77f, 0, 0.9f, 0.19f, 1, 0.38f};
        const float bottom[] = {0, 0.62f, 0.1f, 0.81f, 0.27f, 1, 0.5f, 1, 0.77f, 1, 0.9f, 0.81f, 1, 0.62f};
        setRow(g, 0, top);
        setRow(g, 1, bottom);
        break;
    }
    case 15:
        g.make(2, 1);
        // Both rows of generator 14 are narrowed to three quarters. The upper runs from 0.25 to 1
        // and the lower from 0 to 0.75, which slants the shape.
        curveRow(g, 0, kCurveRows[14 - 4][0], 0.75f, 0.25f);
        curveRow(g, 1, kCurveRows[14 - 4][1], 0.75f, 0);
        break;
    case 16: {
        g.make(4, 1);
        const float top[] = {0,     0.16f, 0.03f, 0,     0.08f, 0, 0.16f, 0, 0.24f, 0,     0.38f, 0.16f, 0.5f, 0.16f,
                             0.53f, 0,     0.58f, 0,     0.66f, 0, 0.74f, 0, 0.88f, 0.16f, 1,     0.16f};
        setRow(g, 0, top);
        // The upper row lies between 0 and 0.16, so the shift of 0.84 brings the lower one exactly
        // to the bottom edge at 1.
        copyRowDown(g, [](const P &p) { return P(p.x, p.y + 0.84f); });
        break;
    }
    case 17: {
        // Three periods of amplitude 0.3 over bases 0 and 0.7.
        g.make(6, 1);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c <= 6; ++c) {
                const float x = static_cast<float>(c) / 6;
                // Odd columns lie 0.3 lower. The horizontal handles of 1/18, a third of the column
                // width, make each node a level crest or trough.
                const float y = (r == 0 ? 0.f : 0.7f) + (c % 2 ? 0.3f : 0.f);
                g.at(c, r, Node) = P(x, y);
                if (c > 0)
                    g.at(c, r, Left) = P(x - 1.f / 18, y);
                if (c < 6)
                    g.at(c, r, Right) = P(x + 1.f / 18, y);
            }
        break;
    }
    case 18: {
        g.make(4, 1);
        const float top[] = {0.21f, 0, 0.26f, 0.04f, 0.3f, 0.07f, 0.35f, 0.07f, 0.4f, 0.07f, 0.45f, 0, 0.5f, 0,
                             0.55f, 0, 0.6f,  0.07f, 0.65f, 0.07f, 0.7f, 0.07f, 0.74f, 0.04f, 0.79f, 0};
        const float bottom[] = {0,     0.93f, 0.08f, 1, 0.13f, 1,     0.21f, 1,    0.35f, 1,     0.39f, 0.9f, 0.5f,
                                0.83f, 0.61f, 0.9f,  0.65f, 1, 0.79f, 1,     0.87f, 1,     0.92f, 1,     1,    0.93f};
        setRow(g, 0, top);
        setRow(g, 1, bottom);
        break;
    }
    case 19: {
        g.make(2, 1);
        // An arch from (0, 1) over (0.5, 0) to (1, 1). Scaled by 0.8, its feet stay at y = 1 while
        // its top comes to 0.2, so the lower row is a smaller arch on the same base line.
        const float top[] = {0, 1, 0, 1 - k, (1 - k) / 2, 0, 0.5f, 0, (1 + k) / 2, 0, 1, 1 - k, 1, 1};
        setRow(g, 0, top);
        copyRowDown(g, [](const P &p) { return P(0.8f * p.x + 0.1f, 0.8f * p.y + 0.2f); });
        break;
    }
    case 20: {
        g.make(4, 1);
        // A full circle from (0, 0.5) over the top and back, so the first and last nodes coincide.
        // The lower row is the same circle shrunk to radius 0.4; 0.8 * 0.5 + 0.1 = 0.5 keeps the
        // centre.
        const float top[] = {0, 0.5f, 0, h, h, 0, 0.5f, 0, H, 0, 1, h, 1, 0.5f,
                             1, H,    H, 1, 0.5f, 1, h, 1, 0, H, 0, 0.5f};
        setRow(g, 0, top);
        copyRowDown(g, [](const P &p) { return P(0.8f * p.x + 0.1f, 0.8f * p.y + 0.1f); });
        break;
    }
    case 21: {
        g.make(2, 1);
        // The upper and lower halves of a circle. Both rows begin at (0, 0.5) and end at (1, 0.5),
        // so the left and right edges of the mesh shrink to points.
        const float top[] = {0, 0.5f, 0, h, h, 0, 0.5f, 0, H, 0, 1, h, 1, 0.5f};
        const float bottom[] = {0, 0.5f, 0, H, h, 1, 0.5f, 1, H, 1, 1, H, 1, 0.5f};
        setRow(g, 0, top);
        setRow(g, 1, bottom);
        break;
    }
    case 22: {
        g.make(2, 1);
        // The rows meet at (0, 0.5) on the left and open to the full height on the right.
        const float top[] = {0, 0.5f, 0, 0.19f, 0.27f, 0, 0.5f, 0, 2.f / 3, 0, 5.f / 6, 0, 1, 0};
        const float bottom[] = {0, 0.5f, 0, 0.81f, 0.27f, 1, 0.5f, 1, 2.f / 3, 1, 5.f / 6, 1, 1, 1};
        setRow(g, 0, top);
        setRow(g, 1, bottom);
        break;
    }
    case 23: {
        g.make(1, 1);
        const float top[] = {0, 1.f / 3, 1.f / 3, 1.f / 3, 2.f / 3, 1.f / 3, 1, 0};
        const float bottom[] = {0, 2.f / 3, 1.f / 3, 2.f / 3, 2.f / 3, 2.f / 3, 1, 1};
        setRow(g, 0, top);
        setRow(g, 1, bottom);
        break;
    }
    case 24: fan(g, false); break;
    case 25: fan(g, true); break;
    default: // 4 to 9, 11 to 14: two smooth curves of two segments
        g.make(2, 1);
        curveRow(g, 0, kCurveRows[generator - 4][0], 1, 0);
        curveRow(g, 1, kCurveRows[generator - 4][1], 1, 0);
        break;
    }
}

void regular(Grid &g, int cols, int rows)
{
    // Nodes evenly spaced with straight edges, the mesh that leaves a shape unwarped. Both counts
    // must be at least 1, as they are divisors.
    g.make(cols, rows);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c)
            g.at(c, r, Node) = P(static_cast<float>(c) / cols, static_cast<float>(r) / rows);
    straightenRows(g);
    straightenColumns(g);
}

} // namespace

// Returns null for an index outside -1 to 79. Strength 1 gives the preset and 0 the regular grid;
// it is not clamped, so values beyond that range extrapolate.
std::unique_ptr<MeshPatternGrid> meshPattern(int32_t index, float strength)
{
    if (index < -1 || index > 79)
        return nullptr;
    Grid g;
    const bool generated = index >= 28;
    // The corner table starts at index -1, hence the + 1: index 27 reads entry 28, its last, and
    // index 28 reads entry 0 of the generated table.
    const Preset &preset = generated ? kGeneratedPresets[index - 28] : kCornerPresets[index + 1];
    if (generated)
        generate(g, preset.source);
    else {
        g.make(1, 1);
        const float *t = kCornerTables[preset.source];
        g.at(0, 0, Node) = P(t[0], t[1]);
        g.at(1, 0, Node) = P(t[2], t[3]);
        g.at(0, 1, Node) = P(t[4], t[5]);
        g.at(1, 1, Node) = P(t[6], t[7]);
        straightenRows(g);
        straightenColumns(g);
    }
    // Order matters: in a list such as 6, 3 the columns are straightened while they still join the
    // two generated curves, and only then is the grid turned.
    for (int i = 0; i < 4 && preset.codes[i] != 0; ++i)
        transform(g, preset.codes[i]);

    Grid plain;
    // Built after the codes because a quarter turn swaps columns and rows; both grids need the
    // same layout for the blend by index.
    regular(plain, g.cols, g.rows);
    for (int i = 0; i < g.pts.count; ++i) {
        P &p = g.pts[i];
        const P &q = plain.pts[i];
        // At strength 0.5, index 0 has its top-left corner halfway between (0, 0.53) and (0, 0),
        // at (0, 0.265). Absent handles are (0, 0) in both grids and stay so.
        p = P(strength * p.x + (1 - strength) * q.x, strength * p.y + (1 - strength) * q.y);
    }
    // A corner preset keeps straight edges whatever the strength.
    if (!generated) {
        straightenRows(g);
        straightenColumns(g);
    }

    std::unique_ptr<MeshPatternGrid> out(new MeshPatternGrid);
    out->columns = g.cols;
    out->rows = g.rows;
    out->generated = generated;
    // Keeps the layout of the working grid, five points per node, which meshPatternOutline relies
    // on when it rebuilds a grid from it.
    out->points = g.pts;
    return out;
}

void meshPatternOutline(Array<TmpPoint<float>> &list, int32_t index, float strength)
{
    // Cleared before the index is tested, so an unknown index gives an empty list, not the
    // previous outline.
    list.removeAll();
    std::unique_ptr<MeshPatternGrid> pattern = meshPattern(index, strength);
    if (!pattern)
        return;
    Grid g;
    g.cols = pattern->columns;
    g.rows = pattern->rows;
    g.pts = pattern->points;
    // The border has 2 * (cols + rows) segments of three points each, after the first node: 19
    // points for a 2 x 1 grid.
    list.reserve(1 + 6 * (g.cols + g.rows));
    list.append(g.at(0, 0, Node));
    for (int c = 0; c < g.cols; ++c) {
        list.append(g.at(c, 0, Right));
        list.append(g.at(c + 1, 0, Left));
        list.append(g.at(c + 1, 0, Node));
    }
    for (int r = 0; r < g.rows; ++r) {
        list.append(g.at(g.cols, r, Down));
        list.append(g.at(g.cols, r + 1, Up));
        list.append(g.at(g.cols, r + 1, Node));
    }
    // The bottom is walked from right to left, so a segment leaves by the Left handle and arrives
    // by the Right one, the reverse of the top.
    for (int c = g.cols; c > 0; --c) {
        list.append(g.at(c, g.rows, Left));
        list.append(g.at(c - 1, g.rows, Right));
        list.append(g.at(c - 1, g.rows, Node));
    }
    // Going up, Up comes before Down. The last node added is the first one again, which closes the
    // chain.
    for (int r = g.rows; r > 0; --r) {
        list.append(g.at(0, r, Up));
        list.append(g.at(0, r - 1, Down));
        list.append(g.at(0, r - 1, Node));
    }
}

} // namespace FStroke
} // namespace QZ

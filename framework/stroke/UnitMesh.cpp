/*
 * Bends content over a grid of cells whose nodes and handles are points. One slot table holds
 * them: four frame corners first, then five slots per node, the node itself followed by its four
 * handles; gridLine, patches and gridOrder rely on that layout. Reading yields slot ids that
 * relink turns into points. The fit methods pass a content size down to fitStraight or fitArc,
 * which move the existing points, while setGrid replaces the points themselves through
 * changeDimension. Lines for curves, hit tests and the border come from gridLine, on either the
 * stored or the working positions.
 */
#include "framework/stroke/UnitMesh.h"

#include "framework/bitmap/transform/QuadMap.h"
#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/render/MeshPatch.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Geometry.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/TextAttrSet.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <memory>

namespace QZ {
namespace FStroke {

namespace {

using P = TmpPoint<float>;

// The angle of the arc layout is kept to this precision of pi, as stored
// meshes were laid out with it.
constexpr double kPi = 3.141592653589;
constexpr float kTwoPi = 6.2831855f;
// Handle length that lets one cubic follow a quarter of the unit circle closely; fitArc starts
// from it.
constexpr float kQuarter = 0.5522847f;

// Points on the old frame's border (nodes on its corners) count as inside
// despite the rounding of pointInQuad.
constexpr float kInsideSlack = 1e-4f;

// Counts are stored in 12 bits.
constexpr int32_t kCountMask = 0xFFF;

// The bytes a BuffArc still holds. Other archives give INT_MAX, which lets the size check in the
// reading constructor pass, as a quarter of it is still far above the largest slot table.
int remaining(ARCBase &archive)
{
    if (BuffArc *b = dynamic_cast<BuffArc *>(&archive))
        return b->size() - b->tell();
    return INT_MAX;
}

P at(const Pt *p, bool useWork) { return useWork ? p->workPosition : p->position; }

// Ignores an empty slot, so the fitting code can address a node or handle without testing for it
// first.
void moveTo(Pt *p, const P &xy, bool working)
{
    if (p)
        p->setPosition(xy, working, true);
}

P unitOf(const P &v)
{
    const float len = v.length();
    // Written as a negation so that a NaN length takes the fallback too, not just a zero one.
    if (!(len > 0))
        return P(0, 1);
    return P(v.x / len, v.y / len);
}

P scaled(const P &v, float f) { return P(v.x * f, v.y * f); }

const FloatRect kUnitSquare(0, 0, 1, 1);

// The flattened chain (tolerance 1, depth 16, straight cubics whole).
void flatten(const TmpPolygon<float> &chain, TmpPolygon<float> &flat) { chain.flattenBeziers(flat, 1.0f, 16, true); }

// Restores the owner's view notices however computeBounds leaves.
struct NotifyPause {
    explicit NotifyPause(Basis *d) : doc(d)
    {
        if (doc)
            doc->notifyViews = 0;
    }
    ~NotifyPause()
    {
        if (doc)
            doc->notifyViews = 1;
    }
    NotifyPause(const NotifyPause &) = delete;
    NotifyPause &operator=(const NotifyPause &) = delete;
    Basis *doc;
};

} // namespace

// ---- construction and record ---------------------------------------------

UnitMesh::UnitMesh(int32_t c, int32_t r, Basis *ownerDoc)
    : Unit(ownerDoc), slots(0, 16), nodeFlags(0, 16), columns(c), rows(r), sizeX(0), sizeY(0), arcAngle(0),
      anchorX(0), anchorY(0), correctionFlag(0), patternable(1), textMode(0), quarterTurns(0), extraFlag1(0),
      extraFlag2(0)
{
    allocatePoints();
}

// Takes the fields in the order saveData writes them. The point references are only kept as ids in
// slotIds; the slots stay null until relink.
UnitMesh::UnitMesh(ARCBase &archive, Basis *ownerDoc)
    : Unit(archive, ownerDoc), slots(0, 16), nodeFlags(0, 16), columns(0), rows(0), sizeX(0), sizeY(0),
      arcAngle(0), anchorX(0), anchorY(0), correctionFlag(0), patternable(1), textMode(0), quarterTurns(0),
      extraFlag1(0), extraFlag2(0)
{
    // The mask keeps 0 to 4095, so a stored 4096 becomes 0 and is refused below.
    columns = archive.readInt32() & kCountMask;
    rows = archive.readInt32() & kCountMask;
    // A grid needs a cell; fit divides by both counts.
    if (columns == 0 || rows == 0)
        QZGlobal::throwError(ErrBadData);
    const uint8_t packed = archive.readUInt8();
    correctionFlag = packed & 1;
    extraFlag1 = (packed >> 1) & 1;
    extraFlag2 = (packed >> 2) & 1;
    quarterTurns = (packed >> 3) & 3;
    patternable = (packed & 0x20) ? 0 : 1;
    textMode = archive.readUInt8() & 1;
    sizeX = archive.readFloat();
    sizeY = archive.readFloat();
    arcAngle = archive.readFloat();
    anchorX = archive.readFloat();
    anchorY = archive.readFloat();
    archive.readInt32();
    const int n = slotCount(columns, rows);
    // Up to 4095 x 4095 cells could ask for 80 million slots: the table
    // must fit in what the record still holds.
    if (n > remaining(archive) / 4)
        QZGlobal::throwError(ErrBadData);
    // Must come before the flags are read: it sizes nodeFlags, and that count is how many bytes
    // readExact takes.
    allocatePoints();
    slotIds.reserve(n);
    for (int i = 0; i < n; ++i)
        slotIds.append(readRef(archive));
    archive.readExact(nodeFlags.items, nodeFlags.count);
    archive.skipBlock();
}

// Sizes both tables for the current columns and rows, with null slots and flags of 1, two per
// node. It drops the old pointers without leaving their referrers, so the slots must be emptied
// through setPoint beforehand.
void UnitMesh::allocatePoints()
{
    const int n = slotCount(columns, rows);
    slots.removeAll();
    slots.reserve(n);
    for (int i = 0; i < n; ++i)
        slots.append(nullptr);
    const int flagBytes = 2 * (rows + 1) * (columns + 1);
    nodeFlags.removeAll();
    nodeFlags.reserve(flagBytes);
    for (int i = 0; i < flagBytes; ++i)
        nodeFlags.append(1);
}

void UnitMesh::saveData(ARCBase &archive)
{
    Unit::saveData(archive);
    archive.writeInt32(columns);
    archive.writeInt32(rows);
    // With correctionFlag 1, quarterTurns 2 and patternable 0 this gives 1 + 16 + 32 = 49. Bit 5
    // is inverted, so a clear bit means patternable; the reading constructor unpacks the same
    // places.
    const uint8_t packed = static_cast<uint8_t>((correctionFlag & 1) | (extraFlag1 & 1) << 1 | (extraFlag2 & 1) << 2 |
                                                (quarterTurns & 3) << 3 | (patternable ? 0 : 0x20));
    archive.writeUInt8(packed);
    archive.writeUInt8(textMode);
    archive.writeFloat(sizeX);
    archive.writeFloat(sizeY);
    archive.writeFloat(arcAngle);
    archive.writeFloat(anchorX);
    archive.writeFloat(anchorY);
    // This zero and the one after the flags fill the places that the reading constructor passes
    // over with readInt32 and skipBlock.
    archive.writeInt32(0);
    for (const Pt *p : slots)
        writeRef(archive, p);
    archive.write(nodeFlags.items, nodeFlags.count);
    archive.writeInt32(0);
}

void UnitMesh::relink(const RelinkTable &table)
{
    Unit::relink(table);
    // slotIds is filled only by the reading constructor, so a mesh made with the other one changes
    // no slot here. The ids are emptied below and so used once.
    for (int i = 0; i < slotIds.count && i < slots.count; ++i) {
        Base *o = table.at(slotIds[i]);
        if (o && !o->isPt())
            QZGlobal::throwError(ErrBadData);
        slots[i] = static_cast<Pt *>(o);
    }
    slotIds.removeAll();
}

UnitMesh::~UnitMesh()
{
    if (present)
        leaveReferrers();
}

void UnitMesh::forget(Base *object)
{
    // Runs through the whole table, since a point can sit in more than one slot.
    for (int i = 0; i < slots.count; ++i)
        if (slots[i] == object)
            slots[i] = nullptr;
    Unit::forget(object);
}

void UnitMesh::collectPoints(ObjectList &list)
{
    for (Pt *p : slots)
        if (p)
            list.append(p);
}

// Copies the settings and the grid size but leaves the slots null; a caller supplies points and
// attributes itself, as computeBounds does.
Base *UnitMesh::clone() const
{
    UnitMesh *c = new UnitMesh(columns, rows, nullptr);
    c->correctionFlag = correctionFlag;
    c->patternable = patternable;
    c->textMode = textMode;
    c->sizeX = sizeX;
    c->sizeY = sizeY;
    c->arcAngle = arcAngle;
    c->anchorX = anchorX;
    c->anchorY = anchorY;
    c->quarterTurns = quarterTurns;
    c->extraFlag1 = extraFlag1;
    c->extraFlag2 = extraFlag2;
    c->flags = flags;
    return c;
}

// Only the layout settings change places. Grid size, node flags and points stay with their own
// mesh, so the two may differ in columns and rows.
void UnitMesh::swapProps(Unit *other)
{
    if (!other || other->kind() != KindUnitMesh)
        return;
    UnitMesh *o = static_cast<UnitMesh *>(other);
    std::swap(correctionFlag, o->correctionFlag);
    std::swap(patternable, o->patternable);
    std::swap(textMode, o->textMode);
    std::swap(sizeX, o->sizeX);
    std::swap(sizeY, o->sizeY);
    std::swap(arcAngle, o->arcAngle);
    std::swap(anchorX, o->anchorX);
    std::swap(anchorY, o->anchorY);
    std::swap(quarterTurns, o->quarterTurns);
    std::swap(extraFlag1, o->extraFlag1);
    std::swap(extraFlag2, o->extraFlag2);
    markChanged();
}

Undo *UnitMesh::setPoint(int index, Pt *pt, bool wantUndo)
{
    if (index < 0 || index >= slots.count)
        return nullptr;
    Undo *record = wantUndo ? new UndoSetPt(this, index, slots[index]) : nullptr;
    // The old point lets go before the new one is entered, so setting the same point again ends
    // with this mesh still its referrer.
    if (slots[index])
        slots[index]->removeReferrer(this);
    slots[index] = pt;
    if (pt)
        pt->addReferrer(this);
    boundsDirty = 1;
    return record;
}

// Detaches and puts back the four corners only. Node and handle slots must already be empty, as
// setGrid makes sure, because allocatePoints discards whatever they hold. The node flags all
// return to 1.
Undo *UnitMesh::changeDimension(int32_t c, int32_t r, bool wantUndo)
{
    // Made first, while the mesh still has the old counts and node flags for it to copy.
    Undo *record = wantUndo ? new UndoUnitMeshChgDimension(this, columns, rows) : nullptr;
    Pt *corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = slots[i];
        setPoint(i, nullptr, false);
    }
    columns = c;
    rows = r;
    allocatePoints();
    for (int i = 0; i < 4; ++i)
        setPoint(i, corners[i], false);
    return record;
}

// Returns how many corners exist and leaves the entries of missing ones untouched, so callers go
// on only with a result of 4.
int UnitMesh::getPoints4(TmpPoint<float> out[4], bool useWork) const
{
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (const Pt *p = slots[i]) {
            out[i] = at(p, useWork);
            ++n;
        }
    return n;
}

// ---- grid lines, border, patches -----------------------------------------

void UnitMesh::gridLine(TmpPolygon<float> &list, int index, bool vertical, bool reversed, bool useWork) const
{
    TmpPolygon<float> scratch(false, 0, 100);
    TmpPolygon<float> &out = reversed ? scratch : list;
    bool plain = columns == 1 && rows == 1;
    for (int k = 0; plain && k < 4; ++k)
        for (int h = 1; h <= 4; ++h)
            if (slots[4 + 5 * k + h])
                plain = false;
    // A single cell without handles has only its nodes to offer; one handle anywhere in it sends
    // all four lines to the general branch.
    if (plain) {
        // A straight cubic: each end doubled.
        const Pt *a = vertical ? node(0, index) : node(index, 0);
        const Pt *b = vertical ? node(1, index) : node(index, 1);
        for (const Pt *p : {a, a, b, b})
            if (p)
                out.append(at(p, useWork));
    } else {
        const int count = vertical ? rows : columns;
        const Handle before = vertical ? HandleUp : HandleLeft, after = vertical ? HandleDown : HandleRight;
        // Absent points are skipped. With two columns and no handles beyond the border, the nodes
        // give 2 + 3 + 2 = 7 points, two cubics sharing the middle node.
        for (int k = 0; k <= count; ++k) {
            const int n = vertical ? nodeSlot(k, index) : nodeSlot(index, k);
            for (const Pt *p : {slots[n + before], slots[n], slots[n + after]})
                if (p)
                    out.append(at(p, useWork));
        }
    }
    if (reversed) {
        // Reversed apart from list, whose earlier points must keep their order, as when
        // borderOutline joins four lines.
        scratch.reversePoints();
        for (const P &p : scratch)
            list.append(p);
    }
}

// Walks round from the top left: top, right side, bottom backwards, left side upwards. Each line
// starts on the corner that ended the one before, so that duplicate is dropped first. A single
// plain cell gives 4 x 4 - 3 = 13 points, four cubics that end where they began.
void UnitMesh::borderOutline(TmpPolygon<float> &list, bool useWork) const
{
    list.removeAll();
    auto dropLast = [&list]() {
        if (list.count > 0)
            --list.count;
    };
    gridLine(list, 0, false, false, useWork);
    dropLast();
    gridLine(list, columns, true, false, useWork);
    dropLast();
    gridLine(list, rows, false, true, useWork);
    dropLast();
    gridLine(list, 0, true, true, useWork);
    list.closed = 1;
}

// Null unless the mesh is one cell with all four nodes and no handles, so a caller can tell when
// the simple shape will do. The caller owns the polygon.
TmpPolygon<float> *UnitMesh::plainQuad(const TmpPoint<float> *offset) const
{
    if (columns != 1 || rows != 1)
        return nullptr;
    const Pt *quad[4] = {node(0, 0), node(0, 1), node(1, 1), node(1, 0)};
    for (const Pt *p : quad)
        if (!p)
            return nullptr;
    for (int k = 0; k < 4; ++k)
        for (int h = 1; h <= 4; ++h)
            if (slots[4 + 5 * k + h])
                return nullptr;
    TmpPolygon<float> *out = new TmpPolygon<float>(true, 4);
    for (const Pt *p : quad)
        out->append(offset ? p->position + *offset : p->position);
    return out;
}

// Gives one patch per cell, row by row, in an array the caller must free with delete[]. One
// missing border point gives null for the whole mesh; that includes the single cell without
// handles, which plainQuad covers.
MeshPatch *UnitMesh::patches(int &outColumns, int &outRows, const TmpPoint<float> *offset) const
{
    outColumns = columns;
    outRows = rows;
    std::unique_ptr<MeshPatch[]> out(new MeshPatch[static_cast<size_t>(columns) * static_cast<size_t>(rows)]);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const int a = nodeSlot(i, j), b = nodeSlot(i, j + 1), c = nodeSlot(i + 1, j), d = nodeSlot(i + 1, j + 1);
            // The border of the cell, by row-major place.
            const struct {
                int place;
                int slot;
            } border[12] = {{0, a},           {1, a + HandleRight}, {2, b + HandleLeft}, {3, b},
                            {12, c},          {13, c + HandleRight}, {14, d + HandleLeft}, {15, d},
                            {4, a + HandleDown}, {8, c + HandleUp},  {7, b + HandleDown}, {11, d + HandleUp}};
            MeshPatch &patch = out[static_cast<size_t>(i) * static_cast<size_t>(columns) + static_cast<size_t>(j)];
            for (const auto &e : border) {
                const Pt *p = slots[e.slot];
                // A loaded mesh may lack any point: no patches then.
                if (!p)
                    return nullptr;
                patch.points[e.place] = offset ? p->position + *offset : p->position;
            }
            // Twelve of the sixteen places are set by now; the inner ones, 5, 6, 9 and 10, are
            // left to this call.
            completePatch(patch.points);
        }
    return out.release();
}

// Builds two parallel lists: listA numbers a slot in the c by r grid, listB the slot of the same
// point in the stored grid. With c = 2, r = 1 and turned, node (0, 1) is slot 4 + 5 * 1 = 9 in
// listA and goes to node (1, 1) of a one-column grid, slot 4 + 5 * 3 = 19.
void UnitMesh::gridOrder(int32_t c, int32_t r, bool turned, Array<int32_t> &listA, Array<int32_t> &listB,
                         bool withHandles)
{
    auto slotOf = [](int32_t cols, int i, int j) { return 4 + 5 * (i * (cols + 1) + j); };
    for (int i = 0; i <= r; ++i)
        for (int j = 0; j <= c; ++j) {
            const int n = slotOf(c, i, j);
            // The turned grid has r columns; node (i, j) goes to (j, r - i).
            const int t = slotOf(r, j, r - i);
            listA.append(n);
            listB.append(turned ? t : n);
            if (!withHandles)
                continue;
            // Border nodes get no handle pointing out of the grid. The turn is clockwise, so a
            // handle that pointed up points right afterwards.
            const struct {
                bool inside;
                int own;
                int turnedTo;
            } handles[4] = {{i > 0, HandleUp, HandleRight},
                            {i < r, HandleDown, HandleLeft},
                            {j > 0, HandleLeft, HandleUp},
                            {j < c, HandleRight, HandleDown}};
            for (const auto &h : handles)
                if (h.inside) {
                    listA.append(n + h.own);
                    listB.append(turned ? t + h.turnedTo : n + h.own);
                }
        }
}

// ---- hit tests, curves, bounds -------------------------------------------

bool UnitMesh::quickHit(const FloatRect &rect)
{
    FloatRect b, r;
    bounds(b);
    if (!b.isValid() || !rect.isValid())
        return false;
    // The comparisons below need left <= right and top <= bottom on both sides, or a flipped
    // rectangle would miss what it covers.
    b.normalize();
    r.assign(rect, true);
    return b.left <= r.right && r.left <= b.right && b.top <= r.bottom && r.top <= b.bottom;
}

// Answers only for a mesh without an attribute in place 0; hitFill takes the others. The tolerance
// holds for x and y apart: at tolerance 3 a flattened point off by (3, 3) hits, although its
// distance is about 4.24.
bool UnitMesh::hitPoint(const TmpPoint<float> &p, float tolerance)
{
    if (attrs[0])
        return false;
    TmpPolyPolygon<float> lines;
    curves(lines, false, false, false);
    for (const TmpPolygon<float> &line : lines) {
        TmpPolygon<float> flat(false, 0, 256);
        flatten(line, flat);
        for (const P &v : flat)
            if (std::fabs(v.x - p.x) <= tolerance && std::fabs(v.y - p.y) <= tolerance)
                return true;
    }
    return false;
}

bool UnitMesh::hitFill(const TmpPoint<float> &p)
{
    if (!attrs[0])
        return false;
    TmpPolygon<float> border(true, 0, 100), flat(true, 0, 256);
    borderOutline(border, false);
    flatten(border, flat);
    return flat.contains(p);
}

// The horizontal lines come first, then the vertical ones: 2 columns and 1 row give 2 + 3 = 5
// polygons.
Attr *UnitMesh::curves(TmpPolyPolygon<float> &list, bool useWork, bool, bool)
{
    for (int i = 0; i <= rows; ++i)
        gridLine(list.addPolygon(), i, false, false, useWork);
    for (int j = 0; j <= columns; ++j)
        gridLine(list.addPolygon(), j, true, false, useWork);
    return attrs[0];
}

void UnitMesh::outlines(Array<GStroke *> &shapes, bool working)
{
    TmpPolyPolygon<float> list;
    curves(list, working, false, false);
    for (const TmpPolygon<float> &poly : list)
        shapes.append(new GStrokeBezier(poly, 0));
}

// Widens the bounds of the points by the attribute's decoration. For a text with a source string
// it also lays that string out on a temporary mesh with copied points and unites both results, so
// the real points never move.
FloatRect &UnitMesh::computeBounds(FloatRect &out)
{
    FloatRect b;
    Unit::computeBounds(b);
    Attr *content = attrs[0];
    if (content)
        b = content->decoratedBounds(b);
    if (content && content->kind() == KindAttrString &&
        static_cast<AttrString *>(content)->sourceText.c_str()[0] != 0) {
        // Declared before the temporary mesh, text and points, so it ends after them and covers
        // their removal too.
        const NotifyPause pause(owner);
        std::unique_ptr<UnitMesh> shadow(static_cast<UnitMesh *>(clone()));
        std::unique_ptr<Attr> text(content->cloneAttr());
        static_cast<AttrString *>(text.get())
            ->applyTextAttr(TextAttrSet(), static_cast<AttrString *>(content)->sourceText.c_str(), false, nullptr);
        // A point in two slots is cloned twice, and each copy is listed here once, so no copy is
        // deleted twice.
        Array<Pt *> made(0, 64);
        struct Cleanup {
            Array<Pt *> &points;
            ~Cleanup()
            {
                for (Pt *p : points)
                    delete p;
            }
        } cleanup{made};
        shadow->setAttr(text.get(), 0);
        for (int i = 0; i < slots.count; ++i)
            if (slots[i]) {
                Pt *c = static_cast<Pt *>(slots[i]->clone());
                made.append(c);
                shadow->setPoint(i, c, false);
            }
        // With undo off the result is null, and deleting null does nothing. useAnchor is false, so
        // the copied anchor counts and both 0.5 values go unused. The shadow has no owner, which
        // makes fitArc return at once: an arc layout keeps the copied positions.
        delete shadow->fit(false, false, false, 0.5f, 0.5f);
        FloatRect box;
        // Called by class name, as the virtual call would come back into this method for the
        // shadow.
        shadow->Unit::computeBounds(box);
        FloatRect grown = text->decoratedBounds(box);
        if (grown.isValid()) {
            grown.normalize();
            if (b.isValid())
                b.unite(grown);
            else
                b = grown;
        }
        // The shadow refers to the text and the copied points, so it goes before them.
        shadow.reset();
    }
    out = b;
    return out;
}

// The arc layout takes the points at fraction ax along the top and bottom lines and blends them by
// ay: 0.25 means three quarters of the top and one quarter of the bottom. Otherwise (ax, ay) is
// mapped from the unit square into the four corners, which must all exist.
bool UnitMesh::referencePoint(TmpPoint<float> &out, bool useWork, bool useGiven, float x, float y)
{
    if (!correctionFlag)
        return false;
    const float ax = useGiven ? x : anchorX, ay = useGiven ? y : anchorY;
    if (textMode == 1) {
        P ends[2];
        for (int k = 0; k < 2; ++k) {
            TmpPolygon<float> row(false, 0, 100), flat(false, 0, 256);
            gridLine(row, k == 0 ? 0 : rows, false, false, useWork);
            if (row.count == 0)
                return false;
            flatten(row, flat);
            ends[k] = flat.count ? flat.pointAtFraction(ax, nullptr) : row[0];
        }
        out = P(ends[0].x * (1 - ay) + ends[1].x * ay, ends[0].y * (1 - ay) + ends[1].y * ay);
        return true;
    }
    P q[4];
    if (getPoints4(q, useWork) != 4)
        return false;
    return mapRectToQuad(out, P(ax, ay), kUnitSquare, q);
}

// ---- fitting --------------------------------------------------------------

void UnitMesh::distinctPoints(ObjectList &list) const
{
    // Lists each point once, so that one sitting in two slots is recorded a single time for undo.
    for (Pt *p : slots)
        if (p && list.find(p) < 0)
            list.append(p);
}

// A null result can mean that nothing was done or simply that no undo record was asked for, so it
// is no sign of failure.
Undo *UnitMesh::fit(bool wantUndo, bool working, bool useAnchor, float ax, float ay)
{
    float w = 0, h = 0;
    if (!correctionFlag || !attrs[0] || !attrs[0]->contentSize(w, h))
        return nullptr;
    // A factor of 0 counts as unset and leaves the content's own size: a width of 80 stays 80 with
    // 0 and becomes 120 with 1.5.
    const float A = sizeX != 0 ? w * sizeX : w;
    const float B = sizeY != 0 ? h * sizeY : h;
    return fitToSize(A, B, nullptr, wantUndo, working, useAnchor, ax, ay);
}

Undo *UnitMesh::fitToSize(float width, float height, const TmpPoint<float> *corners, bool wantUndo, bool working,
                          bool useAnchor, float ax, float ay)
{
    if (attrs[0] && attrs[0]->kind() == KindAttrString && static_cast<AttrString *>(attrs[0])->mode == 1)
        return nullptr;
    if (!useAnchor) {
        ax = anchorX;
        ay = anchorY;
    }
    float L = width, R = height;
    // An odd number of quarter turns lays the content's width down the frame: 200 x 50 becomes 50
    // across and 200 down.
    if (quarterTurns & 1)
        std::swap(L, R);
    // Moves of working positions are not recorded, even when undo is asked for.
    const bool record = wantUndo && !working;
    if (textMode == 1)
        return fitArc(L, R, record, working, useAnchor, ax, ay);
    return fitStraight(L, R, corners, record, working, ax, ay);
}

// The counterpart of fit for a text whose correctionFlag is off: the scale between frame and text
// is kept when the text changes size. A 200 x 40 frame around a 100 x 20 text has scale 2 both
// ways, so a 150 x 20 text gets 300 x 40.
Undo *UnitMesh::refitFreeText(float oldWidth, float oldHeight, bool wantUndo)
{
    float w = 0, h = 0;
    if (correctionFlag || textMode != 0 || !attrs[0] || attrs[0]->kind() != KindAttrString ||
        !attrs[0]->contentSize(w, h) || (w == oldWidth && h == oldHeight))
        return nullptr;
    P c[4];
    if (getPoints4(c, false) != 4)
        return nullptr;
    // The frame's extents along the content's width and height, and its
    // scale to the old content in each; an extent of nothing takes the
    // other's scale, and without either the new frame is the text's size.
    float across = (c[1] - c[0]).length(), down = (c[3] - c[0]).length();
    if (quarterTurns & 1)
        std::swap(across, down);
    float sx = oldWidth > 0 && across > 0 ? across / oldWidth : 0.0f;
    float sy = oldHeight > 0 && down > 0 ? down / oldHeight : 0.0f;
    if (sx == 0)
        sx = sy;
    if (sy == 0)
        sy = sx;
    if (sx == 0)
        sx = sy = 1.0f;
    return fitToSize(w * sx, h * sy, nullptr, wantUndo, false, false, 0.5f, 0.5f);
}

Undo *UnitMesh::fitStraight(float L, float R, const TmpPoint<float> *given, bool record, bool working, float ax,
                            float ay)
{
    P c[4];
    if (getPoints4(c, working) != 4)
        return nullptr;
    // Held until the points are moved: a failure on the way must not lose it.
    std::unique_ptr<Undo> undo;
    if (record) {
        ObjectList pts;
        distinctPoints(pts);
        undo.reset(new UndoPtModify(pts));
    }

    if (c[0] == c[2]) {
        // An empty frame: a rectangle of the content's size around the
        // anchor, and a regular grid of straight cells.
        P n[4];
        if (given) {
            for (int i = 0; i < 4; ++i)
                n[i] = given[i];
        } else {
            // The collapsed corner is taken as the anchor: at x = 10 with ax = 0.5 and L = 100 the
            // frame runs from -40 to 60.
            const P tl(c[0].x - ax * L, c[0].y - ay * R);
            n[0] = tl;
            n[1] = P(tl.x + L, tl.y);
            n[2] = P(tl.x + L, tl.y + R);
            n[3] = P(tl.x, tl.y + R);
        }
        for (int i = 0; i < 4; ++i)
            moveTo(slots[i], n[i], working);
        const float cw = L / static_cast<float>(columns), ch = R / static_cast<float>(rows);
        // Handles a third of a cell away from their node make each cubic straight and evenly
        // paced.
        const float hx = L / (3.0f * static_cast<float>(columns)), hy = R / (3.0f * static_cast<float>(rows));
        for (int i = 0; i <= rows; ++i)
            for (int j = 0; j <= columns; ++j) {
                const P q(n[0].x + static_cast<float>(j) * cw, n[0].y + static_cast<float>(i) * ch);
                moveTo(node(i, j), q, working);
                moveTo(handle(i, j, HandleUp), P(q.x, q.y - hy), working);
                moveTo(handle(i, j, HandleRight), P(q.x + hx, q.y), working);
                moveTo(handle(i, j, HandleDown), P(q.x, q.y + hy), working);
                moveTo(handle(i, j, HandleLeft), P(q.x - hx, q.y), working);
            }
        return undo.release();
    }

    P n[4];
    if (given) {
        for (int i = 0; i < 4; ++i)
            n[i] = given[i];
    } else {
        for (int i = 0; i < 4; ++i)
            n[i] = c[i];
        // Across, keeping the directions of the top and bottom edges.
        const P T = n[0] + scaled(n[1] - n[0], ax), Bt = n[3] + scaled(n[2] - n[3], ax);
        const P u = unitOf(n[1] - n[0]), w = unitOf(n[2] - n[3]);
        // The point at fraction ax stays fixed while the edge gets length L: an edge from 0 to 10
        // with ax = 0.5 and L = 20 becomes -5 to 15.
        n[0] = T - scaled(u, ax * L);
        n[1] = T + scaled(u, (1 - ax) * L);
        n[3] = Bt - scaled(w, ax * L);
        n[2] = Bt + scaled(w, (1 - ax) * L);
        // Down, on the result, keeping the directions of the sides.
        const P Lf = n[0] + scaled(n[3] - n[0], ay), Rt = n[1] + scaled(n[2] - n[1], ay);
        const P v = unitOf(n[3] - n[0]), z = unitOf(n[2] - n[1]);
        // The sides end up R long. In a frame that is no parallelogram the two sides shift their
        // corners in different directions, so the top and bottom may then differ from L again.
        n[0] = Lf - scaled(v, ay * R);
        n[3] = Lf + scaled(v, (1 - ay) * R);
        n[1] = Rt - scaled(z, ay * R);
        n[2] = Rt + scaled(z, (1 - ay) * R);
    }
    for (int i = 0; i < 4; ++i)
        moveTo(slots[i], n[i], working);
    // Points inside the old frame keep their place in it; the moves above
    // touched only the corners, so a shared point moves once.
    ObjectList done;
    for (int i = 0; i < 4; ++i)
        done.append(slots[i]);
    for (int i = 4; i < slots.count; ++i) {
        Pt *p = slots[i];
        if (!p || done.find(p) >= 0)
            continue;
        done.append(p);
        P rel = at(p, working);
        // pointInQuad turns rel into fractions of the old frame, held in c since before the
        // corners moved. A point at (0.25, 0.5) lands a quarter across and half down the new
        // frame; one outside the old frame stays put.
        if (!pointInQuad(rel, c) || rel.x < -kInsideSlack || rel.x > 1 + kInsideSlack || rel.y < -kInsideSlack ||
            rel.y > 1 + kInsideSlack)
            continue;
        P moved;
        if (mapRectToQuad(moved, rel, kUnitSquare, n))
            moveTo(p, moved, working);
    }
    return undo.release();
}

// Lays the grid out as a ring segment around the document's centre, row 0 on the outer arc and the
// last row on the inner one, then sets the corners to a rectangle around it. Without an owner that
// has a valid centre nothing moves.
Undo *UnitMesh::fitArc(float L, float R, bool record, bool working, bool useAnchor, float ax, float ay)
{
    if (!owner || !owner->centreValid)
        return nullptr;
    Undo *undo = nullptr;
    if (record) {
        ObjectList pts;
        distinctPoints(pts);
        undo = new UndoPtModify(pts);
    }
    const P C = owner->centre;
    P anchor = C;
    centroid(anchor, working, !useAnchor, ax, ay);
    const float d = (C - anchor).length();
    // The anchor lies at fraction ay from the outer arc inwards: d = 100, R = 40 and ay = 0.5 give
    // radii 80 and 120. Close to the centre the inner radius stops at 0 and the outer one becomes
    // R.
    const float r0 = std::max(d - (1 - ay) * R, 0.0f), r1 = r0 + R;

    // With no angle set, the outer arc gets length L: L = 60 on radius 120 is half a radian. One
    // full turn is the most.
    float alpha = arcAngle != 0 ? static_cast<float>(arcAngle * kPi / 180) : (r1 > 0 ? L / r1 : kTwoPi);
    if (alpha > kTwoPi)
        alpha = kTwoPi;
    const float step = alpha / static_cast<float>(columns);

    // The arc of one cell: the unit quarter circle cut at the cell's angle.
    const float t = static_cast<float>(step / (kPi / 2));
    // Control values of a quarter circle from (1, 0) to (0, 1). A step of 45 degrees gives t =
    // 0.5, so ax4 and ay4 hold its first half, which the loop turns and scales for each cell.
    const float xs[4] = {1, 1, kQuarter, 0}, ys[4] = {0, kQuarter, 1, 1};
    float ax4[4], ay4[4], rest[4];
    splitBezier(t, xs, ax4, rest);
    splitBezier(t, ys, ay4, rest);

    P top = C;
    // Both centroid calls come before the first move, while the points still show where the
    // content lay.
    centroid(top, working, false, ax, 0);
    const P v0 = top - C;
    const double a0 = v0.x == 0 && v0.y == 0 ? 0.0 : std::atan2(v0.y, v0.x);
    // Puts fraction ax of the arc in the direction of top: with ax = 0.5, half of alpha lies on
    // either side of it.
    const double start = a0 - static_cast<double>(alpha) * ax;

    const float h = (r1 - r0) / static_cast<float>(rows);
    Array<P> q(0, 16);
    for (int i = 0; i <= rows; ++i) {
        const float rho = r1 - static_cast<float>(i) * h;
        double angle = start;
        for (int j = 0; j <= columns; ++j, angle += step) {
            const float cs = static_cast<float>(std::cos(angle)), sn = static_cast<float>(std::sin(angle));
            P b[4];
            // b[3] is not needed, as the next column works out its own node from its angle.
            for (int k = 0; k < 3; ++k)
                b[k] = P(rho * (cs * ax4[k] - sn * ay4[k]), rho * (sn * ax4[k] + cs * ay4[k]));
            const P nodePos = C + b[0];
            // Taken from the outer row and reused for the others, since the direction is the same
            // along a column and an inner radius of 0 would have none.
            if (i == 0) {
                const P out = b[0].x == 0 && b[0].y == 0 ? P(0, 1) : unitOf(b[0]);
                q.append(scaled(out, h / 3));
            }
            moveTo(node(i, j), nodePos, working);
            moveTo(handle(i, j, HandleRight), C + b[1], working);
            // The last column has no next node to receive the left handle.
            if (j < columns)
                moveTo(handle(i, j + 1, HandleLeft), C + b[2], working);
            // Row numbers grow towards the centre, so up is outwards and down is inwards.
            moveTo(handle(i, j, HandleUp), nodePos + q[j], working);
            moveTo(handle(i, j, HandleDown), nodePos - q[j], working);
        }
    }

    // The frame of the bent grid, in the grid's own direction.
    const Pt *tlNode = node(0, 0), *trNode = node(0, columns), *blNode = node(rows, 0);
    // The nodes have already moved by now, so the record is handed back even though the corners
    // stay where they were.
    if (!tlNode || !trNode || !blNode)
        return undo;
    P TL = at(tlNode, working), TR = at(trNode, working), Q = at(blNode, working);
    const double mid = start + alpha / 2.0;
    const P M(C.x + r1 * static_cast<float>(std::cos(mid)), C.y + r1 * static_cast<float>(std::sin(mid)));
    // From half a turn on, the ends of the arc no longer span its width. The top edge becomes the
    // full diameter across the direction of M, and the start of the outer arc, as far from M as
    // the arc gets, sets the depth.
    if (alpha >= kPi) {
        Q = TL;
        TL = C + P(M.y - C.y, -(M.x - C.x));
        TR = C + P(-(M.y - C.y), M.x - C.x);
    }
    P n(0, 1);
    float d1 = 0, d2 = 0;
    // n points from the top edge to the bottom one: for TL to TR along (1, 0) it is (0, 1). Below,
    // d1 pushes the top edge out to M and d2 takes the bottom edge to Q; if TL and TR coincide,
    // both distances stay 0.
    if (TL != TR) {
        n = unitOf(P(-(TR.y - TL.y), TR.x - TL.x));
        const P dir = TR - TL;
        pointLineDistance(M.x, M.y, dir.x, dir.y, TL.x, TL.y, d1);
        pointLineDistance(Q.x, Q.y, dir.x, dir.y, TL.x, TL.y, d2);
    }
    moveTo(slots[0], TL - scaled(n, d1), working);
    moveTo(slots[1], TR - scaled(n, d1), working);
    moveTo(slots[2], TR + scaled(n, d2), working);
    moveTo(slots[3], TL + scaled(n, d2), working);
    return undo;
}

// ---- pattern operation ----------------------------------------------------

bool UnitMesh::isVerticalText() const
{
    return attrs[0] && attrs[0]->kind() == KindAttrString && static_cast<AttrString *>(attrs[0])->isVertical();
}

// Fills out with five entries per node, numbered as the slots of the grid in reading direction
// less four, and returns how many hold a point; the others stay at P(). For vertical text the grid
// is seen turned, so columns and rows change places.
int UnitMesh::relativeNodePositions(Array<TmpPoint<float>> &out, bool checkDirection, bool keepAbsolute)
{
    P q[4];
    if (getPoints4(q, false) != 4)
        return 0;
    const bool vertical = checkDirection && isVerticalText();
    out.removeAll();
    for (int i = 4; i < slots.count; ++i)
        out.append(P());
    Array<int32_t> A(0, 64), B(0, 64);
    gridOrder(vertical ? rows : columns, vertical ? columns : rows, vertical, A, B, true);
    int stored = 0;
    for (int i = 0; i < A.count; ++i) {
        const Pt *p = point(B[i]);
        if (!p || A[i] - 4 >= out.count)
            continue;
        P pos = p->position;
        if (!keepAbsolute)
            pointInQuad(pos, q);
        // Inverse of the turn in setGrid: (0.25, 0.5) becomes (0.5, 0.75), from which setGrid
        // makes (1 - 0.75, 0.5), the start again.
        if (vertical)
            pos = P(pos.y, 1 - pos.x);
        out[A[i] - 4] = pos;
        ++stored;
    }
    return stored;
}

// Empties the slots, removes points no longer used, resizes the grid, then creates points from
// positions, or none if that is null. The order matters: the corners are read first because
// relative positions are mapped into the frame as it stood, and the slots must be empty before
// changeDimension.
UndoAry *UnitMesh::setGrid(int32_t c, int32_t r, const TmpPoint<float> *positions, bool checkDirection,
                           bool absolute, bool withCorners, bool withHandles, bool wantUndo)
{
    P q[4];
    if (getPoints4(q, false) != 4)
        return nullptr;
    const bool turned = checkDirection && isVerticalText();
    std::unique_ptr<UndoAry> step(new UndoAry);
    auto add = [&step](Undo *u) {
        // Calls made without undo give null, which is passed over; a record that cannot be
        // appended is deleted rather than lost.
        if (!u)
            return;
        try {
            step->append(u);
        } catch (...) {
            delete u;
            throw;
        }
    };
    markChanged();
    // One such record stands at each end of the step, so that running it forwards or backwards
    // finishes by marking the mesh changed.
    if (wantUndo)
        add(new UndoSetDirty(this));

    const bool corners = absolute && withCorners;
    ObjectList taken(0, 64);
    for (int i = corners ? 0 : 4; i < slots.count; ++i) {
        Pt *p = slots[i];
        if (!p)
            continue;
        add(setPoint(i, nullptr, wantUndo));
        if (taken.find(p) < 0)
            taken.append(p);
    }
    // Orphans leave the document once every slot is empty (a point may sit
    // in two slots), through the document's removal; the record that takes
    // one out owns it, and without undo it goes at once.
    for (Base *o : taken) {
        Pt *p = static_cast<Pt *>(o);
        // Points that something else still refers to, or that are not in this document's ring, are
        // left alone.
        if (p->referrerCount() > 0 || !owner || p->owner != owner || !p->inRing())
            continue;
        if (owner->selection.find(p) >= 0)
            add(owner->deselect(p, wantUndo));
        add(owner->remove(p, wantUndo, true));
    }
    add(changeDimension(turned ? r : c, turned ? c : r, true));

    if (positions) {
        Array<int32_t> A(0, 64), B(0, 64);
        if (corners)
            for (int i = 0; i < 4; ++i) {
                A.append(i);
                B.append(i);
            }
        gridOrder(c, r, turned, A, B, withHandles);
        auto place = [&](int slot, const P &xy) {
            Pt *p = new Pt(xy.x, xy.y);
            // Linked and recorded before it enters the slot, so undoing in reverse order empties
            // the slot before the point leaves the document.
            if (owner) {
                owner->link(p);
                if (wantUndo)
                    add(new UndoBaseIns(owner, p, true));
            }
            add(setPoint(slot, p, wantUndo));
        };
        for (int i = 0; i < A.count; ++i) {
            // Absolute positions are indexed by the full slot number, relative ones by the slot
            // number less four, which matches what relativeNodePositions fills.
            if (absolute) {
                place(A[i], positions[A[i]]);
                continue;
            }
            P rel = positions[A[i] - 4];
            if (turned)
                rel = P(1 - rel.y, rel.x);
            P xy;
            // A position that cannot be mapped leaves its slot empty.
            if (mapRectToQuad(xy, rel, kUnitSquare, q))
                place(B[i], xy);
        }
    }
    markChanged();
    if (!wantUndo)
        return nullptr;
    add(new UndoSetDirty(this));
    return step.release();
}

// ---- undo records -----------------------------------------------------------

UndoUnitMeshChgDimension::UndoUnitMeshChgDimension(UnitMesh *m, int32_t c, int32_t r)
    : mesh(m), columns(c), rows(r), nodeFlags(0, 16)
{
    // changeDimension resets the flags to 1, so they are kept here for the way back.
    for (uint8_t f : m->nodeFlags)
        nodeFlags.append(f);
}

// Exchanges the record's state with the mesh's, so the same record serves undo and redo in turn.
// The current values must be taken before changeDimension overwrites them. With 2 x 1 in the
// record and 3 x 1 in the mesh, the mesh ends at 2 x 1 and the record at 3 x 1.
void UndoUnitMeshChgDimension::Do()
{
    const int32_t c = mesh->columns, r = mesh->rows;
    Array<uint8_t> current(0, 16);
    for (uint8_t f : mesh->nodeFlags)
        current.append(f);
    mesh->changeDimension(columns, rows, false);
    if (mesh->nodeFlags.count == nodeFlags.count)
        for (int i = 0; i < nodeFlags.count; ++i)
            mesh->nodeFlags[i] = nodeFlags[i];
    nodeFlags.removeAll();
    for (uint8_t f : current)
        nodeFlags.append(f);
    columns = c;
    rows = r;
}

void UndoSetDirty::Do() { unit->markChanged(); }

} // namespace FStroke
} // namespace QZ

#pragma once
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"
#include "framework/core/Rect.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/PolyFill.h"

#include <cstdint>

// The drawing-callback interface between the vector drawing code and a
// target, and the base class that owns that code's work state for one
// drawing pass. Kept to core, tile and stroke headers: the vector model
// measures text through it.

namespace QZ {

class ColorSpec;
class FBitmap;
class WRGBColor;
struct LayoutChip;
struct TextMetrics;

namespace FStroke {

class Attr;
class AttrBitmapFrame;
class AttrColor;
class AttrString;
class AttrRoad;
class Cat;
class Fat;
class Unit;
struct MeshPatch;
struct FreeSpan;
class UnitMesh;

// One end of a road path, registered before drawing so that roads of one
// category can meet without seams.
struct RoadEndRecord {
    TmpPoint<float> end;
    TmpPoint<float> inner;
    TmpPoint<float> joinA;
    TmpPoint<float> joinB;
    uint8_t aSet;
    uint8_t bSet;
    uint8_t atEnd; // 0 the start of its path, 1 its end
    uint8_t unjoinable;
    const AttrRoad *road;
    const AttrRoad *partner; // none until joined
};

// Road-end records come in blocks that never move, so that references to
// them stay valid until the lists are reset.
struct RoadEndBlock {
    static constexpr int kRecords = 1024;
    RoadEndRecord records[kRecords];
    int32_t used;
};

// The mitred corner between two consecutive segments of a road band. The +
// side is the offset along (-dy, dx).
struct SegmentJoin {
    TmpPoint<float> minusPoint;
    TmpPoint<float> plusPoint;
    uint8_t minusSet;
    uint8_t plusSet;
};

// The outline of one drawn road segment (device pixels, open), for the
// crossings of later roads.
struct RoadPiece {
    TmpPolygon<float> outline{false, 0, 100};
    const AttrRoad *road = nullptr;
    FloatRect bounds;
};

// A drawn road path whose labels are drawn after the walk.
struct DeferredRoad {
    TmpPolygon<float> points{false, 0, 100};
    const AttrRoad *road = nullptr;
};

// An enclosing group unit: its frame and the frame's four corner points.
struct GroupFrame {
    FloatRect frame;
    TmpPoint<float> corners[4];
};

// Slots take document units, which the target multiplies by its scale,
// unless a devicePixels flag says otherwise. A paint is a colour category:
// kind 1 a plain colour, kind 2 a gradation. Opacity is a float where 1 or
// more means opaque. context is passed through from the walk unchanged; no
// target reads it. The base draws nothing: a walk over a plain render stroke
// lays out text and guides without painting.
class RenderStroke {
public:
    explicit RenderStroke(int flags);
    virtual ~RenderStroke();
    RenderStroke(const RenderStroke &) = delete;
    RenderStroke &operator=(const RenderStroke &) = delete;

    // Slots, in their order.

    // Deletes every block of the four road-end lists and empties them.
    virtual void resetLists();
    // The metrics of one laid-out line.
    virtual void lineMetrics(void *context, int lineIndex, const FloatRect &textBox, float lineLength, float maxSize,
                             float maxLeading, float maxAscent, float maxDescent);
    // Both call resetLists here: a measuring pass loses registered road ends.
    virtual void beginText(void *context);
    virtual void endText(void *context);
    // unused1 and unused2 mean nothing to any target (callers pass 65535.0
    // and 1, or 1.0 and 0). A dab whose centre lies inside protect (its
    // pixel (0, 0) at device pixel maskOffset) is not painted; either may
    // be null. Only plain colours paint.
    virtual void segment(void *context, uint8_t devicePixels, const TmpPoint<float> &from, const TmpPoint<float> &to,
                         float width, const Cat *cat, float unused1, int unused2, const Plane8 *protect,
                         const TmpPoint<int> *maskOffset);
    // One segment call per edge, and the closing edge when the polygon is
    // closed (a single closed point gives the pair (0, 0)).
    virtual void polyline(void *context, uint8_t devicePixels, const TmpPolygon<float> &line, float width,
                          const Cat *cat, float unused1, int unused2, const Plane8 *protect,
                          const TmpPoint<int> *maskOffset);
    // separately set: each polygon filled on its own and the results united;
    // clear: the list filled as one shape.
    virtual void fillPolygons(void *context, const TmpPolyPolygon<float> &polygons, const Cat *cat, float opacity,
                              uint8_t separately);
    // The edge painted over the fill, the opacity applied once to the pair.
    virtual void fillPolygonsEdged(void *context, const TmpPolyPolygon<float> &fill, const Cat *fillCat,
                                   uint8_t fillSeparately, const TmpPolyPolygon<float> &edge, const Cat *edgeCat,
                                   uint8_t edgeSeparately, float opacity);
    // A thick line of width1 + width2 over a filled area, as one shape.
    // lineExtra and areaExtra are remembered by no target.
    virtual void polylineEdged(void *context, const TmpPolygon<float> &line, const Cat *lineCat, int lineExtra,
                               float width1, float width2, const TmpPolygon<float> &area, const Cat *areaCat,
                               int areaExtra, float opacity);
    // A ready coverage plane in device pixels, its pixel (0, 0) at position.
    virtual void fillCoverage(void *context, const Plane8 &coverage, const TmpPoint<int> &position, const Cat *cat,
                              float opacity);
    // One glyph's outline; opacity 0xFFFF is opaque.
    virtual void glyph(void *context, const TmpPolyPolygon<float> &outline, uint16_t opacity);
    // Text-run state, sent as the run's attributes change. Colours are red,
    // green, blue and 0xFFFF.
    virtual void setColor(void *context, const WRGBColor &colour, const ColorSpec *spec);
    virtual void setFaceName(void *context, const char *face);
    virtual void setCharSpace(void *context, float space);
    virtual void setFontSize(void *context, float size);
    virtual void setOpacity(void *context, uint16_t opacity);
    virtual void setItalic(void *context, uint8_t on);
    virtual void setFontBody(void *context, uint8_t on);
    virtual void setBold(void *context, uint8_t on, float amount);
    virtual void setUnderline(void *context, uint8_t on, float thickness, int extra);
    virtual void setEdge(void *context, uint8_t on, float width);
    virtual void setShadow(void *context, uint8_t on, float offsetX, float offsetY, int extra);
    virtual void setUnderlineColor(void *context, const WRGBColor &colour, const ColorSpec *spec);
    virtual void setEdgeColor(void *context, const WRGBColor &colour, const ColorSpec *spec);
    virtual void setShadowColor(void *context, const WRGBColor &colour, const ColorSpec *spec);
    // A picture into a quadrilateral (corners top-left, top-right,
    // bottom-right, bottom-left) or through a columns x rows patch grid;
    // either may be null. Takes no context.
    virtual void drawImage(const MeshPatch *grid, const TmpPolygon<float> *quad, int columns, int rows,
                           FBitmap *source);

    // Slots of the document walks, which reach the rasterizer through them
    // alone (the vector model sits below it). ops is the walk's paint
    // operations, passed through.

    // Readies a path's polygons before culling and drawing; the base
    // leaves them.
    virtual void preparePath(TmpPolyPolygon<float> &path);
    // A path unit's polygons with its painting attribute: drawPath.
    virtual void drawUnitPath(const TmpPolyPolygon<float> &path, const Attr *attribute, void *ops);
    // A mesh unit with its slot-0 attribute: drawUnit with flattened
    // glyph outlines.
    virtual void drawMesh(Unit *mesh, const Attr *attribute, void *ops, const TmpPoint<float> *offset);
    // The end point of a path end and the point that gives its direction
    // (the curve at t = 0.01 from the start, 0.99 towards the end; the
    // opposite end point when that one equals the end) from the end's four
    // control points: bezierEndAndInner.
    virtual void endGeometry(const TmpPoint<float> control[4], bool atEnd, TmpPoint<float> &end,
                             TmpPoint<float> &direction);
    // An open road polygon the walk will draw; the base keeps nothing.
    virtual void registerRoadPath(const TmpPolygon<float> &polygon, AttrRoad *road);
    // The road-piece grid over the walk's clip: makeGrid with cells of 50.
    virtual void setupGrid(const TmpPoint<float> &origin, int columns, int rows);
    // freeGrid.
    virtual void releaseGrid();
    // What the walk deferred, drawn after it: the labels of every queued
    // road in drawing order (drawDeferredRoadLabels), after which the queue
    // is empty.
    virtual void drawDeferred(void *ops);

    // Setup and work state.

    // Releases both category masks (they come back at the new size on next
    // use) and stores the size.
    void setTargetSize(int width, int height);
    // The category mask of road category 1 or 2, created on first use at
    // the target size as a uniform plane of 0; null for other categories.
    Plane8 *categoryMask(int category);
    // Deletes every cell and the cell array.
    void freeGrid();
    // Creates the road-piece grid (cells of cellWidth x cellHeight, all
    // empty) over columns x rows cells from origin; an existing grid is
    // freed first.
    void makeGrid(TmpPoint<float> origin, float cellWidth, float cellHeight, int columns, int rows);
    // Empties the per-path work arrays and gives the bezier array four points.
    // Road drawing and text drawing call it at their start.
    void resetWork();

    // Draws a path unit's first attribute: path holds the unit's chains of
    // cubic segments (3n + 1 control points each, with their closed flags).
    // A colour attribute fills and outlines the path, with arrowheads on
    // open lines; text along the path, picture frames and roads are drawn
    // by their own parts; any other kind, a missing attribute or an empty
    // path draws nothing. outlineMode goes to text along the path.
    void drawPath(const TmpPolyPolygon<float> &path, const Attr *attribute, void *context, int outlineMode);

    // Roads (RoadDraw.cpp, RoadJoints.cpp, RoadLabels.cpp).

    // Draws every path of a road unit's curve list (chains of cubic control
    // points with their closed flags) through fillCoverage, polyline, segment
    // and fillPolygons: a band with edges, shaped ends, joints with the ends
    // of other roads of its category, dashes, centre line and bridges, or a
    // railway. Each road sees the roads drawn before it in this pass: roads
    // of category 1 and 2 leave their bodies in the category masks and their
    // outlines as pieces, which stop later roads' edges. A path of a road
    // with labels is queued for drawDeferredRoadLabels. Returns the number
    // of paths.
    int drawRoadPath(const TmpPolyPolygon<float> &curves, const AttrRoad &road, void *context);
    // The pieces among the first count of the list whose road has the
    // category and whose bounds overlap bounds (device pixels; touching
    // counts): unless testOnly, their outlines are filled with 255 into mask
    // at offset. hit becomes true when one qualifies. Without direct and
    // with a grid the query visits the grid cells of bounds and leaves out
    // the roads that road's exclusion list names (road may be none), as the
    // scan without a grid does; direct scans the whole list without the
    // exclusion list.
    void maskCrossingPieces(const Array<RoadPiece *> &pieces, int count, Plane8 &mask, const TmpPoint<float> &offset,
                            const FloatRect &bounds, const AttrRoad *road, int category, bool &hit, bool direct,
                            bool testOnly);
    // The first unpartnered end record of another road of road's category
    // lying less than 1 from point in x and in y; none for a category
    // without a list.
    RoadEndRecord *findRoadEnd(const TmpPoint<float> &point, const AttrRoad &road);
    // Pairs road's end at endPoint (inner: the curve point next to it) with
    // another road's end there: equal widths store the mitred corners of
    // both sides in both records, different widths mark both unjoinable.
    // Without always only corners outside both roads are taken.
    void joinRoadEnds(const AttrRoad &road, const TmpPoint<float> &endPoint, const TmpPoint<float> &inner,
                      bool atEnd, bool always);
    // Joins the path's open ends (at its start and/or its end) and adds the
    // stored corners to the side edges: A to the + side, B to the - side.
    void joinPathEnds(const AttrRoad &road, const TmpPolygon<float> &path, TmpPolygon<float> &plusEdge,
                      TmpPolygon<float> &minusEdge, bool atStart, bool atEnd, bool always);
    // The mitred corner of the band's two sides between the end of segment
    // a and the start of segment b (four control points each). Without
    // always a side takes only a corner lying beyond a's end and before b's
    // start.
    void segmentJoin(const AttrRoad &road, const TmpPoint<float> a[4], const TmpPoint<float> b[4], SegmentJoin &out,
                     bool always);
    // Every label of the queued road, in list order, at its own segment and
    // position.
    void drawDeferredRoadLabels(const DeferredRoad &entry, void *context);

    // Lays out the text of a string attribute (kind 514; anything else is
    // ignored without a call) in textBox and hands its glyphs to the slots;
    // with draw false only lineMetrics is called, per line. offset (may be
    // null) is added last to every glyph point; outlineMode 0 asks for
    // flattened outlines, another value for bezier control polygons.
    void layoutText(const FloatRect &textBox, const Attr *attribute, void *context, const TmpPoint<float> *offset,
                    int outlineMode, bool draw);
    // The layout of a run list: the attribute's runs, its alignment (0
    // start, 1 centre, 2 end, 3 justify) and its writing direction. Lines
    // break at CR, LF and CR LF only. Memory failures throw ErrNoMemory
    // with the layout's own storage released.
    void layoutRuns(const FloatRect &textBox, const Array<Fat *> &runs, int alignment, bool vertical, void *context,
                    const TmpPoint<float> *offset, int outlineMode, bool draw);
    // Text poured into the current unit's outline (without one, into
    // textBox): lines of free stretches found in a 100 x 100 mask of the
    // shape, filled in order under the line-start rule and aligned per run.
    // Always draws, with bezier outlines; outlineMode and draw are not
    // read. Memory failures throw ErrNoMemory.
    void layoutTextLines(const FloatRect &textBox, const Attr *attribute, void *context,
                         const TmpPoint<float> *offset, int outlineMode, bool draw);
    // One placed stretch of the flowed layout: aligned or justified by its
    // last chip, each glyph placed in the upright box (origin2), turned back
    // by angle and moved by origin1 and the text offset.
    void emitTextSpan(void *context, const TmpPoint<float> &origin1, const TmpPoint<float> &origin2, double angle,
                      const FreeSpan &span, bool vertical, float maxAscent, float maxDescent,
                      Array<LayoutChip> &chips);

    uint8_t flags;
    // Set by no target in this system (no rendering-options record is ever
    // attached); the text placement reads it.
    uint8_t snap;
    float scale;      // device pixels per document unit
    float glyphScale; // the text code's font enlargement before outlines
    int32_t targetWidth;
    int32_t targetHeight;
    Plane8 *categoryMasks[2];

    // Road state: end lists for categories 1, 3, 5 and 2, in that order.
    Array<RoadEndBlock *> roadEnds[4];
    // The index of a category's end list; -1 for a category without one.
    static int roadEndList(int32_t category)
    {
        switch (category) {
        case 1:
            return 0;
        case 3:
            return 1;
        case 5:
            return 2;
        case 2:
            return 3;
        default:
            return -1;
        }
    }
    TmpPoint<float> gridOrigin;
    float cellWidth;
    float cellHeight;
    int32_t gridColumns;
    int32_t gridRows;
    Array<int32_t> **grid; // columns x rows cells, each none until used
    // Owned pieces. The current path's pieces move to drawnPieces when the
    // path is drawn (emptying pathPieces); resetWork deletes any left.
    Array<RoadPiece *> drawnPieces;
    Array<RoadPiece *> pathPieces;
    Array<uint8_t> visited;
    Array<DeferredRoad *> deferredLabels;
    Array<GroupFrame> groupFrames;

    // The plane fill's scan work.
    PolyFillWork fillWork;

    // Work arrays of the drawing code; they keep their storage between units.
    TmpPolygon<float> pathPoints;
    TmpPolygon<float> bezier;
    TmpPolygon<float> flattened;
    Array<SegmentJoin> joins;
    TmpPolygon<float> plusEdge;
    TmpPolygon<float> minusEdge;
    TmpPolygon<float> plusEdgeCopy;
    TmpPolygon<float> minusEdgeCopy;
    TmpPolygon<float> outline;
    Array<float> dashParams;
    TmpPolyPolygon<float> polygons;
    Array<TmpPoint<float>> offsetBuffer;

    // Text state: written by the layout, read by targets that paint
    // underlines.
    FloatRect textBox;
    TmpPoint<float> textOffset;
    uint8_t underlineOpen;
    float underlineThickness;
    TmpPoint<float> underlineStart;
    TmpPoint<float> underlineEnd;
    // Text along a path: each underlined glyph's foot, from its origin one
    // advance along its direction, in pairs; emptied at every text and at
    // every underline change. When not empty, buildUnderline follows it
    // instead of the straight start-to-end segment.
    TmpPolygon<float> underlinePath{false, 0, 64};

    // Mesh mapping of the unit being drawn (set by the mesh drawing): a
    // patch grid, or a quadrilateral, or neither.
    const MeshPatch *meshGrid;
    int32_t meshColumns;
    int32_t meshRows;
    const TmpPolygon<float> *meshQuad;
    int32_t contentOrientation; // quarter turns, 0 to 3
    uint8_t fourPoint;
    TmpPoint<float> unitPoints[4];

    // Mesh units and the mapping of their content.

    // The unit being drawn by drawUnit, none outside it.
    const UnitMesh *currentUnit = nullptr;

    // Draws a mesh unit's first attribute (may be none): text through the
    // layouts, mapped through the unit's patches or quadrilateral, a picture
    // through drawImage. The document is unchanged afterwards, also when
    // the drawing fails. offset may be null.
    void drawUnit(UnitMesh &unit, const Attr *attribute, void *context, const TmpPoint<float> *offset,
                  int outlineMode);
    // Through the group frames from the innermost out; nothing while there
    // are none.
    void mapPoint(TmpPoint<float> &point) const;
    void mapPolygon(TmpPolygon<float> &polygon) const;
    void mapPolyPolygon(TmpPolyPolygon<float> &polygons) const;
    // Text-box points of one glyph onto the mesh (densified first for a
    // patch grid with flattened outlines), plus offset; nothing without a
    // grid or quadrilateral.
    void mapGlyphOutline(TmpPolyPolygon<float> &outline, const TmpPoint<float> *offset, int outlineMode);
    // The open underline as band polygons following the mesh, d div 2 of
    // thickness d on the left of its direction; finish closes it.
    void buildUnderline(TmpPolyPolygon<float> &out, bool finish);

protected:
    void drawColorPath(const TmpPolyPolygon<float> &path, const AttrColor &attribute, void *context);
    // The attribute's picture repeated along each polygon of the path: the
    // chain cut into pieces at corners over 30 degrees and in the middle of
    // later segments turning over 70 degrees within themselves, each piece
    // given a whole number of evenly spaced copies, each copy a w x h
    // rectangle through drawImage, turned to the bisector of the path at
    // its station when the rotation mode (frameType) is 1. frameSizeX and
    // frameSizeY are w and h, frameParamA the gap, frameAngle the picture's
    // angle. Nothing without a raster.
    // The attribute's runs as one line of glyphs along the path's first
    // chain (flattened at tolerance 1), aligned along its length, each glyph
    // turned to the path's direction under its middle; text past the end
    // goes on along the end tangent. Line ends are drawn like any code. A
    // chain that flattens to two points or fewer draws nothing, not even
    // beginText.
    void drawTextPath(const TmpPolyPolygon<float> &path, const AttrString &attribute, void *context,
                      int outlineMode);
    void drawFramePath(const TmpPolyPolygon<float> &path, const AttrBitmapFrame &attribute, void *context);
    // Lays out and emits one line of chips; pen carries the baseline from
    // line to line. fontMetrics and leading serve a line without chips.
    // alignment is the attribute's.
    void emitTextLine(void *context, int lineIndex, TmpPoint<float> &pen, const FloatRect &box, int alignment,
                      Array<LayoutChip> &chips, const TmpPoint<float> *offset, int outlineMode, bool draw,
                      bool vertical, const TextMetrics &fontMetrics, float leading);
};

} // namespace FStroke
} // namespace QZ

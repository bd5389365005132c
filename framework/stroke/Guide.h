#pragma once
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Rect.h"
#include "framework/stroke/GStroke.h"

#include <cstdint>

namespace QZ {
namespace FStroke {

class Pt;
class Unit;

// An edit guide drawn over a document: one owned shape. Hashes take the
// objects in by address, so they differ from run to run.
class Guide {
public:
    explicit Guide(GStroke *s) : shape(s) {}
    virtual ~Guide() { delete shape; }
    Guide(const Guide &) = delete;
    Guide &operator=(const Guide &) = delete;

    // 1 GuidePt, 2 GuideBez, 3 GuideLine.
    virtual int32_t kind() const = 0;
    virtual int32_t hash() const = 0;
    // Asked only of a guide of the same kind.
    virtual bool equals(const Guide &other) const = 0;
    virtual Guide *clone() const = 0;

    GStroke *shape;
};

// A handle square anchored at a position (display units around it).
class GuidePt : public Guide {
public:
    GuidePt(const TmpPoint<float> &position, Pt *point, uint8_t filled);
    int32_t kind() const override { return 1; }
    int32_t hash() const override;
    bool equals(const Guide &other) const override;
    // Follows the point object to its current position.
    Guide *clone() const override;

    TmpPoint<float> position;
    Pt *point;
    uint8_t filled;
};

// The control polygon of a bezier segment.
class GuideBez : public Guide {
public:
    GuideBez(const TmpPoint<float> points[4], Unit *unit);
    int32_t kind() const override { return 2; }
    int32_t hash() const override;
    bool equals(const Guide &other) const override;
    Guide *clone() const override;

    TmpPoint<float> points[4];
    Unit *unit;
};

// The line from a node to one of its tangent handles.
class GuideLine : public Guide {
public:
    GuideLine(Pt *node, Pt *handle);
    int32_t kind() const override { return 3; }
    int32_t hash() const override;
    bool equals(const Guide &other) const override;
    // Positions read again from both points.
    Guide *clone() const override;

    TmpPoint<float> nodePosition;
    TmpPoint<float> handlePosition;
    Pt *node;
    Pt *handle;
};

// Guides and node markers of one drawing of the edit guides, with hash
// buckets so that two tables compare without scanning each other.
class GuideTable {
public:
    static constexpr int kBuckets = 1024;

    explicit GuideTable(int capacity);
    ~GuideTable();
    GuideTable(const GuideTable &) = delete;
    GuideTable &operator=(const GuideTable &) = delete;

    // Takes the guide; -1 for none.
    int addGuide(Guide *guide);
    void addMarker(const TmpPoint<float> &point);
    void clear();
    // Clones of other's guides and a copy of its markers. The marker buckets
    // are not rebuilt by the copy (so damage against such a table reports
    // every marker): kept, since views only ever compare their own copies.
    void assign(const GuideTable &other);

    // Appends the display area of every guide and marker square that is in
    // one table and not the other.
    static Array<FloatRect> &damage(const GuideTable &oldTable, const GuideTable &newTable, Array<FloatRect> &rects,
                                    float scale);
    // Clones of the guides meeting clip (none: all), then one knot shape of
    // the markers (always, even empty). The caller owns the shapes.
    void displayShapes(Array<GStroke *> &shapes, const FloatRect *clip, float scale) const;

    int guideCount() const { return guides.count; }
    const Guide *guide(int i) const { return guides[i]; }
    int markerCount() const { return markers.count; }
    const TmpPoint<float> &marker(int i) const { return markers[i]; }

    static int guideBucket(const Guide &g) { return static_cast<int>(static_cast<uint32_t>(g.hash()) & 1023u); }
    static int markerBucket(const TmpPoint<float> &p);

private:
    void freeBuckets();

    Array<Guide *> guides;
    Array<Guide *> *guideBuckets[kBuckets];
    Array<TmpPoint<float>> *markerBuckets[kBuckets];
    Array<TmpPoint<float>> markers;
};

} // namespace FStroke
} // namespace QZ

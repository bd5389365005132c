#pragma once
#include "framework/core/Point.h"
#include "framework/core/Rect.h"

#include <cstdint>

namespace QZ {

class ARCBase;
class Progress;
class PolyFillWork;
template <typename T> class TmpPolygon;
template <typename T> class TmpPolyPolygon;
template <int W, int H> class PixBlk8;

// The size of one plane in an area operation.
struct PlaneExtent {
    int32_t width;
    int32_t height;
};

// The clipping of every area operation on planes (the mail program's planes
// clip the same way): one w x h area at a position in each of n planes
// (1..4). The first area must touch its plane, else nothing is left; then,
// plane by plane in order, a negative position moves to 0 with the others
// moving by as much and the size shrinking by it, and the size is cut to
// what fits that plane. Positions and size are updated in place; true when
// a non-empty area is left.
bool clipPlaneAreas(int n, const PlaneExtent *planes, TmpPoint<int> *positions, int *w, int *h);

// A flat 8-bit raster: width x height samples in one block (row stride =
// width), or none while every sample reads as the constant. The block is
// shared copy on write: a signed 32-bit reference count sits in the four
// bytes in front of the first sample, and a block counted twice or more is
// never written (every writer passes through makeUnique). Counts are plain
// integers: one calling thread.
//
// The mix rule of every weighted operation below moves d toward s by an
// 8-bit weight m: d + floor((s - d) * m' / 256), m' = m + (m >> 7).
//
// Memory for samples comes from operator new (ErrNoMemory when it runs
// out); apart from that no operation fails. Positions outside a plane are
// ignored and rectangle operations clip to every plane involved.
class Plane8 {
public:
    using Point = TmpPoint<int>;

    // No samples, written 0; negative sides count as 0.
    explicit Plane8(int width = 0, int height = 0, uint8_t constant = 0);
    // Shares other's samples (one more reference); copies its fields.
    Plane8(const Plane8 &other);
    Plane8 &operator=(const Plane8 &other);
    ~Plane8() { freeData(); }

    // Storage.

    // A changed side drops the samples and sets the constant to 0.
    void setWidth(int w);
    void setHeight(int h);
    // n > 0: a fresh block of n samples (count 1, undefined) becomes data.
    // The previous block is not released: callers drop it first.
    void newData(int n);
    // A plane without samples gets width x height of its own (none when that
    // is 0), filled with the constant when fill is set, and written 1. A
    // plane with samples is left untouched.
    void allocate(bool fill);
    // Samples counted twice or more are replaced by a private copy.
    void makeUnique();
    // Drops this plane's reference (the block is freed at 0); the plane
    // becomes uniform with its constant.
    void freeData();
    // References to the samples; 0 for a uniform plane.
    int32_t refCount() const;

    // Samples.

    // 0 outside the plane, the constant for a uniform plane.
    uint8_t getValue(Point p) const;
    // Nothing outside the plane, or when a uniform plane already has v.
    void setValue(Point p, uint8_t v);

    // Whole-plane arithmetic. A uniform plane changes only its constant.

    // s >= t -> 255, else 0.
    void threshold(uint8_t t);
    // min(s + v, 255) / max(s - v, 0).
    void addValue(uint8_t v);
    void subtractValue(uint8_t v);
    // s -> s * v / 255 through the multiply table. 0 leaves a uniform 0 plane
    // with written 0; 255 changes nothing.
    void scaleBy(uint8_t v);
    // Saturating sum / difference with other, sample by sample. Planes of
    // different sizes combine over their common top-left area only.
    void addPlane(const Plane8 &other);
    void subtractPlane(const Plane8 &other);
    // The destination takes this plane's size and its samples, each row
    // reversed when mirror is set, the rows in reverse order when flip is
    // set. The destination may be this plane.
    void copyTransformed(Plane8 &destination, bool mirror, bool flip) const;

    // Clipping. Positions and sizes are updated in place; the result is
    // true when a non-empty area is left.

    // The area (p, w, h) against this plane.
    bool clipRect(Point *p, int *w, int *h) const;
    // Destination (in this plane) and source area moved together.
    bool clipCopy(Point *d, Point *s, const Plane8 &source, int *w, int *h) const;
    // As clipCopy, and then against a mask plane at m.
    bool clipBlit(Point *d, Point *s, const Plane8 &source, Point *m, const Plane8 &mask, int *w, int *h) const;

    // Rectangle operations; this plane is the destination.

    // The inclusive rectangle (any corner order) set to value, or mixed
    // toward it by alpha below 255. An invalid rectangle does nothing.
    void fillRect(const IntRect &rect, uint8_t value, uint8_t alpha);
    // w x h samples from source at s to d. The source may be this plane; an
    // overlapping copy gives what a copy from a snapshot gives.
    void copyRect(Point s, Point d, int w, int h, const Plane8 &source);
    // The 64 x 64 samples of an 8-bit tile placed at d.
    void pasteTile(Point d, const PixBlk8<64, 64> &tile);
    // Saturating sum / difference of the source area at s into the area at
    // d (destination point first). The source may be this plane.
    void addRect(Point d, Point s, int w, int h, const Plane8 &source);
    void subtractRect(Point d, Point s, int w, int h, const Plane8 &source);
    // Source samples mixed into the area at d by the mask samples at m:
    // mask 0 keeps, 255 takes the source, between mixes. With hard set and
    // a uniform source, only mask 255 writes.
    void blendThroughMask(Point s, Point d, Point m, int w, int h, const Plane8 &source, const Plane8 &mask,
                          bool hard);
    // blendThroughMask with the mask at the source position.
    void blendThroughAlignedMask(Point s, Point d, int w, int h, const Plane8 &source, const Plane8 &mask,
                                 bool hard);
    // The area at d moved toward 255 by the mask at s.
    void coverThroughMask(Point s, Point d, int w, int h, const Plane8 &mask, bool hard);
    // coverThroughMask(0, d, w, h, mask, false) on this plane and then, on
    // each of three planes of this plane's size, blendThroughMask(0, d, 0, w,
    // h, source, mask, true) of a uniform source of values[i], in one walk.
    // The mask has samples and is none of the four planes.
    void coverAndSelect(Point d, int w, int h, const Plane8 &mask, Plane8 *const planes[3], const uint8_t values[3]);
    // What coverAndSelect(d, w, h, M, planes, values) gives when M is a w x h
    // plane of 0 that took fillPolygon (several clear) or fillPolyPolygon
    // (several set) of shape with offset and value 255, without M: each
    // span goes straight into the four planes. False, with nothing changed,
    // when the shape has no edge left (M would have stayed without samples).
    bool coverAndSelectFill(Point d, int w, int h, const void *shape, bool several, const TmpPoint<float> *offset,
                            PolyFillWork *work, Plane8 *const planes[3], const uint8_t values[3]);
    // Coverage union: this plane holds an accumulated coverage t, the source
    // at s a new coverage c. Per sample, c = 0 writes share 0; otherwise
    // u = 255 - M(255 - t, 255 - c), t becomes u when update is set, and the
    // share sample at o becomes D(c, u) (the multiply and divide tables). A
    // given share origin replaces the clipped o; the share area is clipped to
    // the share plane either way.
    void addCoverage(Point s, Point d, Point o, int w, int h, const Plane8 &source, Plane8 &share, bool update,
                     const Point *shareOrigin = nullptr);

    // Sinks of the anti-aliased scan converter; context is a CoverContext.
    // Coverage v (v <= 0: nothing) is added into the sample, saturating at
    // 255; with hard set, v below 127 is dropped and the rest paints 255. A
    // uniform plane takes samples first unless its constant is 255.
    struct CoverContext {
        Plane8 *plane;
        uint8_t hard;
    };
    static void coverPixel(void *context, int x, int y, int v);
    // Samples x0 <= x < x1 of row y (the ends in either order).
    static void coverSpan(void *context, int x0, int x1, int y, int v);

    // Anti-aliased fills through the scan converter with the sinks above;
    // nonZero selects the winding rule (clear: even-odd), offset (may be
    // null) moves every vertex.
    void fillPolygonAA(const TmpPolygon<float> &polygon, int fullValue, bool nonZero, const TmpPoint<float> *offset,
                       bool hard);
    void fillPolyPolygonAA(const TmpPolyPolygon<float> &polygons, int fullValue, bool nonZero,
                           const TmpPoint<float> *offset, bool hard);

    // Hard-edged even-odd fill: vertices truncated toward zero (after the
    // offset, which may be null), every polygon taken as closed, both ends of
    // each span painted. Samples outside the plane are ignored. Unless the
    // shape has no edge left (fewer than two distinct vertices, all edges
    // horizontal, an empty set), the plane gets samples even when no row is
    // painted. work (may be null) is reused storage.
    void fillPolygon(const TmpPolygon<float> &polygon, const TmpPoint<float> *offset, uint8_t value,
                     PolyFillWork *work);
    void fillPolyPolygon(const TmpPolyPolygon<float> &polygons, const TmpPoint<float> *offset, uint8_t value,
                         PolyFillWork *work);
    // The fill of either form: shape is a TmpPolyPolygon<float> when several
    // is set, else a TmpPolygon<float>.
    void scanFill(const void *shape, const TmpPoint<float> *offset, uint8_t value, bool several, PolyFillWork *work);

    // Record form (codec/PlaneRecord.cpp): lead extension, mode, width,
    // height, constant, written, data size, the data and a trail extension.
    // The data is the plane cut into blocks of 64 x 64 (fewer at the right
    // and bottom edges), row of blocks by row of blocks, each coded whole by
    // the plane block codec. Progress, when given, gets one stage with a
    // step per block; a cancel there (ErrCancelled) stops the operation.

    // An empty plane read from one record, with read's failures.
    Plane8(ARCBase &archive, Progress *progress);
    // Replaces the plane by the record read. ErrBadData for a bad or short
    // record (a negative side or extension length, mode 0 data that is not
    // width x height samples, mode 1 blocks that do not fill the data size
    // exactly, a bad block), ErrCancelled from the progress, ErrNoMemory
    // when the samples cannot be had; the plane is then left as it was.
    void read(ARCBase &archive, Progress *progress);
    // Writes the plane as one record (mode 1); the plane is not changed.
    // Fails as the archive does, or with ErrCancelled from the progress,
    // which leaves the record unfinished.
    void write(ARCBase &archive, Progress *progress) const;
    // A block of bw x bh samples (1..64 each, row order) never codes longer
    // than bw * bh + 2 bytes.
    static constexpr int kMaxCodedBytes = 4096 + 2;
    // Codes one block into out (room for bw * bh + 2 bytes); returns the
    // bytes written. No failure.
    static int encodeBlock(int bw, int bh, const uint8_t *samples, uint8_t *out);
    // Reads one coded block into out. ErrBadData for a bad size, an unknown
    // method, method data above 8192 bytes or short data.
    static void decodeBlock(int bw, int bh, uint8_t *out, ARCBase &archive);

    uint8_t *data;
    uint8_t constant;
    int32_t width;
    int32_t height;
    uint8_t written;

private:
    // allocate(fill), makeUnique and written 1: the samples, null only for a
    // plane of no samples.
    uint8_t *writable();
    bool coversWhole(Point p, int w, int h) const { return p.x == 0 && p.y == 0 && w == width && h == height; }
    void combineRect(Point d, Point s, int w, int h, const Plane8 &source, bool subtract);
    void setArea(Point p, int w, int h, uint8_t v);
};

// The planes of one area (up to four, 0 .. count - 1 in use) and the size of
// the area they cover, which the creator sets after construction.
class Plane8Set {
public:
    // Count 0, four uniform 0 planes of 64 x 64.
    Plane8Set();
    Plane8Set(const Plane8Set &) = delete;
    Plane8Set &operator=(const Plane8Set &) = delete;

    // Plane i (0..3; not checked).
    Plane8 *plane(int i) { return &planes[i]; }
    // Stores a shared copy of plane at index count and returns that index.
    // The caller keeps count at most 4. No failure.
    int add(const Plane8 &plane);

    int32_t count;
    Plane8 planes[4];
    int32_t width;
    int32_t height;
};

// A road image record of the stroke renderer: four planes and two values.
// The planes are released last to first.
struct RoadImage {
    Plane8 planes[4];
    int32_t values[2] = {0, 0};
};

} // namespace QZ

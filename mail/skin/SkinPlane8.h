#pragma once
#include "framework/core/Point.h"
#include "framework/core/Rect.h"

#include <cstdint>

namespace QZ {

class ARCBase;
class BuffArc;
class PlaneValues;
class Progress;
template <typename T>
class TmpPolygon;

// The mail program's 8-bit plane: width x height bytes of its own (rows top
// to bottom, stride = width), or none while every pixel has the uniform
// value. Unlike the framework's Plane8 the bytes are never shared: copying a
// plane copies them.
//
// Weights: an 8-bit weight o applies as o' = o + (o >> 7) (255 acts as 256);
// the blend of c toward s by o is c + floor((s - c) * o' / 256).
//
// Area operations clip as the framework's planes do (clipPlaneAreas): the
// destination area must touch this plane, then every plane involved cuts
// the area to itself. Bytes come from operator new (out of memory: the
// allocator's error); apart from that no drawing operation fails.
class SkinPlane8 {
public:
    using Point = TmpPoint<int>;

    // Uniform 0 of the given size (negative sides count as 0).
    explicit SkinPlane8(int width = 0, int height = 0, uint8_t value = 0);
    SkinPlane8(const SkinPlane8 &other);
    SkinPlane8(SkinPlane8 &&other) noexcept;
    SkinPlane8 &operator=(const SkinPlane8 &other);
    SkinPlane8 &operator=(SkinPlane8 &&other) noexcept;
    ~SkinPlane8() { freeData(); }

    // Storage.

    // A changed size frees the bytes and sets the uniform value to 0.
    void setSize(int w, int h);
    // A uniform plane gets its width x height bytes (none for an empty
    // plane), filled with the uniform value when fill is set, and the
    // modified flag. A plane with bytes is left as it is.
    void allocate(bool fill);
    // The plane becomes uniform with its uniform value.
    void freeData();
    // With bytes and the modified flag, and every byte equal: the bytes go
    // and that byte becomes the uniform value (true). Clears the flag.
    bool compact();

    // The pixel; the uniform value on a uniform plane, 0 outside.
    uint8_t getValue(Point p) const;

    // Drawing; this plane is the destination.

    // The inclusive rectangle (corners in any order; invalid: nothing) set
    // to v, or blended toward v by opacity o below 255. Whole-plane results
    // stay uniform.
    void fillRect(const IntRect &rect, uint8_t v, uint8_t o);
    // w x h pixels from the source at s to d. The source may be this plane
    // (overlap-safe).
    void blit(Point s, Point d, int w, int h, const SkinPlane8 &source);
    // The source at s blended into d through the mask at m: mask 0 keeps,
    // 255 copies, between blends by the mask. With hard set, a uniform
    // source writes only where the mask has bytes of 255 (the caller's
    // masks then hold only 0 and 255). The source may be this plane.
    void blendThroughMask(Point s, Point d, Point m, int w, int h, const SkinPlane8 &source, const SkinPlane8 &mask,
                          bool hard);
    // Coverage union: this plane holds coverage a, the source at s a
    // coverage b. The union is u = 255 - (r + (r >> 7)), r = ((255 - a) *
    // (255 - b)) >> 8, and b's share in it 255 when b >= u, else
    // b * 255 / u. The share plane at o (or at sharePosition when given,
    // held to the share plane) receives the shares; with update set this
    // plane takes the union. The special cases of the rule keep uniform
    // planes uniform.
    void addCoverage(Point s, Point d, Point o, int w, int h, const SkinPlane8 &source, SkinPlane8 &share, bool update,
                     const Point *sharePosition = nullptr);
    // The destination rectangle covered with copies of the source
    // rectangle from its top-left corner, the last copies cut at its right
    // and bottom. Rectangles must be normalised (else nothing); pixels of
    // the destination outside this plane are left out (the copies keep
    // their places), and a source rectangle not inside the source does
    // nothing.
    void tileRect(const IntRect &sourceRect, const IntRect &destinationRect, const SkinPlane8 &source);
    // Every pixel (x, y) takes the source's ((x - ox) mod w, (y - oy) mod h).
    void tileFrom(Point origin, const SkinPlane8 &source);
    // The destination takes this plane's size (a changed size frees its
    // bytes, uniform 0) and its pixels mirrored. May be this plane.
    void copyMirrored(SkinPlane8 &destination, bool leftRight, bool topBottom) const;
    // The same, turned clockwise by quarter turns (0..3; sides exchanged
    // for 1 and 3).
    void copyRotated(SkinPlane8 &destination, int quarterTurns) const;
    // Every pixel p becomes d + (d >> 7), d = (p * f) >> 8; a uniform 255
    // becomes f. 0 empties the plane (uniform 0, flag clear); 255 changes
    // nothing.
    void scale(uint8_t f);
    // Pixel by pixel with the other plane's q as scale's rule; a uniform
    // other plane is scale(q). Planes of different sizes do nothing.
    void multiply(const SkinPlane8 &other);
    // Adds the polygon's anti-aliased coverage (fullValue for a covered
    // pixel; nonZero selects the winding rule, else even-odd; offset may be
    // null): c = 255 sets 255, other coverage adds, saturating. With hard
    // set coverage below 127 is dropped and the rest counts as 255.
    void fillPolygon(const TmpPolygon<float> &polygon, int fullValue = 255, bool nonZero = false,
                     const TmpPoint<float> *offset = nullptr, bool hard = false);

    // The plane record: lead extension, encoding, width, height, uniform
    // value, modified flag, encoded size s, s bytes, trail extension.
    // Encoding 1 is the plane cut into 64 x 64 tiles, each coded by the
    // framework's plane block codec (Plane8::encodeBlock); 0 raw bytes; 2
    // and 3 stand for data that is skipped. Progress, when given, is asked
    // after every tile; a cancel there (ErrCancelled) stops the operation
    // and leaves it half done.

    // Reads a record (the bytes freed first): its data decoded at once
    // with decodeNow, else appended to the encoded store for decode later,
    // else skipped. ErrBadData for a bad or short record.
    void read(ARCBase &archive, bool decodeNow, BuffArc *encodedStore = nullptr);
    // Decodes the encoded size's bytes of the archive into the plane's
    // bytes by its encoding (a size of 0 leaves it uniform). ErrBadData
    // when they are short or do not code exactly a plane of this size.
    void decode(ARCBase &archive, Progress *progress = nullptr);
    // Writes the record in encoding 1: the bytes of the framework's
    // Plane8::write of the same pixels. Fails as the archive does.
    void write(ARCBase &archive, Progress *progress = nullptr) const;

    uint8_t *data;
    uint8_t value;
    int32_t width;
    int32_t height;
    uint8_t modified;
    int32_t encoding;
    int32_t encodedSize;

private:
    // allocate(true) and the bytes.
    uint8_t *bytes();
    bool isWhole(Point p, int w, int h) const { return p.x == 0 && p.y == 0 && w == width && h == height; }
    void setArea(Point p, int w, int h, uint8_t v);
    void blendArea(Point p, int w, int h, uint8_t v, uint8_t o);
};

// Up to four planes (count in use): red, green, blue and, where a set
// carries one, a fourth; skin images keep their coverage mask apart.
// Copying copies every plane with its bytes.
class SkinPlaneSet {
public:
    SkinPlaneSet() : count(0) {}

    SkinPlane8 &operator[](int i) { return planes[i]; }
    const SkinPlane8 &operator[](int i) const { return planes[i]; }
    // The size of plane 0.
    int width() const { return planes[0].width; }
    int height() const { return planes[0].height; }
    // n planes (0..4) of w x h, uniform 0; the others emptied.
    void reset(int n, int w, int h);

    int32_t count;
    SkinPlane8 planes[4];
};

// "Over" compositing with colour not premultiplied: the source planes
// through the source mask at the destination point, the coverage united
// into the destination mask. A uniform source mask of 255 copies, one of 0
// does nothing. Colour planes as many as the smaller count.
void composePlaneSet(SkinPlaneSet &destination, SkinPlane8 &destinationMask, SkinPlane8::Point at,
                     const SkinPlaneSet &source, const SkinPlane8 &sourceMask);
// The same with uniform source planes of the mask's size: plane i takes the
// high byte of value i.
void composeColour(SkinPlaneSet &destination, SkinPlane8 &destinationMask, SkinPlane8::Point at,
                   const PlaneValues &colour, const SkinPlane8 &sourceMask);
// As composePlaneSet onto a destination mask that starts uniform 0 and is
// then dropped: every pixel the source mask covers at all takes the source
// colour; the destination keeps no mask.
void composeOpaque(SkinPlaneSet &destination, SkinPlane8::Point at, const SkinPlaneSet &source,
                   const SkinPlane8 &sourceMask);

} // namespace QZ

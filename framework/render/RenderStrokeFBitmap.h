#pragma once
#include "framework/render/RenderStroke.h"

#include <cstdint>

namespace QZ {

class ColorSpec;
class FBitmap;

// Three 8-bit planes (red, green, blue) of one size. Setting the width or
// height sets each plane's, and a plane whose side changes drops its
// samples, so resizing always empties.
struct Plane8RGB {
    Plane8 planes[3];
    int32_t width = 0;
    int32_t height = 0;

    void setWidth(int w);
    void setHeight(int h);
    void setSize(int w, int h)
    {
        setWidth(w);
        setHeight(h);
    }
    // Every plane uniform with value, at the current size.
    void setUniform(uint8_t value);
};

// The drawing target that paints a rectangular chunk of a layered bitmap.
// Every primitive is composited, in call order, into an accumulator of
// unpremultiplied colour beside a coverage plane; store() then writes the
// accumulator into the bitmap. Coordinates arrive already translated so that
// the chunk's top-left falls on (0, 0) after scaling.
//
// Compositing coverage m over coverage A gives 255 - (255 - A)(255 - m)/255,
// the colour moving toward the paint by the share m * 255 / that union, so
// that the colour stays the over-composite of the new paint. Plane memory
// comes from the framework allocator (ErrNoMemory, leaving the accumulator
// partly drawn and the bitmap untouched); nothing else fails.
class RenderStrokeFBitmap : public FStroke::RenderStroke {
public:
    // context: the bitmap whose document is drawn (not owned); width x height
    // the chunk; origin where the chunk's top-left lies in context's
    // document pixels; destination (not owned, may be null) receives the
    // chunk at (0, 0) instead of context at origin.
    RenderStrokeFBitmap(FBitmap *context, int width, int height, TmpPoint<int> origin, float scale,
                        FBitmap *destination);
    ~RenderStrokeFBitmap() override;

    // The text-run state belongs to the glyph painting; roads registered for
    // the pass survive text.
    void beginText(void *context) override;
    void endText(void *context) override;
    // Stamps a line straight into the accumulator: pen squares of the width
    // (at least one pixel) every quarter width along the longer axis, the
    // end point left out, no opacity, no anti-aliasing.
    void segment(void *context, uint8_t devicePixels, const TmpPoint<float> &from, const TmpPoint<float> &to,
                 float width, const FStroke::Cat *cat, float unused1, int unused2, const Plane8 *protect,
                 const TmpPoint<int> *maskOffset) override;
    void fillPolygons(void *context, const TmpPolyPolygon<float> &polygons, const FStroke::Cat *cat, float opacity,
                      uint8_t separately) override;
    void fillPolygonsEdged(void *context, const TmpPolyPolygon<float> &fill, const FStroke::Cat *fillCat,
                           uint8_t fillSeparately, const TmpPolyPolygon<float> &edge, const FStroke::Cat *edgeCat,
                           uint8_t edgeSeparately, float opacity) override;
    void polylineEdged(void *context, const TmpPolygon<float> &line, const FStroke::Cat *lineCat, int lineExtra,
                       float width1, float width2, const TmpPolygon<float> &area, const FStroke::Cat *areaCat,
                       int areaExtra, float opacity) override;
    void fillCoverage(void *context, const Plane8 &coverage, const TmpPoint<int> &position, const FStroke::Cat *cat,
                      float opacity) override;
    // A picture composited like any primitive, without opacity of its own:
    // an axis-aligned rectangle wider than 2 and higher than 1 pixels with
    // a three-plane source through the scaled engine, any other
    // quadrilateral by interpolation along its edges, without a
    // quadrilateral the grid's warp. A grey source colours all three planes
    // (a 1-bit one in pure black and white); other plane counts add their
    // coverage only. Failures: ErrNoMemory.
    void drawImage(const FStroke::MeshPatch *grid, const TmpPolygon<float> *quad, int columns, int rows,
                   FBitmap *source) override;

    // Writes the accumulator into the destination, or else the context
    // bitmap: coverage into its alpha mask, and the colours into its planes
    // when it has exactly three. A bitmap without alpha mask receives
    // nothing. Call once, after the walk.
    void store();
    // The same operation under its other name.
    void finish() { store(); }

    // The snap switch the options give: level 1024 the low byte of flag,
    // other levels of 256 and more 1, lower levels 0.
    static uint8_t snapFromOptions(int level, int flag);
    // The two ends of a gradation at angle degrees over a w x h area: start
    // at the corner the angle leaves from, end at the opposite corner
    // projected onto the angle's direction.
    static void gradationEnds(float angle, int w, int h, TmpPoint<float> &start, TmpPoint<float> &end);

    TmpPoint<int> origin;
    Plane8 coverage;   // A: 0 nothing drawn, 255 covered
    Plane8RGB colour;  // C: unpremultiplied
    Plane8 mask;       // M: the primitive being painted
    Plane8 mask2;      // M2: underline and shadow masks of the glyph painting
    Plane8RGB paint;   // P: the primitive's colour
    Plane8 share;      // S: the new paint's share per pixel
    Plane8 edgePlane;  // the text edge ring of the glyph painting
    FBitmap *contextBitmap;
    int32_t optionsLevel;
    int32_t optionsFlag;
    FBitmap *destination;

protected:
    // P at w x h from a category: uniform high bytes of a plain colour, the
    // gradation's planes, unchanged for any other kind.
    void paintFromCat(const FStroke::Cat *cat, int w, int h);
    void paintFromGradation(const ColorSpec &spec);
    // Composites mask (placed at position of the accumulator) with the paint
    // planes and the opacity; S must be sized to the mask and empty.
    // twoLevel says that the mask holds only 0 and 255, which lets full
    // opacity skip the union.
    void compositeMask(Plane8 &m, TmpPoint<int> position, float opacity, const Plane8RGB &paintPlanes,
                       bool twoLevel);
    // Stamps one segment (device pixels) into the accumulator, or into
    // lineMask at -maskOrigin when given (255 only); protect only then not.
    void stampLine(TmpPoint<float> from, TmpPoint<float> to, float width, const FStroke::Cat *cat,
                   const Plane8 *protect, const TmpPoint<int> *protectOffset, bool prescaled, Plane8 *lineMask,
                   TmpPoint<int> maskOrigin);

private:
    // The list as the target works on it: the caller's at scale 1, else a
    // scaled copy in out.
    const TmpPolyPolygon<float> &scaled(const TmpPolyPolygon<float> &in, TmpPolyPolygon<float> &out) const;
    const TmpPolygon<float> &scaled(const TmpPolygon<float> &in, TmpPolygon<float> &out) const;
    void fillInto(Plane8 &m, const TmpPolyPolygon<float> &list, bool separately, TmpPoint<float> offset);

    TmpPolyPolygon<float> scaledA;
    TmpPolyPolygon<float> scaledB;
    TmpPolygon<float> scaledLine;
    TmpPolygon<float> scaledArea;
};

} // namespace QZ

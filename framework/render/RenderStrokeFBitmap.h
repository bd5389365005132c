#pragma once
#include "framework/core/colour/FColor.h"
#include "framework/render/RenderStroke.h"

#include <cstdint>

namespace QZ {

class ColorSpec;
class FBitmap;
class WRGBColor;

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

    // Text: consecutive glyphs of equal attributes are queued and painted
    // together with their effects (underline lowest, then shadow, edge and
    // body), each composited with the run's opacity. beginText resets the
    // run attributes without painting (roads registered for the pass
    // survive text); endText paints what is queued. Every setter paints the
    // queue first when its value differs from the stored one.
    void beginText(void *context) override;
    void endText(void *context) override;
    // Queues the outline, scaled.
    void glyph(void *context, const TmpPolyPolygon<float> &outline, uint16_t opacity) override;
    void setColor(void *context, const WRGBColor &colour, const ColorSpec *spec) override;
    void setFontSize(void *context, float size) override;
    void setOpacity(void *context, uint16_t opacity) override;
    void setFontBody(void *context, uint8_t on) override;
    void setBold(void *context, uint8_t on, float amount) override;
    void setUnderline(void *context, uint8_t on, float thickness, int extra) override;
    void setEdge(void *context, uint8_t on, float width) override;
    void setShadow(void *context, uint8_t on, float offsetX, float offsetY, int extra) override;
    void setUnderlineColor(void *context, const WRGBColor &colour, const ColorSpec *spec) override;
    void setEdgeColor(void *context, const WRGBColor &colour, const ColorSpec *spec) override;
    void setShadowColor(void *context, const WRGBColor &colour, const ColorSpec *spec) override;
    // Paints the queued glyphs with their effects and empties the queue;
    // nothing when none are pending.
    void flushGlyphs();
    // Both with equal specs, or neither with a spec and the four words equal.
    static bool sameTextColor(const WRGBColor &a, const ColorSpec *aSpec, const WRGBColor &b, const ColorSpec *bSpec);
    // mask (placed at position) painted with the colour, or `spec`'s
    // gradation across P's current size, scaled by the opacity's high byte.
    void paintTextMask(TmpPoint<int> position, Plane8 &mask, const WRGBColor &colour, const ColorSpec *spec,
                       uint16_t opacity);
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

    // The glyph queue and the text-run attributes.
    enum TextColour { BodyColour = 0, EdgeColour = 1, ShadowColour = 2, UnderlineColour = 3 };
    Array<TmpPolyPolygon<float> *> glyphQueue; // owned, scaled
    FloatRect queuedBounds;
    uint8_t glyphsPending;
    uint16_t textOpacity;
    WRGBColor textColours[4];
    ColorSpec *textSpecs[4]; // owned; none for a plain colour
    uint8_t bodyOn;
    float fontSize;
    uint8_t boldOn;
    float boldAmount;
    uint8_t underlineOn;
    float underlineWidth;
    int32_t underlineStyle;
    uint8_t edgeOn;
    float edgeWidth;
    uint8_t shadowOn;
    float shadowX;
    float shadowY;
    int32_t shadowStyle;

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
    void setTextColour(int which, const WRGBColor &colour, const ColorSpec *spec);
    void dropGlyphs();
    // The list as the target works on it: the caller's at scale 1, else a
    // scaled copy in out.
    const TmpPolyPolygon<float> &scaled(const TmpPolyPolygon<float> &in, TmpPolyPolygon<float> &out) const;
    const TmpPolygon<float> &scaled(const TmpPolygon<float> &in, TmpPolygon<float> &out) const;
    void fillInto(Plane8 &m, const TmpPolyPolygon<float> &list, bool separately, TmpPoint<float> offset);
    // The opaque hard fill of list (a w x h work area at `at`) with the
    // uniform paint straight into the accumulator; false, with nothing
    // changed, when no polygon has an edge left.
    bool fillSpans(const TmpPolyPolygon<float> &list, bool separately, TmpPoint<float> offset, TmpPoint<int> at,
                   int w, int h);

    TmpPolyPolygon<float> scaledA;
    TmpPolyPolygon<float> scaledB;
    TmpPolygon<float> scaledLine;
    TmpPolygon<float> scaledArea;
};

} // namespace QZ

#pragma once
// The pictures of the text dialogs' skin buttons: a 24-bit picture with an
// optional 8-bit alpha plane, and a row of icon cells cut from one bitmap
// resource. Everything but loading the resource is portable.
#include <cstddef>
#include <cstdint>
#include <vector>

class SkinImage {
public:
    SkinImage() = default;
    virtual ~SkinImage() = default;
    SkinImage(const SkinImage &) = default;
    SkinImage &operator=(const SkinImage &) = default;

    // Black, with every alpha byte 255.
    void create(int width, int height, bool withAlpha);

    void fill(uint8_t r, uint8_t g, uint8_t b);
    // Both ends included, clipped to the picture; nothing when the end lies
    // before the start.
    void horizontalLine(int x0, int x1, int y, uint8_t r, uint8_t g, uint8_t b);
    void verticalLine(int x, int y0, int y1, uint8_t r, uint8_t g, uint8_t b);
    // Every pixel to (76 R + 151 G + 29 B) >> 8 in all three channels.
    void toGray();
    // Every colour byte to 255 when it is at least t, else 0.
    void threshold(int t);
    void replaceColor(uint8_t r, uint8_t g, uint8_t b, uint8_t r2, uint8_t g2, uint8_t b2);
    // Pictures with an alpha plane: every pixel of exactly that colour.
    void setAlphaWhere(uint8_t r, uint8_t g, uint8_t b, uint8_t alpha);

    // Draws a rectangle of source over target with both alphas, clipped to
    // both pictures.
    static void composite(SkinImage &target, int targetX, int targetY, const SkinImage &source, int sourceX,
                          int sourceY, int width, int height);

    // Blue, green, red of a pixel; its alpha (none without the plane).
    uint8_t *pixel(int x, int y) { return &bytes[3 * (static_cast<size_t>(y) * width + x)]; }
    const uint8_t *pixel(int x, int y) const { return &bytes[3 * (static_cast<size_t>(y) * width + x)]; }
    uint8_t *alpha(int x, int y) { return hasAlpha ? &bytes[alphaStart() + static_cast<size_t>(y) * width + x] : nullptr; }
    const uint8_t *alpha(int x, int y) const
    {
        return hasAlpha ? &bytes[alphaStart() + static_cast<size_t>(y) * width + x] : nullptr;
    }

    // Colour rows (blue, green, red, packed, top row first), then the alpha
    // plane when there is one.
    std::vector<uint8_t> bytes;
    bool hasAlpha = false;
    int width = 0;
    int height = 0;

private:
    size_t alphaStart() const { return 3 * static_cast<size_t>(width) * height; }
};

// One band of icon cells side by side, each cellWidth x cellHeight, with
// their alpha when the bitmap holds an alpha band below the colour band.
// The resource's bitmap is read once and released at once: the strip keeps
// only its pixels.
class SkinStrip : public SkinImage {
public:
    // Loads the bitmap resource of the program (Windows tree); false when it
    // cannot be loaded or is lower than its bands.
    bool load(int bitmapId, int cellWidth, int cellHeight, bool withAlpha);
    // Takes the bands from a bottom-up 24-bit picture (rows of rowBytes):
    // the lowest cellHeight rows are the colour band, or with alpha the
    // alpha band (its blue bytes), the colour band lying directly above it.
    // False when the picture is too low for them.
    bool takeBands(const uint8_t *bottomUp, int bitmapWidth, int bitmapHeight, int rowBytes, int cellWidth,
                   int cellHeight, bool withAlpha);
    // The cell's colour (and alpha); an index past the strip gives black.
    SkinImage cell(int index) const;

    int cellWidth = 0;
    int cellHeight = 0;
    int bitmapId = 0;
};

// The three faces of a skin button made from one icon, each two pixels
// wider and higher than it: normal (raised, the icon at 1, 1), pressed
// (sunken, the icon at 2, 2) and disabled (raised, the icon embossed in the
// light and dark colours). Colours are COLORREF values (red in the low byte).
struct SkinButtonPictures {
    void build(const SkinImage &icon, uint32_t face, uint32_t light, uint32_t dark);

    SkinImage pressed;
    SkinImage normal;
    SkinImage disabled;
};

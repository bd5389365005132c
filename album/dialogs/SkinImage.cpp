/*
 * Builds the faces of a picture button from a strip of icons. takeBands fills the strip from
 * bitmap rows, cell cuts one icon out, and build lays it over a face colour inside a drawn frame.
 * Colours are stored blue, green, red; alpha, where present, is a separate block of one byte per
 * pixel. Lines and composite clip to the picture, so callers may reach over its edges. composite
 * relies on the shared table QZ::theGlobal.mulTable.
 */
#include "album/dialogs/SkinImage.h"

#include "framework/core/QZGlobal.h"

#include <algorithm>
#include <cstring>

void SkinImage::create(int w, int h, bool withAlpha)
{
    width = std::max(w, 0);
    height = std::max(h, 0);
    hasAlpha = withAlpha;
    const size_t pixels = static_cast<size_t>(width) * height;
    // Whatever the picture held is overwritten: it starts black, and opaque where it has alpha.
    bytes.assign(pixels * (withAlpha ? 4 : 3), 0);
    if (withAlpha)
        std::memset(&bytes[alphaStart()], 255, pixels);
}

void SkinImage::fill(uint8_t r, uint8_t g, uint8_t b)
{
    for (int y = 0; y < height; ++y)
        horizontalLine(0, width - 1, y, r, g, b);
}

void SkinImage::horizontalLine(int x0, int x1, int y, uint8_t r, uint8_t g, uint8_t b)
{
    if (y < 0 || y >= height)
        return;
    // Both ends are drawn; x0 greater than x1 draws nothing.
    for (int x = std::max(x0, 0); x <= x1 && x < width; ++x) {
        uint8_t *p = pixel(x, y);
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }
}

void SkinImage::verticalLine(int x, int y0, int y1, uint8_t r, uint8_t g, uint8_t b)
{
    for (int y = std::max(y0, 0); y <= y1 && y < height; ++y)
        horizontalLine(x, x, y, r, g, b);
}

void SkinImage::toGray()
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t *p = pixel(x, y);
            // The weights add up to 256, so white stays 255 after the shift and a grey pixel keeps
            // its value; pure red gives 76 * 255 >> 8 = 75.
            const uint8_t grey = static_cast<uint8_t>((76 * p[2] + 151 * p[1] + 29 * p[0]) >> 8);
            p[0] = p[1] = p[2] = grey;
        }
    }
}

void SkinImage::threshold(int t)
{
    // Covers the colour bytes and stops before the alpha. Each byte is judged alone, so a pixel
    // comes out plain black or white only if it was grey before.
    const size_t n = 3 * static_cast<size_t>(width) * height;
    for (size_t i = 0; i < n; ++i)
        bytes[i] = bytes[i] >= t ? 255 : 0;
}

void SkinImage::replaceColor(uint8_t r, uint8_t g, uint8_t b, uint8_t r2, uint8_t g2, uint8_t b2)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t *p = pixel(x, y);
            if (p[0] == b && p[1] == g && p[2] == r) {
                p[0] = b2;
                p[1] = g2;
                p[2] = r2;
            }
        }
    }
}

void SkinImage::setAlphaWhere(uint8_t r, uint8_t g, uint8_t b, uint8_t value)
{
    if (!hasAlpha)
        return;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t *p = pixel(x, y);
            if (p[0] == b && p[1] == g && p[2] == r)
                *alpha(x, y) = value;
        }
    }
}

void SkinImage::composite(SkinImage &target, int tx, int ty, const SkinImage &source, int sx, int sy, int w,
                          int h)
{
    // A negative offset on either side shortens the rectangle and moves the
    // other side's origin with it.
    auto clip = [](int &t, int &s, int &n, int tLimit, int sLimit) {
        // For example t = -2, s = 0, n = 10 becomes t = 0, s = 2, n = 8.
        if (t < 0) {
            s -= t;
            n += t;
            t = 0;
        }
        if (s < 0) {
            t -= s;
            n += s;
            s = 0;
        }
        // n can come out zero or negative when the two do not overlap; the test after both calls
        // catches that.
        n = std::min({n, tLimit - t, sLimit - s});
    };
    clip(tx, sx, w, target.width, source.width);
    clip(ty, sy, h, target.height, source.height);
    if (w <= 0 || h <= 0)
        return;
    const auto &mul = QZ::theGlobal.mulTable;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t *s = source.pixel(sx + x, sy + y);
            uint8_t *d = target.pixel(tx + x, ty + y);
            const int as = source.hasAlpha ? *source.alpha(sx + x, sy + y) : 255;
            uint8_t *targetAlpha = target.alpha(tx + x, ty + y);
            const int ad = targetAlpha ? *targetAlpha : 255;
            // What stays transparent of both; the source's weight over what
            // the target already covers.
            const int u = mul[255 - ad][255 - as];
            if (targetAlpha)
                *targetAlpha = static_cast<uint8_t>(255 - u);
            // With u = 255 neither picture covers the pixel and the division would be by zero.
            // With as = 128 and u = 127 the source alone covers it, and o becomes 128 * 255 / 128
            // = 255.
            const int o = u != 255 ? as * 255 / (255 - u) : as;
            // Adds 1 from 128 upwards, so 255 becomes 256 and the shift by 8 yields the source
            // colour exactly, while 0 leaves the target as it is.
            const int weight = o + (o >> 7);
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>(d[k] + (((s[k] - d[k]) * weight) >> 8));
        }
    }
}

bool SkinStrip::takeBands(const uint8_t *bottomUp, int bitmapWidth, int bitmapHeight, int rowBytes, int cw, int ch,
                          bool withAlpha)
{
    // With alpha the bitmap holds two bands and needs twice the rows. Refusal comes before create,
    // so the strip then keeps its former content.
    if (!bottomUp || bitmapWidth <= 0 || cw <= 0 || ch <= 0 || bitmapHeight < (withAlpha ? 2 * ch : ch))
        return false;
    create(bitmapWidth, ch, withAlpha);
    cellWidth = cw;
    cellHeight = ch;
    // Bottom-up rows: row r of the file is picture row bitmapHeight - 1 - r.
    // The colour band ends cellHeight rows above the bottom with alpha.
    const int colourBottom = withAlpha ? ch : 0;
    // With ch = 16 and alpha, picture row 0 takes its colours from file row 31 and its alpha from
    // file row 15.
    for (int y = 0; y < ch; ++y) {
        const uint8_t *colourRow = bottomUp + static_cast<size_t>(colourBottom + ch - 1 - y) * rowBytes;
        std::memcpy(pixel(0, y), colourRow, 3 * static_cast<size_t>(bitmapWidth));
        if (withAlpha) {
            const uint8_t *alphaRow = bottomUp + static_cast<size_t>(ch - 1 - y) * rowBytes;
            // The alpha band has three bytes per pixel like the colours; the first of them is
            // used.
            for (int x = 0; x < bitmapWidth; ++x)
                *alpha(x, y) = alphaRow[3 * x];
        }
    }
    return true;
}

SkinImage SkinStrip::cell(int index) const
{
    SkinImage out;
    // Pixels that fall outside the strip keep these initial values, so a cell has its full size
    // for any index.
    out.create(cellWidth, cellHeight, hasAlpha);
    const int x0 = index * cellWidth;
    for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth && x0 + x < width; ++x) {
            if (x0 + x < 0)
                continue;
            std::memcpy(out.pixel(x, y), pixel(x0 + x, y), 3);
            if (hasAlpha)
                *out.alpha(x, y) = *alpha(x0 + x, y);
        }
    }
    return out;
}

namespace {

// Colours come as a Windows COLORREF with red in the lowest byte: 0x112233 is red 0x33, green
// 0x22, blue 0x11.
uint8_t red(uint32_t c) { return static_cast<uint8_t>(c); }
uint8_t green(uint32_t c) { return static_cast<uint8_t>(c >> 8); }
uint8_t blue(uint32_t c) { return static_cast<uint8_t>(c >> 16); }

// Top row and left column in one colour, bottom row and right column in the
// other.
void frame(SkinImage &p, uint32_t topLeft, uint32_t bottomRight)
{
    const int w = p.width, h = p.height;
    p.horizontalLine(0, w - 1, 0, red(topLeft), green(topLeft), blue(topLeft));
    p.verticalLine(0, 0, h - 1, red(topLeft), green(topLeft), blue(topLeft));
    // Drawn second, so the top right and bottom left corners take this colour.
    p.horizontalLine(0, w - 1, h - 1, red(bottomRight), green(bottomRight), blue(bottomRight));
    p.verticalLine(w - 1, 0, h - 1, red(bottomRight), green(bottomRight), blue(bottomRight));
}

} // namespace

void SkinButtonPictures::build(const SkinImage &icon, uint32_t face, uint32_t light, uint32_t dark)
{
    // One pixel more on each side for the frame.
    const int w = icon.width + 2, h = icon.height + 2;
    pressed.create(w, h, false);
    pressed.fill(red(face), green(face), blue(face));
    // The copies are taken while the face is still bare: normal and disabled share the raised
    // frame, and pressed gets its icon and frame last.
    normal = pressed;
    frame(normal, light, dark);
    disabled = normal;
    SkinImage::composite(normal, 1, 1, icon, 0, 0, icon.width, icon.height);

    // The icon's ink (what is darker than the middle grey) embossed: light
    // one pixel below and right of dark. Only an icon with alpha can drop
    // its white.
    SkinImage mask = icon;
    mask.toGray();
    mask.threshold(128);
    SkinImage lit = mask, shade = mask;
    // White has to become transparent before the black ink is recoloured: if light is itself
    // white, the other order would wipe out the ink too.
    lit.setAlphaWhere(255, 255, 255, 0);
    lit.replaceColor(0, 0, 0, red(light), green(light), blue(light));
    shade.setAlphaWhere(255, 255, 255, 0);
    shade.replaceColor(0, 0, 0, red(dark), green(dark), blue(dark));
    // The lighter copy goes first, so the dark one covers it where they overlap.
    SkinImage::composite(disabled, 2, 2, lit, 0, 0, lit.width, lit.height);
    SkinImage::composite(disabled, 1, 1, shade, 0, 0, shade.width, shade.height);

    SkinImage::composite(pressed, 2, 2, icon, 0, 0, icon.width, icon.height);
    // The icon, one pixel further in than on the normal face, reaches the last row and column, so
    // the frame must follow it. The swapped colours make the button look sunken.
    frame(pressed, dark, light);
}

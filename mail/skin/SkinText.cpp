/*
 * Measures, breaks and draws Shift-JIS text, taking each character from the font's character
 * images where it has one and from font glyphs otherwise. A TextAttr is first turned into
 * FontParams, which selectFont hands to the shared SkinGraphics instance; the text is then walked
 * one character at a time. The selected font is shared state, so widths and glyphs are right only
 * while nothing else selects a font in between.
 */
#include "mail/skin/SkinText.h"

#include "framework/core/AlignedBuf.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/Sjis.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/CharsetBitmap.h"
#include "mail/skin/SkinGraphics.h"
#include "mail/skin/SkinPlane8.h"
#include "mail/skin/SkinRender.h"
#include "mail/skin/SkinUtil.h"
#include "mail/skin/TextAttr.h"

#include <algorithm>
#include <string>
#include <vector>

namespace QZ {
namespace FWindow {

namespace {

using Point = TmpPoint<int>;

// The character at p (one or two bytes) and its length.
uint16_t nextChar(const unsigned char *p, int &length)
{
    // A lead byte right before the NUL counts as one byte, so a caller's walk cannot step over the
    // end of the text. The bytes 0x82 0x6C give the code 0x826C and length 2.
    if (isSjisLeadByte(p[0]) && p[1]) {
        length = 2;
        return static_cast<uint16_t>(p[0] << 8 | p[1]);
    }
    length = 1;
    return p[0];
}

Bitmap *imageFor(const FontParams &f, uint16_t code)
{
    if (!f.charset || code >= 256)
        return nullptr;
    return f.charset->images[code].get();
}

void selectFont(const FontParams &f) { SkinGraphics::instance().selectFont(f.face, f.size, f.italic, 0, f.bold); }

// An image's width as it is drawn at its own size.
int imageWidthOf(Bitmap *image)
{
    // Decoding comes first because the size is read from the decoded planes; an image without
    // colour planes has only its mask to measure.
    image->decode();
    return image->planes.count > 0 ? image->planes[0].width : image->mask.width;
}

int imageHeightOf(Bitmap *image)
{
    image->decode();
    return image->planes.count > 0 ? image->planes[0].height : image->mask.height;
}

int32_t charWidth(const FontParams &f, uint16_t code)
{
    if (Bitmap *image = imageFor(f, code))
        return imageWidthOf(image);
    int advance = 0;
    // Measures in whatever font selectFont chose last, so callers select before they ask for
    // widths.
    SkinGraphics::instance().getGlyph(code, nullptr, nullptr, nullptr, nullptr, nullptr, &advance);
    return advance;
}

} // namespace

FontParams::FontParams(const TextAttr *attr, WRGBColor *colour, TmpPoint<int> *offset)
{
    // Both outputs get their defaults before the null test, so a caller can use them even without
    // an attribute.
    if (colour)
        *colour = WRGBColor(0, 0, 0, 0xFFFF);
    if (offset)
        *offset = TmpPoint<int>(0, 0);
    if (!attr)
        return;
    TextAttr eff;
    attr->resolve(eff);
    // eff ends with this constructor, so the face is kept in face_ and the raw pointer is taken
    // from there.
    face_ = eff.face;
    face = face_.isEmpty() ? nullptr : face_.text;
    // The fraction is cut before the test for 0: 12.9 gives 12, while 0.5 gives 0 and so the
    // default 12.
    size = truncToInt32(eff.size);
    if (size == 0)
        size = 12;
    spacing = truncToInt32(eff.charSpace);
    italic = eff.italic();
    bold = eff.isBold();
    // A plain pointer that keeps nothing alive: the character images must outlive these
    // parameters.
    charset = eff.charset.get();
    if (colour)
        *colour = eff.colour;
    if (offset)
        *offset = TmpPoint<int>(eff.offsetX, eff.offsetY);
}

int32_t textWidth(const char *text, const FontParams &font)
{
    if (!text || !*text)
        return 0;
    selectFont(font);
    int64_t sum = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p;) {
        int n = 0;
        const uint16_t c = nextChar(p, n);
        // Spacing follows each character and the last one is taken off at the end: three widths of
        // 8 with spacing 2 give 30 − 2 = 28.
        sum += charWidth(font, c) + font.spacing;
        p += n;
    }
    return wrap32(sum - font.spacing);
}

int32_t textWidth(const char *text, const TextAttr *attr) { return textWidth(text, FontParams(attr)); }

int32_t lineHeight(const char *text, const TextAttr *attr, int32_t *ascent, int32_t *descent)
{
    if (!text)
        return 0;
    const FontParams f(attr);
    selectFont(f);
    int h = f.size, a = 0, d = 0;
    SkinGraphics::instance().getFontMetrics(nullptr, &a, &d);
    // Size 12 with ascent 11 and descent 3 gives height 14. A character image 20 high then raises
    // height and ascent to 20 but leaves the descent at 3, so the two need not add up to the
    // height.
    if (a + d >= h)
        h = a + d;
    if (f.charset) {
        for (int c = 0; c < 256; ++c) {
            if (Bitmap *image = f.charset->images[c].get()) {
                const int ih = imageHeightOf(image);
                h = std::max(h, ih);
                a = std::max(a, ih);
            }
        }
    }
    if (ascent)
        *ascent = a;
    if (descent)
        *descent = d;
    return h;
}

void layoutLines(Array<String> &lines, const char *text, const IntRect *box, const TextAttr *attr, int32_t *width,
                 int32_t *height)
{
    lines.removeAt(0, -1);
    if (!text)
        return;
    const FontParams f(attr);
    selectFont(f);
    const int64_t wrap = box && box->isValid() ? static_cast<int64_t>(box->right) - box->left + 1 : 999999;
    std::string line;
    int64_t x = 0, widest = 0;
    auto endLine = [&](int64_t recorded) {
        lines.append(line.empty() ? String() : String(line.c_str()));
        widest = std::max(widest, recorded);
        line.clear();
        x = 0;
    };
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p;) {
        if (*p == '\r') {
            endLine(x);
            p += p[1] == '\n' ? 2 : 1;
            continue;
        }
        if (*p == '\n') {
            endLine(x);
            ++p;
            continue;
        }
        int n = 0;
        const uint16_t c = nextChar(p, n);
        const int32_t w = charWidth(f, c);
        x += w;
        // With a limit of 30 and widths of 10, the third character brings x to exactly 30 and
        // moves to the next line. The test for an empty line keeps a character wider than the box
        // from leaving a blank line before it.
        if (!line.empty() && x >= wrap) {
            endLine(x); // the width recorded includes the new character
            x = w;
        }
        // Added after the break test, so a line ended by a newline or the end of the text counts
        // its trailing spacing, which textWidth takes off.
        x += f.spacing;
        line.append(reinterpret_cast<const char *>(p), static_cast<size_t>(n));
        p += n;
    }
    // The last line goes in even when it is empty: "" gives one line and "a\n" gives two.
    lines.append(line.empty() ? String() : String(line.c_str()));
    widest = std::max(widest, x);
    const int64_t count = lines.count;
    int64_t lineGap = 0;
    if (attr) {
        TextAttr eff;
        attr->resolve(eff);
        lineGap = truncToInt32(eff.leading);
    }
    if (width)
        *width = wrap32(widest);
    // Built from the font size, not from lineHeight: three lines of size 12 with a gap of 4 give
    // 36 + 8 = 44.
    if (height)
        *height = wrap32(count * f.size + (count - 1) * lineGap);
}

void drawText(SkinPlaneSet &planes, SkinPlane8 &mask, Point position, const char *text, const FontParams &font,
              const WRGBColor *colour, uint8_t alpha)
{
    if (alpha == 0 || !text || !*text)
        return;
    SkinGraphics &g = SkinGraphics::instance();
    selectFont(font);
    struct Piece {
        int x, y, w, h, stride;
        std::vector<uint8_t> bits;
    };
    std::vector<Piece> glyphs;
    int64_t pen = position.x;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p;) {
        int n = 0;
        const uint16_t c = nextChar(p, n);
        p += n;
        if (Bitmap *image = imageFor(font, c)) {
            SkinPlaneSet ip;
            SkinPlane8 im;
            render(image, 0, 0, ip, im, 0);
            if (alpha != 255)
                im.scale(alpha);
            // Images are composed at once while glyphs wait for the end of the loop, so glyphs lie
            // over images where the two overlap.
            composePlaneSet(planes, mask, SkinPlane8::Point(wrap32(pen), position.y), ip, im);
            pen += (ip.count > 0 ? ip.width() : im.width) + font.spacing;
            continue;
        }
        AlignedBuf bits;
        int w = 0, stride = 0, h = 0, advance = 0;
        TmpPoint<int> origin(0, 0);
        if (g.getGlyph(c, &bits, &w, &stride, &h, &origin, &advance) && w > 0 && h > 0 && bits.data) {
            // The baseline is taken as size pixels below the top: y 100, size 12 and origin.y 10
            // put the glyph's top at 102.
            Piece piece{wrap32(pen + origin.x), wrap32(static_cast<int64_t>(position.y) + font.size - origin.y), w, h,
                        stride, {}};
            const uint8_t *from = static_cast<const uint8_t *>(bits.data);
            piece.bits.assign(from, from + std::min<size_t>(static_cast<size_t>(stride) * h, static_cast<size_t>(bits.count)));
            // The rows are read by stride × h below, so a shorter glyph buffer is filled up with
            // zeros, which draw nothing.
            piece.bits.resize(static_cast<size_t>(stride) * h);
            glyphs.push_back(std::move(piece));
        }
        pen += advance + font.spacing;
    }
    if (glyphs.empty())
        return;
    // One coverage plane from the position to the far edges of the glyphs.
    int64_t right = position.x, bottom = position.y;
    for (const Piece &q : glyphs) {
        right = std::max<int64_t>(right, static_cast<int64_t>(q.x) + q.w);
        bottom = std::max<int64_t>(bottom, static_cast<int64_t>(q.y) + q.h);
    }
    // The plane begins at the position, so glyph pixels to its left or above it are cut off. A
    // side over 32768 draws no glyphs.
    const int64_t cw = right - position.x, ch = bottom - position.y;
    if (cw <= 0 || ch <= 0 || cw > 1 << 15 || ch > 1 << 15)
        return;
    SkinPlane8 coverage(static_cast<int>(cw), static_cast<int>(ch), 0);
    coverage.allocate(true);
    for (const Piece &q : glyphs) {
        for (int y = 0; y < q.h; ++y) {
            const int cy = q.y - position.y + y;
            if (cy < 0 || cy >= coverage.height)
                continue;
            const uint8_t *row = q.bits.data() + static_cast<size_t>(y) * q.stride;
            for (int x = 0; x < q.w; ++x) {
                const int cx = q.x - position.x + x;
                // One bit per pixel, highest bit first: x 10 is byte 1, mask 0x20. Pixels are set,
                // not added, so overlapping glyphs are blended only once.
                if (cx >= 0 && cx < coverage.width && (row[x >> 3] & (0x80 >> (x & 7))))
                    coverage.data[static_cast<size_t>(cy) * coverage.width + cx] = 255;
            }
        }
    }
    if (alpha != 255)
        coverage.scale(alpha);
    PlaneValues values;
    const WRGBColor c = colour ? *colour : WRGBColor(0, 0, 0, 0xFFFF);
    values.add(c.red);
    values.add(c.green);
    values.add(c.blue);
    composeColour(planes, mask, SkinPlane8::Point(position.x, position.y), values, coverage);
}

void drawText(SkinPlaneSet &planes, SkinPlane8 &mask, Point position, const char *text, const TextAttr *attr,
              uint8_t alpha)
{
    WRGBColor colour;
    Point offset;
    const FontParams f(attr, &colour, &offset);
    drawText(planes, mask, Point(wrap32(static_cast<int64_t>(position.x) + offset.x),
                                 wrap32(static_cast<int64_t>(position.y) + offset.y)),
             text, f, &colour, alpha);
}

} // namespace FWindow
} // namespace QZ

/*
 * Caches fonts, and within each font its glyph bitmaps, in front of a replaceable system layer
 * that does the real font work. selectFont finds or creates a font and makes it current;
 * getFontMetrics and getGlyph then answer for that font and fail while there is none. Font handles
 * belong to the system that created them, so exchanging the system empties the cache and a font
 * must be selected again.
 */
#include "mail/skin/SkinGraphics.h"

#include "framework/core/QZGlobal.h"

#include <cstring>
#include <utility>

namespace QZ {

uint8_t SkinGraphics::bitTable[256][8];

namespace {

constexpr const char *kDefaultFace = "ＭＳ Ｐ明朝";
// The first slots are not reordered on use: the few common fonts cost no
// moves.
constexpr int kSteadySlots = 5;

bool sameFace(const String &a, const char *b) { return std::strcmp(a.c_str(), b) == 0; }

using Glyph = SkinGraphics::Glyph;

// The three buffer fields move together, so each block keeps a single owner and no bitmap bytes
// are copied.
void swapGlyphs(Glyph &a, Glyph &b)
{
    std::swap(a.code, b.code);
    std::swap(a.advance, b.advance);
    std::swap(a.width, b.width);
    std::swap(a.height, b.height);
    std::swap(a.stride, b.stride);
    std::swap(a.originX, b.originX);
    std::swap(a.originY, b.originY);
    std::swap(a.bits.raw, b.bits.raw);
    std::swap(a.bits.data, b.bits.data);
    std::swap(a.bits.count, b.bits.count);
    std::swap(a.bitsSize, b.bitsSize);
}

// Code 0 marks a free slot, at which the search in getGlyph stops.
void clearGlyph(Glyph &g)
{
    g.bits.release();
    g.bitsSize = 0;
    g.code = 0;
    g.advance = 0;
    g.width = g.height = g.stride = 0;
    g.originX = g.originY = 0;
}

} // namespace

SkinGraphics::SkinGraphics() : useMMX(false), system_(defaultSkinSystem()), currentFont(nullptr), fonts()
{
    // The framework core's test: a 586 reporting MMX in bit 23.
    useMMX = (cpuFeatures() & (1u << 23)) != 0;
    // Column 0 is the highest bit, the leftmost pixel: bitTable[0x80][0] and bitTable[0x01][7] are
    // 1.
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            bitTable[b][k] = static_cast<uint8_t>((b >> (7 - k)) & 1);
}

SkinGraphics::~SkinGraphics() { clearFonts(); }

SkinGraphics &SkinGraphics::instance()
{
    static SkinGraphics graphics;
    return graphics;
}

SkinGraphics::System *SkinGraphics::setSystem(System *system)
{
    // Must come before the exchange, because the handles have to be deleted by the system that
    // made them.
    clearFonts();
    System *old = system_;
    system_ = system ? system : defaultSkinSystem();
    return old;
}

void SkinGraphics::clearFonts()
{
    for (Font *&f : fonts) {
        if (f && f->handle && system_)
            system_->deleteFont(f->handle);
        delete f;
        f = nullptr;
    }
    currentFont = nullptr;
}

// The cache owns the returned font; the pointer is good until the font is pushed out of the last
// slot or clearFonts runs. The unnamed parameter has no influence on the choice.
SkinGraphics::Font *SkinGraphics::selectFont(const char *face, int height, bool italic, int, bool bold)
{
    if (!face)
        face = kDefaultFace;
    const uint8_t b = bold ? 1 : 0, i = italic ? 1 : 0;
    for (int k = 0; k < kFontSlots; ++k) {
        Font *f = fonts[k];
        // The height compared is the one asked for, not the one the system reported, which may
        // differ.
        if (!f || !sameFace(f->face, face) || f->requestedHeight != height || f->bold != b || f->italic != i)
            continue;
        // A hit in slot 7 moves slots 0 to 6 up by one and puts the font in slot 0; a hit in slots
        // 0 to 4 moves nothing.
        if (k >= kSteadySlots) {
            std::memmove(fonts + 1, fonts, sizeof(Font *) * k);
            fonts[0] = f;
        }
        currentFont = f;
        return f;
    }

    Font *f = new Font;
    f->bold = b;
    f->italic = i;
    f->requestedHeight = height;
    f->face = String(face);
    if (system_) {
        // A vertical-writing face the system does not list is drawn with
        // its horizontal face.
        const char *use = face[0] == '@' && !system_->hasFace(face) ? face + 1 : face;
        f->handle = system_->createFont(use, height, bold, italic);
        system_->fontMetrics(f->handle, &f->height, &f->ascent, &f->descent);
    }
    // The last font is freed before the shift overwrites its pointer. It may be the current one,
    // which is replaced below.
    if (Font *old = fonts[kFontSlots - 1]) {
        if (old->handle && system_)
            system_->deleteFont(old->handle);
        delete old;
    }
    std::memmove(fonts + 1, fonts, sizeof(Font *) * (kFontSlots - 1));
    fonts[0] = f;
    currentFont = f;
    return f;
}

bool SkinGraphics::getFontMetrics(int *height, int *ascent, int *descent) const
{
    if (!currentFont)
        return false;
    if (height)
        *height = currentFont->height;
    if (ascent)
        *ascent = currentFont->ascent;
    if (descent)
        *descent = currentFont->descent;
    return true;
}

// Null bits ask for the metrics alone. Such a call can leave a slot without a bitmap, and a later
// call that wants the bits fetches them into the same slot.
bool SkinGraphics::getGlyph(int code, AlignedBuf *bits, int *width, int *stride, int *height, TmpPoint<int> *origin,
                            int *advance)
{
    if (!currentFont)
        return false;
    const uint16_t c = static_cast<uint16_t>(code);
    // The bucket is the sum of the code's two bytes modulo 256: 0x82A0 gives 0x82 + 0xA0 = 0x122,
    // hence bucket 0x22.
    Glyph *bucket = currentFont->glyphs[((c >> 8) + c) & 255];
    Glyph *slot = nullptr;
    // Slots fill from the front, so the first free one ends the search.
    for (int k = 0; k < 4 && bucket[k].code; ++k)
        if (bucket[k].code == c) {
            slot = &bucket[k];
            break;
        }
    bool fetch = true;
    if (slot) {
        if (!bits) {
            fetch = false;
        } else if (slot->bitsSize > 0) {
            bits->resize(slot->bitsSize);
            std::memcpy(bits->data, slot->bits.data, static_cast<size_t>(slot->bitsSize));
            fetch = false;
        }
    } else {
        // The oldest of the bucket goes with its bits.
        for (int k = 3; k > 0; --k)
            swapGlyphs(bucket[k], bucket[k - 1]);
        slot = &bucket[0];
        clearGlyph(*slot);
        slot->code = c;
    }
    if (fetch && !fetchGlyph(*slot, c, bits))
        return false;
    if (width)
        *width = slot->width;
    if (stride)
        *stride = slot->stride;
    if (height)
        *height = slot->height;
    if (origin)
        *origin = TmpPoint<int>(slot->originX, slot->originY);
    if (advance)
        *advance = slot->advance;
    return true;
}

bool SkinGraphics::fetchGlyph(Glyph &slot, unsigned code, AlignedBuf *bits)
{
    if (!system_)
        return false;
    GlyphMetrics m;
    // The first call, without a buffer, gives the metrics and the size needed; the second below
    // fills the buffer.
    const int size = system_->glyphBitmap(currentFont->handle, code, &m, nullptr, 0);
    if (size < 0)
        return false;
    slot.width = static_cast<uint16_t>(m.blackBoxWidth);
    slot.height = static_cast<uint16_t>(m.blackBoxHeight);
    // Rows are padded to 32 bits: a width of 10 takes 4 bytes, a width of 33 takes 8.
    slot.stride = static_cast<uint16_t>(((m.blackBoxWidth + 31) >> 5) * 4);
    slot.originX = static_cast<int16_t>(m.originX);
    slot.originY = static_cast<int16_t>(m.originY);
    slot.advance = static_cast<int16_t>(m.advance);
    if (!bits)
        return true;
    bits->resize(size);
    if (size > 0 && system_->glyphBitmap(currentFont->handle, code, &m, bits->bytes(), size) < 0)
        return false;
    // Done before the copy into the slot, so the cached bitmap is already bold and a later hit
    // must not thicken it again.
    if (currentFont->bold && slot.stride > 0)
        emboldenGlyphRows(bits->bytes(), slot.stride, size / slot.stride);
    slot.bits.resize(size);
    if (size > 0)
        std::memcpy(slot.bits.data, bits->data, static_cast<size_t>(size));
    slot.bitsSize = size;
    return true;
}

// Sets the right neighbour of every set pixel, in place. The carry takes a byte's lowest bit into
// the next byte: 0x01 0x00 becomes 0x01 0x80. It comes from the value before the change, so
// strokes grow by one pixel only, and it starts at 0 in each row, so nothing spills into the next.
void emboldenGlyphRows(uint8_t *bits, int stride, int rows)
{
    for (int r = 0; r < rows; ++r) {
        uint8_t *row = bits + static_cast<ptrdiff_t>(r) * stride;
        unsigned carry = 0;
        for (int k = 0; k < stride; ++k) {
            const unsigned e = row[k];
            row[k] = static_cast<uint8_t>(e | (e >> 1) | carry);
            carry = (e & 1) << 7;
        }
    }
}

void SkinGraphics::showMessage(const char *text)
{
    if (system_)
        system_->showMessage(text);
}

// Without a system the answer is no.
bool SkinGraphics::askYesNo(const char *text) { return system_ && system_->askYesNo(text); }

} // namespace QZ

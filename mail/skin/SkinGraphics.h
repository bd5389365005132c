#pragma once
#include "framework/core/AlignedBuf.h"
#include "framework/core/Point.h"
#include "framework/core/String.h"

#include <cstdint>

namespace QZ {

// The mail program's graphics base: the current font, a cache of the eight
// fonts used last with a glyph cache per font, the processor switch the
// plane code reads, the bit-expansion table and the message boxes of the
// skin scripts. One program-wide object (instance()); the user-interface
// thread alone uses it, so nothing is locked.
//
// Fonts, glyphs and message boxes come from the system through the System
// seam: GDI on the Windows tree (win32/SkinGdi.cpp), nothing on the host
// tree, where tests install fixed glyphs.
class SkinGraphics {
public:
    // A glyph's metrics as the system reports them.
    struct GlyphMetrics {
        int blackBoxWidth = 0;
        int blackBoxHeight = 0;
        int originX = 0;
        int originY = 0; // from the black box's top up to the baseline
        int advance = 0;
    };

    class System {
    public:
        virtual ~System() = default;
        // Whether the system lists a font of this face.
        virtual bool hasFace(const char *face) = 0;
        // A font of the height (passed on as it is), weight 700 or 400,
        // italic or not, default character set and pitch, proof quality;
        // none when the system cannot make it.
        virtual void *createFont(const char *face, int height, bool bold, bool italic) = 0;
        virtual void deleteFont(void *font) = 0;
        // Height, ascent and descent of a font (none: the system's default);
        // false when the system cannot tell.
        virtual bool fontMetrics(void *font, int *height, int *ascent, int *descent) = 0;
        // The 1-bit glyph of code in the font (rows top first, each
        // ((blackBoxWidth + 31) >> 5) * 4 bytes, most significant bit
        // leftmost), through the identity transformation. Without a buffer:
        // the bitmap's size in bytes and the metrics; with one of that size:
        // the bits. Negative when the system cannot give the glyph.
        virtual int glyphBitmap(void *font, unsigned code, GlyphMetrics *metrics, uint8_t *buffer, int size) = 0;
        // Message boxes owned by the application's main window, empty
        // caption; nothing (false) without a main window.
        virtual void showMessage(const char *text) = 0;
        virtual bool askYesNo(const char *text) = 0;
    };

    // One cached glyph. Code 0 marks an empty slot.
    struct Glyph {
        uint16_t code = 0;
        int16_t advance = 0;
        uint16_t width = 0; // black box
        uint16_t height = 0;
        uint16_t stride = 0; // bytes per row
        int16_t originX = 0;
        int16_t originY = 0;
        AlignedBuf bits; // the cached bits, none until asked for with a buffer
        int bitsSize = 0;
    };

    struct Font {
        int height = 0;
        int ascent = 0;
        int descent = 0;
        void *handle = nullptr;
        uint8_t bold = 0;
        uint8_t italic = 0;
        int requestedHeight = 0;
        String face;
        // 256 buckets, ((code >> 8) + code) mod 256, of four slots, the
        // most recent first.
        Glyph glyphs[256][4];
    };

    static constexpr int kFontSlots = 8;

    SkinGraphics();
    ~SkinGraphics();
    SkinGraphics(const SkinGraphics &) = delete;
    SkinGraphics &operator=(const SkinGraphics &) = delete;

    // The program's graphics base.
    static SkinGraphics &instance();

    // Installs a system (none: the tree's own) and returns the one it
    // replaces; the font cache is emptied first, since its fonts belong to
    // the system that made them.
    System *setSystem(System *system);

    // Finds or makes the font (face none: "ＭＳ Ｐ明朝"; matched byte by byte
    // with the height, bold and italic) and makes it current. A match in
    // slots 5 to 7 moves to slot 0; a new font takes slot 0, the font in
    // slot 7 being deleted. mode is not used. A font the system cannot make
    // still gets an entry (no handle: the system's default font).
    Font *selectFont(const char *face, int height, bool italic, int mode, bool bold);
    // The current font's metrics; false without a current font. Outputs may
    // be none.
    bool getFontMetrics(int *height, int *ascent, int *descent) const;
    // The glyph of code in the current font; every output may be none.
    // With a buffer, it receives the glyph's rows (stride bytes each; in a
    // bold font every row widened by one pixel to the right): the bytes the
    // system gave, none for a blank glyph such as a space, whose black box
    // still reads 1 x 1. False without a current font or when the system
    // cannot give the glyph.
    bool getGlyph(int code, AlignedBuf *bits, int *width, int *stride, int *height, TmpPoint<int> *origin,
                  int *advance);
    // Byte k of the entry is bit 7 - k of b (0 or 1).
    static const uint8_t *expandBits(uint8_t b) { return bitTable[b]; }

    void showMessage(const char *text);
    bool askYesNo(const char *text);

    const Font *current() const { return currentFont; }
    const Font *slot(int i) const { return fonts[i]; }

    // On when the processor reports MMX (a 586 whose identification sets
    // bit 23): the plane code then takes its vector roads.
    bool useMMX;

private:
    void clearFonts();
    bool fetchGlyph(Glyph &slot, unsigned code, AlignedBuf *bits);

    System *system_;
    Font *currentFont;
    Font *fonts[kFontSlots];
    static uint8_t bitTable[256][8];
};

// The widening of a bold glyph: in each row, left to right, every byte e
// becomes e | (e >> 1) | the lowest bit of the byte before it (as it was)
// moved to the top bit.
void emboldenGlyphRows(uint8_t *bits, int stride, int rows);

// The tree's own system: GDI on the Windows tree, none on the host tree.
SkinGraphics::System *defaultSkinSystem();

} // namespace QZ

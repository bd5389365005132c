#pragma once
// The skin fixtures that tools/make-mail-skins writes into the build tree,
// and byte strings built in the tests as golden layouts.
#include "framework/tiles/MemArc.h"
#include "mail/skin/SkinGraphics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SkinTest {

// The bytes of a fixture below the generator's folder ("records/x.rec");
// fails the test when it cannot be read.
std::string fixture(const std::string &name);

// Little-endian byte strings.
class Bytes {
public:
    Bytes &u8(uint8_t v);
    Bytes &u16(uint16_t v);
    Bytes &u32(uint32_t v);
    Bytes &i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    Bytes &raw(const std::string &s);
    // A string field: the length counting the NUL, the bytes, the NUL.
    Bytes &str(const std::string &s);
    const std::string &bytes() const { return data_; }

private:
    std::string data_;
};

// A memory archive over a string the caller keeps.
class Reader {
public:
    explicit Reader(const std::string &bytes) : copy_(bytes), arc(copy_.empty() ? nullptr : &copy_[0], static_cast<int>(copy_.size())) {}
    bool atEnd() const { return arc.position == arc.length; }

private:
    std::string copy_;

public:
    QZ::MemArc arc;
};

// Glyphs of fixed widths: A 5, B 7, any other single byte 6, a double-byte
// character 12; every glyph a full black box of its advance × 8 rows, its
// origin (0, 10); fonts 12 high (ascent 10, descent 2).
class FixedGlyphs : public QZ::SkinGraphics::System {
public:
    bool hasFace(const char *) override { return true; }
    void *createFont(const char *, int height, bool, bool) override
    {
        return reinterpret_cast<void *>(static_cast<uintptr_t>(height + 1));
    }
    void deleteFont(void *) override {}
    bool fontMetrics(void *, int *h, int *a, int *d) override
    {
        *h = 12;
        *a = 10;
        *d = 2;
        return true;
    }
    static int advanceOf(unsigned code) { return code == 'A' ? 5 : code == 'B' ? 7 : code > 255 ? 12 : 6; }
    int glyphBitmap(void *, unsigned code, QZ::SkinGraphics::GlyphMetrics *m, uint8_t *buffer, int size) override
    {
        const int w = advanceOf(code), stride = ((w + 31) >> 5) * 4;
        m->blackBoxWidth = w;
        m->blackBoxHeight = 8;
        m->originX = 0;
        m->originY = 10;
        m->advance = w;
        if (buffer)
            for (int i = 0; i < size; ++i)
                buffer[i] = 0xFF;
        return stride * 8;
    }
    void showMessage(const char *) override {}
    bool askYesNo(const char *) override { return false; }
};

struct GlyphScope {
    FixedGlyphs glyphs;
    QZ::SkinGraphics::System *previous;
    GlyphScope() { previous = QZ::SkinGraphics::instance().setSystem(&glyphs); }
    ~GlyphScope() { QZ::SkinGraphics::instance().setSystem(previous); }
};

} // namespace SkinTest

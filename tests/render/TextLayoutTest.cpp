// The plain text layout over a deterministic font service: line breaks,
// line metrics and the measured size, justification and spacing, the setter
// trace, vertical writing.
#include "framework/core/QZGlobal.h"
#include "framework/render/RenderStroke.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Fat.h"
#include "tests/render/FakeFonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using FP = TmpPoint<float>;

using RenderTest::FakeFonts;

struct Line {
    int index;
    float length, size, leading, ascent, descent;
};

struct Glyph {
    FP first; // the outline's first point, placed
    uint16_t opacity;
};

// Records the lines, glyphs and setters; measures as the vector model's
// measuring target does.
class Recorder : public RenderStroke {
public:
    Recorder() : RenderStroke(0) {}
    void lineMetrics(void *, int index, const FloatRect &, float length, float size, float leading, float ascent,
                     float descent) override
    {
        lines.push_back(Line{index, length, size, leading, ascent, descent});
    }
    void beginText(void *) override { trace.push_back("begin"); }
    void endText(void *) override { trace.push_back("end"); }
    void glyph(void *, const TmpPolyPolygon<float> &o, uint16_t opacity) override
    {
        glyphs.push_back(Glyph{o.count ? o.items[0].items[0] : FP(), opacity});
        trace.push_back("glyph");
    }
    void setColor(void *, const WRGBColor &c, const ColorSpec *) override
    {
        trace.push_back("colour " + std::to_string(c.red));
    }
    void setFaceName(void *, const char *) override { trace.push_back("face"); }
    void setCharSpace(void *, float s) override { trace.push_back("space " + num(s)); }
    void setFontSize(void *, float s) override { trace.push_back("size " + num(s)); }
    void setOpacity(void *, uint16_t o) override { trace.push_back("opacity " + std::to_string(o)); }
    void setItalic(void *, uint8_t on) override { trace.push_back("italic " + std::to_string(on)); }
    void setFontBody(void *, uint8_t on) override { trace.push_back("body " + std::to_string(on)); }
    void setBold(void *, uint8_t on, float v) override { trace.push_back("bold " + std::to_string(on) + " " + num(v)); }
    void setUnderline(void *, uint8_t on, float t, int e) override
    {
        trace.push_back("underline " + std::to_string(on) + " " + num(t) + " " + std::to_string(e));
    }
    void setEdge(void *, uint8_t on, float w) override { trace.push_back("edge " + std::to_string(on) + " " + num(w)); }
    void setShadow(void *, uint8_t on, float x, float y, int e) override
    {
        trace.push_back("shadow " + std::to_string(on) + " " + num(x) + " " + num(y) + " " + std::to_string(e));
    }
    void setUnderlineColor(void *, const WRGBColor &c, const ColorSpec *) override
    {
        trace.push_back("underlineColour " + std::to_string(c.red));
    }
    void setEdgeColor(void *, const WRGBColor &c, const ColorSpec *) override
    {
        trace.push_back("edgeColour " + std::to_string(c.red));
    }
    void setShadowColor(void *, const WRGBColor &c, const ColorSpec *) override
    {
        trace.push_back("shadowColour " + std::to_string(c.red));
    }

    // The measured size: the longest line; the advances of all lines but the
    // last one's leading, with the last descent.
    FP size(bool vertical) const
    {
        float w = 0, h = 0;
        for (const Line &l : lines) {
            w = std::fmax(w, l.length);
            h += l.ascent + l.leading;
        }
        if (!lines.empty())
            h += lines.back().descent - lines.back().leading;
        return vertical ? FP(h, w) : FP(w, h);
    }
    // The trace without the per-glyph setters of one kind.
    std::vector<std::string> only(const std::string &prefix) const
    {
        std::vector<std::string> out;
        for (const std::string &s : trace)
            if (s.compare(0, prefix.size(), prefix) == 0)
                out.push_back(s);
        return out;
    }

    static std::string num(float v)
    {
        char b[32];
        std::snprintf(b, sizeof b, "%g", v);
        return b;
    }

    std::vector<Line> lines;
    std::vector<Glyph> glyphs;
    std::vector<std::string> trace;
};

// Owns the items of a run list.
struct Runs {
    Array<Fat *> list;
    ~Runs() { list.deleteAll(); }
    Runs &add(Fat *f)
    {
        list.append(f);
        return *this;
    }
    Runs &text(const char *s) { return add(new FatString(s)); }
};

class TextLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = QZGlobal::env;
        QZGlobal::env = &fonts;
    }
    void TearDown() override { QZGlobal::env = saved; }

    std::unique_ptr<Recorder> lay(const Runs &r, int alignment = 0, bool vertical = false, bool draw = true,
                                  FloatRect box = FloatRect(0, 0, 200, 100))
    {
        auto rec = std::make_unique<Recorder>();
        rec->layoutRuns(box, r.list, alignment, vertical, nullptr, nullptr, 0, draw);
        return rec;
    }

    FakeFonts fonts;
    QZGlobal::Env *saved = nullptr;
};

// Size 100: ascent 80, descent 20; 'A' (65) advances 51, 'B' 52, 'C' 53.

TEST_F(TextLayout, LineEnds)
{
    struct Case {
        const char *text;
        std::vector<float> lengths;
    } cases[] = {
        {"A\r\nB", {51, 52}},
        {"A\n\rB", {51, 0, 52}},
        {"A\rB", {51, 52}},
        {"A\n", {51, 0}},
        {"A\tB\x01", {103}}, // control codes vanish
        {"", {0}},
    };
    for (const Case &c : cases) {
        Runs r;
        r.text(c.text);
        const auto rec = lay(r, 0, false, false);
        ASSERT_EQ(rec->lines.size(), c.lengths.size()) << c.text;
        for (size_t i = 0; i < rec->lines.size(); ++i) {
            EXPECT_EQ(rec->lines[i].index, static_cast<int>(i));
            EXPECT_EQ(rec->lines[i].length, c.lengths[i]) << c.text << " line " << i;
        }
        EXPECT_TRUE(rec->glyphs.empty()); // measuring draws nothing
        EXPECT_EQ(rec->only("begin").size(), 1u);
        EXPECT_EQ(rec->only("end").size(), 1u);
    }
}

TEST_F(TextLayout, EmptyRunListIsOneEmptyLineOfNoSize)
{
    Runs r;
    const auto rec = lay(r);
    ASSERT_EQ(rec->lines.size(), 1u);
    const Line &l = rec->lines[0];
    EXPECT_EQ(l.length, 0);
    EXPECT_EQ(l.size + l.ascent + l.descent + l.leading, 0);
    EXPECT_EQ(rec->size(false), FP(0, 0));
    EXPECT_TRUE(fonts.selections.empty());
}

TEST_F(TextLayout, TrailingLineEndCountsWithTheLastFont)
{
    Runs r;
    r.add(new FatLeading(7)).add(new FatFontSize(50)).text("A\n");
    const auto rec = lay(r, 0, false, false);
    ASSERT_EQ(rec->lines.size(), 2u);
    // The empty line: the font's height, ascent and descent, the leading.
    EXPECT_EQ(rec->lines[1].size, 50);
    EXPECT_EQ(rec->lines[1].ascent, 40);
    EXPECT_EQ(rec->lines[1].descent, 10);
    EXPECT_EQ(rec->lines[1].leading, 7);
    // (40 + 7) * 2 - 7 + 10; the width is 'A' at 50: 25 + 1.
    EXPECT_EQ(rec->size(false), FP(26, 97));
    EXPECT_EQ(rec->size(true), FP(97, 26));
}

TEST_F(TextLayout, LineMetricsTakeTheLargestOfTheLine)
{
    Runs r;
    r.add(new FatFontSize(50)).add(new FatLeading(3)).text("A").add(new FatFontSize(100)).add(new FatLeading(1));
    r.text("B").add(new FatFontSize(20)).text("C");
    const auto rec = lay(r, 0, false, false);
    ASSERT_EQ(rec->lines.size(), 1u);
    EXPECT_EQ(rec->lines[0].size, 100);
    EXPECT_EQ(rec->lines[0].ascent, 80);
    EXPECT_EQ(rec->lines[0].descent, 20);
    EXPECT_EQ(rec->lines[0].leading, 3);
    EXPECT_EQ(rec->lines[0].length, 26 + 52 + 13);
}

TEST_F(TextLayout, SpacingJustificationAndAlignment)
{
    {
        // A negative spacing beyond the advance never moves the pen back.
        Runs r;
        r.add(new FatCharSpace(-100)).text("AB");
        const auto rec = lay(r);
        ASSERT_EQ(rec->glyphs.size(), 2u);
        EXPECT_EQ(rec->glyphs[0].first.x, 1);
        EXPECT_EQ(rec->glyphs[1].first.x, 1);
        EXPECT_EQ(rec->lines[0].length, 52); // the largest advance
    }
    {
        // The last spacing does not count in the length.
        Runs r;
        r.add(new FatCharSpace(5)).text("AB");
        const auto rec = lay(r);
        EXPECT_EQ(rec->lines[0].length, 51 + 5 + 52);
        EXPECT_EQ(rec->glyphs[1].first.x, 57);
    }
    {
        // Justified: spacing items are ignored and the glyphs spread to the
        // box; a single character is centred.
        Runs r;
        r.add(new FatCharSpace(30)).text("AB");
        const auto rec = lay(r, 3);
        EXPECT_EQ(rec->lines[0].length, 103);
        EXPECT_EQ(rec->glyphs[1].first.x, 200 - 52 + 1);
        Runs one;
        one.text("A");
        const auto centred = lay(one, 3);
        EXPECT_EQ(centred->glyphs[0].first.x, (200 - 51) * 0.5f + 1);
    }
    {
        Runs r;
        r.text("AB");
        EXPECT_EQ(lay(r, 1)->glyphs[0].first.x, (200 - 103) * 0.5f + 1);
        EXPECT_EQ(lay(r, 2)->glyphs[0].first.x, 200 - 103 + 1);
    }
}

TEST_F(TextLayout, LinesMoveDownByAscentAndLeading)
{
    Runs r;
    r.add(new FatLeading(6)).text("A\nB");
    const auto rec = lay(r, 0, false, true, FloatRect(10, 20, 210, 120));
    ASSERT_EQ(rec->glyphs.size(), 2u);
    // The first baseline lies the ascent below the top; the outline's top
    // is the ascent above it.
    EXPECT_EQ(rec->glyphs[0].first, FP(11, 20));
    EXPECT_EQ(rec->glyphs[1].first, FP(11, 20 + 86));
    // The font is selected when the run is read and again for each line's
    // first chip.
    EXPECT_EQ(fonts.selections.size(), 3u);
}

TEST_F(TextLayout, SettersGoOutOnChange)
{
    Runs r;
    r.add(new FatFontSize(12.7f)).text("AB");
    r.add(new FatShadow(1, 2, 3, 4)).text("C").add(new FatShadow(1, 2, 9, 4)).text("D");
    ColorValue cmyk;
    cmyk.model = 1;
    r.add(new FatColor(WRGBColor(900, 0, 0, 0xFFFF))).text("E").add(new FatColor(cmyk)).text("F");
    r.add(new FatUnderLine(1, 2.5f, 7)).text("G\nH").add(new FatUnderLine(0, 0, 0)).text("I");
    const auto rec = lay(r);
    // Shadows: the first chip, the change of the first offset (the second
    // offset alone sends nothing), line 1's first chip.
    EXPECT_EQ(rec->only("shadow "), (std::vector<std::string>{"shadow 0 0 0 0", "shadow 1 2 3 4", "shadow 1 2 9 4"}));
    // Colours: the first chip's (cleared, red 0), the plain red, none for
    // the four-component colour, not even for line 1's first chip.
    EXPECT_EQ(rec->only("colour "), (std::vector<std::string>{"colour 0", "colour 900"}));
    // The underline closes at the end of line 0, opens again with line 1's
    // first chip and closes when the run ends it.
    EXPECT_EQ(rec->only("underline "),
              (std::vector<std::string>{"underline 0 0 0", "underline 1 2.5 7", "underline 0 0 0", "underline 1 2.5 7",
                                        "underline 0 0 0"}));
    // Sizes and faces: once per line for the first chip.
    EXPECT_EQ(rec->only("size "), (std::vector<std::string>{"size 12.7", "size 12.7"}));
    EXPECT_EQ(rec->only("face").size(), 2u);
    // Font selections: the run collection's, then each line's first chip,
    // the size truncated and the tolerance 3.
    ASSERT_FALSE(fonts.selections.empty());
    for (const std::string &s : fonts.selections)
        EXPECT_NE(s.find("/12/-/3"), std::string::npos) << s;
    EXPECT_EQ(rec->only("glyph").size(), 9u);
}

TEST_F(TextLayout, VerticalWriting)
{
    Runs r;
    r.add(new FatLeading(4)).text("A\nB");
    const auto rec = lay(r, 0, true, true, FloatRect(0, 10, 300, 400));
    ASSERT_FALSE(fonts.selections.empty());
    EXPECT_EQ(fonts.selections[0], std::string("@") + "ＭＳ 明朝" + "/100/-/3");
    ASSERT_EQ(rec->glyphs.size(), 2u);
    // The first column's baseline lies the ascent inside the right edge;
    // outline points turn as (x, y) -> (-y, x): (1, -80) becomes (80, 1).
    EXPECT_EQ(rec->glyphs[0].first, FP(300 - 80 + 80, 10 + 1));
    // The next column lies ascent + leading to the left.
    EXPECT_EQ(rec->glyphs[1].first, FP(300 - 80 - 84 + 80, 10 + 1));
    EXPECT_EQ(rec->size(true), FP(84 + 80 + 20, 52));
}

} // namespace

namespace {

// A string attribute's content size goes through this layout into the
// measuring target the library installs: the longest line, and every line's
// ascent and leading less the last leading, with the last descent (no
// leading in these fonts); exchanged for vertical writing.
TEST_F(TextLayout, StringAttributesMeasureThroughTheLayout)
{
    struct Case {
        const char *text;
        int32_t direction;
        float width, height;
    } cases[] = {
        {"A\r\nBB", 0, 104, 80 + 80 + 20},
        {"ABC", 0, 156, 100},
        {"A\r\nBB", 4, 80 + 80 + 20, 104},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        AttrString a;
        a.direction = c.direction;
        a.runs.append(new FatString(c.text));
        float w = -1, h = -1;
        EXPECT_TRUE(a.contentSize(w, h));
        EXPECT_FLOAT_EQ(w, c.width);
        EXPECT_FLOAT_EQ(h, c.height);
    }
}

} // namespace

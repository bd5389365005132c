// The line-start rule and the free stretches of a line band in a shape mask.
#include "framework/render/FlowText.h"

#include "framework/render/RenderStroke.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Fat.h"
#include "tests/render/FakeFonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

TEST(FlowText, TheNoLineStartCharacters)
{
    // The list's characters as `iconv -f UTF-8 -t CP932` encodes
    // ".-)」ー－、。］』】）っッゃゅょャュョ".
    const uint16_t listed[] = {0x2e,   0x2d,   0x29,   0x8176, 0x815b, 0x817c, 0x8141, 0x8142, 0x816e, 0x8178,
                               0x817a, 0x816a, 0x82c1, 0x8362, 0x82e1, 0x82e3, 0x82e5, 0x8383, 0x8385, 0x8387};
    for (uint16_t c : listed)
        EXPECT_TRUE(isNoLineStartChar(c)) << std::hex << c;
    // あ, ア, 「, a, the lead byte alone, a trail byte alone, "(", 0.
    const uint16_t others[] = {0x82a0, 0x8341, 0x8175, 'a', 0x81, 0x76, 0x28, 0};
    for (uint16_t c : others)
        EXPECT_FALSE(isNoLineStartChar(c)) << std::hex << c;
}

TEST(FlowText, FreeStretchesOfABand)
{
    std::vector<uint8_t> mask(100 * 100, 255);
    Array<FreeSpan> spans(0, 16);
    const FloatRect box(0, 0, 199, 99); // W = 200, H = 100

    // A full mask: one stretch of 99 of the 100 columns.
    findFreeSpans(spans, 0, 10, 20, false, box, mask.data(), 100);
    ASSERT_EQ(spans.count, 1);
    EXPECT_FLOAT_EQ(spans.items[0].x, 0);
    EXPECT_FLOAT_EQ(spans.items[0].y, 10);
    EXPECT_FLOAT_EQ(spans.items[0].length, 198);
    findFreeSpans(spans, 99, 0, 20, true, box, mask.data(), 100);
    ASSERT_EQ(spans.count, 1);
    EXPECT_FLOAT_EQ(spans.items[0].x, 99);
    EXPECT_FLOAT_EQ(spans.items[0].length, 99);

    // Column 40 blocked in row 25 only (band rows 10..30): two stretches;
    // a byte of 239 blocks, 240 does not.
    mask[25 * 100 + 40] = 239;
    mask[12 * 100 + 70] = 240;
    findFreeSpans(spans, 0, 10, 20, false, box, mask.data(), 100);
    ASSERT_EQ(spans.count, 2);
    EXPECT_FLOAT_EQ(spans.items[0].length, 80); // columns 0..39
    EXPECT_FLOAT_EQ(spans.items[1].x, 82);      // from column 41
    EXPECT_FLOAT_EQ(spans.items[1].length, 116);
    // A band above row 25 does not see it; a start past the block neither.
    findFreeSpans(spans, 0, 0, 20, false, box, mask.data(), 100);
    EXPECT_EQ(spans.count, 1);
    findFreeSpans(spans, 100, 10, 20, false, box, mask.data(), 100);
    ASSERT_EQ(spans.count, 1);
    EXPECT_FLOAT_EQ(spans.items[0].x, 100);

    // Bands reaching outside the mask yield nothing.
    struct Case {
        float x, y, band;
        bool vertical;
    } outside[] = {{0, 90, 20, false}, {0, -1, 5, false}, {200, 0, 5, false}, {10, 0, 20, true}, {250, 0, 5, true}};
    for (const Case &c : outside) {
        findFreeSpans(spans, c.x, c.y, c.band, c.vertical, box, mask.data(), 100);
        EXPECT_EQ(spans.count, 0) << c.x << "," << c.y;
    }
}

// ---- the flowed layout ---------------------------------------------------------

namespace {

using FP = TmpPoint<float>;

// Where each glyph's first outline point landed, and the setter trace.
class FlowRecorder : public RenderStroke {
public:
    FlowRecorder() : RenderStroke(0) {}
    void beginText(void *) override { ++begins; }
    void endText(void *) override { ++ends; }
    void glyph(void *, const TmpPolyPolygon<float> &o, uint16_t) override
    {
        firsts.push_back(o.count ? o.items[0].items[0] : FP());
    }
    void setUnderline(void *, uint8_t on, float, int) override { underlines.push_back(on); }
    void lineMetrics(void *, int, const FloatRect &, float, float, float, float, float) override { ++metrics; }
    std::vector<FP> firsts;
    std::vector<int> underlines;
    int begins = 0, ends = 0, metrics = 0;
};

// The fake fonts at the glyph scale 4: size 100 is selected at 400, so a
// line is 80 up and 20 down and "A" advances (200 + 1) / 4 = 50.25, "B"
// 50.5; the outline's first point sits 0.25 right of the pen on the top of
// the line.
class FlowLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = QZGlobal::env;
        QZGlobal::env = &fonts;
    }
    void TearDown() override { QZGlobal::env = saved; }

    std::unique_ptr<FlowRecorder> flow(std::vector<Fat *> runs, FloatRect box)
    {
        AttrString text;
        text.mode = 1;
        for (Fat *f : runs)
            text.runs.append(f);
        auto rec = std::make_unique<FlowRecorder>();
        rec->layoutTextLines(box, &text, nullptr, nullptr, 0, false);
        return rec;
    }

    RenderTest::FakeFonts fonts;
    QZGlobal::Env *saved = nullptr;
};

// Glyph rows: the x of each glyph's first point per distinct y.
std::vector<std::vector<float>> rows(const std::vector<FP> &firsts)
{
    std::vector<std::vector<float>> out;
    std::vector<float> ys;
    for (const FP &p : firsts) {
        size_t k = 0;
        while (k < ys.size() && ys[k] != p.y)
            ++k;
        if (k == ys.size()) {
            ys.push_back(p.y);
            out.emplace_back();
        }
        out[k].push_back(p.x);
    }
    return out;
}

TEST_F(FlowLayout, WithoutAUnitAStretchSpans99Of100Columns)
{
    // W = 200: the stretch is 198 long; right alignment shows it.
    auto rec = flow({new FatAlign(2), new FatString("AAA")}, FloatRect(0, 0, 199, 399));
    ASSERT_EQ(rec->firsts.size(), 3u);
    EXPECT_FLOAT_EQ(rec->firsts[0].x, 198 - 3 * 50.25f + 0.25f);
    EXPECT_FLOAT_EQ(rec->firsts[0].y, 0);
    EXPECT_EQ(rec->begins, 1);
    EXPECT_EQ(rec->ends, 1);
    EXPECT_EQ(rec->metrics, 0);
    // Fonts at size x 4.
    ASSERT_FALSE(fonts.selections.empty());
    for (const std::string &s : fonts.selections)
        EXPECT_NE(s.find("/400/-/3"), std::string::npos) << s;
    // Left, centred.
    auto left = flow({new FatString("AB")}, FloatRect(0, 0, 199, 399));
    EXPECT_EQ(rows(left->firsts), (std::vector<std::vector<float>>{{0.25f, 50.5f}}));
    auto centred = flow({new FatAlign(3), new FatString("A")}, FloatRect(0, 0, 199, 399));
    ASSERT_EQ(centred->firsts.size(), 1u);
    EXPECT_FLOAT_EQ(centred->firsts[0].x, (198 - 50.25f) * 0.5f + 0.25f);
}

TEST_F(FlowLayout, TheLineStartRuleAtTheEndOfAStretch)
{
    // 、 (0x8141) advances 50.25 too.
    const char comma[] = "\x81\x41";
    struct Case {
        const char *name;
        std::string text;
        float boxRight; // stretch length 0.99 x (boxRight + 1)
        std::vector<size_t> perRow;
    };
    const Case cases[] = {
        {"an overflowing comma takes its predecessor along", std::string("AAA") + comma, 179, {2, 2}},
        {"any other character overflows alone", "AAAB", 179, {3, 1}},
        {"a stretch of one character keeps it", std::string("A") + comma, 59, {1, 1}},
        {"no line ends: wrapped by length only", "AAAAAAA", 179, {3, 3, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto rec = flow({new FatString(c.text.c_str())}, FloatRect(0, 0, c.boxRight, 999));
        std::vector<size_t> perRow;
        for (const auto &r : rows(rec->firsts))
            perRow.push_back(r.size());
        EXPECT_EQ(perRow, c.perRow);
    }
}

TEST_F(FlowLayout, ATallerCharacterRestartsTheLine)
{
    // A band of 100 fits the 150-high box's mask, one of 200 does not: the
    // taller second character throws the whole line out.
    auto even = flow({new FatString("A"), new FatString("A")}, FloatRect(0, 0, 199, 149));
    EXPECT_EQ(even->firsts.size(), 2u);
    auto taller = flow({new FatString("A"), new FatFontSize(200), new FatString("A")}, FloatRect(0, 0, 199, 149));
    EXPECT_TRUE(taller->firsts.empty());
    // In a box that takes it, the line is laid out on the taller ascent.
    auto roomy = flow({new FatString("A"), new FatFontSize(200), new FatString("A")}, FloatRect(0, 0, 399, 999));
    ASSERT_EQ(roomy->firsts.size(), 2u);
    EXPECT_FLOAT_EQ(roomy->firsts[0].y, 160 - 80);
    EXPECT_FLOAT_EQ(roomy->firsts[1].y, 0);
}

TEST_F(FlowLayout, BlankLinesBeforeAndAfterText)
{
    // H = 400: before any text a blank line advances sy + 0.001 = 0.251,
    // after text a whole line (80 + 20).
    auto before = flow({new FatString("\r\rA")}, FloatRect(0, 0, 199, 399));
    ASSERT_EQ(before->firsts.size(), 1u);
    EXPECT_NEAR(before->firsts[0].y, 2 * 0.251f, 1e-5);
    auto after = flow({new FatString("A\r\n\rB")}, FloatRect(0, 0, 199, 399));
    ASSERT_EQ(after->firsts.size(), 2u);
    EXPECT_FLOAT_EQ(after->firsts[0].y, 0);
    EXPECT_FLOAT_EQ(after->firsts[1].y, 200); // CR LF one line end, CR another
}

TEST_F(FlowLayout, JustifiedStretchesSpreadTheirCharacters)
{
    auto rec = flow({new FatAlign(4), new FatString("AAA")}, FloatRect(0, 0, 199, 399));
    ASSERT_EQ(rec->firsts.size(), 3u);
    // 198 - 150.75 over two gaps.
    const float gap = (198 - 150.75f) / 2;
    EXPECT_FLOAT_EQ(rec->firsts[1].x - rec->firsts[0].x, 50.25f + gap);
    EXPECT_FLOAT_EQ(rec->firsts[2].x - rec->firsts[1].x, 50.25f + gap);
    EXPECT_FLOAT_EQ(rec->firsts[0].x, 0.25f);
}

TEST_F(FlowLayout, VerticalColumnsRunRightToLeft)
{
    // Columns start at x = W - 1 and advance leftwards; glyphs turn (x, y)
    // into (-y, x) and hang maxAscent left of the column.
    AttrString text;
    text.mode = 1;
    text.direction = 3;
    text.runs.append(new FatString("AA\rA"));
    FlowRecorder r;
    r.layoutTextLines(FloatRect(0, 0, 399, 199), &text, nullptr, nullptr, 0, false);
    ASSERT_EQ(r.firsts.size(), 3u);
    // The first point (0.25, -80) turns into (80, 0.25); the column at
    // x = 399 less the ascent.
    EXPECT_FLOAT_EQ(r.firsts[0].x, 399 - 80 + 80);
    EXPECT_FLOAT_EQ(r.firsts[0].y, 0.25f);
    EXPECT_FLOAT_EQ(r.firsts[1].y, 50.5f);
    EXPECT_FLOAT_EQ(r.firsts[2].x, 399 - 100);
}

TEST_F(FlowLayout, AnUnderlineClosesWithEachStretch)
{
    auto rec = flow({new FatUnderLine(1, 2.0f, 0), new FatString("AA\rA")}, FloatRect(0, 0, 199, 399));
    ASSERT_EQ(rec->firsts.size(), 3u);
    // Opened at each stretch's first glyph, closed after it.
    EXPECT_EQ(rec->underlines, (std::vector<int>{1, 0, 1, 0}));
}

} // namespace

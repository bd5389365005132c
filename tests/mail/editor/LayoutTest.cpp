// Line layout on fixed metrics (characters 10 or 20 wide, ascent 12,
// descent 4), and the width cache.
#include "mail/editor/FHTextAttr.h"
#include "tests/mail/editor/EditorTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Line = FHText::Line;
using EditorTest::FakeMeasure;

// Every line of the document: (start, end) pairs, with the lines kept.
std::vector<Line> layoutAll(const FHText &doc, int pageWidth)
{
    std::vector<Line> lines;
    int item = 0;
    while (item >= 0 && item < doc.itemCount()) {
        lines.emplace_back();
        const int next = doc.layoutLine(item, lines.back(), pageWidth);
        if (next <= item)
            break;
        item = next;
    }
    return lines;
}

TEST(Layout, TheLineRules)
{
    FakeMeasure measure;
    {
        // An empty paragraph: one element 10 wide, ascent at least 20.
        FHText doc;
        doc.insertText(0, "\r", nullptr);
        Line line;
        EXPECT_EQ(doc.layoutLine(0, line, 300), 1);
        ASSERT_EQ(line.elements.size(), 1u);
        EXPECT_EQ(line.elements[0].width, 10);
        EXPECT_GE(line.lineAscent(), 20);
        EXPECT_EQ(line.endMarkWidth, 10);
        EXPECT_EQ(line.width, 10);
        EXPECT_EQ(line.height(), 20 + 4);
        EXPECT_EQ(doc.layoutLine(5, line, 300), -1);
    }
    {
        // Page width 0: one line however long; 100 wide: x + width = 100
        // wraps, 99 fits.
        FHText doc;
        doc.insertText(0, std::string(50, 'a').c_str(), nullptr);
        EXPECT_EQ(layoutAll(doc, 0).size(), 1u);
        Line line;
        EXPECT_EQ(doc.layoutLine(0, line, 100), 9);
        EXPECT_EQ(line.width, 90);
        EXPECT_EQ(doc.layoutLine(0, line, 101), 10);
        EXPECT_EQ(line.width, 100);
        EXPECT_EQ(line.kind, FHText::KindLeft);
    }
    {
        // A rule after text takes a line of its own, ascent 20.
        FHText doc;
        doc.insertText(0, "ab", nullptr);
        doc.insertHR(2, nullptr);
        doc.insertText(3, "c", nullptr);
        const std::vector<Line> lines = layoutAll(doc, 300);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].end, 2);
        EXPECT_EQ(lines[1].start, 2);
        EXPECT_EQ(lines[1].end, 3);
        EXPECT_EQ(lines[1].ascent, 20);
        EXPECT_EQ(lines[1].descent, 0);
        EXPECT_EQ(lines[1].width, 300);
        EXPECT_EQ(lines[1].elements[0].width, 300);
    }
    {
        // An empty field takes no space; a field measures its shown text.
        FHText doc;
        doc.insertField(0, nullptr, nullptr, nullptr, nullptr);
        doc.insertField(1, "name", "\x96\xbc\x91\x4f", nullptr, nullptr); // 名前: two double-byte characters
        Line line;
        doc.layoutLine(0, line, 300);
        ASSERT_EQ(line.elements.size(), 2u);
        EXPECT_EQ(line.elements[0].index, 1);
        EXPECT_EQ(line.elements[0].width, 40);
        EXPECT_EQ(line.elements[0].fieldWidths, (std::vector<int16_t>{20, 20}));
    }
    {
        // Right aligned: the text ends exactly at the page width, the end
        // mark past it; centred halves the space.
        FHText doc;
        doc.insertText(0, "abc", nullptr);
        doc.setParagraphKind(0, 0, FHText::KindRight);
        Line line;
        doc.layoutLine(0, line, 200);
        EXPECT_EQ(line.width, 40);
        EXPECT_EQ(line.alignOffset(200) + line.width - line.endMarkWidth, 200);
        doc.setParagraphKind(0, 0, FHText::KindCentre);
        doc.layoutLine(0, line, 200);
        EXPECT_EQ(line.alignOffset(200), (10 + 200 - 40) / 2);
        doc.setParagraphKind(0, 0, 7);
        doc.layoutLine(0, line, 200);
        EXPECT_EQ(line.alignOffset(200), 0);
    }
    {
        // A character wider than the page stands alone on its line.
        FHText doc;
        doc.insertText(0, "\x82\xa0\x82\xa0", nullptr); // two double-byte characters, 20 each
        const std::vector<Line> lines = layoutAll(doc, 15);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].elements.size(), 1u);
        EXPECT_EQ(lines[0].width, 20);
        // The paragraph end never wraps: it follows the second character.
        EXPECT_EQ(lines[1].elements.size(), 2u);
    }
    {
        // Pictographs are 16 x 16 whatever their code; a line's kind is its
        // paragraph's even when it does not end it.
        FHText doc;
        doc.insertIModeChar(0, 0xF900, nullptr);
        doc.insertText(1, "abcdef", nullptr);
        doc.setParagraphKind(0, 0, FHText::KindCentre);
        Line line;
        EXPECT_EQ(doc.layoutLine(0, line, 50), 4);
        EXPECT_EQ(line.elements[0].width, 16);
        EXPECT_EQ(line.elements[0].ascent, 16);
        EXPECT_EQ(line.kind, FHText::KindCentre);
    }
}

TEST(Layout, PicturesInALine)
{
    FakeMeasure measure;
    struct Case {
        int align;
        int lineAscent, lineDescent, baseline;
    } cases[] = {
        // Middle: ascent max(0, 12 -> 20, 50 + 10) = 60, descent max(4, 40).
        {FHText::ContBitmap::AlignMiddle, 60, 40, 60 + 50 - 10},
        // Top: its top meets the text's top.
        {FHText::ContBitmap::AlignTop, 20, 80, 100 + 20 - 20},
        // Bottom (and no alignment): on the baseline.
        {FHText::ContBitmap::AlignBottom, 100, 4, 100},
        {FHText::ContBitmap::AlignNone, 100, 4, 100},
    };
    const std::string jpeg = EditorTest::jpegOf(30, 100);
    for (const Case &c : cases) {
        FHText doc;
        doc.insertText(0, "ab", nullptr);
        ASSERT_EQ(doc.insertBitmap(1, nullptr, jpeg.data(), static_cast<int>(jpeg.size()), c.align, nullptr), 1);
        Line line;
        doc.layoutLine(0, line, 300);
        EXPECT_EQ(line.lineAscent(), c.lineAscent) << c.align;
        EXPECT_EQ(line.lineDescent(), c.lineDescent) << c.align;
        ASSERT_EQ(line.elements.size(), 4u);
        EXPECT_EQ(line.elements[1].width, 30);
        EXPECT_EQ(line.elements[1].baseline, c.baseline) << c.align;
        EXPECT_EQ(line.elements[0].baseline, c.lineAscent);
    }
}

TEST(WidthCache, BucketsAndFonts)
{
    FakeMeasure measure;
    using Entry = FHText::WidthCache::Entry;
    FHText::WidthCache &cache = FHText::WidthCache::cache();
    Entry *e = cache.find("f", 16, false, false);
    // Five codes of one bucket ((code + code / 256) & 255 = 1): the fifth
    // drops the oldest of four.
    const unsigned codes[5] = {0x0001, 0x0100, 0x02FF, 0x03FE, 0x04FD};
    for (unsigned c : codes)
        ASSERT_EQ(Entry::bucketOf(c), Entry::bucketOf(0x0001)) << std::hex << c;
    for (int i = 0; i < 5; ++i)
        e->insert(codes[i], 100 + i);
    int w = 0;
    EXPECT_FALSE(e->lookup(codes[0], &w));
    for (int i = 1; i < 5; ++i) {
        ASSERT_TRUE(e->lookup(codes[i], &w));
        EXPECT_EQ(w, 100 + i);
    }
    // 64 fonts; a 65th evicts position 63.
    for (int i = 1; i < 64; ++i)
        cache.find(("f" + std::to_string(i)).c_str(), 16, false, false);
    EXPECT_EQ(cache.count(), 64);
    EXPECT_STREQ(cache.at(63)->face.c_str(), "f");
    cache.find("new", 16, false, false);
    EXPECT_EQ(cache.count(), 64);
    EXPECT_STREQ(cache.at(63)->face.c_str(), "f1");
    EXPECT_STREQ(cache.at(0)->face.c_str(), "new");
    // A hit above 32 moves to the front; at 32 it stays.
    const std::string at33 = cache.at(33)->face.c_str(), at32 = cache.at(32)->face.c_str();
    cache.find(at32.c_str(), 16, false, false);
    EXPECT_EQ(cache.at(32)->face.c_str(), at32);
    cache.find(at33.c_str(), 16, false, false);
    EXPECT_EQ(cache.at(0)->face.c_str(), at33);
    // Height, bold and italic tell entries apart; the face exactly.
    const int before = cache.count();
    cache.clear();
    Entry *a = cache.find("x", 16, false, false);
    EXPECT_NE(cache.find("X", 16, false, false), a);
    EXPECT_NE(cache.find("x", 17, false, false), a);
    EXPECT_NE(cache.find("x", 16, true, false), a);
    EXPECT_NE(cache.find("x", 16, false, true), a);
    EXPECT_EQ(cache.find("x", 16, false, false), a);
    (void)before;
}

TEST(WidthCache, LayingAPageOutAgainMeasuresNothing)
{
    FakeMeasure measure;
    FHText doc;
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "The quick brown fox jumps over the lazy dog\r";
    std::unique_ptr<FHText::Attr> bold(new FHText::Attr);
    bold->mask = FHText::Attr::Bold;
    bold->bold = 1;
    doc.insertText(0, text.c_str(), nullptr);
    doc.applyAttr(5, 300, bold.get());
    EditorTest::RecordingView view(&doc);
    view.setPageWidth(200);
    view.setPageHeight(300);
    view.ensureLayout(-1, -1);
    ASSERT_GT(measure.advances, 0);
    const int measured = measure.advances;
    view.invalidate(0, -1);
    view.ensureLayout(-1, -1);
    EXPECT_EQ(measure.advances, measured);
    EXPECT_GT(view.lineCount(), 0);
}

} // namespace

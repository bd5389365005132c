// The text attribute dialog's values without its window: the fields'
// numbers, the opacity percentage, the text file it inserts, the state
// block and the effects of its sample boxes.
#include "album/dialogs/TextAttrValues.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

using namespace TextAttrValues;
using QZ::FStroke::TextChip;

// Percentages 0 to 100 map to 0 to 65535 with rounding: 50 gives 32767.5 and so 32768, which comes
// back as 50. Values outside the range give -1 and are not clamped.
TEST(AlbumTextAttrValues, OpacityPercentages)
{
    EXPECT_EQ(opacityFromPercent(100), 65535);
    EXPECT_EQ(opacityFromPercent(0), 0);
    EXPECT_EQ(opacityFromPercent(50), 32768);
    EXPECT_EQ(opacityFromPercent(150), -1);
    EXPECT_EQ(opacityFromPercent(-1), -1);
    EXPECT_EQ(percentFromOpacity(65535), 100);
    EXPECT_EQ(percentFromOpacity(0), 0);
    EXPECT_EQ(percentFromOpacity(32768), 50);
}

TEST(AlbumTextAttrValues, FieldNumbersInPoints)
{
    // Points are pixels times 0.72, written with at most one decimal here and without a trailing
    // zero: 30 gives 21.6, and 13.9 gives 10.008, shown as 10.
    const struct {
        float pixels;
        const char *text;
    } shown[] = {{30, "21.6"}, {0, "0"}, {100, "72"}, {-10, "-7.2"}, {1.0f / 0.72f, "1"}, {13.9f, "10"}};
    for (const auto &s : shown)
        EXPECT_EQ(pointsText(s.pixels), s.text) << s.pixels;

    float px = -1;
    ASSERT_TRUE(sizeFromText("0", px));
    EXPECT_FLOAT_EQ(px, 1 / 0.72f) << "a size of 0 becomes 1 point";
    ASSERT_TRUE(sizeFromText("900", px));
    // A size above the range is clamped to 500 points, about 694.4 pixels, whereas spacing and
    // leading out of range are refused.
    EXPECT_FLOAT_EQ(px, 500 / 0.72f);
    EXPECT_FALSE(sizeFromText("", px));
    ASSERT_TRUE(spacingFromText("-500", px));
    EXPECT_FLOAT_EQ(px, -500 / 0.72f);
    // A known value beforehand shows that a refused text leaves the caller's number untouched.
    px = 7;
    EXPECT_FALSE(spacingFromText("600", px)) << "a spacing of 600 is ignored";
    EXPECT_EQ(px, 7);
    EXPECT_FALSE(leadingFromText("-1", px));
    EXPECT_FALSE(leadingFromText("201", px));
    ASSERT_TRUE(leadingFromText("7.2", px));
    EXPECT_FLOAT_EQ(px, 10);
}

TEST(AlbumTextAttrValues, TextFilesAreInsertedUpTo500HalfWidthCharacters)
{
    QZTest::TempDir dir;
    // Binary mode writes the bytes as given. The stream is a temporary, so the file is closed and
    // complete before its path is returned to the reader.
    auto file = [&dir](const char *name, const std::string &bytes) {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    std::string text;
    // Starts as true so that the first check proves the call itself writes false.
    bool limited = true;
    ASSERT_TRUE(readTextFile(file("500.txt", std::string(500, 'a')).c_str(), 500, text, limited));
    EXPECT_EQ(text.size(), 500u);
    EXPECT_FALSE(limited);
    text.clear();
    ASSERT_TRUE(readTextFile(file("501.txt", std::string(501, 'a')).c_str(), 500, text, limited));
    EXPECT_EQ(text.size(), 500u);
    EXPECT_TRUE(limited);
    // 499 single bytes and a double-byte character would make 501.
    text.clear();
    // The lead byte would be number 500 and its trail 501, so the character is dropped whole and
    // 499 bytes remain.
    ASSERT_TRUE(readTextFile(file("dbcs.txt", std::string(499, 'a') + "\x82\xA0").c_str(), 500, text, limited));
    EXPECT_EQ(text, std::string(499, 'a'));
    EXPECT_TRUE(limited);
    text.clear();
    // A lead byte at the end of the file has no trail and is dropped. That is not the limit at
    // work, so limited becomes false again.
    ASSERT_TRUE(readTextFile(file("lead.txt", "ab\x82").c_str(), 500, text, limited));
    EXPECT_EQ(text, "ab");
    EXPECT_FALSE(limited);
    EXPECT_FALSE(readTextFile(dir.file("none.txt").c_str(), 500, text, limited));
}

TEST(AlbumTextAttrValues, TheStateBlockRoundTrips)
{
    State s;
    s.attributes.face.set("IPAGothic");
    s.attributes.size = 24;
    s.attributes.colour = QZ::WRGBColor(1, 2, 3, 0xFFFF);
    s.attributes.edge = 1;
    s.attributes.edgeWidth = 2;
    s.attributes.shadowY = 0.3f;
    s.attributes.mask = 0x1FF;
    s.attributes.alignCode = 3;
    s.background = 0;
    s.showAll = 0;
    s.objectAlignment = 2;
    s.vertical = 1;
    uint8_t block[kStateSize];
    packState(s, block);
    // Fixed offsets are checked as well as the round trip, because packing and unpacking could
    // agree with each other and still have moved a field.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(block + 173)), "IPAGothic");
    EXPECT_EQ(block[160], 0);
    EXPECT_EQ(block[168], 2);
    EXPECT_EQ(block[172], 1);
    // No pointer is stored: the colour object's place stays zero.
    EXPECT_EQ(block[12] | block[13] | block[14] | block[15], 0);

    State back;
    ASSERT_TRUE(unpackState(block, kStateSize, back));
    EXPECT_FALSE(back.attributes.differs(s.attributes));
    EXPECT_EQ(back.attributes.shadowY, 0.3f);
    EXPECT_EQ(back.background, 0u);
    EXPECT_EQ(back.showAll, 0);
    EXPECT_EQ(back.objectAlignment, 2);
    EXPECT_EQ(back.vertical, 1);
    // A length other than kStateSize is refused.
    EXPECT_FALSE(unpackState(block, 239, back));

    // A face that fills the rest of the block ends with the block.
    std::memset(block + 173, 'x', kStateSize - 173);
    // The fill has overwritten the face's terminator, so reading must stop at the block's end and
    // not look for a zero beyond it.
    ASSERT_TRUE(unpackState(block, kStateSize, back));
    EXPECT_EQ(std::string(back.attributes.face.c_str()), std::string(kStateSize - 173, 'x'));
}

TEST(AlbumTextAttrValues, EffectsOfTheSampleBoxes)
{
    TextChip edge;
    edge.edge = 1;
    edge.edgeWidth = 3;
    EXPECT_STREQ(presets(Effect::Edge)[presetAt(Effect::Edge, 3)].name, "中");
    // Width 3 is the preset at index 1, and the checked command is kCommandPreset plus that index.
    EXPECT_EQ(checkedCommand(edge, Effect::Edge), kCommandPreset + 1);
    edge.edgeWidth = 0.5f;
    EXPECT_EQ(presetAt(Effect::Edge, 0.5f), -1) << "an edge of 0.5 names nothing";
    // 0 means that no command is checked, either because no preset has this width or, as below,
    // because the selection is mixed.
    EXPECT_EQ(checkedCommand(edge, Effect::Edge), 0u);
    edge.edge = 0;
    EXPECT_EQ(checkedCommand(edge, Effect::Edge), kCommandOff);
    // The mask bit is tested before the value: the edge is still off, yet the answer is no longer
    // kCommandOff.
    edge.mask &= ~TextChip::GroupEdge; // mixed in the selection
    EXPECT_EQ(checkedCommand(edge, Effect::Edge), 0u);

    // Stands for the colour dialog; returning false is a cancel. The preset and off commands
    // succeed with it, so their result does not hang on a chosen colour.
    const auto refuse = [](QZ::WRGBColor &) { return false; };
    TextChip off, record;
    off.shadowColour = QZ::WRGBColor(0xFFFF, 0, 0, 0xFFFF);
    ASSERT_TRUE(effectCommand(off, Effect::Shadow, kCommandPreset + 1, refuse, record));
    // The record carries the bit of the one group it changes, so applying it leaves a selection's
    // other attributes alone.
    EXPECT_EQ(record.mask, TextChip::GroupShadow);
    EXPECT_EQ(record.shadow, 1);
    EXPECT_FLOAT_EQ(record.shadowX, 0.2f);
    EXPECT_FLOAT_EQ(record.shadowY, 0.2f);
    EXPECT_EQ(record.shadowColour.red, 0) << "black for an effect that was off";

    off.edgeWidth = 5;
    // Switching off also resets the width, from 5 to 0.
    ASSERT_TRUE(effectCommand(off, Effect::Edge, kCommandOff, refuse, record));
    EXPECT_EQ(record.edge, 0);
    EXPECT_EQ(record.edgeWidth, 0);
    EXPECT_EQ(record.edgeColour.extra, 0xFFFF);

    EXPECT_FALSE(effectCommand(off, Effect::Underline, kCommandColour, refuse, record)) << "a cancelled colour";
    const auto blue = [](QZ::WRGBColor &c) {
        c = QZ::WRGBColor(0, 0, 0xFFFF, 0xFFFF);
        return true;
    };
    // Choosing a colour for an effect that is off switches it on too, so it needs a width as well.
    ASSERT_TRUE(effectCommand(off, Effect::Underline, kCommandColour, blue, record));
    EXPECT_EQ(record.underline, 1);
    EXPECT_FLOAT_EQ(record.underlineWidth, 3) << "the first preset for an effect that was off";
    EXPECT_EQ(record.underlineColour.blue, 0xFFFF);
    // An unknown command is refused even though the colour function would have agreed.
    EXPECT_FALSE(effectCommand(off, Effect::Edge, 2000, blue, record));
}

TEST(AlbumTextAttrValues, ListLabelsAreCutAt64Bytes)
{
    EXPECT_EQ(listLabel(std::string(70, 'a').c_str()), std::string(64, 'a'));
    EXPECT_EQ(listLabel("short"), "short");
    // 63 single bytes and a double-byte character: it would straddle 64.
    const std::string straddling = std::string(63, 'a') + "\x82\xA0";
    // 63 and 2 would make 65 bytes, so the character goes whole and 63 remain.
    EXPECT_EQ(listLabel(straddling.c_str()), std::string(63, 'a'));
    const std::string fits = std::string(62, 'a') + "\x82\xA0" + "b";
    // 62 and 2 are exactly 64, so the character stays and the b after it is cut.
    EXPECT_EQ(listLabel(fits.c_str()), std::string(62, 'a') + "\x82\xA0");
}

// The editor's records turned into text items: the items of a few texts
// against what they must be, and records of mixed attributes read back
// through the text attribute's own conversion (toChips), record by record.
#include "album/dialogs/TextChipEditor.h"
#include "album/dialogs/TextChipItems.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Fat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace QZ::FStroke;

namespace {

// The items as text: kind numbers, strings in brackets, sizes after a colon.
std::string describe(const QZ::Array<Fat *> &items)
{
    std::string out;
    for (const Fat *f : items) {
        if (!out.empty())
            out += ' ';
        switch (f->kind()) {
        case Fat::KindString: {
            const FatString *s = static_cast<const FatString *>(f);
            out += '[';
            for (int i = 0; i < s->count; ++i)
                out += s->codes[i] < 128 ? static_cast<char>(s->codes[i]) : '?';
            out += ']';
            break;
        }
        case Fat::KindFontSize:
            out += "size:" + std::to_string(static_cast<int>(static_cast<const FatFontSize *>(f)->value));
            break;
        case Fat::KindLeading:
            out += "leading:" + std::to_string(static_cast<int>(static_cast<const FatLeading *>(f)->value));
            break;
        case Fat::KindAlign:
            out += "align:" + std::to_string(static_cast<const FatAlign *>(f)->align);
            break;
        case Fat::KindFontName: out += "face"; break;
        case Fat::KindColor: out += "colour"; break;
        case Fat::KindBold: out += "bold"; break;
        case Fat::KindEdge: out += "edge"; break;
        case Fat::KindEdgeColor: out += "edgecolour"; break;
        default: out += std::to_string(f->kind());
        }
    }
    return out;
}

// Records of the bytes (CR a break) at the editor's defaults, ending with
// the end marker of size 30 and line spacing 10.
TextChipArray recordsOf(const char *bytes)
{
    TextChipArray out;
    for (const char *p = bytes; *p; ++p) {
        TextChip c;
        c.code = static_cast<uint8_t>(*p);
        out.append(c);
    }
    TextChip end;
    end.code = TextChipEditor::kEnd;
    end.size = 30;
    end.leading = 10;
    out.append(end);
    return out;
}

std::string itemsOf(const TextChipArray &chips, bool textMode)
{
    QZ::Array<Fat *> items;
    textItemsFromChips(chips, textMode, items);
    const std::string text = describe(items);
    items.deleteAll();
    return text;
}

} // namespace

TEST(AlbumTextChipItems, ItemsOfSmallTexts)
{
    EXPECT_EQ(itemsOf(recordsOf(""), true), "face size:30 leading:10");
    // The difference test sees the code: a run ends where the character changes.
    EXPECT_EQ(itemsOf(recordsOf("aab"), true), "face size:15 [aa] [b]");

    TextChipArray centred = recordsOf("ab\rc");
    for (int i = 0; i < 3; ++i)
        centred[i].alignCode = 3;
    EXPECT_EQ(itemsOf(centred, true), "face size:15 align:3 [a] [b] [\r] align:1 [c]");
    EXPECT_EQ(itemsOf(centred, false), "face size:15 [a] [b] [\r] [c]");

    TextChipArray mixed = recordsOf("abc");
    mixed[1].bold = 1;
    mixed[1].boldAmount = 0.05f;
    mixed[2].colour = QZ::WRGBColor(0xFFFF, 0, 0, 0xFFFF);
    mixed[2].bold = 1;
    mixed[2].boldAmount = 0.05f;
    EXPECT_EQ(itemsOf(mixed, true), "face size:15 [a] bold [b] colour [c]");
}

TEST(AlbumTextChipItems, RecordsComeBackThroughTheAttribute)
{
    TextChipArray chips = recordsOf("ab\rcd");
    chips[0].face.set("IPAGothic");
    chips[0].size = 24;
    chips[1].size = 24;
    chips[1].italic = 1;
    chips[2].edge = 1;
    chips[2].edgeWidth = 3;
    chips[2].edgeColour = QZ::WRGBColor(0, 0xFFFF, 0, 0xFFFF);
    chips[3].opacity = 0x8000;
    chips[3].leading = 12;
    chips[4].underline = 1;
    chips[4].underlineWidth = 2;
    chips[4].underlineColour = QZ::WRGBColor(0, 0, 0xFFFF, 0xFFFF);
    chips[4].shadow = 1;
    chips[4].shadowX = chips[4].shadowY = 0.2f;
    chips[4].fontBody = 0;
    for (int i = 0; i < 3; ++i)
        chips[i].alignCode = 2;

    std::unique_ptr<AttrString> attr(attrStringFromChips(chips, true, 0, 3, nullptr));
    EXPECT_EQ(attr->alignment, 0);
    EXPECT_EQ(attr->direction, 3);
    TextChipArray back;
    attr->toChips(back);
    ASSERT_EQ(back.count, chips.count - 1); // the end marker gives no character
    for (int i = 0; i < back.count; ++i) {
        SCOPED_TRACE(i);
        TextChip want(chips[i]);
        want.mask = back[i].mask;
        EXPECT_FALSE(back[i].differs(want));
    }
}

TEST(AlbumTextChipItems, SeveralTextsTakeTheChangedAttributesInFront)
{
    // Two texts, each with its own colour and underline around its
    // characters.
    AttrString a, b;
    a.alignment = 2;
    a.runs.append(new FatColor(QZ::WRGBColor(0, 0, 0xFFFF, 0xFFFF)));
    a.runs.append(new FatString("one"));
    a.runs.append(new FatColor(QZ::WRGBColor(0xFFFF, 0, 0, 0xFFFF)));
    a.runs.append(new FatUnderLine(1, 2, 0));
    a.runs.append(new FatUnderLineColor(QZ::WRGBColor(0, 0, 0, 0xFFFF)));
    a.runs.append(new FatString("two"));
    b.runs.append(new FatFontSize(40));
    b.runs.append(new FatString("three"));

    // Only the colour changed.
    TextChip changed;
    changed.mask = TextChip::GroupColour;
    changed.colour = QZ::WRGBColor(0, 0xFFFF, 0, 0xFFFF);
    QZ::Array<Fat *> items;
    itemsFromAttributes(changed, true, items);
    ASSERT_EQ(describe(items), "colour");
    std::unique_ptr<AttrString> a2(withAttributeItems(a, items, changed.mask, true, -1, 3));
    std::unique_ptr<AttrString> b2(withAttributeItems(b, items, changed.mask, true, -1, -1));
    EXPECT_EQ(describe(a2->runs), "colour [one] 10 15 [two]");
    EXPECT_EQ(describe(b2->runs), "colour size:40 [three]");
    EXPECT_EQ(a2->alignment, 2); // kept
    EXPECT_EQ(a2->direction, 3); // chosen
    EXPECT_EQ(describe(a.runs), "colour [one] colour 10 15 [two]"); // the originals untouched
    items.deleteAll();

    // The underline switched on with the size: the old underline items go,
    // the new ones come first in the reverse order they were made.
    TextChip more;
    more.mask = TextChip::GroupUnderline | TextChip::GroupSize | TextChip::GroupAlign;
    more.underline = 1;
    more.underlineWidth = 3;
    more.size = 24;
    more.alignCode = 3;
    itemsFromAttributes(more, false, items);
    EXPECT_EQ(describe(items), "size:24 10 15"); // no alignment item in shape mode
    std::unique_ptr<AttrString> a3(withAttributeItems(a, items, more.mask, false, -1, -1));
    EXPECT_EQ(describe(a3->runs), "15 10 size:24 colour [one] colour [two]");
    items.deleteAll();
}

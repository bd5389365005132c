// The decorated text document: inserting text and items, attributes of new
// items, deleting ranges, paragraph kinds, picture properties, merge fields
// and the background tile.
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextUndo.h"
#include "tests/mail/editor/EditorTestKit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using EditorTest::shape;
using Attr = FHText::Attr;

std::unique_ptr<Attr> boldAttr()
{
    std::unique_ptr<Attr> a(new Attr);
    a->mask = Attr::Bold;
    a->bold = 1;
    return a;
}

TEST(Document, ANewDocumentIsItsEndItem)
{
    FHText doc;
    EXPECT_EQ(shape(doc), "$1");
    EXPECT_EQ(doc.attrAt(0), nullptr);
    EXPECT_EQ(doc.docWord, 1u);
    EXPECT_EQ(doc.backgroundColor, -1);
    EXPECT_EQ(doc.textColor, -1);
    EXPECT_EQ(doc.vlinkColor, -1);
    EXPECT_FALSE(doc.modified);
    EXPECT_FALSE(doc.canUndo());
}

TEST(Document, InsertingText)
{
    FHText doc;
    // A, CR, LF, B: three items, the CR of the surrounding paragraph's kind;
    // at 0 of a new document the end item's (absent) attribute.
    EXPECT_EQ(doc.insertText(0, "A\r\nB", nullptr), 3);
    EXPECT_EQ(shape(doc), "A|1B$1");
    EXPECT_EQ(doc.attrAt(0), nullptr);
    EXPECT_TRUE(doc.modified);
    // Double-byte characters are one item; tabs and other controls are
    // dropped; a lead byte at the end ends the text.
    FHText jp;
    // "あ", a tab, "い" and a lone lead byte, in Shift-JIS.
    EXPECT_EQ(jp.insertText(0, "\x82\xA0\t\x82\xA2\x82", nullptr), 2);
    EXPECT_EQ(shape(jp), "\x82\xA0\x82\xA2$1");
    EXPECT_EQ(static_cast<const FHText::ContCode *>(jp.itemAt(0))->code, 0x82A0);
    // Inside a centred paragraph a CR is centred too, and splits it.
    doc.setParagraphKind(0, 0, FHText::KindCentre);
    EXPECT_EQ(shape(doc), "A|2B$1");
    EXPECT_EQ(doc.insertText(1, "x\ry", nullptr), 3);
    EXPECT_EQ(shape(doc), "Ax|2y|2B$1");
    EXPECT_EQ(doc.getParagraphKind(0, 0), FHText::KindCentre);
    EXPECT_EQ(doc.getParagraphKind(3, 3), FHText::KindCentre);
    // Positions past the last insertion position insert before the end item.
    EXPECT_EQ(doc.insertText(99, "z", nullptr), 1);
    EXPECT_EQ(shape(doc), "Ax|2y|2Bz$1");
    EXPECT_EQ(doc.insertText(0, "", nullptr), 0);
    EXPECT_EQ(doc.insertText(0, nullptr, nullptr), 0);
}

TEST(Document, NewItemsTakeTheAttributeBeforeThemCountedOncePerItem)
{
    FHText doc;
    auto bold = boldAttr();
    EXPECT_EQ(doc.insertText(0, "ab", bold.get()), 2);
    Attr *pooled = doc.attrAt(0);
    ASSERT_NE(pooled, nullptr);
    EXPECT_NE(pooled, bold.get());
    EXPECT_EQ(doc.attrAt(1), pooled);
    EXPECT_EQ(pooled->refCount, 2);
    // Typing after them without an attribute takes the one before the caret.
    doc.insertText(2, "c", nullptr);
    EXPECT_EQ(doc.attrAt(2), pooled);
    EXPECT_EQ(pooled->refCount, 3);
    // At the start, the first item's.
    doc.insertHR(0, nullptr);
    EXPECT_EQ(doc.attrAt(0), pooled);
    EXPECT_EQ(pooled->refCount, 4);
    std::unique_ptr<Attr> common(doc.getCommonAttr(0, 4));
    ASSERT_TRUE(common);
    EXPECT_TRUE(common->equals(*pooled));
    EXPECT_EQ(doc.getCommonAttr(-1, 2), nullptr);
    EXPECT_EQ(doc.getCommonAttr(9, 9), nullptr);
    // The other single-item inserts.
    EXPECT_EQ(doc.insertField(0, "name", "名前", nullptr, nullptr), 1);
    EXPECT_EQ(doc.insertIModeChar(0, 0xF89F, nullptr), 1);
    EXPECT_EQ(shape(doc), "*{name}-abc$1");
}

TEST(Document, DeletingRanges)
{
    FHText doc;
    doc.insertText(0, "hello", nullptr);
    const int records = doc.undoList.count;
    // An empty range removes and records nothing.
    EXPECT_EQ(doc.deleteRange(2, 2, true), 0);
    EXPECT_EQ(doc.undoList.count, records);
    // 0 .. n removes n - 1: the end item stays.
    EXPECT_EQ(doc.deleteRange(doc.itemCount(), 0, true), 5);
    EXPECT_EQ(shape(doc), "$1");
    EXPECT_EQ(doc.undoList.count, records + 1);
    EXPECT_EQ(doc.deleteRange(0, 9, true), 0);
    // Into a list, in document order; or destroyed.
    doc.insertText(0, "abcd", nullptr);
    FHText::PairList out;
    EXPECT_EQ(doc.deleteRange(3, 1, false, &out), 2);
    ASSERT_EQ(out.count, 2);
    EXPECT_EQ(static_cast<FHText::ContCode *>(out.items[0]->item)->code, 'b');
    EXPECT_EQ(static_cast<FHText::ContCode *>(out.items[1]->item)->code, 'c');
    doc.insertPairs(1, out);
    EXPECT_EQ(shape(doc), "abcd$1");
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(doc.deleteRange(0, 2, false), 2);
    EXPECT_EQ(shape(doc), "cd$1");
}

TEST(Document, ParagraphKinds)
{
    FHText doc;
    doc.insertText(0, "ab\rcd\ref", nullptr);
    doc.setParagraphKind(0, 0, FHText::KindCentre);
    doc.setParagraphKind(3, 4, FHText::KindRight);
    EXPECT_EQ(shape(doc), "ab|2cd|3ef$1");
    // Across a centred and a right paragraph: -1.
    EXPECT_EQ(doc.getParagraphKind(1, 4), -1);
    EXPECT_EQ(doc.getParagraphKind(4, 1), -1);
    EXPECT_EQ(doc.getParagraphKind(3, 5), FHText::KindRight);
    EXPECT_EQ(doc.paragraphStart(4), 3);
    EXPECT_EQ(doc.paragraphStart(1), 0);
    EXPECT_EQ(doc.paragraphStart(3), 3);
    // Setting the kind every paragraph already has records nothing.
    const int records = doc.undoList.count;
    doc.setParagraphKind(3, 5, FHText::KindRight);
    EXPECT_EQ(doc.undoList.count, records);
    // Two paragraphs at once are one undo step.
    doc.setParagraphKind(0, 7, FHText::KindMarquee);
    EXPECT_EQ(shape(doc), "ab|4cd|4ef$4");
    EXPECT_EQ(doc.undoList.count, records + 1);
    doc.undo();
    EXPECT_EQ(shape(doc), "ab|2cd|3ef$1");
}

TEST(Document, MergeFields)
{
    FHText doc;
    doc.insertField(0, "name", "名前", nullptr, nullptr);
    doc.insertField(1, "other", nullptr, nullptr, nullptr);
    const FHText::ContField *f = static_cast<const FHText::ContField *>(doc.itemAt(0));
    const FHText::ContField *g = static_cast<const FHText::ContField *>(doc.itemAt(1));
    // A field shows its value, else its label, else its name.
    EXPECT_STREQ(f->displayText(), "名前");
    EXPECT_STREQ(g->displayText(), "other");
    doc.setFieldValue("Name", "山田"); // another case: nothing
    EXPECT_STREQ(f->displayText(), "名前");
    doc.setFieldValue("name", "山田");
    EXPECT_STREQ(f->displayText(), "山田");
    EXPECT_STREQ(g->displayText(), "other");
    EXPECT_TRUE(doc.hasField());
    // A clone has no value.
    std::unique_ptr<FHText::Cont> c(f->clone());
    EXPECT_STREQ(static_cast<FHText::ContField *>(c.get())->displayText(), "名前");
    doc.clearFieldValues();
    EXPECT_STREQ(f->displayText(), "名前");
    FHText::ContField empty;
    EXPECT_EQ(empty.displayText(), nullptr);
    FHText plain;
    EXPECT_FALSE(plain.hasField());
}

TEST(Document, PictureQueriesAndProperties)
{
    const std::string jpeg = EditorTest::jpegOf(20, 10);
    FHText doc;
    doc.insertText(0, "ab", nullptr);
    ASSERT_EQ(doc.insertBitmap(1, "C:\\pics\\one.jpg", jpeg.data(), static_cast<int>(jpeg.size()),
                               FHText::ContBitmap::AlignTop, nullptr),
              1);
    ASSERT_EQ(doc.insertBitmap(3, nullptr, jpeg.data(), static_cast<int>(jpeg.size()), FHText::ContBitmap::AlignMiddle,
                               nullptr),
              1);
    EXPECT_EQ(shape(doc), "a#b#$1");
    EXPECT_TRUE(doc.rangeHasImage(0, 2));
    EXPECT_FALSE(doc.rangeHasImage(1, 1));
    EXPECT_FALSE(doc.rangeHasImage(2, 3));
    EXPECT_EQ(doc.getImageAlign(0, 2), FHText::ContBitmap::AlignTop);
    EXPECT_EQ(doc.getImageAlign(0, 4), 0);
    EXPECT_EQ(doc.getImageAlign(0, 1), 0);
    EXPECT_EQ(doc.getImageScale(1, 1), 1000);
    doc.setImageScale(0, 4, 500);
    EXPECT_EQ(doc.getImageScale(0, 4), 500);
    doc.setImageScale(3, 4, 250);
    EXPECT_EQ(doc.getImageScale(0, 4), 1000);
    EXPECT_EQ(doc.getImageScale(3, 4), 250);
    doc.setImageAlign(0, 4, FHText::ContBitmap::AlignBottom);
    EXPECT_EQ(doc.getImageAlign(0, 4), FHText::ContBitmap::AlignBottom);
    // One undo step each: the scale 250 comes back after the align.
    doc.undo();
    EXPECT_EQ(doc.getImageAlign(0, 4), 0);
    doc.undo();
    EXPECT_EQ(doc.getImageScale(0, 4), 500);
    // An unreadable file inserts nothing.
    const std::string before = shape(doc);
    const int records = doc.undoList.count;
    EXPECT_EQ(doc.insertBitmap(0, "/no/such/file.jpg", nullptr, 0, 4, nullptr), 0);
    EXPECT_EQ(shape(doc), before);
    EXPECT_EQ(doc.undoList.count, records);
}

TEST(Document, ApplyingAttributes)
{
    FHText doc;
    doc.insertText(0, "abc", nullptr);
    auto bold = boldAttr();
    doc.applyAttr(2, 0, bold.get());
    ASSERT_NE(doc.attrAt(0), nullptr);
    EXPECT_EQ(doc.attrAt(0), doc.attrAt(1));
    EXPECT_EQ(doc.attrAt(0)->mask, Attr::All);
    EXPECT_EQ(doc.attrAt(0)->bold, 1);
    EXPECT_EQ(doc.attrAt(0)->refCount, 2);
    EXPECT_EQ(doc.attrAt(2), nullptr);
    // None clears the attribute.
    Attr *was = doc.attrAt(1);
    doc.applyAttr(1, 2, nullptr);
    EXPECT_EQ(doc.attrAt(1), nullptr);
    EXPECT_EQ(was->refCount, 1);
}

TEST(Document, BackgroundColourAndTile)
{
    EditorTest::CountingScreen screen;
    FHText doc;
    EditorTest::RecordingView view(&doc);
    view.pageDirty = 0;
    doc.setBackgroundColor(0x00FF8000);
    EXPECT_EQ(doc.backgroundColor, 0x00FF8000);
    EXPECT_EQ(view.pageDirty, 1);
    int w = -1, h = -1;
    EXPECT_EQ(doc.backgroundTile(&w, &h), nullptr);
    EXPECT_EQ(w, 0);
    // A picture of 100 x 30: six across, eighteen down.
    const std::string jpeg = EditorTest::jpegOf(100, 30);
    doc.setBackground(new FHText::ContBitmap(nullptr, jpeg.data(), static_cast<int>(jpeg.size()), 1, 4), true);
    void *tile = doc.backgroundTile(&w, &h);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 540);
    EXPECT_EQ(screen.sizes.back(), std::make_pair(600, 540));
    // The picture's own bitmap went; the tile is kept.
    EXPECT_EQ(doc.background->screenBitmap, nullptr);
    EXPECT_EQ(doc.backgroundTile(nullptr, nullptr), tile);
    // A new background drops the tile.
    EXPECT_FALSE(doc.setBackgroundFile("/no/such/background.jpg", 1, true));
    EXPECT_EQ(doc.backgroundTile(nullptr, nullptr), tile);
    doc.setBackground(nullptr, true);
    EXPECT_EQ(doc.tileBitmap, nullptr);
    EXPECT_EQ(doc.background, nullptr);
}

} // namespace

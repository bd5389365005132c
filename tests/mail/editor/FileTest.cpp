// The decorated text's parts of the mail document file: golden bytes of the
// body and its records, round trips of every item, the view block, and
// bodies the reader must refuse (cut, lying counts, the named files of
// tests/data/refused/ftx/).
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/tiles/MemArc.h"
#include "mail/editor/FHTextAttr.h"
#include "tests/mail/editor/EditorTestKit.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace std::string_literals;
using EditorTest::shape;
using QZ::BuffArc;

std::string bytesOf(const BuffArc &a) { return std::string(reinterpret_cast<const char *>(a.data()), a.size()); }

std::string bodyOf(const FHText &doc)
{
    BuffArc out;
    doc.write(out);
    return bytesOf(out);
}

std::unique_ptr<FHText> readBody(const std::string &bytes, int *end = nullptr)
{
    QZ::MemArc in(const_cast<char *>(bytes.data()), static_cast<int>(bytes.size()));
    std::unique_ptr<FHText> doc(new FHText(in));
    if (end)
        *end = in.tell();
    return doc;
}

std::string le32(uint32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }
std::string le16(uint16_t v) { return std::string(reinterpret_cast<const char *>(&v), 2); }

// The fixed head of a body: skip blocks, reserved words, docWord 1, the five
// colours, no background, then the count.
std::string head(uint32_t count, int32_t background = -1)
{
    std::string h(32, '\0');
    h += le32(1) + le32(static_cast<uint32_t>(background)) + le32(0);
    for (int i = 0; i < 4; ++i)
        h += le32(0xFFFFFFFF);
    h += '\0';
    return h + le32(count);
}

// The end item's record: tag 0, type 255, size 21 and its body.
const std::string kEndRecord = "\0"s + le32(255) + le32(21) + le32(0) + le32(1) + le32(0) + le32(0) + "\0"s + le32(0);

TEST(FtxBody, AnEmptyDocument)
{
    FHText doc;
    const std::string expect = head(1) + "\0"s + le32(1) + "\xFF"s + kEndRecord + "\xFF"s;
    EXPECT_EQ(expect.size(), 102u);
    EXPECT_EQ(bodyOf(doc), expect);
    int end = 0;
    auto back = readBody(expect, &end);
    EXPECT_EQ(end, 102);
    EXPECT_EQ(shape(*back), "$1");
}

TEST(FtxBody, RunsAndRecords)
{
    // Ten characters, a CR and five typed with one attribute: runs of 16
    // with it and 1 without (the end item), the records 10 codes, the CR,
    // 5 codes, the end item.
    FHText doc;
    std::unique_ptr<FHText::Attr> bold(new FHText::Attr);
    bold->mask = FHText::Attr::Bold;
    bold->bold = 1;
    doc.insertText(0, "0123456789\rabcde", bold.get());
    const std::string body = bodyOf(doc);
    std::string attr(16, '\0');
    attr += le32(0) + le32(0) + le32(0) + le32(0) + le32(0); // three absent strings, sizes
    attr.resize(16 + 12);
    attr += le32(0) + le32(0); // sizeIsAbsolute, size
    attr += "\0\x01\0\0"s;     // italic, styles (bold), two reserved
    attr += "\0\0\0"s;         // colour
    attr += le32(FHText::Attr::Bold);
    std::string expect = head(17) + "\x01"s + le32(16) + attr + "\0"s + le32(1) + "\xFF"s;
    expect += "\x01"s + le32(10);
    for (char c : std::string("0123456789"))
        expect += le16(static_cast<uint8_t>(c));
    expect += "\0"s + le32(2) + le32(21) + le32(0) + le32(1) + le32(0) + le32(0) + "\0"s + le32(0);
    expect += "\x01"s + le32(5);
    for (char c : std::string("abcde"))
        expect += le16(static_cast<uint8_t>(c));
    expect += kEndRecord + "\xFF"s;
    EXPECT_EQ(body, expect);
    auto back = readBody(body);
    EXPECT_EQ(shape(*back), "0123456789|1abcde$1");
    EXPECT_EQ(back->attrAt(0), back->attrAt(15));
    ASSERT_NE(back->attrAt(0), nullptr);
    EXPECT_EQ(back->attrAt(0), doc.attrAt(0)) << "interned onto the pooled one";
    EXPECT_EQ(back->attrAt(16), nullptr);

    // A pictograph between two characters splits the run.
    FHText p;
    p.insertText(0, "xy", nullptr);
    p.insertIModeChar(1, 0xF89F, nullptr);
    std::string items = "\x01"s + le32(1) + le16('x') + "\0"s + le32(6) + le32(6) + le32(0) + le16(0xF89F) + "\x01"s +
                        le32(1) + le16('y') + kEndRecord + "\xFF"s;
    const std::string pb = bodyOf(p);
    EXPECT_EQ(pb.substr(pb.size() - items.size()), items);
}

TEST(FtxBody, PictureBodies)
{
    FHText::ContBitmap b(nullptr, "JPEGBYTES", 9, FHText::ContBitmap::KindJpeg, FHText::ContBitmap::AlignMiddle);
    b.setScale(500);
    b.path = "C:\\a.jpg";
    BuffArc out;
    b.write(out);
    const std::string s = bytesOf(out);
    // Skip block, path (9 with its zero), name (absent), packed, align, the
    // reserved words, the data.
    const std::string expect = le32(0) + le32(9) + "C:\\a.jpg\0"s + le32(0) + le32(static_cast<uint32_t>(-7999)) +
                               le32(5) + le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + le32(9) + "JPEGBYTES";
    EXPECT_EQ(s, expect);
    QZ::MemArc in(const_cast<char *>(s.data()), static_cast<int>(s.size()));
    FHText::ContBitmap back(in);
    EXPECT_EQ(back.scale, 500);
    EXPECT_EQ(back.kind, 1);
    EXPECT_EQ(back.align, 5);
    EXPECT_STREQ(back.path.c_str(), "C:\\a.jpg");
    ASSERT_EQ(back.data.count, 9);
    // Scales on both sides of 1000.
    for (int scale : {1, 999, 1000, 1001, 4000, -3}) {
        FHText::ContBitmap c(nullptr, "x", 1, 2, 4);
        c.setScale(scale);
        BuffArc o;
        c.write(o);
        QZ::MemArc i(const_cast<uint8_t *>(o.data()), o.size());
        FHText::ContBitmap r(i);
        EXPECT_EQ(r.scale, scale);
        EXPECT_EQ(r.kind, 2);
    }
}

// A document of every item kind, attributes with strings, a background and
// page colours.
std::unique_ptr<FHText> everything()
{
    std::unique_ptr<FHText> doc(new FHText);
    std::unique_ptr<FHText::Attr> a(new FHText::Attr);
    a->mask = FHText::Attr::All & ~FHText::Attr::DefaultMark;
    a->face = "ＭＳ 明朝";
    a->link = "http://example.com/";
    a->mailto = "a@example.com";
    a->sizeIsAbsolute = 1;
    a->size = 30;
    a->italic = a->bold = a->strike = a->underline = a->blink = 1;
    a->red = 1;
    a->green = 2;
    a->blue = 3;
    const std::string jpeg = EditorTest::jpegOf(8, 6);
    int pos = 0;
    pos += doc->insertText(pos, "ab\x82\xa0\r", a.get());
    pos += doc->insertHR(pos, nullptr);
    pos += doc->insertField(pos, "name", "label", "value", a.get());
    pos += doc->insertIModeChar(pos, 0xF9B0, nullptr);
    pos += doc->insertBitmap(pos, "C:\\p.jpg", jpeg.data(), static_cast<int>(jpeg.size()), 3, a.get());
    doc->setImageScale(0, pos, 250);
    doc->setParagraphKind(0, 0, FHText::KindRight);
    doc->setParagraphKind(pos, pos, 9);
    doc->setBackground(new FHText::ContBitmap(nullptr, jpeg.data(), static_cast<int>(jpeg.size()), 1, 4), true);
    doc->backgroundColor = 0x00112233;
    doc->textColor = 1;
    doc->linkColor = 2;
    doc->alinkColor = 3;
    doc->vlinkColor = 4;
    doc->reservedWord = 7;
    doc->docWord = 9;
    return doc;
}

TEST(FtxBody, EveryItemRoundTrips)
{
    auto doc = everything();
    const std::string first = bodyOf(*doc);
    int end = 0;
    auto back = readBody(first, &end);
    EXPECT_EQ(end, static_cast<int>(first.size()));
    EXPECT_EQ(shape(*back), shape(*doc));
    EXPECT_EQ(bodyOf(*back), first);
    EXPECT_EQ(back->backgroundColor, 0x00112233);
    EXPECT_EQ(back->vlinkColor, 4);
    EXPECT_EQ(back->docWord, 9u);
    ASSERT_NE(back->background, nullptr);
    EXPECT_EQ(back->background->data.count, doc->background->data.count);
    const FHText::ContField *f = static_cast<const FHText::ContField *>(back->itemAt(5));
    EXPECT_STREQ(f->value.c_str(), "value");
    EXPECT_EQ(static_cast<const FHText::ContBitmap *>(back->itemAt(7))->scale, 250);
    EXPECT_STREQ(back->attrAt(0)->mailto.c_str(), "a@example.com");
    EXPECT_EQ(back->attrAt(0)->strike, 1);
}

TEST(FtxBody, AnItemOfAnUnknownTypeIsASpace)
{
    // Tag 0 of type 77 with a body of 3 bytes between two characters.
    const std::string body = head(4) + "\0"s + le32(4) + "\xFF"s + "\x01"s + le32(1) + le16('a') + "\0"s + le32(77) +
                             le32(3) + "xyz" + "\x01"s + le32(1) + le16('b') + kEndRecord + "\xFF"s;
    auto doc = readBody(body);
    EXPECT_EQ(shape(*doc), "a b$1");
    // Unknown run and record tags are skipped over their blocks.
    const std::string odd =
        head(1) + "\x07"s + le32(1) + le32(2) + "zz" + "\xFF"s + "\x09"s + le32(3) + "qqq" + kEndRecord + "\xFF"s;
    EXPECT_EQ(shape(*readBody(odd)), "$1");
}

TEST(FtxBody, BadBodiesAreRefused)
{
    const std::string good = bodyOf(*everything());
    auto refused = [](const std::string &bytes) {
        try {
            readBody(bytes);
        } catch (QZ::Err e) {
            return e == QZ::ErrBadData;
        }
        return false;
    };
    // Cut at every length.
    for (size_t n = 0; n < good.size(); ++n)
        ASSERT_TRUE(refused(good.substr(0, n))) << n;
    const std::string cases[] = {
        head(2) + "\0"s + le32(1) + "\xFF"s + kEndRecord + "\xFF"s,                    // runs short of the count
        head(1) + "\0"s + le32(2) + "\xFF"s + kEndRecord + "\xFF"s,                    // runs past it
        head(2) + "\0"s + le32(2) + "\xFF"s + kEndRecord + "\xFF"s,                    // items short of it
        head(1) + "\0"s + le32(1) + "\xFF"s + "\x01"s + le32(1) + le16('a') + "\xFF"s, // no end item
        head(0) + "\xFF"s + "\xFF"s,                                                   // nothing at all
        head(0x7FFFFFFF) + "\0"s + le32(0x7FFFFFFF) + "\xFF"s + "\x01"s + le32(0x7FFFFFFF) + "ab", // huge counts
        head(0xFFFFFFFF) + "\xFF"s + "\xFF"s,                                                      // beyond an int
        head(1) + "\0"s + le32(1) + "\xFF"s + "\0"s + le32(255) + le32(0x7FFFFFF0) + "x",    // a body past the data
        head(1) + "\0"s + le32(1) + "\xFF"s + "\0"s + le32(255) + le32(3) + "abc" + "\xFF"s, // a body short of its type
    };
    for (const std::string &c : cases)
        EXPECT_TRUE(refused(c)) << &c - cases;
}

// Bodies kept as named files (tests/data/refused/ftx/, written by
// tools/ftxfile.py refused); finds of the body fuzz target join them.
TEST(FtxBody, TheRefusalTable)
{
    const char *names[] = {
        "runs-short-of-the-count",      "runs-past-the-count",
        "items-past-the-count",         "no-end-item",
        "huge-run-and-character-count", "item-body-past-the-data",
        "field-string-past-its-body",   "background-data-past-the-file",
        "attribute-cut-short",
    };
    for (const char *name : names) {
        const std::string path = QZTest::fixturePath(std::string("refused/ftx/") + name);
        ASSERT_TRUE(QZTest::fileExists(path)) << path;
        const std::string bytes = QZTest::readFileBytes(path);
        int error = 0;
        try {
            readBody(bytes);
        } catch (QZ::Err e) {
            error = e;
        }
        EXPECT_EQ(error, QZ::ErrBadData) << name;
    }
}

TEST(FtxView, TheViewBlock)
{
    EditorTest::CountingScreen screen; // no JPEG coder: no preview
    FHText doc;
    doc.insertText(0, "hello\rworld", nullptr);
    EditorTest::RecordingView view(&doc);
    view.setPageWidth(600);
    view.setPageHeight(400);
    view.setScrollY(12);
    view.wrap = 0;
    view.setSelection(2, 7, false, false);
    BuffArc out;
    view.writeState(out);
    // Without a page bitmap (no screen): no preview; 58 bytes.
    const std::string expect =
        std::string(32, '\0') + le32(0) + le32(12) + le32(600) + le32(400) + "\0"s + le32(2) + le32(7) + "\0"s;
    EXPECT_EQ(bytesOf(out), expect);
    // Read into a page of 640 x 480: that size, the rest as stored.
    FHText other;
    EditorTest::RecordingView into(&other);
    into.setPageWidth(100);
    QZ::MemArc in(const_cast<uint8_t *>(out.data()), out.size());
    into.readState(in, &doc, 640, 480, nullptr);
    EXPECT_EQ(into.pageWidth, 640);
    EXPECT_EQ(into.pageHeight, 480);
    EXPECT_EQ(into.scrollY, 12);
    EXPECT_EQ(into.wrap, 0);
    EXPECT_EQ(into.selectionStart, 2);
    EXPECT_EQ(into.selectionEnd, 7);
    EXPECT_EQ(into.document, &doc);
    EXPECT_EQ(other.views.count, 0);
    EXPECT_EQ(doc.views.count, 2);
    // A block with a preview: its bytes handed out, or skipped.
    const std::string withPreview = expect.substr(0, 57) + "\x01"s + le32(4) + "JPEG" + "tail";
    QZ::AlignedBuf preview;
    QZ::MemArc p(const_cast<char *>(withPreview.data()), static_cast<int>(withPreview.size()));
    into.readState(p, &doc, 0, 0, &preview);
    EXPECT_EQ(p.tell(), 58 + 8);
    ASSERT_EQ(preview.count, 4);
    EXPECT_EQ(std::string(static_cast<char *>(preview.data), 4), "JPEG");
    EXPECT_EQ(into.pageWidth, 0) << "no page size given";
    QZ::MemArc skip(const_cast<char *>(withPreview.data()), static_cast<int>(withPreview.size()));
    EXPECT_EQ(FHText::readPreview(skip, nullptr, nullptr), nullptr) << "no screen on this tree";
}

} // namespace

// The mail document file: the whole frame as golden bytes, round trips, the
// mode, the header and preview readers, and damaged files that change
// nothing. Under Wine also on disk, with the page's JPEG preview, and saves
// that fail over an existing file.
#include "mail/app/MailDocumentFile.h"
#include "framework/core/BuffArc.h"
#include "framework/tiles/MemArc.h"
#include "mail/editor/FHTextCont.h"
#include "tests/mail/editor/EditorTestKit.h"
#include "tests/mail/editor/PreviewFailsScreen.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include "framework/core/AlignedBuf.h"
#include "framework/core/Err.h"
#include "mail/editor/EditorScreen.h"
#include "mail/skin/MailJpeg.h"
#include "mail/skin/SkinPlane8.h"

#include <windows.h>
#endif

namespace {

using namespace std::string_literals;
using QZ::BuffArc;

std::string bytesOf(const BuffArc &a) { return std::string(reinterpret_cast<const char *>(a.data()), a.size()); }
std::string le32(uint32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }

std::string fileOf(int mode, FHText::View &view, const char *subject, const FHText &doc, const QZ::IntRect &rect)
{
    BuffArc out;
    writeMailDocument(out, mode, view, subject, doc, rect);
    return bytesOf(out);
}

bool readFile(const std::string &bytes, MailDocument &out, int w = 0, int h = 0)
{
    QZ::MemArc in(const_cast<char *>(bytes.data()), static_cast<int>(bytes.size()));
    return readMailDocument(in, w, h, out);
}

TEST(MailDocumentFile, ANewEmptyDocumentIs212Bytes)
{
    EditorTest::CountingScreen screen; // no preview
    FHText doc;
    FHText::View view(&doc, false);
    const std::string file = fileOf(2, view, "", doc, QZ::IntRect(1, 2, 3, 4));
    ASSERT_EQ(file.size(), 212u);
    // The frame: 31 zeros and the mode.
    EXPECT_EQ(file.substr(0, 32), std::string(31, '\0') + "\x02"s);
    // The view block: its head, scroll, page, wrap, selection, no preview.
    EXPECT_EQ(file.substr(32, 58),
              std::string(32, '\0') + le32(0) + le32(0) + le32(0) + le32(0) + "\x01"s + le32(0) + le32(0) + "\0"s);
    // An empty subject: the count 0.
    EXPECT_EQ(file.substr(90, 4), le32(0));
    // The body's runs and items (its head tested with the editor), the
    // rectangle.
    EXPECT_EQ(file.substr(94 + 65, 6), "\0"s + le32(1) + "\xFF"s);
    EXPECT_EQ(file.substr(196), le32(1) + le32(2) + le32(3) + le32(4));
}

TEST(MailDocumentFile, SubjectsModesAndRoundTrips)
{
    EditorTest::CountingScreen screen; // no preview
    FHText doc;
    doc.insertText(0, "line one\rline two", nullptr);
    doc.insertField(3, "name", "label", nullptr, nullptr);
    FHText::View view(&doc, false);
    view.setPageWidth(600);
    view.setPageHeight(400);
    view.setSelection(2, 5, false, false);
    const std::string file = fileOf(3, view, "ab", doc, QZ::IntRect(-5, 6, 700, 800));
    // The subject "ab": the count 3, the bytes and a zero.
    EXPECT_EQ(file.substr(90, 7), le32(3) + "ab\0"s);
    MailDocument read;
    ASSERT_TRUE(readFile(file, read, 640, 480));
    EXPECT_EQ(read.mode, 3);
    EXPECT_STREQ(read.subject.c_str(), "ab");
    EXPECT_EQ(read.rect, QZ::IntRect(-5, 6, 700, 800));
    ASSERT_TRUE(read.document);
    ASSERT_TRUE(read.view);
    EXPECT_EQ(read.view->pageWidth, 640);
    EXPECT_EQ(read.view->pageHeight, 480);
    EXPECT_EQ(read.view->selectionStart, 2);
    EXPECT_EQ(read.view->selectionEnd, 5);
    EXPECT_EQ(read.document->itemCount(), doc.itemCount());
    // Written again: the same bytes (the view keeps the page it was given).
    read.view->setPageWidth(600);
    read.view->setPageHeight(400);
    EXPECT_EQ(fileOf(3, *read.view, read.subject.c_str(), *read.document, read.rect), file);
    // A stored mode of 0 opens as 1.
    std::string zero = file;
    zero[31] = 0;
    MailDocument z;
    ASSERT_TRUE(readFile(zero, z));
    EXPECT_EQ(z.mode, 1);
    // The header: the subject, no preview here.
    QZ::AlignedBuf preview;
    QZ::String subject;
    QZ::MemArc head(const_cast<char *>(file.data()), static_cast<int>(file.size()));
    ASSERT_TRUE(readDocumentHeader(head, preview, subject));
    EXPECT_STREQ(subject.c_str(), "ab");
    EXPECT_EQ(preview.count, 0);
}

TEST(MailDocumentFile, DamagedFilesChangeNothing)
{
    EditorTest::CountingScreen screen; // no preview
    FHText doc;
    doc.insertText(0, "text", nullptr);
    FHText::View view(&doc, false);
    const std::string file = fileOf(1, view, "subject", doc, QZ::IntRect(0, 0, 9, 9));
    MailDocument out;
    ASSERT_TRUE(readFile(file, out));
    FHText *kept = out.document.get();
    FHText::View *state = out.view.get();
    // Cut anywhere (the rectangle included): false, and what out held stays.
    for (size_t n = 0; n < file.size(); ++n) {
        ASSERT_FALSE(readFile(file.substr(0, n), out)) << n;
        ASSERT_EQ(out.document.get(), kept);
        ASSERT_EQ(out.view.get(), state);
        ASSERT_STREQ(out.subject.c_str(), "subject");
    }
    QZ::AlignedBuf preview;
    QZ::String subject("before");
    QZ::MemArc cut(const_cast<char *>(file.data()), 95);
    EXPECT_FALSE(readDocumentHeader(cut, preview, subject));
    EXPECT_STREQ(subject.c_str(), "before");
}

#ifdef _WIN32

TEST(MailDocumentFile, OnDiskWithThePagePreview)
{
    FHText doc;
    doc.insertText(0, "preview", nullptr);
    doc.setBackgroundColor(RGB(200, 230, 255));
    FHText::View view(&doc, false);
    view.beginUpdate();
    view.setPageWidth(320);
    view.setPageHeight(200);
    QZTest::TempDir dir;
    const std::string path = dir.file("doc.ftx");
    ASSERT_TRUE(saveMailDocument(path.c_str(), 2, view, "件名", doc, QZ::IntRect(10, 20, 330, 220)));
    view.endUpdate();
    // The header: the subject and the preview's JPEG of the page.
    QZ::AlignedBuf preview;
    QZ::String subject;
    ASSERT_TRUE(readDocumentHeader(path.c_str(), preview, subject));
    EXPECT_STREQ(subject.c_str(), "件名");
    ASSERT_GT(preview.count, 0);
    QZ::MemArc jpeg(preview.data, preview.count);
    QZ::SkinPlane8 r, g, b;
    ASSERT_TRUE(QZ::decodeJpegToPlanes(jpeg, r, g, b, preview.count));
    EXPECT_EQ(r.width, 320);
    EXPECT_EQ(r.height, 200);
    EXPECT_NEAR(b.getValue(QZ::SkinPlane8::Point(300, 190)), 255, 3) << "the page's colour";
    // As a screen bitmap.
    int w = 0, h = 0;
    void *bitmap = readDocumentPreview(path.c_str(), &w, &h);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    ::DeleteObject(static_cast<HBITMAP>(bitmap));
    // Opened whole.
    MailDocument out;
    ASSERT_TRUE(openMailDocument(path.c_str(), 500, 300, out));
    EXPECT_EQ(out.mode, 2);
    EXPECT_EQ(out.view->pageWidth, 500);
    EXPECT_EQ(out.document->itemCount(), doc.itemCount());
    // A missing file, a folder: false.
    EXPECT_FALSE(openMailDocument(dir.file("none.ftx").c_str(), 0, 0, out));
    EXPECT_EQ(readDocumentPreview(dir.file("none.ftx").c_str(), &w, &h), nullptr);
    EXPECT_FALSE(saveMailDocument(dir.file("no\\such\\folder.ftx").c_str(), 1, view, "", doc, QZ::IntRect()));
}

HANDLE heldFile = INVALID_HANDLE_VALUE;
EditorScreen *screenBefore = nullptr;
PreviewFails failingScreen;

// A save over an existing document that cannot be completed leaves that
// document byte for byte and no temporary beside it; a good save replaces
// it whole and leaves no temporary either.
TEST(MailDocumentFile, AFailedSaveKeepsThePreviousFile)
{
    FHText doc;
    doc.insertText(0, "first", nullptr);
    FHText::View view(&doc, false);
    view.beginUpdate();
    view.setPageWidth(160);
    view.setPageHeight(100);
    QZTest::TempDir dir;
    const std::string path = dir.file("doc.ftx"), temp = path + ".~tmp";
    ASSERT_TRUE(saveMailDocument(path.c_str(), 1, view, "old", doc, QZ::IntRect(0, 0, 10, 10)));
    EXPECT_FALSE(QZTest::fileExists(temp));
    const std::string before = QZTest::readFileBytes(path);
    ASSERT_GT(before.size(), 212u);

    doc.insertText(5, " and more", nullptr);
    struct Case {
        const char *what;
        void (*block)(const std::string &path);
        void (*unblock)(const std::string &path);
    };
    const Case cases[] = {
        // The temporary cannot be created: a folder holds its name.
        {"temporary blocked", [](const std::string &p) { ::CreateDirectoryA((p + ".~tmp").c_str(), nullptr); },
         [](const std::string &p) { ::RemoveDirectoryA((p + ".~tmp").c_str()); }},
        // The write stops part way: the preview cannot be coded.
        {"write fails part way", [](const std::string &) { screenBefore = EditorScreen::install(&failingScreen); },
         [](const std::string &) { EditorScreen::install(screenBefore); }},
        // The move cannot replace the file: it is held open without sharing.
        {"target held open",
         [](const std::string &p) {
             heldFile = ::CreateFileA(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         },
         [](const std::string &) { ::CloseHandle(heldFile); }},
        // The target is read-only.
        {"target read-only", [](const std::string &p) { ::SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_READONLY); },
         [](const std::string &p) { ::SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL); }},
    };
    for (const Case &c : cases) {
        c.block(path);
        const bool saved = saveMailDocument(path.c_str(), 2, view, "new", doc, QZ::IntRect(0, 0, 20, 20));
        c.unblock(path);
        EXPECT_FALSE(saved) << c.what;
        EXPECT_EQ(QZTest::readFileBytes(path), before) << c.what;
        EXPECT_FALSE(QZTest::fileExists(temp)) << c.what;
    }

    // A good save replaces the file whole.
    ASSERT_TRUE(saveMailDocument(path.c_str(), 2, view, "new", doc, QZ::IntRect(0, 0, 20, 20)));
    EXPECT_FALSE(QZTest::fileExists(temp));
    MailDocument out;
    ASSERT_TRUE(openMailDocument(path.c_str(), 0, 0, out));
    EXPECT_STREQ(out.subject.c_str(), "new");
    EXPECT_EQ(out.mode, 2);
    EXPECT_EQ(out.document->itemCount(), doc.itemCount());
    // A new file in an empty folder, the same bytes.
    const std::string other = dir.file("other.ftx");
    ASSERT_TRUE(saveMailDocument(other.c_str(), 2, view, "new", doc, QZ::IntRect(0, 0, 20, 20)));
    EXPECT_EQ(QZTest::readFileBytes(other), QZTest::readFileBytes(path));
    EXPECT_FALSE(QZTest::fileExists(other + ".~tmp"));
    view.endUpdate();
}

#endif

} // namespace

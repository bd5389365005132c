// Copy, cut and paste of decorated text: on the host tree through the
// process's clipboard, under Wine through the system's (one test at a time)
// with a second process that sees only the text and one that holds the
// clipboard open.
#include "mail/editor/EditorClipboard.h"
#include "mail/editor/FHTextAttr.h"
#include "tests/mail/editor/EditorTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#ifdef _WIN32
#include "tests/support/RunProgram.h"

#include <windows.h>
#endif

namespace {

using EditorTest::shape;

// Another program's copy: the text alone on the clipboard.
void foreignText(const std::string &text)
{
    EditorClipboard *clip = EditorClipboard::current();
    ASSERT_TRUE(clip->open());
    clip->empty();
    clip->putText(text);
    clip->close();
}

std::string clipboardText()
{
    EditorClipboard *clip = EditorClipboard::current();
    std::string text;
    if (!clip->open())
        return "<closed>";
    const bool got = clip->getText(text);
    clip->close();
    return got ? text : "<none>";
}

TEST(Clipboard, PicturesPasteAsIndependentCopies)
{
    const std::string jpeg = EditorTest::jpegOf(20, 10);
    FHText doc;
    doc.insertText(0, "ab", nullptr);
    ASSERT_EQ(doc.insertBitmap(1, nullptr, jpeg.data(), static_cast<int>(jpeg.size()), 4, nullptr), 1);
    doc.copy(0, 3);
    EXPECT_TRUE(FHText::canPaste());
    EXPECT_EQ(doc.paste(3, 3, nullptr), 3);
    EXPECT_EQ(doc.paste(6, 6, nullptr), 3);
    EXPECT_EQ(shape(doc), "a#ba#ba#b$1");
    auto *one = static_cast<FHText::ContBitmap *>(doc.itemAt(4));
    auto *two = static_cast<FHText::ContBitmap *>(doc.itemAt(7));
    ASSERT_NE(one, two);
    EXPECT_NE(one->data.data, two->data.data);
    doc.setImageScale(4, 5, 500);
    EXPECT_EQ(one->scale, 500);
    EXPECT_EQ(two->scale, 1000);
    EXPECT_EQ(static_cast<FHText::ContBitmap *>(doc.itemAt(1))->scale, 1000);
    // The text beside them: the characters.
    EXPECT_EQ(clipboardText(), "ab");
}

TEST(Clipboard, FieldsAndPictographs)
{
    FHText doc;
    doc.insertText(0, "to ", nullptr);
    doc.insertField(3, "name", "label", nullptr, nullptr);
    doc.setFieldValue("name", "Yamada");
    doc.copy(0, 4);
    // A filled field gives its value to other programs...
    EXPECT_EQ(clipboardText(), "to Yamada");
    // ...and pastes back as a field without value, showing its label.
    EXPECT_EQ(doc.paste(4, 4, nullptr), 4);
    const auto *pasted = static_cast<const FHText::ContField *>(doc.itemAt(7));
    ASSERT_EQ(pasted->getType(), FHText::Cont::TypeField);
    EXPECT_TRUE(pasted->value.isEmpty());
    EXPECT_STREQ(pasted->displayText(), "label");
    // Only pictographs: the marker, no text.
    FHText p;
    p.insertIModeChar(0, 0xF89F, nullptr);
    p.insertIModeChar(1, 0xF8A0, nullptr);
    p.copy(0, 2);
    EXPECT_TRUE(EditorClipboard::current()->hasMarker());
    EXPECT_FALSE(EditorClipboard::current()->hasText());
    EXPECT_EQ(p.paste(2, 2, nullptr), 2);
    EXPECT_EQ(shape(p), "****$1");
    // Nothing for an empty or negative range.
    p.copy(1, 1);
    p.copy(-1, 1);
    EXPECT_EQ(p.paste(-1, 0, nullptr), 0);
}

TEST(Clipboard, ForeignTextAndUndo)
{
    FHText doc;
    doc.insertText(0, "xyz", nullptr);
    EditorTest::RecordingView view(&doc);
    // Another program's text: CR LF and lone LF, with attributes of the view's
    // typing.
    foreignText("a\r\nb\nc");
    EXPECT_FALSE(EditorClipboard::current()->hasMarker());
    EXPECT_TRUE(FHText::canPaste());
    view.setSelection(1, 2, true, true);
    std::unique_ptr<FHText::Attr> bold(new FHText::Attr);
    bold->mask = FHText::Attr::Bold;
    bold->bold = 1;
    view.setTypingAttr(bold.get());
    view.paste();
    EXPECT_EQ(shape(doc), "xa|1bcz$1");
    EXPECT_EQ(view.selectionStart, 5);
    EXPECT_EQ(view.selectionEnd, 5);
    EXPECT_NE(doc.attrAt(1), nullptr);
    // One undo restores the selection's items and takes the paste away.
    doc.undo();
    EXPECT_EQ(shape(doc), "xyz$1");
    // Cut: the caret at the lower end.
    view.setSelection(2, 0, true, true);
    view.cut();
    EXPECT_EQ(shape(doc), "z$1");
    EXPECT_EQ(view.selectionStart, 0);
    EXPECT_EQ(clipboardText(), "xy");
    view.copy();
    view.setSelection(1, -1, true, true);
    view.paste();
    EXPECT_EQ(shape(doc), "zxy$1");
}

#ifdef _WIN32

TEST(ClipboardProcesses, ASecondProcessSeesOnlyTheText)
{
    FHText doc;
    doc.insertText(0, "hello", nullptr);
    doc.copy(0, 5);
    ASSERT_TRUE(EditorClipboard::current()->hasMarker());
    // The helper registers the marker with its own thread: not there for it.
    EXPECT_EQ(QZTest::runProgramAnsweringMessages("editor_clip_helper.exe", "check hello"), 0u);
}

TEST(ClipboardProcesses, APasteWhileAnotherHoldsTheClipboardDeletesNothing)
{
    FHText doc;
    doc.insertText(0, "keep", nullptr);
    foreignText("new");
    HANDLE held = ::CreateEventA(nullptr, TRUE, FALSE, "QZEditorClipHeld");
    HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, "QZEditorClipRelease");
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path(self);
    path = path.substr(0, path.find_last_of("\\/") + 1) + "editor_clip_helper.exe";
    std::string cmd = "\"" + path + "\" hold";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(::CreateProcessA(path.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ASSERT_EQ(::WaitForSingleObject(held, 20000), WAIT_OBJECT_0);
    const int records = doc.undoList.count;
    EXPECT_EQ(doc.paste(1, 3, nullptr), 0);
    EXPECT_EQ(shape(doc), "keep$1");
    EXPECT_EQ(doc.undoList.count, records);
    ::SetEvent(release);
    ::WaitForSingleObject(pi.hProcess, 20000);
    DWORD code = 1;
    ::GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(held);
    ::CloseHandle(release);
    // Free again: the paste goes in.
    EXPECT_EQ(doc.paste(1, 3, nullptr), 3);
    EXPECT_EQ(shape(doc), "knewp$1");
}

#endif

} // namespace

// The background dialog run modally under Wine, driven from its own message
// loop: what OK, Cancel and "初期状態に戻す" leave in the document and its
// undo list, the working picture and colour, dropped files, the picture
// button's folder, the start mode, and the preview on the screen.
#include "mail/editor/CDialogBackground.h"
#include "mail/editor/EditorHost.h"
#include "mail/editor/FHTextCont.h"
#include "mail/editor/FHTextUndo.h"
#include "mail/editor/MailPart.h"
#include "mail/skin/SkinPlane8.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <shellapi.h>
#include <shlobj.h>
#include <string>
#include <vector>

namespace {

// The program's side: a start mode, a folder, a scripted file choice and
// pictures of one colour.
class FakeHost : public EditorHost {
public:
    // install() hands back the host it replaces, and the destructor puts that one back. Hosts may
    // therefore overlap as long as the later one goes first, which scope order gives when a test
    // declares two.
    FakeHost() { previous_ = install(this); }
    ~FakeHost() override { install(previous_); }

    int programMode() override { return mode; }
    QZ::String backgroundFolder() override { return folder.c_str(); }
    void setBackgroundFolder(const char *f) override { folder = f; }
    // The arguments and the owner's enabled state are recorded before the answer is chosen, so a
    // cancelled choice leaves them too. An empty chosen stands for Cancel and leaves path
    // untouched.
    bool openPictureFile(void *owner, const char *title, const char *start, QZ::String &path) override
    {
        dialogTitle = title;
        dialogFolder = start;
        ownerEnabledDuringChoice = ::IsWindowEnabled(static_cast<HWND>(owner)) != FALSE;
        if (chosen.empty())
            return false;
        path = chosen.c_str();
        return true;
    }
    // The path is logged before the result is looked at, so reads also counts the attempts that
    // fail. On failure the planes stay as they came and error takes the scripted message, which
    // may be empty.
    ReadResult readPicture(const char *path, QZ::SkinPlane8 &red, QZ::SkinPlane8 &green, QZ::SkinPlane8 &blue,
                           QZ::String &error) override
    {
        reads.push_back(path);
        if (result != ReadDone) {
            error = message.c_str();
            return result;
        }
        red = QZ::SkinPlane8(width, height, 200);
        green = QZ::SkinPlane8(width, height, 40);
        blue = QZ::SkinPlane8(width, height, 40);
        return ReadDone;
    }
    int pickFolder(void *, const char *, const char *, QZ::String &) override { return 0; }
    bool readDocumentHeader(const char *, QZ::AlignedBuf &, QZ::String &) override { return false; }

    int mode = 0;
    std::string folder = "D:\\bg\\";
    std::string chosen;
    std::string dialogTitle, dialogFolder;
    // Starts as true, so a test that expects a disabled owner fails if the chooser is never
    // called.
    bool ownerEnabledDuringChoice = true;
    std::vector<std::string> reads;
    ReadResult result = ReadDone;
    std::string message;
    int width = 24, height = 16;

private:
    EditorHost *previous_;
};

// Runs the steps once the dialog shows, then sends the closing command; the
// colour chooser and the message box answer from the script.
class ScriptedBackground : public CDialogBackground {
public:
    // The steps may be nullptr, which makes an empty function and a run that just closes the
    // dialog. What the steps capture by reference must outlive DoModal.
    ScriptedBackground(FHText *doc, std::function<void(ScriptedBackground &)> steps, int close = IDOK)
        : CDialogBackground(doc), steps_(std::move(steps)), close_(close)
    {
    }
    BOOL OnInitDialog() override
    {
        const BOOL result = CDialogBackground::OnInitDialog();
        // The modal loop shows the dialog once its queue is idle.
        SetTimer(kStepsTimer, 10, nullptr);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // While the dialog is still hidden the timer is left running, so the check repeats about
        // every 10 ms. Ticks with this id do not reach the base class.
        if (message == WM_TIMER && wParam == kStepsTimer) {
            if (!::IsWindowVisible(m_hWnd))
                return 0;
            // Stopped before the steps run: a step that dispatches messages could otherwise
            // receive another tick and start the steps again.
            KillTimer(kStepsTimer);
            if (steps_)
                steps_(*this);
            // Posted rather than sent, so the dialog closes from its own message loop after this
            // handler has returned.
            PostMessage(WM_COMMAND, close_);
            return 0;
        }
        return CDialogBackground::WindowProc(message, wParam, lParam);
    }

    // BM_CLICK is sent, not posted, so the button's handler has finished when this returns and the
    // next step sees its effect.
    void click(int id) { ::SendMessageA(::GetDlgItem(m_hWnd, id), BM_CLICK, 0, 0); }
    // Files dropped on the dialog, as the shell hands them over.
    void drop(const std::vector<std::string> &files)
    {
        // The header, each name with its null, and one more null that ends the list. For
        // "C:\a\pic.jpg", 12 characters, that is 20 + 13 + 1 = 34 bytes.
        size_t size = sizeof(DROPFILES) + 1;
        for (const std::string &f : files)
            size += f.size() + 1;
        // GHND zeroes the block, which supplies the list's final null and leaves fWide at 0,
        // meaning ANSI names. The block is not freed here: by the WM_DROPFILES convention the
        // receiver releases it with DragFinish.
        HGLOBAL block = ::GlobalAlloc(GHND, size);
        auto *head = static_cast<DROPFILES *>(::GlobalLock(block));
        // The names start right behind the header, and pFiles is their offset in bytes from the
        // start of the block.
        head->pFiles = sizeof(DROPFILES);
        char *p = reinterpret_cast<char *>(head + 1);
        for (const std::string &f : files) {
            std::memcpy(p, f.c_str(), f.size() + 1);
            p += f.size() + 1;
        }
        ::GlobalUnlock(block);
        ::SendMessageA(m_hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
    }
    bool enabled(int id) const { return ::IsWindowEnabled(::GetDlgItem(m_hWnd, id)) != FALSE; }
    // The preview area as the screen shows it.
    std::vector<COLORREF> preview(RECT &area)
    {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // Fills area for the caller, who needs its width to index the pixels: point (x, y) of the
        // area is element y * width + x. The redraw above is synchronous, so what is read is the
        // current state.
        previewRect(area);
        HDC dc = ::GetDC(m_hWnd);
        std::vector<COLORREF> pixels = QZTest::readPixels(dc, area);
        ::ReleaseDC(m_hWnd, dc);
        return pixels;
    }

    static const UINT_PTR kStepsTimer = 77;
    std::vector<COLORREF> colorAnswers; // consumed in order; empty: Cancel
    // One entry for each time the chooser is asked, cancelled or not.
    std::vector<bool> hadPictureWhenChoosing;
    std::vector<std::string> messages;

protected:
    // Answers in place of the modal chooser, which would wait for a user. It notes whether the
    // working picture still exists at that moment, before the dialog acts on the colour.
    bool chooseColor(COLORREF &chosen) override
    {
        hadPictureWhenChoosing.push_back(picture != nullptr);
        if (colorAnswers.empty())
            return false;
        chosen = colorAnswers.front();
        colorAnswers.erase(colorAnswers.begin());
        return true;
    }
    void showMessage(const char *text) override { messages.push_back(text); }

private:
    std::function<void(ScriptedBackground &)> steps_;
    int close_;
};

// Returns the first HTML part, cut to its textLength(), or an empty string when the document
// yields none.
std::string htmlOf(const FHText &doc)
{
    QZ::Array<MailPart> parts;
    doc.toHtml(parts, true, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < parts.size(); ++i)
        if (parts[i].type == MailPart::Html)
            return std::string(static_cast<const char *>(parts[i].data.data), parts[i].textLength());
    return std::string();
}

// A document with a colour and a picture of its own.
struct PaintedDocument {
    // The tests compare the document's background with this raw pointer to see that it is the same
    // object, not an equal copy. The green 0x00ff00 reads the same in RGB and in BGR byte order.
    PaintedDocument()
    {
        doc.setBackgroundColor(0x00ff00);
        picture = new FHText::ContBitmap();
        doc.setBackground(picture, true);
    }
    FHText doc;
    FHText::ContBitmap *picture;
};

// A document without a colour holds -1 while the preview shows white. OK must not write that
// displayed white back, or an untouched document would gain a colour, an undo entry and the
// modified flag.
TEST(BackgroundDialog, OkWithoutAChangeLeavesTheDocumentAlone)
{
    FakeHost host;
    FHText plain;
    std::vector<COLORREF> pixels;
    RECT area;
    std::string caption;
    ScriptedBackground dialog(&plain, [&](ScriptedBackground &d) {
        char text[64] = {};
        ::GetWindowTextA(d.m_hWnd, text, sizeof text);
        caption = text;
        pixels = d.preview(area);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(caption, "背景の設定");
    EXPECT_EQ(plain.backgroundColor, -1);
    EXPECT_EQ(plain.background, nullptr);
    EXPECT_EQ(plain.undoList.count, 0);
    EXPECT_FALSE(plain.modified);
    // A white preview inside its frame (the default pen: black).
    const int w = area.right - area.left, h = area.bottom - area.top;
    ASSERT_GT(w, 10);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w * h));
    // Element 0 is the top left corner and so lies on the frame. The next check takes the middle
    // pixel, at row h / 2 and column w / 2.
    EXPECT_EQ(pixels[0], RGB(0, 0, 0));
    EXPECT_EQ(pixels[static_cast<size_t>(h / 2) * w + w / 2], RGB(255, 255, 255));

    PaintedDocument painted;
    ScriptedBackground again(&painted.doc, nullptr);
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(painted.doc.backgroundColor, 0x00ff00);
    EXPECT_EQ(painted.doc.background, painted.picture);
    EXPECT_EQ(painted.doc.undoList.count, 0);
}

// Colour and picture change together but must make a single undo entry, so one undo() brings back
// both. It restores the very same picture object, which therefore has to stay alive while the undo
// list refers to it.
TEST(BackgroundDialog, ResetGivesWhiteWithoutPictureAsOneUndoStep)
{
    FakeHost host;
    PaintedDocument painted;
    FHText &doc = painted.doc;
    ScriptedBackground dialog(&doc, [](ScriptedBackground &d) { d.click(IDC_BG_RESET); });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The reset stores an explicit white, not the -1 of a document without a colour, and so the
    // HTML below carries a bgcolor.
    EXPECT_EQ(doc.backgroundColor, 0xffffff);
    EXPECT_EQ(doc.background, nullptr);
    EXPECT_EQ(doc.undoList.count, 1);
    EXPECT_NE(htmlOf(doc).find("bgcolor=\"#ffffff\""), std::string::npos) << htmlOf(doc);

    doc.undo();
    EXPECT_EQ(doc.backgroundColor, 0x00ff00);
    EXPECT_EQ(doc.background, painted.picture);
    doc.redo();
    EXPECT_EQ(doc.backgroundColor, 0xffffff);
    EXPECT_EQ(doc.background, nullptr);
}

// Both steps change the working state, and the drop after the reset leaves the dialog holding a
// new picture when Cancel arrives. The dialog must let go of that picture, hence the null check on
// it at the end.
TEST(BackgroundDialog, CancelLeavesTheDocumentAsItWas)
{
    FakeHost host;
    PaintedDocument painted;
    ScriptedBackground dialog(
        &painted.doc,
        [](ScriptedBackground &d) {
            d.click(IDC_BG_RESET);
            d.drop({"C:\\a\\pic.jpg"});
        },
        IDCANCEL);
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(painted.doc.backgroundColor, 0x00ff00);
    EXPECT_EQ(painted.doc.background, painted.picture);
    EXPECT_EQ(painted.doc.undoList.count, 0);
    EXPECT_EQ(dialog.picture, nullptr);
}

TEST(BackgroundDialog, AColourAfterAPictureDropsThePicture)
{
    FakeHost host;
    FHText doc;
    ScriptedBackground dialog(&doc, [](ScriptedBackground &d) {
        d.drop({"C:\\a\\pic.jpg"});
        d.click(IDC_BG_COLOR);
    });
    dialog.colorAnswers = {RGB(0, 0, 255)};
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Proves that the drop had really given a picture. Without this check the null background
    // below would also pass if the drop had been ignored.
    ASSERT_EQ(dialog.hadPictureWhenChoosing, std::vector<bool>{true});
    // The document keeps the COLORREF layout with blue in the high byte: RGB(0, 0, 255) is
    // 0x00ff0000, or 16711680. The cast matches the signed field, whose -1 means no colour.
    EXPECT_EQ(doc.backgroundColor, static_cast<int32_t>(RGB(0, 0, 255)));
    EXPECT_EQ(doc.background, nullptr);
}

// The reverse order of the test before: a colour chosen first survives a picture dropped after it,
// and OK stores both.
TEST(BackgroundDialog, APictureKeepsTheWorkingColourAndIsPreviewedTiled)
{
    FakeHost host;
    FHText doc;
    std::vector<COLORREF> pixels;
    RECT area;
    ScriptedBackground dialog(&doc, [&](ScriptedBackground &d) {
        d.click(IDC_BG_COLOR);
        d.drop({"C:\\a\\pic.jpg"});
        pixels = d.preview(area);
    });
    dialog.colorAnswers = {RGB(0, 0, 255)};
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(doc.backgroundColor, static_cast<int32_t>(RGB(0, 0, 255)));
    ASSERT_NE(doc.background, nullptr);
    FHText::ContBitmap &picture = *doc.background;
    EXPECT_STREQ(picture.path.c_str(), "C:\\a\\pic.jpg");
    EXPECT_EQ(picture.kind, FHText::ContBitmap::KindJpeg);
    EXPECT_EQ(picture.align, FHText::ContBitmap::AlignBottom);
    EXPECT_EQ(picture.displayWidth(), 24);
    EXPECT_EQ(picture.displayHeight(), 16);
    // The picture's colour over the whole interior, the frame around it.
    const int w = area.right - area.left, h = area.bottom - area.top;
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w * h));
    EXPECT_EQ(pixels[0], RGB(0, 0, 0));
    // Two points hug opposite inner corners and one is the centre. (25, 17) lies beyond a single
    // 24 by 16 copy, whether that is laid from the corner or from inside the one-pixel frame, so
    // it needs the next tile.
    for (const POINT p : {POINT{1, 1}, POINT{w / 2, h / 2}, POINT{w - 2, h - 2}, POINT{25, 17}}) {
        const COLORREF c = pixels[static_cast<size_t>(p.y) * w + p.x];
        EXPECT_NEAR(GetRValue(c), 200, 6) << p.x << "," << p.y;
        EXPECT_NEAR(GetGValue(c), 40, 6) << p.x << "," << p.y;
        EXPECT_NEAR(GetBValue(c), 40, 6) << p.x << "," << p.y;
    }
}

// In the second drop the dot belongs to the folder "a.b", not to the file name, so the first file
// has no extension. The usable second file must not be tried in its stead.
TEST(BackgroundDialog, OfDroppedFilesOnlyTheFirstCountsAndOneWithoutExtensionNothing)
{
    FakeHost host;
    FHText doc;
    ScriptedBackground first(&doc, [](ScriptedBackground &d) { d.drop({"C:\\a\\one.jpg", "C:\\a\\two.jpg"}); });
    ASSERT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(host.reads, std::vector<std::string>{"C:\\a\\one.jpg"});
    ASSERT_NE(doc.background, nullptr);
    EXPECT_STREQ(doc.background->path.c_str(), "C:\\a\\one.jpg");

    host.reads.clear();
    FHText other;
    ScriptedBackground bare(&other,
                            [](ScriptedBackground &d) { d.drop({"C:\\a.b\\picture", "C:\\a\\two.jpg"}); });
    ASSERT_EQ(bare.DoModal(), IDOK);
    EXPECT_TRUE(host.reads.empty());
    EXPECT_EQ(other.background, nullptr);
    EXPECT_EQ(other.undoList.count, 0);
}

TEST(BackgroundDialog, ReadFailuresChangeNothingAndShowOnlyTheLibrarysText)
{
    struct Case {
        EditorHost::ReadResult result;
        const char *message;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {EditorHost::ReadLibraryError, "読めない形式です", {"読めない形式です"}},
        {EditorHost::ReadLibraryError, "", {}},
        {EditorHost::ReadFailed, "", {}},
    };
    // A new host and document for each case, so no message, read or undo entry carries over.
    // Comparing whole vectors also catches an empty message box, which would appear as one empty
    // string.
    for (const Case &c : cases) {
        FakeHost host;
        host.result = c.result;
        host.message = c.message;
        FHText doc;
        ScriptedBackground dialog(&doc, [](ScriptedBackground &d) { d.drop({"C:\\a\\bad.jpg"}); });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.messages, c.shown) << c.message;
        EXPECT_EQ(doc.background, nullptr);
        EXPECT_EQ(doc.undoList.count, 0);
    }
}

TEST(BackgroundDialog, ThePictureButtonKeepsOrMovesTheBackgroundFolder)
{
    struct Case {
        const char *chosen;
        const char *folderAfter;
    };
    // A picture in a drive's root leaves the folder alone; one in a subfolder moves it there. In
    // "C:\表.jpg" a search by single bytes would take the second byte of 表 for the last separator
    // and store a broken folder, so the search must step by whole characters.
    const Case cases[] = {
        {"C:\\x.jpg", "D:\\bg\\"},
        {"C:\\a\\x.jpg", "C:\\a\\"},
        {"C:\\a\\b\\x.jpg", "C:\\a\\b\\"},
        // The second byte of 表 is a backslash.
        {"C:\\表\\x.jpg", "C:\\表\\"},
        {"C:\\表.jpg", "D:\\bg\\"},
    };
    for (const Case &c : cases) {
        FakeHost host;
        host.chosen = c.chosen;
        FHText doc;
        bool enabledAfter = false;
        bool focusInside = false;
        // The focus is cleared before the click, so finding it inside the dialog afterwards shows
        // that the dialog took it back once the choice was over.
        ScriptedBackground dialog(&doc, [&](ScriptedBackground &d) {
            ::SetFocus(nullptr);
            d.click(IDC_BG_PICTURE);
            enabledAfter = ::IsWindowEnabled(d.m_hWnd) != FALSE;
            const HWND focus = ::GetFocus();
            focusInside = focus && (focus == d.m_hWnd || ::IsChild(d.m_hWnd, focus));
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(host.folder, c.folderAfter) << c.chosen;
        EXPECT_EQ(host.dialogTitle, "背景に敷き詰める画像ファイルを開く");
        // The chooser starts in the folder as it was before this choice, even in the cases that
        // move it.
        EXPECT_EQ(host.dialogFolder, "D:\\bg\\");
        EXPECT_FALSE(host.ownerEnabledDuringChoice);
        EXPECT_TRUE(enabledAfter);
        EXPECT_TRUE(focusInside);
        ASSERT_NE(doc.background, nullptr) << c.chosen;
        EXPECT_STREQ(doc.background->path.c_str(), c.chosen);
    }

    // Nothing chosen: the folder, the document and the dialog as they were.
    FakeHost host;
    FHText doc;
    bool enabledAfter = false;
    ScriptedBackground dialog(&doc, [&](ScriptedBackground &d) {
        d.click(IDC_BG_PICTURE);
        enabledAfter = ::IsWindowEnabled(d.m_hWnd) != FALSE;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(host.folder, "D:\\bg\\");
    EXPECT_TRUE(host.reads.empty());
    EXPECT_EQ(doc.undoList.count, 0);
}

TEST(BackgroundDialog, ASingleJobStartRefusesPicturesButTakesColours)
{
    FakeHost host;
    host.mode = 1;
    FHText doc;
    // Each flag starts opposite to the value expected in this first run, so steps that never ran
    // would fail the test.
    bool pictureButton = true, colorButton = false;
    LONG exStyle = 0;
    ScriptedBackground dialog(&doc, [&](ScriptedBackground &d) {
        pictureButton = d.enabled(IDC_BG_PICTURE);
        colorButton = d.enabled(IDC_BG_COLOR);
        exStyle = ::GetWindowLongA(d.m_hWnd, GWL_EXSTYLE);
        // Sent straight to the window, this message arrives even though the dialog does not accept
        // files from the shell. The handler itself has to refuse it, which the empty reads list
        // confirms.
        d.drop({"C:\\a\\pic.jpg"});
        d.click(IDC_BG_COLOR);
    });
    dialog.colorAnswers = {RGB(10, 20, 30)};
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(pictureButton);
    EXPECT_TRUE(colorButton);
    EXPECT_EQ(exStyle & WS_EX_ACCEPTFILES, 0);
    EXPECT_TRUE(host.reads.empty());
    EXPECT_EQ(doc.background, nullptr);
    EXPECT_EQ(doc.backgroundColor, static_cast<int32_t>(RGB(10, 20, 30)));

    // Installed over the first host, which is still alive, so the second dialog sees mode 0 and
    // the earlier result is shown to depend on the mode.
    FakeHost normal;
    FHText other;
    ScriptedBackground open(&other, [&](ScriptedBackground &d) {
        exStyle = ::GetWindowLongA(d.m_hWnd, GWL_EXSTYLE);
        pictureButton = d.enabled(IDC_BG_PICTURE);
    });
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_TRUE(pictureButton);
    EXPECT_NE(exStyle & WS_EX_ACCEPTFILES, 0);
}

// With no colorAnswers the chooser reports Cancel. An accepted colour would have dropped the
// picture, so the picture may be given up only after the chooser has returned true.
TEST(BackgroundDialog, ACancelledColourChoiceChangesNothing)
{
    FakeHost host;
    PaintedDocument painted;
    ScriptedBackground dialog(&painted.doc, [](ScriptedBackground &d) { d.click(IDC_BG_COLOR); });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(painted.doc.background, painted.picture);
    EXPECT_EQ(painted.doc.undoList.count, 0);
}

} // namespace

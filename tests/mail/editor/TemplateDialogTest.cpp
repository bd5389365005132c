// The template dialog run modally under Wine over folders of documents, the
// program's side faked: the listing's order and captions, an empty folder,
// previews that are missing or broken (read once), quick selections leaving
// one large preview, a folder change while the loader works (with delays in
// its reads), the folder written back, scrolling, and a picture of it.
#include "mail/editor/CDialogTemplate.h"
#include "mail/editor/EditorHost.h"
#include "tests/mail/editor/EditorTestKit.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The program's side: document heads by file name (after the last
// backslash), reads counted, each read delayed when asked.
class FakeHost : public EditorHost {
public:
    // Installs itself as the program's host and keeps the one it replaces for the destructor to
    // put back. The tests declare it first, so it is destroyed last, after the dialog that calls
    // it.
    FakeHost() { previous_ = install(this); }
    ~FakeHost() override { install(previous_); }

    int programMode() override { return 0; }
    QZ::String backgroundFolder() override { return QZ::String(); }
    void setBackgroundFolder(const char *) override {}
    bool openPictureFile(void *, const char *, const char *, QZ::String &) override { return false; }
    ReadResult readPicture(const char *, QZ::SkinPlane8 &, QZ::SkinPlane8 &, QZ::SkinPlane8 &,
                           QZ::String &) override
    {
        return ReadFailed;
    }
    int pickFolder(void *, const char *title, const char *start, QZ::String &f) override
    {
        pickTitle = title;
        pickStart = start;
        if (picked.empty())
            return 0;
        f = picked.c_str();
        return 1;
    }
    // Answers for a document by its bare file name. A name without an entry in previews still
    // succeeds, with its name as subject and preview left untouched: a document that carries no
    // picture.
    bool readDocumentHeader(const char *path, QZ::AlignedBuf &preview, QZ::String &subject) override
    {
        std::string name = path;
        name = name.substr(name.rfind('\\') + 1);
        std::string bytes;
        {
            // The dialog's loader reads on its own thread while the test may ask readsOf. The lock
            // covers just the maps and is released before the delay, so a slow read does not hold
            // up the test.
            std::lock_guard<std::mutex> lock(m);
            ++reads[name];
            bytes = previews[name];
        }
        // Raised around the delay, so that a test can wait for the loader to be in the middle of a
        // read and act there.
        inRead = true;
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        inRead = false;
        subject = name.c_str();
        if (!bytes.empty()) {
            preview.allocBytes(static_cast<int>(bytes.size()));
            std::memcpy(preview.data, bytes.data(), bytes.size());
        }
        return true;
    }
    int readsOf(const std::string &name)
    {
        std::lock_guard<std::mutex> lock(m);
        return reads[name];
    }

    std::mutex m;
    std::map<std::string, std::string> previews;
    std::map<std::string, int> reads;
    std::atomic<int> delayMs{0};
    std::atomic<bool> inRead{false};
    std::string picked, pickTitle, pickStart;

private:
    EditorHost *previous_;
};

// Runs the steps once the dialog shows, then sends the closing command.
class ScriptedTemplate : public CDialogTemplate {
public:
    ScriptedTemplate(QZ::String &f, std::function<void(ScriptedTemplate &)> steps, int close = IDCANCEL)
        : CDialogTemplate(f), steps_(std::move(steps)), close_(close)
    {
    }
    BOOL OnInitDialog() override
    {
        const BOOL result = CDialogTemplate::OnInitDialog();
        // The window is not yet visible during OnInitDialog, so the steps wait for a timer, which
        // runs inside DoModal's message loop.
        SetTimer(kStepsTimer, 10, nullptr);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == kStepsTimer) {
            if (!::IsWindowVisible(m_hWnd))
                return 0;
            // The steps pump messages themselves, so a timer left running would enter them a
            // second time from within.
            KillTimer(kStepsTimer);
            if (steps_)
                steps_(*this);
            // Posted, so the command is handled after this call has returned; the close chosen in
            // the constructor then decides DoModal's result, unless a step has already ended the
            // dialog.
            PostMessage(WM_COMMAND, close_);
            return 0;
        }
        return CDialogTemplate::WindowProc(message, wParam, lParam);
    }

    // Pumps the dialog's messages (painting queues cells) until the test
    // holds or two seconds pass.
    bool pumpUntil(const std::function<bool()> &test, int rounds = 400)
    {
        // Repaint, handle what is waiting, then ask: the test sees the effect of this round's
        // messages. A round sleeps 5 ms, so 400 rounds last at least 2 s and 30 rounds 150 ms.
        for (int i = 0; i < rounds; ++i) {
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            if (test())
                return true;
            ::Sleep(5);
        }
        return false;
    }
    int stateOf(int row)
    {
        // mutex_ guards the cells against the loader's thread. It cannot be taken twice by one
        // thread, so a caller must not hold it; row has to be a valid index.
        std::lock_guard<std::mutex> lock(mutex_);
        return cells[row]->state;
    }
    bool allThumbnails()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // True for an empty list. StateThumbnail means the loader is done with the cell, not that
        // there is a picture: a cell with a broken preview gets there too.
        for (Cell *c : cells)
            if (c->state != StateThumbnail)
                return false;
        return true;
    }
    bool hasBitmap(int row)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return cells[row]->bitmap != nullptr;
    }
    // A click on the row's cell (scrolled into view first).
    void clickRow(int row)
    {
        // top is the row's place in the whole column. With cells 120 high, a grid of 400 and no
        // scrolling yet, row 3 runs from 360 to 480, past the grid's end, and is scrolled to. y is
        // worked out from scrollPos afterwards, so it is right wherever the scroll stopped.
        const int top = row * CellHeight;
        if (top < scrollPos || top + CellHeight > scrollPos + gridHeight())
            scrollTo(top);
        const int y = gridRect.top + top - scrollPos + 10;
        ::SendMessageA(m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(gridRect.left + 20, y));
        ::SendMessageA(m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(gridRect.left + 20, y));
    }
    bool largeShown()
    {
        // Settled means more than a large cell in place: no earlier copy waits in deletions_ and
        // no request is open. The null test comes first, as there may be no large cell yet.
        std::lock_guard<std::mutex> lock(mutex_);
        return largeCell && largeCell->state == StateLarge && deletions_.size() == 0 && !largeRequest_;
    }
    void vscroll(int code, int pos = 0)
    {
        ::SendMessageA(m_hWnd, WM_VSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(scrollBar));
    }
    using CDialogTemplate::gridHeight;

    static const UINT_PTR kStepsTimer = 78;

private:
    std::function<void(ScriptedTemplate &)> steps_;
    int close_;
};

// A folder of documents named as given (the content does not matter: the
// fake host answers for it).
struct Folder {
    explicit Folder(const std::vector<std::string> &names)
    {
        for (const std::string &n : names)
            QZTest::writeFileBytes(dir.file(n), "ftx");
        path = dir.path();
        if (path.empty() || path.back() != '\\')
            path += '\\';
    }
    QZTest::TempDir dir;
    std::string path;
};

std::vector<std::string> names(const CDialogTemplate &d)
{
    std::vector<std::string> out;
    for (CDialogTemplate::Cell *c : d.cells) {
        const std::string p = c->path.c_str();
        out.push_back(p.substr(p.rfind('\\') + 1));
    }
    return out;
}

// Byte order puts 'C' (0x43) and 'Z' (0x5A) before 'a' (0x61) and 'b' (0x62), and the name
// starting with 0x82 last. notes.txt is not a .ftx file and is left out, so five of the six are
// listed.
TEST(TemplateDialog, NamesInByteOrderWithCaptionsCutAtTheFirstDot)
{
    FakeHost host;
    // (Names that differ only in case are one file here.)
    Folder folder({"b.ftx", "a.x.y.ftx", "C.ftx", "\x82\xa0.ftx", "notes.txt", "Z1.ftx"});
    host.previews["b.ftx"] = EditorTest::jpegOf(256, 96);
    host.previews["C.ftx"] = EditorTest::jpegOf(64, 200);
    host.previews["Z1.ftx"] = EditorTest::jpegOf(40, 30);
    QZ::String f = folder.path.c_str();
    std::vector<std::string> listed;
    std::string caption, edit;
    bool okEnabled = true, loaded = false;
    std::vector<std::pair<int, int>> sizes;
    int largeW = 0;
    ScriptedTemplate dialog(f, [&](ScriptedTemplate &d) {
        listed = names(d);
        char text[260] = {};
        ::GetWindowTextA(d.m_hWnd, text, sizeof text);
        caption = text;
        ::GetDlgItemTextA(d.m_hWnd, IDC_TPL_FOLDER, text, sizeof text);
        edit = text;
        okEnabled = ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDOK)) != FALSE;
        // Only the first four rows are waited for: painting queues cells, and the fifth may lie
        // below the visible part.
        loaded = d.pumpUntil([&] {
            for (int r = 0; r < 4; ++r)
                if (d.stateOf(r) != CDialogTemplate::StateThumbnail)
                    return false;
            return true;
        });
        // Expected sizes, in row order: C.ftx, 64 x 200, is held by the height, 64 * 96 / 200 = 30
        // wide; Z1.ftx fits at 40 x 30; a.x.y.ftx has no preview and stays 0 x 0; b.ftx, 256 x 96,
        // is held by the width, 96 * 128 / 256 = 48 high.
        for (int r = 0; r < 4; ++r)
            sizes.emplace_back(d.cells[r]->width, d.cells[r]->height);
        d.clickRow(3);
        largeW = d.pumpUntil([&] { return d.largeShown(); }) ? d.largeCell->width : -1;
        QZTest::screenshot("templates.png", d.m_hWnd);
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(listed, (std::vector<std::string>{"C.ftx", "Z1.ftx", "a.x.y.ftx", "b.ftx", "\x82\xa0.ftx"}));
    EXPECT_EQ(caption, "開く");
    EXPECT_EQ(edit, folder.path);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(loaded);
    // Fitted into 128 x 96, never enlarged.
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{30, 96}, {40, 30}, {0, 0}, {128, 48}}));
    // The large preview is the picture's own size when it fits.
    EXPECT_EQ(largeW, 256);
    EXPECT_STREQ(CDialogTemplate::captionOf("C:\\d\\a.x.y.ftx").c_str(), "a");
    // 0x95 0x5C is one character in code page 932 whose second byte equals a backslash. Taking it
    // for a separator would leave an empty caption.
    EXPECT_STREQ(CDialogTemplate::captionOf("C:\\d\\\x95\\.ftx").c_str(), "\x95\\");
    EXPECT_STREQ(CDialogTemplate::captionOf("plain").c_str(), "plain");
}

TEST(TemplateDialog, AnEmptyFolderDisablesOkAndTheScrollBar)
{
    FakeHost host;
    Folder folder({"other.txt"});
    QZ::String f = folder.path.c_str();
    bool ok = true, bar = true;
    int rows = -1;
    ScriptedTemplate dialog(f, [&](ScriptedTemplate &d) {
        rows = d.cells.size();
        ok = ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDOK)) != FALSE;
        bar = ::IsWindowEnabled(d.scrollBar) != FALSE;
        // A click in the empty column selects nothing.
        d.clickRow(0);
        ok = ok || ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, IDOK)) != FALSE;
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(bar);
    EXPECT_EQ(dialog.selected, -1);
}

TEST(TemplateDialog, MissingAndBrokenPreviewsShowEmptyBoxesAndAreReadOnce)
{
    FakeHost host;
    Folder folder({"a.ftx", "b.ftx", "c.ftx"});
    // Three ways to have no picture: a.ftx has no entry, b.ftx opens like a JPEG and goes on as
    // plain text, c.ftx is a real JPEG cut after 40 bytes.
    host.previews["b.ftx"] = "\xff\xd8\xff broken";
    host.previews["c.ftx"] = EditorTest::jpegOf(20, 20).substr(0, 40);
    QZ::String f = folder.path.c_str();
    bool loaded = false, anyBitmap = true;
    ScriptedTemplate dialog(f, [&](ScriptedTemplate &d) {
        loaded = d.pumpUntil([&] { return d.allThumbnails(); });
        // More paints after loading queue nothing again.
        d.pumpUntil([] { return false; }, 30);
        // The 30 rounds above repaint the whole dialog each time. A failed cell that still looked
        // unread would be queued again, and its count in readsOf would pass 1.
        anyBitmap = d.hasBitmap(0) || d.hasBitmap(1) || d.hasBitmap(2);
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(anyBitmap);
    for (const char *n : {"a.ftx", "b.ftx", "c.ftx"})
        EXPECT_EQ(host.readsOf(n), 1) << n;
}

TEST(TemplateDialog, QuickSelectionsLeaveOneLargePreview)
{
    FakeHost host;
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i) {
        files.push_back("t" + std::to_string(i) + ".ftx");
        // The width marks the file: 300 + i makes the preview of t3.ftx 303 wide, so largeW tells
        // whose picture ended up in the large box.
        host.previews[files.back()] = EditorTest::jpegOf(300 + i, 200);
    }
    Folder folder(files);
    QZ::String f = folder.path.c_str();
    host.delayMs = 20;
    bool settled = false;
    int liveAfter = -1;
    CDialogTemplate::Cell *large = nullptr, *again = nullptr;
    std::string largePath;
    int largeW = 0;
    ScriptedTemplate dialog(
        f,
        [&](ScriptedTemplate &d) {
            for (int row : {0, 1, 2, 5, 3})
                d.clickRow(row);
            settled = d.pumpUntil([&] { return d.largeShown(); });
            liveAfter = CDialogTemplate::Cell::live;
            large = d.largeCell;
            largePath = d.largeCell->path.c_str();
            largeW = d.largeCell->width;
            // The same row again: nothing new.
            d.clickRow(3);
            again = d.largeCell;
        },
        IDOK);
    // Cell::live is shared by all dialogs, so the test compares with the count before this one
    // fills its column.
    const int before = CDialogTemplate::Cell::live;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(settled);
    // The column's cells and the one large copy; the earlier copies gone.
    EXPECT_EQ(liveAfter, before + 8 + 1);
    EXPECT_EQ(again, large);
    EXPECT_EQ(largePath, folder.path + "t3.ftx");
    EXPECT_EQ(largeW, 303); // the large box is wider than the picture
    EXPECT_STREQ(dialog.selectedPath.c_str(), (folder.path + "t3.ftx").c_str());
}

TEST(TemplateDialog, AFolderChangeWhileLoadingLeavesTheLoadersCellToTheLoader)
{
    FakeHost host;
    std::vector<std::string> many, few;
    for (int i = 0; i < 6; ++i)
        many.push_back("old" + std::to_string(i) + ".ftx");
    few = {"new0.ftx", "new1.ftx"};
    for (const std::string &n : many)
        host.previews[n] = EditorTest::jpegOf(60, 40);
    for (const std::string &n : few)
        host.previews[n] = EditorTest::jpegOf(50, 50);
    Folder first(many), second(few);
    host.picked = second.path.substr(0, second.path.size() - 1); // the picker gives it without the backslash
    // 80 ms keeps the loader inside a read long enough for the browse click to arrive during it.
    host.delayMs = 80;
    QZ::String f = first.path.c_str();
    const int before = CDialogTemplate::Cell::live;
    bool inRead = false, settled = false;
    int liveDuring = -1, liveAfter = -1;
    std::vector<std::string> listed;
    {
    // The dialog lives in a block of its own, so the last check can count the cells after its
    // destructor has run.
    ScriptedTemplate dialog(f, [&](ScriptedTemplate &d) {
        inRead = d.pumpUntil([&] { return host.inRead.load(); });
        ::SendMessageA(::GetDlgItem(d.m_hWnd, IDC_TPL_BROWSE), BM_CLICK, 0, 0);
        // BM_CLICK is sent, so the new folder has been listed when it returns. Of the six old
        // cells five are gone and the one in the loader's hands remains, next to the two new ones.
        liveDuring = CDialogTemplate::Cell::live;
        listed = names(d);
        host.delayMs = 5;
        // Loaded thumbnails alone do not end the wait: the loader also has to give up the old
        // cell, which brings the count from before + 3 down to before + 2.
        settled = d.pumpUntil([&] { return d.allThumbnails() && CDialogTemplate::Cell::live == before + 2; });
        liveAfter = CDialogTemplate::Cell::live;
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(inRead);
    // The cell being read outlives the scan, in the deletion list.
    EXPECT_EQ(liveDuring, before + 2 + 1);
    EXPECT_TRUE(settled);
    EXPECT_EQ(liveAfter, before + 2);
    EXPECT_EQ(listed, few);
    EXPECT_EQ(host.pickTitle, "フォルダの指定");
    EXPECT_EQ(host.pickStart, first.path);
    // Cancel wrote the folder last shown back, ended with a backslash.
    EXPECT_STREQ(f.c_str(), second.path.c_str());
    }
    EXPECT_EQ(CDialogTemplate::Cell::live, before);
}

TEST(TemplateDialog, ScrollingMovesByRowsAndHalfPagesWithinTheRange)
{
    FakeHost host;
    std::vector<std::string> files;
    for (int i = 0; i < 10; ++i)
        files.push_back("s" + std::to_string(i) + ".ftx");
    Folder folder(files);
    QZ::String f = folder.path.c_str();
    std::vector<int> positions;
    int grid = 0, barPos = -1;
    bool bar = false;
    ScriptedTemplate dialog(f, [&](ScriptedTemplate &d) {
        grid = d.gridHeight();
        bar = ::IsWindowEnabled(d.scrollBar) != FALSE;
        d.vscroll(SB_LINEDOWN);
        positions.push_back(d.scrollPos);
        d.vscroll(SB_PAGEDOWN);
        positions.push_back(d.scrollPos);
        d.vscroll(SB_LINEUP);
        positions.push_back(d.scrollPos);
        d.vscroll(SB_BOTTOM);
        positions.push_back(d.scrollPos);
        d.vscroll(SB_LINEDOWN);
        positions.push_back(d.scrollPos);
        d.vscroll(SB_THUMBTRACK, 50);
        positions.push_back(d.scrollPos);
        d.vscroll(SB_TOP);
        positions.push_back(d.scrollPos);
        d.vscroll(SB_LINEUP);
        positions.push_back(d.scrollPos);
        RECT r;
        ::GetWindowRect(d.scrollBar, &r);
        // WM_MOUSEWHEEL carries screen coordinates, unlike the button messages, so the point in
        // the grid is converted. A negative delta is a turn toward the user, which scrolls down.
        POINT over = {d.gridRect.left + 10, d.gridRect.top + 10};
        ::ClientToScreen(d.m_hWnd, &over);
        ::SendMessageA(d.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(over.x, over.y));
        positions.push_back(d.scrollPos);
        ::SendMessageA(d.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(over.x, over.y));
        positions.push_back(d.scrollPos);
        d.vscroll(SB_LINEDOWN);
        barPos = ::GetScrollPos(d.scrollBar, SB_CTL);
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_GT(grid, 120);
    EXPECT_TRUE(bar);
    // Ten cells of 120 make 1200. With a grid of 400 the end is 800 and the expected positions are
    // 120, 320, 200, 800, 800, 50, 0, 0, 120, 0.
    const int end = 10 * 120 - grid;
    EXPECT_EQ(positions, (std::vector<int>{120, 120 + grid / 2, grid / 2, end, end, 50, 0, 0, 120, 0}));
    EXPECT_EQ(barPos, 120);
}

} // namespace

namespace {

TEST(TemplateDialog, ADoubleClickInTheColumnWithASelectionIsOk)
{
    FakeHost host;
    Folder folder({"one.ftx"});
    QZ::String f = folder.path.c_str();
    bool stillOpen = false;
    ScriptedTemplate dialog(f, [&](ScriptedTemplate &d) {
        const LPARAM below = MAKELPARAM(d.gridRect.left + 20, d.gridRect.top + 200);
        // Nothing selected yet: the double click does nothing.
        ::SendMessageA(d.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, below);
        stillOpen = ::IsWindowVisible(d.m_hWnd) != FALSE && d.selected == -1;
        d.clickRow(0);
        ::SendMessageA(d.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(d.gridRect.left + 20, d.gridRect.top + 10));
    });
    // The steps close with IDCANCEL, so IDOK can only come from the double click.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_STREQ(dialog.selectedPath.c_str(), (folder.path + "one.ftx").c_str());
}

} // namespace

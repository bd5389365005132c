// The folder watcher on temporary folders: what it refuses, that it keeps a
// running watch, that stopping leaves nothing behind, and the reload that a
// burst of changes causes in the thumbnail list.
#include "controls/FolderWatcher.h"

#include "controls/ShellThumbnailCtrl.h"
#include "tests/controls/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr UINT kReport = WM_APP + 7;

// A window that counts the reports it receives.
class ReportWindow : public CWnd {
public:
    ReportWindow() { CreateEx(0, nullptr, "watch", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr); }
    ~ReportWindow() override { DestroyWindow(); }
    LRESULT OnReport(WPARAM wParam, LPARAM lParam)
    {
        ++reports;
        lastWParam = wParam;
        lastText = lParam ? reinterpret_cast<const char *>(lParam) : "";
        return 0;
    }
    int reports = 0;
    WPARAM lastWParam = 0;
    std::string lastText;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReportWindow, CWnd)
ON_MESSAGE(kReport, OnReport)
END_MESSAGE_MAP()

TEST(FolderWatcher, RefusesWhatItCannotWatch)
{
    ReportWindow window;
    ShellTest::Folder folder;
    const std::string file = folder.file("file.txt");
    ShellTest::touchFile(file);
    FFolderWatcher watcher;
    EXPECT_FALSE(watcher.Watch(nullptr, folder.path.c_str(), false, false, kReport, 0));
    EXPECT_FALSE(watcher.Watch(window.m_hWnd, "C", false, false, kReport, 0));
    EXPECT_FALSE(watcher.Watch(window.m_hWnd, folder.file("missing").c_str(), false, false, kReport, 0));
    EXPECT_FALSE(watcher.Watch(window.m_hWnd, file.c_str(), false, false, kReport, 0));
    EXPECT_FALSE(watcher.isWatching());
    EXPECT_FALSE(watcher.Stop());
    // A drive root is watched without a search for it.
    EXPECT_TRUE(watcher.Watch(window.m_hWnd, "C:\\", false, true, kReport, 0));
    EXPECT_EQ(std::string(watcher.path()), "C:\\");
    EXPECT_TRUE(watcher.Stop());
}

TEST(FolderWatcher, ReportsChangesAndKeepsARunningWatch)
{
    ReportWindow window;
    ShellTest::Folder folder;
    FFolderWatcher watcher;
    ASSERT_TRUE(watcher.Watch(window.m_hWnd, (folder.path + "\\").c_str(), false, false, kReport, 42));
    EXPECT_EQ(std::string(watcher.path()), folder.path + "\\");
    const DWORD thread = watcher.threadId();
    const DWORD handles = ShellTest::handleCount();
    // The same watch, the path written without its separator and in
    // capitals: kept.
    CString upper(folder.path.c_str());
    upper.MakeUpper();
    EXPECT_TRUE(watcher.Watch(window.m_hWnd, upper, false, false, kReport, 42));
    EXPECT_EQ(watcher.threadId(), thread);
    EXPECT_EQ(ShellTest::handleCount(), handles);
    // Another wParam is another watch.
    EXPECT_TRUE(watcher.Watch(window.m_hWnd, folder.path.c_str(), false, false, kReport, 43));
    EXPECT_NE(watcher.threadId(), thread);

    ShellTest::makeFolder(folder.file("new"));
    EXPECT_TRUE(ShellTest::pumpUntil([&] { return window.reports > 0; }, 5000));
    EXPECT_EQ(window.lastWParam, 43u);
    EXPECT_EQ(window.lastText, folder.path + "\\");
    EXPECT_TRUE(watcher.Stop());
}

TEST(FolderWatcher, StopLeavesNoThreadAndNoHandle)
{
    ReportWindow window;
    ShellTest::Folder folder;
    FFolderWatcher watcher;
    // Once first, so that the system's own lazily made handles exist.
    ASSERT_TRUE(watcher.Watch(window.m_hWnd, folder.path.c_str(), true, false, kReport, 0));
    watcher.Stop();
    const DWORD handles = ShellTest::handleCount();
    const int threads = ShellTest::threadCount();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(watcher.Watch(window.m_hWnd, folder.path.c_str(), i % 2 == 0, false, kReport, 0));
        EXPECT_EQ(ShellTest::threadCount(), threads + 1);
        ASSERT_TRUE(watcher.Stop());
    }
    EXPECT_EQ(ShellTest::handleCount(), handles);
    EXPECT_EQ(ShellTest::threadCount(), threads);
}

// The list's parent: counts the items the list inserts (each reload inserts
// them all again).
class ListParent : public CWnd {
public:
    ListParent() { CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 700, 500, nullptr, nullptr); }
    ~ListParent() override { DestroyWindow(); }
    void OnInserted(NMHDR *, LRESULT *result)
    {
        ++inserted;
        *result = 0;
    }
    int inserted = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ListParent, CWnd)
ON_NOTIFY(LVN_INSERTITEM, 1, OnInserted)
END_MESSAGE_MAP()

TEST(FolderWatcher, ABurstOfChangesReloadsTheListOnceAfterTheLast)
{
    CoInitialize(nullptr);
    {
        ShellTest::ManualClock clock;
        ListParent parent;
        FShellThumbnailCtrl list;
        ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 600, 400), &parent, 1));
        list.SetThumbnailSize(64);
        ShellTest::Folder folder;
        LPITEMIDLIST where = findIDListByPath(folder.path.c_str(), nullptr);
        ASSERT_NE(where, nullptr);
        list.SetFolder(where);
        freeIDList(where);
        ASSERT_TRUE(list.watcher().isWatching());
        EXPECT_EQ(list.GetItemCount(), 0);

        for (int i = 0; i < 20; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "file%02d.txt", i);
            ShellTest::touchFile(folder.file(name));
        }
        // Reports come in until the burst is over; each restarts the timer.
        int seen = -1;
        for (int quiet = 0; quiet < 30;) {
            ShellTest::pump(20);
            quiet = clock.started == seen ? quiet + 1 : 0;
            seen = clock.started;
        }
        EXPECT_GE(clock.started, 1);
        ASSERT_EQ(clock.pending(), 1);
        EXPECT_EQ(clock.timers[0].id, 2u);
        EXPECT_EQ(clock.timers[0].milliseconds, 100u);
        EXPECT_EQ(parent.inserted, 0) << "nothing reloads before the timer fires";
        // Another timer of the list is ignored.
        list.SendMessage(WM_TIMER, 5);
        EXPECT_EQ(parent.inserted, 0);

        EXPECT_EQ(clock.fire(), 1);
        EXPECT_EQ(clock.pending(), 0);
        EXPECT_EQ(parent.inserted, 20);
        EXPECT_EQ(list.GetItemCount(), 20);
        list.DestroyWindow();
    }
    CoUninitialize();
}

} // namespace

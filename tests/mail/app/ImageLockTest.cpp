// The image bridge's one lock under Wine: loads on two threads never
// overlap, and the thread that holds it (in the modal open dialog) may
// take it again for a thumbnail.
#include "mail/app/FImageAccess.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class ImageLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        QZW32LIB::CFG_t cfg;
        ASSERT_TRUE(QZW32LIB::Init(cfg, "test", "test 1", 1089));
    }
    void TearDown() override { QZW32LIB::Exit(); }
};

// Every progress call of a load sleeps a little and records its thread.
std::mutex g_eventsMutex;
std::vector<int> g_events;

int slowProgress(int, void *data)
{
    {
        std::lock_guard<std::mutex> hold(g_eventsMutex);
        g_events.push_back(*static_cast<int *>(data));
    }
    Sleep(3);
    return 1;
}

TEST_F(ImageLock, LoadsOnTwoThreadsDoNotOverlap)
{
    const std::string path = QZTest::fixturePath("imagelib/jpeg_progressive.jpg");
    g_events.clear();
    std::atomic<int> loaded{0};
    auto load = [&](int id) {
        int tag = id;
        for (int round = 0; round < 3; ++round) {
            QZWData data;
            data.progress = slowProgress;
            data.progressData = &tag;
            if (FImageAccess().loadImage(path.c_str(), data) && data.block)
                ++loaded;
        }
    };
    std::thread a(load, 1), b(load, 2);
    a.join();
    b.join();
    EXPECT_EQ(loaded.load(), 6);
    // The calls of one load come together: the thread changes at most once
    // between two loads, never inside one; with six loads at most five
    // changes, and each run is a whole number of loads.
    ASSERT_FALSE(g_events.empty());
    std::vector<size_t> runs;
    size_t run = 1;
    for (size_t i = 1; i < g_events.size(); ++i) {
        if (g_events[i] != g_events[i - 1]) {
            runs.push_back(run);
            run = 0;
        }
        ++run;
    }
    runs.push_back(run);
    const size_t perLoad = g_events.size() / 6;
    ASSERT_EQ(g_events.size() % 6, 0u) << "every load reports as often";
    for (size_t r : runs)
        EXPECT_EQ(r % perLoad, 0u) << "a load was interrupted by the other thread's";
}

struct Search {
    const char *title;
    HWND found;
};

BOOL CALLBACK matchDialog(HWND w, LPARAM p)
{
    auto *s = reinterpret_cast<Search *>(p);
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    char cls[16] = {}, text[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, text, sizeof text);
    if (process == GetCurrentProcessId() && std::strcmp(cls, "#32770") == 0 &&
        (!s->title || std::strcmp(text, s->title) == 0)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND findOwnDialog(const char *title)
{
    Search search = {title, nullptr};
    EnumWindows(matchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

const char kTitle[] = "Lock test";
std::atomic<bool> g_thumbDone{false};
std::atomic<bool> g_thumbDuringDialog{false};
std::atomic<bool> g_thumbLoaded{false};

void CALLBACK thumbnailTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    g_thumbDuringDialog = findOwnDialog(kTitle) != nullptr;
    const std::string path = QZTest::fixturePath("imagelib/jpeg_rgb.jpg");
    QZWData data;
    g_thumbLoaded = FImageAccess().loadThumbnail(path.c_str(), 16, 16, data) && data.block;
    g_thumbDone = true;
}

TEST_F(ImageLock, ThumbnailFromATimerWhileTheDialogIsOpen)
{
    g_thumbDone = false;
    g_thumbDuringDialog = false;
    g_thumbLoaded = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> seen{false};
    // The user: waits for the dialog and, once the thumbnail is made (or
    // after ten seconds), cancels it.
    std::thread user([&] {
        for (int i = 0; i < 200 && !stop; ++i) {
            HWND dialog = findOwnDialog(kTitle);
            if (dialog)
                seen = true;
            if (dialog && g_thumbDone) {
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return;
            }
            Sleep(50);
        }
        while (!stop) {
            if (HWND dialog = findOwnDialog(nullptr))
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            Sleep(200);
        }
    });
    ASSERT_NE(SetTimer(nullptr, 0, 300, thumbnailTimer), 0u);
    ImageLIB::FileBuf buf;
    ImageLIB::FileDlg dlg;
    dlg.title = kTitle;
    int chosen = -1;
    try {
        chosen = FImageAccess().openFileDialog(buf, dlg);
    } catch (iXERR &e) {
        ADD_FAILURE() << "error " << e.code();
    }
    stop = true;
    user.join();
    EXPECT_TRUE(seen.load());
    EXPECT_EQ(chosen, 0);
    EXPECT_TRUE(g_thumbDone.load());
    EXPECT_TRUE(g_thumbDuringDialog.load());
    EXPECT_TRUE(g_thumbLoaded.load());
}

} // namespace

// The open dialog as a user answers it: a second thread finds the dialog by
// its title and presses OK (on the file name given) or Cancel.
#include "framework/bitmap/imageio/YImageAccess.h"
#include "tests/bitmap/imageio/PictureFiles.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace {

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

// A dialog of this process with the title (any title when none).
HWND findOwnDialog(const char *title)
{
    Search search = {title, nullptr};
    EnumWindows(matchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits up to ten seconds for this process's dialog of the title, then
// presses the button. Any dialog of the process found after that time is
// cancelled, so that a test that went wrong does not hang.
class Answer {
public:
    Answer(const char *title, int button)
        : worker([this, title, button] {
              for (int i = 0; i < 200 && !stop; ++i) {
                  if (HWND dialog = findOwnDialog(title)) {
                      found = true;
                      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
                      return;
                  }
                  Sleep(50);
              }
              while (!stop) {
                  if (HWND dialog = findOwnDialog(nullptr))
                      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                  Sleep(200);
              }
          })
    {
    }
    ~Answer()
    {
        stop = true;
        worker.join();
    }
    std::atomic<bool> found{false};
    std::atomic<bool> stop{false};

private:
    std::thread worker;
};

class OpenDialog : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(YImageAccess::initImageLibrary(dir.file("imagelib.ini").c_str())); }
    QZTest::TempDir dir;
};

TEST_F(OpenDialog, OkGivesTheChosenPathUnderTheDefaultTitle)
{
    const std::string path = dir.file("chosen.qzf");
    ImageioTest::writeQZFFile(path, 20, 10);
    CStringArray paths;
    paths.Add("kept");
    bool chosen = false;
    {
        Answer answer("ﾌｧｲﾙを開く", IDOK);
        chosen = YImageAccess::openFileDialog(paths, nullptr, nullptr, dir.path().c_str(), "chosen.qzf", 0);
        EXPECT_TRUE(answer.found);
    }
    EXPECT_TRUE(chosen);
    ASSERT_EQ(paths.GetSize(), 2);
    EXPECT_STREQ(paths[0], "kept");
    EXPECT_EQ(CString(paths[1]).CompareNoCase(path.c_str()), 0) << static_cast<LPCSTR>(paths[1]);
}

TEST_F(OpenDialog, CancelChoosesNothing)
{
    CStringArray paths;
    bool chosen = true;
    {
        Answer answer("写真を選ぶ", IDCANCEL);
        chosen = YImageAccess::openFileDialog(paths, nullptr, "写真を選ぶ", dir.path().c_str(), nullptr, 0);
        EXPECT_TRUE(answer.found);
    }
    EXPECT_FALSE(chosen);
    EXPECT_EQ(paths.GetSize(), 0);
}

} // namespace

// The open dialog under the common dialog library (Windows tree, with a
// display): a helper thread answers it as a user would, by cancelling or
// by typing file names and pressing OK.
#include "platform/imagelib/QZW32Lib.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

const char kTitle[] = "画像のテスト";

// Waits for the dialog, then types `names` (none: cancels) and presses OK.
class Answer {
 public:
  explicit Answer(std::string names) : names_(std::move(names)), t_([this] { run(); }) {}
  ~Answer() { t_.join(); }
  bool found() const { return found_; }

 private:
  void run() {
    for (int i = 0; i < 400 && !found_; ++i) {
      HWND dlg = FindWindowA(nullptr, kTitle);
      if (!dlg) {
        Sleep(25);
        continue;
      }
      found_ = true;
      if (names_.empty()) {
        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
      } else {
        SendMessageA(dlg, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(names_.c_str()));
        PostMessageA(dlg, WM_COMMAND, IDOK, 0);
      }
    }
  }
  std::string names_;
  std::atomic<bool> found_{false};
  std::thread t_;
};

class ImageLibOpenDialog : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(QZW32LIB::Init(QZW32LIB::CFG_t(), "test", "test 1", 1089)); }
  int open(const std::string& folder, const std::string& answer, ImageLIB::FileBuf& buf) {
    ImageLIB lib;
    ImageLIB::FileIO list;
    ImageLIB::FileDlg dlg;
    dlg.title = kTitle;
    dlg.folder = folder.c_str();
    Answer a(answer);
    const int n = lib.openDlg(nullptr, dlg, buf, list);
    EXPECT_TRUE(a.found());
    return n;
  }
};

TEST_F(ImageLibOpenDialog, CancelChoosesNothing) {
  QZTest::TempDir dir;
  ImageLIB::FileBuf buf;
  EXPECT_EQ(open(dir.path(), "", buf), 0);
  EXPECT_EQ(buf.num(), 0);
}

TEST_F(ImageLibOpenDialog, SeveralFilesComeBackAsFullPaths) {
  QZTest::TempDir dir;
  QZTest::writeFileBytes(dir.file("a.png"), "x");
  QZTest::writeFileBytes(dir.file("b.jpg"), "x");
  ImageLIB::FileBuf buf;
  ASSERT_EQ(open(dir.path(), "\"a.png\" \"b.jpg\"", buf), 2);
  std::string got[2] = {buf[0], buf[1]};
  if (got[0] > got[1]) std::swap(got[0], got[1]);
  EXPECT_EQ(got[0], dir.file("a.png"));
  EXPECT_EQ(got[1], dir.file("b.jpg"));
}

}  // namespace

// The main frame's tool bar: its buttons' states from the book, the
// background button on inner pages only, and the companion it starts.
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CAlbumPage.h"
#include "tests/album/ui/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace FrameTest;

// Feeds hand-made states to the bar in three steps and checks the buttons after each. The same
// States object is reused, so flags set earlier stay set. The frame is shared between tests, so
// the first step applies default states to start from a known point.
TEST(Frame, ToolBarStates)
{
    TestFrame &f = frame();
    LumoroToolBar &bar = f.toolBar;
    LumoroToolBar::States s;
    bar.applyStates(s);
    EXPECT_FALSE(bar.button(1317).IsWindowEnabled()); // a cover: no background
    EXPECT_TRUE(bar.button(1316).IsWindowEnabled());
    EXPECT_TRUE(bar.button(1004).IsWindowEnabled());
    EXPECT_TRUE(bar.button(1318).IsWindowEnabled());
    for (UINT id : {1016u, 1017u, 1018u, 1019u, 1020u, 1076u, 1077u, 1078u})
        EXPECT_FALSE(bar.button(id).IsWindowEnabled()) << id;
    s.innerPage = true;
    s.canUndo = true;
    s.wholeUnitsSelected = true; // without a vector command: still off
    s.partsPaletteVisible = true;
    bar.applyStates(s);
    EXPECT_TRUE(bar.button(1317).IsWindowEnabled());
    EXPECT_TRUE(bar.button(1019).IsWindowEnabled());
    // Undo being possible enables 1019 alone. 1020 stays off, and so does 1076, although whole
    // units are selected, until pathCommand is set as well.
    EXPECT_FALSE(bar.button(1020).IsWindowEnabled());
    EXPECT_FALSE(bar.button(1076).IsWindowEnabled());
    EXPECT_TRUE(bar.button(1004).isSelected());
    s.pathCommand = true;
    bar.applyStates(s);
    EXPECT_TRUE(bar.button(1076).IsWindowEnabled());
    // Without a book every book state is off.
    const LumoroToolBar::States none = LumoroToolBar::readStates(nullptr);
    EXPECT_FALSE(none.innerPage || none.canUndo || none.pathCommand);
    // MAKELPARAM takes x first, so the first two points lie at the same height on different places
    // of the bar and must give different answers.
    EXPECT_EQ(bar.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(20, 20)), 0x10000 + 32811);
    EXPECT_EQ(bar.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(570, 20)), 0x10000 + 32868);
    EXPECT_EQ(bar.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(5, 5)), 0x20084);
}

// Reads the states from a real book instead of setting them by hand. The pages have kinds 1, 2, 2,
// 3 at indexes 0 to 3, and only the two of kind 2 count as inner pages.
TEST(Frame, BackgroundButtonOnlyOnInnerPages)
{
    CAlbumBookInfo settings;
    CAlbumBook book(nullptr, settings);
    for (int kind : {1, 2, 2, 3})
        book.addPage(new CAlbumPage(kind, 0, 0, 0, 0, nullptr, nullptr, nullptr, false), false);
    const bool inner[4] = {false, true, true, false};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(book.setCurrentPage(i, false));
        const LumoroToolBar::States s = LumoroToolBar::readStates(&book);
        EXPECT_EQ(s.innerPage, inner[i]) << i;
        EXPECT_FALSE(s.canUndo) << i; // pages without an undo controller
        EXPECT_FALSE(s.canRedo) << i;
    }
}

// Holds copies of the strings, so they can be checked after the call that passed the pointers has
// returned.
struct ShellCall {
    std::string verb, file, params;
    INT show;
};
std::vector<ShellCall> shellCalls;
HINSTANCE WINAPI recordShell(HWND, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR, INT show)
{
    // A null pointer is recorded as an empty string, because building a std::string from null is
    // undefined.
    shellCalls.push_back({verb ? verb : "", file ? file : "", params ? params : "", show});
    // ShellExecute reports success with a value above 32, so the caller sees a failed start here.
    return reinterpret_cast<HINSTANCE>(2); // file not found
}

TEST(Frame, CompanionButtonStartsTheCompanionWithLib)
{
    TestFrame &f = frame();
    auto previous = LumoroToolBar::shellExecute;
    LumoroToolBar::shellExecute = recordShell;
    shellCalls.clear();
    f.toolBar.SendMessage(WM_COMMAND, MAKEWPARAM(1316, BN_CLICKED), 0);
    // SendMessage returns only after the click is handled, so the call is already recorded. The
    // real function goes back before the first ASSERT, whose early return would otherwise leave
    // the recorder in place for later tests.
    LumoroToolBar::shellExecute = previous;
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(shellCalls[0].verb, "open");
    EXPECT_EQ(shellCalls[0].params, "/LIB");
    EXPECT_EQ(shellCalls[0].show, SW_SHOWNORMAL);
    const std::string path = shellCalls[0].file;
    // The expected ending is 15 characters, backslash included. A shorter path would make the
    // unsigned subtraction below wrap and substr throw.
    ASSERT_GE(path.size(), 15u);
    EXPECT_EQ(path.substr(path.size() - 15), "\\QDXManager.exe");
}

BOOL CALLBACK countVisible(HWND w, LPARAM n)
{
    if (::IsWindowVisible(w))
        ++*reinterpret_cast<int *>(n);
    return TRUE;
}

// Counts visible top-level windows of all processes, so a box opened by a started program would
// show up too.
int topLevelWindows()
{
    int count = 0;
    ::EnumWindows(countVisible, reinterpret_cast<LPARAM>(&count));
    return count;
}

// Returns an empty string while the file is missing, empty or still open for writing, as sharing
// is for reading only. Callers can therefore poll it until text arrives. At most 256 bytes are
// read.
std::string readFile(const CString &path)
{
    std::string out;
    HANDLE h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buffer[256];
    DWORD got = 0;
    if (::ReadFile(h, buffer, sizeof buffer, &got, nullptr))
        out.assign(buffer, got);
    ::CloseHandle(h);
    return out;
}

TEST(Frame, CompanionStandInGetsLibAndAMissingOneShowsNothing)
{
    TestFrame &f = frame();
    const CString target = LumoroToolBar::companionPath();
    // Cuts the 14 characters of "QDXManager.exe" and keeps the trailing backslash, so file names
    // can be appended directly.
    const CString folder = target.Left(target.GetLength() - 14);
    const CString args = folder + "QDXManager.args";
    ::DeleteFileA(args);
    // The stand-in, built beside the tests, is copied next to this program.
    std::string stub = std::string("Z:") + QZ_COMPANION_STUB;
    for (char &c : stub)
        if (c == '/')
            c = '\\';
    ASSERT_TRUE(::CopyFileA(stub.c_str(), target, FALSE)) << stub;
    f.toolBar.SendMessage(WM_COMMAND, MAKEWPARAM(1316, BN_CLICKED), 0);
    std::string written;
    // The companion runs as its own process, so its output is awaited for up to 500 x 10 ms, about
    // five seconds.
    for (int i = 0; i < 500 && written.empty(); ++i) {
        ::Sleep(10);
        written = readFile(args);
    }
    EXPECT_EQ(written, "/LIB");
    ::DeleteFileA(args);
    // Wait for the stand-in to end before its file goes.
    for (int i = 0; i < 200 && !::DeleteFileA(target); ++i)
        ::Sleep(10);
    // Without it nothing shows: no message box, no new window.
    const int before = topLevelWindows();
    f.toolBar.SendMessage(WM_COMMAND, MAKEWPARAM(1316, BN_CLICKED), 0);
    ::Sleep(200);
    pump();
    EXPECT_EQ(topLevelWindows(), before);
    EXPECT_EQ(::GetFileAttributesA(args), INVALID_FILE_ATTRIBUTES);
}

} // namespace

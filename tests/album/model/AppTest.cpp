// The album application's tables and helpers: interface font sizes, the
// help map, memory warnings, caption paths, bar backgrounds on a memory DC,
// the progress dialog's life, the document template and the command line's
// INI photo list (fixtures written by Python's configparser,
// tools/make-photo-list-fixtures).
#include "album/model/LumoroDocTemplate.h"
#include "album/model/LumoroGlobalEnv.h"
#include "tests/album/model/AppTestSupport.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace AppTest {

// Tests that need MFC's window support call this before they build an application object, a window
// or a template. AfxWinInit is meant to run once per process, so the static flag makes the first
// success serve all later tests. A failed attempt leaves the flag false, and the next call tries
// again.
void startWindows()
{
    static bool started = false;
    if (!started)
        started = AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
}

} // namespace AppTest

namespace {

using namespace AppTest;

TEST(AppTables, InterfaceFontKeepsTwelvePixels)
{
    // Twelve pixels expressed in tenths of a point are 12 * 720 / dpi, so 96 dpi gives 8640 / 96 =
    // 90 and 144 dpi gives 60. The 100 dpi row pins the rounding: 86.4 has to come out as 86.
    const struct {
        int dpi, tenths;
    } cases[] = {{96, 90}, {120, 72}, {72, 120}, {144, 60}, {100, 86}};
    for (const auto &c : cases)
        EXPECT_EQ(CLumoroApp::interfaceFontSize(c.dpi), c.tenths) << c.dpi;
}

TEST(AppTables, HelpTopics)
{
    // Each row gives a topic and command, whether the palette or the print panel is up, and then
    // the expected result. The two rows for 0x20081 differ only in those flags: with the print
    // panel the topic becomes 0x200C6, with the palette it falls back to the help finder. The
    // 0x20097 and 0x2009B rows go the other way, from HELP_FINDER to HELP_CONTEXT with the topic
    // unchanged.
    const struct {
        DWORD_PTR in;
        UINT command;
        bool palette, printPanel;
        bool shown;
        DWORD_PTR out;
        UINT outCommand;
    } cases[] = {
        {0, HELP_CONTEXT, false, false, true, 0, HELP_FINDER},
        {0x20000, HELP_CONTEXT, true, false, true, 0x20095, HELP_CONTEXT},
        {0x40002, HELP_CONTEXT, false, false, true, 0, HELP_FINDER},
        {0x20081, HELP_CONTEXT, false, true, true, 0x200C6, HELP_CONTEXT},
        {0x20081, HELP_CONTEXT, true, false, true, 0, HELP_FINDER},
        {0x1800E, HELP_CONTEXTPOPUP, false, false, true, 0x1800C, HELP_CONTEXTPOPUP},
        {0x1800F, HELP_CONTEXT, false, false, true, 0x1800C, HELP_CONTEXT},
        {0x18028, HELP_CONTEXT, false, false, true, 0x1803D, HELP_CONTEXT},
        {0x1802A, HELP_CONTEXT, false, false, true, 0x18012, HELP_CONTEXT},
        {0x18050, HELP_CONTEXT, false, false, true, 0x1803C, HELP_CONTEXT},
        {0x18051, HELP_CONTEXT, false, false, true, 0x1803C, HELP_CONTEXT},
        {0x20096, HELP_CONTEXT, false, false, false, 0, 0},
        {0x20098, HELP_CONTEXT, true, true, false, 0, 0},
        {0x20097, HELP_FINDER, false, false, true, 0x20097, HELP_CONTEXT},
        {0x2009B, HELP_FINDER, false, false, true, 0x2009B, HELP_CONTEXT},
        {0x18001, HELP_CONTEXTPOPUP, false, false, true, 0x18001, HELP_CONTEXTPOPUP},
    };
    for (const auto &c : cases) {
        // mapHelpTopic rewrites the topic and the command in place, so it works on copies and the
        // table row stays intact for the messages.
        DWORD_PTR data = c.in;
        UINT command = c.command;
        const bool shown = CLumoroApp::mapHelpTopic(data, command, c.palette, c.printPanel);
        EXPECT_EQ(shown, c.shown) << std::hex << c.in;
        // A suppressed topic has no meaningful output, so the last two columns of those rows are
        // placeholders and are not compared.
        if (shown) {
            EXPECT_EQ(data, c.out) << std::hex << c.in;
            EXPECT_EQ(command, c.outCommand) << std::hex << c.in;
        }
    }
}

// Runs the same mapping through WinHelp, where the palette flag comes from the frame host instead
// of an argument. Topic 0 therefore arrives as 0x20095 here, while the table above, with no
// palette, expects the finder for it.
TEST(AppTables, WinHelpAsksTheFrameAndShowsNothingFor0x20096)
{
    startWindows();
    FakeFrameHost frames;
    frames.palette = true;
    RecordingApp app;
    app.WinHelp(0x20096);
    EXPECT_TRUE(app.helps.empty());
    app.WinHelp(0);
    ASSERT_EQ(app.helps.size(), 1u);
    EXPECT_EQ(app.helps[0].data, 0x20095u);
    EXPECT_EQ(app.helps[0].command, static_cast<UINT>(HELP_CONTEXT));
}

// The message box hook is a plain function pointer that can carry no state, so the recorded texts
// live at namespace scope and the test clears them before use.
std::vector<std::string> shownBoxes;
void recordBox(const char *text) { shownBoxes.push_back(text); }

TEST(AppTables, MemoryWarnings)
{
    LumoroGlobalEnv env;
    LumoroGlobalEnv::MessageBoxFn previous = LumoroGlobalEnv::setMessageBox(recordBox);
    shownBoxes.clear();
    // Kinds 0, 1 and 2 each have a text of their own, and only kind 1 prints the two levels, here
    // as "3 / 5". Kinds 3 and -1 lie outside that range and must show nothing, which is why five
    // calls leave three boxes.
    env.warnMemory(0, 0, 0);
    env.warnMemory(1, 3, 5);
    env.warnMemory(2, 0, 0);
    env.warnMemory(3, 1, 1);
    env.warnMemory(-1, 1, 1);
    // The previous hook goes back before the first ASSERT, because a failing ASSERT returns at
    // once and would leave the recorder installed for later tests.
    LumoroGlobalEnv::setMessageBox(previous);
    ASSERT_EQ(shownBoxes.size(), 3u);
    EXPECT_EQ(shownBoxes[0], "作業用メモリが不足しています。");
    EXPECT_EQ(shownBoxes[1], "メモリ不足です。必要なデータを保護し終了して下さい。警告レベル=3 / 5\n");
    EXPECT_EQ(shownBoxes[2], "メモリが極端に不足しています。ただちに終了して下さい。");
    EXPECT_EQ(env.releaseMemory(1 << 20), 0);
    // The largest levels still fit the 100-byte buffer, cut but terminated.
    char text[100];
    // The smallest int is the longest one to print, at eleven characters. It is written as a
    // subtraction because 2147483648 does not fit an int literal.
    LumoroGlobalEnv::formatMemoryWarning(1, -2147483647 - 1, -2147483647 - 1, text);
    EXPECT_LT(std::strlen(text), 100u);
}

TEST(AppTables, CaptionPathTwoFoldersAbove)
{
    // The file name and the two folders nearest to it are dropped, and the base name gets the
    // extension .qst. For D:\A\B\C\img.jpg, C and B go and D:\A\img.qst remains. With fewer than
    // two folders the call fails.
    const struct {
        const char *image;
        bool ok;
        const char *caption;
    } cases[] = {
        {"D:\\A\\B\\C\\img.jpg", true, "D:\\A\\img.qst"},
        {"C:\\A\\B\\img.jpg", true, "C:\\img.qst"},
        {"C:\\img.jpg", false, ""},
        {"C:\\A\\img.jpg", false, ""},
        // A folder name ending in the byte 0x5C (ソ) is no separator.
        {"C:\\写真\\ソ\\旅\\夏.jpeg", true, "C:\\写真\\夏.qst"},
        {"", false, ""},
    };
    for (const auto &c : cases) {
        // The old content shows that a failing call empties the output rather than leaving it as
        // it was.
        CString out("stale");
        EXPECT_EQ(makeCaptionPath(c.image, out), c.ok) << c.image;
        EXPECT_STREQ(out, c.caption) << c.image;
    }
}

// Reads a bitmap resource's pixels back through a DC of its own.
struct Picture {
    explicit Picture(UINT id)
    {
        bitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
        BITMAP info = {};
        ::GetObjectA(bitmap, sizeof info, &info);
        width = info.bmWidth;
        height = info.bmHeight;
        dc = ::CreateCompatibleDC(nullptr);
        old = ::SelectObject(dc, bitmap);
    }
    // GDI does not delete a bitmap that is still selected into a device context, so the old object
    // is selected back first.
    ~Picture()
    {
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(bitmap);
    }
    COLORREF at(int x, int y) const { return ::GetPixel(dc, x, y); }
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ old;
    int width = 0, height = 0;
};

TEST(AppHelpers, BarBackgroundOnAMemoryDC)
{
    startWindows();
    const Picture top(901), middle(902), bottom(903);
    ASSERT_EQ(top.width, 12);
    ASSERT_EQ(bottom.height, 5);
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen, not with the new memory DC: a fresh memory DC
    // holds a one-pixel monochrome bitmap and would yield a monochrome target.
    HBITMAP target = ::CreateCompatibleBitmap(screen, 40, 60);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(mem, target);
    const COLORREF fill = RGB(255, 0, 255);
    HBRUSH brush = ::CreateSolidBrush(fill);
    RECT all = {0, 0, 40, 60};
    ::FillRect(mem, &all, brush);
    ::DeleteObject(brush);
    // Read back instead of using fill directly, since the bitmap's colour depth may change the
    // stored value.
    const COLORREF background = ::GetPixel(mem, 0, 0);

    // bottomY is exclusive. With these values the top piece covers rows 10 to 15, the middle 16 to
    // 44 and the bottom 45 to 49, all in columns 5 to 16; every other pixel must keep the
    // background.
    const int x = 5, topY = 10, bottomY = 50;
    drawBarBackground(CDC::FromHandle(mem), 901, 902, 903, x, topY, bottomY);
    for (int y = 0; y < 60; ++y) {
        for (int px = 0; px < 40; ++px) {
            COLORREF want = background;
            const int i = px - x;
            if (i >= 0 && i < 12) {
                if (y >= topY && y < topY + 6)
                    want = top.at(i, y - topY);
                else if (y >= bottomY - 5 && y < bottomY)
                    want = bottom.at(i, y - (bottomY - 5));
                else if (y >= topY + 6 && y < bottomY - 5)
                    want = middle.at(i, 0); // the first row, at the top piece's width
            }
            ASSERT_EQ(::GetPixel(mem, px, y), want) << px << "," << y;
        }
    }
    ::SelectObject(mem, old);
    ::DeleteObject(target);
    ::DeleteDC(mem);
}

TEST(AppProgress, BeginWhileOpenClosesTheFirst)
{
    startWindows();
    FakeFrameHost frames;
    frames.hasFrame = false;
    FakeDialogHost dialogs;
    RecordingApp app;
    // Without an open dialog, text and position are dropped: they neither reach the host nor get
    // kept for the next dialog.
    app.setProgressText("nothing yet");
    app.setProgressPos(3);
    EXPECT_TRUE(dialogs.texts.empty());
    EXPECT_TRUE(dialogs.positions.empty());

    app.beginProgress(nullptr, 0, 9, 0);
    EXPECT_TRUE(app.progressOpen());
    EXPECT_EQ(dialogs.created, 1);
    app.setProgressPos(4);
    app.setProgressText("写真");
    app.beginProgress(nullptr, 0, 2, 1);
    EXPECT_EQ(dialogs.created, 2);
    EXPECT_EQ(dialogs.destroyed, 1);
    ASSERT_EQ(dialogs.ranges.size(), 2u);
    EXPECT_EQ(dialogs.ranges[1].high, 2);
    EXPECT_EQ(dialogs.ranges[1].position, 1);
    // Only the explicit call made while a dialog was open is listed. The starting positions given
    // to beginProgress travel with the range instead.
    EXPECT_EQ(dialogs.positions, std::vector<int>{4});
    EXPECT_EQ(dialogs.texts, std::vector<std::string>{"写真"});
    app.endProgress();
    EXPECT_FALSE(app.progressOpen());
    EXPECT_EQ(dialogs.destroyed, 2);
    app.endProgress(); // nothing open: nothing happens
    EXPECT_EQ(dialogs.destroyed, 2);
}

TEST(AppProgress, WithoutFrameTheDialogIsTopmost)
{
    startWindows();
    FakeFrameHost frames;
    FakeDialogHost dialogs;
    RecordingApp app;
    // A host that returns the window it made, to look at.
    struct Keeping : FakeDialogHost {
        // Passes the base class's window through unchanged while keeping the pointer. It may be
        // used only until endProgress, which destroys the dialog.
        CWnd *createProgress(CWnd *parent) override { return last = FakeDialogHost::createProgress(parent); }
        CWnd *last = nullptr;
    } keeping;
    app.beginProgress(nullptr, 0, 1, 0);
    // Holds only if beginProgress went to this host and not to the plain one declared earlier.
    ASSERT_NE(keeping.last, nullptr);
    EXPECT_TRUE(::GetWindowLongA(keeping.last->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(::IsWindowVisible(keeping.last->m_hWnd));
    app.endProgress();
}

class TestDoc : public CDocument {
public:
    TestDoc() = default;
};

TEST(AppTemplate, MatchAndDefaultTitle)
{
    startWindows();
    LumoroDocTemplate tmpl(129, nullptr, nullptr, nullptr);
    tmpl.LoadTemplate();
    CString name;
    ASSERT_TRUE(tmpl.GetDocString(name, CDocTemplate::docName));
    EXPECT_STREQ(name, "新規作成");
    CString ext, type;
    tmpl.GetDocString(ext, CDocTemplate::filterExt);
    tmpl.GetDocString(type, CDocTemplate::regFileTypeId);
    EXPECT_STREQ(ext, ".qza");
    EXPECT_STREQ(type, "Lumoro.Document");

    TestDoc *doc = new TestDoc;
    // The test owns this document and deletes it below, so the framework must not do so when the
    // document closes.
    doc->m_bAutoDelete = FALSE;
    tmpl.AddDocument(doc);
    // Set directly, because SetPathName would also change the title and could touch the recent
    // file list.
    doc->m_strPathName = "C:\\アルバム\\A\\Bramwick.qza";
    // Paths compare without regard to case, and a match with the open document wins over the
    // extension. Otherwise the extension must be exactly .qza at the end of the path: .qzab and a
    // folder named a.qza both count as foreign.
    const struct {
        const char *path;
        CDocTemplate::Confidence want;
    } cases[] = {
        {"C:\\アルバム\\A\\Bramwick.qza", CDocTemplate::yesAlreadyOpen},
        {"c:\\アルバム\\a\\BRAMWICK.QZA", CDocTemplate::yesAlreadyOpen},
        {"C:\\アルバム\\B\\Bramwick.QZA", CDocTemplate::yesAttemptNative},
        {"C:\\x.qzab", CDocTemplate::yesAttemptForeign},
        {"C:\\x.jpg", CDocTemplate::yesAttemptForeign},
        {"C:\\a.qza\\x", CDocTemplate::yesAttemptForeign},
    };
    for (const auto &c : cases) {
        // Starts as a non-null junk pointer, so the check below fails unless MatchDocType itself
        // clears it when no open document matches.
        CDocument *match = reinterpret_cast<CDocument *>(1);
        EXPECT_EQ(tmpl.MatchDocType(c.path, match), c.want) << c.path;
        EXPECT_EQ(match, c.want == CDocTemplate::yesAlreadyOpen ? doc : nullptr) << c.path;
    }
    tmpl.SetDefaultTitle(doc);
    EXPECT_STREQ(doc->GetTitle(), "新規作成");
    tmpl.RemoveDocument(doc);
    delete doc;

    // A template without strings.
    LumoroDocTemplate bare(4711, nullptr, nullptr, nullptr);
    bare.LoadTemplate();
    TestDoc other;
    bare.SetDefaultTitle(&other);
    EXPECT_STREQ(other.GetTitle(), "タイトル未定");
}

// Names and comments as Python's configparser read them (the ".expected"
// files, "\r\n" standing for a line break).
std::vector<std::pair<std::string, std::string>> expectedList(const std::string &name)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(QZTest::readFileBytes(QZTest::fixturePath("photolist/" + name + ".expected")));
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        std::string comment = line.substr(tab + 1);
        // The file spells a line break as four visible characters, which become the two real
        // control characters. The replacement contains no backslash, so searching again from the
        // start still ends.
        for (size_t at; (at = comment.find("\\r\\n")) != std::string::npos;)
            comment.replace(at, 4, "\r\n");
        out.push_back({line.substr(0, tab), comment});
    }
    return out;
}


TEST(AppCommandLine, PhotoListsMatchConfigparser)
{
    for (const char *name : {"gap", "escapes", "nozero"}) {
        SCOPED_TRACE(name);
        QZTest::TempDir dir;
        // A copy: the list must survive the parse.
        const std::string ini = dir.file("list.ini");
        QZTest::writeFileBytes(ini, QZTest::readFileBytes(QZTest::fixturePath(std::string("photolist/") + name + ".ini")));
        LumoroCommandLineInfo info;
        info.ParseParam(ini.c_str(), FALSE, TRUE);
        const auto want = expectedList(name);
        // Both sizes are asserted before the loop, since it indexes the two arrays by the expected
        // count.
        ASSERT_EQ(info.photoFiles.GetSize(), static_cast<INT_PTR>(want.size()));
        ASSERT_EQ(info.photoComments.GetSize(), static_cast<INT_PTR>(want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(std::string(info.photoFiles[static_cast<INT_PTR>(i)]), want[i].first);
            EXPECT_EQ(std::string(info.photoComments[static_cast<INT_PTR>(i)]), want[i].second);
        }
        EXPECT_TRUE(QZTest::fileExists(ini));
        // MFC would normally take a plain argument as a document to open. A photo list must
        // instead leave the file name empty, keep the new-document command and turn the splash
        // off.
        EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew);
        EXPECT_FALSE(info.m_bShowSplash);
        EXPECT_TRUE(info.m_strFileName.IsEmpty());
    }
}

TEST(AppCommandLine, EscapesInOrderAndIgnoredFlags)
{
    // The second case pins the order of replacement. Its input is a, two backslashes, n, b: the
    // line break is replaced first and uses up the second backslash, so one backslash stays before
    // the break. A lone backslash is kept.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"a\\nb", "a\r\nb"}, {"a\\\\nb", "a\\\r\nb"}, {"a\\\\b", "a\\b"}, {"\\", "\\"}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(LumoroCommandLineInfo::unescapeComment(c.in), c.out) << c.in;

    LumoroCommandLineInfo info;
    // MFC's own parser would set m_bRunEmbedded and hide the splash for this flag. Here neither it
    // nor a list file that does not exist may change the defaults.
    info.ParseParam("Embedding", TRUE, FALSE);
    info.ParseParam("C:\\no such list.ini", FALSE, FALSE);
    EXPECT_EQ(info.photoFiles.GetSize(), 0);
    EXPECT_FALSE(info.m_bRunEmbedded);
    EXPECT_TRUE(info.m_bShowSplash);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew);
}

} // namespace

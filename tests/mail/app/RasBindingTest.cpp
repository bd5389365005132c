// The dial-up binding over a fake service layer (the phone book, the active
// connections, the dial dialog and hang-ups it records), its question
// answered from a helper thread as the user would; the binding over the
// system's own libraries; and the folder picker under Wine, its browser
// answered from a helper thread.
#include "mail/app/FolderPicker.h"
#include "mail/app/RasBinding.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The fake service: a phone book, connections and what was asked of it.
struct FakeConnection {
    std::string entry;
    // Status calls still answered before the handle is unknown after the
    // hang-up; negative: reported for ever.
    int pollsAfterHangUp;
    bool hungUp;
    int statusCalls;
};

struct FakeRas {
    std::vector<std::string> entries;
    std::vector<FakeConnection> connections;
    // The answer when the area is too small (603 or 8).
    DWORD tooSmall = 603;
    // When set, every listing answers this error.
    DWORD error = 0;
    // When set, the reported size grows past every area offered.
    bool sizeKeepsGrowing = false;
    BOOL dialResult = TRUE;
    int enumEntriesCalls = 0;
    int enumConnectionsCalls = 0;
    std::vector<std::string> events; // "hangUp:<entry>", "dialDialog:<entry>"
    RasDialDlgInfo lastDialog = {};
};

FakeRas fake;

HANDLE handleOf(size_t i) { return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x100 + i)); }

FakeConnection *connectionOf(HANDLE h)
{
    const ULONG_PTR i = reinterpret_cast<ULONG_PTR>(h) - 0x100;
    return i < fake.connections.size() ? &fake.connections[i] : nullptr;
}

// The service's listing rule: the size field of the first record checked,
// the needed size reported when the area is too small.
template <typename Record>
DWORD answerListing(Record *area, LPDWORD bytes, LPDWORD count, size_t n, const std::function<void(Record &, size_t)> &fill)
{
    if (fake.error)
        return fake.error;
    if (!area || area[0].dwSize != sizeof(Record))
        return 632; // invalid size
    const DWORD need = static_cast<DWORD>(n * sizeof(Record));
    if (*bytes < need || fake.sizeKeepsGrowing) {
        *bytes = fake.sizeKeepsGrowing ? *bytes + 2 * sizeof(Record) : need;
        *count = static_cast<DWORD>(n);
        return fake.tooSmall;
    }
    for (size_t i = 0; i < n; ++i)
        fill(area[i], i);
    *count = static_cast<DWORD>(n);
    return 0;
}

DWORD WINAPI fakeEnumEntries(LPCSTR reserved, LPCSTR phoneBook, RasEntryNameA *area, LPDWORD bytes, LPDWORD count)
{
    ++fake.enumEntriesCalls;
    if (reserved || phoneBook)
        return 87;
    return answerListing<RasEntryNameA>(area, bytes, count, fake.entries.size(), [](RasEntryNameA &r, size_t i) {
        r.dwSize = sizeof r;
        std::strcpy(r.szEntryName, fake.entries[i].c_str());
    });
}

std::vector<size_t> liveConnections()
{
    std::vector<size_t> live;
    for (size_t i = 0; i < fake.connections.size(); ++i)
        if (!fake.connections[i].hungUp)
            live.push_back(i);
    return live;
}

DWORD WINAPI fakeEnumConnections(RasConnA *area, LPDWORD bytes, LPDWORD count)
{
    ++fake.enumConnectionsCalls;
    const std::vector<size_t> live = liveConnections();
    return answerListing<RasConnA>(area, bytes, count, live.size(), [&live](RasConnA &r, size_t i) {
        r.dwSize = sizeof r;
        r.hrasconn = handleOf(live[i]);
        std::strcpy(r.szEntryName, fake.connections[live[i]].entry.c_str());
    });
}

DWORD WINAPI fakeHangUp(HANDLE h)
{
    FakeConnection *c = connectionOf(h);
    if (!c)
        return 6;
    c->hungUp = true;
    fake.events.push_back("hangUp:" + c->entry);
    return 0;
}

DWORD WINAPI fakeGetConnectStatus(HANDLE h, RasConnStatusA *status)
{
    FakeConnection *c = connectionOf(h);
    if (!c || status->dwSize != sizeof *status)
        return 632;
    ++c->statusCalls;
    if (c->hungUp && c->pollsAfterHangUp == 0)
        return 6;
    if (c->hungUp && c->pollsAfterHangUp > 0)
        --c->pollsAfterHangUp;
    status->rasconnstate = 0x2000; // connected
    return 0;
}

BOOL WINAPI fakeDialDialog(LPSTR phoneBook, LPSTR entry, LPSTR phoneNumber, RasDialDlgInfo *info)
{
    fake.lastDialog = *info;
    fake.events.push_back(std::string("dialDialog:") + (entry ? entry : "(null)") + (phoneBook ? "+book" : "") +
                          (phoneNumber ? "+number" : ""));
    return fake.dialResult;
}

DWORD WINAPI unusedDial(LPVOID, LPCSTR, LPVOID, DWORD, LPVOID, HANDLE *) { return 0; }
DWORD WINAPI unusedEntryDialParams(LPCSTR, LPVOID, LPBOOL) { return 0; }
DWORD WINAPI unusedErrorString(UINT, LPSTR, DWORD) { return 0; }

RasFunctions fullLayer()
{
    RasFunctions f = {};
    f.enumConnections = fakeEnumConnections;
    f.enumEntries = fakeEnumEntries;
    f.hangUp = fakeHangUp;
    f.dial = unusedDial;
    f.getEntryDialParams = unusedEntryDialParams;
    f.getConnectStatus = fakeGetConnectStatus;
    f.getErrorString = unusedErrorString;
    f.dialDialog = fakeDialDialog;
    return f;
}

void resetFake() { fake = FakeRas(); }

void connect(const std::string &entry, int pollsAfterHangUp = 0)
{
    fake.connections.push_back(FakeConnection{entry, pollsAfterHangUp, false, 0});
}

// The visible dialog-class windows of this process.
struct BoxSearch {
    HWND found;
};

BOOL CALLBACK matchOwnDialog(HWND w, LPARAM p)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    char cls[64] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(w) && std::string(cls) == "#32770") {
        reinterpret_cast<BoxSearch *>(p)->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND ownDialog()
{
    BoxSearch s = {nullptr};
    ::EnumWindows(matchOwnDialog, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Watches for message boxes while it lives, answering each with `button`
// and keeping its text.
class BoxAnswerer {
public:
    explicit BoxAnswerer(WPARAM button) : button_(button), t_([this] { run(); }) {}
    ~BoxAnswerer() { stop(); }
    const std::vector<std::string> &stop()
    {
        done_ = true;
        if (t_.joinable())
            t_.join();
        return texts_;
    }

private:
    void run()
    {
        HWND answered = nullptr;
        while (!done_) {
            HWND box = ownDialog();
            if (box && box != answered) {
                ::Sleep(50);
                char text[512] = {};
                ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
                texts_.push_back(text);
                answered = box;
                ::PostMessageA(box, WM_COMMAND, button_, 0);
            }
            ::Sleep(20);
        }
    }
    WPARAM button_;
    std::atomic<bool> done_{false};
    std::vector<std::string> texts_;
    std::thread t_;
};

std::vector<std::string> namesOf(const CStringArray &a)
{
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        out.push_back(static_cast<LPCSTR>(a[i]));
    return out;
}

TEST(RasBinding, AllSevenConnectionFunctionsOrNothing)
{
    resetFake();
    fake.entries = {"会社"};
    RasFunctions (*const drops[])(RasFunctions) = {
        [](RasFunctions f) { f.enumConnections = nullptr; return f; },
        [](RasFunctions f) { f.enumEntries = nullptr; return f; },
        [](RasFunctions f) { f.hangUp = nullptr; return f; },
        [](RasFunctions f) { f.dial = nullptr; return f; },
        [](RasFunctions f) { f.getEntryDialParams = nullptr; return f; },
        [](RasFunctions f) { f.getConnectStatus = nullptr; return f; },
        [](RasFunctions f) { f.getErrorString = nullptr; return f; },
    };
    for (size_t i = 0; i < sizeof drops / sizeof drops[0]; ++i) {
        const RasFunctions layer = drops[i](fullLayer());
        RasBinding ras(layer);
        ras.load();
        EXPECT_FALSE(ras.isAvailable()) << i;
        CStringArray names;
        EXPECT_EQ(0, ras.listEntries(names)) << i;
        RasConnA *list = reinterpret_cast<RasConnA *>(1);
        EXPECT_EQ(-1, ras.listConnections(list)) << i;
        EXPECT_EQ(nullptr, list) << i;
        // Unavailable dial-up lets the send go on; nothing is hung up.
        EXPECT_TRUE(ras.dial(true, true, "会社")) << i;
        ras.hangUp(false);
    }
    EXPECT_EQ(0, fake.enumEntriesCalls);
    EXPECT_TRUE(fake.events.empty());

    // Without the dial dialog the connection functions stay bound.
    RasFunctions noDialog = fullLayer();
    noDialog.dialDialog = nullptr;
    RasBinding ras(noDialog);
    ras.load();
    EXPECT_TRUE(ras.isAvailable());
    EXPECT_FALSE(ras.dial(true, true, "会社"));
    ras.release();
    EXPECT_FALSE(ras.isAvailable());
}

TEST(RasBinding, EntryAndConnectionListingsGrowOnce)
{
    struct Case {
        const char *name;
        size_t records;
        DWORD tooSmall;
        DWORD error;
        bool sizeKeepsGrowing;
        int wantCount; // entries; connections give -1 where this is 0 by error
        bool failure;
        int wantCalls;
    };
    const Case cases[] = {
        {"none", 0, 603, 0, false, 0, false, 1},
        {"one fits", 1, 603, 0, false, 1, false, 1},
        {"three after 603", 3, 603, 0, false, 3, false, 2},
        {"five after 8", 5, 8, 0, false, 5, false, 2},
        {"still too small after growing", 3, 603, 0, true, 0, true, 2},
        {"other error", 3, 603, 610, false, 0, true, 1},
        {"not enough memory after growing", 2, 8, 0, true, 0, true, 2},
    };
    const char *const entryNames[] = {"会社", "ﾌﾟﾛﾊﾞｲﾀﾞ", "自宅", "予備 1", "予備 2"};
    for (const Case &c : cases) {
        resetFake();
        fake.tooSmall = c.tooSmall;
        fake.error = c.error;
        fake.sizeKeepsGrowing = c.sizeKeepsGrowing;
        std::vector<std::string> want = {"前からある"};
        for (size_t i = 0; i < c.records; ++i) {
            fake.entries.push_back(entryNames[i]);
            connect(entryNames[i]);
            if (!c.failure)
                want.push_back(entryNames[i]);
        }
        const RasFunctions layer = fullLayer();
        RasBinding ras(layer);
        ras.load();
        ASSERT_TRUE(ras.isAvailable());

        CStringArray names;
        names.Add(CString("前からある"));
        EXPECT_EQ(c.wantCount, ras.listEntries(names)) << c.name;
        EXPECT_EQ(want, namesOf(names)) << c.name;
        EXPECT_EQ(c.wantCalls, fake.enumEntriesCalls) << c.name;

        RasConnA *list = nullptr;
        const int n = ras.listConnections(list);
        EXPECT_EQ(c.failure ? -1 : c.wantCount, n) << c.name;
        EXPECT_EQ(c.wantCalls, fake.enumConnectionsCalls) << c.name;
        if (c.failure) {
            EXPECT_EQ(nullptr, list) << c.name;
        }
        for (int i = 0; i < n; ++i) {
            EXPECT_STREQ(entryNames[i], list[i].szEntryName) << c.name;
            EXPECT_EQ(handleOf(i), list[i].hrasconn) << c.name;
        }
        std::free(list);
    }
}

TEST(RasBinding, DialKeepsOrReplacesActiveConnections)
{
    struct Case {
        const char *name;
        bool enabled;
        bool hangUpOthers;
        std::vector<std::string> connected;
        BOOL dialResult;
        DWORD listingError;
        bool want;
        std::vector<std::string> wantEvents;
    };
    const Case cases[] = {
        {"not enabled", false, true, {}, FALSE, 0, true, {}},
        {"wanted entry connected", true, true, {"自宅", "ﾌﾟﾛﾊﾞｲﾀﾞ接続"}, FALSE, 0, true, {}},
        {"another connected, hung up first",
         true,
         true,
         {"会社", "自宅"},
         TRUE,
         0,
         true,
         {"hangUp:会社", "hangUp:自宅", "dialDialog:ﾌﾟﾛﾊﾞｲﾀﾞ接続"}},
        {"another connected, kept", true, false, {"会社"}, FALSE, 0, true, {}},
        {"none connected, dialled", true, true, {}, TRUE, 0, true, {"dialDialog:ﾌﾟﾛﾊﾞｲﾀﾞ接続"}},
        {"none connected, dial refused", true, true, {}, FALSE, 0, false, {"dialDialog:ﾌﾟﾛﾊﾞｲﾀﾞ接続"}},
        {"connections not listed, dialled", true, true, {"ﾌﾟﾛﾊﾞｲﾀﾞ接続"}, TRUE, 610, true,
         {"dialDialog:ﾌﾟﾛﾊﾞｲﾀﾞ接続"}},
        // A name equal only in its first bytes is another entry.
        {"prefix of the wanted name", true, true, {"ﾌﾟﾛﾊﾞｲﾀﾞ"}, TRUE, 0, true,
         {"hangUp:ﾌﾟﾛﾊﾞｲﾀﾞ", "dialDialog:ﾌﾟﾛﾊﾞｲﾀﾞ接続"}},
    };
    for (const Case &c : cases) {
        resetFake();
        for (const std::string &e : c.connected)
            connect(e);
        fake.dialResult = c.dialResult;
        fake.error = c.listingError;
        const RasFunctions layer = fullLayer();
        RasBinding ras(layer);
        ras.load();
        EXPECT_EQ(c.want, ras.dial(c.enabled, c.hangUpOthers, "ﾌﾟﾛﾊﾞｲﾀﾞ接続")) << c.name;
        EXPECT_EQ(c.wantEvents, fake.events) << c.name;
        if (!fake.events.empty() && fake.events.back().rfind("dialDialog:", 0) == 0) {
            EXPECT_EQ(sizeof(RasDialDlgInfo), fake.lastDialog.dwSize) << c.name;
            EXPECT_EQ(0u, fake.lastDialog.dwFlags) << c.name;
            EXPECT_EQ(0, fake.lastDialog.xDlg) << c.name;
            EXPECT_EQ(0u, fake.lastDialog.dwSubEntry) << c.name;
        }
    }
}

TEST(RasBinding, HangUpAsksOnlyWithAConnection)
{
    struct Case {
        const char *name;
        std::vector<std::string> connected;
        bool ask;
        WPARAM answer;
        std::vector<std::string> wantBoxes;
        std::vector<std::string> wantEvents;
    };
    const std::string question = "ﾀﾞｲﾔﾙｱｯﾌﾟ接続を切断しますか？";
    const Case cases[] = {
        {"no connection, asked for", {}, true, IDYES, {}, {}},
        {"yes", {"会社", "自宅"}, true, IDYES, {question}, {"hangUp:会社", "hangUp:自宅"}},
        {"no", {"会社"}, true, IDNO, {question}, {}},
        {"without asking", {"会社"}, false, IDNO, {}, {"hangUp:会社"}},
    };
    for (const Case &c : cases) {
        resetFake();
        for (const std::string &e : c.connected)
            connect(e);
        const RasFunctions layer = fullLayer();
        RasBinding ras(layer);
        ras.load();
        BoxAnswerer answerer(c.answer);
        ras.hangUp(c.ask);
        // A box shown after the call would still be found here.
        ::Sleep(200);
        EXPECT_EQ(c.wantBoxes, answerer.stop()) << c.name;
        EXPECT_EQ(c.wantEvents, fake.events) << c.name;
    }
}

TEST(RasBinding, AConnectionThatStaysReportedDoesNotHoldTheHangUp)
{
    resetFake();
    connect("会社", 3);   // gone after three more status answers
    connect("残る", -1);  // reported for ever
    connect("自宅", 0);
    const RasFunctions layer = fullLayer();
    RasBinding ras(layer);
    ras.load();
    RasConnA *list = nullptr;
    ASSERT_EQ(3, ras.listConnections(list));

    EXPECT_FALSE(ras.hangUpAll(list, 3));
    std::free(list);

    // Every connection was hung up, the stuck one did not stop the others.
    EXPECT_EQ((std::vector<std::string>{"hangUp:会社", "hangUp:残る", "hangUp:自宅"}), fake.events);
    EXPECT_EQ(4, fake.connections[0].statusCalls);
    EXPECT_EQ(RasBinding::kHangUpPolls, fake.connections[1].statusCalls);
    EXPECT_EQ(1, fake.connections[2].statusCalls);

    // The same through hangUp(false), as after a send.
    resetFake();
    connect("残る", -1);
    connect("自宅", 0);
    RasBinding again(layer);
    again.load();
    again.hangUp(false);
    EXPECT_EQ((std::vector<std::string>{"hangUp:残る", "hangUp:自宅"}), fake.events);

    resetFake();
    connect("会社", 2);
    RasBinding one(layer);
    one.load();
    RasConnA c = {};
    c.hrasconn = handleOf(0);
    EXPECT_TRUE(one.hangUpOne(c));
}

// The system's libraries: under Wine their functions are stubs without a
// phone book or connections.
TEST(RasBinding, SystemLibrariesWithoutDialUp)
{
    RasBinding ras;
    ras.load();
    EXPECT_TRUE(ras.isAvailable());
    CStringArray names;
    EXPECT_EQ(0, ras.listEntries(names));
    EXPECT_EQ(0, names.GetSize());
    RasConnA *list = nullptr;
    const int n = ras.listConnections(list);
    EXPECT_EQ(0, n);
    std::free(list);
    BoxAnswerer answerer(IDNO);
    ras.hangUp(true);
    ::Sleep(200);
    EXPECT_TRUE(answerer.stop().empty());
    ras.release();
    EXPECT_FALSE(ras.isAvailable());
}

std::string longPath(const std::string &path)
{
    char out[MAX_PATH] = {};
    const DWORD n = ::GetLongPathNameA(path.c_str(), out, sizeof out);
    return n && n < sizeof out ? std::string(out) : path;
}

std::string lower(std::string s)
{
    for (char &ch : s)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

BOOL CALLBACK findTree(HWND w, LPARAM p)
{
    char cls[64] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    if (std::string(cls) != "SysTreeView32")
        return TRUE;
    *reinterpret_cast<HWND *>(p) = w;
    return FALSE;
}

// The browser's text above the tree that shows the title.
BOOL CALLBACK findTitle(HWND w, LPARAM p)
{
    char text[256] = {};
    ::GetWindowTextA(w, text, sizeof text);
    if (std::string(text) == "フォルダの指定")
        *reinterpret_cast<std::string *>(p) = text;
    return TRUE;
}

// The name of the folder every browser of these tests opens on.
const char kOpenedName[] = "送信フォルダ";

// The text of the tree's selected item, empty without one.
std::string caretText(HWND tree)
{
    if (!tree)
        return std::string();
    HTREEITEM item = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    char text[MAX_PATH] = {};
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    if (!item || !::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv)))
        return std::string();
    return text;
}

// Acts on the folder browser once it shows: `steps` then the closing
// command; keeps the text of the tree's selected item as it opened.
class BrowserAnswer {
public:
    BrowserAnswer(std::function<void(HWND)> steps, WPARAM close)
        : steps_(std::move(steps)), close_(close), t_([this] { run(); })
    {
    }
    ~BrowserAnswer()
    {
        if (t_.joinable())
            t_.join();
    }
    void join() { t_.join(); }
    bool found = false;
    std::string title;
    std::string selected;
    // Whether the browser showed the folder it opens on by itself.
    bool preselected = false;
    // The folder chosen through the browser when it did not.
    std::string choose;

private:
    void run()
    {
        for (int i = 0; i < 400 && !found; ++i) {
            HWND dlg = ownDialog();
            if (!dlg) {
                ::Sleep(25);
                continue;
            }
            found = true;
            // The browser selects the folder it opens on once its tree is
            // filled down to it, which under load comes well after the
            // window: the selection is read until it names that folder, for
            // ten seconds at most, before anything is done.
            HWND tree = nullptr;
            for (int k = 0; k < 40 && selected != kOpenedName; ++k) {
                ::Sleep(50);
                if (!tree)
                    ::EnumChildWindows(dlg, findTree, reinterpret_cast<LPARAM>(&tree));
                selected = caretText(tree);
            }
            preselected = selected == kOpenedName;
            // Wine's browser does not always take that selection (see the
            // opening case): the folder is then chosen as a user would.
            if (!preselected && !choose.empty()) {
                ::SendMessageA(dlg, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(choose.c_str()));
                for (int k = 0; k < 100 && selected != kOpenedName; ++k) {
                    ::Sleep(50);
                    selected = caretText(tree);
                }
            }
            ::EnumChildWindows(dlg, findTitle, reinterpret_cast<LPARAM>(&title));
            if (steps_)
                steps_(dlg);
            ::PostMessageA(dlg, WM_COMMAND, close_, 0);
        }
    }
    std::function<void(HWND)> steps_;
    WPARAM close_;
    std::thread t_;
};

class FolderPickerTest : public ::testing::Test {
protected:
    // The folder lies in a folder of its own at the drive's root, where a
    // selection asked for while the browser was still setting itself up
    // never took (it did only sometimes in the temporary folder).
    void SetUp() override
    {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        root = "C:\\qzpicker_" + std::to_string(::GetCurrentProcessId());
        ASSERT_TRUE(::CreateDirectoryA(root.c_str(), nullptr));
        folder = root + "\\" + kOpenedName;
        ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    }
    void TearDown() override
    {
        ::RemoveDirectoryA(folder.c_str());
        ::RemoveDirectoryA(root.c_str());
        ::CoUninitialize();
    }
    std::string root, folder;
};

TEST_F(FolderPickerTest, OpensOnItsFolderAndReturnsIt)
{
    FolderPicker picker("フォルダの指定", folder.c_str());
    BrowserAnswer answer(nullptr, IDOK);
    answer.choose = folder;
    const int result = picker.DoModal();
    answer.join();
    ASSERT_TRUE(answer.found);
    EXPECT_EQ(kOpenedName, answer.selected);
    EXPECT_EQ("フォルダの指定", answer.title);
    EXPECT_EQ(1, result);
    EXPECT_EQ(lower(folder), lower(longPath(static_cast<LPCSTR>(picker.folder()))));
}

TEST_F(FolderPickerTest, CancelKeepsTheFolder)
{
    FolderPicker picker("フォルダの指定", folder.c_str());
    BrowserAnswer answer(nullptr, IDCANCEL);
    EXPECT_EQ(2, picker.DoModal());
    answer.join();
    EXPECT_TRUE(answer.found);
    EXPECT_EQ(folder, std::string(picker.folder()));
}

TEST_F(FolderPickerTest, AVirtualItemGivesTwo)
{
    FolderPicker picker("フォルダの指定", folder.c_str());
    // The computer's own item has no file-system path.
    BrowserAnswer answer(
        [](HWND dlg) {
            LPITEMIDLIST computer = nullptr;
            if (SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer))) {
                ::SendMessageA(dlg, BFFM_SETSELECTIONA, FALSE, reinterpret_cast<LPARAM>(computer));
                ::Sleep(200);
                ::CoTaskMemFree(computer);
            }
        },
        IDOK);
    EXPECT_EQ(2, picker.DoModal());
    answer.join();
    EXPECT_TRUE(answer.found);
    EXPECT_EQ(folder, std::string(picker.folder()));
}

} // namespace

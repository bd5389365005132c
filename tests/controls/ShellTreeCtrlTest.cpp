// The shell folder tree on a temporary tree of folders: refills that keep
// their items, deletions outside the program, the desktop's filter,
// renaming, suspended updates, the refresh timer, the two threads, and the
// browser object handed to the shell.
#include "controls/ShellTreeCtrl.h"

#include "controls/PathHelpers.h"
#include "tests/controls/ShellTestSupport.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/RemovableDrive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The tree with what the tests need to reach, and a record of the timers
// that reach the default handling.
class TestTree : public FShellTreeCtrl {
public:
    explicit TestTree(Variant variant = Variant::Album) : FShellTreeCtrl(variant) {}
    using FShellTreeCtrl::pauseWorker;
    using FShellTreeCtrl::resumeWorker;
    using FShellTreeCtrl::StopShareWorker;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER)
            defaultTimers.push_back(wParam);
        return FShellTreeCtrl::DefWindowProc(message, wParam, lParam);
    }
    // Marks every share entry as shared (the worker must be paused).
    void markAllShared()
    {
        for (POSITION p = m_shareList.GetHeadPosition(); p;)
            m_shareList.GetNext(p)->shared = 1;
    }
    // The icon an item waits for, kNoIcon when it has its image.
    int laterIcon(HTREEITEM item) const
    {
        const ItemData *data = itemData(item);
        return data ? data->laterIcon : -1;
    }
    std::vector<WPARAM> defaultTimers;
};

class TreeParent : public CWnd {
public:
    // Not shown: nothing here needs the screen, and a shown top-level window
    // makes Wine wait for the X server when it goes.
    TreeParent() { CreateEx(0, nullptr, "tree", WS_POPUP, 0, 0, 400, 600, nullptr, nullptr); }
    ~TreeParent() override { DestroyWindow(); }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        if (CWnd::OnNotify(wParam, lParam, result))
            return TRUE;
        // Only what the tree passed on reaches this point.
        ++passedOn[reinterpret_cast<const NMHDR *>(lParam)->code];
        return FALSE;
    }
    std::map<UINT, int> passedOn;
};

class ShellTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        for (const char *name : {"a", "a\\a1", "a\\a2", "b", "c", "d", "empty"})
            ShellTest::makeFolder(root.file(name));
        rootList = findIDListByPath(root.path.c_str(), nullptr);
        ASSERT_NE(rootList, nullptr);
    }
    void TearDown() override
    {
        if (tree.m_hWnd)
            tree.DestroyWindow();
        freeIDList(rootList);
        CoUninitialize();

    }
    void open()
    {
        ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS,
                                CRect(0, 0, 380, 580), &parent, 7));
        ASSERT_EQ(tree.SetRootFolder(rootList), 1);
    }
    HTREEITEM child(HTREEITEM item, const char *name) const
    {
        for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c))
            if (tree.GetItemText(c) == name)
                return c;
        return nullptr;
    }
    std::vector<std::string> children(HTREEITEM item) const
    {
        std::vector<std::string> out;
        for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c))
            out.push_back(static_cast<LPCSTR>(tree.GetItemText(c)));
        return out;
    }
    int childCount(HTREEITEM item) const
    {
        TVITEMA tv = {};
        tv.hItem = item;
        tv.mask = TVIF_CHILDREN;
        tree.GetItem(&tv);
        return tv.cChildren;
    }

    ShellTest::ManualClock clock;
    ShellTest::Folder root;
    LPITEMIDLIST rootList = nullptr;
    TreeParent parent;
    TestTree tree;
};

TEST_F(ShellTree, TheRootAndItsChildren)
{
    open();
    HTREEITEM top = tree.GetRootItem();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(tree.GetNextSiblingItem(top), nullptr);
    EXPECT_TRUE(isSameIDList(tree.GetRootIDList(), rootList));
    EXPECT_EQ(children(top), (std::vector<std::string>{"a", "b", "c", "d", "empty"}));
    EXPECT_EQ(tree.GetSelectedItem(), top);
    EXPECT_TRUE(pathsEqual(tree.GetSelectedPath(), root.path.c_str()));
    EXPECT_TRUE(tree.state() & FShellTreeCtrl::kCurrent);
    EXPECT_FALSE(tree.state() & FShellTreeCtrl::kFilling);
    EXPECT_TRUE(tree.notifierRunning());
    EXPECT_TRUE(tree.workerRunning());
    // Its parent is off screen: the hidden view waits until it is wanted.
    EXPECT_TRUE(tree.viewDeferred());
    EXPECT_EQ(tree.hiddenView(), nullptr);
    // The folders shown are watched through the folder holding them.
    ASSERT_EQ(tree.watchedPaths().GetSize(), 1);
    EXPECT_TRUE(pathsEqual(tree.watchedPaths()[0], getParentFolderPath(root.path.c_str())));
    EXPECT_EQ(tree.shareWatchCount(), 6); // the root and its five children
    EXPECT_EQ(tree.GetItemIDList(nullptr), nullptr);

    // Selecting a list two levels down fills the level between.
    LPITEMIDLIST deep = findIDListByPath(root.file("a\\a2").c_str(), nullptr);
    ASSERT_NE(deep, nullptr);
    HTREEITEM found = tree.SelectIDList(deep);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(tree.GetSelectedItem(), found);
    EXPECT_EQ(tree.GetItemText(found), CString("a2"));
    EXPECT_TRUE(pathsEqual(tree.GetSelectedPath(), root.file("a\\a2").c_str()));
    freeIDList(deep);
    LPITEMIDLIST outside = findIDListByPath(getParentFolderPath(root.path.c_str()), nullptr);
    EXPECT_EQ(tree.SelectIDList(outside), nullptr);
    freeIDList(outside);
}

// An owner that refills the selected folder on every selection, as the
// parts palette does.
class RefillingParent : public TreeParent {
public:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
        if (header->code == TVN_SELCHANGEDA && tree && !CWnd::OnNotify(wParam, lParam, result)) {
            const NMTREEVIEWA *view = reinterpret_cast<const NMTREEVIEWA *>(lParam);
            if (view->itemNew.hItem)
                tree->FillChildren(view->itemNew.hItem);
            *result = 0;
            return TRUE;
        }
        return TreeParent::OnNotify(wParam, lParam, result);
    }
    FShellTreeCtrl *tree = nullptr;
};

// Setting the root fills, expands and selects it, and the owner refills the
// selection: the change watch begins once, over every folder shown, and not
// again for each of those steps (each begin stops the last watch's thread
// and starts another).
// Setting the root lists its children once: the expansion and the owner's
// refill of the selected root inside the setting would find the same ones.
// A refill after the setting lists them again and finds what changed.
TEST_F(ShellTree, SettingTheRootListsItsChildrenOnce)
{
    RefillingParent owner;
    TestTree own, plain;
    owner.tree = &own;
    ASSERT_TRUE(own.Create(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 380, 580), &owner, 8));
    ASSERT_TRUE(plain.Create(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 380, 580), &parent, 9));
    ASSERT_EQ(own.SetRootFolder(rootList), 1);
    ASSERT_EQ(plain.SetRootFolder(rootList), 1);
    EXPECT_EQ(own.enumerations(), 1);
    EXPECT_EQ(plain.enumerations(), 1);
    const auto shown = [](const TestTree &t) {
        std::vector<std::string> out;
        for (HTREEITEM c = t.GetChildItem(t.GetRootItem()); c; c = t.GetNextSiblingItem(c)) {
            TVITEMA item = {};
            item.hItem = c;
            item.mask = TVIF_CHILDREN | TVIF_STATE;
            item.stateMask = 0xFFFF;
            t.GetItem(&item);
            out.push_back(std::string(static_cast<LPCSTR>(t.GetItemText(c))) + ":" + std::to_string(item.cChildren) +
                          ":" + std::to_string(item.state & ~TVIS_SELECTED));
        }
        return out;
    };
    EXPECT_EQ(shown(own), shown(plain));
    EXPECT_EQ(shown(own).size(), 5u);
    EXPECT_EQ(own.GetSelectedItem(), own.GetRootItem());
    EXPECT_EQ(own.shareWatchCount(), plain.shareWatchCount());
    ASSERT_EQ(own.watchedPaths().GetSize(), plain.watchedPaths().GetSize());
    EXPECT_TRUE(own.state() & FShellTreeCtrl::kCurrent);

    // A folder made since: the next refill of the root lists and shows it.
    ShellTest::makeFolder(root.file("e"));
    ASSERT_EQ(own.FillChildren(own.GetRootItem()), 1);
    EXPECT_EQ(own.enumerations(), 2);
    std::vector<std::string> names;
    for (HTREEITEM c = own.GetChildItem(own.GetRootItem()); c; c = own.GetNextSiblingItem(c))
        names.push_back(static_cast<LPCSTR>(own.GetItemText(c)));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d", "e", "empty"}));
    // The owner's refill of another selection lists that folder.
    HTREEITEM a = own.GetChildItem(own.GetRootItem());
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(own.GetItemText(a), "a");
    own.SelectItem(a);
    EXPECT_EQ(own.enumerations(), 3);
    own.DestroyWindow();
    plain.DestroyWindow();
}

TEST_F(ShellTree, SettingTheRootBeginsTheChangeWatchOnce)
{
    RefillingParent owner;
    TestTree own;
    owner.tree = &own;
    ASSERT_TRUE(own.Create(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 380, 580), &owner, 8));
    ASSERT_EQ(own.notifierStarts(), 0);
    ASSERT_EQ(own.SetRootFolder(rootList), 1);
    EXPECT_EQ(own.notifierStarts(), 1);
    EXPECT_TRUE(own.notifierRunning());
    EXPECT_TRUE(own.state() & FShellTreeCtrl::kCurrent);
    EXPECT_FALSE(own.state() & FShellTreeCtrl::kFilling);
    HTREEITEM top = own.GetRootItem();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(own.GetSelectedItem(), top);
    std::vector<std::string> names;
    for (HTREEITEM c = own.GetChildItem(top); c; c = own.GetNextSiblingItem(c))
        names.push_back(static_cast<LPCSTR>(own.GetItemText(c)));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d", "empty"}));
    ASSERT_EQ(own.watchedPaths().GetSize(), 1);
    EXPECT_TRUE(pathsEqual(own.watchedPaths()[0], getParentFolderPath(root.path.c_str())));
    // A top-level refill of its own still begins a watch of its own.
    ASSERT_EQ(own.FillChildren(nullptr), 1);
    EXPECT_EQ(own.notifierStarts(), 2);
    EXPECT_TRUE(own.notifierRunning());
    // Suspended, the setting fills nothing and the tree waits for the resume.
    own.SuspendUpdates();
    ASSERT_EQ(own.SetRootFolder(rootList), 1);
    EXPECT_FALSE(own.state() & FShellTreeCtrl::kCurrent);
    EXPECT_FALSE(own.state() & FShellTreeCtrl::kFilling);
    own.ResumeUpdates();
    EXPECT_TRUE(own.state() & FShellTreeCtrl::kCurrent);
    own.DestroyWindow();
}

TEST_F(ShellTree, ARefillKeepsItsItemsAndTheSelection)
{
    open();
    HTREEITEM top = tree.GetRootItem();
    HTREEITEM b = child(top, "b");
    ASSERT_NE(b, nullptr);
    tree.SelectItem(b);
    std::vector<HTREEITEM> before;
    for (HTREEITEM c = tree.GetChildItem(top); c; c = tree.GetNextSiblingItem(c))
        before.push_back(c);
    ShellTest::makeFolder(root.file("bb"));
    // A folder's item bytes carry its last access: moved on, the folder is
    // still the same item.
    ShellTest::moveAccessOn(root.file("b"), 3);
    LPITEMIDLIST moved = findIDListByPath(root.file("b").c_str(), nullptr);
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(isSameIDList(moved, tree.GetItemIDList(b))) << "the bytes differ now";
    EXPECT_EQ(tree.FillChildren(nullptr), 1);
    freeIDList(moved);
    EXPECT_EQ(tree.GetRootItem(), top);
    EXPECT_EQ(children(top), (std::vector<std::string>{"a", "b", "bb", "c", "d", "empty"}));
    for (HTREEITEM h : before) {
        bool kept = false;
        for (HTREEITEM c = tree.GetChildItem(top); c; c = tree.GetNextSiblingItem(c))
            kept = kept || c == h;
        EXPECT_TRUE(kept);
    }
    EXPECT_EQ(tree.GetSelectedItem(), b);
    EXPECT_EQ(tree.shareWatchCount(), 7) << "one entry per folder shown";
}

TEST_F(ShellTree, AFolderDeletedOutsideMovesTheSelectionToItsPlace)
{
    open();
    HTREEITEM top = tree.GetRootItem();
    tree.SelectItem(child(top, "b"));
    ASSERT_TRUE(RemoveDirectoryA(root.file("b").c_str()));
    EXPECT_EQ(tree.FillChildren(top), 1);
    EXPECT_EQ(children(top), (std::vector<std::string>{"a", "c", "d", "empty"}));
    EXPECT_EQ(tree.GetSelectedItem(), child(top, "c"));
    EXPECT_EQ(tree.shareWatchCount(), 5);
}

TEST_F(ShellTree, AnEmptyFolderLosesItsExpandButton)
{
    open();
    HTREEITEM empty = child(tree.GetRootItem(), "empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(tree.FillChildren(empty), 1);
    EXPECT_EQ(tree.GetChildItem(empty), nullptr);
    EXPECT_EQ(childCount(empty), 0);
    EXPECT_TRUE(tree.GetItemState(empty, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE);
    // Expanding a folder with sub-folders fills it.
    // As the owners do: fill the selected folder, then expand it (the
    // expanded-once state keeps a programmatic expansion from notifying).
    HTREEITEM a = child(tree.GetRootItem(), "a");
    EXPECT_EQ(tree.FillChildren(a), 1);
    tree.Expand(a, TVE_EXPAND);
    EXPECT_EQ(children(a), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(childCount(a), 1);
    // An item without data refuses.
    HTREEITEM bare = tree.InsertItem("bare", tree.GetRootItem());
    EXPECT_EQ(tree.FillChildren(bare), 0);
}

TEST_F(ShellTree, TheDesktopShowsOnlyItsThreeFolders)
{
    ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 380, 580), &parent, 7));
    ASSERT_EQ(tree.SetRootFolder(nullptr), 1);
    HTREEITEM top = tree.GetRootItem();
    EXPECT_EQ(getIDListLength(tree.GetItemIDList(top)), 0) << "the desktop";
    LPITEMIDLIST myComputer = getSpecialFolderIDList(CSIDL_DRIVES);
    LPITEMIDLIST network = getSpecialFolderIDList(CSIDL_NETWORK);
    LPITEMIDLIST documents = parseDisplayName("::{450D8FBA-AD25-11D0-98A8-0800361B1103}");
    bool sawMyComputer = false;
    for (HTREEITEM c = tree.GetChildItem(top); c; c = tree.GetNextSiblingItem(c)) {
        LPCITEMIDLIST list = tree.GetItemIDList(c);
        sawMyComputer = sawMyComputer || isSameIDList(list, myComputer);
        if (getIDListItemType(list) == 0x1F) {
            EXPECT_TRUE(isSameIDList(list, myComputer) || isSameIDList(list, network) ||
                        (documents && isSameIDList(list, documents)))
                << static_cast<LPCSTR>(tree.GetItemText(c));
        }
    }
    EXPECT_TRUE(sawMyComputer);
    // With the filter off the desktop's other items come too.
    const int filtered = static_cast<int>(children(top).size());
    tree.setOptions(FShellTreeCtrl::kNoFilter);
    tree.FillChildren(nullptr);
    EXPECT_GE(static_cast<int>(children(top).size()), filtered);
    for (LPITEMIDLIST l : {myComputer, network, documents})
        freeIDList(l);
}

TEST_F(ShellTree, RenamingInPlace)
{
    open();
    HTREEITEM top = tree.GetRootItem();
    HTREEITEM b = child(top, "b");
    auto endEdit = [&](HTREEITEM item, const char *text) {
        NMTVDISPINFOA info = {};
        info.hdr.hwndFrom = tree.m_hWnd;
        info.hdr.idFrom = 7;
        info.hdr.code = TVN_ENDLABELEDITA;
        info.item.hItem = item;
        info.item.mask = TVIF_TEXT;
        info.item.pszText = const_cast<LPSTR>(text);
        return parent.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&info));
    };
    // The same text: nothing renamed, the parent sees the notification.
    endEdit(b, "b");
    EXPECT_EQ(parent.passedOn[TVN_ENDLABELEDITA], 1);
    EXPECT_TRUE(isDirectoryPath(root.file("b").c_str()));
    // A cancelled edit (no text) is passed on as well.
    endEdit(b, nullptr);
    EXPECT_EQ(parent.passedOn[TVN_ENDLABELEDITA], 2);
    // A new name: the folder is renamed, the item follows and is selected,
    // and the notification is consumed.
    endEdit(b, "b2");
    EXPECT_EQ(parent.passedOn[TVN_ENDLABELEDITA], 2);
    EXPECT_TRUE(isDirectoryPath(root.file("b2").c_str()));
    EXPECT_FALSE(pathExists(root.file("b").c_str()));
    HTREEITEM renamed = tree.GetSelectedItem();
    EXPECT_EQ(tree.GetItemText(renamed), CString("b2"));
    EXPECT_TRUE(pathsEqual(getIDListPath(tree.GetItemIDList(renamed)), root.file("b2").c_str()));
    // The root cannot be renamed; a folder can.
    EXPECT_EQ(tree.EditLabel(top), nullptr);
    CEdit *edit = tree.EditLabel(child(top, "c"));
    ASSERT_NE(edit, nullptr);
    tree.EndEditLabelNow(TRUE);
}

TEST_F(ShellTree, SuspendedRefillsWaitForTheResume)
{
    open();
    HTREEITEM top = tree.GetRootItem();
    tree.SuspendUpdates();
    ShellTest::makeFolder(root.file("late"));
    EXPECT_EQ(tree.FillChildren(nullptr), 0);
    EXPECT_EQ(tree.FillChildren(top), 0);
    EXPECT_EQ(child(top, "late"), nullptr);
    EXPECT_FALSE(tree.state() & FShellTreeCtrl::kCurrent);
    tree.ResumeUpdates();
    EXPECT_NE(child(top, "late"), nullptr);
    EXPECT_TRUE(tree.state() & FShellTreeCtrl::kCurrent);
    // Not suspended: a resume refills nothing.
    ShellTest::makeFolder(root.file("later"));
    tree.ResumeUpdates();
    EXPECT_EQ(child(top, "later"), nullptr);
    // Suspended while current: the resume has nothing to catch up on.
    tree.SuspendUpdates();
    tree.ResumeUpdates();
    EXPECT_EQ(child(top, "later"), nullptr);
}

TEST_F(ShellTree, ChangeReportsRefillOnceThroughTheTimer)
{
    open();
    HTREEITEM top = tree.GetRootItem();
    // The notifier reports a new folder beside the root (in the folder it
    // watches; Wine reports no deeper changes of a watched subtree).
    const std::string beside = root.path + "_beside";
    ShellTest::makeFolder(beside);
    const bool reported = ShellTest::pumpUntil([&] { return clock.pending() == 1; }, 5000);
    RemoveDirectoryA(beside.c_str());
    ASSERT_TRUE(reported);
    ShellTest::makeFolder(root.file("seen"));
    // A burst of reports restarts the one timer.
    for (int i = 0; i < 20; ++i)
        tree.PostMessage(WM_USER + 103);
    const int started = clock.started;
    ShellTest::pump(50);
    EXPECT_GE(clock.started, started + 20);
    ASSERT_EQ(clock.pending(), 1);
    EXPECT_EQ(clock.timers[0].id, 2u);
    EXPECT_EQ(clock.timers[0].milliseconds, 100u);
    EXPECT_EQ(child(top, "seen"), nullptr);
    // Other timers reach the tree's own handling; the pending one does not.
    tree.SendMessage(WM_TIMER, 77);
    EXPECT_EQ(tree.defaultTimers, std::vector<WPARAM>{77});
    EXPECT_EQ(clock.fire(), 1);
    EXPECT_EQ(tree.defaultTimers, std::vector<WPARAM>{77});
    EXPECT_NE(child(top, "seen"), nullptr);
    EXPECT_EQ(clock.pending(), 0);
    // The refill left the tree able to refresh again.
    EXPECT_FALSE(tree.state() & FShellTreeCtrl::kFilling);
    tree.SendMessage(WM_USER + 103);
    EXPECT_EQ(clock.pending(), 1);
}

TEST_F(ShellTree, TheShareWorkerReportsAChangedFlagAndStopsWhilePaused)
{
    open();
    ShellTest::pump(50);
    clock.timers.clear();
    ASSERT_TRUE(tree.pauseWorker());
    EXPECT_FALSE(tree.pauseWorker()) << "already paused";
    tree.markAllShared();
    tree.resumeWorker();
    // One sweep (30 ms here) finds the first entry unshared again.
    ASSERT_TRUE(ShellTest::pumpUntil([&] { return clock.pending() == 1; }, 5000));
    // A stop while paused returns.
    ASSERT_TRUE(tree.pauseWorker());
    tree.StopShareWorker();
    EXPECT_FALSE(tree.workerRunning());
}

TEST_F(ShellTree, StartsAndStopsLeaveNoThreadOrHandleBehind)
{
    open();
    tree.FillChildren(nullptr);
    ShellTest::pump(20);
    const DWORD handles = ShellTest::handleCount();
    const int threads = ShellTest::threadCount();
    for (int i = 0; i < 100; ++i) {
        // Each top-level refill stops and restarts both threads.
        ASSERT_EQ(tree.FillChildren(nullptr), 1);
        ASSERT_TRUE(tree.notifierRunning());
        ASSERT_TRUE(tree.workerRunning());
    }
    EXPECT_EQ(ShellTest::handleCount(), handles);
    EXPECT_EQ(ShellTest::threadCount(), threads);
    // Gone with the window: the two threads and their handles (each
    // thread's own, its events, the change handle). The shell keeps what it
    // made for the view, so counts are taken against the running tree.
    tree.DestroyWindow();
    EXPECT_FALSE(tree.notifierRunning());
    EXPECT_FALSE(tree.workerRunning());
    ShellTest::pump(20);
    EXPECT_EQ(ShellTest::threadCount(), threads - 2);
    EXPECT_LE(ShellTest::handleCount(), handles - 9);
}

TEST_F(ShellTree, WhatTheTreeKeepsAndWhatItPassesOn)
{
    open();
    HTREEITEM top = tree.GetRootItem();
    HTREEITEM b = child(top, "b");
    parent.passedOn.clear();
    tree.SelectItem(b);
    EXPECT_EQ(parent.passedOn[TVN_SELCHANGINGA], 1);
    EXPECT_EQ(parent.passedOn[TVN_SELCHANGEDA], 1);
    // The selected folder shows its open icon.
    int image = -1, selected = -1;
    tree.GetItemImage(b, image, selected);
    LPCITEMIDLIST bList = tree.GetItemIDList(b);
    EXPECT_EQ(image, getIDListIconIndex(bList, true));

    auto send = [&](NMHDR &header) {
        header.hwndFrom = tree.m_hWnd;
        header.idFrom = 7;
        return parent.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header));
    };
    // F5 asks the hidden view to refresh and is kept.
    NMTVKEYDOWN key = {};
    key.hdr.code = TVN_KEYDOWN;
    key.wVKey = VK_F5;
    EXPECT_EQ(send(key.hdr), 1);
    key.wVKey = 'A';
    EXPECT_EQ(send(key.hdr), 0);
    // Drags never start; expansion and deletion stay with the tree.
    NMTREEVIEWA view = {};
    view.hdr.code = TVN_BEGINDRAGA;
    view.itemNew.hItem = b;
    EXPECT_EQ(send(view.hdr), 0);
    view.hdr.code = TVN_ITEMEXPANDEDA;
    send(view.hdr);
    // The root cannot be renamed; a folder can.
    NMTVDISPINFOA info = {};
    info.hdr.code = TVN_BEGINLABELEDITA;
    info.item.hItem = top;
    EXPECT_EQ(send(info.hdr), 1);
    EXPECT_EQ(parent.passedOn[TVN_KEYDOWN] + parent.passedOn[TVN_BEGINDRAGA] + parent.passedOn[TVN_ITEMEXPANDEDA] +
                  parent.passedOn[TVN_BEGINLABELEDITA],
              0);

    // While the window goes, selection changes are refused and not passed on.
    parent.passedOn.clear();
    tree.DestroyWindow();
    EXPECT_EQ(parent.passedOn[TVN_SELCHANGEDA], 0);
    EXPECT_EQ(parent.passedOn[TVN_DELETEITEMA], 0);
}

// Records what an update handler was told.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != 0; }
    bool enabled = false;
};

TEST_F(ShellTree, EditCommandsReachTheLabelEditor)
{
    open();
    CEdit *edit = tree.EditLabel(child(tree.GetRootItem(), "c"));
    ASSERT_NE(edit, nullptr);
    HWND editor = edit->m_hWnd;
    char text[16] = "";
    ::GetWindowTextA(editor, text, sizeof text);
    EXPECT_STREQ(text, "c") << "the editing name";
    ::SetWindowTextA(editor, "renamed");
    ::SendMessageA(editor, EM_SETSEL, 0, 0);
    auto enabled = [&](UINT id) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        EXPECT_TRUE(tree.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        return ui.enabled;
    };
    EXPECT_FALSE(enabled(0xE123)) << "cut: nothing selected";
    EXPECT_TRUE(enabled(0xE121)) << "clear all: there is text";
    EXPECT_TRUE(enabled(0xE12A)) << "select all: not all selected";
    EXPECT_FALSE(enabled(0xE12C)) << "redo: never";
    EXPECT_TRUE(tree.OnCmdMsg(0xE12A, CN_COMMAND, nullptr, nullptr));
    DWORD start = 1, end = 0;
    ::SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 7u);
    EXPECT_FALSE(enabled(0xE12A)) << "all selected";
    EXPECT_TRUE(enabled(0xE123)) << "cut: a selection";
    EXPECT_TRUE(tree.OnCmdMsg(0xE121, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(::GetWindowTextLengthA(editor), 0);
    // Escape typed into the editor cancels the edit before the editor sees it.
    MSG escape = {editor, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(tree.PreTranslateMessage(&escape));
    EXPECT_EQ(TreeView_GetEditControl(tree.m_hWnd), nullptr);
    EXPECT_TRUE(isDirectoryPath(root.file("c").c_str()));
    // Without an editor the commands take the normal road (nobody here).
    EXPECT_FALSE(tree.OnCmdMsg(0xE12A, CN_COMMAND, nullptr, nullptr));
}

TEST_F(ShellTree, EveryListItTookIsFreedWithTheWindow)
{
    // A first tree lets the shell make what it keeps for the process.
    open();
    tree.DestroyWindow();
    ShellTest::AllocationCount count;
    ASSERT_TRUE(count.active());
    {
        TestTree second;
        ASSERT_TRUE(second.Create(WS_VISIBLE, CRect(0, 0, 380, 580), &parent, 8));
        ASSERT_EQ(second.SetRootFolder(rootList), 1);
        HTREEITEM top = second.GetRootItem();
        for (HTREEITEM c = second.GetChildItem(top); c; c = second.GetNextSiblingItem(c))
            second.FillChildren(c);
        ASSERT_TRUE(RemoveDirectoryA(root.file("d").c_str()));
        second.FillChildren(nullptr);
        EXPECT_GT(count.outstanding(), 0);
        second.DestroyWindow();
        // The share watch list goes with the object.
        EXPECT_EQ(count.outstanding(), static_cast<int>(second.shareWatchCount()));
    }
    EXPECT_EQ(count.outstanding(), 0);
}

TEST_F(ShellTree, TheBrowserInterfaces)
{
    open();
    IShellBrowser *browser = static_cast<IShellBrowser *>(&tree);
    ICommDlgBrowser *dialog = static_cast<ICommDlgBrowser *>(&tree);
    const int refs = tree.browserReferences();
    struct Query {
        const char *what;
        REFIID iid;
        void *expected;
    } queries[] = {
        {"IUnknown", IID_IUnknown, browser},
        {"IOleWindow", IID_IOleWindow, browser},
        {"IShellBrowser", IID_IShellBrowser, browser},
        {"ICommDlgBrowser", IID_ICommDlgBrowser, dialog},
    };
    for (const Query &q : queries) {
        void *out = nullptr;
        EXPECT_EQ(browser->QueryInterface(q.iid, &out), S_OK) << q.what;
        EXPECT_EQ(out, q.expected) << q.what;
        EXPECT_EQ(tree.browserReferences(), refs + 1) << q.what;
        static_cast<IUnknown *>(out)->Release();
    }
    void *out = reinterpret_cast<void *>(1);
    EXPECT_EQ(browser->QueryInterface(IID_IShellFolder, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(browser->QueryInterface(IID_IShellBrowser, nullptr), E_POINTER);
    EXPECT_EQ(dialog->QueryInterface(IID_IShellBrowser, &out), S_OK);
    EXPECT_EQ(out, browser);
    browser->Release();
    EXPECT_EQ(browser->AddRef(), static_cast<ULONG>(refs + 1));
    EXPECT_EQ(dialog->Release(), static_cast<ULONG>(refs));

    HWND window = nullptr;
    LRESULT result = 0;
    IShellView *view = nullptr;
    IStream *stream = nullptr;
    MSG msg = {};
    struct Answer {
        const char *what;
        HRESULT got, expected;
    } answers[] = {
        {"GetWindow", browser->GetWindow(&window), S_OK},
        {"ContextSensitiveHelp", browser->ContextSensitiveHelp(TRUE), E_NOTIMPL},
        {"InsertMenusSB", browser->InsertMenusSB(nullptr, nullptr), E_NOTIMPL},
        {"SetMenuSB", browser->SetMenuSB(nullptr, nullptr, nullptr), E_NOTIMPL},
        {"RemoveMenusSB", browser->RemoveMenusSB(nullptr), E_NOTIMPL},
        {"SetStatusTextSB", browser->SetStatusTextSB(L"x"), E_NOTIMPL},
        {"EnableModelessSB", browser->EnableModelessSB(TRUE), E_NOTIMPL},
        {"TranslateAcceleratorSB", browser->TranslateAcceleratorSB(&msg, 0), S_OK},
        {"BrowseObject", browser->BrowseObject(nullptr, 0), E_NOTIMPL},
        {"GetViewStateStream", browser->GetViewStateStream(0, &stream), E_NOTIMPL},
        {"GetControlWindow", browser->GetControlWindow(FCW_STATUS, &window), E_NOTIMPL},
        {"GetControlWindow null", browser->GetControlWindow(FCW_STATUS, nullptr), E_POINTER},
        {"SendControlMsg", browser->SendControlMsg(FCW_STATUS, 0, 0, 0, &result), E_NOTIMPL},
        {"SendControlMsg null", browser->SendControlMsg(FCW_STATUS, 0, 0, 0, nullptr), E_POINTER},
        {"QueryActiveShellView", browser->QueryActiveShellView(&view), S_OK},
        {"OnViewWindowActive", browser->OnViewWindowActive(nullptr), E_NOTIMPL},
        {"SetToolbarItems", browser->SetToolbarItems(nullptr, 0, 0), E_NOTIMPL},
        {"OnDefaultCommand", dialog->OnDefaultCommand(nullptr), E_NOTIMPL},
        {"OnStateChange", dialog->OnStateChange(nullptr, 0), E_NOTIMPL},
        {"IncludeObject", dialog->IncludeObject(nullptr, nullptr), S_OK},
    };
    for (const Answer &a : answers)
        EXPECT_EQ(a.got, a.expected) << a.what;
    EXPECT_EQ(window, nullptr) << "GetControlWindow nulls its answer";
    EXPECT_EQ(view, tree.hiddenView());
    if (view)
        view->Release();
    window = nullptr;
    browser->GetWindow(&window);
    EXPECT_EQ(window, tree.m_hWnd);
}

// Folders on a removable drive are watched for changes and kept in the share
// list only by the mail program's copy of the tree; both list them.
TEST_F(ShellTree, OnlyTheMailVariantWatchesARemovableDrive)
{
    ASSERT_EQ(QZTest::removableDrivesLeft(), "") << "removable drives of another test";
    QZTest::RemovableDrive drive('R', root.path);
    ASSERT_TRUE(drive.ok());
    LPITEMIDLIST driveList = findIDListByPath("R:\\", nullptr);
    ASSERT_NE(driveList, nullptr);
    for (FShellTreeCtrl::Variant variant : {FShellTreeCtrl::Variant::Album, FShellTreeCtrl::Variant::Mail}) {
        const bool mail = variant == FShellTreeCtrl::Variant::Mail;
        TestTree removable(variant);
        ASSERT_TRUE(removable.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 300), &parent, 8));
        ASSERT_EQ(removable.SetRootFolder(driveList), 1);
        HTREEITEM top = removable.GetRootItem();
        ASSERT_NE(top, nullptr);
        std::vector<std::string> names;
        for (HTREEITEM c = removable.GetChildItem(top); c; c = removable.GetNextSiblingItem(c))
            names.push_back(static_cast<LPCSTR>(removable.GetItemText(c)));
        EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d", "empty"})) << mail;
        if (mail) {
            ASSERT_EQ(removable.watchedPaths().GetSize(), 1);
            EXPECT_TRUE(pathsEqual(removable.watchedPaths()[0], "R:\\"));
            EXPECT_GT(removable.shareWatchCount(), 0);
        } else {
            EXPECT_EQ(removable.watchedPaths().GetSize(), 0);
            EXPECT_EQ(removable.shareWatchCount(), 0);
        }
        removable.DestroyWindow();
    }
    freeIDList(driveList);
}

} // namespace

namespace {

// Every item of a tree below first, depth first, with the icon GetItemImage
// gives (image and selected image) and the text.
struct ShownItem {
    std::string text;
    int image, selected;
    bool operator==(const ShownItem &o) const { return text == o.text && image == o.image && selected == o.selected; }
};

void collect(const CTreeCtrl &tree, HTREEITEM first, std::vector<ShownItem> &out)
{
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
        ShownItem shown{static_cast<LPCSTR>(tree.GetItemText(item)), -9, -9};
        tree.GetItemImage(item, shown.image, shown.selected);
        out.push_back(shown);
        collect(tree, tree.GetChildItem(item), out);
    }
}

HTREEITEM childOf(const CTreeCtrl &tree, HTREEITEM item, const char *name)
{
    for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c))
        if (tree.GetItemText(c) == name)
            return c;
    return nullptr;
}

// The small icon the shell itself gives a list (its open one when asked).
int shellSmallIcon(LPCITEMIDLIST list, bool open)
{
    SHFILEINFOA info = {};
    info.iIcon = -7;
    SHGetFileInfoA(reinterpret_cast<LPCSTR>(list), 0, &info, sizeof info,
                   SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | (open ? SHGFI_OPENICON : 0));
    return info.iIcon;
}

} // namespace

// A tree filled off screen (as the parts palette fills its hidden desktop
// tree at start) asks the shell for no icon until it is drawn; shown, it has
// the icons, the image list and the pixels of a tree filled on screen, and
// its icons are the shell's own.
TEST_F(ShellTree, ATreeFilledOffScreenTakesItsIconsWhenDrawnAndShowsWhatAShownOneShows)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
                                "trees", WS_POPUP | WS_VISIBLE, 20, 20, 520, 300, nullptr, nullptr));
    const DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    TestTree shown, later;
    ASSERT_TRUE(shown.Create(style | WS_VISIBLE, CRect(0, 0, 250, 300), &window, 1));
    ASSERT_TRUE(later.Create(style, CRect(260, 0, 510, 300), &window, 2));
    EXPECT_FALSE(shown.iconsDeferred());
    EXPECT_TRUE(later.iconsDeferred());
    for (TestTree *t : {&shown, &later})
        ASSERT_EQ(t->SetRootFolder(rootList), 1);
    // Off screen the items wait for their icons: the root its open one (it
    // is selected), the folders their normal one.
    ASSERT_TRUE(later.iconsDeferred());
    std::vector<HTREEITEM> all;
    for (HTREEITEM c = later.GetChildItem(later.GetRootItem()); c; c = later.GetNextSiblingItem(c))
        all.push_back(c);
    EXPECT_EQ(later.laterIcon(later.GetRootItem()), FShellTreeCtrl::kOpenIcon);
    for (HTREEITEM c : all)
        EXPECT_EQ(later.laterIcon(c), FShellTreeCtrl::kNormalIcon) << later.GetItemText(c);
    EXPECT_EQ(shown.laterIcon(shown.GetRootItem()), FShellTreeCtrl::kNoIcon);

    later.ShowWindow(SW_SHOW);
    window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    ShellTest::pump(200);
    EXPECT_FALSE(later.iconsDeferred());
    for (HTREEITEM c : all)
        EXPECT_EQ(later.laterIcon(c), FShellTreeCtrl::kNoIcon);

    // The same items and icons, and the icons the shell gives.
    std::vector<ShownItem> a, b;
    collect(shown, shown.GetRootItem(), a);
    collect(later, later.GetRootItem(), b);
    EXPECT_EQ(a.size(), 6u); // the root and its five folders
    EXPECT_TRUE(a == b);
    const HIMAGELIST system = getSystemImageList(false);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(TreeView_GetImageList(shown.m_hWnd, TVSIL_NORMAL), system);
    EXPECT_EQ(TreeView_GetImageList(later.m_hWnd, TVSIL_NORMAL), system);
    int image = -1, selected = -1;
    later.GetItemImage(later.GetRootItem(), image, selected);
    EXPECT_EQ(image, shellSmallIcon(rootList, true));
    for (HTREEITEM c : all) {
        later.GetItemImage(c, image, selected);
        EXPECT_EQ(image, shellSmallIcon(later.GetItemIDList(c), false)) << later.GetItemText(c);
        EXPECT_EQ(selected, image);
    }

    // The same pixels: both trees read back from the screen.
    CRect r1, r2;
    shown.GetWindowRect(&r1);
    later.GetWindowRect(&r2);
    ASSERT_EQ(r1.Size(), r2.Size());
    HDC screen = ::GetDC(nullptr);
    const std::vector<COLORREF> p1 = QZTest::readPixels(screen, r1), p2 = QZTest::readPixels(screen, r2);
    ::ReleaseDC(nullptr, screen);
    ASSERT_EQ(p1.size(), p2.size());
    int differing = 0;
    for (size_t i = 0; i < p1.size(); ++i)
        differing += p1[i] != p2[i];
    EXPECT_EQ(differing, 0);
    shown.DestroyWindow();
    later.DestroyWindow();
    window.DestroyWindow();
}

// The hidden desktop view of a tree made off screen is made when the tree
// is shown, painted or asked for the view; a tree made on screen makes it
// at once. Each is a view of the desktop held in a window of the tree.
TEST_F(ShellTree, ATreeOffScreenMakesItsHiddenViewWhenShownOrAsked)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "trees", WS_POPUP | WS_VISIBLE, 20, 20, 520, 300, nullptr,
                                nullptr));
    TestTree shown, later, asked, keyed;
    ASSERT_TRUE(shown.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 120, 300), &window, 1));
    ASSERT_TRUE(later.Create(TVS_HASBUTTONS, CRect(130, 0, 250, 300), &window, 2));
    ASSERT_TRUE(asked.Create(TVS_HASBUTTONS, CRect(260, 0, 380, 300), &window, 3));
    ASSERT_TRUE(keyed.Create(TVS_HASBUTTONS, CRect(390, 0, 510, 300), &window, 4));
    EXPECT_FALSE(shown.viewDeferred());
    EXPECT_NE(shown.hiddenView(), nullptr);
    for (TestTree *t : {&shown, &later, &asked, &keyed})
        ASSERT_EQ(t->SetRootFolder(rootList), 1);
    for (TestTree *t : {&later, &asked, &keyed}) {
        EXPECT_TRUE(t->viewDeferred());
        EXPECT_EQ(t->hiddenView(), nullptr) << "filled off screen";
    }
    // The view's window is a child of its tree.
    const auto viewWindows = [](const CWnd &tree) {
        int n = 0;
        for (HWND c = ::GetWindow(tree.m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            char name[64] = {};
            ::GetClassNameA(c, name, sizeof name);
            n += std::strcmp(name, "SHELLDLL_DefView") == 0;
        }
        return n;
    };
    EXPECT_EQ(viewWindows(shown), 1);
    EXPECT_EQ(viewWindows(later), 0);

    later.ShowWindow(SW_SHOW);
    EXPECT_FALSE(later.viewDeferred());
    EXPECT_NE(later.hiddenView(), nullptr);
    EXPECT_EQ(viewWindows(later), 1);

    IShellBrowser *browser = &asked;
    IShellView *view = nullptr;
    EXPECT_EQ(browser->QueryActiveShellView(&view), S_OK);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, asked.hiddenView());
    view->Release();
    EXPECT_TRUE(::IsWindowVisible(asked.m_hWnd) == FALSE) << "asked, the tree stays as it was";
    EXPECT_EQ(viewWindows(asked), 1);

    // F5 refreshes the view: a tree off screen makes it first.
    keyed.SendMessage(WM_KEYDOWN, VK_F5, 0);
    EXPECT_NE(keyed.hiddenView(), nullptr);
    EXPECT_EQ(viewWindows(keyed), 1);
    for (TestTree *t : {&shown, &later, &asked, &keyed})
        t->DestroyWindow();
    window.DestroyWindow();
}

// A tree made off screen that is asked for its image list, an item's image
// or an item's place answers as a tree that has its icons.
TEST_F(ShellTree, ATreeOffScreenAnswersWithItsIcons)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "trees", WS_POPUP | WS_VISIBLE, 20, 20, 520, 300, nullptr,
                                nullptr));
    TestTree own, shown;
    ASSERT_TRUE(own.Create(TVS_HASBUTTONS | TVS_HASLINES, CRect(0, 0, 250, 300), &window, 3));
    ASSERT_TRUE(shown.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, CRect(260, 0, 510, 300), &window, 4));
    ASSERT_EQ(own.SetRootFolder(rootList), 1);
    ASSERT_EQ(shown.SetRootFolder(rootList), 1);
    HTREEITEM b = childOf(own, own.GetRootItem(), "b");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(own.iconsDeferred());
    int image = -1, selected = -1;
    own.GetItemImage(b, image, selected);
    EXPECT_EQ(image, shellSmallIcon(own.GetItemIDList(b), false));
    EXPECT_EQ(own.laterIcon(b), FShellTreeCtrl::kNoIcon);
    EXPECT_TRUE(own.iconsDeferred()); // one item's image needs no image list

    CRect place, shownPlace;
    ASSERT_TRUE(own.GetItemRect(b, &place, FALSE));
    EXPECT_FALSE(own.iconsDeferred());
    EXPECT_EQ(TreeView_GetImageList(own.m_hWnd, TVSIL_NORMAL), getSystemImageList(false));
    ASSERT_TRUE(shown.GetItemRect(childOf(shown, shown.GetRootItem(), "b"), &shownPlace, FALSE));
    EXPECT_EQ(place, shownPlace);
    ASSERT_TRUE(own.GetItemRect(b, &place, TRUE));
    ASSERT_TRUE(shown.GetItemRect(childOf(shown, shown.GetRootItem(), "b"), &shownPlace, TRUE));
    EXPECT_EQ(place, shownPlace); // the text placed after the icon
    for (HTREEITEM c = own.GetChildItem(own.GetRootItem()); c; c = own.GetNextSiblingItem(c))
        EXPECT_EQ(own.laterIcon(c), FShellTreeCtrl::kNoIcon);
    // Selecting a folder off screen now looks its open icon up at once.
    own.SelectItem(b);
    EXPECT_EQ(own.laterIcon(b), FShellTreeCtrl::kNoIcon);
    own.GetItemImage(b, image, selected);
    EXPECT_EQ(image, shellSmallIcon(own.GetItemIDList(b), true));
    own.DestroyWindow();
    shown.DestroyWindow();
    window.DestroyWindow();
}

// The photo source dialogs over a temporary tree of folders with Japanese
// names and over drives mapped as removable for the test: the folder handed
// in selected with its parents expanded, the chosen folder returned with its
// separator; only the removable drives from D on listed, the handed-in
// letter preselected, the chosen drive's root returned. Each dialog runs
// modally, driven by a script posted once its window is up.
#include "album/dialogs/CDlgInsPhoto.h"
#include "album/dialogs/resource.h"
#include "controls/ShellHelpers.h"
#include "tests/support/RemovableDrive.h"
#include "tests/album/ui/PanelTestFrame.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A dialog whose test script runs once its window is up.
template <class Dialog> class Scripted : public Dialog {
public:
    static constexpr UINT kRun = WM_APP + 9;
    std::function<void(Scripted &)> script;

    BOOL OnInitDialog() override
    {
        const BOOL result = Dialog::OnInitDialog();
        this->PostMessage(kRun);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRun) {
            if (script)
                script(*this);
            return 0;
        }
        return Dialog::WindowProc(message, wParam, lParam);
    }
};

struct PhotoSources : ::testing::Test {
    void SetUp() override
    {
        QZTest::mainFrame();
        ::OleInitialize(nullptr);
    }
    void TearDown() override { ::OleUninitialize(); }
};

bool samePath(const CString &a, const std::string &b) { return a.CompareNoCase(b.c_str()) == 0; }

TEST_F(PhotoSources, TheFolderDialogSelectsTheFolderHandedInAndReturnsTheChosenOne)
{
    QZTest::TempDir top;
    const std::string photos = top.file("写真"), year = photos + "\\2026", summer = year + "\\夏の旅行";
    for (const std::string &f : {photos, year, summer, top.file("家族")})
        ASSERT_TRUE(::CreateDirectoryA(f.c_str(), nullptr)) << f;

    Scripted<CDlgInsPhotoFolder> dialog;
    dialog.m_path = summer.c_str();
    std::string selected;
    std::vector<std::string> collapsed;
    dialog.script = [&](Scripted<CDlgInsPhotoFolder> &d) {
        HTREEITEM item = d.m_tree.GetSelectedItem();
        selected = static_cast<const char *>(d.m_tree.GetSelectedPath());
        // Every folder above the selection is open.
        for (HTREEITEM up = item ? d.m_tree.GetParentItem(item) : nullptr; up; up = d.m_tree.GetParentItem(up))
            if (!(d.m_tree.GetItemState(up, TVIS_EXPANDED) & TVIS_EXPANDED))
                collapsed.push_back(static_cast<const char *>(d.m_tree.GetItemText(up)));
        d.PostMessage(WM_COMMAND, IDOK);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(samePath(CString(selected.c_str()), summer)) << selected;
    EXPECT_TRUE(collapsed.empty()) << collapsed.front();
    EXPECT_TRUE(samePath(dialog.m_path, summer + "\\")) << static_cast<const char *>(dialog.m_path);

    // Another folder chosen in the tree is what comes back.
    Scripted<CDlgInsPhotoFolder> again;
    again.m_path = summer.c_str();
    again.script = [&](Scripted<CDlgInsPhotoFolder> &d) {
        LPITEMIDLIST list = findIDListByPath(photos.c_str(), nullptr);
        d.m_tree.SelectIDList(list);
        freeIDList(list);
        d.PostMessage(WM_COMMAND, IDOK);
    };
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_TRUE(samePath(again.m_path, photos + "\\")) << static_cast<const char *>(again.m_path);

    // Cancel leaves the path as it was handed in.
    Scripted<CDlgInsPhotoFolder> cancelled;
    cancelled.m_path = year.c_str();
    cancelled.script = [](Scripted<CDlgInsPhotoFolder> &d) { d.PostMessage(WM_COMMAND, IDCANCEL); };
    ASSERT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(samePath(cancelled.m_path, year));
}

struct Entry {
    std::string text;
    DWORD_PTR data;
};

std::vector<Entry> entriesOf(CListBox &list)
{
    std::vector<Entry> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        out.push_back({static_cast<const char *>(text), list.GetItemData(i)});
    }
    return out;
}

// The drive dialog opened over the path: its entries, the selected one and
// the path after OK.
struct MemoryRun {
    std::vector<Entry> entries;
    int selection = -2;
    CString path;
};

MemoryRun runMemory(const char *path)
{
    MemoryRun run;
    Scripted<CDlgInsPhotoMemory> dialog;
    dialog.m_path = path;
    dialog.script = [&](Scripted<CDlgInsPhotoMemory> &d) {
        run.entries = entriesOf(d.m_list);
        run.selection = d.m_list.GetCurSel();
        d.PostMessage(WM_COMMAND, IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    run.path = dialog.m_path;
    return run;
}

std::string displayNameOf(char letter)
{
    const char name[3] = {letter, ':', 0};
    LPITEMIDLIST list = findIDListByPath(name, nullptr);
    const std::string out = list ? static_cast<const char *>(getIDListDisplayName(list, SHGDN_NORMAL)) : "";
    freeIDList(list);
    return out;
}

TEST_F(PhotoSources, TheDriveDialogListsTheRemovableDrivesFromD)
{
    // No removable drive: an empty list, and OK empties the path. (First:
    // a process keeps seeing a drive that was mapped in it.)
    ASSERT_EQ(QZTest::removableDrivesLeft(), "") << "removable drives of another test";
    QZ::Array<int> none;
    listRemovableDrives(none);
    EXPECT_EQ(none.count, 0);
    const MemoryRun empty = runMemory("e:\\");
    EXPECT_TRUE(empty.entries.empty());
    EXPECT_EQ(empty.selection, LB_ERR);
    EXPECT_STREQ(empty.path, "");

    QZTest::TempDir cards;
    for (const char *f : {"b", "e", "e\\DCIM", "g"})
        ASSERT_TRUE(::CreateDirectoryA(cards.file(f).c_str(), nullptr));
    {
        QZTest::RemovableDrive b('B', cards.file("b")), e('E', cards.file("e")), g('G', cards.file("g"));
        ASSERT_TRUE(b.ok() && e.ok() && g.ok());
        QZ::Array<int> drives;
        listRemovableDrives(drives);
        ASSERT_EQ(drives.count, 2);
        EXPECT_EQ(drives[0], 4);
        EXPECT_EQ(drives[1], 6);

        const struct {
            const char *path;
            int selection;
        } cases[] = {{"e:\\DCIM", 0}, {"G:", 1}, {"", 0}, {"q:\\", 0}, {"b:\\", 0}};
        for (const auto &c : cases) {
            const MemoryRun run = runMemory(c.path);
            ASSERT_EQ(run.entries.size(), 2u) << c.path;
            EXPECT_EQ(run.entries[0].text, "E : " + displayNameOf('E'));
            EXPECT_EQ(run.entries[0].data, 4u);
            EXPECT_EQ(run.entries[1].text, "G : " + displayNameOf('G'));
            EXPECT_EQ(run.entries[1].data, 6u);
            EXPECT_EQ(run.selection, c.selection) << c.path;
            EXPECT_STREQ(run.path, c.selection == 0 ? "E:\\" : "G:\\") << c.path;
        }
    }
}

} // namespace

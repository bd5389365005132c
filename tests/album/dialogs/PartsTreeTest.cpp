// The parts trees over the folders tools/make-ifi-fixtures writes: folders
// that ALIAS.INI does not name stay hidden, names match folders without
// regard to case while the select path must match exactly, a root whose
// keys name nothing keeps no lines at the root, folders and archives sort
// together by their Shift-JIS bytes, archives without alias (or that cannot
// be opened) are left out, the stamp family merges two levels of names, the
// disc walk ends on a childless item shown bold, and a listed folder is not
// listed again.
#include "album/dialogs/YCtrlDirTree.h"
#include "tests/album/dialogs/WizardTestSupport.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string trees() { return QZTest::wineFolder(QZ_PARTS_TREES); }

CString folder(const char *relative)
{
    std::string path = trees() + relative;
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return CString(path.c_str());
}

template <class Tree> struct Host {
    Host()
    {
        QZTest::mainFrame();
        parent.CreateEx(0, AfxRegisterWndClass(0), "trees", WS_POPUP | WS_VISIBLE, CRect(40, 40, 440, 540), nullptr, 0);
        EXPECT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                    TVS_SHOWSELALWAYS,
                                CRect(0, 0, 400, 500), &parent, 1068));
        attachTreeImages(tree);
    }
    ~Host() { parent.DestroyWindow(); }
    HTREEITEM child(HTREEITEM of, const char *name) const
    {
        for (HTREEITEM c = tree.GetChildItem(of); c; c = tree.GetNextSiblingItem(c))
            if (tree.GetItemName(c) == name)
                return c;
        return nullptr;
    }
    // "data=text(image,selected)" per child, with "+" for a child that has
    // children of its own (a placeholder or listed items).
    std::vector<std::string> children(HTREEITEM of) const
    {
        std::vector<std::string> out;
        for (HTREEITEM c = tree.GetChildItem(of); c; c = tree.GetNextSiblingItem(c)) {
            int image = -1, selected = -1;
            tree.GetItemImage(c, image, selected);
            out.push_back(std::string(tree.GetItemName(c)) + "=" + std::string(tree.GetItemText(c)) + "(" +
                          std::to_string(image) + "," + std::to_string(selected) + ")" +
                          (tree.GetChildItem(c) ? "+" : ""));
        }
        return out;
    }
    std::vector<HTREEITEM> handles(HTREEITEM of) const
    {
        std::vector<HTREEITEM> out;
        for (HTREEITEM c = tree.GetChildItem(of); c; c = tree.GetNextSiblingItem(c))
            out.push_back(c);
        return out;
    }
    bool linesAtRoot() const { return (tree.GetStyle() & TVS_LINESATROOT) != 0; }

    CWnd parent;
    Tree tree;
};

using DiscHost = Host<YCtrlQuensoDirTree>;
using StampHost = Host<YCtrlStampDirTree>;

TEST(PartsTree, DiscShowsOnlyNamedFoldersAndAliasedArchives)
{
    DiscHost h;
    h.tree.FillTree(folder("disc"), "");
    HTREEITEM root = h.tree.GetRootItem();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(nullptr, h.tree.GetNextSiblingItem(root));
    EXPECT_EQ(std::string("翠墨ﾃﾞｰﾀDVD/CD-ROM"), std::string(h.tree.GetItemText(root)));
    EXPECT_EQ(std::string(folder("disc")), std::string(h.tree.GetItemName(root)));
    EXPECT_TRUE(h.linesAtRoot());
    // D_999 is named nowhere; D_002 is named as "d_002".
    EXPECT_EQ((std::vector<std::string>{"D_001=スタンプ集(2,3)+", "D_002=飾り罫(2,3)+"}), h.children(root));

    // Folders and archives by name: "empty" has no content on a disc (no
    // button), the archive without alias and the one with an empty alias
    // are left out, "sub" is named as "SUB".
    HTREEITEM d1 = h.child(root, "D_001");
    h.tree.Expand(d1, TVE_EXPAND);
    EXPECT_EQ((std::vector<std::string>{"empty=空(2,3)", "leaf.ifi=葉(4,4)", "locked.ifi=鍵(4,4)", "sub=下の段(2,3)+",
                                        "upper.IFI=大文字(4,4)"}),
              h.children(d1));
    // D_002 has no ALIAS.INI: its folder stays hidden, its archive shows.
    HTREEITEM d2 = h.child(root, "D_002");
    h.tree.Expand(d2, TVE_EXPAND);
    EXPECT_EQ((std::vector<std::string>{"top.ifi=上(4,4)"}), h.children(d2));
    EXPECT_EQ(std::string(folder("disc")) + "\\D_001\\sub", std::string(h.tree.GetItemPath(h.child(d1, "sub"))));
}

TEST(PartsTree, ListedFolderIsNotListedAgain)
{
    DiscHost h;
    h.tree.FillTree(folder("disc"), "");
    HTREEITEM d1 = h.child(h.tree.GetRootItem(), "D_001");
    h.tree.Expand(d1, TVE_EXPAND);
    const std::vector<HTREEITEM> first = h.handles(d1);
    ASSERT_EQ(5u, first.size());
    h.tree.Expand(d1, TVE_COLLAPSE);
    h.tree.Expand(d1, TVE_EXPAND);
    h.tree.FillChildren(h.tree.GetItemPath(d1), d1);
    EXPECT_EQ(first, h.handles(d1));
}

TEST(PartsTree, ArchiveThatCannotBeOpenedIsLeftOut)
{
    const std::string locked = trees() + "disc\\D_001\\locked.ifi";
    HANDLE hold = ::CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);
    DiscHost h;
    h.tree.FillTree(folder("disc"), "");
    HTREEITEM d1 = h.child(h.tree.GetRootItem(), "D_001");
    h.tree.Expand(d1, TVE_EXPAND);
    ::CloseHandle(hold);
    EXPECT_EQ((std::vector<std::string>{"empty=空(2,3)", "leaf.ifi=葉(4,4)", "sub=下の段(2,3)+", "upper.IFI=大文字(4,4)"}),
              h.children(d1));
}

struct WalkCase {
    const char *select;  // below the disc fixture
    const char *selected; // the selected item's data, or "" for none
    bool bold;
};

TEST(PartsTree, DiscWalkTable)
{
    const WalkCase cases[] = {
        // A childless item ends the walk, selected and bold.
        {"disc\\D_001\\leaf.ifi", "leaf.ifi", true},
        {"disc\\D_001\\leaf.ifi\\more", "leaf.ifi", true},
        // Components match the item data exactly: "d_001" is not "D_001".
        {"disc\\d_001\\leaf.ifi", "", false},
        // An item with children is expanded and selected, and the walk goes
        // on below it.
        {"disc\\D_001\\sub\\deep.ifi", "deep.ifi", true},
        {"disc\\D_001\\sub", "sub", false},
        {"disc\\\\D_001\\\\sub\\", "sub", false},
        {"disc\\D_001\\nothere", "D_001", false},
    };
    DiscHost h;
    for (const WalkCase &c : cases) {
        SCOPED_TRACE(c.select);
        h.tree.FillTree(folder("disc"), CString((trees() + c.select).c_str()));
        HTREEITEM selected = h.tree.GetSelectedItem();
        EXPECT_EQ(std::string(c.selected), std::string(selected ? h.tree.GetItemName(selected) : CString()));
        if (selected) {
            EXPECT_EQ(c.bold, (h.tree.GetItemState(selected, TVIS_BOLD) & TVIS_BOLD) != 0);
        }
    }
}

TEST(PartsTree, RootWhoseKeysNameNothingHasNoLinesAtRoot)
{
    DiscHost h;
    h.tree.FillTree(folder("nokeys"), "");
    HTREEITEM root = h.tree.GetRootItem();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(nullptr, h.tree.GetChildItem(root));
    EXPECT_FALSE(h.linesAtRoot());
}

struct MissingCase {
    bool stamp;
    const char *root; // below the fixtures, or null for an empty root path
    const char *text;
    int image, selected;
};

TEST(PartsTree, MissingRootTable)
{
    const MissingCase cases[] = {
        {false, nullptr, "翠墨ﾃﾞｰﾀDVD/CD-ROMを挿入してください", 0, 0},
        {false, "pictures", "翠墨ﾃﾞｰﾀDVD/CD-ROMを挿入してください", 0, 0},
        {true, nullptr, "ｽﾀﾝﾌﾟ", 2, 3},
        {true, "nowhere", "ｽﾀﾝﾌﾟ", 2, 3},
    };
    DiscHost disc;
    StampHost stamps;
    for (const MissingCase &c : cases) {
        SCOPED_TRACE(c.text);
        YCtrlDirTreeBase &tree = c.stamp ? static_cast<YCtrlDirTreeBase &>(stamps.tree) : disc.tree;
        tree.FillTree(c.root ? folder(c.root) : CString(), "");
        HTREEITEM only = tree.GetRootItem();
        ASSERT_NE(nullptr, only);
        EXPECT_EQ(nullptr, tree.GetNextSiblingItem(only));
        EXPECT_EQ(std::string(c.text), std::string(tree.GetItemText(only)));
        int image = -1, selected = -1;
        tree.GetItemImage(only, image, selected);
        EXPECT_EQ(c.image, image);
        EXPECT_EQ(c.selected, selected);
        EXPECT_NE(0u, tree.GetItemData(only));
        EXPECT_TRUE(tree.GetItemName(only).IsEmpty());
        EXPECT_EQ(0u, tree.GetStyle() & TVS_LINESATROOT);
    }
}

TEST(PartsTree, FoldersAndArchivesSortTogetherByTheirBytes)
{
    StampHost h;
    h.tree.FillTree(folder("sorted"), CString((trees() + "sorted\\F").c_str()));
    HTREEITEM f = h.child(h.tree.GetRootItem(), "F");
    ASSERT_NE(nullptr, f);
    // A 41, _ 5F, b 62, あ 82 A0, ア 83 41, 亜 88 9F, ｱ B1.
    const char *order[] = {"A.ifi", "_x", "b.ifi", "\x82\xa0", "\x83\x41.ifi", "\x88\x9f.ifi", "\xb1"};
    const std::vector<HTREEITEM> items = h.handles(f);
    ASSERT_EQ(7u, items.size());
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(std::string(order[i]), std::string(h.tree.GetItemName(items[i]))) << i;
}

TEST(PartsTree, StampFamilyMergesTwoLevelsOfNames)
{
    StampHost h;
    const CString select((trees() + "stamps\\S_001\\S01_0001\\S01_A").c_str());
    h.tree.FillTree(folder("stamps"), select);
    HTREEITEM root = h.tree.GetRootItem();
    EXPECT_EQ(std::string("ｽﾀﾝﾌﾟ"), std::string(h.tree.GetItemText(root)));
    HTREEITEM s1 = h.child(root, "S_001");
    ASSERT_NE(nullptr, s1);
    // S01_0002 is named nowhere.
    EXPECT_EQ((std::vector<std::string>{"S01_0001=春(2,3)+"}), h.children(s1));
    HTREEITEM spring = h.child(s1, "S01_0001");
    // The third level's name comes from S_001\S01_0001\ALIAS.INI.
    EXPECT_EQ((std::vector<std::string>{"S01_A=花びら(2,3)+", "spring.ifi=春の(4,4)"}), h.children(spring));
    HTREEITEM selected = h.tree.GetSelectedItem();
    ASSERT_NE(nullptr, selected);
    EXPECT_EQ(std::string(select), std::string(h.tree.GetItemPath(selected)));
    EXPECT_EQ(0u, h.tree.GetItemState(selected, TVIS_BOLD) & TVIS_BOLD);

    // The program's stamp folder ends with its separator: the levels below
    // the root are listed all the same.
    h.tree.FillTree(folder("stamps") + "\\", select);
    selected = h.tree.GetSelectedItem();
    ASSERT_NE(nullptr, selected);
    EXPECT_EQ(std::string("S01_A"), std::string(h.tree.GetItemName(selected)));
    EXPECT_EQ((std::vector<std::string>{"petal.ifi=花(4,4)"}), h.children(selected));
}

} // namespace

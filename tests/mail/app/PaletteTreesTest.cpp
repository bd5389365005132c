// The palette's two folder trees over folders composed here from the
// archives of tools/make-ifi-fixtures (written apart from the reader) and
// ALIAS.INI files written in Shift-JIS: the insert-disc item, names from the
// alias files (three levels for the stamps, two for the disc), archives by
// their alias or file name, the order of folders and archives, a listing
// made once, and the select walk that ends on a bold leaf.
#include "mail/app/PartTrees.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string fixtures(const std::string &name) { return QZTest::treePath(QZ_PARTS_TREES, name); }

// A folder tree written for one test: ALIAS.INI files, empty folders, and
// copies of the fixture archives.
struct Folder {
    QZTest::TempDir dir;
    std::string at(const std::string &relative) const { return dir.path() + "\\" + relative; }
    void folder(const std::string &relative) { ::CreateDirectoryA(at(relative).c_str(), nullptr); }
    // "key=name" lines of the "Alias" section (Shift-JIS literals).
    void alias(const std::string &relative, const std::vector<std::string> &lines)
    {
        std::string text = "[Alias]\r\n";
        for (const std::string &l : lines)
            text += l + "\r\n";
        QZTest::writeFileBytes(at(relative.empty() ? "ALIAS.INI" : relative + "\\ALIAS.INI"), text);
    }
    void archive(const std::string &relative, const char *fixture)
    {
        ASSERT_TRUE(::CopyFileA(fixtures(fixture).c_str(), at(relative).c_str(), FALSE)) << relative;
    }
};

template <class Tree>
struct Host {
    Host()
    {
        // The wait cursor asks the application; one for the whole process.
        static CWinApp *app = new CWinApp("palette trees test");
        (void)app;
        parent.CreateEx(0, AfxRegisterWndClass(0), "trees", WS_POPUP | WS_VISIBLE, CRect(40, 40, 440, 540), nullptr, 0);
        EXPECT_TRUE(
            tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                        CRect(0, 0, 400, 500), &parent, 3006));
        attachPartTreeImages(tree);
    }
    ~Host() { parent.DestroyWindow(); }
    HTREEITEM child(HTREEITEM of, const char *name) const
    {
        for (HTREEITEM c = tree.GetChildItem(of); c; c = tree.GetNextSiblingItem(c))
            if (tree.GetItemName(c) == name)
                return c;
        return nullptr;
    }
    // "data=text(image,selected)" per child, "+" when it has children.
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
    std::string only() const
    {
        HTREEITEM root = tree.GetRootItem();
        if (!root || tree.GetNextSiblingItem(root) || tree.GetChildItem(root))
            return "not one item";
        int image = -1, selected = -1;
        tree.GetItemImage(root, image, selected);
        return std::string(tree.GetItemText(root)) + "(" + std::to_string(image) + ")" +
               (tree.GetItemName(root).IsEmpty() ? "" : " with a path");
    }

    CWnd parent;
    Tree tree;
};

const char kInsertDisc[] = "翠墨ﾃﾞｰﾀDVD/CD-ROMを挿入してください(0)";

// A disc with two levels of names and a third-level folder named by the
// second level's own file, beside folders and archives to sort.
void writeDisc(Folder &f)
{
    f.alias("", {"D_1=一段目", "d_9=使わない"});
    f.folder("D_1");
    f.folder("D_2"); // no key: never shown
    f.folder("D_2\\inner");
    f.alias("D_2", {"inner=読まない"});
    f.alias("D_1", {"a=フォルダ甲", "B=二段目", "C=三段目"});
    f.folder("D_1\\a");
    f.archive("D_1\\b.IFI", "disc\\D_001\\leaf.ifi");    // alias 葉
    f.archive("D_1\\x.ifi", "disc\\D_001\\upper.IFI");   // alias 大文字
    f.archive("D_1\\e.ifi", "disc\\D_001\\empty.IFI");   // empty alias
    f.archive("D_1\\n.ifi", "disc\\D_001\\noalias.ifi"); // no alias
    QZTest::writeFileBytes(f.at("D_1\\notes.txt"), "no archive");
    f.folder("D_1\\B");
    f.folder("D_1\\B\\C"); // named by D_1's file
    f.folder("D_1\\B\\D"); // named only by B's own file
    f.alias("D_1\\B", {"D=四段目"});
    f.archive("D_1\\B\\C\\deep.ifi", "disc\\D_001\\leaf.ifi");
}

TEST(PaletteTrees, TheInsertDiscItemStandsForARootWithoutNames)
{
    Folder emptySection, noFile;
    emptySection.alias("", {});
    emptySection.folder("D_1");
    struct Case {
        const char *what;
        CString root;
    } cases[] = {
        {"the default root without ALIAS.INI", "C:\\"},
        {"an empty Alias section", emptySection.dir.path().c_str()},
        {"a folder without ALIAS.INI", noFile.dir.path().c_str()},
        {"no root", ""},
    };
    Host<CDirTreeQuenCtrl> disc;
    Host<CDirTreeStampCtrl> stamps;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        disc.tree.FillTree(c.root, c.root);
        EXPECT_EQ(disc.only(), kInsertDisc);
        EXPECT_EQ(0u, disc.tree.GetStyle() & TVS_LINESATROOT);
        stamps.tree.FillTree(c.root, c.root);
        EXPECT_EQ(stamps.only(), "ｽﾀﾝﾌﾟ(2)");
    }
}

TEST(PaletteTrees, TheDiscNamesTwoLevelsAndItsArchivesByTheirAlias)
{
    Folder f;
    writeDisc(f);
    Host<CDirTreeQuenCtrl> h;
    h.tree.FillTree(f.dir.path().c_str(), "");
    HTREEITEM root = h.tree.GetRootItem();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(std::string("翠墨ﾃﾞｰﾀDVD/CD-ROM"), std::string(h.tree.GetItemText(root)));
    EXPECT_NE(0u, h.tree.GetStyle() & TVS_LINESATROOT);
    // D_2 has no key; d_9 names no folder.
    EXPECT_EQ((std::vector<std::string>{"D_1=一段目(2,3)+"}), h.children(root));
    HTREEITEM d1 = h.child(root, "D_1");
    h.tree.Expand(d1, TVE_EXPAND);
    // Folder a before archive b.IFI; x.ifi in lower case; the empty alias
    // and the archive without one hidden; an empty folder still has a button.
    EXPECT_EQ((std::vector<std::string>{"B=二段目(2,3)+", "a=フォルダ甲(2,3)+", "b.IFI=葉(4,4)", "x.ifi=大文字(4,4)"}),
              h.children(d1));
    // Third level: named from D_1's file only (D is named by B's own file).
    HTREEITEM b = h.child(d1, "B");
    h.tree.Expand(b, TVE_EXPAND);
    EXPECT_EQ((std::vector<std::string>{"C=三段目(2,3)+"}), h.children(b));

    // A second expansion lists nothing anew.
    const std::vector<HTREEITEM> first = h.handles(d1);
    h.tree.Expand(d1, TVE_COLLAPSE);
    h.tree.Expand(d1, TVE_EXPAND);
    h.tree.FillChildren(h.tree.GetItemPath(d1), d1);
    EXPECT_EQ(first, h.handles(d1));
}

TEST(PaletteTrees, TheStampsNameThreeLevelsAndTheirArchivesByFileName)
{
    Folder f;
    writeDisc(f);
    Host<CDirTreeStampCtrl> h;
    h.tree.FillTree((f.dir.path() + "\\").c_str(), "");
    HTREEITEM root = h.tree.GetRootItem();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(std::string("ｽﾀﾝﾌﾟ"), std::string(h.tree.GetItemText(root)));
    int image = -1, selected = -1;
    h.tree.GetItemImage(root, image, selected);
    EXPECT_EQ(2, image);
    EXPECT_EQ(3, selected);
    HTREEITEM d1 = h.child(root, "D_1");
    h.tree.Expand(d1, TVE_EXPAND);
    EXPECT_EQ((std::vector<std::string>{"B=二段目(2,3)+", "a=フォルダ甲(2,3)+", "b.IFI=b.IFI(4,4)", "e.ifi=e.ifi(4,4)",
                                        "n.ifi=n.ifi(4,4)", "x.ifi=x.ifi(4,4)"}),
              h.children(d1));
    HTREEITEM b = h.child(d1, "B");
    h.tree.Expand(b, TVE_EXPAND);
    EXPECT_EQ((std::vector<std::string>{"C=三段目(2,3)+", "D=四段目(2,3)+"}), h.children(b));
}

TEST(PaletteTrees, TheSelectWalkEndsOnABoldLeafInBothTrees)
{
    Folder f;
    writeDisc(f);
    const std::string root = f.dir.path();
    struct Case {
        const char *select;   // below the root
        const char *selected; // the selected item's data, "" for none
        bool bold;
    } cases[] = {
        {"\\D_1\\b.IFI", "b.IFI", true}, {"\\D_1\\B\\C\\deep.ifi", "deep.ifi", true},
        {"\\D_1\\B", "B", false},        {"\\D_1\\nothere", "D_1", false},
        {"\\d_1\\b.IFI", "", false},     {"", "", false},
    };
    Host<CDirTreeQuenCtrl> disc;
    Host<CDirTreeStampCtrl> stamps;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.select);
        for (YCtrlDirTreeBase *tree :
             {static_cast<YCtrlDirTreeBase *>(&disc.tree), static_cast<YCtrlDirTreeBase *>(&stamps.tree)}) {
            tree->FillTree(root.c_str(), (root + c.select).c_str());
            HTREEITEM s = tree->GetSelectedItem();
            EXPECT_EQ(std::string(c.selected), std::string(s ? tree->GetItemName(s) : CString()));
            if (s) {
                EXPECT_EQ(c.bold, (tree->GetItemState(s, TVIS_BOLD) & TVIS_BOLD) != 0);
            }
        }
    }
}

} // namespace

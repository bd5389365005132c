// A dialog holding the folder tree and the album's thumbnail list over a
// folder of pictures, as the album's picture choosers place them; the tree's
// selection drives the list. Leaves shell.png beside the class library's
// screenshots.
#include "controls/ShellThumbnailCtrl.h"
#include "controls/ShellTreeCtrl.h"

#include "framework/bitmap/imageio/YImageAccess.h"
#include "tests/controls/ShellTestSupport.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr UINT kTreeId = 101, kListId = 102;

class ChooserDialog : public CDialog {
public:
    ChooserDialog(LPCITEMIDLIST root, LPCITEMIDLIST pictures) : root(root), pictures(pictures) {}

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        tree.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                        TVS_SHOWSELALWAYS,
                    CRect(8, 8, 228, 392), this, kTreeId);
        list.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(236, 8, 632, 392), this, kListId);
        list.SetThumbnailSize(96);
        tree.SetRootFolder(root);
        tree.SelectIDList(pictures);
        return TRUE;
    }
    // As the album's choosers do: the selected folder is filled, expanded
    // and shown in the list.
    void OnFolderSelected(NMHDR *, LRESULT *result)
    {
        HTREEITEM item = tree.GetSelectedItem();
        tree.FillChildren(item);
        tree.Expand(item, TVE_EXPAND);
        list.SetFolder(tree.GetItemIDList(item));
        ++selections;
        *result = 0;
    }

    LPCITEMIDLIST root, pictures;
    FShellTreeCtrl tree;
    FShellThumbnailCtrl2 list;
    int selections = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ChooserDialog, CDialog)
ON_NOTIFY(TVN_SELCHANGEDA, kTreeId, OnFolderSelected)
END_MESSAGE_MAP()

// As QZTest::screenshot, but the queue keeps running while the runner takes
// the picture: Wine hands a window's drawing to the X server from its
// message loop.
bool screenshotPumping(const char *name, HWND window)
{
    std::string base = std::string("Z:") + std::getenv("QZ_SCREENSHOT_DIR") + "/" + name;
    for (char &c : base)
        if (c == '/')
            c = '\\';
    const std::string request = base + ".request", done = base + ".done";
    ::DeleteFileA(done.c_str());
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    ShellTest::pump(300);
    RECT r;
    ::GetWindowRect(window, &r);
    char geometry[64];
    std::snprintf(geometry, sizeof geometry, "%ldx%ld+%ld+%ld\n", static_cast<long>(r.right - r.left),
                  static_cast<long>(r.bottom - r.top), static_cast<long>(r.left), static_cast<long>(r.top));
    HANDLE h = ::CreateFileA(request.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    ::WriteFile(h, geometry, static_cast<DWORD>(std::strlen(geometry)), &put, nullptr);
    ::CloseHandle(h);
    const bool taken = ShellTest::pumpUntil(
        [&] { return ::GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000);
    ::DeleteFileA(done.c_str());
    return taken && ::GetFileAttributesA(base.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// An empty dialog template of 640 x 400 pixels' worth of dialog units.
struct Template {
    DLGTEMPLATE head;
    WORD menu, windowClass;
    WCHAR title[8];
};
static_assert(sizeof(DLGTEMPLATE) == 18, "the menu word follows the header directly");

TEST(ShellDialog, TreeAndThumbnailsOverAFolderOfPictures)
{
    OleInitialize(nullptr);
    {
        ShellTest::Folder settings;
        ASSERT_TRUE(YImageAccess::initImageLibrary(settings.file("imagelib.ini").c_str()));
        ShellTest::Folder top;
        const std::string pictures = top.file("\x8e\xca\x90\x5e"); // 写真
        ShellTest::makeFolder(pictures);
        ShellTest::copyShellFixtures(pictures);
        ShellTest::makeFolder(top.file("\x97\xb7\x8d\x73"));       // 旅行
        ShellTest::makeFolder(top.file("\x97\xb7\x8d\x73\\2026")); // 旅行\2026
        ShellTest::makeFolder(top.file("\x89\xc6\x91\xb0"));       // 家族
        LPITEMIDLIST rootList = findIDListByPath(top.path.c_str(), nullptr);
        LPITEMIDLIST picturesList = findIDListByPath(pictures.c_str(), nullptr);
        ASSERT_TRUE(rootList && picturesList);
        // The tree lists the folder after this, so its bytes of the folder
        // carry a later access (as they do whenever a second passes between).
        ShellTest::moveAccessOn(pictures, 3);

        alignas(4) Template t = {};
        t.head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;
        t.head.cx = 430;
        t.head.cy = 250;
        const wchar_t title[] = L"Shell";
        std::copy(title, title + 6, t.title);
        ChooserDialog dialog(rootList, picturesList);
        ASSERT_TRUE(dialog.CreateIndirect(&t.head, nullptr));
        dialog.SetWindowPos(nullptr, 20, 20, 648, 432, SWP_NOZORDER);
        dialog.ShowWindow(SW_SHOW);
        ShellTest::pump(300);

        EXPECT_GE(dialog.selections, 1);
        // The same folder, compared as the shell compares items.
        ASSERT_NE(dialog.list.folderList(), nullptr);
        EXPECT_EQ(compareIDLists(dialog.list.folderList(), picturesList), 0);
        EXPECT_EQ(dialog.list.GetItemCount(), 5);
        HTREEITEM rootItem = dialog.tree.GetRootItem();
        int folders = 0;
        for (HTREEITEM c = dialog.tree.GetChildItem(rootItem); c; c = dialog.tree.GetNextSiblingItem(c))
            ++folders;
        EXPECT_EQ(folders, 3);
        dialog.list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
        ShellTest::pump(200);
        if (QZTest::screenshotsWanted()) {
            EXPECT_TRUE(screenshotPumping("shell.png", dialog.m_hWnd));
        }
        dialog.DestroyWindow();
        freeIDList(rootList);
        freeIDList(picturesList);
    }
    OleUninitialize();
}

} // namespace

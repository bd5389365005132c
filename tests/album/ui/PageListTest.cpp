// The page list over a recording book: what makes it reload, what only
// moves its highlight, the shared idle cursor that advances one thumbnail
// per pass, the page menu on the current page only, and the click that goes
// to the parent.
#include "album/ui/CCtrlAlbumPageList.h"
#include "tests/album/ui/ViewTestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingBook : public AlbumPageListSource {
public:
    bool hasApplication() override { return app; }
    bool hasBook() override { return book; }
    int bookId() override { return id; }
    int pageCount() override { return pages; }
    int currentPageIndex() override { return current; }
    bool renderThumbnail(int index, int budget) override
    {
        renders.push_back(std::to_string(index) + "/" + std::to_string(budget));
        return budget == 1 && index == changedPage;
    }
    bool drawThumbnail(CDC *dc, int index, int x, int y, int width, int height) override
    {
        draws.push_back(index);
        if (dc)
            dc->FillSolidRect(x, y, width, height, RGB(0, 128, 0));
        return true;
    }

    bool app = true, book = true;
    int id = 1000, pages = 5, current = 0, changedPage = -1;
    std::vector<std::string> renders;
    std::vector<int> draws;
};

class TestPageList : public CCtrlAlbumPageList {
public:
    void showPageMenu(CPoint screen) override { menus.push_back(screen); }
    std::vector<CPoint> menus;
};

// The parent: records the clicks the grid reports.
class ListParent : public CWnd {
public:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT *result) override
    {
        auto *n = reinterpret_cast<YCtrlThumbnailList::ClickNotify *>(lParam);
        if (n->header.code == YCtrlThumbnailList::kNotifyClick)
            clicks.push_back(n->index);
        *result = 0;
        return TRUE;
    }
    std::vector<int> clicks;
};

void pump()
{
    MSG m;
    while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
    }
}

ListParent &parent()
{
    static ListParent *p = nullptr;
    if (!p) {
        QZTest::viewTestApp();
        p = new ListParent;
        p->CreateEx(0, AfxRegisterWndClass(0), "page list test", WS_POPUP | WS_VISIBLE, 300, 0, 260, 600, nullptr,
                    nullptr);
    }
    return *p;
}

class PageList : public ::testing::Test {
protected:
    void SetUp() override
    {
        CCtrlAlbumPageList::idleCursor = 0;
        list.setSource(&book);
        ASSERT_TRUE(list.Create(CRect(0, 0, 200, 500), &parent(), 1003));
        list.reload();
        pump();
        book.renders.clear();
        book.draws.clear();
    }
    void TearDown() override { list.DestroyWindow(); }

    bool hasUpdate()
    {
        RECT r;
        return ::GetUpdateRect(list.GetSafeHwnd(), &r, FALSE) != 0;
    }
    CPoint centreOf(int index)
    {
        RECT r{};
        list.GetItemRect(index, r);
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    RecordingBook book;
    TestPageList list;
};

} // namespace

TEST_F(PageList, ReloadTakesTheBooksCountIdentityAndCurrentPage)
{
    EXPECT_EQ(list.itemCount(), 5);
    EXPECT_EQ(list.bookIdentity, 1000);
    EXPECT_EQ(list.currentIndex, 0);
    EXPECT_EQ(list.m_selected, 0);
    book.book = false;
    list.reload();
    EXPECT_EQ(list.itemCount(), 0);
    EXPECT_EQ(list.bookIdentity, 0);
    // Without an application object nothing changes.
    book.book = true;
    book.app = false;
    list.reload();
    EXPECT_EQ(list.itemCount(), 0);
}

TEST_F(PageList, ANewPageCountOrBookReloadsAndRepaintsTheWholeList)
{
    struct Change {
        int pages, id;
    } changes[] = {{6, 1000}, {6, 2000}};
    for (const Change &c : changes) {
        book.pages = c.pages;
        book.id = c.id;
        list.ValidateRect(nullptr);
        list.idleRefresh();
        EXPECT_EQ(list.itemCount(), c.pages);
        EXPECT_EQ(list.bookIdentity, c.id);
        EXPECT_TRUE(hasUpdate());
        // That pass advanced no thumbnail.
        EXPECT_TRUE(book.renders.empty());
    }
    // The book gone: the list empties.
    book.book = false;
    list.idleRefresh();
    EXPECT_EQ(list.itemCount(), 0);
    EXPECT_EQ(list.bookIdentity, 0);
}

TEST_F(PageList, ANewCurrentPageOnlyMovesTheHighlight)
{
    book.current = 3;
    list.ValidateRect(nullptr);
    list.idleRefresh();
    EXPECT_EQ(list.currentIndex, 3);
    EXPECT_EQ(list.m_selected, 3);
    EXPECT_EQ(list.itemCount(), 5);
    EXPECT_FALSE(hasUpdate());
    EXPECT_TRUE(book.renders.empty());
}

TEST_F(PageList, TheIdleCursorVisitsEveryPageInTurn)
{
    for (int i = 0; i < 7; ++i)
        list.idleRefresh();
    EXPECT_EQ(book.renders, (std::vector<std::string>{"0/1", "1/1", "2/1", "3/1", "4/1", "0/1", "1/1"}));
    // A change of the thumbnail redraws that one cell.
    book.renders.clear();
    book.changedPage = 2;
    list.idleRefresh();
    EXPECT_EQ(book.renders, (std::vector<std::string>{"2/1", "2/50"}));
    EXPECT_EQ(book.draws, std::vector<int>{2});
}

TEST_F(PageList, APassAsksForTheNextUntilEveryThumbnailCameBackUnchanged)
{
    CWinThread *thread = AfxGetThread();
    ASSERT_NE(thread, nullptr);
    // Returns whether the pass asked the idle run for another.
    const auto pass = [&] {
        thread->m_bCmdUIDue = FALSE;
        list.idleRefresh();
        return thread->m_bCmdUIDue != FALSE;
    };
    // Five pages, none changing: four more passes are asked for, then the
    // round is complete and the list waits.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pass(), i < 4) << i;
    EXPECT_FALSE(pass());
    // A changed thumbnail starts a new round from its pass on.
    book.changedPage = 2;
    book.renders.clear();
    EXPECT_FALSE(pass()); // page 1, unchanged
    EXPECT_TRUE(pass());  // page 2, changed
    book.changedPage = -1;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pass(), i < 4) << i;
    EXPECT_EQ(book.renders.front(), "1/1");
    // A new current page and a new page count ask for passes too.
    book.current = 4;
    EXPECT_TRUE(pass());
    EXPECT_EQ(list.currentIndex, 4);
    book.pages = 3;
    EXPECT_TRUE(pass());
    EXPECT_EQ(list.itemCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pass(), i < 2) << i;
    // Without a book: one pass empties the list, the next finds nothing.
    book.book = false;
    EXPECT_TRUE(pass());
    EXPECT_FALSE(pass());
}

TEST_F(PageList, TheIdleCursorIsSharedByAllPageLists)
{
    RecordingBook other;
    TestPageList second;
    second.setSource(&other);
    ASSERT_TRUE(second.Create(CRect(0, 0, 50, 50), &parent(), 1004));
    second.reload();
    for (int i = 0; i < 2; ++i) {
        list.idleRefresh();
        second.idleRefresh();
    }
    EXPECT_EQ(book.renders, (std::vector<std::string>{"0/1", "2/1"}));
    EXPECT_EQ(other.renders, (std::vector<std::string>{"1/1", "3/1"}));
    second.DestroyWindow();
}

TEST_F(PageList, CellsAreDrawnFromThePageThumbnails)
{
    list.Invalidate(FALSE);
    list.UpdateWindow();
    ASSERT_FALSE(book.draws.empty());
    EXPECT_EQ(book.draws[0], 0);
    EXPECT_EQ(book.renders[0], "0/50");
}

TEST_F(PageList, TheMenuShowsOnTheCurrentPageOnly)
{
    const CPoint current = centreOf(0), other = centreOf(1);
    list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(other.x, other.y));
    list.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(other.x, other.y));
    EXPECT_TRUE(list.menus.empty());
    list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(current.x, current.y));
    list.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(current.x, current.y));
    ASSERT_EQ(list.menus.size(), 1u);
    CPoint screen = current;
    list.ClientToScreen(&screen);
    EXPECT_EQ(list.menus[0], screen);
}

TEST_F(PageList, TheMenuHoldsThePageCommands)
{
    HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(CCtrlAlbumPageList::kMenuId));
    ASSERT_NE(menu, nullptr);
    HMENU popup = ::GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    HMENU add = ::GetSubMenu(popup, 0);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(::GetMenuItemID(add, 0), 32824u);
    EXPECT_EQ(::GetMenuItemID(add, 1), 32855u);
    EXPECT_EQ(::GetMenuItemID(popup, 1), 32825u);
    char text[64] = {};
    ::GetMenuStringA(popup, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "ページ削除(&D)");
    ::DestroyMenu(menu);
}

TEST_F(PageList, AClickTellsTheParentWhichPage)
{
    parent().clicks.clear();
    const CPoint p = centreOf(2);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(parent().clicks, std::vector<int>{2});
    // The current page is the book's: the next pass moves the highlight.
    book.current = 2;
    list.idleRefresh();
    EXPECT_EQ(list.m_selected, 2);
    EXPECT_EQ(list.itemCount(), 5);
}

// The three search dialogs over a real album of the generated data: each
// press of "検索" moves to the next match in its direction, makes its page
// current with the match the only selection, says "見つかりませんでした。"
// past the last one, and stores the dialog's state at once.
#include "album/dialogs/CDlgSearch.h"
#include "album/dialogs/YDialogBase.h"
#include "album/dialogs/resource.h"
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/StateStore.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/Unit.h"
#include "tests/album/model/AlbumDocFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace AlbumTest;

// Keeps the lists the document's search commands hand over.
class KeepingSide : public FakeWindowSide {
public:
    // All three commands fill the same field, so handed holds the lists of the latest search only.
    void runDateSearch(CAlbumBook *, AlbumSearch &s) override { handed = s; }
    void runTextSearch(CAlbumBook *, AlbumSearch &s) override { handed = s; }
    void runSamePhotoSearch(CAlbumBook *, AlbumSearch &s) override { handed = s; }
    AlbumSearch handed;
};

std::string unitText(QZ::FStroke::Unit *unit)
{
    // Looks at the first attribute only; a unit that starts with another kind, or has none, gives
    // an empty string and so never matches a searched text.
    QZ::FStroke::Attr *attr = unit->firstAttr();
    if (!attr || attr->kind() != QZ::FStroke::KindAttrString)
        return {};
    QZ::String text;
    static_cast<QZ::FStroke::AttrString *>(attr)->plainText(text);
    return text.c_str();
}

// A file's last-write time set to a local time.
void setLocalWriteTime(const CString &path, int year, int month, int day, int hour)
{
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    // Lets mktime decide whether daylight saving applies on that day, so the hour stays the local
    // one asked for.
    t.tm_isdst = -1;
    // FILETIME counts 100-nanosecond ticks from 1601 and mktime seconds from 1970, so the seconds
    // between the two are added before scaling. The arithmetic is 64-bit because the result
    // doesn't fit in 32 bits.
    const uint64_t ticks = (static_cast<uint64_t>(std::mktime(&t)) + 11644473600ull) * 10000000ull;
    FILETIME ft = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    HANDLE file = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << static_cast<const char *>(path);
    // The two nulls leave the creation and last-access times as they are.
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &ft));
    CloseHandle(file);
}

// Gives each test a new document of at least five pages, a host that keeps the search lists, and a
// state store of its own, so nothing a dialog saves reaches the next test.
class SearchDialogs : public AlbumRoot {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(startImageLibrary());
    }
    void SetUp() override
    {
        // The base goes first, so that whatever it puts into side is there for the copies below.
        AlbumRoot::SetUp();
        keeping.root = side.root;
        keeping.settings = side.settings;
        keeping.settings.pageWidth = 1170;
        keeping.settings.pageHeight = 826;
        keeping.settings.coverTemplate = dataPath("Template\\Cover\\002.fff");
        keeping.settings.innerTemplate = dataPath("Template\\Page\\0506.fff");
        keeping.settings.innerTexture = dataPath("Texture\\Page\\T01_0001\\1009001.png");
        // The hosts are installed before the document is created, so that its creation already
        // runs with the settings above.
        LumoroDialogHost::install(&keeping);
        LumoroFrameHost::install(&keeping);
        previousStore = YDialogBase::installStateStore(&store);
        ASSERT_TRUE(doc.OnNewDocument());
        book = doc.getBook();
        // Leaves at least the indices 0 to 4, so pages 1 to 3, which the tests fill, lie between
        // the first and the last.
        while (book->getPageCount() < 5)
            ASSERT_TRUE(book->insertPage(1, false, nullptr));
    }
    void TearDown() override
    {
        // The store is a member and dies with the fixture, so the previous one has to be back in
        // place before that.
        YDialogBase::installStateStore(previousStore);
        AlbumRoot::TearDown();
    }
    // A command the document doesn't handle fails the test here, rather than later through stale
    // lists in keeping.handed.
    void command(UINT id) { ASSERT_TRUE(doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)); }
    // The units selected on the current page.
    std::vector<QZ::FStroke::Base *> selection()
    {
        // Copied into a vector so that EXPECT_EQ checks the whole selection: an extra selected
        // unit fails as surely as a missing one.
        QZ::FStroke::ObjectList &list = book->getCurrentPage()->getVectorDocument()->activeList();
        return std::vector<QZ::FStroke::Base *>(list.begin(), list.end());
    }
    // Places a copy of the picture on the page; the stored copy's path.
    CString place(int page, const char *picture)
    {
        EXPECT_TRUE(book->setCurrentPage(page, true));
        EXPECT_TRUE(book->placePhotoFile(dataPath(picture), CString(), CString(), false, false, nullptr));
        // The search command is run only to learn the stored path. The last entry is the new photo
        // as long as pictures are placed on ascending pages, as the tests do. Each call also
        // leaves the placed page current and replaces keeping.handed.
        command(CLumoroDoc::kSearchDate);
        return keeping.handed.paths.count ? keeping.handed.paths[keeping.handed.paths.count - 1] : CString();
    }
    std::vector<uint8_t> stored(int id)
    {
        // An id without stored state gives an empty vector, which differs from any expected state;
        // otherwise the bytes are copied out, so a later save can't change them.
        const uint8_t *data = nullptr;
        int size = 0;
        if (!store.findState(id, data, size))
            return {};
        return std::vector<uint8_t>(data, data + size);
    }

    KeepingSide keeping;
    StateStore store;
    StateStore *previousStore = nullptr;
    CLumoroDoc doc;
    CAlbumBook *book = nullptr;
};

TEST_F(SearchDialogs, TextSearchWalksTheMatchesInBothDirections)
{
    // Texts on pages 1, 2 and 3 beside the layout's captions.
    const char *texts[] = {"夏の旅行", "海の写真", "夏祭り"};
    for (int page = 1; page <= 3; ++page) {
        ASSERT_TRUE(book->setCurrentPage(page, true));
        ASSERT_TRUE(book->insertText(book->getCurrentPage(), texts[page - 1]));
    }
    // The lists carry start positions that depend on the current page, so the command has to run
    // from page 0 for both hits to lie ahead.
    ASSERT_TRUE(book->setCurrentPage(0, true));
    command(CLumoroDoc::kSearchText);
    AlbumSearch &lists = keeping.handed;
    // Found by text instead of fixed positions, because the layout's own captions are in the lists
    // as well.
    std::vector<int> summer; // the positions holding "夏", in album order
    for (int i = 0; i < lists.units.count; ++i)
        if (unitText(lists.units[i]).find("夏") != std::string::npos)
            summer.push_back(i);
    ASSERT_EQ(summer.size(), 2u);

    CDlgSearchString dialog;
    ASSERT_TRUE(dialog.EnableStateSave(true, true));
    dialog.m_book = book;
    // The dialog points into keeping.handed, so no other search command may run while it is open:
    // it would replace the lists under it.
    dialog.m_pages = &lists.pages;
    dialog.m_units = &lists.units;
    // The names cross over: the up start takes the backward list position and the down start the
    // forward one.
    dialog.m_upStart = lists.backward;
    dialog.m_downStart = lists.forward;
    ASSERT_TRUE(dialog.Create(CDlgSearchString::IDD));

    // Nothing typed: nothing happens, nothing is said.
    dialog.OnOK();
    // An empty text is no failed search: there is no message and the page stays.
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_EQ(book->getCurrentPageIndex(), 0);

    ::SetDlgItemTextA(dialog.m_hWnd, IDC_SEARCH_TEXT, "夏");
    // Backward means towards the back of the album, so the positions go up; forward goes towards
    // the front. The hits therefore come in the order of summer.
    dialog.CheckRadioButton(IDC_SEARCH_FORWARD, IDC_SEARCH_BACKWARD, IDC_SEARCH_BACKWARD);
    for (int hit : summer) {
        dialog.OnOK();
        EXPECT_EQ(book->getCurrentPageIndex(), lists.pages[hit]);
        EXPECT_EQ(selection(), std::vector<QZ::FStroke::Base *>{lists.units[hit]});
    }
    EXPECT_TRUE(app.boxes.empty());
    // A third press has no match left: it says so once and leaves the last hit's page current.
    dialog.OnOK();
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0], "見つかりませんでした。");
    EXPECT_EQ(book->getCurrentPageIndex(), lists.pages[summer[1]]);

    // Back towards the front from the last hit.
    dialog.CheckRadioButton(IDC_SEARCH_FORWARD, IDC_SEARCH_BACKWARD, IDC_SEARCH_FORWARD);
    // The failed press did not move the position, so one press forward goes from the second hit
    // straight to the first.
    dialog.OnOK();
    EXPECT_EQ(book->getCurrentPageIndex(), lists.pages[summer[0]]);
    EXPECT_EQ(selection(), std::vector<QZ::FStroke::Base *>{lists.units[summer[0]]});

    // Stored at once though the dialog is closed with "閉じる": direction 0,
    // the text's two bytes, zeros to 257.
    std::vector<uint8_t> expected(257, 0);
    // The character takes two bytes in a double-byte code page such as Shift_JIS; in UTF-8 it
    // would take three, and the copy would cut it short.
    std::memcpy(&expected[1], "夏", 2);
    EXPECT_EQ(stored(CDlgSearchString::IDD), expected);
    dialog.DestroyWindow();

    CDlgSearchString reopened;
    // The state is loaded by this call already: the fields below are right without a window being
    // created.
    ASSERT_TRUE(reopened.EnableStateSave(true, true));
    EXPECT_STREQ(reopened.m_text, "夏");
    EXPECT_EQ(reopened.m_direction, 0);
}

TEST_F(SearchDialogs, DateSearchRefusesDaysTheMonthLacksAndFindsAnyYearsLeapDay)
{
    // The same picture serves twice, so only the write times set below tell the two photos apart.
    const CString first = place(1, "Texture\\Page\\T01_0001\\1009001.png");
    const CString second = place(3, "Texture\\Page\\T01_0001\\1009001.png");
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(second.IsEmpty());
    setLocalWriteTime(first, 2005, 2, 28, 10);
    setLocalWriteTime(second, 2008, 2, 29, 15);
    // place() left page 3 current; going back to page 0 and running the command again gives start
    // positions that have both photos ahead.
    ASSERT_TRUE(book->setCurrentPage(0, true));
    command(CLumoroDoc::kSearchDate);
    AlbumSearch &lists = keeping.handed;
    // Position 0 is the photo of 28 February 2005, 10 o'clock, and position 1 that of 29 February
    // 2008, 15 o'clock.
    ASSERT_EQ(lists.paths.count, 2);

    CDlgSearchTime dialog;
    dialog.m_book = book;
    dialog.m_paths = &lists.paths;
    dialog.m_pages = &lists.pages;
    dialog.m_units = &lists.units;
    dialog.m_upStart = lists.backward;
    dialog.m_downStart = lists.forward;
    ASSERT_TRUE(dialog.Create(CDlgSearchTime::IDD));
    // Nothing is stored yet in this test, so this is the year the dialog opens with by itself.
    EXPECT_EQ(dialog.GetDlgItemInt(IDC_SEARCH_YEAR, nullptr, TRUE), 2002u);

    struct Case {
        const char *year, *month, *day, *hour;
        const char *box; // none: found
        // The list position to be found. A row with a box text has -1 here, while -2 without a box
        // text marks a valid search that runs out of photos.
        int hit;
    };
    // The order of the rows matters, as they share one dialog and its position. The five refused
    // inputs leave it at the start, the leap day moves it to 1, and the last two rows search on
    // from there. So the final row finds nothing although photo 0 is from 2005: it lies behind the
    // position. 29 February is refused with 2005, which is no leap year, but accepted without a
    // year.
    const Case cases[] = {
        {"1969", "", "", "", "年の入力が正しくありません", -1},
        {"2005", "6", "31", "", "日の入力が正しくありません", -1},
        {"2005", "2", "29", "", "日の入力が正しくありません", -1},
        {"2005", "13", "", "", "月の入力が正しくありません", -1},
        {"", "", "", "24", "時の入力が正しくありません", -1},
        {"", "2", "29", "", nullptr, 1},   // the leap day of any year
        {"", "", "", "10", nullptr, -2},   // from 1 backward: nothing after it at 10 o'clock
        {"2005", "", "", "", "見つかりませんでした。", -1},
    };
    dialog.CheckRadioButton(IDC_SEARCH_FORWARD, IDC_SEARCH_BACKWARD, IDC_SEARCH_BACKWARD);
    for (const Case &c : cases) {
        // Boxes pile up over the rows, so each row starts from none for its count to hold.
        app.boxes.clear();
        ::SetDlgItemTextA(dialog.m_hWnd, IDC_SEARCH_YEAR, c.year);
        ::SetDlgItemTextA(dialog.m_hWnd, IDC_SEARCH_MONTH, c.month);
        ::SetDlgItemTextA(dialog.m_hWnd, IDC_SEARCH_DAY, c.day);
        ::SetDlgItemTextA(dialog.m_hWnd, IDC_SEARCH_HOUR, c.hour);
        const int before = book->getCurrentPageIndex();
        dialog.OnOK();
        if (c.box) {
            // Has to be an ASSERT: with no box at all, the next line would index an empty list.
            ASSERT_EQ(app.boxes.size(), 1u) << c.box;
            EXPECT_EQ(app.boxes[0], c.box);
            EXPECT_EQ(book->getCurrentPageIndex(), before) << c.box;
        } else if (c.hit >= 0) {
            EXPECT_TRUE(app.boxes.empty());
            EXPECT_EQ(book->getCurrentPageIndex(), lists.pages[c.hit]);
            EXPECT_EQ(selection(), std::vector<QZ::FStroke::Base *>{lists.units[c.hit]});
        } else {
            ASSERT_EQ(app.boxes.size(), 1u);
            EXPECT_EQ(app.boxes[0], "見つかりませんでした。");
        }
    }
    // The fields of the last search stored at once: 2005, the rest open.
    const uint8_t expected[20] = {1, 0, 0, 0, 0xD5, 0x07, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // The last row found nothing, so this also shows that a search without a hit stores its
    // fields.
    EXPECT_EQ(stored(CDlgSearchTime::IDD), std::vector<uint8_t>(expected, expected + 20));

    // Towards the front from the hit, at 10 o'clock: the first photo.
    dialog.CheckRadioButton(IDC_SEARCH_FORWARD, IDC_SEARCH_BACKWARD, IDC_SEARCH_FORWARD);
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_SEARCH_YEAR, "");
    ::SetDlgItemTextA(dialog.m_hWnd, IDC_SEARCH_HOUR, "10");
    // The last row left its message behind, which would fail the check for no boxes below.
    app.boxes.clear();
    // Month and day are still blank from the last row, so only the hour counts. The walk goes down
    // from position 1 and meets photo 0 with its 10 o'clock.
    dialog.OnOK();
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_EQ(book->getCurrentPageIndex(), lists.pages[0]);
    dialog.DestroyWindow();
}

TEST_F(SearchDialogs, SamePhotoSearchFindsOnlyEqualFiles)
{
    // Pages 1 and 3 get the same picture and page 2 a different one, so a right search has to pass
    // over position 1.
    place(1, "Texture\\Page\\T01_0001\\1009001.png");
    place(2, "Texture\\Page\\T01_0001\\color_4001.png");
    place(3, "Texture\\Page\\T01_0001\\1009001.png");
    // The date command's lists serve here too, as this dialog needs the same paths, pages and
    // units.
    command(CLumoroDoc::kSearchDate);
    AlbumSearch &lists = keeping.handed;
    ASSERT_EQ(lists.paths.count, 3);

    CDlgSearchSamePhoto dialog;
    dialog.m_book = book;
    dialog.m_paths = &lists.paths;
    dialog.m_pages = &lists.pages;
    dialog.m_units = &lists.units;
    // Both the photo to compare with and the place the walk starts from; each hit moves it on.
    dialog.m_current = 0;
    ASSERT_TRUE(dialog.Create(CDlgSearchSamePhoto::IDD));
    // With no stored state the dialog opens searching towards the back, so the first press needs
    // no radio button set.
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_SAME_BACKWARD), static_cast<UINT>(BST_CHECKED));
    dialog.OnOK();
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_EQ(dialog.m_current, 2);
    EXPECT_EQ(book->getCurrentPageIndex(), lists.pages[2]);
    EXPECT_EQ(selection(), std::vector<QZ::FStroke::Base *>{lists.units[2]});
    dialog.OnOK();
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0], "見つかりませんでした。");
    // A search without a hit keeps the current photo, so the next press can still go the other way
    // from it.
    EXPECT_EQ(dialog.m_current, 2);
    dialog.CheckRadioButton(IDC_SAME_FORWARD, IDC_SAME_BACKWARD, IDC_SAME_FORWARD);
    dialog.OnOK();
    // From 2 towards the front, again past the different picture at 1.
    EXPECT_EQ(dialog.m_current, 0);
    // The whole state is one byte, the direction, where 0 is forward.
    EXPECT_EQ(stored(CDlgSearchSamePhoto::IDD), std::vector<uint8_t>{0});
    dialog.DestroyWindow();
}

// The walk stays inside the list whatever its starts: with no candidate
// before the current page the backward start lies two before the first
// entry, and a forward start may lie past the last.
TEST_F(SearchDialogs, TheWalkNeverLeavesTheList)
{
    // The using-declaration makes findAndShow callable from the test. No window is created; the
    // walk needs only the direction and its arguments.
    struct Walker : CDlgSearchBase {
        Walker() : CDlgSearchBase(CDlgSearchSamePhoto::IDD) {}
        using CDlgSearchBase::findAndShow;
    };
    // Direction 1 walks up from after and direction 0 walks down from before, and neither start is
    // visited itself. With after at -2 the walk would begin at -1 and has to skip to 0; with
    // before at 5 in a list of 2 it would begin at 4 and has to drop to 1. After 1 or before 0
    // there is nothing left to visit, nor is there in an empty list.
    const struct {
        uint8_t direction;
        int after, before, count;
        std::vector<int> visited;
    } cases[] = {
        {1, -2, 0, 2, {0, 1}},
        {1, 1, 0, 2, {}},
        {0, 0, 5, 2, {1, 0}},
        {0, 0, 0, 2, {}},
        {0, 0, 3, 0, {}},
    };
    for (const auto &c : cases) {
        Walker walker;
        walker.m_direction = c.direction;
        std::vector<int> visited;
        app.boxes.clear();
        // Refusing each candidate drives the walk to its end, so visited shows every index it
        // tried and the result has to be -1.
        EXPECT_EQ(walker.findAndShow(c.after, c.before, c.count, [&](int i) {
            visited.push_back(i);
            return false;
        }), -1);
        // The cast makes the direction print as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(visited, c.visited) << int(c.direction) << " " << c.after << " " << c.before;
        // The message comes exactly once, even when there was no candidate to try.
        EXPECT_EQ(app.boxes.size(), 1u);
    }
}

} // namespace

// The stamp list: what a folder fill and an archive fill insert, an archive
// that cannot be opened, the thumbnail's place drawn on the screen, a size
// change that redraws without reloading, LoadStampPicture on good and bad
// entries, the notification record byte for byte, double-clicks and drops
// that send nothing, the drag cursors, and the records and thumbnails freed
// by the window's end.
#include "album/dialogs/YCtrlStampList.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/imageio/ThumbnailImage.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "tests/album/dialogs/IfiManifest.h"
#include "tests/album/dialogs/WizardTestSupport.h"
#include "tests/album/ui/PanelTestFrame.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// This differs on purpose from the 1072 in expectedNotify, so a record that copied the control's
// real id would fail the byte comparison.
constexpr UINT kOwnId = 4242; // the notification still says 1072

std::string trees() { return QZTest::wineFolder(QZ_PARTS_TREES); }

// A list that counts its item drawings.
class CountingList : public YCtrlStampList {
public:
    // Counts first and then lets the base class do the real drawing, so a test can tell that a
    // repaint took place without reading pixels back.
    void DrawStampItem(CDC *dc, int index) override
    {
        ++draws;
        YCtrlStampList::DrawStampItem(dc, index);
    }
    int draws = 0;
};

// The list's parent, which keeps each notification's record as bytes.
class ListParent : public CWnd {
public:
    // The list's own message is recognised by kNotifyId with code 0. Whatever else arrives, such
    // as the NM_DBLCLK and LVN_BEGINDRAG that the tests send under kOwnId, goes on to
    // CWnd::OnNotify, which reflects it to the list. Without that call the list would not see the
    // events sent here.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (header->idFrom == YCtrlStampList::kNotifyId && header->code == 0) {
            params.push_back(wParam);
            // The bytes are copied because lParam points into the sender's memory, which need not
            // outlive the call. The id and code tested above are what justify reading a whole
            // StampNotify behind the header.
            records.push_back(std::string(reinterpret_cast<const char *>(lParam), sizeof(StampNotify)));
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, result);
    }
    std::vector<WPARAM> params;
    std::vector<std::string> records;
};

// A popup standing for the album view: page point = client point - (10, 10),
// on a page of 300 x 200.
class FakeView : public QZTest::FakeAlbumHost {
public:
    // The view starts at screen x 700, to the right of the list's parent, which ends at 640, so a
    // drop on the view lies outside the list. Its 400 x 300 client area is larger than the page
    // and its margin, which leaves room for points on the view but off the page.
    FakeView() { view.CreateEx(0, AfxRegisterWndClass(0), "view", WS_POPUP | WS_VISIBLE, CRect(700, 100, 1100, 400), nullptr, 0); }
    ~FakeView() override { view.DestroyWindow(); }
    CWnd *activeView() override { return &view; }
    // Returns true for points off the page as well: client (10, 110) becomes page (0, 100). The
    // range check against pageSize is left to the caller.
    bool clientToPage(POINT client, float &x, float &y) override
    {
        x = float(client.x - 10);
        y = float(client.y - 10);
        return true;
    }
    bool pageSize(int &width, int &height) override
    {
        width = 300;
        height = 200;
        return true;
    }
    CWnd view;
};

struct ShownList {
    ShownList()
    {
        QZTest::mainFrame();
        QZTest::startImageLibrary();
        parent.CreateEx(0, AfxRegisterWndClass(0), "stamps", WS_POPUP | WS_VISIBLE, CRect(40, 40, 640, 540), nullptr,
                        0);
        // LVS_SORTASCENDING orders the items by their text, so an item's index need not be the
        // order of insertion. The checks here are EXPECT and not ASSERT because a fatal assertion
        // returns from its function, which a constructor does not allow.
        EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SORTASCENDING | LVS_SINGLESEL,
                                CRect(0, 0, 600, 500), &parent, kOwnId));
        // Holds no images; it is there to give the items a 128 x 128 icon area, which the list
        // draws in itself.
        images.Create(128, 128, ILC_COLORDDB, 0, 1);
        list.SetImageList(&images, LVSIL_NORMAL);
        list.SetIconSpacing(152, 152);
    }
    // Destroying the parent window takes the child list window with it. This runs before the
    // members are destroyed, so the list and image list objects are still alive while their window
    // goes.
    ~ShownList() { parent.DestroyWindow(); }
    void show()
    {
        // RDW_UPDATENOW paints before the call returns. The tests depend on this step to have the
        // thumbnails loaded, since they look at the thumbnail pointers after show().
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        QZTest::pumpMessages(5);
    }
    // A set makes the comparison independent of the sort order; two items of the same name would
    // count once.
    std::set<std::string> names() const
    {
        std::set<std::string> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.insert(std::string(list.itemRecord(i)->name));
        return out;
    }
    // The item rectangle is in the list's client coordinates, while SetCursorPos wants screen
    // coordinates, hence the conversion at the end.
    CPoint screenCentre(int index) const
    {
        CRect r;
        list.GetItemRect(index, &r, LVIR_ICON);
        CPoint p = r.CenterPoint();
        list.ClientToScreen(&p);
        return p;
    }

    ListParent parent;
    CountingList list;
    CImageList images;
};

TEST(StampList, FolderFillSkipsFoldersSystemFilesAndOtherFiles)
{
    const std::string system = trees() + "pictures\\system.png";
    // The attribute is set at run time and read back, because a file system that drops it would
    // make system.png an ordinary picture, and the name comparison below would then fail for a
    // reason that has nothing to do with the list.
    ASSERT_TRUE(::SetFileAttributesA(system.c_str(), FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(::GetFileAttributesA(system.c_str()) & FILE_ATTRIBUTE_SYSTEM) << "Wine kept no system attribute";
    ShownList s;
    const CString folder = (trees() + "pictures").c_str();
    FillStampList(s.list, folder);
    EXPECT_EQ((std::set<std::string>{"blue.png", "赤.png"}), s.names());
    for (int i = 0; i < s.list.GetItemCount(); ++i) {
        const StampItem *r = s.list.itemRecord(i);
        // The folder is passed without a trailing backslash, so the fill has to put one between it
        // and the name.
        EXPECT_EQ(std::string(folder) + "\\" + std::string(r->name), std::string(r->path));
        EXPECT_EQ(std::string(r->name), std::string(s.list.GetItemText(i, 0)));
        // Plain files carry zero offsets and sizes. LoadStampPictureTable uses the same zeros for
        // blue.png, which is then loaded by its path.
        EXPECT_EQ(0, r->bodyOffset + r->bodySize + r->thumbOffset + r->thumbSize);
    }
}

TEST(StampList, ArchiveFillTakesTheEntriesNumbersAndNames)
{
    ShownList s;
    const QZTest::Manifest m = QZTest::readManifest();
    const CString archive = QZTest::ifiFixture("plain.ifi").c_str();
    FillStampList(s.list, archive);
    ASSERT_EQ(int(m.entries.size()), s.list.GetItemCount());
    for (const QZTest::ManifestEntry &e : m.entries) {
        SCOPED_TRACE(e.name);
        // The list sorts its items, so manifest entry i need not be item i; the item is looked up
        // by the bytes of its name.
        const StampItem *found = nullptr;
        for (int i = 0; i < s.list.GetItemCount(); ++i)
            if (QZTest::bytesOf(s.list.itemRecord(i)->name) == e.name)
                found = s.list.itemRecord(i);
        // Has to be fatal, as the lines below dereference the pointer.
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(std::string(archive), std::string(found->path));
        EXPECT_EQ(e.bpos, found->bodyOffset);
        EXPECT_EQ(e.bsiz, found->bodySize);
        EXPECT_EQ(e.tpos, found->thumbOffset);
        EXPECT_EQ(e.tsiz, found->thumbSize);
    }
}

TEST(StampList, ArchiveThatCannotBeOpenedListsNothing)
{
    ShownList s;
    const std::string locked = trees() + "disc\\D_001\\leaf.ifi";
    // A share mode of 0 makes other attempts to open the file fail until this handle is closed.
    HANDLE hold = ::CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hold);
    FillStampList(s.list, locked.c_str());
    ::CloseHandle(hold);
    EXPECT_EQ(0, s.list.GetItemCount());
    FillStampList(s.list, (trees() + "missing.ifi").c_str());
    EXPECT_EQ(0, s.list.GetItemCount());
    // The same archive now gives its one entry, so the earlier zero came from the open handle and
    // not from the file's content. It also shows that a failed fill leaves the list ready for the
    // next one.
    FillStampList(s.list, locked.c_str());
    EXPECT_EQ(1, s.list.GetItemCount());
}

TEST(StampList, WideThumbnailIsFittedAndCentred)
{
    ShownList s;
    FillStampList(s.list, (trees() + "wide.ifi").c_str());
    ASSERT_EQ(1, s.list.GetItemCount());
    s.show();
    // Checked before the pixels so that a thumbnail that was not loaded is told apart from one
    // drawn in the wrong place.
    ASSERT_NE(nullptr, s.list.itemRecord(0)->thumbnail);
    CRect icon;
    s.list.GetItemRect(0, &icon, LVIR_ICON);
    CRect area = icon;
    // The drawing keeps a margin of 5 on each side: 128 - 2 * 5 = 118.
    area.DeflateRect(5, 5);
    ASSERT_EQ(118, area.Width());
    ASSERT_EQ(118, area.Height());
    // The red pixels of the solid 400 x 100 thumbnail: 118 x 30, centred.
    const std::vector<COLORREF> pixels = QZTest::clientPixels(s.list.m_hWnd, icon);
    // The start values lie beyond the icon on the opposite side, so the first red pixel sets all
    // four. With no red pixel they stay as they are and the expectations fail. The right and
    // bottom edges are exclusive, which is why x + 1 and y + 1 are kept.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    for (int y = 0; y < icon.Height(); ++y)
        for (int x = 0; x < icon.Width(); ++x)
            if (pixels[size_t(y * icon.Width() + x)] == RGB(255, 0, 0)) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    EXPECT_EQ(5, left);
    // 400 x 100 scaled by 118 / 400 is 118 x 29.5, rounded to 30. The height left over is 88, half
    // of it is 44, and the margin adds 5, so the top is at 49.
    EXPECT_EQ(5 + 44, top);
    EXPECT_EQ(118, right - left);
    EXPECT_EQ(30, bottom - top);
}

TEST(StampList, ThumbnailSizeChangeRedrawsWithoutReloading)
{
    ShownList s;
    FillStampList(s.list, QZTest::ifiFixture("plain.ifi").c_str());
    s.show();
    std::vector<const QZ::ThumbnailImage *> before;
    for (int i = 0; i < s.list.GetItemCount(); ++i) {
        // The addresses are kept because an unchanged pointer after the size change shows that the
        // record still holds the same thumbnail object.
        before.push_back(s.list.itemRecord(i)->thumbnail);
        EXPECT_NE(nullptr, before.back());
    }
    // Brings the list to a known size first and drains the messages this causes, so that drawings
    // counted after the next line come from the change to 64.
    EXPECT_TRUE(s.list.setThumbnailSize(128));
    QZTest::pumpMessages(3);
    const int draws = s.list.draws;
    EXPECT_TRUE(s.list.setThumbnailSize(64));
    QZTest::pumpMessages(5);
    // Greater than and not an exact number, since how often an item is drawn depends on the paint
    // messages.
    EXPECT_GT(s.list.draws, draws);
    EXPECT_EQ(64, s.list.thumbnailSize());
    for (int i = 0; i < s.list.GetItemCount(); ++i)
        EXPECT_EQ(before[size_t(i)], s.list.itemRecord(i)->thumbnail);
}

// The return value and the picture are separate answers: readable bytes that are no picture return
// true and give a null pointer. Width and height are compared where a picture is expected.
struct PictureCase {
    const char *path; // below tests/data/ifi, or the tree fixtures with "trees:"
    int offset, size;
    bool result, picture;
    int width, height;
};

TEST(StampList, LoadStampPictureTable)
{
    QZTest::startImageLibrary();
    const QZTest::Manifest m = QZTest::readManifest();
    // Relies on the manifest's order, with at least two entries. The star has a comment of its own
    // in the table because it covers the JPEG path.
    const QZTest::ManifestEntry &heart = m.entries[0], &star = m.entries[1];
    const PictureCase cases[] = {
        {"plain.ifi", heart.bpos, heart.bsiz, true, true, heart.horz, heart.vert},
        {"plain.ifi", star.bpos, star.bsiz, true, true, star.horz, star.vert}, // JPEG
        // Sizes outside 0..0x7FFFFFF and ranges outside the file: unreadable.
        {"plain.ifi", heart.bpos, 0x8000000, false, false, 0, 0},
        {"plain.ifi", heart.bpos, -1, false, false, 0, 0},
        {"plain.ifi", int(m.size), 1, false, false, 0, 0},
        {"plain.ifi", -1, 10, false, false, 0, 0},
        {"missing.ifi", 0, 10, false, false, 0, 0},
        // Readable bytes that are no picture: true, without one.
        {"plain.ifi", 0, 64, true, false, 0, 0},
        // A plain file: loaded by path; a file that is no picture gives none.
        {"trees:pictures\\blue.png", 0, 0, true, true, 40, 40},
        {"trees:pictures\\notes.txt", 0, 0, true, false, 0, 0},
    };
    for (const PictureCase &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.size));
        StampItem item;
        const std::string path = c.path;
        // The prefix "trees:" is six characters long; what follows it is a path below the tree
        // fixtures.
        item.path = (path.compare(0, 6, "trees:") == 0 ? trees() + path.substr(6) : QZTest::ifiFixture(path)).c_str();
        item.name = "x";
        item.bodyOffset = c.offset;
        item.bodySize = c.size;
        // Starts as a non-null value that is no real object, so a call that returns true but
        // forgets to set the pointer is caught by the rows that expect no picture.
        QZ::FBitmap *picture = reinterpret_cast<QZ::FBitmap *>(1);
        EXPECT_EQ(c.result, LoadStampPicture(item, picture));
        // After a failure the pointer is neither read nor freed, as it may still hold the start
        // value.
        if (!c.result)
            continue;
        // On success the caller owns the bitmap. Taking it over here frees it even when the
        // assertion below leaves the test early.
        std::unique_ptr<QZ::FBitmap> owned(picture);
        ASSERT_EQ(c.picture, picture != nullptr);
        if (picture) {
            EXPECT_EQ(c.width, picture->width);
            EXPECT_EQ(c.height, picture->height);
        }
    }
}

// The whole record is cleared before the fields are set, because the comparison covers the padding
// after the one-byte dropped field too.
StampNotify expectedNotify(HWND list, int item, BYTE dropped, POINT point)
{
    StampNotify n;
    std::memset(&n, 0, sizeof n);
    n.hdr.hwndFrom = list;
    n.hdr.idFrom = 1072;
    n.hdr.code = 0;
    n.item = item;
    n.dropped = dropped;
    n.point = point;
    return n;
}

std::string bytes(const StampNotify &n) { return std::string(reinterpret_cast<const char *>(&n), sizeof n); }

TEST(StampList, DoubleClickNotifiesTheItemByteForByte)
{
    ShownList s;
    FillStampList(s.list, QZTest::ifiFixture("plain.ifi").c_str());
    s.show();
    // In a 32-bit build this is 12 bytes of NMHDR, 8 for item and dropped with its padding, and 8
    // for the point.
    ASSERT_EQ(28u, sizeof(StampNotify));
    // On the second item, then between items (right of the last one).
    const CPoint on = s.screenCentre(1);
    ::SetCursorPos(on.x, on.y);
    // An NMHDR names no item, so the list has to find it from the cursor, which must therefore be
    // in place before the message is sent.
    NMHDR click = {s.list.m_hWnd, kOwnId, UINT(NM_DBLCLK)};
    s.parent.SendMessage(WM_NOTIFY, kOwnId, reinterpret_cast<LPARAM>(&click));
    CRect last;
    // Item 2 is the last of the archive's three, so 40 pixels to its right there is no item to
    // hit.
    s.list.GetItemRect(2, &last, LVIR_BOUNDS);
    CPoint between(last.right + 40, last.top + 20);
    s.list.ClientToScreen(&between);
    ::SetCursorPos(between.x, between.y);
    s.parent.SendMessage(WM_NOTIFY, kOwnId, reinterpret_cast<LPARAM>(&click));
    // One record after two double-clicks: the one on empty space sent nothing.
    ASSERT_EQ(1u, s.parent.records.size());
    EXPECT_EQ(0u, s.parent.params[0]);
    EXPECT_EQ(bytes(expectedNotify(s.list.m_hWnd, 1, 0, POINT{0, 0})), s.parent.records[0]);
}

struct DropCase {
    int x, y; // view client point
    bool sent;
};

TEST(StampList, DropOnThePageTable)
{
    ShownList s;
    FakeView host;
    FillStampList(s.list, QZTest::ifiFixture("plain.ifi").c_str());
    s.show();
    // LoadCursor hands out shared cursors, and loading the same resource again gives the same
    // handle, so these can be compared with GetCursor below.
    const HCURSOR overPage = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(YCtrlStampList::kCursorOverPage));
    const HCURSOR elsewhere = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(YCtrlStampList::kCursorElsewhere));
    ASSERT_NE(nullptr, overPage);
    ASSERT_NE(nullptr, elsewhere);
    // Page x and y must lie strictly inside 0..300 and 0..200.
    const DropCase cases[] = {{160, 110, true}, {10, 110, false}, {160, 10, false}, {11, 11, true},
                              {309, 209, true}, {310, 110, false}, {160, 210, false}};
    // The view point (309, 209) is page (299, 199) and is sent. (310, 110) is page (300, 100), on
    // the page's edge, and is not; nor is (10, 110), which is page x 0.
    for (const DropCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Cleared for each row, so the count below is 1 or 0 for this drop alone.
        s.parent.records.clear();
        NMLISTVIEW begin = {};
        begin.hdr = {s.list.m_hWnd, kOwnId, UINT(LVN_BEGINDRAG)};
        begin.iItem = 2;
        s.parent.SendMessage(WM_NOTIFY, kOwnId, reinterpret_cast<LPARAM>(&begin));
        EXPECT_TRUE(s.list.isDragging());
        // The capture is what brings mouse messages to the list while the pointer is over another
        // window.
        EXPECT_EQ(s.list.m_hWnd, ::GetCapture());
        POINT screen = {c.x, c.y};
        host.view.ClientToScreen(&screen);
        // Two forms of the same point are needed: mouse messages carry the list's client
        // coordinates, and the record carries the screen point. View (160, 110) is screen (860,
        // 210) and list (820, 170), well outside the list's width of 600.
        POINT local = screen;
        s.list.ScreenToClient(&local);
        s.list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(local.x, local.y));
        EXPECT_EQ(c.sent ? overPage : elsewhere, ::GetCursor());
        s.list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(local.x, local.y));
        EXPECT_FALSE(s.list.isDragging());
        // The capture has to be given up after a refused drop as well as after one that is sent.
        EXPECT_NE(s.list.m_hWnd, ::GetCapture());
        ASSERT_EQ(c.sent ? 1u : 0u, s.parent.records.size());
        if (c.sent) {
            EXPECT_EQ(bytes(expectedNotify(s.list.m_hWnd, 2, 1, screen)), s.parent.records[0]);
        }
    }
}

TEST(StampList, EmptyingAndDestroyingFreeEveryRecordAndThumbnail)
{
    // Other tests may have left objects alive, so the counts are compared with these start values
    // and not with zero.
    const int records = StampItem::liveCount(), thumbnails = QZ::ThumbnailImage::liveCount();
    {
        ShownList s;
        FillStampList(s.list, QZTest::ifiFixture("plain.ifi").c_str());
        FillStampList(s.list, (trees() + "wide.ifi").c_str());
        s.show();
        // Three entries and one: the second fill adds to the first and does not replace it.
        EXPECT_EQ(records + 4, StampItem::liveCount());
        EXPECT_EQ(thumbnails + 4, QZ::ThumbnailImage::liveCount());
        EmptyStampList(s.list);
        EXPECT_EQ(0, s.list.GetItemCount());
        EXPECT_EQ(records, StampItem::liveCount());
        EXPECT_EQ(thumbnails, QZ::ThumbnailImage::liveCount());
        // Filled and drawn again so that records and thumbnails are alive when the block ends;
        // this time the window's destruction has to free them, without EmptyStampList.
        FillStampList(s.list, QZTest::ifiFixture("plain.ifi").c_str());
        s.show();
        EXPECT_EQ(thumbnails + 3, QZ::ThumbnailImage::liveCount());
    }
    EXPECT_EQ(records, StampItem::liveCount());
    EXPECT_EQ(thumbnails, QZ::ThumbnailImage::liveCount());
}

} // namespace

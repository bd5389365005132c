// The thumbnail lists over a temporary folder of pictures written by
// ImageMagick (tests/data/shell): what the extension filter shows, where a
// picture lands in its tile (found by its colour in the drawn item), the
// album's small copies, and the notification the ancestors receive.
#include "controls/ShellThumbnailCtrl.h"

#include "framework/bitmap/imageio/YImageAccess.h"
#include "tests/controls/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Counts two kinds of notification before passing each one to CWnd::OnNotify, so the counting
// changes neither how they are handled nor what is answered. Created without WS_VISIBLE, so the
// window stays off the screen.
class ListParent : public CWnd {
public:
    ListParent() { CreateEx(0, nullptr, "thumbnails", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr); }
    ~ListParent() override { DestroyWindow(); }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        const NMHDR *n = reinterpret_cast<const NMHDR *>(lParam);
        if (n->code == 1)
            ++folderNotices;
        if (n->code == LVN_INSERTITEM)
            ++inserted;
        return CWnd::OnNotify(wParam, lParam, result);
    }
    int folderNotices = 0;
    int inserted = 0;
};

// The lists are locals of the test bodies and so are gone before TearDown frees the ID list and
// leaves COM. The members outlive TearDown and go in reverse order: the parent window first, the
// two folders after it.
class ThumbnailList : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        // The settings path lies in a folder of its own, because the tests compare the exact set
        // of names in the listed folder and a stray ini file there would break them.
        ASSERT_TRUE(YImageAccess::initImageLibrary(settings.file("imagelib.ini").c_str()));
        ShellTest::copyShellFixtures(folder.path);
        where = findIDListByPath(folder.path.c_str(), nullptr);
        ASSERT_NE(where, nullptr);
    }
    void TearDown() override
    {
        freeIDList(where);
        CoUninitialize();
    }
    // Gathered in a set, so comparisons do not depend on the order in which the list shows its
    // items.
    static std::set<std::string> names(const FShellThumbnailCtrl &list)
    {
        std::set<std::string> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.insert(static_cast<LPCSTR>(list.GetItemText(i, 0)));
        return out;
    }
    // The thumbnail size is set ahead of SetFolder so that the folder is loaded with 128 already
    // in force. The list is a child of the fixture's parent, whose counters therefore see its
    // notifications.
    void open(FShellThumbnailCtrl &list)
    {
        ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 780, 580), &parent, 1));
        list.SetThumbnailSize(128);
        list.SetFolder(where);
    }

    ShellTest::Folder folder;
    ShellTest::Folder settings;
    ListParent parent;
    LPITEMIDLIST where = nullptr;
};

// The cases also show that letter case does not matter: ".JPG" finds small.jpg and ".BMP" finds
// tall.bmp.
TEST_F(ThumbnailList, TheFilterDecidesByTheLastDot)
{
    FShellThumbnailCtrl list;
    open(list);
    const std::set<std::string> every = {"wide.png", "tall.bmp", "small.jpg", "notes", "readme.txt"};
    EXPECT_EQ(names(list), every) << "no filter: every file, no folder";
    struct Case {
        std::vector<const char *> filter;
        std::set<std::string> shown;
    } cases[] = {
        {{".JPG"}, {"small.jpg"}},
        {{".png", ".BMP"}, {"wide.png", "tall.bmp"}},
        // A name without a dot is compared by its whole path.
        {{"notes", ".txt"}, {"readme.txt"}},
        {{".gif"}, {}},
        {{}, every},
    };
    for (const Case &c : cases) {
        CStringArray filter;
        for (const char *e : c.filter)
            filter.Add(e);
        // One list runs through the cases in turn, so each filter has to replace the one before.
        // After ".gif" the list is empty, and the empty filter must bring all five files back.
        list.SetExtensions(filter);
        EXPECT_EQ(names(list), c.shown) << (c.filter.empty() ? "(none)" : c.filter[0]);
    }
    // The last case left no filter, so this covers all five files: each item's own ID list leads
    // back to its index, while the folder holding them is not an item.
    for (int i = 0; i < list.GetItemCount(); ++i)
        EXPECT_EQ(list.FindItem(list.itemData(i)->list), i);
    EXPECT_EQ(list.FindItem(where), -1);
}

TEST_F(ThumbnailList, SettingTheShownFolderAgainDoesNothing)
{
    FShellThumbnailCtrl list;
    open(list);
    EXPECT_EQ(parent.folderNotices, 1);
    const int inserted = parent.inserted;
    EXPECT_EQ(inserted, 5);
    const DWORD thread = list.watcher().threadId();
    ASSERT_NE(thread, 0u);
    // A copy has the same bytes at another address, so the list must recognise its folder by
    // content and not by pointer.
    LPITEMIDLIST same = copyIDList(where);
    list.SetFolder(same);
    freeIDList(same);
    EXPECT_EQ(parent.folderNotices, 1);
    EXPECT_EQ(parent.inserted, inserted);
    // An unchanged thread id shows that the watcher was left running and not stopped and started
    // again.
    EXPECT_EQ(list.watcher().threadId(), thread);
    // Another folder: loaded, told, watched anew.
    LPITEMIDLIST sub = findIDListByPath(folder.file("S").c_str(), nullptr);
    list.SetFolder(sub);
    freeIDList(sub);
    EXPECT_EQ(parent.folderNotices, 2);
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_NE(list.watcher().threadId(), thread);
}

// The bounding box of the pixels of a colour class in a drawn picture.
struct Box {
    // The starting values make the first matching pixel win each min and max. Right and bottom are
    // exclusive: a single pixel at x = 10 gives left 10, right 11, width 1. Width and height mean
    // nothing while empty() holds.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right < 0; }
};

enum class Hue { Red, Green, Blue, Magenta };

// Takes a pixel in the byte order of a 24-bit DIB: blue, green, red. The limits leave room for
// colours shifted by JPEG compression or scaling, yet the classes never overlap: (250, 10, 250) is
// magenta, and not red because its blue is not below 60.
bool is(Hue hue, const BYTE *bgr)
{
    const int b = bgr[0], g = bgr[1], r = bgr[2];
    switch (hue) {
    case Hue::Red: return r > 200 && g < 60 && b < 60;
    case Hue::Green: return g > 200 && r < 60 && b < 60;
    case Hue::Blue: return b > 200 && r < 60 && g < 60;
    case Hue::Magenta: return r > 200 && b > 200 && g < 60;
    }
    return false;
}

// Draws item index of the list into a bitmap of the list's client size and
// finds the colour there (client coordinates).
Box drawnBox(FShellThumbnailCtrl &list, int index, Hue hue, int *greyPixels = nullptr)
{
    CRect client;
    list.GetClientRect(&client);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.Width();
    // A negative height makes the bitmap top-down, so row y in memory is client row y and the box
    // needs no flipping.
    info.bmiHeader.biHeight = -client.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void *bits = nullptr;
    HDC screen = ::GetDC(list.m_hWnd);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(list.m_hWnd, screen);
    // The DC's former bitmap is kept to be selected back at the end, since a bitmap must not be
    // deleted while it is selected into a DC.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const RECT all = {0, 0, client.Width(), client.Height()};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // Calls the drawing routine directly, so the result does not depend on the window being
    // visible or receiving a paint message.
    list.DrawCustomItem(CDC::FromHandle(dc), index);
    ::GdiFlush();
    Box box;
    int grey = 0;
    // DIB rows are padded to a multiple of four bytes. A width of 781 needs 2343 bytes and takes
    // 2344; a width of 780 needs exactly 2340.
    const int stride = (client.Width() * 3 + 3) & ~3;
    for (int y = 0; y < client.Height(); ++y)
        for (int x = 0; x < client.Width(); ++x) {
            const BYTE *p = static_cast<const BYTE *>(bits) + y * stride + x * 3;
            // Only the exact grey of the tile counts, so blended pixels at a picture's edge are
            // left out.
            if (p[0] == 128 && p[1] == 128 && p[2] == 128)
                ++grey;
            if (is(hue, p)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    if (greyPixels)
        *greyPixels = grey;
    return box;
}

// Compares the whole name with its case and returns the first match, or -1 when the list has no
// such item.
int indexOf(const FShellThumbnailCtrl &list, const char *name)
{
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemText(i, 0) == name)
            return i;
    return -1;
}

// The part of the tile a picture may fill: the icon rectangle less 5 pixels on every side, so an
// icon of 138 x 138 would leave 128 x 128.
CRect pictureArea(FShellThumbnailCtrl &list, int index)
{
    CRect icon;
    list.GetItemRect(index, &icon, LVIR_ICON);
    icon.DeflateRect(5, 5);
    return icon;
}

// Opposite margins may differ by one because an odd remainder cannot be halved: a height of 31 in
// 128 leaves 97, split 48 and 49. The bounds are checked as well, since a picture overlapping the
// area equally on both sides would also have matching margins.
void expectCentred(const Box &box, const CRect &area, const char *what)
{
    EXPECT_LE(std::abs((box.left - area.left) - (area.right - box.right)), 1) << what;
    EXPECT_LE(std::abs((box.top - area.top) - (area.bottom - box.bottom)), 1) << what;
    EXPECT_GE(box.left, area.left) << what;
    EXPECT_LE(box.right, area.right) << what;
    EXPECT_GE(box.top, area.top) << what;
    EXPECT_LE(box.bottom, area.bottom) << what;
}

TEST_F(ThumbnailList, PicturesFitTheirTileWithoutGrowing)
{
    FShellThumbnailCtrl list;
    open(list);
    // 256 x 64, loaded at most 128 wide: as wide as the area allows, a
    // quarter as high, centred.
    const int wide = indexOf(list, "wide.png");
    ASSERT_GE(wide, 0);
    const CRect area = pictureArea(list, wide);
    // The check of small.jpg further down expects its full 40 pixels of width, which needs a tile
    // wider than that.
    ASSERT_GT(area.Width(), 40);
    int grey = 0;
    const Box w = drawnBox(list, wide, Hue::Red, &grey);
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.width(), std::min(128, area.Width()));
    // At the full 128 the height is 32. A narrower area can give a fraction, such as 90 / 4 =
    // 22.5, hence the tolerance of one pixel.
    EXPECT_NEAR(w.height(), w.width() / 4, 1);
    expectCentred(w, area, "wide");
    EXPECT_GT(grey, 0) << "the tile is grey around the picture";
    EXPECT_NE(list.itemData(wide)->thumbnail, nullptr) << "kept with the item";

    // 40 x 30: drawn at its own size.
    const int small = indexOf(list, "small.jpg");
    const Box s = drawnBox(list, small, Hue::Magenta);
    EXPECT_EQ(s.width(), 40);
    EXPECT_EQ(s.height(), 30);
    expectCentred(s, pictureArea(list, small), "small");

    // 50 x 200: as high as the area allows, a quarter as wide.
    const int tall = indexOf(list, "tall.bmp");
    const CRect tallArea = pictureArea(list, tall);
    const Box t = drawnBox(list, tall, Hue::Blue);
    EXPECT_EQ(t.height(), std::min(128, tallArea.Height()));
    EXPECT_NEAR(t.width(), t.height() / 4, 1);
    expectCentred(t, tallArea, "tall");

    // No picture: the grey tile and its caption only.
    const int text = indexOf(list, "readme.txt");
    for (Hue hue : {Hue::Red, Hue::Green, Hue::Blue, Hue::Magenta})
        EXPECT_TRUE(drawnBox(list, text, hue).empty());
    EXPECT_EQ(list.itemData(text)->thumbnail, nullptr);
}

TEST_F(ThumbnailList, TheAlbumListDrawsTheSmallCopyWhenThereIsOne)
{
    FShellThumbnailCtrl2 album;
    open(album);
    const int wide = indexOf(album, "wide.png");
    // The copy is green and the original red, so the colour alone tells which file was drawn. The
    // copy keeps its 64 x 16 although the tile has room for more.
    const Box copy = drawnBox(album, wide, Hue::Green);
    EXPECT_EQ(copy.width(), 64) << "the 64 x 16 copy in S\\";
    EXPECT_EQ(copy.height(), 16);
    EXPECT_TRUE(drawnBox(album, wide, Hue::Red).empty());
    EXPECT_FALSE(drawnBox(album, indexOf(album, "small.jpg"), Hue::Magenta).empty()) << "no copy: the file itself";

    // The same folder in the plain list still shows the red original: only the album class turns
    // to the copies.
    ListParent other;
    FShellThumbnailCtrl plain;
    ASSERT_TRUE(plain.Create(WS_VISIBLE, CRect(0, 0, 780, 580), &other, 1));
    plain.SetThumbnailSize(128);
    plain.SetFolder(where);
    EXPECT_FALSE(drawnBox(plain, indexOf(plain, "wide.png"), Hue::Red).empty());
    EXPECT_EQ(previewCopyPath("C:\\p\\a.jpg"), CString("C:\\p\\S\\a.jpg"));
}

TEST_F(ThumbnailList, EveryListAndPictureGoesWithTheItems)
{
    {
        // A first list is opened, drawn and destroyed before counting starts, so that blocks the
        // shell makes once and keeps for the process are not taken for leaks.
        FShellThumbnailCtrl warm;
        open(warm);
        drawnBox(warm, 0, Hue::Red);
    }
    ShellTest::AllocationCount count;
    ASSERT_TRUE(count.active());
    {
        FShellThumbnailCtrl2 list;
        open(list);
        for (int i = 0; i < list.GetItemCount(); ++i)
            drawnBox(list, i, Hue::Red);
        CStringArray filter;
        filter.Add(".png");
        // Filtering drops items while the list lives, so their ID lists have to be freed on this
        // path as well as on destruction.
        list.SetExtensions(filter);
        // Proves that the count sees the list's blocks; without it the zero below could hold for a
        // spy that records nothing.
        EXPECT_GT(count.outstanding(), 0);
    }
    EXPECT_EQ(count.outstanding(), 0);
}

// Windows of the ancestor walk: each records the notification and answers
// what it was given.
LRESULT CALLBACK answeringProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR *>(lParam)->code == 1) {
        // The property holds the address of the running case's vector. It is set only after the
        // window exists, so it may be absent here.
        auto *seen = reinterpret_cast<std::vector<HWND> *>(::GetPropA(hWnd, "seen"));
        if (seen)
            seen->push_back(hWnd);
        // A missing property reads as 0, the same as an answer of 0, which lets the notice climb
        // on.
        return reinterpret_cast<LRESULT>(::GetPropA(hWnd, "answer"));
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

TEST_F(ThumbnailList, TheFolderNoticeClimbsUntilAnAncestorAnswers)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = answeringProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "QzAnswering";
    ::RegisterClassA(&wc);
    struct Case {
        // In {0, 5, 0} the inner window answers 0 and the middle one 5, so the climb ends after
        // two windows and the top is not asked. With {9, 0, 0} it reaches all three, as it does
        // when nobody answers.
        int answers[3]; // top, middle, inner
        int reached;    // how many, from the inner window up
    } cases[] = {{{0, 0, 3}, 1}, {{0, 5, 0}, 2}, {{0, 0, 0}, 3}, {{9, 0, 0}, 3}};
    for (const Case &c : cases) {
        std::vector<HWND> seen;
        HWND top = ::CreateWindowExA(0, "QzAnswering", "top", WS_POPUP, 0, 0, 700, 500, nullptr, nullptr,
                                     wc.hInstance, nullptr);
        HWND middle = ::CreateWindowExA(0, "QzAnswering", "", WS_CHILD, 0, 0, 700, 500, top, nullptr, wc.hInstance,
                                        nullptr);
        HWND inner = ::CreateWindowExA(0, "QzAnswering", "", WS_CHILD, 0, 0, 700, 500, middle, nullptr, wc.hInstance,
                                       nullptr);
        const HWND windows[3] = {top, middle, inner};
        for (int i = 0; i < 3; ++i) {
            ::SetPropA(windows[i], "seen", &seen);
            ::SetPropA(windows[i], "answer", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(c.answers[i])));
        }
        {
            FShellThumbnailCtrl list;
            // The parent is a plain window wrapped for the call, so the notice arrives in
            // answeringProc and not in an MFC handler.
            ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 600, 400), CWnd::FromHandle(inner), 1));
            list.SetThumbnailSize(64);
            list.SetFolder(where);
            list.DestroyWindow();
        }
        // Checked after the list is destroyed, and for the exact number, so a second notice from
        // loading or closing would fail too.
        ASSERT_EQ(static_cast<int>(seen.size()), c.reached);
        // The windows are stored from the top down but reached from the inner one up, hence the
        // reversed index.
        for (int i = 0; i < c.reached; ++i)
            EXPECT_EQ(seen[static_cast<size_t>(i)], windows[2 - i]);
        ::DestroyWindow(top);
    }
}

} // namespace

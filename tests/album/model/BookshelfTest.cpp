// The album index over album folders that tools/shelf_files.py writes
// (QZ_SHELF_FIXTURES), and the bookshelf window over them: its geometry, its
// hit tests, what it draws on the screen, and the mouse and menu driven by
// posted messages.
#include "album/model/AlbumFiles.h"
#include "album/model/AlbumIndex.h"
#include "album/model/LumoroHost.h"
#include "album/model/win32/CBookshelfWnd.h"
#include "framework/bitmap/base/FBitmap.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

std::string fixtures(const std::string &sub) { return QZTest::treePath(QZ_SHELF_FIXTURES, sub); }

Names namesOf(const AlbumIndex &index)
{
    Names out;
    for (const AlbumIndexEntry *e : index)
        out.emplace_back(static_cast<LPCSTR>(e->folderName));
    return out;
}

Names namesInFile(const CString &path)
{
    AlbumIndex index;
    index.read(path);
    return namesOf(index);
}

// An album root in a temporary folder holding copies of fixture albums and
// optionally a fixture index file.
class Root {
public:
    Root(std::initializer_list<const char *> albums, const char *indexFile = nullptr)
    {
        path = CString(dir.path().c_str()) + "\\";
        for (const char *a : albums) {
            EXPECT_TRUE(copyFolderTree(CString(fixtures(std::string("albums\\") + a).c_str()), path + a)) << a;
        }
        if (indexFile) {
            EXPECT_TRUE(
                ::CopyFileA(fixtures(std::string("index\\") + indexFile).c_str(), path + AlbumIndex::kFileName, FALSE));
        }
    }
    CString indexPath() const { return path + AlbumIndex::kFileName; }

    QZTest::TempDir dir;
    CString path;
};

} // namespace

TEST(AlbumIndexRebuild, KeepsTheSavedOrderAndAppendsNewAlbums)
{
    struct Case {
        const char *indexFile;
        Names order;
    } cases[] = {
        {"order.lmi", {"B", "A", "C"}},
        {"gone.lmi", {"B", "A", "C"}},
        {"twice.lmi", {"B", "A", "C"}},
    };
    for (const Case &c : cases) {
        Root root({"A", "B", "C"}, c.indexFile);
        AlbumIndex index;
        ASSERT_TRUE(index.rebuild(root.path));
        EXPECT_EQ(namesOf(index), c.order) << c.indexFile;
        ASSERT_TRUE(index.save(root.path));
        EXPECT_EQ(namesInFile(root.indexPath()), c.order) << c.indexFile;
    }
}

TEST(AlbumIndexRebuild, AForeignIndexFileIsIgnoredAsAWhole)
{
    for (const char *file : std::vector<const char *>{"magiccase.lmi", "version2.lmi", "cut.lmi", nullptr}) {
        Root root({"A", "B", "C"}, file);
        AlbumIndex index;
        index.rebuild(root.path);
        Names names = namesOf(index);
        if (file && std::string(file) == "cut.lmi") {
            // The names read before the cut keep their order.
            EXPECT_EQ(names, (Names{"B", "A", "C"}));
            continue;
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (Names{"A", "B", "C"})) << (file ? file : "none");
    }
}

TEST(AlbumIndexRebuild, LeavesOffWhatIsNoAlbumAndKeepsDamagedSpines)
{
    Root root({"A", "B", "C", "NoSpine", "BadSpine", "_createNOW_TMP_", "OtherTag", "Newer", "Empty"});
    ::CreateDirectoryA(root.path + "_CREATENOW_tmp_x", nullptr);
    AlbumIndex index;
    index.rebuild(root.path);
    Names names = namesOf(index);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"A", "B", "BadSpine", "C", "NoSpine"}));

    struct Case {
        const char *name;
        int width, height;
        bool tiled;
        const char *title;
        int colour;
    } cases[] = {
        {"A", 40, 199, true, "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8", 0x0000FF},
        {"B", 40, 200, false, "\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1", 0x00FF00},
        {"C", 64, 400, false, "\x82\xb3\x82\xb5\x82\xb7\x82\xb9\x82\xbb", 0xFF0000},
        // The plain white spine of an album whose spine file is missing or
        // damaged.
        {"NoSpine", 16, 16, true, nullptr, 0},
        {"BadSpine", 16, 16, true, nullptr, 0},
    };
    for (const Case &c : cases) {
        const int at = index.find(c.name);
        ASSERT_GE(at, 0) << c.name;
        const AlbumIndexEntry *e = index[at];
        EXPECT_TRUE(e->isLoaded());
        EXPECT_EQ(e->spineWidth, c.width) << c.name;
        EXPECT_EQ(e->spineHeight, c.height) << c.name;
        EXPECT_EQ(e->tiled, c.tiled) << c.name;
        EXPECT_EQ(e->displayWidth, 85);
        EXPECT_EQ(e->pageCount, 5);
        EXPECT_EQ(e->photoCount, 2);
        if (c.title) {
            EXPECT_STREQ(e->title, c.title) << c.name;
            EXPECT_EQ(e->titleColour, c.colour) << c.name;
        }
    }
}

// ---- the window ---------------------------------------------------------------------

namespace {

// The last album path the shelf may clear.
class ShelfFrameHost : public LumoroFrameHost {
public:
    ShelfFrameHost() { previous_ = install(this); }
    ~ShelfFrameHost() override { install(previous_); }
    CString lastAlbumPath() override { return lastPath; }
    void setLastAlbumPath(const CString &path) override { lastPath = path; }
    CString lastPath;

private:
    LumoroFrameHost *previous_;
};

void pump()
{
    MSG msg;
    for (int round = 0; round < 3; ++round) {
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(10);
    }
}

// Answers the message boxes that come up: Yes to a question, OK to a
// notice, whose text is kept.
std::vector<std::string> g_notices;
int g_questions = 0;
int g_answer = IDYES;
HWND g_answered = nullptr; // the box last answered, until it has gone
void CALLBACK answerBoxes(HWND, UINT, UINT_PTR, DWORD)
{
    // This process's box; one still closing after its answer (a slow
    // machine) is not counted again.
    HWND box = nullptr;
    for (HWND h = nullptr; (h = ::FindWindowExA(nullptr, h, "#32770", nullptr)) != nullptr;) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(h, &pid);
        if (pid == ::GetCurrentProcessId() && h != g_answered) {
            box = h;
            break;
        }
    }
    if (g_answered && !::IsWindow(g_answered))
        g_answered = nullptr;
    if (!box)
        return;
    g_answered = box;
    if (::GetDlgItem(box, IDYES)) {
        ++g_questions;
        ::PostMessageA(box, WM_COMMAND, g_answer, 0);
        return;
    }
    char text[256] = {};
    ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    g_notices.push_back(text);
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
}

class Shelf : public ::testing::Test {
protected:
    void open(const CString &root, int width, int height)
    {
        // The real cursor away from the window: only posted moves count.
        ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
        host = ::CreateWindowExA(0, "STATIC", "shelf", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(host, nullptr);
        shelf.reset(new CBookshelfWnd);
        ASSERT_TRUE(shelf->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, width, height),
                                  CWnd::FromHandle(host), 0x1000));
        shelf->setRootFolder(root);
        shelf->UpdateWindow();
        pump();
    }
    void TearDown() override
    {
        if (shelf && shelf->GetSafeHwnd())
            shelf->DestroyWindow();
        shelf.reset();
        if (host)
            ::DestroyWindow(host);
        host = nullptr;
        g_notices.clear();
        g_answered = nullptr;
        g_questions = 0;
        g_answer = IDYES;
    }
    void post(UINT message, int x, int y, WPARAM keys = 0)
    {
        ::PostMessageA(shelf->m_hWnd, message, keys, MAKELPARAM(x, y));
    }
    // A drag of the spine under (x, 100) to the cursor x `to`, in steps.
    void drag(int x, int to)
    {
        post(WM_LBUTTONDOWN, x, 100, MK_LBUTTON);
        pump();
        post(WM_MOUSEMOVE, x + 8, 100, MK_LBUTTON);
        for (int step = 1; step <= 4; ++step)
            post(WM_MOUSEMOVE, x + 8 + (to - x - 8) * step / 4, 100, MK_LBUTTON);
        pump();
        post(WM_LBUTTONUP, to, 100);
        pump();
    }
    // Runs a context command on the spine under (x, y) with the boxes
    // answered.
    void command(UINT id, int x, int y)
    {
        shelf->menuPoint = CPoint(x, y);
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, answerBoxes);
        ::PostMessageA(shelf->m_hWnd, WM_COMMAND, id, 0);
        pump();
        ::KillTimer(nullptr, timer);
        pump();
    }
    int spineCentre(int i) const
    {
        return CBookshelfWnd::kBorder - shelf->scrollOffset + i * shelf->innerHeight / 12 + shelf->innerHeight / 24;
    }

    HWND host = nullptr;
    std::unique_ptr<CBookshelfWnd> shelf;
    ShelfFrameHost frames;
};

// A shelf of n unloaded albums for the geometry.
void fill(AlbumIndex &index, int n)
{
    index.clear();
    for (int i = 0; i < n; ++i) {
        AlbumIndexEntry *e = new AlbumIndexEntry;
        e->folderName.Format("album%02d", i);
        index.add(e);
    }
}

} // namespace

TEST(ShelfGeometry, SpineWidthsContentAndScrolling)
{
    CBookshelfWnd shelf;
    fill(shelf.index, 20);
    shelf.updateLayout(500, 300);
    EXPECT_EQ(shelf.innerHeight, 256);
    EXPECT_EQ(shelf.innerWidth, 456);
    EXPECT_EQ(shelf.index[7]->displayWidth, 21);
    EXPECT_EQ(shelf.contentWidth, 430);
    // It fits: no bar, the offset back at 0.
    shelf.scrollOffset = 50;
    shelf.updateLayout(500, 300);
    EXPECT_FALSE(shelf.scrollBarShown);
    EXPECT_EQ(shelf.scrollOffset, 0);
    // Wider than the window: the bar, the offset within the content.
    shelf.scrollOffset = 1000;
    shelf.updateLayout(400, 300);
    EXPECT_TRUE(shelf.scrollBarShown);
    EXPECT_EQ(shelf.scrollOffset, 430 - 356);
    EXPECT_EQ(shelf.trackLength, 316);
    EXPECT_EQ(shelf.thumbPosition, 74 * 300 / 430);
    EXPECT_EQ(shelf.thumbLength, 300 * 356 / 430 + 16);
    EXPECT_EQ(shelf.trackY, 284);
    // A hovered spine at the right edge scrolls its pop-out into view: its
    // left 22 + 16 * 21 = 358, its pop-out to 383, the inner area to 378.
    shelf.scrollOffset = 0;
    shelf.hoveredSpine = 16;
    shelf.updateLayout(400, 300);
    EXPECT_EQ(shelf.scrollOffset, 5);
    // One at the left, scrolled past, comes back to the inner edge.
    shelf.scrollOffset = 60;
    shelf.hoveredSpine = 1;
    shelf.updateLayout(400, 300);
    EXPECT_EQ(shelf.scrollOffset, 21);
    // While dragging the shelf does not follow the hover.
    shelf.scrollOffset = 0;
    shelf.hoveredSpine = 16;
    shelf.dragging = true;
    shelf.updateLayout(400, 300);
    EXPECT_EQ(shelf.scrollOffset, 0);
}

TEST(ShelfGeometry, HitTests)
{
    CBookshelfWnd shelf;
    fill(shelf.index, 20);
    shelf.scrollOffset = 10;
    shelf.updateLayout(400, 300); // spines 21 wide from x = 12
    struct SpineCase {
        int x, y, spine;
    } spines[] = {
        {22, 100, 0},  {32, 100, 0},   {33, 100, -1},  {34, 100, 1},  {53, 100, 1}, {54, 100, -1}, {55, 100, 2},
        {21, 100, -1}, {377, 100, 17}, {378, 100, -1}, {100, 21, -1}, {100, 22, 4}, {100, 277, 4}, {100, 278, -1},
    };
    for (const SpineCase &c : spines)
        EXPECT_EQ(shelf.hitTestSpine(c.x, c.y), c.spine) << c.x << "," << c.y;
    // Track from x 42, 316 long, at y 284, 12 high; the thumb at 6, 264 long.
    ASSERT_EQ(shelf.thumbPosition, 10 * 300 / 430);
    ASSERT_EQ(shelf.thumbLength, 264);
    struct BarCase {
        int x, y, part;
    } bars[] = {
        {30, 290, CBookshelfWnd::kPartLeftArrow},   {41, 290, CBookshelfWnd::kPartLeftArrow},
        {42, 290, CBookshelfWnd::kPartTrackLeft},   {47, 290, CBookshelfWnd::kPartTrackLeft},
        {48, 290, CBookshelfWnd::kPartThumb},       {311, 290, CBookshelfWnd::kPartThumb},
        {312, 290, CBookshelfWnd::kPartTrackRight}, {357, 290, CBookshelfWnd::kPartTrackRight},
        {358, 290, CBookshelfWnd::kPartRightArrow}, {369, 290, CBookshelfWnd::kPartRightArrow},
        {370, 290, CBookshelfWnd::kPartNone},       {29, 290, CBookshelfWnd::kPartNone},
        {100, 283, CBookshelfWnd::kPartNone},       {100, 296, CBookshelfWnd::kPartNone},
    };
    for (const BarCase &c : bars)
        EXPECT_EQ(shelf.hitTestScrollBar(c.x, c.y), c.part) << c.x << "," << c.y;
    CBookshelfWnd empty;
    empty.updateLayout(400, 300);
    EXPECT_EQ(empty.hitTestSpine(100, 100), -1);
    EXPECT_EQ(empty.hitTestScrollBar(100, 290), 0);
}

namespace {

COLORREF rgbOf(int r, int g, int b) { return RGB(r, g, b); }

// The pixels of the window as the screen shows them.
struct Screen {
    explicit Screen(HWND window)
    {
        RECT r;
        ::GetClientRect(window, &r);
        width = r.right;
        height = r.bottom;
        HDC dc = ::GetDC(window);
        pixels = QZTest::readPixels(dc, r);
        ::ReleaseDC(window, dc);
    }
    COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    int width, height;
    std::vector<COLORREF> pixels;
};

int channelOver(double v, double d) { return static_cast<int>(v / d); }

} // namespace

TEST_F(Shelf, DrawsTheSpinesWhereTheLayoutPutsThem)
{
    // Inner height 456: spines 38 wide; A (tiled red), B (stretched green)
    // and C (stretched blue) from x = 22 in the saved order B, A, C.
    Root root({"A", "B", "C"}, "order.lmi");
    open(root.path, 400, 500);
    ASSERT_EQ(namesOf(shelf->index), (Names{"B", "A", "C"}));
    ASSERT_EQ(shelf->innerHeight, 456);
    const int w = 38;
    if (QZTest::screenshotsWanted())
        QZTest::screenshot("bookshelf.png", shelf->m_hWnd);
    Screen screen(shelf->m_hWnd);
    // The spines' colours as the fixture writes them (R, G, B).
    const int colours[3][3] = {{40, 160, 60}, {200, 40, 40}, {40, 60, 200}};
    // Down the middle row of the lower half (below the title), each column
    // is a spine colour, lit, shaded or shadowed by the rules of the shelf:
    // left edge +115 ... +5, right edge / 1.03 ... / 3.25, the first spine's
    // left quarter halved.
    const int lights[10] = {115, 95, 75, 60, 45, 30, 20, 15, 10, 5};
    const double shades[10] = {1.03, 1.08, 1.15, 1.3, 1.5, 1.75, 2.05, 2.4, 2.8, 3.25};
    const int y = 22 + 400;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < w; ++k) {
            const int x = 22 + i * w + k;
            int c[3];
            for (int ch = 0; ch < 3; ++ch) {
                int v = colours[i][ch];
                if (k < 10)
                    v = std::min(255, v + lights[k]);
                if (k >= w - 10)
                    v = channelOver(v, shades[k - (w - 10)]);
                if (i == 0 && k < w / 4)
                    v >>= 1;
                c[ch] = v;
            }
            const COLORREF got = screen.at(x, y);
            EXPECT_EQ(got, rgbOf(c[0], c[1], c[2])) << "spine " << i << " column " << k << ": " << int(GetRValue(got))
                                                    << "," << int(GetGValue(got)) << "," << int(GetBValue(got));
        }
    }
    // The top rows darkened under the shelf board, in the middle of B.
    const double top[10] = {3.25, 2.8, 2.4, 2.05, 1.75, 1.5, 1.3, 1.15, 1.08, 1.03};
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(screen.at(22 + 20, 22 + row),
                  rgbOf(channelOver(40, top[row]), channelOver(160, top[row]), channelOver(60, top[row])))
            << row;
    // Past the last spine: the back wall, no spine colour.
    for (int x = 22 + 3 * w; x < 378; x += 7) {
        const COLORREF got = screen.at(x, y);
        for (const auto &c : colours)
            EXPECT_NE(got, rgbOf(c[0], c[1], c[2])) << x;
    }
    // The titles run down the spines: ink (dark text over the spine
    // colour) from y = 50 on, in a column no wider than the font height.
    for (int i = 0; i < 3; ++i) {
        int top = 10000, bottom = -1, left = 10000, right = -1;
        for (int yy = 32; yy < 400; ++yy)
            for (int k = 10; k < w - 10; ++k) {
                const COLORREF p = screen.at(22 + i * w + k, yy);
                if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 90 ||
                    p == static_cast<COLORREF>(shelf->index[i]->titleColour)) {
                    top = std::min(top, yy);
                    bottom = std::max(bottom, yy);
                    left = std::min(left, k);
                    right = std::max(right, k);
                }
            }
        ASSERT_GE(bottom, 0) << "no title on spine " << i;
        EXPECT_GE(top, 50) << i;
        // Five characters of 25 pixels running downwards.
        EXPECT_GT(bottom - top, 80) << i;
        EXPECT_LE(right - left, 2 * w / 3 + 2) << i;
    }
    // No scroll bar: the shelf fits.
    EXPECT_FALSE(shelf->scrollBarShown);

    // While A (the second) is dragged to the end: its slot shows the wall,
    // the red drop bar stands at the last spine's right edge.
    shelf->dragging = true;
    shelf->pressedSpine = 1;
    shelf->dropPosition = 3;
    shelf->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Screen dragged(shelf->m_hWnd);
    shelf->dragging = false;
    shelf->pressedSpine = shelf->dropPosition = -1;
    for (int k = 0; k < w; k += 5)
        EXPECT_EQ(dragged.at(22 + w + k, y), dragged.at(22 + 3 * w + 20 + k, y)) << "slot column " << k;
    for (int x = 22 + 3 * w - 3; x < 22 + 3 * w; ++x)
        for (int yy : {22, y, 22 + 455})
            EXPECT_EQ(dragged.at(x, yy), RGB(255, 0, 0)) << x << "," << yy;
    EXPECT_NE(dragged.at(22 + 3 * w, y), RGB(255, 0, 0));
    EXPECT_EQ(dragged.at(22 + 2 * w + 15, y), screen.at(22 + 2 * w + 15, y));
}

TEST_F(Shelf, AHoveredSpinePopsOutAndTheBarShows)
{
    Root root({"A", "B", "C", "NoSpine", "BadSpine"});
    AlbumIndex order;
    for (const char *n : {"A", "B", "C", "BadSpine", "NoSpine"}) {
        order.add(new AlbumIndexEntry);
        order[order.getCount() - 1]->folderName = n;
    }
    ASSERT_TRUE(order.save(root.path));
    // Inner 106 x 256: spines 21 wide, content 5 * 256 / 12 + 4 = 110.
    open(root.path, 150, 300);
    ASSERT_EQ(namesOf(shelf->index), (Names{"A", "B", "C", "BadSpine", "NoSpine"}));
    EXPECT_TRUE(shelf->scrollBarShown);
    EXPECT_EQ(shelf->contentWidth, 110);
    shelf->hoveredSpine = 4;
    shelf->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The last spine's pop-out, 22 + 4 * 21 + 25 = 131, brought within the
    // inner right edge at 128.
    EXPECT_EQ(shelf->scrollOffset, 3);
    Screen screen(shelf->m_hWnd);
    const int left = 22 - 3 + 4 * 21;
    // The popped-out plain white spine reaches above the shelf top (from
    // y = 12) and below it (to 256 + 26).
    for (int y : {14, 275}) {
        const COLORREF p = screen.at(left + 12, y);
        EXPECT_TRUE(GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p) && GetRValue(p) > 230)
            << y << ": " << int(GetRValue(p)) << "," << int(GetGValue(p)) << "," << int(GetBValue(p));
    }
    // Its neighbour before it is not popped out: the frame above it.
    EXPECT_NE(screen.at(left - 10, 14), screen.at(left + 12, 14));
    // The bar: the left arrow's ground and the thumb's middle.
    EXPECT_EQ(screen.at(29, 300 - 16), RGB(120, 78, 50));
    EXPECT_EQ(shelf->thumbPosition, 3 * 50 / 110 < 1 ? 1 : 3 * 50 / 110);
    EXPECT_EQ(screen.at(42 + shelf->thumbPosition + 20, 300 - 16 + 7), RGB(214, 190, 150));
}

TEST_F(Shelf, TheTitleFaceIsTheVerticalIpaFace)
{
    // The title drawn in the face the shelf names and in the IPA face's
    // vertical form by its own name: the same pixels.
    auto draw = [](const char *face) {
        uint32_t *bits = nullptr;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 40;
        info.bmiHeader.biHeight = -200;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        HBITMAP b = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void **>(&bits), nullptr, 0);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, b);
        ::PatBlt(dc, 0, 0, 40, 200, WHITENESS);
        HFONT font = ::CreateFontA(25, 0, 2700, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
        HGDIOBJ oldFont = ::SelectObject(dc, font);
        char name[64] = {};
        ::GetTextFaceA(dc, sizeof name, name);
        ::SetBkMode(dc, TRANSPARENT);
        ::TextOutA(dc, 30, 10, "\x82\xa0\x81\x5b\x83\x41", 6); // あーア
        ::GdiFlush();
        std::vector<uint32_t> px(bits, bits + 40 * 200);
        ::SelectObject(dc, oldFont);
        ::DeleteObject(font);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(b);
        return std::make_pair(std::string(name), px);
    };
    const auto ours = draw("@\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e"); // @ＭＳ Ｐゴシック
    const auto ipa = draw("@IPAPGothic");
    const auto plain = draw("IPAPGothic");
    EXPECT_EQ(ours.first.substr(0, 1), "@") << ours.first;
    EXPECT_TRUE(ours.second == ipa.second) << "face " << ours.first;
    // The vertical form differs from the plain face turned on its side.
    EXPECT_FALSE(plain.second == ipa.second);
    EXPECT_NE(std::count(ipa.second.begin(), ipa.second.end(), 0xFFFFFFu), 40 * 200);
}

TEST_F(Shelf, DragsMoveSpinesAndSaveTheIndex)
{
    Root root({"A", "B", "C"}, "order.lmi");
    open(root.path, 400, 300); // spines 21 wide: B, A, C
    ASSERT_EQ(namesOf(shelf->index), (Names{"B", "A", "C"}));
    struct Case {
        int spine;
        int to; // cursor x at the release
        Names order;
    } cases[] = {
        // On its own place, or just after itself: unchanged.
        {0, spineCentre(0), {"B", "A", "C"}},
        {0, spineCentre(1) - 10, {"B", "A", "C"}},
        // Between A and C.
        {0, 22 + 2 * 21, {"A", "B", "C"}},
        // Past the last spine: last.
        {0, 22 + 3 * 21, {"B", "C", "A"}},
        // To the front.
        {2, 22 + 2, {"A", "B", "C"}},
    };
    for (const Case &c : cases) {
        ::DeleteFileA(root.indexPath());
        drag(spineCentre(c.spine), c.to);
        EXPECT_EQ(namesOf(shelf->index), c.order) << c.spine << " to " << c.to;
        EXPECT_EQ(namesInFile(root.indexPath()), c.order) << "saved";
        EXPECT_FALSE(shelf->dragging);
        EXPECT_EQ(shelf->dropPosition, -1);
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}

TEST_F(Shelf, AShelfNotReachingTheProbeRowNeverMovesASpine)
{
    Root root({"A", "B", "C"}, "order.lmi");
    open(root.path, 400, 120); // inner area from y 22 to 98
    post(WM_LBUTTONDOWN, 30, 60, MK_LBUTTON);
    pump();
    for (int x : {40, 60, 80, 100})
        post(WM_MOUSEMOVE, x, 60, MK_LBUTTON);
    pump();
    EXPECT_TRUE(shelf->dragging);
    EXPECT_EQ(shelf->dropPosition, -1);
    post(WM_LBUTTONUP, 100, 60);
    pump();
    EXPECT_EQ(namesOf(shelf->index), (Names{"B", "A", "C"}));
}

namespace {

// Reads the enabled state of the context menu's commands while it is up,
// then closes it.
struct MenuState {
    bool seen = false;
    std::vector<bool> greyed;
};
MenuState g_menu;
void CALLBACK readMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND menuWindow = ::FindWindowA("#32768", nullptr);
    if (!menuWindow)
        return;
    ::KillTimer(nullptr, id);
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    g_menu.seen = menu != nullptr;
    for (UINT cmd : {32862u, 32861u, 32864u, 32865u, 32866u})
        g_menu.greyed.push_back((::GetMenuState(menu, cmd, MF_BYCOMMAND) & MF_GRAYED) != 0);
    ::EndMenu();
}

} // namespace

TEST_F(Shelf, TheMenuGreysSpineCommandsOffASpine)
{
    struct Case {
        std::initializer_list<const char *> albums;
        int x;
        std::vector<bool> greyed; // open, delete, duplicate, ascending, descending
    } cases[] = {
        {{}, 100, {true, true, true, false, false}},
        {{"A", "B"}, 30, {false, false, false, false, false}},
        {{"A", "B"}, 300, {true, true, true, false, false}},
    };
    for (const Case &c : cases) {
        Root root(c.albums);
        open(root.path, 400, 300);
        g_menu = MenuState();
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, readMenu);
        post(WM_RBUTTONUP, c.x, 100);
        pump();
        ::KillTimer(nullptr, timer);
        EXPECT_TRUE(g_menu.seen);
        EXPECT_EQ(g_menu.greyed, c.greyed) << c.x;
        EXPECT_FALSE(shelf->menuOpen);
        TearDown();
    }
}

TEST_F(Shelf, DeleteAsksRemovesTheFolderAndForgetsTheLastAlbum)
{
    Root root({"A", "B", "C"}, "order.lmi");
    open(root.path, 400, 300);
    frames.lastPath = root.path + "A\\";
    g_answer = IDNO;
    command(CBookshelfWnd::kCmdDelete, spineCentre(1), 100);
    EXPECT_EQ(g_questions, 1);
    EXPECT_EQ(namesOf(shelf->index), (Names{"B", "A", "C"}));
    g_answer = IDYES;
    command(CBookshelfWnd::kCmdDelete, spineCentre(1), 100);
    EXPECT_EQ(g_questions, 2);
    EXPECT_TRUE(g_notices.empty());
    EXPECT_EQ(namesOf(shelf->index), (Names{"B", "C"}));
    EXPECT_EQ(namesInFile(root.indexPath()), (Names{"B", "C"}));
    EXPECT_EQ(::GetFileAttributesA(root.path + "A"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(frames.lastPath.IsEmpty());
    // Another album's path stays.
    frames.lastPath = root.path + "B\\";
    command(CBookshelfWnd::kCmdDelete, spineCentre(1), 100);
    EXPECT_EQ(frames.lastPath, root.path + "B\\");
    EXPECT_EQ(namesOf(shelf->index), (Names{"B"}));
}

TEST_F(Shelf, ADeleteThatCannotFinishSaysSo)
{
    Root root({"A", "B"});
    open(root.path, 400, 300);
    const int at = shelf->index.find("A");
    ASSERT_GE(at, 0);
    // A file of the album held open without delete sharing.
    HANDLE held = ::CreateFileA(root.path + "A\\Parts\\AlbumSpine.qzb", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    command(CBookshelfWnd::kCmdDelete, spineCentre(at), 100);
    ::CloseHandle(held);
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0], "\x83\x41\x83\x8b\x83\x6f\x83\x80\x82\xf0\x8d\xed\x8f\x9c\x82\xc5\x82\xab\x82\xdc\x82\xb9"
                            "\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42");
    // What is left of it is on the shelf as the rescan finds it.
    EXPECT_EQ(shelf->index.find("A") >= 0,
              ::GetFileAttributesA(root.path + "A\\Bramwick.qza") != INVALID_FILE_ATTRIBUTES);
}

TEST_F(Shelf, DuplicateAsksAndJoinsTheEnd)
{
    Root root({"A", "B"}, "order.lmi");
    open(root.path, 400, 300);
    ASSERT_EQ(namesOf(shelf->index), (Names{"B", "A"}));
    command(CBookshelfWnd::kCmdDuplicate, spineCentre(0), 100);
    EXPECT_EQ(g_questions, 1);
    EXPECT_TRUE(g_notices.empty());
    ASSERT_EQ(shelf->index.getCount(), 3);
    const AlbumIndexEntry *copy = shelf->index[2];
    EXPECT_EQ(copy->title, shelf->index[0]->title);
    const std::string name = static_cast<LPCSTR>(copy->folderName);
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "Lumoro_%04d%02d%02d_", now.wYear, now.wMonth, now.wDay);
    EXPECT_EQ(name.substr(0, 16), prefix);
    EXPECT_EQ(name.size(), 24u);
    EXPECT_EQ(namesInFile(root.indexPath()), (Names{"B", "A", name}));
}

TEST_F(Shelf, SortsByTitleBothWays)
{
    Root root({"A", "B", "C"}, "order.lmi");
    open(root.path, 400, 300);
    // Titles: A "あいうえお", B "かきくけこ", C "さしすせそ".
    command(CBookshelfWnd::kCmdSortDescending, 0, 0);
    EXPECT_EQ(namesOf(shelf->index), (Names{"C", "B", "A"}));
    EXPECT_EQ(namesInFile(root.indexPath()), (Names{"C", "B", "A"}));
    command(CBookshelfWnd::kCmdSortAscending, 0, 0);
    EXPECT_EQ(namesOf(shelf->index), (Names{"A", "B", "C"}));
    EXPECT_EQ(namesInFile(root.indexPath()), (Names{"A", "B", "C"}));
}

TEST_F(Shelf, ADuplicateThatCannotFinishSaysSoAndLeavesNoHalfCopy)
{
    Root root({"A", "B"}, "order.lmi");
    open(root.path, 400, 300);
    ASSERT_EQ(namesOf(shelf->index), (Names{"B", "A"}));
    // A file of the album no one else may open.
    HANDLE held =
        ::CreateFileA(root.path + "B\\Parts\\AlbumSpine.qzb", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    command(CBookshelfWnd::kCmdDuplicate, spineCentre(0), 100);
    ::CloseHandle(held);
    EXPECT_EQ(g_questions, 1);
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0], "\x83\x41\x83\x8b\x83\x6f\x83\x80\x82\xf0\x95\xa1\x90\xbb\x82\xc5\x82\xab\x82\xdc\x82\xb9"
                            "\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81\x42");
    EXPECT_EQ(namesOf(shelf->index), (Names{"B", "A"}));
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(root.path + "Lumoro_*", &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << found.cFileName;
    if (search != INVALID_HANDLE_VALUE)
        ::FindClose(search);
}

TEST_F(Shelf, WithoutARootTheShelfIsEmptyAndWritesNothing)
{
    QZTest::TempDir cwd;
    char before[MAX_PATH];
    ::GetCurrentDirectoryA(MAX_PATH, before);
    ::SetCurrentDirectoryA(cwd.path().c_str());
    ASSERT_TRUE(copyFolderTree(CString(fixtures("albums\\A").c_str()), CString((cwd.path() + "\\A").c_str())));
    open(CString(), 400, 300);
    shelf->refresh();
    pump();
    EXPECT_EQ(shelf->index.getCount(), 0);
    EXPECT_FALSE(QZTest::fileExists(cwd.file("LumoroIndex.lmi")));
    ::SetCurrentDirectoryA(before);
}

// An empty shelf shows the frame and the back wall: the wall bitmap (one
// pixel wide) stretched with halftone over the inner area, pixel for pixel
// as one halftone stretch of the whole area draws it, at several sizes.
TEST_F(Shelf, TheBackWallIsTheWallBitmapStretchedWithHalftone)
{
    HBITMAP wall = static_cast<HBITMAP>(
        ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(288), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(wall, nullptr);
    BITMAP info;
    ::GetObject(wall, sizeof info, &info);
    ASSERT_EQ(info.bmWidth, 1);
    const int B = CBookshelfWnd::kBorder;
    for (const auto &size : {std::make_pair(400, 300), std::make_pair(1037, 811), std::make_pair(47, 900),
                            std::make_pair(1273, 60)}) {
        const int width = size.first, height = size.second;
        open(CString(), width, height);
        const Screen screen(shelf->m_hWnd);
        ASSERT_EQ(screen.width, width);
        // The reference: the whole inner area in one stretch.
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void *bits = nullptr;
        HBITMAP target = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(target, nullptr);
        HDC dc = ::CreateCompatibleDC(nullptr), src = ::CreateCompatibleDC(nullptr);
        HGDIOBJ oldTarget = ::SelectObject(dc, target), oldSrc = ::SelectObject(src, wall);
        ::SetStretchBltMode(dc, HALFTONE);
        ::SetBrushOrgEx(dc, 0, 0, nullptr);
        ::StretchBlt(dc, B, B, width - 2 * B, height - 2 * B, src, 0, 0, 1, info.bmHeight, SRCCOPY);
        const RECT all = {0, 0, width, height};
        const std::vector<COLORREF> expected = QZTest::readPixels(dc, all);
        ::SelectObject(src, oldSrc);
        ::SelectObject(dc, oldTarget);
        ::DeleteDC(src);
        ::DeleteDC(dc);
        ::DeleteObject(target);
        int differing = 0;
        for (int y = B; y < height - B; ++y)
            for (int x = B; x < width - B; ++x)
                if (screen.at(x, y) != expected[static_cast<size_t>(y) * width + x] && differing++ < 5)
                    ADD_FAILURE() << width << "x" << height << " at " << x << "," << y << ": " << std::hex
                                  << screen.at(x, y) << " against " << expected[static_cast<size_t>(y) * width + x];
        EXPECT_EQ(differing, 0) << width << "x" << height;
        shelf->DestroyWindow();
        shelf.reset();
        ::DestroyWindow(host);
        host = nullptr;
    }
    ::DeleteObject(wall);
}

TEST_F(Shelf, TheScrollBarsPartsScroll)
{
    open(CString(), 400, 300);
    // 40 spines of 21: content 40 * 256 / 12 + 4 = 857, inner width 356,
    // offset up to 501.
    fill(shelf->index, 40);
    shelf->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_TRUE(shelf->scrollBarShown);
    ASSERT_EQ(shelf->contentWidth, 857);
    struct Case {
        int x;
        int offset; // after the press
    } cases[] = {
        {363, 4},  // right arrow
        {340, 44}, // track right of the thumb
        {363, 48}, // right arrow
        {50, 8},   // track left of the thumb
        {35, 4},   // left arrow
        {35, 0},   // left arrow
        {35, 0},   // left arrow, at the start
    };
    for (const Case &c : cases) {
        post(WM_LBUTTONDOWN, c.x, 290, MK_LBUTTON);
        post(WM_LBUTTONUP, c.x, 290);
        pump();
        EXPECT_EQ(shelf->scrollOffset, c.offset) << c.x;
        EXPECT_EQ(shelf->pressedScrollPart, 0);
        EXPECT_EQ(::GetCapture(), nullptr);
    }
    // The right end stops at content width - inner width.
    shelf->scrollOffset = 495;
    shelf->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    post(WM_LBUTTONDOWN, 363, 290, MK_LBUTTON);
    post(WM_LBUTTONUP, 363, 290);
    pump();
    post(WM_LBUTTONDOWN, 363, 290, MK_LBUTTON);
    post(WM_LBUTTONUP, 363, 290);
    pump();
    EXPECT_EQ(shelf->scrollOffset, 501);
}

// ---- repainting what changed ----------------------------------------------------------

namespace {

// The pixels of a fresh window's composition of the state the shelf under
// test is in (its root, scroll offset, hover and drag) against what the
// screen shows of the shelf under test: the number of pixels that differ,
// the first of them described in *first.
int differencesFromAFreshPaint(const CBookshelfWnd &shelf, HWND host, std::string *first)
{
    Screen screen(shelf.m_hWnd);
    CBookshelfWnd fresh;
    if (!fresh.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, screen.width, screen.height), CWnd::FromHandle(host),
                      0x1001)) {
        *first = "no fresh window";
        return -1;
    }
    fresh.setRootFolder(shelf.getRootFolder());
    fresh.scrollOffset = shelf.scrollOffset;
    fresh.hoveredSpine = shelf.hoveredSpine;
    fresh.dragging = shelf.dragging;
    fresh.pressedSpine = shelf.pressedSpine;
    fresh.dropPosition = shelf.dropPosition;
    fresh.drawShelf();
    int differ = 0;
    if (!fresh.backBits || fresh.backWidth != screen.width || fresh.backHeight != screen.height) {
        *first = "no fresh composition";
        differ = -1;
    } else {
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) {
                const uint32_t p = fresh.backBits[static_cast<size_t>(y) * screen.width + x];
                const COLORREF want = RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
                if (screen.at(x, y) != want && differ++ == 0) {
                    char text[128];
                    std::snprintf(text, sizeof text, "first at (%d, %d): %06lx, fresh %06lx", x, y,
                                  static_cast<unsigned long>(screen.at(x, y)), static_cast<unsigned long>(want));
                    *first = text;
                }
            }
    }
    fresh.DestroyWindow();
    return differ;
}

} // namespace

#define EXPECT_AS_A_FRESH_PAINT(what)                                                                                  \
    do {                                                                                                               \
        std::string first;                                                                                             \
        EXPECT_EQ(differencesFromAFreshPaint(*shelf, host, &first), 0) << (what) << ": " << first;                     \
    } while (0)

TEST_F(Shelf, HoverScrollAndDropMarkerRepaintWhatChanged)
{
    Root root({"A", "B", "C", "NoSpine", "BadSpine"});
    // Inner 106 x 256: spines 21 wide, the bar shown, offsets 0 to 4.
    open(root.path, 150, 300);
    ASSERT_TRUE(shelf->scrollBarShown);
    EXPECT_AS_A_FRESH_PAINT("opened");
    // The real cursor over a spine: the hover timer follows it.
    auto hoverAt = [&](int x, int y, int spine) {
        ::SetCursorPos(x, y);
        post(WM_MOUSEMOVE, x, y);
        for (int i = 0; i < 50 && shelf->hoveredSpine != spine; ++i)
            pump();
        pump();
        ASSERT_EQ(shelf->hoveredSpine, spine) << x;
    };
    struct Hover {
        int spine; // -1: the cursor off the window
        const char *what;
    } hovers[] = {
        {0, "hover on the first spine"},        {1, "hover to the next spine"},
        {2, "hover to the next again"},         {0, "hover back two spines"},
        {-1, "hover off the window"},           {4, "hover on the last spine (scrolls)"},
        {3, "hover one back after the scroll"}, {-1, "hover off again"},
    };
    for (const Hover &h : hovers) {
        if (h.spine >= 0)
            hoverAt(spineCentre(h.spine), 100, h.spine);
        else
            hoverAt(400, 400, -1);
        EXPECT_AS_A_FRESH_PAINT(h.what);
    }
    EXPECT_EQ(shelf->scrollOffset, 3);
    // The bar's arrows scroll.
    struct Scroll {
        int x, offset;
        const char *what;
    } scrolls[] = {{35, 0, "left arrow"}, {114, 4, "right arrow"}, {35, 0, "left arrow again"}};
    for (const Scroll &s : scrolls) {
        post(WM_LBUTTONDOWN, s.x, 290, MK_LBUTTON);
        post(WM_LBUTTONUP, s.x, 290);
        pump();
        EXPECT_EQ(shelf->scrollOffset, s.offset) << s.what;
        EXPECT_AS_A_FRESH_PAINT(s.what);
    }
    // During a drag of the second spine, with the third hovered, the drop
    // bar moves: beside the pop-out, onto the far side of it, to the end and
    // the front.
    shelf->dragging = true;
    shelf->pressedSpine = 1;
    shelf->hoveredSpine = 2;
    for (int drop : {3, 2, 5, 0, -1, 4}) {
        shelf->dropPosition = drop;
        shelf->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_AS_A_FRESH_PAINT("drop position " + std::to_string(drop));
    }
    shelf->dragging = false;
    shelf->pressedSpine = shelf->dropPosition = shelf->hoveredSpine = -1;
    shelf->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_AS_A_FRESH_PAINT("drag ended");
}

TEST_F(Shelf, DropDeleteDuplicateSortAndRefreshRepaintWhatChanged)
{
    Root root({"A", "B", "C"}, "order.lmi");
    open(root.path, 400, 300); // spines 21 wide: B, A, C
    EXPECT_AS_A_FRESH_PAINT("opened");
    drag(spineCentre(0), 22 + 3 * 21);
    ASSERT_EQ(namesOf(shelf->index), (Names{"A", "C", "B"}));
    EXPECT_AS_A_FRESH_PAINT("dropped at the end");
    command(CBookshelfWnd::kCmdDelete, spineCentre(1), 100);
    ASSERT_EQ(namesOf(shelf->index), (Names{"A", "B"}));
    EXPECT_AS_A_FRESH_PAINT("deleted");
    command(CBookshelfWnd::kCmdDuplicate, spineCentre(1), 100);
    ASSERT_EQ(shelf->index.getCount(), 3);
    EXPECT_AS_A_FRESH_PAINT("duplicated");
    command(CBookshelfWnd::kCmdSortDescending, 0, 0);
    EXPECT_AS_A_FRESH_PAINT("sorted");
    // An album put in the root from outside shows at the next refresh.
    ASSERT_TRUE(copyFolderTree(CString(fixtures("albums\\C").c_str()), root.path + "C"));
    shelf->refresh();
    pump();
    ASSERT_EQ(shelf->index.getCount(), 4);
    EXPECT_AS_A_FRESH_PAINT("refreshed");
    // The same refresh again: the entries are new, the picture the same.
    shelf->refresh();
    pump();
    EXPECT_AS_A_FRESH_PAINT("refreshed again");
}

// The parts palette over the program's generated Stamp\ folder and the tree
// fixtures: its layouts as tables (after WM_SIZE and after a splitter drag),
// the frame's hit-test bands and corners, the minimum size, the help answer,
// the placement kept under id 149 with its clamps, the three roads that put a
// picture on a fake book's page (each one step of the tool host, where the
// page kind moves the centre), an unreadable entry that places nothing, the
// data disc followed through volume events, the tabs' listings and the
// thumbnail size.
#include "album/dialogs/LumoroStampPanel.h"
#include "controls/ShellTreeCtrl.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/UnitMesh.h"
#include "tests/album/dialogs/WizardTestSupport.h"
#include "tests/album/ui/PanelTestFrame.h"
#include "tests/support/TestPaths.h"
#include "tests/tools/KeepingHost.h"

#include <gtest/gtest.h>

#include <dbt.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using QZ::FStroke::AttrBitmap;
using QZ::FStroke::Base;
using QZ::FStroke::UnitMesh;

// wineFolder's result has to end in a separator, as the callers append plain names such as
// "ejectable" directly.
std::string trees() { return QZTest::wineFolder(QZ_PARTS_TREES); }
std::string stamps() { return QZTest::wineFolder(QZ_ALBUM_DATA_DIR) + "Stamp\\"; }

// The application as the palette sees it: the generated stamps, a data disc
// of the test's choice, a state store, a fake book and an album view.
class PaletteHost : public QZTest::FakeAlbumHost {
public:
    // The image library is started before a test creates its palette, whose stamp list needs
    // pictures decoded. The drafter is bound to the document here, so what the book draws lands in
    // the ring that newestPicture walks.
    PaletteHost()
    {
        QZTest::startImageLibrary();
        book.drafter.setBasis(&document);
        view.CreateEx(0, AfxRegisterWndClass(0), "view", WS_POPUP | WS_VISIBLE, CRect(700, 500, 1100, 800), nullptr, 0);
    }
    ~PaletteHost() override { view.DestroyWindow(); }
    CString stampFolder() override { return stamps().c_str(); }
    CString discRoot() override { return disc; }
    // Every call is logged as well as obeyed, so a test can tell a root that was never set from
    // one set twice to the same value.
    void setDiscRoot(const CString &root) override
    {
        disc = root;
        discRootsSet.push_back(std::string(root));
    }
    // partnerLetters starts empty, so no drive counts as the partner disc until a test names one.
    bool isPartnerDisc(char letter) override { return partnerLetters.count(letter) != 0; }
    // The bytes are copied by length, not as a C string, since a placement block holds zero bytes.
    void storeState(int id, const void *data, int size) override
    {
        states[id] = std::string(static_cast<const char *>(data), size_t(size));
    }
    // An empty block is answered as missing. The pointer handed out leads into the map's own
    // string and holds until that id is stored again.
    bool findState(int id, const void *&data, int &size) override
    {
        auto it = states.find(id);
        if (it == states.end() || it->second.empty())
            return false;
        data = it->second.data();
        size = int(it->second.size());
        return true;
    }
    // The size fixes the expected centres in PlacingTable: half of 1170 x 826 is (585, 413).
    bool pageSize(int &width, int &height) override
    {
        width = 1170;
        height = 826;
        return true;
    }
    // The address of page serves as the identity of the page; PlacingTable compares it with the
    // source the book recorded.
    bool albumTarget(AlbumTarget &out) override
    {
        out.toolHost = &book;
        out.page = &page;
        out.pageType = pageType;
        return true;
    }
    CWnd *activeView() override { return &view; }
    // Page point = 2 x client point.
    bool clientToPage(POINT client, float &x, float &y) override
    {
        // The factor 2 makes a forgotten conversion visible: client (100, 50) must come out as
        // (200, 100).
        x = float(client.x * 2);
        y = float(client.y * 2);
        return true;
    }
    // The newest picture unit's centre and picture size.
    bool newestPicture(QZ::TmpPoint<float> &centre, int &width, int &height)
    {
        // The ring closes on the document itself, which ends the walk. The first mesh found
        // decides the answer, so this gives the newest picture only while new objects are linked
        // directly after the document.
        for (Base *o = document.ringNextObject(); o != &document; o = o->ringNextObject()) {
            if (o->kind() != QZ::FStroke::KindUnitMesh)
                continue;
            auto *mesh = static_cast<UnitMesh *>(o);
            // Slots 0 and 2 are taken as opposite corners, whose midpoint is the centre: x values
            // of 505 and 665 give 585.
            if (!mesh->slots[0] || !mesh->slots[2])
                return false;
            centre.x = (mesh->slots[0]->position.x + mesh->slots[2]->position.x) / 2;
            centre.y = (mesh->slots[0]->position.y + mesh->slots[2]->position.y) / 2;
            auto *attr = static_cast<AttrBitmap *>(mesh->attr(0));
            // A mesh without a picture still returns true but reports 0 x 0, so the caller's size
            // check fails instead of a null pointer being read.
            QZ::FBitmap *picture = attr ? attr->getFBitmap() : nullptr;
            width = picture ? picture->width : 0;
            height = picture ? picture->height : 0;
            return true;
        }
        return false;
    }

    // Empty stands for no disc. A test that wants one from the start sets it before it builds the
    // Palette.
    CString disc;
    std::vector<std::string> discRootsSet;
    std::set<char> partnerLetters;
    // The store belongs to the host, so a placement survives the window that wrote it and is there
    // for the next creation.
    std::map<int, std::string> states;
    QZ::FStroke::Basis document;
    KeepingHost book;
    int page = 0;
    int pageType = 2;
    CWnd view;
};

// Owns one palette window for the length of a test. The host is held by reference and must be
// declared first, so that it is still alive when the palette closes and stores its placement.
struct Palette {
    // EXPECT is used because GoogleTest's ASSERT macros return from the function and cannot stand
    // in a constructor. The palette has to be shown, since IsWindowVisible on the trees is false
    // while a parent is hidden.
    explicit Palette(PaletteHost &host) : host(host)
    {
        palette.reset(new LumoroStampPanel);
        EXPECT_TRUE(palette->Create(&QZTest::mainFrame()));
        palette->ShowWindow(SW_SHOWNOACTIVATE);
        QZTest::pumpMessages(5);
    }
    // The window goes first and the queue is emptied afterwards, so messages left by the closing
    // do not run into the next test.
    ~Palette()
    {
        palette.reset();
        QZTest::pumpMessages(2);
    }
    // Goes through screen coordinates, so `in` need not be the parent of `w`.
    CRect clientRectOf(CWnd *w, CWnd *in) const
    {
        CRect r;
        w->GetWindowRect(&r);
        in->ScreenToClient(&r);
        return r;
    }
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the notification a user's click would cause is sent
    // by hand. Without it the tab would change but the trees and the list would not.
    void selectTab(int tab)
    {
        palette->tabs()->SetCurSel(tab);
        NMHDR n = {palette->tabs()->m_hWnd, LumoroStampPanel::kTabsId, UINT(TCN_SELCHANGE)};
        palette->SendMessage(WM_NOTIFY, LumoroStampPanel::kTabsId, reinterpret_cast<LPARAM>(&n));
    }
    // A set makes the comparison independent of the listing order. It also folds equal names
    // together, so tests that care about the number check GetItemCount too.
    std::set<std::string> listed() const
    {
        std::set<std::string> out;
        for (int i = 0; i < palette->list()->GetItemCount(); ++i)
            out.insert(std::string(palette->list()->itemRecord(i)->name));
        return out;
    }
    // Each drive is one bit of the unit mask, counted from A: 'C' gives 1 << 2 = 4. The letter
    // must be upper case. The handler is called directly, so its effects are there on return.
    void volumeEvent(UINT event, char letter, WORD flags = DBTF_MEDIA)
    {
        DEV_BROADCAST_VOLUME v = {};
        v.dbcv_size = sizeof v;
        v.dbcv_devicetype = DBT_DEVTYP_VOLUME;
        v.dbcv_unitmask = 1u << (letter - 'A');
        v.dbcv_flags = flags;
        palette->onDeviceChange(event, &v);
    }
    std::string firstTreeText(YCtrlDirTreeBase *tree) const { return std::string(tree->GetItemText(tree->GetRootItem())); }
    // Depth-first search that returns the first exact match, or null. Items are expanded before
    // their children are asked for, so children that appear on expansion are searched as well; the
    // visited branches stay open.
    HTREEITEM findItem(YCtrlDirTreeBase *tree, HTREEITEM from, const char *name) const
    {
        for (HTREEITEM c = from; c; c = tree->GetNextSiblingItem(c)) {
            if (tree->GetItemName(c) == name)
                return c;
            tree->ExpandItem(c);
            if (HTREEITEM found = findItem(tree, tree->GetChildItem(c), name))
                return found;
        }
        return nullptr;
    }

    PaletteHost &host;
    std::unique_ptr<LumoroStampPanel> palette;
};

TEST(Palette, ControlsSourcesAndFrameAnswers)
{
    PaletteHost host;
    Palette p(host);
    LumoroStampPanel &w = *p.palette;
    char title[64] = "";
    ::GetWindowTextA(w.m_hWnd, title, sizeof title);
    EXPECT_STREQ("ﾊﾟｰﾂﾊﾟﾚｯﾄ", title);
    const char *tabs[] = {"ｽﾀﾝﾌﾟ", "翠墨ﾃﾞｰﾀﾃﾞｨｽｸ", "ﾃﾞｽｸﾄｯﾌﾟ"};
    ASSERT_EQ(3, w.tabs()->GetItemCount());
    for (int i = 0; i < 3; ++i) {
        char text[64] = "";
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        w.tabs()->GetItem(i, &item);
        EXPECT_STREQ(tabs[i], text);
    }
    EXPECT_EQ(0, w.tabs()->GetCurSel());
    // One tree is visible at a time, the one of the current tab.
    EXPECT_TRUE(w.stampTree()->IsWindowVisible());
    EXPECT_FALSE(w.discTree()->IsWindowVisible());
    EXPECT_FALSE(w.shellTree()->IsWindowVisible());
    // Opened on Stamp\S_001\S01_0001\: its three pictures.
    EXPECT_EQ((std::set<std::string>{"さくら.png", "若葉.png", "雨つぶ.png"}), p.listed());
    // The selection is kept without a trailing backslash.
    EXPECT_EQ(std::string(stamps()) + "S_001\\S01_0001", std::string(w.stampSelection));
    // No disc: the disc tree's "insert" item.
    EXPECT_EQ("翠墨ﾃﾞｰﾀDVD/CD-ROMを挿入してください", p.firstTreeText(w.discTree()));
    char caption[64] = "";
    w.caption()->GetWindowText(caption, sizeof caption);
    EXPECT_STREQ("ｻﾑﾈｲﾙの表示ｻｲｽﾞ", caption);
    EXPECT_EQ(2, w.sizeCombo()->GetCount());
    EXPECT_EQ(0, w.sizeCombo()->GetCurSel());

    MINMAXINFO info = {};
    w.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(596, info.ptMinTrackSize.x);
    EXPECT_EQ(397, info.ptMinTrackSize.y);
    EXPECT_EQ(0x20095, w.SendMessage(WM_HELPHITTEST, 0, 0));
    CRect window;
    w.GetWindowRect(&window);
    // WM_NCHITTEST takes screen coordinates, hence points built from the window rectangle. Two
    // pixels in from the corner is frame, 100 pixels in is client area.
    EXPECT_EQ(HTBOTTOMRIGHT, w.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.right - 2, window.bottom - 2)));
    EXPECT_EQ(HTCLIENT, w.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + 100, window.top + 100)));

    // "閉じる" asks the parent to toggle the palette.
    QZTest::RecordingFrame &frame = QZTest::mainFrame();
    // The frame keeps the commands it receives, so older ones are dropped to leave this click's
    // alone in the comparison.
    frame.commands.clear();
    w.SendMessage(WM_COMMAND, MAKEWPARAM(LumoroStampPanel::kCloseId, BN_CLICKED),
                  reinterpret_cast<LPARAM>(w.closeButton()->m_hWnd));
    // Pumping lets a command that is posted rather than sent reach the frame before the check.
    QZTest::pumpMessages(3);
    EXPECT_EQ(std::vector<UINT>{32814}, frame.commands);
}

struct HitCase {
    int x, y;
    LRESULT code;
};

// Calls the static function with a made-up rectangle, so no window is needed and the edges are
// round numbers.
TEST(Palette, FrameHitTestTable)
{
    const RECT w = {100, 200, 700, 600};
    // The cases pin both sides of each border. The left band covers x 100 to 103 and the top band
    // y 200 to 203, but the bottom band starts at 597, so 596 is client. Corners reach 5 pixels
    // along a band: (105, 200) is top left, (106, 203) is top. The bottom right grip is larger,
    // from (690, 590) on, and also takes points inside the bands.
    const HitCase cases[] = {
        {690, 590, HTBOTTOMRIGHT}, {699, 599, HTBOTTOMRIGHT}, {689, 599, HTBOTTOM},
        {103, 205, HTTOPLEFT},     {100, 300, HTLEFT},        {103, 594, HTLEFT},    {103, 595, HTBOTTOMLEFT},
        {697, 205, HTTOPRIGHT},    {697, 300, HTRIGHT},       {697, 589, HTRIGHT},   {697, 595, HTBOTTOMRIGHT},
        {104, 203, HTTOPLEFT},     {105, 200, HTTOPLEFT},     {106, 203, HTTOP},     {694, 203, HTTOP},
        {695, 203, HTTOPRIGHT},    {400, 597, HTBOTTOM},      {400, 596, HTCLIENT},  {104, 204, HTCLIENT},
        {400, 204, HTCLIENT},
    };
    for (const HitCase &c : cases)
        EXPECT_EQ(c.code, LumoroStampPanel::frameHitTest(w, POINT{c.x, c.y})) << c.x << "," << c.y;
}

// A wanted place with its size, and the place that must come back.
struct ClampCase {
    int x, y, width, height, wantX, wantY;
};

TEST(Palette, PlacementClampTable)
{
    // The maximised size less two frames: 1000 x 700.
    const ClampCase cases[] = {
        {100, 100, 600, 400, 100, 100}, {-599, 50, 600, 400, -599, 50}, {-601, 50, 600, 400, 0, 50},
        {1016, 50, 600, 400, 1016, 50}, {1017, 50, 600, 400, 400, 50},  {50, 684, 600, 400, 50, 684},
        {50, 685, 600, 400, 50, 300},   {50, -1, 600, 400, 50, 0},      {50, 685, 600, 900, 50, 0},
    };
    // At x -599 a 600 wide window still shows one pixel and stays; at -601 it returns to 0. On the
    // far side x may reach 1016, and 1017 becomes 1000 - 600 = 400. For y the limit is 684, and
    // 685 becomes 700 - 400 = 300. With a height of 900 that sum is -200, which is raised to 0, so
    // the top edge wins over the bottom.
    for (const ClampCase &c : cases) {
        // clampPlacement changes x and y in place, so it works on copies and the table keeps the
        // input for the failure text.
        int x = c.x, y = c.y;
        LumoroStampPanel::clampPlacement(1000, 700, x, y, c.width, c.height);
        EXPECT_EQ(c.wantX, x) << c.x << "," << c.y;
        EXPECT_EQ(c.wantY, y) << c.x << "," << c.y;
    }
}

TEST(Palette, PlaceAndSizeAreKeptUnderId149)
{
    PaletteHost host;
    {
        Palette p(host);
        CRect r;
        p.palette->GetWindowRect(&r);
        // With nothing stored the palette opens at the origin, 500 x 400.
        EXPECT_EQ(CRect(0, 0, 500, 400), r);
        p.palette->SetWindowPos(nullptr, 120, 90, 640, 470, SWP_NOZORDER);
        // Destroying the window writes the block. The C++ object stays, which lets the same
        // palette be created again below.
        p.palette->DestroyWindow();
        ASSERT_EQ(1u, host.states.count(149));
        // The block is four 32-bit integers, 16 bytes: left, top, width, height. The size is
        // stored, not the far corner, so the rectangle after reopening ends at 120 + 640 = 760 and
        // 90 + 470 = 560.
        const int32_t want[4] = {120, 90, 640, 470};
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(want), 16), host.states[149]);
        EXPECT_TRUE(p.palette->Create(&QZTest::mainFrame()));
        p.palette->GetWindowRect(&r);
        EXPECT_EQ(CRect(120, 90, 760, 560), r);
        // This closing stores a placement under id 149 again, so the short block can be planted
        // only after it.
        p.palette->DestroyWindow();
        // A block of another size is no placement.
        host.states[149] = std::string(12, '\0');
        EXPECT_TRUE(p.palette->Create(&QZTest::mainFrame()));
        p.palette->GetWindowRect(&r);
        EXPECT_EQ(CRect(0, 0, 500, 400), r);
        // The tab starts at 0 on every creation.
        EXPECT_EQ(0, p.palette->tabs()->GetCurSel());
    }
}

// The control rectangles of the layout table for a client size.
void expectLayout(Palette &p, int S, bool afterDrag)
{
    // S is the splitter's left edge in client coordinates. The left part hangs on S, the right
    // part on the client width cx, and the list stretches between both.
    LumoroStampPanel &w = *p.palette;
    CRect client;
    w.GetClientRect(&client);
    const int cx = client.Width(), cy = client.Height();
    SCOPED_TRACE(std::to_string(cx) + " x " + std::to_string(cy) + " S " + std::to_string(S));
    EXPECT_EQ(CRect(S + 9, 32, S + 89, 52), p.clientRectOf(w.placeButton(), &w));
    EXPECT_EQ(CRect(cx - 224, 37, cx - 114, 53), p.clientRectOf(w.caption(), &w));
    // The height is left unchecked, because a combo box sets its closed height from its font.
    const CRect combo = p.clientRectOf(w.sizeCombo(), &w);
    EXPECT_EQ(CPoint(cx - 112, 32), combo.TopLeft());
    EXPECT_EQ(103, combo.Width());
    // The close button is the one control whose place differs between the two layouts: after a
    // drag it sits 3 pixels further left and 1 lower than after WM_SIZE.
    EXPECT_EQ(afterDrag ? CRect(cx - 95, 8, cx - 15, 28) : CRect(cx - 92, 7, cx - 12, 27),
              p.clientRectOf(w.closeButton(), &w));
    // The three pieces follow each other closely: with S at 233 the tabs end at 232, the splitter
    // covers 233 to 238 and the list starts at 240.
    EXPECT_EQ(CRect(12, 14, S - 1, cy - 11), p.clientRectOf(w.tabs(), &w));
    EXPECT_EQ(CRect(S, 14, S + 5, cy - 11), p.clientRectOf(w.splitter(), &w));
    CRect inside;
    w.tabs()->GetClientRect(&inside);
    // Measured in the tab control's client area. Hidden trees are checked too, as all three share
    // one rectangle and a tab change must find them already laid out.
    for (CWnd *tree : {static_cast<CWnd *>(w.discTree()), static_cast<CWnd *>(w.stampTree()),
                       static_cast<CWnd *>(w.shellTree())})
        EXPECT_EQ(CRect(inside.left + 8, inside.top + 27, inside.right - 9, inside.bottom - 10),
                  p.clientRectOf(tree, w.tabs()));
    EXPECT_EQ(CRect(S + 7, 58, cx - 8, cy - 11), p.clientRectOf(w.list(), &w));
}

TEST(Palette, LayoutTablesOnSizeAndAfterASplitterDrag)
{
    PaletteHost host;
    Palette p(host);
    LumoroStampPanel &w = *p.palette;
    // SetWindowPos delivers WM_SIZE before it returns, so the layout can be checked at once. 233
    // is the splitter's place before any drag.
    for (const SIZE size : {SIZE{640, 450}, SIZE{900, 620}}) {
        w.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        expectLayout(p, 233, false);
    }
    // A drag of the splitter to client x 300, then the release.
    YCtrlDlgSplitter &bar = *w.splitter();
    // The bar is gripped 2 pixels in from its edge, yet the position becomes exactly 300: the grip
    // offset is not subtracted.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    CPoint to(300, 100);
    w.ClientToScreen(&to);
    bar.ScreenToClient(&to);
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    // The release carries the old grip point, so the 300 checked next has to come from the mouse
    // move.
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(300, w.splitterPosition);
    expectLayout(p, 300, true);
    // A later resize keeps the dragged place.
    w.SetWindowPos(nullptr, 0, 0, 700, 480, SWP_NOZORDER | SWP_NOMOVE);
    // The splitter stays at 300, while the close button returns to its WM_SIZE place, hence false.
    expectLayout(p, 300, false);
}

struct PlaceCase {
    const char *road; // "button", "double-click" or "drop"
    int pageType;
    float x, y;       // the expected centre
};

TEST(Palette, PlacingTable)
{
    PaletteHost host;
    Palette p(host);
    LumoroStampPanel &w = *p.palette;
    YCtrlStampList &list = *w.list();
    ASSERT_EQ(3, list.GetItemCount());
    // The entry is looked up by name because the listing order is not part of this test.
    int index = -1;
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (std::string(list.itemRecord(i)->name) == "さくら.png")
            index = i;
    ASSERT_GE(index, 0);
    // The drop lands at view client (100, 50): page (200, 100).
    POINT drop = {100, 50};
    // The notification carries the drop point in screen coordinates, so the client point is
    // converted once here and the palette has to convert it back.
    host.view.ClientToScreen(&drop);
    // Page kind 2 centres on the whole width, 1170 / 2 = 585. Kind 1 uses the middle of the right
    // half, 877.5, and kind 3 that of the left half, 292.5. A drop goes where it lands, whatever
    // the kind.
    const PlaceCase cases[] = {
        {"button", 2, 585, 413},       {"double-click", 2, 585, 413}, {"button", 1, 877.5f, 413},
        {"double-click", 1, 877.5f, 413}, {"button", 3, 292.5f, 413}, {"double-click", 3, 292.5f, 413},
        {"drop", 2, 200, 100},         {"drop", 1, 200, 100},         {"drop", 3, 200, 100},
    };
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(std::string(c.road) + " on page kind " + std::to_string(c.pageType));
        host.pageType = c.pageType;
        // Counted before each road, so a placement that took two steps would fail as surely as one
        // that took none.
        const size_t steps = host.book.taken.size();
        if (std::strcmp(c.road, "button") == 0) {
            // The button has no item of its own and works from the list's selection mark; the
            // other two roads name the item in the notification.
            list.SetSelectionMark(index);
            w.SendMessage(WM_COMMAND, MAKEWPARAM(LumoroStampPanel::kPlaceId, BN_CLICKED),
                          reinterpret_cast<LPARAM>(w.placeButton()->m_hWnd));
        } else {
            StampNotify n;
            std::memset(&n, 0, sizeof n);
            // wParam is 0 below, so the header alone tells the palette who is calling.
            n.hdr = {list.m_hWnd, YCtrlStampList::kNotifyId, 0};
            n.item = index;
            // Double-click and drop share one notification; this flag decides whether the point
            // counts.
            n.dropped = std::strcmp(c.road, "drop") == 0;
            n.point = n.dropped ? drop : POINT{0, 0};
            w.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        }
        // Fatal on failure, because the lines below read the last recorded source and the newest
        // picture.
        ASSERT_EQ(steps + 1, host.book.taken.size());
        EXPECT_EQ(&host.page, host.book.sources.back());
        QZ::TmpPoint<float> centre(0, 0);
        int width = 0, height = 0;
        ASSERT_TRUE(host.newestPicture(centre, width, height));
        EXPECT_FLOAT_EQ(c.x, centre.x);
        EXPECT_FLOAT_EQ(c.y, centre.y);
        EXPECT_EQ(160, width);
        EXPECT_EQ(160, height);
    }
    // No selection mark, and an entry that cannot be read: nothing.
    const size_t steps = host.book.taken.size();
    list.SetSelectionMark(-1);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(LumoroStampPanel::kPlaceId, BN_CLICKED),
                  reinterpret_cast<LPARAM>(w.placeButton()->m_hWnd));
    EmptyStampList(list);
    FillStampList(list, QZTest::fixturePath("ifi/plain.ifi").c_str());
    ASSERT_EQ(3, list.GetItemCount());
    // The damage is done to the records in memory, one with a huge size and one with a far offset.
    // The fixture on disk is unchanged, and the third record is left as it was for the last check.
    list.itemRecord(0)->bodySize = 0x8000000;
    list.itemRecord(1)->bodyOffset = 1 << 24;
    for (int i = 0; i < 2; ++i) {
        list.SetSelectionMark(i);
        w.SendMessage(WM_COMMAND, MAKEWPARAM(LumoroStampPanel::kPlaceId, BN_CLICKED),
                      reinterpret_cast<LPARAM>(w.placeButton()->m_hWnd));
    }
    // One comparison covers three clicks: the one without a mark and the two on damaged records.
    EXPECT_EQ(steps, host.book.taken.size());
    // A good archive entry: its picture's own size.
    list.SetSelectionMark(2);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(LumoroStampPanel::kPlaceId, BN_CLICKED),
                  reinterpret_cast<LPARAM>(w.placeButton()->m_hWnd));
    EXPECT_EQ(steps + 1, host.book.taken.size());
}

TEST(Palette, DataDiscFollowsVolumeEvents)
{
    PaletteHost host;
    Palette p(host);
    LumoroStampPanel &w = *p.palette;
    const std::string insert = "翠墨ﾃﾞｰﾀDVD/CD-ROMを挿入してください";
    // Not the partner disc (a fixed drive, a memory card): nothing changes.
    p.volumeEvent(DBT_DEVICEARRIVAL, 'C');
    EXPECT_TRUE(host.discRootsSet.empty());
    EXPECT_TRUE(w.discRoot.IsEmpty());
    // Events without media, or of another kind, count for nothing.
    host.partnerLetters = {'Z'};
    p.volumeEvent(DBT_DEVICEARRIVAL, 'Z', 0);
    // The block is a bare header without a unit mask, so the handler must look at the device type
    // before it reads any volume field.
    DEV_BROADCAST_HDR port = {sizeof port, DBT_DEVTYP_PORT, 0};
    w.onDeviceChange(DBT_DEVICEARRIVAL, &port);
    EXPECT_TRUE(host.discRootsSet.empty());
    // The partner disc: adopted as the palette's and the application's root.
    p.volumeEvent(DBT_DEVICEARRIVAL, 'Z');
    // The drive letter becomes a root with a backslash, and the application is told exactly once.
    EXPECT_EQ(std::vector<std::string>{"Z:\\"}, host.discRootsSet);
    EXPECT_EQ(std::string("Z:\\"), std::string(w.discRoot));
    EXPECT_EQ(std::string("Z:\\"), std::string(w.discSelection));
}

TEST(Palette, DiscRemovalEmptiesTheDiscTabButNotAnother)
{
    // Renaming this folder plays the part of ejecting the disc.
    const std::string disc = trees() + "ejectable", away = trees() + "ejectable.away";
    PaletteHost host;
    // Set before the palette is built, so the disc tree opens with the disc's root item and not
    // the "insert" one.
    host.disc = disc.c_str();
    Palette p(host);
    LumoroStampPanel &w = *p.palette;
    EXPECT_EQ("翠墨ﾃﾞｰﾀDVD/CD-ROM", p.firstTreeText(w.discTree()));
    // A device change of the disc while the stamp tab is current leaves the
    // stamp listing and the tab alone.
    const std::set<std::string> stampsListed = p.listed();
    // No partner letter is set in this test, so a removal has to work without one.
    p.volumeEvent(DBT_DEVICEREMOVECOMPLETE, 'Z');
    EXPECT_EQ(0, w.tabs()->GetCurSel());
    EXPECT_EQ(stampsListed, p.listed());
    // The disc tab: an archive of the disc listed.
    p.selectTab(LumoroStampPanel::kDiscTab);
    EXPECT_TRUE(w.discTree()->IsWindowVisible());
    EXPECT_FALSE(w.stampTree()->IsWindowVisible());
    HTREEITEM archive = p.findItem(w.discTree(), w.discTree()->GetRootItem(), "kudamono.ifi");
    ASSERT_NE(nullptr, archive);
    // Selecting the item fills the list before the call returns, so no messages need pumping. The
    // selection is the archive's own path, not its folder.
    w.discTree()->SelectItem(archive);
    EXPECT_EQ((std::set<std::string>{"りんご", "ぶどう", "葉っぱ"}), p.listed());
    EXPECT_EQ(disc + "\\D_001\\D01_0001\\kudamono.ifi", std::string(w.discSelection));
    // Taken out: the tree shows its "insert" item and the list empties.
    ASSERT_TRUE(::MoveFileA(disc.c_str(), away.c_str()));
    // The handler looks at the disc while the folder is away. It has finished on return, so the
    // folder is put back before the checks and a failure there does not leave the fixture renamed.
    p.volumeEvent(DBT_DEVICEREMOVECOMPLETE, 'Z');
    ::MoveFileA(away.c_str(), disc.c_str());
    EXPECT_EQ("翠墨ﾃﾞｰﾀDVD/CD-ROMを挿入してください", p.firstTreeText(w.discTree()));
    EXPECT_EQ(0, w.list()->GetItemCount());
    EXPECT_EQ(1, w.tabs()->GetCurSel());
    // The root is remembered after the removal, though the tree and the list no longer show
    // anything from it.
    EXPECT_EQ(disc, std::string(w.discRoot));
}

TEST(Palette, DesktopTabAndThumbnailSize)
{
    PaletteHost host;
    Palette p(host);
    LumoroStampPanel &w = *p.palette;
    // "小": 64-pixel thumbnails, an icon spacing of 88, the tab listed again.
    YCtrlStampList &list = *w.list();
    // The first record marked: a record listed again may take its freed
    // block, so only its fields tell a new one.
    StampItem *before = list.itemRecord(0);
    ASSERT_NE(nullptr, before);
    before->name = "(before)";
    // CB_SETCURSEL sends no CBN_SELCHANGE either, so the command follows by hand.
    w.sizeCombo()->SetCurSel(1);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(LumoroStampPanel::kSizeComboId, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(w.sizeCombo()->m_hWnd));
    EXPECT_EQ(64, list.thumbnailSize());
    int cx = 0, cy = 0;
    // Asks the list control for its image list, so the size really in use is checked and not just
    // the stored number.
    ImageList_GetIconSize(ListView_GetImageList(list.m_hWnd, LVSIL_NORMAL), &cx, &cy);
    EXPECT_EQ(64, cx);
    EXPECT_EQ(64, cy);
    // FALSE asks for the icon view's spacing, with the horizontal step in the low word and the
    // vertical in the high one: 64 + 24 = 88 for both.
    EXPECT_EQ(MAKELONG(88, 88), DWORD(list.SendMessage(LVM_GETITEMSPACING, FALSE, 0)));
    EXPECT_EQ(3, list.GetItemCount());
    ASSERT_NE(nullptr, list.itemRecord(0));
    EXPECT_NE(CString("(before)"), list.itemRecord(0)->name);
    // The desktop tab lists the shell selection's pictures.
    p.selectTab(LumoroStampPanel::kDesktopTab);
    EXPECT_TRUE(w.shellTree()->IsWindowVisible());
    // Changing to this tab drops the three stamps; the list stays empty until a folder is
    // selected.
    EXPECT_EQ(0, list.GetItemCount());
    LPITEMIDLIST pictures = findIDListByPath((trees() + "pictures").c_str(), nullptr);
    ASSERT_NE(nullptr, pictures);
    ASSERT_NE(nullptr, w.shellTree()->SelectIDList(pictures));
    // The test owns the ID list and frees it once the selection is made.
    freeIDList(pictures);
    // Gives a listing that is started by a posted message the chance to run before the count.
    QZTest::pumpMessages(3);
    // A lower bound, with one name checked below, so more pictures in the fixture folder do not
    // break the test.
    EXPECT_GE(list.GetItemCount(), 2);
    EXPECT_EQ(1u, p.listed().count("blue.png"));
}

} // namespace

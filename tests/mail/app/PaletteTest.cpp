// The parts palette under Wine: its layout at two sizes and after a
// splitter drag, the frame's hit test, the size grip by pixel, the part
// list's fit and size setting, the hand-over of a part to a target window
// (a double-click, a drop, the paste button; names cut to 259 bytes;
// unreadable parts send nothing), the data disc following volume events,
// and palette.png of the stamp tab.
#include "mail/app/CPartPaletteDlg.h"

#include "controls/ShellHelpers.h"
#include "controls/ThumbnailFit.h"
#include "mail/app/FImageAccess.h"
#include "mail/app/PartPaletteIds.h"
#include "mail/app/PictureBlock.h"
#include "platform/imagelib/QZW32Lib.h"
#include "tests/album/dialogs/IfiManifest.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/TestPaths.h"

#include <dbt.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string trees(const std::string &name) { return QZTest::treePath(QZ_PARTS_TREES, name); }

void pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// A window that takes parts: every record it receives, its block freed.
class Receiver : public CWnd {
public:
    struct Got {
        HWND from;
        UINT_PTR id;
        UINT code;
        int x, y;
        int width, height;
        std::string name;
    };
    std::vector<Got> got;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const auto *r = reinterpret_cast<const PartPasteNotify *>(lParam);
            Got g{r->hdr.hwndFrom, r->hdr.idFrom, r->hdr.code, r->x, r->y, 0, 0, std::string(r->name)};
            if (const int32_t *head = static_cast<const int32_t *>(lockPictureBlock(r->block))) {
                g.width = head[0];
                g.height = head[1];
                unlockPictureBlock(r->block);
            }
            freePictureBlock(r->block);
            got.push_back(g);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct Palette {
    Palette()
    {
        static CWinApp *app = new CWinApp("palette test");
        (void)app;
        QZW32LIB::CFG_t cfg;
        EXPECT_TRUE(QZW32LIB::Init(cfg, "test", "test 1", 1089));
        live = livePictureBlocks();
        owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        receiver.CreateEx(0, AfxRegisterWndClass(0), "receiver", WS_POPUP | WS_VISIBLE, CRect(700, 100, 1100, 400),
                          nullptr, 0);
        palette.reset(new CPartPaletteDlg);
        palette->SetStampRoot((trees("stamps") + "\\").c_str());
        palette->SetTargetWindow(&receiver);
        EXPECT_TRUE(palette->Create(&owner));
        palette->SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ~Palette()
    {
        palette->DestroyWindow();
        receiver.DestroyWindow();
        owner.DestroyWindow();
        QZW32LIB::Exit();
        EXPECT_EQ(live, livePictureBlocks()) << "picture blocks leaked";
    }
    CRect clientRectOf(CWnd &w) const
    {
        CRect r;
        w.GetWindowRect(&r);
        palette->ScreenToClient(&r);
        return r;
    }
    // The client size W x H.
    void resizeClient(int W, int H)
    {
        CRect window, client;
        palette->GetWindowRect(&window);
        palette->GetClientRect(&client);
        palette->SetWindowPos(nullptr, 0, 0, W + window.Width() - client.Width(), H + window.Height() - client.Height(),
                              SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void selectTab(int tab)
    {
        palette->tabs()->SetCurSel(tab);
        NMHDR n = {palette->tabs()->m_hWnd, IDC_PART_TABS, UINT(TCN_SELCHANGE)};
        palette->SendMessage(WM_NOTIFY, IDC_PART_TABS, reinterpret_cast<LPARAM>(&n));
    }
    std::vector<std::string> listed() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < palette->m_list.GetItemCount(); ++i)
            out.emplace_back(palette->m_list.partItem(i)->name);
        return out;
    }
    void listArchive(const std::string &path)
    {
        palette->m_list.clearParts();
        PartItems items;
        ASSERT_TRUE(readArchiveParts(path.c_str(), items));
        for (auto &it : items)
            palette->m_list.appendPart(std::move(it));
    }
    int indexOf(const std::string &name) const
    {
        for (int i = 0; i < palette->m_list.GetItemCount(); ++i)
            if (std::string(palette->m_list.partItem(i)->name) == name)
                return i;
        return -1;
    }
    void notify(int item, int dropped, int x, int y)
    {
        PartListNotify n = {};
        n.hdr.hwndFrom = palette->m_list.m_hWnd;
        n.hdr.idFrom = IDC_PART_LIST;
        n.item = item;
        n.dropped = dropped;
        n.x = x;
        n.y = y;
        palette->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    }
    void volumeEvent(UINT event, char letter, WORD flags = DBTF_MEDIA)
    {
        DEV_BROADCAST_VOLUME v = {};
        v.dbcv_size = sizeof v;
        v.dbcv_devicetype = DBT_DEVTYP_VOLUME;
        v.dbcv_unitmask = 1u << (letter - 'A');
        v.dbcv_flags = flags;
        palette->OnDeviceChange(event, reinterpret_cast<DWORD_PTR>(&v));
    }
    std::string firstDiscText() const
    {
        return std::string(palette->m_discTree.GetItemText(palette->m_discTree.GetRootItem()));
    }

    int live = 0;
    CWnd owner;
    Receiver receiver;
    std::unique_ptr<CPartPaletteDlg> palette;
};

TEST(PartPalette, WindowControlsAndTexts)
{
    Palette p;
    CPartPaletteDlg &w = *p.palette;
    char title[64] = "";
    ::GetWindowTextA(w.m_hWnd, title, sizeof title);
    EXPECT_STREQ("パーツパレット", title);
    EXPECT_FALSE(w.IsWindowVisible());
    const char *tabs[] = {"スタンプ", "翠墨データディスク", "デスクトップ"};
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
    EXPECT_TRUE(w.m_stampTree.IsWindowVisible() || !w.IsWindowVisible());
    EXPECT_EQ(2, w.m_sizeCombo.GetCount());
    EXPECT_EQ(0, w.m_sizeCombo.GetCurSel());
    EXPECT_EQ(w.m_sizeCombo.GetDlgCtrlID(), 3004);
    EXPECT_EQ(w.m_closeButton.GetDlgCtrlID(), 3004);
    EXPECT_EQ(w.m_list.GetDlgCtrlID(), 3009);
    EXPECT_EQ(::GetParent(w.m_discTree.m_hWnd), w.tabs()->m_hWnd);
    // No disc at start: the default root and the insert-disc item.
    EXPECT_EQ(std::string("C:\\"), std::string(w.discRoot));
    EXPECT_EQ("翠墨ﾃﾞｰﾀDVD/CD-ROMを挿入してください", p.firstDiscText());
    EXPECT_EQ(std::string("ｽﾀﾝﾌﾟ"), std::string(w.m_stampTree.GetItemText(w.m_stampTree.GetRootItem())));
    MINMAXINFO info = {};
    w.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(596, info.ptMinTrackSize.x);
    EXPECT_EQ(397, info.ptMinTrackSize.y);
}

TEST(PartPalette, LayoutAtTwoSizesAndAfterASplitterDrag)
{
    Palette p;
    CPartPaletteDlg &w = *p.palette;
    w.ShowWindow(SW_SHOWNA);
    struct Case {
        int W, H;
        int drag; // -1: none; else the splitter dragged to this client x
        int s;    // the splitter position that results
    } cases[] = {
        {700, 450, -1, 233},  {900, 600, -1, 233}, {900, 600, 20, 100}, // stops at 100
        {900, 600, 850, 600},                                           // stops at W - 300
        {900, 600, 400, 400}, {700, 450, -1, 400},                      // a new size keeps the position
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " drag " + std::to_string(c.drag));
        p.resizeClient(c.W, c.H);
        CRect client;
        w.GetClientRect(&client);
        ASSERT_EQ(c.W, client.Width());
        ASSERT_EQ(c.H, client.Height());
        if (c.drag >= 0) {
            CRect bar = p.clientRectOf(w.m_splitter);
            w.m_splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 10));
            EXPECT_TRUE(w.m_splitter.isDragging());
            // The splitter's own client x of the palette's client x.
            const int x = c.drag - bar.left;
            w.m_splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(short(x), 10));
            w.m_splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(short(x), 10));
            EXPECT_FALSE(w.m_splitter.isDragging());
        }
        const int W = c.W, H = c.H, s = c.s;
        EXPECT_EQ(s, w.splitterPosition);
        CRect in;
        w.tabs()->GetClientRect(&in);
        const struct {
            const char *what;
            CWnd *wnd;
            CRect want;
        } rows[] = {
            {"paste", &w.m_pasteButton, CRect(CPoint(s + 9, 14), CSize(80, 20))},
            {"text", &w.m_sizeText, CRect(CPoint(W - 234, 19), CSize(120, 16))},
            {"close", &w.m_closeButton, CRect(CPoint(W - 88, H - 29), CSize(80, 20))},
            {"tabs", w.tabs(), CRect(CPoint(12, 14), CSize(s - 13, H - 25))},
            {"splitter", &w.m_splitter, CRect(CPoint(s, 14), CSize(5, H - 25))},
            {"list", &w.m_list, CRect(CPoint(s + 7, 40), CSize(W - s - 15, H - 75))},
        };
        for (const auto &r : rows)
            EXPECT_EQ(r.want, p.clientRectOf(*r.wnd)) << r.what;
        // The combo box's width and place (its height is the list's).
        const CRect combo = p.clientRectOf(w.m_sizeCombo);
        EXPECT_EQ(CPoint(W - 112, 14), combo.TopLeft());
        EXPECT_EQ(103, combo.Width());
        // Each tree inside the tab control's client rectangle.
        for (CWnd *tree : {static_cast<CWnd *>(&w.m_discTree), static_cast<CWnd *>(&w.m_stampTree),
                           static_cast<CWnd *>(&w.m_shellTree)}) {
            CRect r;
            tree->GetWindowRect(&r);
            w.tabs()->ScreenToClient(&r);
            EXPECT_EQ(CRect(CPoint(in.left + 8, in.top + 27), CSize(in.Width() - 17, in.Height() - 37)), r);
        }
    }
}

TEST(PartPalette, ThePartnerDiscIsTheLowestLetterThatHoldsOne)
{
    struct Case {
        std::string discs; // the letters whose CD-ROM drive holds CDDATA.INF
        char want;
    } cases[] = {{"MK", 'K'}, {"ZD", 'D'}, {"A", 'A'}, {"Z", 'Z'}, {"", 0}};
    for (const Case &c : cases) {
        std::string asked;
        const char got = CPartPaletteDlg::firstPartnerDrive([&](char letter) {
            asked += letter;
            return c.discs.find(letter) != std::string::npos;
        });
        EXPECT_EQ(c.want, got) << c.discs;
        // From A, and no further than the first.
        const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        EXPECT_EQ(c.want ? all.substr(0, size_t(c.want - 'A' + 1)) : all, asked) << c.discs;
    }
    // A drive that is no CD-ROM drive is never the disc, CDDATA.INF or not.
    EXPECT_FALSE(CPartPaletteDlg::isPartnerDisc('C'));
    EXPECT_FALSE(CPartPaletteDlg::isPartnerDisc('Z'));
}

TEST(PartPalette, HitTestTable)
{
    const RECT w = {100, 200, 700, 600}; // L T R B
    struct Case {
        int x, y;
        LRESULT standard, want;
    } cases[] = {
        {650, 400, HTSYSMENU, HTSYSMENU},    {650, 400, HTCLOSE, HTCLOSE},
        {690, 590, HTCLIENT, HTBOTTOMRIGHT}, // rule 1
        {698, 203, HTCLIENT, HTTOPRIGHT},    // rule 2
        {698, 205, HTCLIENT, HTTOPRIGHT},    {698, 206, HTCLIENT, HTRIGHT},
        {698, 589, HTCLIENT, HTRIGHT},       {689, 598, HTCAPTION, HTBOTTOM},
        {400, 400, HTCLIENT, HTCAPTION}, // rule 3: the inside drags
        {104, 204, HTCLIENT, HTCAPTION},     {400, 597, HTCLIENT, HTBOTTOM},
        {400, 203, HTCLIENT, HTTOP}, // rule 4
        {694, 201, HTCLIENT, HTTOP},         {695, 201, HTCLIENT, HTTOPRIGHT},
        {103, 300, HTCLIENT, HTLEFT}, // rule 5
        {100, 206, HTCLIENT, HTLEFT},        {100, 595, HTCLIENT, HTBOTTOMLEFT},
        {100, 205, HTCLIENT, HTTOPLEFT}, // rule 6
        {104, 202, HTCLIENT, HTTOPLEFT},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.want, CPartPaletteDlg::frameHitTest(w, POINT{c.x, c.y}, c.standard)) << c.x << "," << c.y;
}

TEST(PartPalette, TheSizeGripByPixel)
{
    Palette p;
    CPartPaletteDlg &w = *p.palette;
    w.ShowWindow(SW_SHOWNA);
    p.resizeClient(620, 420);
    w.UpdateWindow();
    pump();
    CRect client;
    w.GetClientRect(&client);
    const int R = client.right, B = client.bottom;
    CClientDC dc(&w);
    const CRect area(R - 14, B - 14, R, B);
    const std::vector<COLORREF> px = QZTest::readPixels(dc.m_hDC, area);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT),
                   face = ::GetSysColor(COLOR_BTNFACE);
    // A line from (R - d, B) to (R, B - d) passes (R - d + k, B - k) for
    // k = 1 .. d - 1 (the end points are outside or not drawn).
    auto at = [&](int x, int y) { return px[size_t((y - area.top) * area.Width() + (x - area.left))]; };
    for (int d = 2; d <= 12; ++d) {
        const bool isShadow = d == 11 || d == 10 || d == 7 || d == 6 || d == 3 || d == 2;
        const bool isLight = d == 12 || d == 8 || d == 4;
        const COLORREF want = isShadow ? shadow : isLight ? light : face;
        for (int k = 1; k < d; ++k)
            EXPECT_EQ(want, at(R - d + k, B - k)) << "d " << d << " k " << k;
    }
}

TEST(PartPalette, TheListFitsThumbnailsAndTakesTheSmallSize)
{
    Palette p;
    CPartPaletteDlg &w = *p.palette;
    const RECT frame = {0, 0, 118, 118};
    const RECT wide = fitThumbnail(frame, 300, 100);
    EXPECT_EQ(118, wide.right - wide.left);
    EXPECT_EQ(39, wide.bottom - wide.top);
    EXPECT_EQ((118 - 39) / 2, wide.top);
    const RECT small = fitThumbnail(frame, 50, 40);
    EXPECT_EQ(RECT({34, 39, 84, 79}).left, small.left);
    EXPECT_EQ(50, small.right - small.left);
    EXPECT_EQ(40, small.bottom - small.top);
    EXPECT_EQ(39, small.top);

    EXPECT_EQ(128, w.m_list.thumbnailSize());
    w.m_sizeCombo.SetCurSel(1);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PART_SIZE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(w.m_sizeCombo.m_hWnd));
    EXPECT_EQ(64, w.m_list.thumbnailSize());
    int cx = 0, cy = 0;
    ImageList_GetIconSize(w.m_list.GetImageList(LVSIL_NORMAL)->m_hImageList, &cx, &cy);
    EXPECT_EQ(64, cx);
    EXPECT_EQ(64, cy);
    const DWORD spacing = DWORD(w.m_list.SendMessage(LVM_GETITEMSPACING, FALSE, 0));
    EXPECT_EQ(88, LOWORD(spacing));
    EXPECT_EQ(88, HIWORD(spacing));
}

TEST(PartPalette, AWideThumbnailIsDrawnFittedAndCentredInItsFrame)
{
    Palette p;
    CPartPaletteDlg &w = *p.palette;
    p.resizeClient(640, 420);
    w.ToggleVisible();
    p.listArchive(trees("wide.ifi"));
    ASSERT_EQ(1, w.m_list.GetItemCount());
    w.m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    pump();
    const PartItem *item = w.m_list.partItem(0);
    ASSERT_NE(nullptr, item->thumbnail);
    ASSERT_NE(nullptr, item->thumbnail->block);
    const int32_t *head = static_cast<const int32_t *>(lockPictureBlock(item->thumbnail->block));
    const int tw = head[0], th = head[1];
    unlockPictureBlock(item->thumbnail->block);
    CRect icon;
    w.m_list.GetItemRect(0, &icon, LVIR_ICON);
    CRect area = icon;
    area.DeflateRect(5, 5);
    const RECT want = fitThumbnail(area, tw, th);
    EXPECT_EQ(area.Width(), want.right - want.left); // a wide picture meets the width
    CClientDC dc(&w.m_list);
    const std::vector<COLORREF> px = QZTest::readPixels(dc.m_hDC, area);
    int left = area.right, top = area.bottom, right = area.left, bottom = area.top;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = px[size_t((y - area.top) * area.Width() + (x - area.left))];
            if (GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        }
    // The bridge's drawing fits the picture into that rectangle once more,
    // truncating (its own rule): at most a pixel less than the list's fit.
    const int rw = want.right - want.left, rh = want.bottom - want.top;
    const double f = std::min({double(rw) / tw, double(rh) / th, 1.0});
    const int dw = int(tw * f), dh = int(th * f);
    const int x0 = want.left + (rw - dw) / 2, y0 = want.top + (rh - dh) / 2;
    EXPECT_EQ(x0, left);
    EXPECT_EQ(y0, top);
    EXPECT_EQ(x0 + dw, right);
    EXPECT_EQ(y0 + dh, bottom);
    EXPECT_LE(rw - dw, 1);
    EXPECT_LE(rh - dh, 1);
}

TEST(PartPalette, PartsReachTheTargetOnlyWhenTheyDecode)
{
    Palette p;
    CPartPaletteDlg &w = *p.palette;
    const QZTest::Manifest m = QZTest::readManifest();
    p.listArchive(QZTest::ifiFixture("plain.ifi"));
    ASSERT_EQ(3, w.m_list.GetItemCount());
    CRect target;
    p.receiver.GetClientRect(&target);

    // A double-click: the target's client centre, from the palette, 3110.
    const int ribbon = p.indexOf(m.entries[2].name);
    ASSERT_GE(ribbon, 0);
    p.notify(ribbon, 0, 0, 0);
    ASSERT_EQ(1u, p.receiver.got.size());
    EXPECT_EQ(w.m_hWnd, p.receiver.got[0].from);
    EXPECT_EQ(3110u, p.receiver.got[0].id);
    EXPECT_EQ(0u, p.receiver.got[0].code);
    EXPECT_EQ(target.Width() / 2, p.receiver.got[0].x);
    EXPECT_EQ(target.Height() / 2, p.receiver.got[0].y);
    EXPECT_EQ(m.entries[2].name, p.receiver.got[0].name);
    EXPECT_EQ(m.entries[2].horz, p.receiver.got[0].width);
    EXPECT_EQ(m.entries[2].vert, p.receiver.got[0].height);

    // A drop: the screen point in the target's client coordinates.
    CPoint screen(730, 150);
    p.notify(ribbon, 0x101, screen.x, screen.y);
    ASSERT_EQ(2u, p.receiver.got.size());
    p.receiver.ScreenToClient(&screen);
    EXPECT_EQ(screen.x, p.receiver.got[1].x);
    EXPECT_EQ(screen.y, p.receiver.got[1].y);

    // "貼り付け": the selection mark; nothing without one.
    w.m_list.SetSelectionMark(-1);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PART_PASTE, BN_CLICKED), reinterpret_cast<LPARAM>(w.m_pasteButton.m_hWnd));
    EXPECT_EQ(2u, p.receiver.got.size());
    w.m_list.SetSelectionMark(ribbon);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PART_PASTE, BN_CLICKED), reinterpret_cast<LPARAM>(w.m_pasteButton.m_hWnd));
    EXPECT_EQ(3u, p.receiver.got.size());

    // A name of 300 bytes arrives cut to 259.
    w.m_list.partItem(ribbon)->name = CString('n', 300);
    p.notify(ribbon, 0, 0, 0);
    ASSERT_EQ(4u, p.receiver.got.size());
    EXPECT_EQ(std::string(259, 'n'), p.receiver.got[3].name);

    // Lying offsets and sizes, a missing archive, an index past the end:
    // nothing is sent.
    p.listArchive(QZTest::ifiFixture("badbody.ifi"));
    for (int i = 0; i < w.m_list.GetItemCount(); ++i) {
        w.m_list.partItem(i)->name = "x";
        p.notify(i, 0, 0, 0);
    }
    w.m_list.partItem(0)->path = (QZTest::ifiFixture("nosuch.ifi")).c_str();
    p.notify(0, 0, 0, 0);
    p.notify(99, 0, 0, 0);
    EXPECT_EQ(4u, p.receiver.got.size());
}

// The pointer goes back where it was: other programs on the display (menus
// answered by keys) must not find it over their windows.
struct KeptCursor {
    KeptCursor() { ::GetCursorPos(&at); }
    ~KeptCursor() { ::SetCursorPos(at.x, at.y); }
    POINT at = {};
};

TEST(PartPalette, TheListNotifiesForAnItemAndForDropsOnTheTargetOnly)
{
    KeptCursor kept;
    Palette p;
    CPartPaletteDlg &w = *p.palette;
    p.resizeClient(640, 420);
    w.ToggleVisible();
    p.listArchive(QZTest::ifiFixture("plain.ifi"));
    pump();
    CPartListCtrl &list = w.m_list;
    auto reflect = [&](UINT code, int item) {
        NMLISTVIEW n = {};
        n.hdr.hwndFrom = list.m_hWnd;
        n.hdr.idFrom = IDC_PART_LIST;
        n.hdr.code = code;
        n.iItem = item;
        w.SendMessage(WM_NOTIFY, IDC_PART_LIST, reinterpret_cast<LPARAM>(&n));
    };
    auto toScreen = [](CWnd &of, CPoint at) {
        of.ClientToScreen(&at);
        return at;
    };
    CRect item0, client;
    list.GetItemRect(0, &item0, LVIR_BOUNDS);
    list.GetClientRect(&client);
    // A double-click on an item: one record; on empty space: none.
    const CPoint onItem = toScreen(list, item0.CenterPoint());
    ::SetCursorPos(onItem.x, onItem.y);
    reflect(NM_DBLCLK, -1);
    ASSERT_EQ(1u, p.receiver.got.size());
    EXPECT_EQ(std::string(list.partItem(0)->name), p.receiver.got[0].name);
    const CPoint empty = toScreen(list, CPoint(client.right - 5, client.bottom - 5));
    ::SetCursorPos(empty.x, empty.y);
    reflect(NM_DBLCLK, -1);
    EXPECT_EQ(1u, p.receiver.got.size());

    // A drag of item 1 released over the target: its client point.
    CRect target;
    p.receiver.GetClientRect(&target);
    const CPoint over = toScreen(p.receiver, CPoint(30, 40));
    ASSERT_EQ(p.receiver.m_hWnd, ::WindowFromPoint(over));
    struct Drop {
        const char *what;
        CPoint screen;
        bool sends;
    } drops[] = {
        {"on the target", over, true},
        {"on the list", toScreen(list, CPoint(client.right - 5, client.bottom - 5)), false},
        {"on the palette's frame", toScreen(w, CPoint(5, 5)), false},
        {"on the desktop", CPoint(1200, 950), false},
    };
    for (const Drop &d : drops) {
        SCOPED_TRACE(d.what);
        const size_t had = p.receiver.got.size();
        reflect(LVN_BEGINDRAG, 1);
        EXPECT_TRUE(list.isDragging());
        CPoint at = d.screen;
        list.ScreenToClient(&at);
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(short(at.x), short(at.y)));
        EXPECT_FALSE(list.isDragging());
        ASSERT_EQ(had + (d.sends ? 1 : 0), p.receiver.got.size());
        if (d.sends) {
            EXPECT_EQ(std::string(list.partItem(1)->name), p.receiver.got.back().name);
            EXPECT_EQ(30, p.receiver.got.back().x);
            EXPECT_EQ(40, p.receiver.got.back().y);
        }
    }
}

TEST(PartPalette, TheDesktopTabListsTheShellSelectionsPictures)
{
    // The picture-name test reads the dialog options as the program starts.
    QZTest::TempDir options;
    FImageAccess().loadDialogOptions(options.file("RizivOVOZ.dat").c_str(), options.file("BatchFile.dat").c_str());
    Palette p;
    CPartPaletteDlg &w = *p.palette;
    w.ToggleVisible();
    p.selectTab(CPartPaletteDlg::kDesktopTab);
    EXPECT_TRUE(w.m_shellTree.IsWindowVisible());
    EXPECT_FALSE(w.m_stampTree.IsWindowVisible());
    EXPECT_EQ(0, w.m_list.GetItemCount());
    LPITEMIDLIST pictures = findIDListByPath(trees("pictures").c_str(), nullptr);
    ASSERT_NE(nullptr, pictures);
    ASSERT_NE(nullptr, w.m_shellTree.SelectIDList(pictures));
    freeIDList(pictures);
    for (int i = 0; i < 5; ++i) {
        ::Sleep(100);
        pump();
    }

    // The picture files through the bridge's name test; the text file and
    // the folder named like a picture are not listed.
    std::vector<std::string> names = p.listed();
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"blue.png", "system.png", "\x90\xd4.png"}), names);
    for (int i = 0; i < w.m_list.GetItemCount(); ++i)
        EXPECT_EQ(trees("pictures") + "\\" + std::string(w.m_list.partItem(i)->name),
                  std::string(w.m_list.partItem(i)->path));
    // Back on the stamp tab the list is the stamp tree's again (empty here:
    // nothing is selected in it).
    p.selectTab(CPartPaletteDlg::kStampTab);
    EXPECT_TRUE(w.m_stampTree.IsWindowVisible());
    EXPECT_FALSE(w.m_shellTree.IsWindowVisible());
}

TEST(PartPalette, TheDataDiscFollowsVolumeEvents)
{
    Palette p;
    CPartPaletteDlg &w = *p.palette;
    const std::string insert = "翠墨ﾃﾞｰﾀDVD/CD-ROMを挿入してください";
    ASSERT_EQ(insert, p.firstDiscText());
    // Not a volume with media: nothing.
    p.volumeEvent(DBT_DEVICEARRIVAL, 'Q', 0);
    DEV_BROADCAST_HDR port = {sizeof port, DBT_DEVTYP_PORT, 0};
    w.OnDeviceChange(DBT_DEVICEARRIVAL, reinterpret_cast<DWORD_PTR>(&port));
    EXPECT_EQ(std::string("C:\\"), std::string(w.discRoot));
    // An arrival while the insert-disc item shows: that drive's root.
    p.volumeEvent(DBT_DEVICEARRIVAL, 'Q');
    EXPECT_EQ(std::string("Q:\\"), std::string(w.discRoot));
    EXPECT_EQ(std::string("Q:\\"), std::string(w.discPath));
    // The removal of another letter changes nothing.
    w.discRoot = trees("disc").c_str();
    w.m_discTree.FillTree(w.discRoot, "");
    ASSERT_EQ("翠墨ﾃﾞｰﾀDVD/CD-ROM", p.firstDiscText());
    p.volumeEvent(DBT_DEVICEREMOVECOMPLETE, 'Q');
    EXPECT_EQ("翠墨ﾃﾞｰﾀDVD/CD-ROM", p.firstDiscText());
    // An arrival while a disc shows changes nothing either.
    p.volumeEvent(DBT_DEVICEARRIVAL, 'R');
    EXPECT_EQ(std::string(trees("disc")), std::string(w.discRoot));
}

TEST(PartPalette, TheDiscArrivesAndLeavesWithItsDrive)
{
    // Drive Q: is the data disc of the fixtures (tests/mail/app/with_disc_drive).
    const std::string disc = trees("ejectable"), away = trees("ejectable.away");
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA("Q:\\ALIAS.INI"));
    Palette p;
    CPartPaletteDlg &w = *p.palette;
    ASSERT_EQ("翠墨ﾃﾞｰﾀDVD/CD-ROMを挿入してください", p.firstDiscText());
    // Arrival while the insert-disc item shows: the tree of that drive.
    p.volumeEvent(DBT_DEVICEARRIVAL, 'Q');
    EXPECT_EQ(std::string("Q:\\"), std::string(w.discRoot));
    EXPECT_EQ("翠墨ﾃﾞｰﾀDVD/CD-ROM", p.firstDiscText());
    // The disc tab lists an archive of the disc.
    p.selectTab(CPartPaletteDlg::kDiscTab);
    EXPECT_TRUE(w.m_discTree.IsWindowVisible() || !w.IsWindowVisible());
    HTREEITEM archive = nullptr;
    std::vector<HTREEITEM> todo = {w.m_discTree.GetRootItem()};
    while (!todo.empty() && !archive) {
        HTREEITEM at = todo.back();
        todo.pop_back();
        if (w.m_discTree.GetItemName(at) == "kudamono.ifi") {
            archive = at;
            break;
        }
        w.m_discTree.ExpandItem(at);
        for (HTREEITEM c = w.m_discTree.GetChildItem(at); c; c = w.m_discTree.GetNextSiblingItem(c))
            todo.push_back(c);
    }
    ASSERT_NE(nullptr, archive);
    w.m_discTree.SelectItem(archive);
    EXPECT_EQ(3, w.m_list.GetItemCount());
    // Another letter's removal changes nothing.
    p.volumeEvent(DBT_DEVICEREMOVECOMPLETE, 'R');
    EXPECT_EQ(3, w.m_list.GetItemCount());
    // The disc taken out: the insert-disc item, and the disc tab's list empty.
    ASSERT_TRUE(::MoveFileA(disc.c_str(), away.c_str()));
    p.volumeEvent(DBT_DEVICEREMOVECOMPLETE, 'Q');
    ::MoveFileA(away.c_str(), disc.c_str());
    EXPECT_EQ("翠墨ﾃﾞｰﾀDVD/CD-ROMを挿入してください", p.firstDiscText());
    EXPECT_EQ(0, w.m_list.GetItemCount());
}

TEST(PartPalette, ClosingOnlyHidesAndTheStampTabShows)
{
    Palette p;
    CPartPaletteDlg &w = *p.palette;
    p.resizeClient(640, 420);
    w.ToggleVisible();
    EXPECT_TRUE(w.IsWindowVisible());
    // The stamp tree: walk to the archive of the spring stamps and list it.
    HTREEITEM root = w.m_stampTree.GetRootItem();
    HTREEITEM season = w.m_stampTree.GetChildItem(root);
    ASSERT_NE(nullptr, season);
    w.m_stampTree.Expand(season, TVE_EXPAND);
    HTREEITEM spring = w.m_stampTree.GetChildItem(season);
    ASSERT_NE(nullptr, spring);
    w.m_stampTree.Expand(spring, TVE_EXPAND);
    HTREEITEM archive = nullptr;
    for (HTREEITEM c = w.m_stampTree.GetChildItem(spring); c; c = w.m_stampTree.GetNextSiblingItem(c))
        if (w.m_stampTree.GetItemName(c) == "spring.ifi")
            archive = c;
    ASSERT_NE(nullptr, archive);
    w.m_stampTree.SelectItem(archive);
    EXPECT_EQ((std::vector<std::string>{"一つ目"}), p.listed());
    EXPECT_EQ(trees("stamps") + "\\S_001\\S01_0001\\spring.ifi", std::string(w.stampPath));
    w.UpdateWindow();
    pump();
    QZTest::screenshot("palette.png", w.m_hWnd);
    // The splitter dragged right, so that the three tabs show whole.
    w.m_splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 10));
    w.m_splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(short(330 - w.splitterPosition), 10));
    w.m_splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(short(330 - w.splitterPosition), 10));
    EXPECT_EQ(330, w.splitterPosition);
    w.m_stampTree.EnsureVisible(archive);
    pump();
    w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (int i = 0; i < 5; ++i) {
        ::Sleep(100);
        pump();
    }
    for (CWnd *c : {static_cast<CWnd *>(&w.m_stampTree), static_cast<CWnd *>(&w.m_list)})
        c->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ::GdiFlush();
    ::Sleep(200);
    pump();
    // The list's own surface holds its cell (the red stamp) at once.
    EXPECT_EQ(RGB(200, 0, 0), QZTest::readPixels(CClientDC(&w.m_list).m_hDC, CRect(75, 75, 76, 76))[0]);
    w.ShowWindow(SW_HIDE);
    w.ShowWindow(SW_SHOW);
    w.UpdateWindow();
    for (int i = 0; i < 3; ++i) {
        ::Sleep(100);
        pump();
    }
    QZTest::screenshot("palette-tabs.png", w.m_hWnd);

    // The close box and "閉じる" only hide it; it comes back with its list.
    w.SendMessage(WM_CLOSE);
    EXPECT_FALSE(w.IsWindowVisible());
    EXPECT_TRUE(::IsWindow(w.m_hWnd));
    w.ToggleVisible();
    EXPECT_EQ((std::vector<std::string>{"一つ目"}), p.listed());
    w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PART_CLOSE, BN_CLICKED), reinterpret_cast<LPARAM>(w.m_closeButton.m_hWnd));
    EXPECT_FALSE(w.IsWindowVisible());
}

} // namespace

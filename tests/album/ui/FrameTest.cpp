// The album's main frame as the application's main window: its window
// class, minimum size and title, the placement record read and written,
// menu help, the bars and accelerators by frame mode, the drawing tool it
// builds and the panel values it applies, the standard help commands, the
// page list's click and the grid setters, the companion's requests;
// screenshots of the start page, the editing mode and the dropped File menu.
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CAlbumPage.h"
#include "album/model/StateStore.h"
#include "album/ui/LumoroDocViewSite.h"
#include "album/ui/resource.h"
#include "framework/display/cache/CacheView.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"
#include "framework/tools/PinselCommands.h"
#include "tests/album/ui/FrameTestSupport.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace FrameTest;

// A null handle gives an empty list, so a missing table shows up as a wrong size and not as a
// crash.
std::vector<ACCEL> accelerators(HACCEL table)
{
    std::vector<ACCEL> out;
    if (!table)
        return out;
    // Without a buffer the call returns the number of entries, which sizes the vector for the
    // second call.
    const int n = ::CopyAcceleratorTableA(table, nullptr, 0);
    out.resize(static_cast<size_t>(n));
    ::CopyAcceleratorTableA(table, out.data(), n);
    return out;
}

// Finds the command of a key with exactly these modifiers, or 0 when there is none. FVIRTKEY is
// added here, so callers pass the modifiers alone, and FNOINVERT is ignored because it does not
// affect which keys match.
WORD commandOf(const std::vector<ACCEL> &table, BYTE virt, WORD key)
{
    for (const ACCEL &a : table)
        if ((a.fVirt & ~FNOINVERT) == (virt | FVIRTKEY) && a.key == key)
            return a.cmd;
    return 0;
}

// Builds a 280-byte placement record: five 32-bit values in the first 20 bytes, the fifth fixed at
// 1, then the path with zeros behind it. The path has to fit into the remaining 260 bytes.
std::vector<uint8_t> record(int32_t left, int32_t top, int32_t width, int32_t height, const char *path)
{
    std::vector<uint8_t> r(280, 0);
    const int32_t v[5] = {left, top, width, height, 1};
    std::memcpy(r.data(), v, sizeof v);
    std::memcpy(r.data() + 20, path, std::strlen(path));
    return r;
}

TEST(Frame, WindowClassAndMinimumSize)
{
    TestFrame &f = frame();
    char name[64] = {};
    ::GetClassNameA(f.m_hWnd, name, sizeof name);
    EXPECT_STREQ(name, "Morlang:QDXManager:Lumoro-00000");
    // Searching by class name alone must lead to this very window, so no other frame of the class
    // may be in front of it.
    EXPECT_EQ(::FindWindowA("Morlang:QDXManager:Lumoro-00000", nullptr), f.m_hWnd);
    MINMAXINFO info{};
    f.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 640);
    EXPECT_EQ(info.ptMinTrackSize.y, 480);
    EXPECT_EQ(f.mode, 0);
}

using namespace QZ::FStroke;

// Keeps the finished undo steps and the view each was for.
class RecordingDrafter : public Drafter {
public:
    // The step passes into the drafter's ownership; keeping it here lets the test run it later.
    void takeUndo(void *view, UndoAry *step) override
    {
        views.push_back(view);
        steps.emplace_back(step);
    }
    std::vector<void *> views;
    std::vector<std::unique_ptr<UndoAry>> steps;
};

// A document with one curve unit over four corner points, painted with a red line whose two pen
// extents of 1 make a width of 2. The drafter works on this document, and nothing is selected at
// the start.
struct SelectionFixture {
    SelectionFixture()
    {
        Pt *p[4];
        const float xy[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        for (int i = 0; i < 4; ++i) {
            p[i] = new Pt(xy[i][0], xy[i][1]);
            doc.link(p[i]);
        }
        unit = new UnitBez(p[0], p[1], p[2], p[3]);
        doc.link(unit);
        auto *line = new CatColor;
        line->FColor::kind = 2;
        line->red = 0xFFFF;
        original = new AttrColor(line, nullptr, 1.0f);
        original->penExtent1 = original->penExtent2 = 1.0f;
        doc.link(original);
        // Slot 0 is the one colour() reads back, so this attribute is the state the undo checks
        // must return to.
        unit->setAttr(original, 0);
        drafter.basis = &doc;
    }
    // Members are destroyed in reverse order, the drafter before the document; by then it no
    // longer refers to a document that belongs to the fixture.
    ~SelectionFixture() { drafter.basis = nullptr; }
    // Read afresh after a change, because a change puts a different attribute object into the
    // slot.
    AttrColor *colour() const { return static_cast<AttrColor *>(unit->attr(0)); }
    Basis doc;
    UnitBez *unit;
    AttrColor *original;
    RecordingDrafter drafter;
};

TEST(Frame, ColourAndWidthChangesGoOntoTheSelectionInOneUndoStep)
{
    SelectionFixture f;
    // Stands for a view by its address alone; the drafter must hand the same pointer on with the
    // step.
    int view = 0;
    const QZ::WRGBColor panelColour(0x1111, 0x2222, 0x3333, 0xFFFF);
    // Nothing selected: nothing changes and no step is taken.
    EXPECT_FALSE(CLumoroMainFrame::applyPanelValues(f.drafter, &view, false, panelColour, 65535, 8.0f));
    EXPECT_TRUE(f.drafter.steps.empty());
    f.doc.select(f.unit, false, false);

    // With false the colour and opacity are applied and the width is not: 8 is passed here, yet
    // the extents stay at 1 below. The opacity is a share of 65535, so 32767 gives about 0.5.
    ASSERT_TRUE(CLumoroMainFrame::applyPanelValues(f.drafter, &view, false, panelColour, 32767, 8.0f));
    ASSERT_EQ(f.drafter.steps.size(), 1u);
    EXPECT_EQ(f.drafter.views[0], &view);
    AttrColor *coloured = f.colour();
    // The change goes into a new attribute and leaves the original untouched, which is what undo
    // puts back.
    ASSERT_NE(coloured, f.original);
    const auto *paint = dynamic_cast<const CatColor *>(coloured->lineCat);
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->FColor::kind, 2);
    EXPECT_EQ(paint->red, 0x1111);
    EXPECT_EQ(paint->green, 0x2222);
    EXPECT_EQ(paint->blue, 0x3333);
    EXPECT_EQ(paint->extra, 0xFFFF);
    EXPECT_FLOAT_EQ(coloured->opacity, 32767.0f / 65535.0f);
    EXPECT_FLOAT_EQ(coloured->penExtent1, 1.0f); // widths untouched by a colour change

    // With true only the width counts. Black and an opacity of 0 are passed on purpose and must
    // not show up. The width of 6 is split evenly into two extents of 3.
    ASSERT_TRUE(CLumoroMainFrame::applyPanelValues(f.drafter, &view, true, QZ::WRGBColor(0, 0, 0, 0xFFFF), 0, 6.0f));
    ASSERT_EQ(f.drafter.steps.size(), 2u);
    AttrColor *widened = f.colour();
    EXPECT_FLOAT_EQ(widened->penExtent1, 3.0f);
    EXPECT_FLOAT_EQ(widened->penExtent2, 3.0f);
    const auto *kept = dynamic_cast<const CatColor *>(widened->lineCat);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->red, 0x1111); // the colour stays
    EXPECT_FLOAT_EQ(widened->opacity, 32767.0f / 65535.0f);

    // Each step undoes its own change.
    f.drafter.steps[1]->Do();
    // The steps are undone newest first. The comparison is by pointer, so the earlier attribute
    // object itself must return, not an equal copy; the step has to keep it alive.
    EXPECT_EQ(f.colour(), coloured);
    f.drafter.steps[0]->Do();
    EXPECT_EQ(f.colour(), f.original);
}

TEST(Frame, StoredPlacementByCase)
{
    // Default width 1000 + 12 and height 700 + 12 with a 1024 x 728 screen.
    struct Case {
        const char *name;
        std::vector<uint8_t> data;
        int x, y, cx, cy;
        const char *path;
    };
    // A rectangle that is refused leaves the default size but still restores the path. With left
    // -10 the right edge lies at 10 for width 20, and the window is moved to 0; with width 23 it
    // lies at 13 and the window stays.
    const std::vector<Case> cases = {
        {"a fitting record is taken", record(30, 40, 800, 600, "C:\\A\\"), 30, 40, 800, 600, "C:\\A\\"},
        {"wider than default + 12: ignored, the path restored", record(30, 40, 1013, 600, "C:\\B\\"), 0, 0, 1000, 700,
         "C:\\B\\"},
        {"default + 12 exactly still fits", record(0, 0, 1012, 712, ""), 0, 0, 1012, 712, ""},
        {"left -10 with width 20 gives left 0", record(-10, 5, 20, 600, ""), 0, 5, 20, 600, ""},
        {"left -10 with width 23 stays", record(-10, 5, 23, 600, ""), -10, 5, 23, 600, ""},
        {"top beyond the screen: ignored", record(10, 728, 800, 600, "x"), 0, 0, 1000, 700, "x"},
        {"a record of 279 bytes is ignored", std::vector<uint8_t>(279, 'a'), 0, 0, 1000, 700, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new frame object for each case, without a window, so a path taken from one record
        // cannot pass for the result of the next.
        TestFrame f;
        // Zeroed, so the position expected for an ignored record is simply 0, 0.
        CREATESTRUCTA cs{};
        f.applyPlacement(c.data.data(), static_cast<int>(c.data.size()), 1024, 728, 12, 14, cs);
        EXPECT_EQ(cs.x, c.x);
        EXPECT_EQ(cs.y, c.y);
        EXPECT_EQ(cs.cx, c.cx);
        EXPECT_EQ(cs.cy, c.cy);
        EXPECT_EQ(std::string(f.lastAlbumPath), c.path);
    }
}

TEST(Frame, DamagedPathWithoutNulReadsAtMost259Bytes)
{
    std::vector<uint8_t> r = record(0, 0, 100, 100, "");
    // Fills the path field to the last byte of the record, leaving no terminator inside it.
    // Reading on until a NUL would run past the vector.
    std::memset(r.data() + 20, 'p', 260);
    CLumoroMainFrame::Placement p;
    ASSERT_TRUE(CLumoroMainFrame::readPlacement(r.data(), 280, p));
    // One byte less than the field holds, so there is room for the terminator.
    EXPECT_EQ(p.path.GetLength(), 259);
    EXPECT_EQ(std::string(p.path), std::string(259, 'p'));
}

TEST(Frame, PlacementRecordBytes)
{
    CLumoroMainFrame::Placement p;
    p.left = -3;
    p.top = 0x01020304;
    p.width = 640;
    p.height = 480;
    p.showCmd = 3;
    p.path = "D:\\Albums\\";
    uint8_t out[280];
    // The buffer starts with a pattern, so a byte that writePlacement leaves out shows up as 0xCC
    // instead of passing for a zero.
    std::memset(out, 0xCC, sizeof out);
    CLumoroMainFrame::writePlacement(p, out);
    // The values stand lowest byte first: -3 is FD FF FF FF, 640 is 0x280 and so 80 02, 480 is
    // 0x1E0 and so E0 01.
    const uint8_t head[20] = {0xFD, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 0x80, 2, 0, 0, 0xE0, 1, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(std::memcmp(out, head, 20), 0);
    EXPECT_EQ(std::memcmp(out + 20, "D:\\Albums\\", 10), 0);
    // The ten path bytes end at offset 30; from there to the end the record must be zero, so no
    // leftover memory is stored.
    for (int i = 30; i < 280; ++i)
        ASSERT_EQ(out[i], 0) << i;
    // A path that does not fit leaves the field empty.
    p.path = CString('q', 260);
    // The buffer still holds the earlier path. The longer one is not cut to fit: the field must be
    // cleared, with the old bytes gone as well.
    CLumoroMainFrame::writePlacement(p, out);
    for (int i = 20; i < 280; ++i)
        ASSERT_EQ(out[i], 0) << i;
}

TEST(Frame, ClosingStoresTheNormalRectangleAndThePath)
{
    // Makes sure the application and its main window exist first, so the frame closed below is not
    // the main one.
    frame();
    auto *second = new TestFrame;
    ASSERT_TRUE(second->Create(nullptr, "", WS_OVERLAPPEDWINDOW));
    second->MoveWindow(50, 60, 700, 500);
    second->lastAlbumPath = "C:\\Albums\\Lumoro_1\\";
    // Closing destroys the window, and the frame object deletes itself with it; the pointer is not
    // used after this.
    second->SendMessage(WM_CLOSE);
    pump();
    const uint8_t *data = nullptr;
    int size = 0;
    ASSERT_TRUE(testStore().findState(128, data, size));
    ASSERT_EQ(size, 280);
    // Read back through the same function that restores a placement, so writing and reading are
    // checked against each other.
    CLumoroMainFrame::Placement p;
    ASSERT_TRUE(CLumoroMainFrame::readPlacement(data, size, p));
    EXPECT_EQ(p.left, 50);
    EXPECT_EQ(p.top, 60);
    EXPECT_EQ(p.width, 700);
    EXPECT_EQ(p.height, 500);
    EXPECT_EQ(std::string(p.path), "C:\\Albums\\Lumoro_1\\");
}

TEST(Frame, TitleWithoutAnAlbum)
{
    TestFrame &f = frame();
    f.OnUpdateFrameTitle(TRUE);
    char title[128] = {};
    ::GetWindowTextA(f.m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "ケストロ・アルバム");
}

TEST(Frame, TitleWithTheAlbumsTitle)
{
    TestFrame &f = frame();
    CAlbumBookInfo settings;
    CAlbumBook book(nullptr, settings);
    // The frame only borrows this local book, so the pointer is taken back before the test ends.
    f.book = &book;
    f.OnUpdateFrameTitle(TRUE);
    char title[128] = {};
    ::GetWindowTextA(f.m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "ケストロ・アルバム"); // an empty album title adds nothing
    book.setTitle("夏の旅行");
    f.OnUpdateFrameTitle(TRUE);
    ::GetWindowTextA(f.m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "ケストロ・アルバム - 夏の旅行");
    f.book = nullptr;
    // Builds the title once more without a book, so the album's name does not stay in the window
    // for later tests.
    f.OnUpdateFrameTitle(TRUE);
}

TEST(Frame, MenuHelpStringIds)
{
    // A system command's string lies at 0xEF00 plus its distance from 0xF000 divided by 16: 0xF020
    // gives 0x20, then 2, and so 0xEF02. The last one mapped this way here is 0xF1E0; 0xF1F0 comes
    // back as it is.
    EXPECT_EQ(CLumoroMainFrame::menuHelpStringId(0xF020, 0), 0xEF02u);
    EXPECT_EQ(CLumoroMainFrame::menuHelpStringId(0xF000, 0), 0xEF00u);
    EXPECT_EQ(CLumoroMainFrame::menuHelpStringId(0xF1E0, 0), 0xEF1Eu);
    EXPECT_EQ(CLumoroMainFrame::menuHelpStringId(0xF1F0, 0), 0xF1F0u);
    EXPECT_EQ(CLumoroMainFrame::menuHelpStringId(0xFF05, 0), 0xEF1Fu);
    // Pop-ups and separators have no help text of their own, and 0 says so even when an id comes
    // with them.
    EXPECT_EQ(CLumoroMainFrame::menuHelpStringId(32852, MF_POPUP), 0u);
    EXPECT_EQ(CLumoroMainFrame::menuHelpStringId(32852, MF_SEPARATOR), 0u);
    EXPECT_EQ(CLumoroMainFrame::menuHelpStringId(0, 0), 0u);
    EXPECT_EQ(CLumoroMainFrame::menuHelpStringId(32852, 0), 32852u);
}

// Collects the numeric ids of the menu resources into the vector passed through the last argument.
// Returning TRUE keeps the enumeration going.
BOOL CALLBACK collectMenuId(HMODULE, LPCSTR, LPSTR name, LONG_PTR list)
{
    // A resource may carry a name instead of a number; then the pointer is a real string and must
    // not be turned into an id.
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<UINT> *>(list)->push_back(static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)));
    return TRUE;
}

// Every item of the frame's and the page list's menus: no half-width
// katakana (a stray sound mark once stood in the page menu).
TEST(Frame, MenuTextsHoldNoHalfWidthKana)
{
    // A std::function rather than a plain lambda, since it calls itself for submenus; the path in
    // where tells a failure's place.
    std::function<void(HMENU, const std::string &)> walk = [&](HMENU menu, const std::string &where) {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            char text[128] = {};
            ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
                // The second byte of a double-byte character may itself lie between 0xA1 and 0xDF,
                // so the pair is skipped as a whole. The test of p[1] keeps the loop from stepping
                // over the terminator when the buffer cut a character in half.
                if (::IsDBCSLeadByteEx(932, *p) && p[1]) {
                    ++p;
                    continue;
                }
                // In code page 932 a single byte from 0xA1 to 0xDF is a half-width katakana or its
                // punctuation.
                EXPECT_FALSE(*p >= 0xA1 && *p <= 0xDF) << where << " item " << i << ": " << text;
            }
            if (HMENU sub = ::GetSubMenu(menu, i))
                walk(sub, where + "/" + text);
        }
    };
    std::vector<UINT> ids;
    ::EnumResourceNamesA(::GetModuleHandleA(nullptr), RT_MENU, collectMenuId, reinterpret_cast<LONG_PTR>(&ids));
    // Without a lower bound the test would also pass when the enumeration found no menu at all.
    EXPECT_GE(ids.size(), 6u);
    for (UINT id : ids) {
        HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
        ASSERT_NE(menu, nullptr) << id;
        walk(menu, std::to_string(id));
        ::DestroyMenu(menu);
    }
    HMENU frame = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(129));
    char text[64] = {};
    ::GetMenuStringA(frame, 32825, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "ページ削除(&D)");
    ::DestroyMenu(frame);
}

TEST(Frame, MenuSelectShowsHelpAndRecordsTheMenu)
{
    TestFrame &f = frame();
    setMode(1);
    HMENU sys = ::GetSystemMenu(f.m_hWnd, FALSE);
    f.SendMessage(WM_MENUSELECT, MAKEWPARAM(0xF020, MF_SYSMENU), reinterpret_cast<LPARAM>(sys));
    char text[128] = {};
    ::LoadStringA(AfxGetResourceHandle(), 0xEF02, text, sizeof text);
    // An empty resource text would make the comparison below pass without any help being shown.
    ASSERT_STRNE(text, "");
    EXPECT_EQ(std::string(f.statusBar.message), text);
    EXPECT_EQ(f.menuSelectMenu, sys);
    EXPECT_EQ(f.menuSelectIsPopup, 0);
    // The message line hides the panes.
    EXPECT_TRUE(f.statusBar.GetDlgItem(1205)->IsWindowVisible());
    EXPECT_FALSE(f.statusBar.GetDlgItem(1206)->IsWindowVisible());
    f.SendMessage(WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP), reinterpret_cast<LPARAM>(sys));
    // A pop-up has no help string, so the line shows one blank; this differs from the empty
    // message after the menu has closed.
    EXPECT_EQ(std::string(f.statusBar.message), " ");
    EXPECT_EQ(f.menuSelectIsPopup, 1);
    int popup = 0;
    HMENU menu = nullptr;
    f.getMenuSelectState(popup, menu);
    EXPECT_EQ(popup, 1);
    EXPECT_EQ(menu, sys);
    // Closed: state cleared, panes back.
    f.SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    // Flags of 0xFFFF together with a null menu are how Windows reports that the menu was closed.
    EXPECT_EQ(f.menuSelectMenu, nullptr);
    EXPECT_EQ(std::string(f.statusBar.message), "");
    EXPECT_FALSE(f.statusBar.GetDlgItem(1205)->IsWindowVisible());
    EXPECT_TRUE(f.statusBar.GetDlgItem(1206)->IsWindowVisible());
}

TEST(Frame, BarsFollowTheFrameMode)
{
    TestFrame &f = frame();
    LumoroModeBar &bar = f.modeBar;
    struct Case {
        int mode;
        UINT menu;
        BOOL startSel, startEn, editSel, editEn, printSel, printEn;
        UINT accel;
    };
    // Mode 2 keeps the menu and accelerators of mode 1 and disables the start button, so the way
    // back leads through editing. Mode 0 comes twice: once as the beginning and once to see that
    // everything set by the other modes is undone.
    const Case cases[] = {
        {0, 128, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE, 128},
        {1, 129, FALSE, TRUE, TRUE, TRUE, FALSE, TRUE, 129},
        {2, 129, FALSE, FALSE, FALSE, TRUE, TRUE, TRUE, 129},
        {0, 128, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE, 128},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        setMode(c.mode);
        EXPECT_EQ(f.menuBar.currentMenu, c.menu);
        EXPECT_EQ(f.menuBar.menuBar.itemCount(), c.menu == 128 ? 2 : 8);
        EXPECT_EQ(bar.button(1297).isSelected(), c.startSel);
        // IsWindowEnabled promises nonzero rather than exactly TRUE, so both sides are reduced to
        // a bool before they are compared.
        EXPECT_EQ(bar.button(1297).IsWindowEnabled() != FALSE, c.startEn != FALSE);
        EXPECT_EQ(bar.button(1298).isSelected(), c.editSel);
        EXPECT_EQ(bar.button(1298).IsWindowEnabled() != FALSE, c.editEn != FALSE);
        EXPECT_EQ(bar.button(1299).isSelected(), c.printSel);
        EXPECT_EQ(bar.button(1299).IsWindowEnabled() != FALSE, c.printEn != FALSE);
        EXPECT_EQ(bar.loadedAccelerators, c.accel);
    }
}

TEST(Frame, AcceleratorTablesByMode)
{
    TestFrame &f = frame();
    setMode(0);
    std::vector<ACCEL> start = accelerators(f.m_hAccelTable);
    // With the count fixed, the three lookups that follow cover the whole table.
    EXPECT_EQ(start.size(), 3u);
    EXPECT_EQ(commandOf(start, FCONTROL, 'N'), 32852);
    EXPECT_EQ(commandOf(start, 0, VK_F1), 57670);
    EXPECT_EQ(commandOf(start, FSHIFT, VK_F1), 57669);
    setMode(1);
    std::vector<ACCEL> edit = accelerators(f.m_hAccelTable);
    struct Key {
        BYTE virt;
        WORD key;
        WORD cmd;
    };
    // Several keys may lead to one command: Ctrl+C and Ctrl+Insert both give 57634, and F10 with
    // Shift gives the same 32846 as the menu key.
    const Key keys[] = {
        {FCONTROL, 'A', 57642},  {FCONTROL, 'C', 57634},     {FCONTROL, VK_INSERT, 57634}, {FCONTROL, 'D', 32771},
        {FCONTROL, 'P', 57609},  {FCONTROL, 'S', 57603},     {FCONTROL, 'V', 57637},       {FSHIFT, VK_INSERT, 57637},
        {FCONTROL, 'X', 57635},  {FSHIFT, VK_DELETE, 57635}, {FCONTROL, 'Y', 57644},       {FCONTROL, 'Z', 57643},
        {FALT, VK_BACK, 57643},  {0, VK_DELETE, 57632},      {0, VK_ESCAPE, 32820},        {0, VK_ADD, 32858},
        {0, VK_SUBTRACT, 32860}, {0, VK_APPS, 32846},        {FSHIFT, VK_F10, 32846},      {0, VK_F6, 57680},
        {FSHIFT, VK_F6, 57681},  {0, VK_F1, 57670},          {FSHIFT, VK_F1, 57669},
    };
    // The loop finds missing or wrong entries; the equal size finds additional ones.
    EXPECT_EQ(edit.size(), sizeof keys / sizeof keys[0]);
    for (const Key &k : keys)
        EXPECT_EQ(commandOf(edit, k.virt, k.key), k.cmd) << k.key;
    // Print mode leaves the editing table in place.
    setMode(2);
    EXPECT_EQ(accelerators(f.m_hAccelTable).size(), edit.size());
}

TEST(Frame, MakeToolBuildsTheChosenToolWithTheColourPanelsValues)
{
    TestFrame &f = frame();
    LumoroMainPanel &panel = *f.mainPanel;
    // Called directly in place of a mouse click; it chooses the tool that makeTool is to build.
    panel.commandPanel().onToolButton(1007);
    ASSERT_EQ(panel.currentToolKind(), 2);
    QZ::Pinsel::Cmd *tool = f.makeTool();
    ASSERT_NE(tool, nullptr);
    // The cast to a reference throws if the current tool is of another class, and the test then
    // fails here instead of reading a wrong object.
    const QZ::FStroke::AttrColor *paint = dynamic_cast<YCmdPathLine &>(*panel.commandPanel().currentTool()).tool.attribute;
    ASSERT_NE(paint, nullptr);
    // The colour panel's first values: black, fully opaque, 8 pixels wide.
    EXPECT_FLOAT_EQ(paint->opacity, 1.0f);
    // The width is spread over the two extents, so their sum is what has to match the panel.
    EXPECT_FLOAT_EQ(paint->penExtent1 + paint->penExtent2, 8.0f);
    const auto *c = dynamic_cast<const CatColor *>(paint->lineCat);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->red, 0);
    EXPECT_EQ(c->extra, 0xFFFF);
    panel.commandPanel().onToolButton(1006);
    // Compared by address: choosing another button must lead to another tool object.
    EXPECT_NE(f.makeTool(), tool);
}

struct HelpCall {
    UINT command;
    DWORD_PTR data;
};
// At namespace scope because the hook is a plain function and cannot carry a pointer to the test's
// own data.
std::vector<HelpCall> helpCalls;
// Takes the place of the help viewer: it keeps the command and data and reports success, so no
// help window opens during the test.
BOOL recordHelp(HWND, LPCSTR, UINT command, DWORD_PTR data)
{
    helpCalls.push_back({command, data});
    return TRUE;
}

TEST(Frame, StandardHelpCommands)
{
    TestFrame &f = frame();
    setMode(0);
    // The earlier hook is kept and put back at the end, so later tests do not write into this
    // list.
    const AfxWinHelpHook previous = AfxSetWinHelpHook(recordHelp);
    helpCalls.clear();
    f.SendMessage(WM_COMMAND, 57667);
    f.SendMessage(WM_COMMAND, 57671);
    // The help request starts from the focused window, so the focus must be on the frame for its
    // own context to come out.
    f.SetFocus();
    f.SendMessage(WM_COMMAND, 57670);
    ASSERT_EQ(helpCalls.size(), 3u);
    EXPECT_EQ(helpCalls[0].command, static_cast<UINT>(HELP_FINDER));
    EXPECT_EQ(helpCalls[1].command, static_cast<UINT>(HELP_FINDER));
    EXPECT_EQ(helpCalls[2].command, static_cast<UINT>(HELP_CONTEXT));
    // 0x20000 for a resource plus 0x80, which is 128, the menu resource the frame uses in mode 0.
    EXPECT_EQ(helpCalls[2].data, 0x20080u);

    // Context help: the click after Shift+F1 asks the window under it.
    struct Click {
        CWnd *window;
        CPoint at; // in the window's client coordinates
        DWORD_PTR context;
    };
    // The first point hits button 1297, which is 0x511, and a command's context adds 0x10000. The
    // other two land on the bars themselves and give resource contexts, which add 0x20000.
    const Click clicks[] = {
        {&f.modeBar, CPoint(130, 20), 0x10511},
        {&f.modeBar, CPoint(5, 5), 0x2009C},
        {f.mainPanel, CPoint(100, 400), 0x200EC},
    };
    for (const Click &c : clicks) {
        helpCalls.clear();
        CPoint p = c.at;
        c.window->ClientToScreen(&p);
        f.ScreenToClient(&p);
        // Posted before the command is sent, because help mode runs a message loop of its own and
        // the command returns only after that loop ends. The click must already be waiting in the
        // queue.
        f.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        f.SendMessage(WM_COMMAND, 57669);
        EXPECT_FALSE(f.m_bHelpMode);
        ASSERT_EQ(helpCalls.size(), 1u);
        EXPECT_EQ(helpCalls[0].command, static_cast<UINT>(HELP_CONTEXT));
        EXPECT_EQ(helpCalls[0].data, c.context);
    }
    // Esc leaves the mode without help.
    helpCalls.clear();
    // Queued ahead for the same reason as the clicks; otherwise nothing would end the mode.
    f.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    f.SendMessage(WM_COMMAND, 57669);
    EXPECT_FALSE(f.m_bHelpMode);
    EXPECT_TRUE(helpCalls.empty());
    // A command while in the mode gives its help instead of running.
    f.m_bHelpMode = TRUE;
    f.SendMessage(WM_COMMAND, 32814);
    EXPECT_FALSE(f.m_bHelpMode);
    ASSERT_EQ(helpCalls.size(), 1u);
    EXPECT_EQ(helpCalls[0].data, 0x10000u + 32814);
    // The palette staying hidden shows that the command itself did not run.
    EXPECT_FALSE(f.partsPalette.IsWindowVisible());
    AfxSetWinHelpHook(previous);
}

TEST(Frame, PageListClickMakesThePageCurrent)
{
    TestFrame &f = frame();
    CAlbumBook book(nullptr, plainBookSettings());
    book.createPages(4);
    f.book = &book;
    // The page index follows directly behind the standard notification header, and the handler
    // finds it there, so the order of the two members matters. The header's code is 1.
    struct {
        NMHDR header;
        int32_t index;
    } click = {{nullptr, IDC_PAGE_LIST, 1}, 2};
    f.SendMessage(WM_NOTIFY, IDC_PAGE_LIST, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(book.getCurrentPageIndex(), 2);
    // Changing the page also has to move the book's target to the new page's vector layer, or
    // drawing would still go to the old page.
    EXPECT_EQ(book.target, book.getPage(2)->getVectorLayer()) << "bound";
    // Another code or another control changes nothing.
    click.index = 1;
    // The index now names another page, so a handler that ignored the code or the control id would
    // visibly change the current one.
    click.header.code = 2;
    f.SendMessage(WM_NOTIFY, IDC_PAGE_LIST, reinterpret_cast<LPARAM>(&click));
    click.header.code = 1;
    click.header.idFrom = 1004;
    f.SendMessage(WM_NOTIFY, 1004, reinterpret_cast<LPARAM>(&click));
    // One check is enough for both messages, since either of them would have moved the book to
    // page 1.
    EXPECT_EQ(book.getCurrentPageIndex(), 2);
    // Without a book nothing happens.
    f.book = nullptr;
    click.header.idFrom = IDC_PAGE_LIST;
    // Sent with a matching id and code, so the missing book is the one reason for nothing to
    // happen; the frame must not follow the null pointer.
    f.SendMessage(WM_NOTIFY, IDC_PAGE_LIST, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(book.getCurrentPageIndex(), 2);
}

TEST(Frame, GridSettersReachEveryPagesCache)
{
    TestFrame &f = frame();
    CAlbumBook book(nullptr, plainBookSettings());
    book.createPages(3);
    f.book = &book;
    // The two steps differ so that a mix-up of the directions shows.
    f.setGridSpacingX(24.0f);
    f.setGridSpacingY(12.5f);
    f.setGridVisible(true);
    f.setSnapToGrid(true);
    for (int i = 0; i < book.getPageCount(); ++i) {
        // The pages have caches of their own, so a setter must go through the whole book and not
        // just the current page.
        QZ::CacheView *cache = book.getPage(i)->getViewCache();
        ASSERT_NE(cache, nullptr) << i;
        EXPECT_FLOAT_EQ(cache->gridStepX, 24.0f) << i;
        EXPECT_FLOAT_EQ(cache->gridStepY, 12.5f) << i;
        EXPECT_TRUE(cache->showGrid) << i;
        EXPECT_TRUE(cache->snapToGrid) << i;
    }
    EXPECT_FLOAT_EQ(f.gridSpacingX, 24.0f);
    EXPECT_FLOAT_EQ(f.gridSpacingY, 12.5f);
    EXPECT_EQ(f.gridVisible, 1);
    EXPECT_EQ(f.snapToGrid, 1);
    f.setGridVisible(false);
    f.setSnapToGrid(false);
    EXPECT_FALSE(book.getPage(1)->getViewCache()->showGrid);
    EXPECT_FALSE(book.getPage(1)->getViewCache()->snapToGrid);
    // Without a book only the frame keeps the values.
    f.book = nullptr;
    f.setGridSpacingX(8.0f);
    EXPECT_FLOAT_EQ(f.gridSpacingX, 8.0f);
    // The page keeps 24 although the frame now holds 8: the book was detached before the call.
    EXPECT_FLOAT_EQ(book.getPage(0)->getViewCache()->gridStepX, 24.0f);
    // Leaves the frame with a step of 16 in both directions, so the values used here do not reach
    // the next test.
    f.setGridSpacingX(16.0f);
    f.setGridSpacingY(16.0f);
}

TEST(Frame, TheViewsGridCommandsReachTheMainFramesSetters)
{
    TestFrame &f = frame();
    CAlbumBook book(nullptr, plainBookSettings());
    book.createPages(3);
    f.book = &book;
    // The program's view site finds the frame as the main window.
    LumoroDocViewSite site(nullptr);
    site.setGridSpacingX(39.37008f);
    site.setGridSpacingY(20.0f);
    site.setGridVisible(true);
    site.setSnapToGrid(true);
    // The last page is looked at, which a setter limited to the first page would miss.
    const QZ::CacheView *cache = book.getPage(2)->getViewCache();
    EXPECT_FLOAT_EQ(cache->gridStepX, 39.37008f);
    EXPECT_FLOAT_EQ(cache->gridStepY, 20.0f);
    EXPECT_TRUE(cache->showGrid);
    EXPECT_TRUE(cache->snapToGrid);
    // Without a view there is no document: no book, and nothing to tell.
    EXPECT_EQ(site.albumBook(), nullptr);
    // Nothing can be compared after these two calls; they pass by returning although there is no
    // view behind the site.
    site.setDocumentModified();
    site.updateAllViews(1);
    // Switched off while the book is still attached, so the frame's flags do not stay on for later
    // tests.
    site.setGridVisible(false);
    site.setSnapToGrid(false);
    f.book = nullptr;
    f.setGridSpacingX(16.0f);
    f.setGridSpacingY(16.0f);
}

// The companion's end: a window that keeps every WM_COPYDATA reply.
class CompanionWnd : public CWnd {
public:
    struct Reply {
        uint32_t code;
        std::vector<uint8_t> bytes;
        HWND from;
    };
    // Catches the message ahead of the message map; everything else goes on to the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COPYDATA) {
            const auto *c = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
            const auto *b = static_cast<const uint8_t *>(c->lpData);
            // The data belongs to the sender and is valid only while the message is handled, so
            // the bytes are copied. For WM_COPYDATA, wParam is the window of the sender.
            replies.push_back({static_cast<uint32_t>(c->dwData), std::vector<uint8_t>(b, b + c->cbData),
                               reinterpret_cast<HWND>(wParam)});
            // TRUE tells the sender that the data was taken.
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<Reply> replies;
};

class CompanionFrame : public TestFrame {
public:
    // Records the three paths instead of loading pictures. The bar between them cannot occur in a
    // Windows file name, so empty parts stay recognisable.
    void placeCompanionPhoto(const CString &image, const CString &alternative, const CString &caption) override
    {
        placed.push_back(std::string(image) + "|" + static_cast<const char *>(alternative) + "|" +
                         static_cast<const char *>(caption));
    }
    // Counts the request; really quitting would end the message handling of the whole test
    // program.
    void postQuit() override { ++quits; }
    std::vector<std::string> placed;
    int quits = 0;
};

// Builds a photo request: a head of 56 bytes with the count at offset 8, then the items. The count
// is passed separately, so it can disagree with the items that follow.
std::vector<uint8_t> photoList(int32_t count, const std::vector<std::vector<std::string>> &items)
{
    std::vector<uint8_t> m(56, 0);
    std::memcpy(m.data() + 8, &count, 4);
    for (const auto &item : items) {
        std::vector<uint8_t> body(12 + 8, 0); // unread bytes, two empty blocks
        // The terminator is copied too, so an empty string still takes one byte and the strings
        // after it keep their place.
        for (const std::string &s : item)
            body.insert(body.end(), s.c_str(), s.c_str() + s.size() + 1);
        // The length covers the body without its own four bytes. For D:\002.jpg with two empty
        // strings it is 20 + 11 + 1 + 1 = 33.
        const int32_t length = static_cast<int32_t>(body.size());
        m.insert(m.end(), reinterpret_cast<const uint8_t *>(&length), reinterpret_cast<const uint8_t *>(&length) + 4);
        m.insert(m.end(), body.begin(), body.end());
    }
    return m;
}

TEST(Frame, CompanionRequestsAreAnsweredToTheirSender)
{
    frame(); // the application and its main window
    CompanionFrame *f = new CompanionFrame;
    ASSERT_TRUE(f->Create(nullptr, "", WS_OVERLAPPEDWINDOW));
    CompanionWnd companion;
    ASSERT_TRUE(companion.CreateEx(0, AfxRegisterWndClass(0), "companion", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // SendMessage returns after the request was handled, and the reply has been sent by then, so
    // the tests below can look at the list at once.
    auto send = [&](uint32_t code, std::vector<uint8_t> bytes) {
        COPYDATASTRUCT c = {code, static_cast<DWORD>(bytes.size()), bytes.empty() ? nullptr : bytes.data()};
        return f->SendMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(companion.m_hWnd), reinterpret_cast<LPARAM>(&c));
    };
    using Bytes = std::vector<uint8_t>;

    send(0xE0800001u, Bytes{9, 9, 9});
    ASSERT_EQ(companion.replies.size(), 1u);
    // The reply carries the request's code plus 0x1000.
    EXPECT_EQ(companion.replies[0].code, 0xE0801001u);
    EXPECT_EQ(companion.replies[0].bytes, (Bytes{0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(companion.replies[0].from, f->m_hWnd);

    // The photos in list order; an item with a body of 0 is skipped.
    Bytes list = photoList(3, {{"C:\\写真\\001.jpg", "C:\\編集\\001.bmp", "C:\\写真\\001.cap"}});
    // Four zero bytes are an item whose length is 0. It counts towards the 3 in the head, although
    // just two photos are placed.
    const Bytes skipped = {0, 0, 0, 0};
    list.insert(list.end(), skipped.begin(), skipped.end());
    // Built for its item alone; adding 56 leaves its head out when it is appended to the first
    // list.
    const Bytes second = photoList(1, {{"D:\\002.jpg", "", ""}});
    list.insert(list.end(), second.begin() + 56, second.end());
    send(0xE0800003u, list);
    ASSERT_EQ(companion.replies.size(), 2u);
    EXPECT_EQ(companion.replies[1].code, 0xE0801003u);
    EXPECT_EQ(companion.replies[1].bytes, (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(f->placed, (std::vector<std::string>{"C:\\写真\\001.jpg|C:\\編集\\001.bmp|C:\\写真\\001.cap",
                                                   "D:\\002.jpg||"}));
    // Empty and negative counts place nothing and are answered all the same.
    f->placed.clear();
    send(0xE0800003u, photoList(0, {{"C:\\x.jpg", "", ""}}));
    send(0xE0800003u, photoList(-4, {{"C:\\x.jpg", "", ""}}));
    // Three bytes are too short to hold even the count, so it must not be read from them; the
    // sender still gets its answer.
    send(0xE0800003u, Bytes{1, 2, 3});
    EXPECT_TRUE(f->placed.empty());
    // Two replies from before and one for each of the three requests.
    ASSERT_EQ(companion.replies.size(), 5u);
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(companion.replies[i].code, 0xE0801003u);

    // Close: refused while a pop-up of the frame is the last active one.
    CWnd popup;
    // Owned by the frame and visible, as a dialog would be; Windows looks among owned windows for
    // the last active pop-up.
    ASSERT_TRUE(popup.CreateEx(0, AfxRegisterWndClass(0), "dialog", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, f->m_hWnd,
                               nullptr));
    f->ShowWindow(SW_SHOW);
    ::SetActiveWindow(popup.m_hWnd);
    pump();
    // Activation can be refused by the system, and then the request would not be refused either.
    // That case is reported as a failure of its own instead of as a wrong reply.
    if (f->GetLastActivePopup() == &popup || ::GetLastActivePopup(f->m_hWnd) == popup.m_hWnd) {
        send(0xE0800004u, Bytes{});
        ASSERT_EQ(companion.replies.size(), 6u);
        EXPECT_EQ(companion.replies[5].code, 0xE0801004u);
        // The refusal is a 32-bit value with the lowest byte first: 03 20 00 00 is 0x2003.
        // Agreement is 0.
        EXPECT_EQ(companion.replies[5].bytes, (Bytes{0x03, 0x20, 0, 0}));
        EXPECT_EQ(f->quits, 0);
    } else {
        ADD_FAILURE() << "the pop-up never became the frame's last active one";
    }
    popup.DestroyWindow();
    pump();
    companion.replies.clear();
    // Without a dialog (and with no document to save) it closes.
    send(0xE0800004u, Bytes{});
    ASSERT_EQ(companion.replies.size(), 1u);
    EXPECT_EQ(companion.replies[0].code, 0xE0801004u);
    EXPECT_EQ(companion.replies[0].bytes, (Bytes{0, 0, 0, 0}));
    // Exactly one: the refused request before it must not have asked to quit.
    EXPECT_EQ(f->quits, 1);
    // Any other code is left to the default processing, unanswered.
    send(0xE0800002u, Bytes{});
    EXPECT_EQ(companion.replies.size(), 1u);

    // The companion is a local object, so its window is destroyed while the object still exists.
    // The frame deletes itself with its own window.
    companion.DestroyWindow();
    f->DestroyWindow();
    pump();
}

TEST(Frame, Screenshots)
{
    // Skipped rather than failed where no pictures can be taken.
    if (!QZTest::screenshotsWanted())
        GTEST_SKIP() << "no screenshot runner";
    TestFrame &f = frame();
    f.SetWindowText("ケストロ・アルバム");
    setMode(0);
    f.toolBar.ShowWindow(SW_HIDE);
    f.RecalcLayout();
    // Paints the frame and its children within the call, so the picture does not show areas that
    // are still waiting to be drawn.
    f.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pump();
    EXPECT_TRUE(QZTest::screenshot("frame-start.png", f.m_hWnd));
    setMode(1);
    f.ShowControlBar(&f.toolBar, TRUE, FALSE);
    // The button is pressed only when the list is showing, so that the picture does not depend on
    // what an earlier test left behind.
    if (f.mainPanel->showPageList == 1)
        f.mainPanel->SendMessage(WM_COMMAND, MAKEWPARAM(1304, BN_CLICKED), 0);
    idle();
    f.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pump();
    EXPECT_TRUE(QZTest::screenshot("frame-edit.png", f.m_hWnd));

    // The File menu dropped from the drawn menu bar by Alt+F; a helper
    // thread takes the picture while the menu is tracked, then closes it.
    std::atomic<bool> shot{false};
    // The menu runs its own message loop inside PreTranslateMessage below, so this thread is busy
    // until the menu closes and another one must take the picture.
    std::thread helper([&] {
        HWND popup = nullptr;
        // At most 300 waits of 10 ms, about 3 seconds; after that the helper gives up and the
        // check of shot fails.
        for (int i = 0; i < 300 && !popup; ++i) {
            ::Sleep(10);
            // #32768 is the class Windows gives its menu windows. One that exists but is not yet
            // visible does not count.
            popup = ::FindWindowA("#32768", nullptr);
            if (popup && !::IsWindowVisible(popup))
                popup = nullptr;
        }
        if (!popup)
            return;
        ::Sleep(100);
        // Taken before Escape is posted, while the menu is still open. Without that key the menu
        // would keep its loop running and the test would not go on.
        shot = QZTest::screenshot("menu.png", f.m_hWnd);
        ::PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    MSG alt{f.m_hWnd, WM_SYSKEYDOWN, VK_MENU, 0, 0, {0, 0}};
    MSG key{f.m_hWnd, WM_SYSKEYDOWN, 'F', 0, 0, {0, 0}};
    // Alt by itself is passed on; together with F it is consumed. The second call opens the menu
    // and comes back after the helper has closed it, so the helper has to be running already.
    EXPECT_FALSE(f.PreTranslateMessage(&alt));
    EXPECT_TRUE(f.PreTranslateMessage(&key));
    // Waits for the helper before its result is read; a thread object destroyed without a join
    // would end the program.
    helper.join();
    EXPECT_TRUE(shot);
    EXPECT_EQ(f.menuBar.menuBar.current, 0);
}

} // namespace

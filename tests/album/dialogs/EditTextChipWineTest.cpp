// The character editor in its window under Wine, inside the text dialog made
// modeless: messages posted as a user's keyboard and mouse post them, the
// pixels it paints, the caret's blink and the input method's window.
#include "album/dialogs/resource.h"
#include "tests/album/dialogs/EditorDialogKit.h"
#include "tests/mfc/ui/Screenshot.h"

#include <string>
#include <vector>

using QZ::FStroke::TextChip;

using namespace EditorKit;

TEST_F(EditorWindow, PostedCharactersAndKeysEdit)
{
    open("ab");
    chars("\x01");
    EXPECT_EQ(editor().text.anchor, 0);
    EXPECT_EQ(editor().text.caret, 2);
    // Each byte is posted as its own WM_CHAR, so the editor has to join 0x89 and 0xC4 into the one
    // code 0x89C4. The whole text is selected here, so these characters replace "ab".
    chars("\x89\xC4" "x");
    EXPECT_EQ(codes(), std::vector<int>({0x89C4, 'x'}));
    chars("\r" "2");
    EXPECT_EQ(codes(), std::vector<int>({0x89C4, 'x', 13, '2'}));
    post(WM_KEYDOWN, VK_BACK);
    // post only queues the key, so it must be pumped before the codes are read; chars pumps by
    // itself.
    pump();
    EXPECT_EQ(codes(), std::vector<int>({0x89C4, 'x', 13}));
    chars("\x1A"); // Ctrl+Z
    EXPECT_EQ(codes(), std::vector<int>({0x89C4, 'x', 13, '2'}));
}

TEST_F(EditorWindow, DisplayMaskZeroShowsPlainBlackOrWhiteText)
{
    open("ab");
    // open leaves all the text selected; an empty selection at the end keeps highlight colours out
    // of the count, and select repaints.
    select(2, 2);
    std::map<COLORREF, int> shown = colours();
    EXPECT_GT(shown[RGB(255, 0, 0)], 10) << "the text in its own colour";

    editor().setDisplayMask(0);
    shown = colours();
    EXPECT_EQ(shown.count(RGB(255, 0, 0)), 0u);
    EXPECT_GT(shown[RGB(0, 0, 0)], 10) << "black on white";
    editor().setBackground(0);
    shown = colours();
    EXPECT_GT(shown[RGB(255, 255, 255)], 10) << "white on black";
    // Both colours are present in either case; the larger area tells which one is the background.
    EXPECT_GT(shown[RGB(0, 0, 0)], shown[RGB(255, 255, 255)]);

    editor().EnableWindow(FALSE);
    CClientDC dc(&editor());
    editor().paintText(&dc);
    shown = colours();
    // colours returns a new map each time, so a zero entry that [] added earlier cannot raise this
    // size.
    ASSERT_EQ(shown.size(), 1u) << "a disabled editor shows only the face";
    EXPECT_EQ(shown.begin()->first, ::GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
}

TEST_F(EditorWindow, TheCaretBlinksEvery200MsAndPlacesTheCompositionWindow)
{
    // Installed before the dialog opens, and taken out again by its destructor at the end of the
    // test.
    RecordingImm imm;
    open("ab");
    ::SetActiveWindow(dialog->m_hWnd);
    editor().SetFocus();
    ASSERT_EQ(::GetFocus(), editor().m_hWnd);
    // 8000 is 20 whole cycles of 400 ms, so offset 0 starts a black half; 199 and 200, then 399
    // and 400, stand on either side of a change.
    env.tick = 8000;
    select(1, 1);
    const int x = editor().caretX, y = editor().caretY;
    // 15 pixels above the caret's foot lies inside its 20-pixel bar. The colour is read before the
    // loop moves the clock, to compare with the pixel after the erase.
    const COLORREF under = pixel(x, y - 15);
    struct {
        uint32_t after;
        COLORREF colour;
    } const phases[] = {{0, RGB(0, 0, 0)}, {199, RGB(0, 0, 0)}, {200, RGB(255, 255, 255)}, {399, RGB(255, 255, 255)},
                        {400, RGB(0, 0, 0)}};
    for (const auto &p : phases) {
        env.tick = 8000 + p.after;
        editor().updateCaret();
        ASSERT_TRUE(editor().caretDrawn());
        const RECT r = editor().caretRect();
        EXPECT_EQ(r.left, x);
        EXPECT_EQ(r.right - r.left, 2);
        EXPECT_EQ(r.bottom, y);
        EXPECT_EQ(r.top, y - 20) << "as tall as the typing size";
        EXPECT_EQ(pixel(x, y - 15), p.colour) << p.after;
    }
    // Erased from the back buffer: what was painted there.
    editor().eraseCaret();
    EXPECT_EQ(pixel(x, y - 15), under);
    ASSERT_FALSE(imm.points.empty());
    EXPECT_EQ(imm.points.back().x, x);
    // The composition window goes to the caret's top left corner, not to its foot at y.
    EXPECT_EQ(imm.points.back().y, y - 20);

    // A selection hides the caret.
    select(0, 2);
    editor().updateCaret();
    EXPECT_FALSE(editor().caretDrawn());
}

TEST_F(EditorWindow, TheStripGivesFiveCellsWithAlphaAndButtonFaces)
{
    open("ab");
    const SkinStrip &strip = dialog->strip;
    // Five cells of 19 pixels side by side: 5 * 19 = 95.
    EXPECT_EQ(strip.width, 95);
    EXPECT_EQ(strip.height, 18);
    ASSERT_TRUE(strip.hasAlpha);
    ASSERT_EQ(dialog->count, 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const SkinImage cell = strip.cell(i);
        EXPECT_EQ(cell.width, 19);
        EXPECT_EQ(cell.height, 18);
        // Each of the cell's 19 * 18 = 342 pixels falls in one of the two counts; partly
        // transparent ones count as clear.
        int opaque = 0, clear = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 19; ++x)
                (*cell.alpha(x, y) == 255 ? opaque : clear) += 1;
        EXPECT_GT(opaque, 20) << "the icon";
        EXPECT_GT(clear, 20) << "around it";
        const auto *button = static_cast<QZ_CtrlButtonSemi3D *>(dialog->skins[i]);
        EXPECT_EQ(button->kind(), 2);
        // Two pixels more than the cell each way: 19 + 2 and 18 + 2.
        EXPECT_EQ(button->pictures.normal.width, 21);
        EXPECT_EQ(button->pictures.normal.height, 20);
        EXPECT_EQ(button->pictures.disabled.width, 21);
        EXPECT_EQ(button->pictures.pressed.height, 20);
    }
    const int ids[] = {IDC_ATTR_CUT, IDC_ATTR_COPY, IDC_ATTR_PASTE, IDC_ATTR_CLEAR, IDC_ATTR_UNDO};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dialog->skins[i]->controlId(), ids[i]);
}

TEST_F(EditorWindow, ASkinClicksOnlyWhenReleasedOverIt)
{
    open("abc"); // all selected: clear is offered
    // Skin 3 is the clear button in the order cut, copy, paste, clear, undo, as the recorded
    // IDC_ATTR_CLEAR below shows.
    QZ_Ctrl *cut = dialog->skins[3];
    ASSERT_TRUE(cut->enabled);
    const POINT in = skinCentre(3), out = {in.x + 200, in.y + 100};

    mouse(WM_LBUTTONDOWN, in);
    EXPECT_EQ(cut->pressed, 1);
    // The capture keeps moves and the release coming to the dialog when the pointer is outside it.
    EXPECT_EQ(::GetCapture(), dialog->m_hWnd);
    mouse(WM_MOUSEMOVE, out);
    EXPECT_EQ(cut->pressed, 0) << "shown released while off it";
    mouse(WM_LBUTTONUP, out);
    EXPECT_TRUE(dialog->clicks.empty());
    EXPECT_EQ(cut->pressed, 0);
    EXPECT_EQ(::GetCapture(), nullptr);

    // Leaving and coming back with the button held does not cancel the press: the release over the
    // skin still clicks.
    mouse(WM_LBUTTONDOWN, in);
    mouse(WM_MOUSEMOVE, out);
    mouse(WM_MOUSEMOVE, in);
    EXPECT_EQ(cut->pressed, 1);
    mouse(WM_LBUTTONUP, in);
    EXPECT_EQ(dialog->clicks, std::vector<int>({IDC_ATTR_CLEAR}));
    EXPECT_EQ(codes(), std::vector<int>()) << "the click cleared the text";

    // A disabled skin is not hit: the press reaches no skin.
    cut->enabled = 0;
    mouse(WM_LBUTTONDOWN, in);
    EXPECT_EQ(cut->pressed, 0);
    EXPECT_EQ(dialog->captureSkin, nullptr);
    mouse(WM_LBUTTONUP, in);
    EXPECT_EQ(dialog->clicks.size(), 1u);
}

TEST(AlbumSkins, ContainerOrderEdgesAndItsLimit)
{
    class Plain : public QZ_CtrlButton {
    public:
        explicit Plain(RECT r) : QZ_CtrlButton(nullptr) { stored = r; }
    };
    QZ_CtrlMother mother;
    auto *first = new Plain(RECT{0, 0, 10, 10});
    auto *second = new Plain(RECT{5, 5, 20, 20});
    mother.push(first);
    mother.push(second);
    EXPECT_EQ(first->owner, &mother);
    EXPECT_EQ(mother.skinAt(7, 7), first) << "the first added wins";
    // Both rectangles hold (10, 10); were the first one's edges outside, second would be the
    // answer.
    EXPECT_EQ(mother.skinAt(10, 10), first) << "right and bottom edges are inside";
    EXPECT_EQ(mother.skinAt(11, 11), second);
    EXPECT_EQ(mother.skinAt(21, 5), nullptr);
    first->enabled = 0;
    // A disabled skin does not block the one beneath it: the search goes on to the next.
    EXPECT_EQ(mother.skinAt(7, 7), second);
    second->visible = 0;
    EXPECT_EQ(mother.skinAt(7, 7), nullptr);

    for (int i = 2; i < QZ_CtrlMother::kMaxSkins; ++i)
        mother.push(new Plain(RECT{100, 100, 110, 110}));
    ASSERT_EQ(mother.count, 200);
    // On the stack, since a full container leaves the skin to its caller; its owner stays null.
    Plain extra(RECT{0, 0, 1, 1});
    mother.push(&extra); // neither kept nor deleted
    EXPECT_EQ(mother.count, 200);
    EXPECT_EQ(extra.owner, nullptr);
}

TEST(AlbumSkins, TheEditorsMenuHasItsSixCommands)
{
    QZTest::mainFrame();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_EDIT_TEXT_CHIP_MENU));
    CMenu *popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    std::vector<std::pair<UINT, std::string>> items;
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        const UINT id = popup->GetMenuItemID(i);
        if (id == 0)
            continue; // a separator
        char text[64] = {};
        // Asked by position, since i counts separators too and is not a command id.
        popup->GetMenuString(static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        items.emplace_back(id, text);
    }
    const std::vector<std::pair<UINT, std::string>> want = {
        {57643, "元に戻す(&U)"}, {57635, "切り取り(&T)"}, {57634, "コピー(&C)"},
        {57637, "貼り付け(&P)"}, {57632, "削除(&D)"},   {57642, "すべて選択(&A)"}};
    EXPECT_EQ(items, want);
}

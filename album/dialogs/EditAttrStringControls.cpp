// The text attribute dialog's controls: each change of a field, box or
// button applied to the common attributes and the editor's selection, the
// colour choice, the alignment, background and display switches, the set
// phrases and text files, the skins and their timer, and the sample boxes
// of edge, underline and shadow with their menus.
#include "album/dialogs/CDialogTeikeiku.h"
#include "album/dialogs/CDlgColorChoice.h"
#include "album/dialogs/EditAttrStringDlg.h"
#include "album/dialogs/TextFileInsert.h"
#include "album/dialogs/resource.h"
#include "framework/core/QZGlobal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using QZ::FStroke::TextChip;
namespace V = TextAttrValues;

namespace {

constexpr UINT kCommandTimer = 0;

// The folder the text-file dialog opens in, for the whole run.
std::string &rememberedFolder()
{
    static std::string folder;
    return folder;
}

// The record of one change: the common attributes' copy with only the group.
TextChip changeOf(const TextChip &common, int32_t group)
{
    // The other fields keep their common values, but the mask names just the one group to apply;
    // the caller then sets that group's fields.
    TextChip c(common);
    c.mask = group;
    return c;
}

std::string windowText(CWnd &w)
{
    CString text;
    w.GetWindowText(text);
    return static_cast<const char *>(text);
}

const V::Effect kEffects[] = {V::Effect::Edge, V::Effect::Underline, V::Effect::Shadow};

int boxOf(V::Effect e)
{
    return e == V::Effect::Edge ? IDC_ATTR_EDGE : e == V::Effect::Underline ? IDC_ATTR_UNDERLINE : IDC_ATTR_SHADOW;
}

} // namespace

BEGIN_MESSAGE_MAP(EditAttrStringDlg, FResizeDialog)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_BN_CLICKED(IDC_ATTR_ITALIC, onItalic)
ON_BN_CLICKED(IDC_ATTR_BOLD, onBold)
ON_BN_CLICKED(IDC_ATTR_COLOUR, onColour)
ON_CONTROL_RANGE(BN_CLICKED, IDC_ATTR_LEFT, IDC_ATTR_JUSTIFY, onAlignment)
ON_CONTROL_RANGE(BN_CLICKED, IDC_ATTR_WHITE, IDC_ATTR_BLACK, onBackground)
ON_BN_CLICKED(IDC_ATTR_SHOW_ALL, onShowAll)
ON_BN_CLICKED(IDC_ATTR_RESET, onReset)
ON_BN_CLICKED(IDC_ATTR_SELECT_ALL, onSelectAll)
ON_BN_CLICKED(IDC_ATTR_INSERT_FILE, onInsertFile)
ON_BN_CLICKED(IDC_ATTR_INSERT_PHRASE, onInsertPhrase)
ON_CBN_SELCHANGE(IDC_ATTR_FONT, onFontChosen)
ON_CBN_EDITCHANGE(IDC_ATTR_FONT, onFontTyped)
ON_CBN_EDITCHANGE(IDC_ATTR_SIZE, onSizeTyped)
ON_CBN_EDITCHANGE(IDC_ATTR_SPACING, onSpacingTyped)
ON_CBN_EDITCHANGE(IDC_ATTR_LEADING, onLeadingTyped)
ON_CBN_SELCHANGE(IDC_ATTR_SIZE, onSizeChosen)
ON_CBN_SELCHANGE(IDC_ATTR_SPACING, onSpacingChosen)
ON_CBN_SELCHANGE(IDC_ATTR_LEADING, onLeadingChosen)
ON_EN_CHANGE(IDC_ATTR_OPACITY, onOpacityTyped)
END_MESSAGE_MAP()

bool EditAttrStringDlg::pickColour(QZ::WRGBColor &colour)
{
    // colour is both the starting colour and the result. After a cancel it is unchanged, and false
    // tells the caller to apply nothing.
    CDlgColorChoice choice(this);
    choice.SetColorData(nullptr, -1, colour);
    if (choice.DoModal() != IDOK)
        return false;
    choice.GetColorData(nullptr, nullptr, &colour);
    return true;
}

// ---- the fields ---------------------------------------------------------------------------

void EditAttrStringDlg::onItalic()
{
    // Clicking a checked three-state box makes it indeterminate, which is taken as off here, so
    // that clicks alternate between on and off and never leave the mixed state.
    if (italicBox.GetCheck() == BST_INDETERMINATE)
        italicBox.SetCheck(BST_UNCHECKED);
    TextChip c = changeOf(common, TextChip::GroupItalic);
    c.italic = italicBox.GetCheck() == BST_CHECKED ? 1 : 0;
    applyChange(c);
    editor.SetFocus();
}

void EditAttrStringDlg::onBold()
{
    if (boldBox.GetCheck() == BST_INDETERMINATE)
        boldBox.SetCheck(BST_UNCHECKED);
    TextChip c = changeOf(common, TextChip::GroupBold);
    c.bold = boldBox.GetCheck() == BST_CHECKED ? 1 : 0;
    // The amount belongs to the same group as the flag and is set with it, 0.05 for on and 0 for
    // off, so that no old amount stays behind.
    c.boldAmount = c.bold ? 0.05f : 0.0f;
    applyChange(c);
    editor.SetFocus();
}

void EditAttrStringDlg::onFontChosen()
{
    // The chosen name is read from the list, because the combo box's own text still holds the old
    // one when CBN_SELCHANGE arrives.
    const int item = fontBox.GetCurSel();
    if (item < 0) {
        common.mask &= ~TextChip::GroupFace;
    } else {
        CString face;
        fontBox.GetLBText(item, face);
        TextChip c = changeOf(common, TextChip::GroupFace);
        c.face.set(face);
        applyChange(c);
    }
    editor.SetFocus();
}

void EditAttrStringDlg::onFontTyped()
{
    // Runs at each edit of the field, so the focus stays there instead of going to the editor, and
    // each non-empty state of the name is applied.
    const std::string face = windowText(fontBox);
    if (face.empty()) {
        common.mask &= ~TextChip::GroupFace;
        return;
    }
    TextChip c = changeOf(common, TextChip::GroupFace);
    c.face.set(face.c_str());
    applyChange(c);
}

namespace {

// A number field's change: the value when the text gives one, the group
// cleared when it is empty, nothing for a number out of its range.
template <class Parse, class Set>
void numberTyped(EditAttrStringDlg &d, CComboBox &box, int32_t group, Parse parse, Set set)
{
    // Shared by the size, spacing and leading fields, which differ in mask group, parser and
    // target. A parser writes its result to pixels and returns false for text it rejects; then
    // both the common attributes and the editor stay as they were.
    const std::string text = windowText(box);
    if (text.empty()) {
        d.common.mask &= ~group;
        return;
    }
    float pixels = 0;
    if (!parse(text.c_str(), pixels))
        return;
    TextChip c = changeOf(d.common, group);
    set(c, pixels);
    d.applyChange(c);
}

} // namespace

void EditAttrStringDlg::onSizeTyped()
{
    numberTyped(*this, sizeBox, TextChip::GroupSize, V::sizeFromText, [](TextChip &c, float v) { c.size = v; });
}

void EditAttrStringDlg::onSpacingTyped()
{
    numberTyped(*this, spacingBox, TextChip::GroupCharSpace, V::spacingFromText,
                [](TextChip &c, float v) { c.charSpace = v; });
}

void EditAttrStringDlg::onLeadingTyped()
{
    numberTyped(*this, leadingBox, TextChip::GroupLeading, V::leadingFromText,
                [](TextChip &c, float v) { c.leading = v; });
}

void EditAttrStringDlg::takePreset(CComboBox &box, void (EditAttrStringDlg::*typed)())
{
    // A list choice is made to look like typed text: the item is copied into the box's edit part,
    // which still shows the old value at CBN_SELCHANGE, and the typed handler then reads and
    // applies it. Without the copy, the former number would be applied again.
    const int item = box.GetCurSel();
    if (item >= 0) {
        CString value;
        box.GetLBText(item, value);
        box.SetWindowText(value);
        (this->*typed)();
    }
    editor.SetFocus();
}

void EditAttrStringDlg::onSizeChosen() { takePreset(sizeBox, &EditAttrStringDlg::onSizeTyped); }
void EditAttrStringDlg::onSpacingChosen() { takePreset(spacingBox, &EditAttrStringDlg::onSpacingTyped); }
void EditAttrStringDlg::onLeadingChosen() { takePreset(leadingBox, &EditAttrStringDlg::onLeadingTyped); }

void EditAttrStringDlg::onOpacityTyped()
{
    const std::string text = windowText(opacityEdit);
    if (text.empty()) {
        common.mask &= ~TextChip::GroupOpacity;
        return;
    }
    // Text that isn't a number counts as 0 here. The slider gets the value held to 0..100, so 150
    // moves it to 100; the opacity itself is worked out from the unclamped percent, and a negative
    // result ends the handler before anything is applied.
    const int percent = std::atoi(text.c_str());
    if (percent != opacitySlider.values[0]) {
        opacitySlider.values[0] = percent < 0 ? 0 : percent > 100 ? 100 : percent;
        opacitySlider.InvalidatePart(9);
    }
    const int opacity = V::opacityFromPercent(percent);
    if (opacity < 0)
        return;
    TextChip c = changeOf(common, TextChip::GroupOpacity);
    c.opacity = static_cast<uint16_t>(opacity);
    applyChange(c);
}

BOOL EditAttrStringDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
    // Custom-draw notices pass on to the base so that the slider can still be drawn; the slider's
    // other notices end here with result 0.
    if (header && header->idFrom == IDC_ATTR_OPACITY_SLIDER && header->code != static_cast<UINT>(NM_CUSTOMDRAW)) {
        *result = 0;
        if (header->code == kSliderChanged) {
            const int percent = opacitySlider.values[0];
            TextChip c = changeOf(common, TextChip::GroupOpacity);
            c.opacity = static_cast<uint16_t>(V::opacityFromPercent(percent));
            applyChange(c);
            // The field follows without applying the value a second time.
            const uint8_t ready = displayReady;
            // SetDlgItemInt makes the edit send EN_CHANGE at once, so onOpacityTyped runs inside
            // the call, while displayReady is 0. The former value is put back rather than 1, so
            // that a dialog not yet ready stays so.
            displayReady = 0;
            SetDlgItemInt(IDC_ATTR_OPACITY, static_cast<UINT>(percent), FALSE);
            displayReady = ready;
        } else if (header->code == kSliderReleased) {
            // The focus moves only at the release, not at each step of a drag.
            editor.SetFocus();
        }
        return TRUE;
    }
    return FResizeDialog::OnNotify(wParam, lParam, result);
}

void EditAttrStringDlg::onColour()
{
    QZ::WRGBColor colour = (common.mask & TextChip::GroupColour) ? common.colour : QZ::WRGBColor(0, 0, 0, 0xFFFF);
    if (pickColour(colour)) {
        colourButton.setColor(colour.red, colour.green, colour.blue);
        TextChip c = changeOf(common, TextChip::GroupColour);
        c.colour = colour;
        // The copy from common may carry a colour specification; it is dropped so that the picked
        // colour stands alone.
        c.setColourSpec(nullptr);
        // Picking the colour that is already common applies nothing, but without a common colour
        // even the same value must be applied to make the selection uniform.
        if (!(common.mask & TextChip::GroupColour) ||
            !TextChip::colourEquals(common.colourSpec, nullptr, common.colour, colour))
            applyChange(c);
    }
    editor.SetFocus();
}

// ---- switches and insertions --------------------------------------------------------------

void EditAttrStringDlg::onAlignment(UINT id)
{
    // The index is the button's distance from IDC_ATTR_LEFT, so the four ids must stay consecutive
    // in this order: the third button, right, gives 2. The focus is already set by WindowProc.
    static const int values[] = {1, 3, 2, 4}; // left, centre, right, justified
    editor.setParagraphAlignment(editor.text.anchor, editor.text.caret, values[id - IDC_ATTR_LEFT]);
}

void EditAttrStringDlg::onBackground(UINT id)
{
    background = id == IDC_ATTR_BLACK ? 0 : 0xFFFFFF;
    editor.setBackground(background);
    editor.SetFocus();
}

void EditAttrStringDlg::onShowAll()
{
    showAll = showAll ? 0 : 1;
    editor.setDisplayMask(showAll ? -1 : 0);
    editor.SetFocus();
}

void EditAttrStringDlg::onReset()
{
    common = opening;
    fill();
}

void EditAttrStringDlg::onSelectAll() { editor.selectAll(); }

void EditAttrStringDlg::onInsertPhrase()
{
    CDialogTeikeiku phrases(this);
    if (phrases.DoModal() == IDOK && !phrases.result.isEmpty()) {
        editor.insertText(phrases.result.c_str());
        editor.SetFocus();
    }
}

void EditAttrStringDlg::onInsertFile()
{
    insertTextFile(*this, rememberedFolder(), [this](const std::string &text) {
        editor.insertText(text.c_str());
    });
    editor.SetFocus();
}

// ---- skins, timer and painting ------------------------------------------------------------

void EditAttrStringDlg::onSkinClicked(int id)
{
    switch (id) {
    case IDC_ATTR_CUT: editor.cutSelection(); break;
    case IDC_ATTR_COPY: editor.copySelection(); break;
    case IDC_ATTR_PASTE: editor.paste(); break;
    case IDC_ATTR_CLEAR: editor.deleteSelection(); break;
    case IDC_ATTR_UNDO: editor.undo(); break;
    default: return;
    }
    editor.SetFocus();
}

void EditAttrStringDlg::OnTimer(UINT_PTR id)
{
    if (id == kCommandTimer)
        updateCommands();
    Default();
}

void EditAttrStringDlg::updateCommands()
{
    // With more than one string in the list, the edit commands and select-all are off and OK is
    // on. Otherwise text.count decides: at 1 select-all and OK are grey, at 2 both are enabled. A
    // null list counts as a single string.
    const bool several = list && list->count > 1;
    const bool selection = editor.text.anchor != editor.text.caret;
    for (int i = 0; i < count; ++i) {
        QZ_Ctrl *skin = skins[i];
        bool offered = false;
        switch (skin->controlId()) {
        case IDC_ATTR_CUT:
        case IDC_ATTR_COPY:
        case IDC_ATTR_CLEAR: offered = selection; break;
        case IDC_ATTR_PASTE: offered = CEditTextChip::canPaste(); break;
        case IDC_ATTR_UNDO: offered = editor.undoAvailable != 0; break;
        default: break;
        }
        const uint8_t on = !several && offered ? 1 : 0;
        // Compared first, since this runs from the timer and a redraw at each tick would flicker.
        if (skin->enabled != on) {
            skin->enabled = on;
            skin->redraw();
        }
    }
    const bool selectAll = !several && editor.text.count > 1;
    if (CWnd *button = GetDlgItem(IDC_ATTR_SELECT_ALL))
        button->EnableWindow(selectAll);
    if (CWnd *ok = GetDlgItem(IDOK))
        ok->EnableWindow(several || selectAll);
}

void EditAttrStringDlg::OnPaint()
{
    CPaintDC dc(this);
    paintSampleBoxes(&dc);
    paintSkins(&dc);
}

bool EditAttrStringDlg::effectShown(V::Effect e) const
{
    return e == V::Effect::Edge ? edgeShown != 0 : e == V::Effect::Underline ? underlineShown != 0 : shadowShown != 0;
}

bool EditAttrStringDlg::effectBox(V::Effect e, RECT &r)
{
    // The control only lends its place: its screen rectangle is turned into dialog coordinates for
    // the painting and for the hit test. false, for a hidden effect or a missing control, makes
    // both skip the box, and r isn't set then.
    CWnd *box = effectShown(e) ? GetDlgItem(boxOf(e)) : nullptr;
    if (!box)
        return false;
    box->GetWindowRect(&r);
    ScreenToClient(&r);
    return true;
}

void EditAttrStringDlg::paintSampleBoxes(CDC *dc)
{
    for (V::Effect e : kEffects) {
        RECT r;
        if (!effectBox(e, r))
            continue;
        HDC hdc = dc->m_hDC;
        // A selection that mixes the effect has no common group and gets the same cross as one
        // without it.
        const bool on = (common.mask & V::groupOf(e)) && V::isOn(common, e);
        if (!on) {
            ::FillRect(hdc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
            // LineTo leaves out its end point, hence the shifted second diagonal: in a box from 0
            // to 10 the lines cover (0, 0) to (9, 9) and (9, 0) to (0, 9).
            HGDIOBJ pen = ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
            ::MoveToEx(hdc, r.left, r.top, nullptr);
            ::LineTo(hdc, r.right, r.bottom);
            ::MoveToEx(hdc, r.right - 1, r.top, nullptr);
            ::LineTo(hdc, r.left - 1, r.bottom);
            ::SelectObject(hdc, pen);
            continue;
        }
        RECT name = r;
        // The name takes the left half and the colour the rest: for 10 to 50 the division falls at
        // 31, with no gap or overlap.
        name.right = (r.left + r.right) / 2 + 1;
        ::FillRect(hdc, &name, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // A value that matches no preset gives a negative index and leaves the name half blank.
        const int preset = V::presetAt(e, V::valueOf(common, e));
        if (preset >= 0) {
            ::SetBkMode(hdc, TRANSPARENT);
            ::SetTextColor(hdc, RGB(0, 0, 0));
            HGDIOBJ font = ::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
            ::DrawTextA(hdc, V::presets(e)[preset].name, -1, &name, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            ::SelectObject(hdc, font);
        }
        const QZ::WRGBColor c = V::colourOf(common, e);
        RECT swatch = r;
        swatch.left = name.right;
        // Channels are 16 bits wide and GDI takes 8, so 0xFFFF becomes 0xFF. The brush is made for
        // each painting and never selected into the DC, so it can be deleted right after the fill.
        HBRUSH brush = ::CreateSolidBrush(RGB(c.red >> 8, c.green >> 8, c.blue >> 8));
        ::FillRect(hdc, &swatch, brush);
        ::DeleteObject(brush);
    }
}

// ---- the sample boxes' menus --------------------------------------------------------------

EditAttrStringDlg::SubMenu::SubMenu(const TextChip &common, V::Effect e) : effect(e)
{
    CreatePopupMenu();
    const unsigned checked = V::checkedCommand(common, e);
    auto item = [this, checked](unsigned id, const char *text) {
        AppendMenu(MF_STRING | (id == checked ? MF_CHECKED : 0), id, text);
    };
    item(V::kCommandOff, "なし");
    // Three consecutive ids; WindowProc tests for the same range, so a further preset needs a
    // change in both places.
    for (unsigned i = 0; i < 3; ++i)
        item(V::kCommandPreset + i, V::presets(e)[i].name);
    AppendMenu(MF_SEPARATOR);
    item(V::kCommandColour, "色...");
}

void EditAttrStringDlg::OnLButtonDown(UINT flags, CPoint p)
{
    menu.reset();
    for (V::Effect e : kEffects) {
        RECT r;
        if (!effectBox(e, r))
            continue;
        if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom)
            continue;
        // The menu stays alive after TrackPopupMenu returns, because the choice comes as a posted
        // WM_COMMAND and runMenuCommand still reads the effect from it. The next left click on the
        // dialog's own area destroys it.
        menu.reset(new SubMenu(common, e));
        POINT corner = {r.left, r.bottom};
        ClientToScreen(&corner);
        menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, corner.x, corner.y, this);
        break;
    }
    FResizeDialog::OnLButtonDown(flags, p);
}

void EditAttrStringDlg::runMenuCommand(unsigned command)
{
    // Needs a live menu, which WindowProc checks before the call. effectCommand fills record and
    // can ask for a colour through the callback; false means that there is nothing to apply.
    TextChip record;
    const bool changed = V::effectCommand(common, menu->effect, command,
                                          [this](QZ::WRGBColor &c) { return pickColour(c); }, record);
    if (!changed)
        return;
    applyChange(record);
    // Painted straight away, after the change is applied, since the boxes are drawn from common.
    CClientDC dc(this);
    paintSampleBoxes(&dc);
}

LRESULT EditAttrStringDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    relayMessage(message, wParam, lParam);
    // A high word of 0 marks a menu choice, but also BN_CLICKED, so the id must match one of the
    // menu's commands as well. Such a command ends here.
    if (message == WM_COMMAND && HIWORD(wParam) == 0) {
        const UINT id = LOWORD(wParam);
        if (menu && (id == V::kCommandOff || (id >= V::kCommandPreset && id < V::kCommandPreset + 3) ||
                     id == V::kCommandColour)) {
            runMenuCommand(id);
            return 0;
        }
    }
    // The alignment and direction buttons leave the focus in the text.
    if (message == WM_COMMAND && ((LOWORD(wParam) >= IDC_ATTR_LEFT && LOWORD(wParam) <= IDC_ATTR_JUSTIFY) ||
                                  LOWORD(wParam) == IDC_ATTR_HORIZONTAL || LOWORD(wParam) == IDC_ATTR_VERTICAL))
        editor.SetFocus();
    return FResizeDialog::WindowProc(message, wParam, lParam);
}

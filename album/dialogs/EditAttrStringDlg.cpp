// The text attribute dialog: opening, filling its controls from the texts,
// showing the common attributes, its state block, OK with the new text
// attributes, and the entry that runs it. Its control handlers, painting
// and sample-box menus are in EditAttrStringControls.cpp.
#include "album/dialogs/EditAttrStringDlg.h"

#include "album/dialogs/TextChipItems.h"
#include "album/dialogs/resource.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Fat.h"

#include <cstring>
#include <memory>

using QZ::FStroke::AttrString;
using QZ::FStroke::TextChip;
using QZ::FStroke::TextChipArray;
namespace V = TextAttrValues;

namespace {

constexpr UINT kCommandTimer = 0;
constexpr UINT kCommandPeriod = 50;

// The skins in strip order: cut, copy, paste, clear, undo.
const int kSkinControls[] = {IDC_ATTR_CUT, IDC_ATTR_COPY, IDC_ATTR_PASTE, IDC_ATTR_CLEAR, IDC_ATTR_UNDO};

// The presets of the size, spacing and line-spacing lists: name, value.
const char kSizePresets[] = "最大,50/大,30/中,20/小,15/最小,10";
// The same text fills both the character spacing list and the line spacing list, so a change here
// shows in both.
const char kSpacingPresets[] = "広い,20/狭い,10/なし,0";

// "ＭＳ Ｐ明朝", shown for a face the list does not have.
const char kFallbackFace[] = "ＭＳ Ｐ明朝";

// A missing list or an index past its end gives null, which the callers take as "no text". The
// cast is unchecked, so the list must hold nothing but AttrString objects.
AttrString *textAt(const QZ::Array<QZ::FStroke::Base *> *list, int i)
{
    return list && i < list->count ? static_cast<AttrString *>((*list)[i]) : nullptr;
}

// The value part of each "name,value" entry, into the combo box.
void addPresets(CComboBox &box, const char *presets)
{
    const std::string all = presets;
    // With "最大,50/大,30" the first pass takes "最大,50" and adds "50", the second takes "大,30" and
    // adds "30". Searching by bytes works because neither '/' nor ',' can be part of a longer
    // character in Shift-JIS or UTF-8.
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('/', at);
        // The last entry has no slash after it. It ends with the text, and "at" then moves past
        // the end and stops the loop.
        if (end == std::string::npos)
            end = all.size();
        const std::string entry = all.substr(at, end - at);
        const size_t comma = entry.find(',');
        // An entry without a comma adds nothing to the box.
        if (comma != std::string::npos)
            box.AddString(entry.substr(comma + 1).c_str());
        at = end + 1;
    }
}

// Windows calls this during the enumeration in fill, with the combo box as lp. Both paths return
// 1, because 0 would stop the enumeration at that face.
int CALLBACK addFace(const LOGFONTA *font, const TEXTMETRICA *metric, DWORD type, LPARAM lp)
{
    auto *box = reinterpret_cast<CComboBox *>(lp);
    // TrueType faces once each, without the vertical "@" forms.
    if (!(type & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == '@' ||
        box->FindString(-1, font->lfFaceName) != CB_ERR)
        return 1;
    const int item = box->AddString(font->lfFaceName);
    // The character set goes in the low byte and the pitch and family above it: 0x80 and 0x17 are
    // stored as 0x1780. AddString reports failure with a negative index, which must not reach
    // SetItemData.
    if (item >= 0)
        box->SetItemData(item, static_cast<DWORD_PTR>(font->lfCharSet | metric->tmPitchAndFamily << 8));
    return 1;
}

// The attributes common to all of a text's characters.
TextChip textAttributes(const AttrString &text)
{
    TextChipArray chips;
    text.toChips(chips);
    TextChip out;
    QZ::FStroke::rangeAttr(chips, 0, chips.count, out);
    return out;
}

} // namespace

// Read by the constructor as the template and again by OnOK to tell text mode from shape mode, so
// it must be set before a dialog is constructed and stay the same until that dialog has closed.
UINT EditAttrStringDlg::mode = EditAttrStringDlg::kTextTemplate;

IMPLEMENT_DYNAMIC(EditAttrStringDlg, FResizeDialog)

EditAttrStringDlg::EditAttrStringDlg(CWnd *parent) : FResizeDialog(mode, parent)
{
    // The editor reports its selection through this pointer, and selectionChanged does nothing
    // while it is null. The editor is a member, so the pointer lasts as long as the editor does.
    editor.dialog = this;
    // The dialog paints its skins from its own WM_PAINT.
    paintEnabled = 0;
}

EditAttrStringDlg::~EditAttrStringDlg() = default;

void EditAttrStringDlg::MyCEditTextChip::selectionChanged(int anchor, int caret)
{
    if (!dialog)
        return;
    TextChip now;
    QZ::FStroke::rangeAttr(text, anchor, caret, now);
    // Moving the caret through evenly formatted text leaves the attributes the same, so the
    // controls are rewritten only when something differs.
    if (now.differs(dialog->common)) {
        dialog->common = now;
        dialog->showAttributes();
    }
    // Done on each call, outside the test above, because two paragraphs can be aligned differently
    // while their characters look alike.
    if (dialog->alignmentShown)
        dialog->showParagraphAlignment();
}

void EditAttrStringDlg::DoDataExchange(CDataExchange *dx)
{
    FResizeDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ATTR_TEXT, editor);
    DDX_Control(dx, IDC_ATTR_FONT, fontBox);
    DDX_Control(dx, IDC_ATTR_SIZE, sizeBox);
    DDX_Control(dx, IDC_ATTR_SPACING, spacingBox);
    DDX_Control(dx, IDC_ATTR_LEADING, leadingBox);
    DDX_Control(dx, IDC_ATTR_COLOUR, colourButton);
    DDX_Control(dx, IDC_ATTR_OPACITY, opacityEdit);
    DDX_Control(dx, IDC_ATTR_OPACITY_SLIDER, opacitySlider);
    DDX_Control(dx, IDC_ATTR_ITALIC, italicBox);
    DDX_Control(dx, IDC_ATTR_BOLD, boldBox);
}

BOOL EditAttrStringDlg::OnInitDialog()
{
    // The state kept by OnDestroy when this object was last run. setStateData writes only members,
    // so it can run before the controls are bound. On the first run the block is empty and the
    // defaults stand.
    if (!heldState.empty())
        setStateData(heldState.data(), static_cast<int>(heldState.size()));
    for (UINT id : {IDOK, IDCANCEL, IDC_ATTR_LINE, IDC_ATTR_SHOW_ALL, IDC_ATTR_RESET})
        AddResizeControl(id, FResizeDialogData::Right);
    AddResizeControl(IDC_ATTR_TEXT,
                     FResizeDialogData::Left | FResizeDialogData::Right | FResizeDialogData::Top |
                         FResizeDialogData::Bottom);
    AddResizeControl(IDC_ATTR_GRIP, FResizeDialogData::Right | FResizeDialogData::Bottom);
    // The base call runs DoDataExchange, which binds the control members to their windows.
    // Everything below that uses fontBox, editor and the others has to come after it.
    FResizeDialog::OnInitDialog();

    if (!title.isEmpty())
        SetWindowText(title.c_str());
    const struct {
        int id;
        bool shown;
    } features[] = {{IDC_ATTR_EDGE_LABEL, edgeShown != 0},     {IDC_ATTR_SHADOW_LABEL, shadowShown != 0},
                    {IDC_ATTR_UNDERLINE_LABEL, underlineShown != 0}, {IDC_ATTR_SIZE, sizeShown != 0},
                    {IDC_ATTR_SIZE_LABEL, sizeShown != 0},     {IDC_ATTR_LEADING, leadingShown != 0},
                    {IDC_ATTR_LEADING_LABEL, leadingShown != 0}};
    // A control that the current template does not have is passed over.
    for (const auto &f : features)
        if (!f.shown)
            if (CWnd *w = GetDlgItem(f.id))
                w->ShowWindow(SW_HIDE);
    // The buttons keep their pictures; the dialog frees them when it goes.
    const struct {
        int button, picture;
    } pictures[] = {{IDC_ATTR_LEFT, IDB_ATTR_ALIGN_LEFT},       {IDC_ATTR_CENTRE, IDB_ATTR_ALIGN_CENTRE},
                    {IDC_ATTR_RIGHT, IDB_ATTR_ALIGN_RIGHT},     {IDC_ATTR_JUSTIFY, IDB_ATTR_ALIGN_JUSTIFY},
                    {IDC_ATTR_HORIZONTAL, IDB_ATTR_HORIZONTAL}, {IDC_ATTR_VERTICAL, IDB_ATTR_VERTICAL}};
    for (const auto &p : pictures) {
        // LR_LOADMAP3DCOLORS swaps the greys of the picture for the current system colours, so
        // that it matches the button face.
        HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(p.picture),
                                                           IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
        buttonPictures.push_back(bitmap);
        SendDlgItemMessage(p.button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    }

    // Has to come before fill, which replaces common with the attributes of the text being edited.
    opening = common;
    fill();

    ownerWindow = this;
    strip.load(kSkinStrip, kSkinWidth, kSkinHeight, true);
    // The index picks both the control and its icon: paste, at index 2, draws icon 2 of the strip.
    // A missing placeholder is skipped without shifting the icons of the others.
    for (int i = 0; i < 5; ++i)
        if (CWnd *placeholder = GetDlgItem(kSkinControls[i]))
            push(new QZ_CtrlButtonSemi3D(placeholder, strip, i));

    // The presets are added here and not in fill, because fill can run again and empties only the
    // face list. There they would pile up.
    addPresets(sizeBox, kSizePresets);
    addPresets(spacingBox, kSpacingPresets);
    addPresets(leadingBox, kSpacingPresets);
    for (int id : {IDC_ATTR_NOTE1, IDC_ATTR_NOTE2, IDC_ATTR_NOTE3})
        SetDlgItemText(id, "");
    // The stored right and bottom are inclusive, hence the + 1. A window from 100 to 700 is kept
    // as 100 and 699, which gives 699 - 100 + 1 = 600 wide again.
    if (lastRectValid)
        MoveWindow(lastRect.left, lastRect.top, lastRect.right - lastRect.left + 1, lastRect.bottom - lastRect.top + 1);
    updateCommands();
    SetTimer(kCommandTimer, kCommandPeriod);
    editor.SetFocus();
    // FALSE tells Windows that the focus is already set. TRUE would move it from the editor to the
    // first control in the tab order.
    return FALSE;
}

void EditAttrStringDlg::fill()
{
    // Emptied first because fill runs at opening and again on a reset.
    fontBox.ResetContent();
    if (HDC screen = ::GetDC(nullptr)) {
        LOGFONTA all = {};
        all.lfCharSet = DEFAULT_CHARSET;
        ::EnumFontFamiliesExA(screen, &all, addFace, reinterpret_cast<LPARAM>(&fontBox), 0);
        ::ReleaseDC(nullptr, screen);
    }

    editor.multiLine = multiLine;
    editor.defaultSize = defaultSize;
    editor.defaultSpacing = defaultSpacing;
    editor.defaultLeading = defaultLeading;
    editor.displayScale = 1.0f;
    editor.setBackground(background);
    // -1 sets every bit of the mask, 0 clears them all.
    editor.displayMask = showAll ? -1 : 0;

    bool alignKnown = true, directionKnown = true;
    int direction = 0;
    const int texts = list ? list->count : 0;
    if (texts > 1) {
        // Several objects: only their shared attributes can change. (The
        // empty text loaded first: its selection would tell its own.)
        editor.loadText(nullptr);
        editor.EnableWindow(FALSE);
        common = textAttributes(*textAt(list, 0));
        objectAlignment = textAt(list, 0)->alignment;
        direction = textAt(list, 0)->direction;
        // The first text gives the starting values and each further one narrows them. With
        // alignments 1, 1 and 2 the third text clears alignKnown, no alignment button is checked,
        // and OnOK then leaves each object its own alignment.
        for (int i = 1; i < texts; ++i) {
            common.intersect(textAttributes(*textAt(list, i)));
            alignKnown = alignKnown && textAt(list, i)->alignment == objectAlignment;
            directionKnown = directionKnown && textAt(list, i)->direction == direction;
        }
    } else {
        AttrString *text = textAt(list, 0);
        editor.limit = limit;
        editor.loadText(text);
        editor.setSelection(0, -1, false, true);
        // The last chip is left out of the range: five chips give 0 to 4. With one chip or none
        // the range is 0 to 0.
        QZ::FStroke::rangeAttr(editor.text, 0, editor.text.count > 1 ? editor.text.count - 1 : 0, common);
        objectAlignment = text ? text->alignment : objectAlignment;
        // Without a text to read, the direction comes from the vertical flag, which may have been
        // restored from the state block. 3 is vertical, 0 horizontal.
        direction = text ? text->direction : vertical ? 3 : 0;
    }
    // Called directly, since common was set here without going through the comparison in
    // selectionChanged.
    showAttributes();
    if (alignmentShown)
        showParagraphAlignment();
    CheckDlgButton(IDC_ATTR_SHOW_ALL, showAll ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ATTR_BLACK, background == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ATTR_WHITE, background != 0 ? BST_CHECKED : BST_UNCHECKED);
    showDirection(directionKnown, direction);
    if (!alignmentShown) {
        // This relies on the four alignment buttons having consecutive ids from IDC_ATTR_LEFT on.
        for (int i = 0; i < 4; ++i)
            CheckDlgButton(IDC_ATTR_LEFT + i, BST_UNCHECKED);
        if (alignKnown) {
            const int id = objectAlignment == 1   ? IDC_ATTR_CENTRE
                           : objectAlignment == 2 ? IDC_ATTR_RIGHT
                           : objectAlignment == 3 ? IDC_ATTR_JUSTIFY
                                                  : IDC_ATTR_LEFT;
            CheckDlgButton(id, BST_CHECKED);
        }
    }
    editor.Invalidate();
    editor.SetFocus();
}

void EditAttrStringDlg::showDirection(bool known, int direction)
{
    CheckDlgButton(IDC_ATTR_HORIZONTAL, BST_UNCHECKED);
    CheckDlgButton(IDC_ATTR_VERTICAL, BST_UNCHECKED);
    // When the objects disagree, both buttons stay unchecked and vertical keeps its value. OnOK
    // then finds neither checked and passes on -1.
    if (!known)
        return;
    vertical = direction == 3 ? 1 : 0;
    CheckDlgButton(vertical ? IDC_ATTR_VERTICAL : IDC_ATTR_HORIZONTAL, BST_CHECKED);
}

void EditAttrStringDlg::showParagraphAlignment()
{
    const int align = editor.paragraphAlignment(editor.text.anchor, editor.text.caret);
    for (int i = 0; i < 4; ++i)
        CheckDlgButton(IDC_ATTR_LEFT + i, BST_UNCHECKED);
    // Paragraph alignment is numbered differently from objectAlignment: here 1 is left, 2 right, 3
    // centre and 4 justify, while the object uses 0 left, 1 centre, 2 right and 3 justify. Any
    // other result leaves all four buttons unchecked.
    const int id = align == 1 ? IDC_ATTR_LEFT : align == 2 ? IDC_ATTR_RIGHT : align == 3 ? IDC_ATTR_CENTRE
                 : align == 4 ? IDC_ATTR_JUSTIFY : 0;
    if (id)
        CheckDlgButton(id, BST_CHECKED);
}

void EditAttrStringDlg::showNumber(CComboBox &box, int32_t group, float pixels)
{
    // A group missing from the mask has no single value to show, so its box is emptied.
    box.SetWindowText((common.mask & group) ? V::pointsText(pixels).c_str() : "");
}

void EditAttrStringDlg::showAttributes()
{
    if (m_hWnd) {
        CClientDC dc(this);
        paintSampleBoxes(&dc);
    }
    // While this is 0, a control that reports a change because of the writes below updates common
    // but leaves the selected text alone.
    displayReady = 0;
    // A copy, because writing the opacity field can change common, and its mask with it, before
    // the later tests.
    const int32_t m = common.mask;
    if (m & TextChip::GroupColour)
        colourButton.setColor(common.colour.red, common.colour.green, common.colour.blue);
    else
        colourButton.setKnown(false);
    // Writing the field runs its change: the common attributes take the
    // opacity it gives back, and nothing is applied to the text.
    int percent = 100;
    if (m & TextChip::GroupOpacity) {
        percent = V::percentFromOpacity(common.opacity);
        SetDlgItemInt(IDC_ATTR_OPACITY, static_cast<UINT>(percent), FALSE);
    } else {
        // Without a common opacity the field is empty and the slider stands at 100, the value
        // percent starts with.
        SetDlgItemText(IDC_ATTR_OPACITY, "");
    }
    opacitySlider.rangeMin = 0;
    opacitySlider.rangeMax = 100;
    opacitySlider.values[0] = percent;
    opacitySlider.InvalidatePart(9);
    // The third state shows that the characters differ in this attribute.
    italicBox.SetCheck(!(m & TextChip::GroupItalic) ? BST_INDETERMINATE : common.italic ? BST_CHECKED : BST_UNCHECKED);
    boldBox.SetCheck(!(m & TextChip::GroupBold) ? BST_INDETERMINATE : common.bold ? BST_CHECKED : BST_UNCHECKED);
    if (m & TextChip::GroupFace) {
        // Only the display falls back. SetCurSel sends no selection notice, so common.face keeps
        // the name of a font that is not installed. If the fallback is missing too, item is CB_ERR
        // (-1) and nothing is selected.
        int item = fontBox.FindStringExact(-1, common.face.c_str());
        if (item == CB_ERR)
            item = fontBox.FindStringExact(-1, kFallbackFace);
        fontBox.SetCurSel(item);
    } else {
        fontBox.SetCurSel(-1);
    }
    showNumber(sizeBox, TextChip::GroupSize, common.size);
    showNumber(spacingBox, TextChip::GroupCharSpace, common.charSpace);
    showNumber(leadingBox, TextChip::GroupLeading, common.leading);
    displayReady = 1;
}

void EditAttrStringDlg::applyChange(const TextChip &change)
{
    // common takes the change in every case. With several objects the editor is disabled and holds
    // no text, and common is what carries the change to OnOK.
    common.applySet(change);
    if (displayReady)
        editor.applyToSelection(change);
}

// ---- the state block ----------------------------------------------------------------------

bool EditAttrStringDlg::setStateData(const void *data, int size)
{
    // Unpacked into a local first, so a block that is refused leaves the members as they were.
    V::State s;
    if (!V::unpackState(static_cast<const uint8_t *>(data), size, s))
        return false;
    common = s.attributes;
    background = s.background;
    showAll = s.showAll;
    objectAlignment = s.objectAlignment;
    vertical = s.vertical;
    return true;
}

int EditAttrStringDlg::stateDataSize() { return V::kStateSize; }

bool EditAttrStringDlg::getStateData(void *destination, int size)
{
    // Only the exact size is accepted, and the destination must have room for kStateSize bytes.
    if (size != V::kStateSize)
        return false;
    V::State s;
    s.attributes = common;
    s.background = background;
    s.showAll = showAll;
    s.objectAlignment = objectAlignment;
    s.vertical = vertical;
    V::packState(s, static_cast<uint8_t *>(destination));
    return true;
}

void EditAttrStringDlg::OnDestroy()
{
    FResizeDialog::OnDestroy();
    for (HBITMAP b : buttonPictures)
        ::DeleteObject(b);
    buttonPictures.clear();
    // The window handle is still valid during WM_DESTROY, so the rectangle can be read here. This
    // runs after Cancel as well as after OK.
    RECT r;
    GetWindowRect(&r);
    lastRect = RECT{r.left, r.top, r.right - 1, r.bottom - 1};
    lastRectValid = true;
    // Sized first, because getStateData refuses any other size.
    heldState.resize(V::kStateSize);
    getStateData(heldState.data(), V::kStateSize);
}

// ---- OK ---------------------------------------------------------------------------------------

void EditAttrStringDlg::OnOK()
{
    const bool textMode = mode == kTextTemplate;
    // -1: the objects keep their own.
    int32_t alignment = -1, direction = -1;
    if (textMode) {
        alignment = 0; // the paragraphs carry it
    } else {
        const struct {
            int id, value;
        } buttons[] = {{IDC_ATTR_JUSTIFY, 3}, {IDC_ATTR_CENTRE, 1}, {IDC_ATTR_RIGHT, 2}, {IDC_ATTR_LEFT, 0}};
        // The first checked button wins, as alignment is no longer negative after it. With none
        // checked it stays -1.
        for (const auto &b : buttons)
            if (alignment < 0 && IsDlgButtonChecked(b.id) == BST_CHECKED)
                alignment = b.value;
    }
    if (IsDlgButtonChecked(IDC_ATTR_VERTICAL) == BST_CHECKED)
        direction = 3;
    else if (IsDlgButtonChecked(IDC_ATTR_HORIZONTAL) == BST_CHECKED)
        direction = 0;

    const int texts = list ? list->count : 0;
    // One text, or none, is rebuilt from the characters in the editor. Several texts are rebuilt
    // from common alone.
    if (texts <= 1) {
        AttrString *first = textAt(list, 0);
        editor.propagateAlignment();
        AttrString *edited = attrStringFromChips(
            editor.text, textMode, alignment >= 0 ? alignment : first ? first->alignment : 0,
            direction >= 0 ? direction : first ? first->direction : 0, first);
        if (list) {
            list->removeAll();
            list->append(edited);
        } else {
            // Without a list nobody takes over the new object.
            delete edited;
        }
    } else {
        // The items are made once, used for every copy and deleted on both ways out, so the copies
        // must not keep pointers to them.
        QZ::Array<QZ::FStroke::Fat *> items;
        try {
            itemsFromAttributes(common, textMode, items);
            QZ::Array<QZ::FStroke::Base *> copies(texts);
            // All copies are made before the list is touched. If the third of five fails, the two
            // finished ones are deleted and the list still holds its old pointers.
            try {
                for (int i = 0; i < texts; ++i)
                    copies.append(withAttributeItems(*textAt(list, i), items, common.mask, textMode, alignment,
                                                     direction));
            } catch (...) {
                for (QZ::FStroke::Base *c : copies)
                    delete c;
                throw;
            }
            for (int i = 0; i < texts; ++i)
                (*list)[i] = copies[i];
        } catch (...) {
            items.deleteAll();
            throw;
        }
        items.deleteAll();
    }
    FResizeDialog::OnOK();
}

int32_t editTextAttributes(QZ::Array<QZ::FStroke::Base *> *list, bool isText)
{
    // Must come before the next line, as the constructor passes mode to the base class as the
    // template.
    EditAttrStringDlg::mode = isText ? EditAttrStringDlg::kTextTemplate : EditAttrStringDlg::kShapeTemplate;
    EditAttrStringDlg dialog(AfxGetMainWnd());
    dialog.list = list;
    // Must come before DoModal, because OnInitDialog and fill read these flags.
    dialog.useMode(isText);
    return dialog.DoModal() == IDOK ? 0x8001 : 0x8000;
}

void EditAttrStringDlg::useMode(bool isText)
{
    multiLine = isText ? 1 : 0;
    // Besides showing the paragraph alignment, this flag decides whether the alignment buttons
    // follow the editor's selection or the object's own value.
    alignmentShown = isText ? 1 : 0;
    underlineShown = edgeShown = shadowShown = isText ? 0 : 1;
    sizeShown = leadingShown = isText ? 1 : 0;
    title.set(isText ? "ﾃｷｽﾄ編集" : "図形文字編集");
}

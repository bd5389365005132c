#include "album/dialogs/EditAttrStringDlg.h"

#include "album/dialogs/TextChipItems.h"
#include "album/dialogs/resource.h"
#include "framework/stroke/AttrString.h"

using QZ::FStroke::AttrString;

namespace {

constexpr UINT kCommandTimer = 0;
constexpr UINT kCommandPeriod = 50;

// The skins in strip order: cut, copy, paste, clear, undo.
const int kSkinControls[] = {IDC_ATTR_CUT, IDC_ATTR_COPY, IDC_ATTR_PASTE, IDC_ATTR_CLEAR, IDC_ATTR_UNDO};

AttrString *firstText(const QZ::Array<QZ::FStroke::Base *> *list)
{
    return list && list->count > 0 ? static_cast<AttrString *>((*list)[0]) : nullptr;
}

} // namespace

UINT EditAttrStringDlg::mode = EditAttrStringDlg::kTextTemplate;

IMPLEMENT_DYNAMIC(EditAttrStringDlg, FResizeDialog)

BEGIN_MESSAGE_MAP(EditAttrStringDlg, FResizeDialog)
ON_WM_PAINT()
ON_WM_TIMER()
ON_COMMAND(IDC_ATTR_SELECT_ALL, onSelectAll)
END_MESSAGE_MAP()

EditAttrStringDlg::EditAttrStringDlg(CWnd *parent) : FResizeDialog(mode, parent)
{
    editor.dialog = this;
    // The dialog paints its skins from its own WM_PAINT.
    paintEnabled = 0;
}

EditAttrStringDlg::~EditAttrStringDlg() = default;

void EditAttrStringDlg::MyCEditTextChip::selectionChanged(int, int) {}

void EditAttrStringDlg::DoDataExchange(CDataExchange *dx)
{
    FResizeDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ATTR_TEXT, editor);
}

BOOL EditAttrStringDlg::OnInitDialog()
{
    AddResizeControl(IDOK, FResizeDialogData::Right);
    AddResizeControl(IDCANCEL, FResizeDialogData::Right);
    AddResizeControl(IDC_ATTR_TEXT,
                     FResizeDialogData::Left | FResizeDialogData::Right | FResizeDialogData::Top |
                         FResizeDialogData::Bottom);
    AddResizeControl(IDC_ATTR_GRIP, FResizeDialogData::Right | FResizeDialogData::Bottom);
    FResizeDialog::OnInitDialog();
    if (!title.isEmpty())
        SetWindowText(title.c_str());

    editor.multiLine = multiLine;
    editor.defaultSize = defaultSize;
    editor.defaultSpacing = defaultSpacing;
    editor.defaultLeading = defaultLeading;
    editor.displayScale = 1.0f;
    editor.limit = limit;
    editor.loadText(firstText(list));
    editor.setSelection(0, -1, false, true);

    ownerWindow = this;
    strip.load(kSkinStrip, kSkinWidth, kSkinHeight, true);
    for (int i = 0; i < 5; ++i)
        if (CWnd *placeholder = GetDlgItem(kSkinControls[i]))
            push(new QZ_CtrlButtonSemi3D(placeholder, strip, i));
    updateCommands();
    SetTimer(kCommandTimer, kCommandPeriod);
    editor.SetFocus();
    return FALSE;
}

LRESULT EditAttrStringDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    relayMessage(message, wParam, lParam);
    return FResizeDialog::WindowProc(message, wParam, lParam);
}

void EditAttrStringDlg::OnPaint()
{
    CPaintDC dc(this);
    paintSkins(&dc);
}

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

void EditAttrStringDlg::onSelectAll() { editor.selectAll(); }

void EditAttrStringDlg::OnTimer(UINT_PTR id)
{
    if (id == kCommandTimer)
        updateCommands();
    Default();
}

void EditAttrStringDlg::updateCommands()
{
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

void EditAttrStringDlg::OnOK()
{
    AttrString *first = firstText(list);
    // The text's paragraphs have their alignment in every character; the
    // object's alignment is left to them (0).
    const bool textMode = mode == kTextTemplate;
    editor.propagateAlignment();
    const int32_t alignment = textMode ? 0 : first ? first->alignment : 0;
    AttrString *edited = attrStringFromChips(editor.text, textMode, alignment, first ? first->direction : 0, first);
    if (list) {
        list->removeAll();
        list->append(edited);
    } else {
        delete edited;
    }
    FResizeDialog::OnOK();
}

int32_t editTextAttributes(QZ::Array<QZ::FStroke::Base *> *list, bool isText)
{
    if (list && list->count > 1)
        return 0x8000;
    EditAttrStringDlg::mode = isText ? EditAttrStringDlg::kTextTemplate : EditAttrStringDlg::kShapeTemplate;
    EditAttrStringDlg dialog(AfxGetMainWnd());
    dialog.list = list;
    dialog.multiLine = isText ? 1 : 0;
    dialog.alignmentShown = isText ? 1 : 0;
    dialog.title.set(isText ? "ﾃｷｽﾄ編集" : "図形文字編集");
    return dialog.DoModal() == IDOK ? 0x8001 : 0x8000;
}

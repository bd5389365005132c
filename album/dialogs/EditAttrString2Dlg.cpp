/*
 * Runs a modal text editor over a copy of the caller's strings. OnInitDialog fills the copy, the
 * drop-down list and the edit; a choice in the list stores the shown text under the old index
 * before it loads the new string, and OnOK stores the last one and writes the copy back. Because
 * index ties the edit to its string, it must change only after the shown text is stored. A 50 ms
 * timer, stopped before the dialog closes, keeps the buttons in step with the selection, the
 * clipboard and the undo state.
 */
#include "album/dialogs/EditAttrString2Dlg.h"

#include "album/dialogs/CDialogTeikeiku.h"
#include "album/dialogs/TextAttrValues.h"
#include "album/dialogs/TextFileInsert.h"
#include "album/dialogs/resource.h"
#include "controls/SpecialFolders.h"
#include "framework/stroke/TextAttrSet.h"

#include <cstdio>
#include <string>

namespace {

constexpr UINT kCommandTimer = 0;
constexpr UINT kCommandPeriod = 50;

const int kSkinControls[] = {IDC_ATTR_CUT, IDC_ATTR_COPY, IDC_ATTR_PASTE, IDC_ATTR_CLEAR, IDC_ATTR_UNDO};

// The folder of this dialog's text-file dialog, for the whole run: the
// user's documents folder until a file is chosen.
std::string &rememberedFolder()
{
    static std::string folder;
    return folder;
}

} // namespace

IMPLEMENT_DYNAMIC(EditAttrString2Dlg, FResizeDialog)

BEGIN_MESSAGE_MAP(EditAttrString2Dlg, FResizeDialog)
ON_WM_TIMER()
ON_CBN_SELCHANGE(IDC_INSERT_CHOOSER, onChosen)
ON_BN_CLICKED(IDC_ATTR_SELECT_ALL, onSelectAll)
ON_BN_CLICKED(IDC_ATTR_INSERT_FILE, onInsertFile)
ON_BN_CLICKED(IDC_ATTR_INSERT_PHRASE, onInsertPhrase)
ON_COMMAND_RANGE(IDC_ATTR_CUT, IDC_ATTR_CLEAR, onEditCommand)
ON_COMMAND(IDC_ATTR_UNDO, onUndo)
END_MESSAGE_MAP()

EditAttrString2Dlg::EditAttrString2Dlg(QZ::Array<QZ::String> *s, QZ::FStroke::TextAttrSet *a, CWnd *parent)
    : FResizeDialog(IDD, parent), strings(s), attributes(a), edited(0, 16)
{
    paintEnabled = 1;
}

void EditAttrString2Dlg::DoDataExchange(CDataExchange *dx)
{
    FResizeDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ATTR_TEXT, edit);
    DDX_Control(dx, IDC_INSERT_CHOOSER, chooser);
}

BOOL EditAttrString2Dlg::OnInitDialog()
{
    // A folder left by an earlier dialog of this run is kept; the documents folder only fills an
    // empty one.
    if (rememberedFolder().empty()) {
        CString documents;
        getMyDocumentsFolder(documents);
        rememberedFolder() = static_cast<const char *>(documents);
    }
    AddResizeControl(IDOK, FResizeDialogData::Right);
    AddResizeControl(IDCANCEL, FResizeDialogData::Right);
    AddResizeControl(IDC_ATTR_TEXT,
                     FResizeDialogData::Left | FResizeDialogData::Right | FResizeDialogData::Top |
                         FResizeDialogData::Bottom);
    AddResizeControl(IDC_INSERT_CHOOSER, FResizeDialogData::Left | FResizeDialogData::Right);
    AddResizeControl(IDC_ATTR_GRIP, FResizeDialogData::Right | FResizeDialogData::Bottom);
    ownerWindow = this;
    strip.load(kSkinStrip, kSkinWidth, kSkinHeight, true);
    // edit and chooser are attached through DoDataExchange during the base's initialisation, so
    // they are used only from here on.
    FResizeDialog::OnInitDialog();
    for (int i = 0; i < 5; ++i)
        if (CWnd *placeholder = GetDlgItem(kSkinControls[i]))
            push(new QZ_CtrlButtonSemi3D(placeholder, strip, i));

    index = 0;
    if (strings)
        for (const QZ::String &s : *strings)
            edited.append(s);
    // The labels go in by the order of edited, because onChosen takes a position in the list as an
    // index into it.
    for (const QZ::String &s : edited)
        chooser.AddString(TextAttrValues::listLabel(s.c_str()).c_str());
    if (edited.count > 0) {
        edit.SetWindowText(edited[0].c_str());
        chooser.SetCurSel(0);
    }
    // OK starts greyed; the first timer tick that finds text in the edit enables it.
    if (CWnd *ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    SetTimer(kCommandTimer, kCommandPeriod);
    return TRUE;
}

CString EditAttrString2Dlg::shownText()
{
    CString text;
    edit.GetWindowText(text);
    return text;
}

LRESULT EditAttrString2Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The skin buttons' base gets each message first, before a handler of the dialog can use it
    // up.
    relayMessage(message, wParam, lParam);
    return FResizeDialog::WindowProc(message, wParam, lParam);
}

void EditAttrString2Dlg::onChosen()
{
    const int item = chooser.GetCurSel();
    // No selection gives -1, which leaves the edit and index as they are.
    if (item < 0 || item >= edited.count)
        return;
    if (index >= 0 && index < edited.count)
        edited[index] = QZ::String(shownText());
    index = item;
    edit.SetWindowText(edited[index].c_str());
}

void EditAttrString2Dlg::OnOK()
{
    KillTimer(kCommandTimer);
    if (edited.count > 0) {
        // index is in range here: it starts at 0 and onChosen sets it only to checked positions.
        edited[index] = QZ::String(shownText());
        // The attributes are not to be applied to the replaced text.
        if (attributes)
            attributes->chip.mask = 0;
    } else {
        edited.append(QZ::String(shownText()));
    }
    if (strings) {
        for (int i = 0; i < edited.count; ++i) {
            // An existing string is overwritten in place and the rest are appended: a list of two
            // gets both back, an empty list grows by one.
            if (i < strings->count)
                (*strings)[i] = edited[i];
            else
                strings->append(edited[i]);
        }
    }
    FResizeDialog::OnOK();
}

void EditAttrString2Dlg::OnCancel()
{
    KillTimer(kCommandTimer);
    FResizeDialog::OnCancel();
}

void EditAttrString2Dlg::onEditCommand(UINT id)
{
    // The array follows the order of the control ids, which must stay consecutive: IDC_ATTR_CUT +
    // 2 gives WM_PASTE.
    static const UINT messages[] = {WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR};
    edit.SendMessage(messages[id - IDC_ATTR_CUT]);
    edit.SetFocus();
}

void EditAttrString2Dlg::onUndo()
{
    edit.SendMessage(EM_UNDO);
    edit.SetFocus();
}

void EditAttrString2Dlg::onSkinClicked(int id)
{
    if (id == IDC_ATTR_UNDO)
        onUndo();
    else if (id >= IDC_ATTR_CUT && id <= IDC_ATTR_CLEAR)
        onEditCommand(static_cast<UINT>(id));
}

void EditAttrString2Dlg::OnTimer(UINT_PTR id)
{
    if (id == kCommandTimer) {
        int start = 0, end = 0;
        edit.GetSel(start, end);
        // Cut, copy and clear need a selection; paste and undo replace this answer with their own
        // tests.
        const bool selection = start != end;
        for (int i = 0; i < count; ++i) {
            QZ_Ctrl *skin = skins[i];
            bool offered = selection;
            if (skin->controlId() == IDC_ATTR_PASTE)
                offered = ::IsClipboardFormatAvailable(CF_TEXT) != 0;
            else if (skin->controlId() == IDC_ATTR_UNDO)
                offered = edit.SendMessage(EM_CANUNDO) != 0;
            const uint8_t on = offered ? 1 : 0;
            // Redrawn only on a change, as a redraw at each tick, twenty a second, would flicker.
            if (skin->enabled != on) {
                skin->enabled = on;
                skin->redraw();
            }
        }
        const bool text = edit.GetWindowTextLength() > 0;
        for (int control : {IDOK, IDC_ATTR_SELECT_ALL})
            if (CWnd *w = GetDlgItem(control))
                w->EnableWindow(text);
    }
    Default();
}

void EditAttrString2Dlg::onSelectAll()
{
    edit.SetSel(0, -1);
    edit.SendMessage(EM_SCROLLCARET);
    edit.SetFocus();
}

void EditAttrString2Dlg::onInsertPhrase()
{
    CDialogTeikeiku phrases(this);
    // An empty phrase would delete the selection, since ReplaceSel puts its text in the
    // selection's place.
    if (phrases.DoModal() == IDOK && !phrases.result.isEmpty()) {
        edit.ReplaceSel(phrases.result.c_str(), TRUE);
        edit.SetFocus();
    }
}

void EditAttrString2Dlg::onInsertFile()
{
    insertTextFile(*this, rememberedFolder(), [this](const std::string &text) {
        // Unchanged: CR LF line ends stay line breaks of the edit.
        edit.ReplaceSel(text.c_str(), TRUE);
    });
    edit.SetFocus();
}

bool insertPlainText(QZ::Array<QZ::String> *strings, QZ::FStroke::TextAttrSet *attributes)
{
    EditAttrString2Dlg dialog(strings, attributes, AfxGetMainWnd());
    return dialog.DoModal() == IDOK;
}

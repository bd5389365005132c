/*
 * Edits a list of phrases held twice, as strings in an array and as rows of a list box, with the
 * row number as the common index. Opening fills the array from the first phrase file that can be
 * read and then the rows from the array. Adding, updating and deleting change both sides and then
 * write the whole array to the user copy, whichever file it was read from. Closing with OK copies
 * the selected phrase into the result.
 */
#include "album/dialogs/CDialogTeikeiku.h"

#include "album/dialogs/PhraseFile.h"
#include "album/dialogs/resource.h"
#include "controls/SpecialFolders.h"
#include "framework/core/QZGlobal.h"

#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CDialogTeikeiku, CDialog)

BEGIN_MESSAGE_MAP(CDialogTeikeiku, CDialog)
ON_BN_CLICKED(IDC_PHRASE_ADD, onAdd)
ON_BN_CLICKED(IDC_PHRASE_DELETE, onDelete)
ON_BN_CLICKED(IDC_PHRASE_UPDATE, onUpdate)
ON_LBN_SELCHANGE(IDC_PHRASE_LIST, onRowChosen)
ON_LBN_DBLCLK(IDC_PHRASE_LIST, onRowTaken)
ON_EN_CHANGE(IDC_PHRASE_EDIT, onTextEdited)
END_MESSAGE_MAP()

namespace {

constexpr int kPhraseFileStep = 1000;
const char kFileName[] = "teikeiku.lst";

// The edit's text, at most max bytes.
CString editText(CEdit &edit, int max)
{
    CString text;
    // One byte more than max, for the terminating zero that GetWindowText writes.
    std::string buffer(static_cast<size_t>(max) + 1, '\0');
    edit.GetWindowText(&buffer[0], max + 1);
    text = buffer.c_str();
    return text;
}

} // namespace

// Zeroing savePath matters: the bounded copy in OnInitDialog leaves the last byte alone and relies
// on it as terminator.
CDialogTeikeiku::CDialogTeikeiku(CWnd *parent) : CDialog(IDD, parent), phrases(0, kPhraseFileStep), savePath() {}

CString CDialogTeikeiku::userCopyPath()
{
    CString folder;
    getAppDataFolder(folder);
    return folder + kFileName;
}

CString CDialogTeikeiku::oldUserCopyPath()
{
    CString folder;
    getAppDataFolder(folder);
    // Without the separator the file name runs on from the folder's own name: a folder ending in
    // "\Album\" gives "\Albumteikeiku.lst", next to that folder instead of in it.
    if (folder.GetLength() > 0 && folder[folder.GetLength() - 1] == '\\')
        folder = folder.Left(folder.GetLength() - 1);
    return folder + kFileName;
}

CString CDialogTeikeiku::shippedCopyPath()
{
    char folder[260];
    getModuleFolder(folder);
    return CString(folder) + "env\\" + kFileName;
}

void CDialogTeikeiku::DoDataExchange(CDataExchange *dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDCANCEL, cancelButton);
    DDX_Control(dx, IDOK, okButton);
    DDX_Control(dx, IDC_PHRASE_UPDATE, updateButton);
    DDX_Control(dx, IDC_PHRASE_LIST, list);
    DDX_Control(dx, IDC_PHRASE_EDIT, edit);
    DDX_Control(dx, IDC_PHRASE_DELETE, deleteButton);
    DDX_Control(dx, IDC_PHRASE_ADD, addButton);
}

BOOL CDialogTeikeiku::OnInitDialog()
{
    CDialog::OnInitDialog();
    okButton.EnableWindow(FALSE);
    updateButton.EnableWindow(FALSE);
    addButton.EnableWindow(FALSE);
    deleteButton.EnableWindow(FALSE);
    // This limits typing only; SetWindowText can still put a longer phrase from the file here,
    // which is why the handlers read up to 3000 bytes.
    edit.LimitText(500);

    const CString user = userCopyPath();
    std::strncpy(savePath, user, sizeof savePath - 1);
    phrases.removeAll();
    // The user copy, then the name an earlier version wrote it under, then
    // the shipped copy.
    if (!PhraseFile::read(savePath, phrases) && !PhraseFile::read(oldUserCopyPath(), phrases))
        PhraseFile::read(shippedCopyPath(), phrases);
    // Rows are added in array order, and the handlers use a row number directly as an index into
    // phrases, so the list box must not sort.
    for (const QZ::String &p : phrases)
        list.AddString(p.c_str());
    return TRUE;
}

void CDialogTeikeiku::save()
{
    // An empty string means success; otherwise it is the message to show.
    const std::string failure = PhraseFile::save(savePath, phrases);
    if (!failure.empty())
        QZ::QZGlobal::showMessage(failure.c_str());
}

void CDialogTeikeiku::showRow(int row)
{
    list.SetCurSel(row);
    list.SetTopIndex(row);
}

void CDialogTeikeiku::onRowChosen()
{
    const int row = list.GetCurSel();
    // GetCurSel returns -1 when no row is selected.
    const bool chosen = row >= 0 && row < phrases.count;
    if (chosen) {
        edit.SetWindowText(phrases[row].c_str());
        const int end = edit.GetWindowTextLength();
        edit.SetSel(end, end);
        edit.SendMessage(EM_SCROLLCARET);
        edit.SetFocus();
    }
    updateButton.EnableWindow(chosen);
    deleteButton.EnableWindow(chosen);
}

void CDialogTeikeiku::onTextEdited()
{
    const bool text = edit.GetWindowTextLength() > 0;
    okButton.EnableWindow(text);
    updateButton.EnableWindow(text);
    addButton.EnableWindow(text);
}

void CDialogTeikeiku::onAdd()
{
    const CString text = editText(edit, 3000);
    if (text.IsEmpty())
        return;
    const int row = list.AddString(text);
    phrases.append(QZ::String(text));
    save();
    showRow(row);
}

void CDialogTeikeiku::onDelete()
{
    const int row = list.GetCurSel();
    if (row < 0 || row >= phrases.count)
        return;
    // Deleting the selected row leaves none selected, so a second click stops at the check above.
    list.DeleteString(static_cast<UINT>(row));
    phrases[row].~String();
    phrases.removeAt(row);
    edit.SetWindowText("");
    save();
}

void CDialogTeikeiku::onUpdate()
{
    const CString text = editText(edit, 3000);
    const int row = list.GetCurSel();
    // Any text in the edit enables the update button, so there may be no selected row here.
    if (text.IsEmpty() || row < 0 || row >= phrases.count)
        return;
    phrases[row] = QZ::String(text);
    // A list box cannot change a row's text in place, so the row is replaced at the same index.
    // That drops the selection, which showRow() restores.
    list.DeleteString(static_cast<UINT>(row));
    list.InsertString(row, text);
    showRow(row);
    save();
}

void CDialogTeikeiku::onRowTaken()
{
    const int row = list.GetCurSel();
    if (row < 0 || row >= phrases.count)
        return;
    edit.SetWindowText(phrases[row].c_str());
    OnOK();
}

void CDialogTeikeiku::OnOK()
{
    // The stored phrase is taken, not the edit's text: words typed but neither added nor updated
    // are not returned.
    const int row = list.GetCurSel();
    if (row >= 0 && row < phrases.count)
        result = phrases[row];
    CDialog::OnOK();
}

void CDialogTeikeiku::OnCancel() { CDialog::OnCancel(); }

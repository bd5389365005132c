#pragma once
// The "文字編集" dialog: the plain text of one or more strings of a text the
// drawing tools make or re-enter, in a standard multi-line edit, one string
// at a time chosen from a drop-down list; set phrases and text files are
// inserted at the caret, and five skin buttons cut, copy, paste, clear and
// undo. The strings are edited in a copy of their own: the caller's list
// takes them only on OK.
#include "album/dialogs/QZ_Ctrl.h"
#include "album/dialogs/SkinImage.h"
#include "controls/FResizeDialog.h"
#include "framework/core/Array.h"
#include "framework/core/String.h"

namespace QZ {
namespace FStroke {
class TextAttrSet;
}
} // namespace QZ

class EditAttrString2Dlg : public FResizeDialog, public QZ_CtrlMother {
    DECLARE_DYNAMIC(EditAttrString2Dlg)
public:
    enum { IDD = 641 }; // IDD_INSERT_TEXT
    enum : int { kSkinStrip = 6027, kSkinWidth = 19, kSkinHeight = 18 };

    EditAttrString2Dlg(QZ::Array<QZ::String> *strings, QZ::FStroke::TextAttrSet *attributes, CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The shown text into its string (or a new one for an empty list); the
    // edited strings into the caller's list.
    void OnOK() override;
    void OnCancel() override;
    void onSkinClicked(int controlId) override;

    QZ::Array<QZ::String> *strings; // the caller's
    QZ::FStroke::TextAttrSet *attributes; // the caller's
    QZ::Array<QZ::String> edited;   // the strings as edited so far
    int32_t index = 0;
    SkinStrip strip;
    CEdit edit;
    CComboBox chooser;

protected:
    void OnTimer(UINT_PTR id);
    void onChosen();
    void onSelectAll();
    void onInsertFile();
    void onInsertPhrase();
    void onEditCommand(UINT id);
    void onUndo();

private:
    CString shownText();

    DECLARE_MESSAGE_MAP()
};

// Runs the dialog over the strings: true after OK (one string replaced, and
// the attributes' mask cleared, or one appended to an empty list).
bool insertPlainText(QZ::Array<QZ::String> *strings, QZ::FStroke::TextAttrSet *attributes);

#pragma once
// The "文字ツール" dialog over the text of one text object or shape text:
// the attributed character editor with the skin buttons cut, copy, paste,
// clear and undo; OK turns the edited characters into a new text attribute
// in the caller's list. (So far its least form: the attribute controls and
// the effect pickers come with the rest of the text dialogs.)
#include "album/dialogs/CEditTextChip.h"
#include "album/dialogs/QZ_Ctrl.h"
#include "album/dialogs/SkinImage.h"
#include "controls/FResizeDialog.h"
#include "framework/core/String.h"

#include <cstdint>

namespace QZ {
namespace FStroke {
class Base;
}
} // namespace QZ

class EditAttrStringDlg : public FResizeDialog, public QZ_CtrlMother {
    DECLARE_DYNAMIC(EditAttrStringDlg)
public:
    // The editor of the dialog, told when its selection moves.
    class MyCEditTextChip : public CEditTextChip {
    public:
        void selectionChanged(int anchor, int caret) override;
        EditAttrStringDlg *dialog = nullptr;
    };

    // Templates: shape text and text.
    enum : UINT { kShapeTemplate = 174, kTextTemplate = 175 };
    // The skins' strip: five 19 x 18 icons over their alpha band.
    enum : int { kSkinStrip = 6027, kSkinWidth = 19, kSkinHeight = 18 };

    // The template of the next dialog made (editTextAttributes sets it).
    static UINT mode;

    explicit EditAttrStringDlg(CWnd *parent = nullptr);
    ~EditAttrStringDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The list's text attribute replaced by one made from the editor.
    void OnOK() override;
    void onSkinClicked(int controlId) override;

    // The text attributes being edited (AttrString pointers), not owned.
    QZ::Array<QZ::FStroke::Base *> *list = nullptr;
    QZ::String title;
    uint8_t multiLine = 0;
    uint8_t alignmentShown = 0;
    int32_t limit = 1000;
    float defaultSize = 30.0f, defaultSpacing = 0.0f, defaultLeading = 10.0f;
    SkinStrip strip;
    MyCEditTextChip editor;

protected:
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void onSelectAll();

private:
    // Which commands the editor offers now, on the skins, "すべて選択" and OK.
    void updateCommands();

    DECLARE_MESSAGE_MAP()
};

// Runs the dialog over the list's text attribute: text mode (dialog 175,
// multi-line, "ﾃｷｽﾄ編集") or shape mode (174, one line, "図形文字編集").
// 0x8001 after OK with the list holding the new attribute (the caller owns
// it; the one before is neither changed nor deleted), 0x8000 otherwise with
// the list unchanged. Several attributes at once wait for the attribute
// controls: 0x8000.
int32_t editTextAttributes(QZ::Array<QZ::FStroke::Base *> *list, bool isText);

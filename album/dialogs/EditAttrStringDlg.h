#pragma once
// The "文字ツール" dialog over the text of page objects: the attributed
// character editor as its text field, the controls of the common attributes
// (face, size, spacing, line spacing, colour, opacity, italic, bold; in text
// mode the paragraph alignment, in shape mode the edge, underline and shadow
// sample boxes with their menus), the writing direction, the text field's
// background and display, the set phrases and text files, and the skin
// buttons cut, copy, paste, clear and undo. OK turns the edited characters
// (or, for several objects at once, the changed attributes) into new text
// attributes in the caller's list.
#include "album/dialogs/CEditTextChip.h"
#include "album/dialogs/CRGBButton.h"
#include "album/dialogs/QZ_Ctrl.h"
#include "album/dialogs/SkinImage.h"
#include "album/dialogs/TextAttrValues.h"
#include "controls/FCustomSimpleSlider.h"
#include "controls/FResizeDialog.h"
#include "framework/core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QZ {
namespace FStroke {
class AttrString;
class Base;
} // namespace FStroke
} // namespace QZ

class EditAttrStringDlg : public FResizeDialog, public QZ_CtrlMother {
    DECLARE_DYNAMIC(EditAttrStringDlg)
public:
    // The editor of the dialog: a moved selection shows its attributes.
    class MyCEditTextChip : public CEditTextChip {
    public:
        void selectionChanged(int anchor, int caret) override;
        EditAttrStringDlg *dialog = nullptr;
    };

    // The pop-up of a sample box: "なし", the presets, "色...".
    class SubMenu : public CMenu {
    public:
        SubMenu(const QZ::FStroke::TextChip &common, TextAttrValues::Effect effect);
        TextAttrValues::Effect effect;
    };

    // Templates: shape text and text.
    enum : UINT { kShapeTemplate = 174, kTextTemplate = 175 };
    // The skins' strip: five 19 x 18 icons over their alpha band.
    enum : int { kSkinStrip = 6027, kSkinWidth = 19, kSkinHeight = 18 };

    // The template of the next dialog made (editTextAttributes sets it).
    static UINT mode;

    explicit EditAttrStringDlg(CWnd *parent = nullptr);
    ~EditAttrStringDlg() override;
    // The flags and title of text mode (multi-line, the alignment buttons)
    // or shape mode (one line, the effect boxes, no size or line spacing).
    void useMode(bool isText);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;
    // The list's text attributes replaced by new ones (Part of editing page
    // objects), then the dialog ends with OK.
    void OnOK() override;
    void onSkinClicked(int controlId) override;

    // The 240-byte state of the resizable dialog's protocol.
    bool setStateData(const void *data, int size) override;
    int stateDataSize() override;
    bool getStateData(void *destination, int size) override;

    // The colour choice dialog over the colour; true (and the colour
    // replaced) after OK.
    virtual bool pickColour(QZ::WRGBColor &colour);

    // The common attributes shown in the controls, and applied (as far as
    // the record's mask goes) to them and, while the controls show them, to
    // the editor's selection.
    void showAttributes();
    void applyChange(const QZ::FStroke::TextChip &change);
    // The dialog's controls filled from the list (at opening and by
    // "初期設定").
    void fill();

    // The text attributes being edited (AttrString pointers), not owned.
    QZ::Array<QZ::FStroke::Base *> *list = nullptr;
    QZ::FStroke::TextChip opening;
    QZ::FStroke::TextChip common;
    uint32_t background = 0xFFFFFF;
    uint8_t showAll = 1;
    int32_t objectAlignment = 0;
    uint8_t vertical = 0;
    QZ::String title;
    uint8_t multiLine = 0;
    uint8_t alignmentShown = 0;
    uint8_t underlineShown = 0, edgeShown = 0, shadowShown = 0;
    uint8_t sizeShown = 1, leadingShown = 1;
    int32_t limit = 1000;
    float defaultSize = 30.0f, defaultSpacing = 0.0f, defaultLeading = 10.0f;
    SkinStrip strip;
    MyCEditTextChip editor;
    // The last window rectangle (when valid) and the state it closed with,
    // for a dialog object that is run again.
    RECT lastRect = {0, 0, 0, 0};
    bool lastRectValid = false;
    std::vector<uint8_t> heldState;
    std::unique_ptr<SubMenu> menu;
    std::vector<HBITMAP> buttonPictures;
    uint8_t displayReady = 0;

    CComboBox fontBox, sizeBox, spacingBox, leadingBox;
    CRGBButton colourButton;
    CEdit opacityEdit;
    FCustomSimpleSlider opacitySlider;
    CButton italicBox, boldBox;

protected:
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void OnLButtonDown(UINT flags, CPoint p);
    void onItalic();
    void onBold();
    void onFontChosen();
    void onFontTyped();
    void onSizeTyped();
    void onSpacingTyped();
    void onLeadingTyped();
    void onSizeChosen();
    void onSpacingChosen();
    void onLeadingChosen();
    void onOpacityTyped();
    void onColour();
    void onAlignment(UINT id);
    void onBackground(UINT id);
    void onShowAll();
    void onReset();
    void onSelectAll();
    void onInsertFile();
    void onInsertPhrase();

private:
    // The controls of the direction and (shape mode) the alignment checked
    // from the object's values; the paragraph alignment of the editor's
    // selection on the alignment buttons (text mode).
    void showDirection(bool known, int direction);
    void showParagraphAlignment();
    void showNumber(CComboBox &box, int32_t group, float pixels);
    // A preset chosen in the list: its value into the box, then its typing.
    void takePreset(CComboBox &box, void (EditAttrStringDlg::*typed)());
    void paintSampleBoxes(CDC *dc);
    void updateCommands();
    bool effectShown(TextAttrValues::Effect effect) const;
    // The effect's sample box in client coordinates; false when not shown.
    bool effectBox(TextAttrValues::Effect effect, RECT &r);
    void runMenuCommand(unsigned command);

    DECLARE_MESSAGE_MAP()
};

// Runs the dialog over the list's text attributes: text mode (dialog 175,
// multi-line, "ﾃｷｽﾄ編集") or shape mode (174, one line, "図形文字編集").
// 0x8001 after OK with the list holding the new attributes (the caller owns
// them; the ones before are neither changed nor deleted), 0x8000 otherwise
// with the list unchanged.
int32_t editTextAttributes(QZ::Array<QZ::FStroke::Base *> *list, bool isText);

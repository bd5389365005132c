#pragma once
#include "mail/skin/Obj.h"
#include "mail/skin/SkinPlane8.h"
#include "mail/skin/TextChip.h"

#include <cstdint>
#include <memory>

namespace QZ {
namespace FWindow {

class Bitmap;
class CodeMap;
class TextAttr;

// The skin's one-line text entry (type 0x1002): character cells with a
// selection, a blinking caret on the window's tick, one level of undo (a
// second undo redoes), the clipboard (CF_TEXT beside the private format
// "QZCEditTextChip", whose characters keep every attribute), a maximum
// length, an input filter and a password mode. Its looks (images, text
// attributes, the input filter, the selection and caret colours) come from
// the template root; the text and the editing state are its own.
//
// In password mode the characters show as asterisks, cannot be copied, and
// are never written: the record stores an empty text, so a password cannot
// reach a skin or state file.
class ObjEditText : public Obj {
public:
    // The parts of combo and spin boxes: a template's looks, the text set
    // without notification. The Obj part keeps no copy of the text (it
    // would be written with the record).
    ObjEditText(Obj *templ, Component *parent, const IntRect &rect, const char *text, int32_t maxLength);
    // Body after the Obj part: a sized block of the caret images, the
    // backgrounds, hover, two reserved images and the input filter
    // (references), the two text attributes (a present byte and a record
    // each), the flags byte, the text, layout mask, selection colour and
    // opacity, scroll offset, a word, the maximum length, the caret
    // settings and two words.
    ObjEditText(ARCBase &archive, ObjTable *table);
    ~ObjEditText() override;

    int getType() const override { return TypeObjEditText; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    void keyDown(uint32_t key) override;
    void keyUp(uint32_t) override {}
    void keyChar(uint32_t character) override;
    bool lButtonDown(Point p) override;
    bool lButtonUp(Point p) override;
    bool mouseMove(Point p) override;
    void setFocus() override { hasFocus = true; }
    void killFocus() override { hasFocus = false; }
    void tick() override;
    void resized() override { rebuild(); }
    void draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask) override;
    bool wantsKeys() const override { return hasFocus; }
    void setEnable(bool enable) override;
    bool hasHoverLook() const override;
    // The characters as Shift-JIS; none for an empty text.
    const char *getText() const override;
    // Replaces the whole text (at most the maximum length of characters),
    // selects it all and makes the undo copy equal to it.
    void setText(const char *text, bool notify) override;
    // Called when the selection is set with notification.
    virtual void selectionChanged(int32_t anchor, int32_t caret);

    // Negative positions mean the end of the text.
    void setSelection(int32_t anchor, int32_t caret, bool notify);
    int32_t anchor() const { return chars.anchor; }
    int32_t caret() const { return chars.caret; }
    void copy();
    void cut();
    void paste();
    void undo();
    // The laid-out copy (advances with their spacing) as the edit shows it.
    const TextChipArray &laidOut();

    Ref<Bitmap> background, disabledBackground, hoverImage, reservedImages[2], caretOnImage, caretOffImage;
    Ref<CodeMap> inputFilter;
    std::unique_ptr<TextAttr> textAttr, disabledTextAttr;
    bool keep;
    bool password;
    TextChipArray chars;
    TextChipArray undoCopy;
    TextChip typing;
    int32_t layoutMask;
    WRGBColor selectionColour;
    uint8_t selectionOpacity;
    WRGBColor caretColour;
    uint8_t caretOpacity;
    uint16_t caretWidth;
    int32_t scrollOffset, reservedOffset;
    int32_t caretPhase; // 0 a selection shows, 1 caret on, 2 caret off
    uint32_t phaseStart;
    bool dragging;
    uint16_t pendingLead;
    int32_t maxLength;
    bool hasFocus;
    SkinPlaneSet glyphs;
    SkinPlane8 glyphMask;

private:
    const ObjEditText *root() const;
    // The attribute the text is drawn with: the root's disabled one while
    // disabled in the tree, else its normal one, else size 12.
    void effectiveAttr(TextAttr &out) const;
    // Marks the laid-out copy and the glyph image for rebuilding.
    void rebuild();
    void buildGlyphs();
    void scrollCaretIntoView();
    void rememberForUndo();
    // The end of every edit: the selection (notified), a rebuild, the caret
    // in view, the text-changed handling with ChgText.
    void finishEdit(int32_t anchor, int32_t caret);
    void changed(bool notify);
    bool deleteSelection();
    // Inserts at the position, while the count is below the maximum.
    bool insertAt(int &at, const TextChip &c);
    int positionAt(Point p);
    int32_t contentWidth() const;

    TextChipArray layout_;
    bool layoutDirty_;
    bool glyphsDirty_;
    mutable String textBuffer_;
};

// The characters of the last copy, shared by every text edit of the
// program.
TextChipArray &editCopyBuffer();

} // namespace FWindow
} // namespace QZ

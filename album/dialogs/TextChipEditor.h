#pragma once
// The attributed character editor without its window: the text as character
// records with a selection, its layout into lines, positions and hit tests,
// scrolling targets, and every editing operation (keys, characters, one-level
// undo, attribute changes, insertion). CEditTextChip puts it in a window; the
// few things only a window can do (repaint, move its scroll bars, talk to the
// clipboard, say that the selection moved) are virtual here, and do nothing
// (or keep the values) without one.
//
// Code 13 is a line break that ends a paragraph and carries its alignment;
// code 25 is the end marker, always the last record. User-interface thread
// only.
#include "framework/stroke/TextChip.h"

#include <cstdint>

namespace QZ {
namespace FStroke {
class AttrString;
}
} // namespace QZ

// Character records with a selection (anchor and caret). Allocated for 1000
// records and grown by 1000.
class TextChipSelArray : public QZ::FStroke::TextChipArray {
public:
    TextChipSelArray();
    TextChipSelArray(const TextChipSelArray &) = delete;
    TextChipSelArray &operator=(const TextChipSelArray &) = delete;

    // Deep copies of source's records (and its growth step); the selection
    // is not copied.
    void assign(const TextChipSelArray &source);
    // Destroys every record; the storage stays.
    void clear();
    // Destroys every record and frees the storage.
    void destroy();
    // Exchanges the records and the selections.
    void swapWith(TextChipSelArray &other);

    int32_t anchor = 0;
    int32_t caret = 0;
};

// One laid-out line: its records, where it starts and its extent.
struct TextChipLine {
    int32_t first;   // index of its first record
    int32_t count;   // records, a closing line break or end marker included
    int32_t x;       // left edge in content coordinates
    float height;    // largest character height
    float leading;   // largest scaled line spacing
    float descent;   // largest descent
    float width;
    int32_t reserved;
};

// Where the scroll bars go to show the caret.
struct TextChipScroll {
    bool horizontal;         // the bar is shown
    int32_t horizontalRange; // 0 .. range
    int32_t x;               // new offset
    bool vertical;
    int32_t verticalRange;
    int32_t y;
};

class TextChipEditor {
public:
    static constexpr uint16_t kBreak = 13;
    static constexpr uint16_t kEnd = 25;
    // Extra advance given to breaks and the end marker, and the margin the
    // lines keep on each side of the client area.
    static constexpr int32_t kMarkAdvance = 10;
    static constexpr int32_t kMargin = 20;

    TextChipEditor();
    virtual ~TextChipEditor();
    TextChipEditor(const TextChipEditor &) = delete;
    TextChipEditor &operator=(const TextChipEditor &) = delete;

    // ---- the selection and paragraphs ----------------------------------------------

    // A negative position means the end marker. Sets the typing attributes
    // to those of the selection, places the caret (on lineHint when it is
    // not negative) and scrolls it into view.
    void setSelection(int anchor, int caret, bool notify, bool rememberX, bool atLineEnd = false,
                      int lineHint = -1);
    // The alignment of the paragraphs the range touches: one value, -1 when
    // they differ, 0 when the range starts past the text.
    int paragraphAlignment(int a, int b) const;
    void setParagraphAlignment(int a, int b, int alignment);
    // Every character takes the alignment of the paragraph end after it.
    void propagateAlignment();
    // Called whenever the selection is set with notification.
    virtual void selectionChanged(int anchor, int caret);

    // ---- layout and positions (content coordinates) --------------------------------

    // Rebuilds the laid-out copy and the lines when an edit marked them.
    void relayout();
    void markDirty() { layoutDirty = true; }
    // The lines of the laid-out copy: content width and height.
    void buildLines(float &contentWidth, float &contentHeight);
    int positionAt(int x, int y);
    int positionInLine(int line, int x, bool extend) const;
    int baselineOf(int line) const;
    void caretPosition(int line, int index, bool atLineEnd, int &x, int &y) const;
    // The line holding the position (-1: none) and the caret's point there.
    int lineOfPosition(int index, bool atLineEnd, int &x, int &y) const;
    // The offsets that show the caret (and the bars they need).
    TextChipScroll scrollTarget();
    void ensureCaretVisible();

    // ---- editing ---------------------------------------------------------------------

    // Replaces the text by the attribute's characters (none: empty) and the
    // end marker; undo becomes unavailable.
    void loadText(const QZ::FStroke::AttrString *attr);
    // False (telling the user once per editor) when the array holds the
    // character limit already.
    bool canAdd(const QZ::FStroke::TextChipArray &array);
    void takeSnapshot();
    void resetSnapshot();
    // Exchanges the text and the snapshot: a second undo redoes.
    void undo();
    void deleteSelection();
    void cutSelection();
    void selectAll();
    // Code page 932 bytes up to their terminating zero; CR LF pairs give one
    // break (single-line: none).
    void insertText(const char *bytes);
    // The selected characters take the attributes of the record's mask;
    // characters typed next take the whole record.
    void applyToSelection(const QZ::FStroke::TextChip &attributes);

    // Key codes and character bytes as the window messages carry them.
    void keyDown(int key);
    void keyUp(int key);
    void character(unsigned byte);
    // A press at a client point: with the focus it moves the caret (Shift:
    // extends the selection) and starts a drag; the click that gives the
    // focus only gives it.
    void pressAt(int x, int y, bool hasFocus);
    void dragTo(int x, int y);
    void release() { dragging = false; }

    // ---- clipboard -------------------------------------------------------------------

    // The characters of the last copy or cut of any editor of the process.
    static TextChipSelArray &chipClipboard();
    // The selection into the chip clipboard.
    void copyToChipClipboard() const;
    // The selection as code page 932 bytes with CR LF line breaks and a
    // terminating zero (the length counts it).
    QZ::String selectionText() const;
    // Inserts the chip clipboard's characters with their own attributes in
    // place of the selection; nothing when it is empty.
    void pasteChips();
    virtual void copySelection() {}
    virtual void paste() {}

    // ---- display ---------------------------------------------------------------------

    void setDisplayMask(int32_t mask);
    void setBackground(uint32_t colour);
    // One text colour over the background (COLORREF layout, red in the low
    // byte) at the opacity; selected characters are lightened.
    static uint32_t displayColour(const QZ::WRGBColor &colour, uint16_t opacity, uint32_t background,
                                  bool selected);
    // The scale sizes are shown at: the display scale with every attribute
    // shown, 1.0 otherwise.
    float shownScale() const { return displayMask == -1 ? displayScale : 1.0f; }
    // The client area the lines wrap in (the window keeps it).
    void setClientSize(int width, int height);

    // ---- members ---------------------------------------------------------------------

    uint8_t multiLine = 0;
    int32_t limit = 200;
    float displayScale = 1.0f;
    float defaultSize = 30.0f;
    float defaultSpacing = 0.0f;
    float defaultLeading = 10.0f;
    TextChipSelArray text;
    QZ::FStroke::TextChipArray laid;
    QZ::Array<TextChipLine> lines;
    TextChipSelArray snapshot;
    QZ::FStroke::TextChip typing;
    int32_t displayMask = -1;
    uint32_t background = 0xFFFFFF;
    uint8_t undoAvailable = 0;
    uint8_t dragging = 0;
    uint8_t shiftHeld = 0;
    uint8_t ctrlHeld = 0;
    int32_t rememberedX = 0, rememberedY = 0;
    int32_t caretX = 0, caretY = 0;
    uint32_t caretTick = 0;
    int32_t caretLine = -1;
    uint8_t caretShown = 0;
    int32_t pendingLead = 0;
    uint8_t limitMessage = 1;
    uint8_t layoutDirty = 1;

    int32_t clientWidth = 0, clientHeight = 0;
    int32_t scrollX = 0, scrollY = 0;

protected:
    // Shows the changed text; the window paints it.
    virtual void repaint() {}
    // Moves the view to the offsets; the window also sets its bars and
    // scrolls its contents.
    virtual void applyScroll(const TextChipScroll &target);

private:
    // The smaller and larger of two positions, a negative one the end marker.
    void paragraphRange(int a, int b, int &lo, int &hi) const;
    void appendEndMarker();
    // Removes the selection after a snapshot: the smaller position.
    int replaceSelection();
    // After a change of the text: lines again, the caret at the position.
    void placeAfterEdit(int position);
    void upDown(bool up);
    void moveLeftRight(bool right);
    void insertCharacter(uint16_t code);
};

#pragma once
#include "framework/core/Array.h"
#include "framework/core/String.h"

#include <cstdint>

namespace QZ {
class ARCBase;
}

// The decorated text document: the body of a mail. A flat sequence of items
// (characters, paragraph ends, rules, pictures, merge fields, pictographs),
// each paired with a shared character attribute or none, the last always
// the end-of-text item; the page's background colour or picture and four
// page colours; the undo list; the views that show it. Positions are item
// indices: position p is the place before item p, so a document of n items
// has the insertion positions 0 .. n - 1.
//
// Every change runs on the user-interface thread inside the update bracket
// of the views (FHText::View::beginUpdate), which pauses their layout
// threads. Out of memory: the allocator's error; nothing else throws.
struct MailPart;

namespace QZ {
class StringBuilder;
}

class FHText {
public:
    class Attr;
    class AttrPool;
    class Cont;
    class ContCode;
    class ContSentence;
    class ContCR;
    class ContHR;
    class ContBitmap;
    class ContField;
    class ContIModeChar;
    class ContEOT;
    class Undo;
    class UndoInsDel;
    class UndoIns;
    class UndoDel;
    class UndoContSentence;
    class UndoContBitmap;
    class UndoAttr;
    class UndoAry;
    class UndoBGColor;
    class UndoBGBitmap;
    class View;
    class Line;
    class WidthCache;

    // One item and its attribute (pooled, one counted reference; none).
    struct Pair {
        Attr *attr;
        Cont *item; // owned
    };
    using PairList = QZ::Array<Pair *>;

    // Paragraph kinds: the kind of the item that ends a paragraph.
    enum Kind {
        KindLeft = 1,
        KindCentre = 2,
        KindRight = 3,
        KindMarquee = 4, // 4 .. 13: marquee kinds, laid out left aligned
        KindLastMarquee = 13,
    };

    // The i-mode pictographs (IModePict.cpp).
    struct IModePict {
        uint16_t code;
        int32_t index; // its position, and its glyph's column / 16 in the strip
        const char *name;
    };
    static constexpr int kIModePictCount = 210;
    static constexpr int kUnknownIModePict = 94; // 0xF8FD, no name
    static const IModePict *iModePicts();
    // The position of the entry whose code is the low 16 bits of code; 94
    // when there is none.
    static int findIModePict(unsigned code);

    static constexpr int kMaxUndo = 256;

    // A new document: the end item of kind 1 without an attribute, no
    // background, every colour -1.
    FHText();
    // Destroys the background, the undo records, the strip and tile bitmaps,
    // then releases every attribute and destroys every item. Views are not
    // destroyed.
    ~FHText();
    // A document body read from the archive (FHTextFile.cpp). ErrBadData
    // for a body that ends early, whose attribute runs or items do not add
    // up to its item count or whose last item is not the end item; nothing
    // is kept then.
    explicit FHText(QZ::ARCBase &archive);
    FHText(const FHText &) = delete;
    FHText &operator=(const FHText &) = delete;

    int itemCount() const { return items.count; }
    Cont *itemAt(int i) const { return items.items[i]->item; }
    Attr *attrAt(int i) const { return items.items[i]->attr; }

    // Views.
    void addView(View *view);
    void removeView(View *view);
    // View::invalidate (from, to) on every view; (0, -1) is the whole.
    void notifyChanged(int from, int to);
    // A caret at pos in every view.
    void placeCarets(int pos);

    // Queries; from and to in either order.

    // A free copy of the attribute shared by from .. to - 1 (from = to > 0:
    // the item before the caret's), or none (none for a position outside
    // the document or an item without one). The caller owns it.
    Attr *getCommonAttr(int from, int to) const;
    // The kind of every paragraph the range touches, -1 when they differ.
    int getParagraphKind(int from, int to) const;
    // After the nearest paragraph end before pos, or 0.
    int paragraphStart(int pos) const;
    // The pictures' common alignment in from .. to - 1; 0 when none or mixed.
    int getImageAlign(int from, int to) const;
    // Their common scale; 1000 for an empty range, no picture or mixed scales.
    int getImageScale(int from, int to) const;
    bool rangeHasImage(int from, int to) const;
    bool hasField() const;

    // Edits: each records its undo and notifies the views. Positions beyond
    // the last insertion position insert before the end item.

    // The Shift-JIS text's characters (13 a paragraph end of the surrounding
    // paragraph's kind, other codes below 32 dropped) with attr, or the
    // attribute at pos when attr is none; how many items went in.
    int insertText(int pos, const char *text, const Attr *attr);
    int insertField(int pos, const char *name, const char *label, const char *value, const Attr *attr);
    int insertHR(int pos, const Attr *attr);
    int insertIModeChar(int pos, unsigned code, const Attr *attr);
    // A JPEG picture from the bytes (or the file at path when bytes is none);
    // 0, with nothing changed, when it cannot be had.
    int insertBitmap(int pos, const char *path, const void *bytes, int size, int align, const Attr *attr);
    // Removes the items of the range, which never includes the end item:
    // into an undo record when undoable, else into outList (document order)
    // when given, else destroyed. How many were removed.
    int deleteRange(int from, int to, bool undoable, PairList *outList = nullptr);
    // Every item of the range takes its attribute overlaid with attr (none:
    // no attribute). Records no undo: the view records an UndoAttr first.
    void applyAttr(int from, int to, const Attr *attr);
    // The kind of every paragraph the range touches, in one undo group.
    void setParagraphKind(int from, int to, int kind);
    void setImageAlign(int from, int to, int align);
    void setImageScale(int from, int to, int scale);

    // Merge fields (no undo, no notification): the fields named name (byte
    // for byte) take value (none: absent).
    void setFieldValue(const char *name, const char *value);
    void clearFieldValues();

    // Background.
    void setBackgroundColor(int32_t color);
    // The item becomes the background (the old one destroyed when
    // deleteOld); the tile dropped.
    void setBackground(ContBitmap *item, bool deleteOld);
    // A picture of the file (align 4) as the background; false, with the
    // background kept, when the file cannot be read.
    bool setBackgroundFile(const char *path, int kind, bool deleteOld);
    // The background picture tiled to at least 512 on a side (nx copies
    // across, (w + 511) / w below 512, ny down), made once; none without a
    // background picture. Outputs may be none.
    void *backgroundTile(int *width, int *height);

    // Undo (FHTextUndo.cpp).

    // Takes the record (none: nothing): into the open group, else onto the
    // list after the redo tail is dropped and the list trimmed below 256.
    void addUndo(Undo *record);
    void beginUndoGroup();
    void endUndoGroup();
    void undo();
    void redo();
    bool canUndo() const { return undoPosition > 0; }
    bool canRedo() const { return undoPosition < undoList.count; }

    // Line layout and painting (FHTextLayout.cpp, win32/FHTextPaint.cpp).

    // Lays out the line that begins at item start for the page width (0 or
    // less: no wrapping) into line; the next line's first item, -1 when
    // start is at or beyond the item count.
    int layoutLine(int start, Line &line, int pageWidth) const;
    // Draws count laid-out lines one below the other into the device context
    // (an HDC), the first with its top at y0, for the page width (0 when not
    // wrapping). Windows tree only.
    void paint(void *dc, const Line *lines, int count, int y0, int pageWidth) const;

    // The mail document file's parts (FHTextFile.cpp).

    // The document body. Fails as the archive does.
    void write(QZ::ARCBase &archive) const;
    // One item record's type, size and body; none (the body skipped) for an
    // unknown type. ErrBadData for a body shorter than its type needs.
    static Cont *readCont(QZ::ARCBase &archive);
    // Reads a view block; its preview as a screen bitmap (none without one
    // or without a screen) with its size.
    static void *readPreview(QZ::ARCBase &archive, int *width, int *height);

    // The clipboard (FHTextClipboard.cpp): the items themselves in a
    // process-wide clip list, a private marker and plain text on the system
    // clipboard.

    void copy(int from, int to) const;
    // Copies, then removes the range (undoable); how many went.
    int cut(int from, int to);
    static bool canPaste();
    // The clip list when the marker is on the clipboard, else its text, in
    // place of the range, in one undo group; how many items went in. Nothing
    // changes when nothing can be pasted.
    int paste(int from, int to, const Attr *attr);

    // Export (FHTextExport.cpp), in Shift-JIS; the document stays as it is.

    // The text: prefix, paragraph ends as line feeds, characters, fields'
    // display texts, pictographs' two bytes when asked for, suffix.
    QZ::String toPlainText(const char *prefix, const char *suffix, bool withPictographs) const;
    // Appends the mail's parts: the text (toPlainText of the text prefix and
    // suffix, without pictographs), the HTML 4.0 page, the background
    // picture (content id 10000) and every picture in document order
    // (10000 or 10001 on). fileMode refers to the pictures as files named by
    // their content ids, else as "cid:" references. A wrapper (htmlBefore,
    // htmlAfter, both may be null) puts the text into a table whose width is
    // tableWidth ("100%", another text, or null).
    void toHtml(QZ::Array<MailPart> &parts, bool fileMode, const char *htmlBefore, const char *htmlAfter,
                const char *textPrefix, const char *textSuffix, const char *tableWidth) const;
    // The reduced page for i-mode phones: paragraphs, rules and runs, no
    // pictures and no parts.
    QZ::String toMobileHtml() const;
    // The text between the start and end tags of the attribute (none: the
    // text alone); link, mail-to and face values escaped for the attribute.
    static QZ::String writeInlineTags(const Attr *attr, const char *text);
    // One byte of text as the page shows it: < > & and the space as entities.
    static void escapeHtml(QZ::StringBuilder &out, unsigned char byte);
    // " name=\"#rrggbb\"" of the value's low 24 bits.
    static QZ::String colorAttr(const char *name, int32_t value);

    // Puts pairs at pos (appended at or beyond the item count), in order;
    // the document owns them afterwards.
    void insertPairs(int pos, PairList &pairs);

    uint32_t docWord;
    PairList items;
    uint8_t modified;
    ContBitmap *background;
    int32_t backgroundColor;
    int32_t reservedWord;
    int32_t textColor, linkColor, alinkColor, vlinkColor;
    void *tileBitmap;
    int32_t tileWidth, tileHeight;
    QZ::Array<Undo *> undoList;
    int undoPosition;
    int groupDepth;
    UndoAry *openGroup;
    QZ::Array<View *> views;
    void *pictographStrip;

private:
    // One single-item insert: the item with attr (or pos's attribute).
    int insertOne(int pos, Cont *item, const Attr *attr);
    // Puts new items at pos, each with the pooled form of attr (or pos's
    // attribute when attr is none) counted once; records their UndoIns.
    int insertItems(int pos, Cont *const *made, int n, const Attr *attr);
    int clampInsert(int pos) const;
    void readBody(QZ::ARCBase &archive);
    void discardRedoAndTrim();
};

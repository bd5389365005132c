#pragma once
#include "mail/editor/FHText.h"

#include "framework/core/Array.h"

#include <cstdint>

// The undo records of the decorated text. A record holds the state that is
// not in the document now; apply exchanges it with the document's, so the
// same call undoes and redoes. apply may report the affected range in from
// and to (the caller sets both to -1 first); the document then places the
// carets at to.
class FHText::Undo {
public:
    virtual ~Undo() = default;
    virtual void apply(int &from, int &to) { (void)from, (void)to; }
};

// Items that are in the document (from .. to - 1) or held here, moving
// between the two on every apply.
class FHText::UndoInsDel : public FHText::Undo {
public:
    UndoInsDel(FHText *document, bool inDocument, int from, int to);
    // Releases and destroys the pairs it holds.
    ~UndoInsDel() override;
    void apply(int &from, int &to) override;

    FHText *document;
    uint8_t inDocument;
    int from, to;
    PairList pairs;
};

// Items just inserted at from .. to.
class FHText::UndoIns : public FHText::UndoInsDel {
public:
    UndoIns(FHText *document, int from, int to) : UndoInsDel(document, true, from, to) {}
};

// Items just removed from from .. to; the record takes the pairs (document
// order), which leave the list empty.
class FHText::UndoDel : public FHText::UndoInsDel {
public:
    UndoDel(FHText *document, int from, int to, PairList &removed);
};

// A paragraph's kind: the item's and the saved one exchanged; the views of
// from .. to told; the caret stays.
class FHText::UndoContSentence : public FHText::Undo {
public:
    UndoContSentence(FHText *document, ContSentence *item, int from, int to);
    void apply(int &from, int &to) override;

    FHText *document;
    int32_t kind;
    ContSentence *item;
    int from, to;
};

// A picture's properties: exchanged with a snapshot taken before the change;
// the caret goes behind the picture.
class FHText::UndoContBitmap : public FHText::Undo {
public:
    UndoContBitmap(FHText *document, ContBitmap *item, int index);
    ~UndoContBitmap() override;
    void apply(int &from, int &to) override;

    FHText *document;
    ContBitmap *item;
    ContBitmap *snapshot; // owned
    int index;
};

// The attributes of from .. to - 1 (one counted reference each), exchanged
// with the items'; the caret goes to the range's end.
class FHText::UndoAttr : public FHText::Undo {
public:
    // Takes the current attributes of the range.
    UndoAttr(FHText *document, int from, int to);
    ~UndoAttr() override;
    void apply(int &from, int &to) override;

    FHText *document;
    QZ::Array<Attr *> attrs;
    int from, to;
};

// A group: undone last member first, redone first member first, every member
// given the same from and to.
class FHText::UndoAry : public FHText::Undo, public QZ::Array<FHText::Undo *> {
public:
    UndoAry() : QZ::Array<Undo *>(0, 16), done(1) {}
    // Destroys the members, last first.
    ~UndoAry() override;
    void apply(int &from, int &to) override;

    uint8_t done;
};

// The page's background colour: the stored one exchanged with the
// document's; reports nothing.
class FHText::UndoBGColor : public FHText::Undo {
public:
    // Takes the document's present colour.
    explicit UndoBGColor(FHText *document);
    void apply(int &from, int &to) override;

    FHText *document;
    int32_t color;
};

// The page's background picture (owned, none allowed): the stored one
// exchanged with the document's, neither destroyed; reports nothing.
class FHText::UndoBGBitmap : public FHText::Undo {
public:
    // Takes the document's present picture over; the caller gives the
    // document its next one with deleteOld false.
    explicit UndoBGBitmap(FHText *document);
    ~UndoBGBitmap() override;
    void apply(int &from, int &to) override;

    FHText *document;
    ContBitmap *bitmap;
};

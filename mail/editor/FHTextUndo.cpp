// The decorated text's undo records and the document's undo list.
#include "mail/editor/FHTextUndo.h"

#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextCont.h"

#include <algorithm>
#include <utility>

namespace {

// Records here swap their saved state with the document's when apply runs, which is why undo and
// redo call the same method. New records come in through addUndo, which puts them in the open
// group or on undoList. Records below undoPosition are done and those from it upward are undone,
// so undo applies the one just below it and steps down, while redo applies the one at it and steps
// up. The order is essential: the item positions stored in a record fit the document only once all
// later records have been undone.
FHText::AttrPool &pool() { return FHText::AttrPool::pool(); }

} // namespace

// ---- Items in and out ------------------------------------------------------

FHText::UndoInsDel::UndoInsDel(FHText *doc, bool in, int f, int t)
    : document(doc), inDocument(in ? 1 : 0), from(f), to(t), pairs(0, 16)
{
}

FHText::UndoInsDel::~UndoInsDel()
{
    for (Pair *p : pairs) {
        pool().release(p->attr);
        delete p->item;
        delete p;
    }
}

FHText::UndoDel::UndoDel(FHText *doc, int f, int t, PairList &removed) : UndoInsDel(doc, false, f, t)
{
    for (Pair *p : removed)
        pairs.append(p);
    // Emptied so that the caller's list no longer refers to pairs that this record's destructor
    // will delete.
    removed.removeAll();
}

void FHText::UndoInsDel::apply(int &outFrom, int &outTo)
{
    if (inDocument) {
        // deleteRange tells the views before it takes the items out.
        document->deleteRange(from, to, false, &pairs);
        to = from = std::min(from, to);
        outFrom = outTo = from;
    } else if (pairs.count > 0) {
        // The count is read before insertPairs is given the list. With from 5 and three pairs
        // held, to becomes 8, so the caret lands behind the restored items.
        to = from + pairs.count;
        document->insertPairs(from, pairs);
        document->notifyChanged(from, to);
        outFrom = from;
        outTo = to;
    } else {
        return; // nothing held: nothing changes
    }
    inDocument = inDocument ? 0 : 1;
}

// ---- Paragraph kinds -------------------------------------------------------

FHText::UndoContSentence::UndoContSentence(FHText *doc, ContSentence *it, int f, int t)
    : document(doc), kind(it->kind), item(it), from(f), to(t)
{
}

void FHText::UndoContSentence::apply(int &, int &)
{
    std::swap(kind, item->kind);
    document->notifyChanged(from, to);
}

// ---- Picture properties ----------------------------------------------------

FHText::UndoContBitmap::UndoContBitmap(FHText *doc, ContBitmap *it, int i)
    : document(doc), item(it), snapshot(it->snapshot()), index(i)
{
}

FHText::UndoContBitmap::~UndoContBitmap() { delete snapshot; }

void FHText::UndoContBitmap::apply(int &from, int &to)
{
    item->swapProperties(*snapshot);
    from = index;
    to = index + 1;
    document->notifyChanged(from, to);
}

// ---- Attributes ------------------------------------------------------------

FHText::UndoAttr::UndoAttr(FHText *doc, int f, int t)
    : document(doc), attrs(0, 256), from(std::min(f, t)), to(std::max(f, t))
{
    // The range is cut to the items that exist: -2 to 4 in a document of three items saves the
    // attributes of items 0 to 2.
    from = std::max(from, 0);
    to = std::min(to, doc->itemCount());
    for (int i = from; i < to; ++i) {
        Attr *a = doc->attrAt(i);
        AttrPool::retain(a);
        attrs.append(a);
    }
}

FHText::UndoAttr::~UndoAttr()
{
    for (Attr *a : attrs)
        pool().release(a);
}

void FHText::UndoAttr::apply(int &outFrom, int &outTo)
{
    // The references move: the record's into the items, the items' into the
    // record.
    const int n = std::min(attrs.count, document->itemCount() - from);
    for (int i = 0; i < n; ++i) {
        Pair *p = document->items.items[from + i];
        std::swap(p->attr, attrs.items[i]);
    }
    document->notifyChanged(from, to);
    outFrom = from;
    outTo = to;
}

// ---- The page's background ------------------------------------------------

FHText::UndoBGColor::UndoBGColor(FHText *doc) : document(doc), color(doc->backgroundColor) {}

void FHText::UndoBGColor::apply(int &, int &)
{
    // Read first, because setBackgroundColor overwrites the value this record has to keep for the
    // next apply.
    const int32_t present = document->backgroundColor;
    document->setBackgroundColor(color);
    color = present;
}

FHText::UndoBGBitmap::UndoBGBitmap(FHText *doc) : document(doc), bitmap(doc->background) {}

FHText::UndoBGBitmap::~UndoBGBitmap() { delete bitmap; }

void FHText::UndoBGBitmap::apply(int &, int &)
{
    ContBitmap *present = document->background;
    // With false the replaced picture stays alive; the record takes it over and deletes it in its
    // destructor unless another apply hands it back.
    document->setBackground(bitmap, false);
    bitmap = present;
}

// ---- Groups ----------------------------------------------------------------

FHText::UndoAry::~UndoAry()
{
    for (int i = count - 1; i >= 0; --i)
        delete items[i];
}

void FHText::UndoAry::apply(int &from, int &to)
{
    // done starts at 1 because members are recorded as already carried out. If a group deleted 4
    // to 9 and then inserted at 4, the insertion has to be undone first, or the stored positions
    // would meet the wrong items.
    if (done) {
        for (int i = count - 1; i >= 0; --i)
            items[i]->apply(from, to);
        done = 0;
    } else {
        for (int i = 0; i < count; ++i)
            items[i]->apply(from, to);
        done = 1;
    }
}

// ---- The document's list ---------------------------------------------------

void FHText::discardRedoAndTrim()
{
    for (int i = undoList.count - 1; i >= undoPosition; --i)
        delete undoList.items[i];
    undoList.removeAt(std::min(undoPosition, undoList.count), undoList.count);
    // Trimming stops one below kMaxUndo, which leaves room for the entry both callers append next.
    while (undoList.count >= kMaxUndo) {
        delete undoList.items[0];
        undoList.removeAt(0);
    }
    undoPosition = undoList.count;
}

void FHText::addUndo(Undo *record)
{
    if (!record)
        return;
    modified = 1;
    // undoList is not touched while a group is open; the undone records are discarded only when
    // endUndoGroup adds the group.
    if (openGroup) {
        openGroup->append(record);
        return;
    }
    discardRedoAndTrim();
    undoList.append(record);
    undoPosition = undoList.count;
}

void FHText::beginUndoGroup()
{
    // Nested calls only raise the depth, so inner groups add their records to the outermost one.
    if (groupDepth++ == 0)
        openGroup = new UndoAry;
}

void FHText::endUndoGroup()
{
    if (groupDepth <= 0 || --groupDepth > 0)
        return;
    UndoAry *group = openGroup;
    openGroup = nullptr;
    // An empty group leaves the list alone, so whatever could be redone still can be.
    if (!group || group->count == 0) {
        delete group;
        return;
    }
    discardRedoAndTrim();
    if (group->count == 1) {
        undoList.append(group->items[0]);
        // Emptied before the delete, since the group's destructor would otherwise destroy the
        // record the list now holds.
        group->removeAll();
        delete group;
    } else {
        undoList.append(group);
    }
    undoPosition = undoList.count;
}

void FHText::undo()
{
    if (undoPosition <= 0)
        return;
    int from = -1, to = -1;
    undoList.items[undoPosition - 1]->apply(from, to);
    --undoPosition;
    // Records that report no range leave to at -1, and then no caret is placed.
    if (to != -1)
        placeCarets(to);
}

void FHText::redo()
{
    if (undoPosition >= undoList.count)
        return;
    int from = -1, to = -1;
    undoList.items[undoPosition]->apply(from, to);
    ++undoPosition;
    if (to != -1)
        placeCarets(to);
}

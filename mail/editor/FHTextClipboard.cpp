// Copy, cut and paste of decorated text: the items themselves in a
// process-wide clip list, and on the system clipboard the private marker
// that says so beside the text for other programs.
#include "mail/editor/EditorClipboard.h"
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextCont.h"
#include "mail/editor/FHTextUndo.h"
#include "mail/editor/FHTextView.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

using Pair = FHText::Pair;

// The clip list: pairs of an attribute (one counted reference) and an item
// clone; emptied at the next copy and at exit.
class ClipList {
public:
    ~ClipList() { clear(); }
    void clear()
    {
        for (Pair &p : pairs) {
            FHText::AttrPool::pool().release(p.attr);
            delete p.item;
        }
        pairs.removeAll();
    }
    QZ::Array<Pair> pairs{0, 10000};
};

ClipList &clipList()
{
    static ClipList list;
    return list;
}

// The text other programs get: characters, paragraph ends as CR LF, fields
// as they show; nothing for the other items.
std::string plainText(const FHText &doc, int from, int to)
{
    std::string text;
    for (int i = from; i < to; ++i) {
        const FHText::Cont *c = doc.itemAt(i);
        switch (c->getType()) {
        case FHText::Cont::TypeCode: {
            const unsigned code = static_cast<const FHText::ContCode *>(c)->code;
            if (code > 255)
                text += static_cast<char>(code >> 8);
            text += static_cast<char>(code & 255);
            break;
        }
        case FHText::Cont::TypeCR:
            text += "\r\n";
            break;
        case FHText::Cont::TypeField:
            if (const char *shown = static_cast<const FHText::ContField *>(c)->displayText())
                text += shown;
            break;
        default:
            break;
        }
    }
    return text;
}

} // namespace

void FHText::copy(int from, int to) const
{
    if (from < 0 || to < 0 || from == to)
        return;
    if (from > to)
        std::swap(from, to);
    to = std::min(to, items.count);
    ClipList &list = clipList();
    list.clear();
    for (int i = from; i < to; ++i) {
        Attr *a = attrAt(i);
        AttrPool::retain(a);
        list.pairs.append(Pair{a, itemAt(i)->clone()});
    }
    EditorClipboard *clip = EditorClipboard::current();
    if (!clip->open())
        return; // the clip list is filled, the clipboard as it was
    clip->empty();
    clip->putMarker();
    const std::string text = plainText(*this, from, to);
    if (!text.empty())
        clip->putText(text);
    clip->close();
}

int FHText::cut(int from, int to)
{
    copy(from, to);
    return deleteRange(from, to, true);
}

bool FHText::canPaste()
{
    EditorClipboard *clip = EditorClipboard::current();
    return clip->hasMarker() || clip->hasText();
}

int FHText::paste(int from, int to, const Attr *attr)
{
    if (from < 0 || to < 0)
        return 0;
    // What is to be pasted is settled before anything is deleted: a
    // clipboard that cannot be opened changes nothing.
    EditorClipboard *clip = EditorClipboard::current();
    const bool ours = clip->hasMarker();
    std::string text;
    if (!ours) {
        if (!clip->open())
            return 0;
        const bool got = clip->getText(text);
        clip->close();
        if (!got)
            return 0;
    }
    beginUndoGroup();
    if (from != to)
        deleteRange(from, to, true);
    const int pos = clampInsert(std::min(from, to));
    int n = 0;
    if (ours) {
        // New pairs of clones: the list stays for further pastes.
        const ClipList &list = clipList();
        PairList pairs(list.pairs.count, 16);
        for (const Pair &p : list.pairs) {
            AttrPool::retain(p.attr);
            pairs.append(new Pair{p.attr, p.item->clone()});
        }
        n = pairs.count;
        if (n > 0) {
            insertPairs(pos, pairs);
            addUndo(new UndoIns(this, pos, pos + n));
            notifyChanged(pos, pos + n);
        }
    } else {
        n = insertText(pos, text.c_str(), attr);
    }
    endUndoGroup();
    return n;
}

// ---- Through the view ------------------------------------------------------

void FHText::View::copy()
{
    if (selectionStart >= 0)
        document->copy(selectionStart, selectionEnd);
}

void FHText::View::cut()
{
    if (selectionStart < 0)
        return;
    const int low = selectionLow();
    if (document->cut(selectionStart, selectionEnd) > 0)
        setSelection(low, -1, true, true);
    ensureCaretVisible();
}

void FHText::View::paste()
{
    if (selectionStart < 0)
        return;
    const int low = selectionLow();
    const int n = document->paste(selectionStart, selectionEnd, typingAttr);
    if (n > 0)
        setSelection(low + n, -1, true, true);
    ensureCaretVisible();
}

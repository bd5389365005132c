// The decorated text document: its items, queries, edits, merge fields and
// background. The undo list is in FHTextUndo.cpp.
#include "mail/editor/FHText.h"

#include "framework/core/Sjis.h"
#include "mail/editor/EditorScreen.h"
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextCont.h"
#include "mail/editor/FHTextUndo.h"
#include "mail/editor/FHTextView.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using Attr = FHText::Attr;
using Pair = FHText::Pair;

void sortRange(int &from, int &to)
{
    if (from > to)
        std::swap(from, to);
}

FHText::AttrPool &pool() { return FHText::AttrPool::pool(); }

// The pooled form of a, with n references counted.
Attr *pooled(const Attr *a, int n)
{
    Attr *p = pool().intern(a);
    FHText::AttrPool::retain(p, n);
    return p;
}

void destroyPair(Pair *p)
{
    pool().release(p->attr);
    delete p->item;
    delete p;
}

} // namespace

FHText::FHText()
    : docWord(1), items(0, 10000), modified(0), background(nullptr), backgroundColor(-1), reservedWord(0),
      textColor(-1), linkColor(-1), alinkColor(-1), vlinkColor(-1), tileBitmap(nullptr), tileWidth(0), tileHeight(0),
      undoList(0, 256), undoPosition(0), groupDepth(0), openGroup(nullptr), views(0, 16), pictographStrip(nullptr)
{
    items.append(new Pair{nullptr, new ContEOT(KindLeft)});
    if (EditorScreen *screen = EditorScreen::current())
        pictographStrip = screen->loadPictographStrip();
}

FHText::~FHText()
{
    delete background;
    for (int i = undoList.count - 1; i >= 0; --i)
        delete undoList.items[i];
    delete openGroup;
    if (EditorScreen *screen = EditorScreen::current()) {
        if (pictographStrip)
            screen->deleteBitmap(pictographStrip);
        if (tileBitmap)
            screen->deleteBitmap(tileBitmap);
    }
    for (Pair *p : items)
        destroyPair(p);
}

// ---- Views -----------------------------------------------------------------

void FHText::addView(View *view)
{
    if (view && views.find(view) < 0)
        views.append(view);
}

void FHText::removeView(View *view)
{
    const int at = views.find(view);
    if (at >= 0)
        views.removeAt(at);
}

void FHText::notifyChanged(int from, int to)
{
    for (View *v : views)
        v->invalidate(from, to);
}

void FHText::placeCarets(int pos)
{
    for (View *v : views)
        v->setSelection(pos, pos, true, true);
}

// ---- Queries ---------------------------------------------------------------

Attr *FHText::getCommonAttr(int from, int to) const
{
    sortRange(from, to);
    const int n = items.count;
    if (from < 0 || from >= n)
        return nullptr;
    if (from == to && from > 0)
        return Attr::clone(attrAt(from - 1));
    Attr *common = Attr::clone(attrAt(from));
    for (int i = from + 1; i < to && i < n; ++i) {
        Attr *next = Attr::combine(common, attrAt(i), false);
        delete common;
        common = next;
    }
    return common;
}

int FHText::getParagraphKind(int from, int to) const
{
    sortRange(from, to);
    int kind = 0;
    bool taken = false;
    for (int i = std::max(from, 0); i < items.count; ++i) {
        const Cont *c = itemAt(i);
        if (!c->isSentence())
            continue;
        const int k = static_cast<const ContSentence *>(c)->kind;
        if (!taken) {
            kind = k;
            taken = true;
        } else if (k != kind) {
            return -1;
        }
        if (i >= to)
            break;
    }
    return taken ? kind : -1;
}

int FHText::paragraphStart(int pos) const
{
    for (int i = std::min(pos, items.count) - 1; i >= 0; --i)
        if (itemAt(i)->isSentence())
            return i + 1;
    return 0;
}

int FHText::getImageAlign(int from, int to) const
{
    sortRange(from, to);
    int align = 0;
    for (int i = std::max(from, 0); i < to && i < items.count; ++i) {
        if (itemAt(i)->getType() != Cont::TypeBitmap)
            continue;
        const int a = static_cast<const ContBitmap *>(itemAt(i))->align;
        if (align == 0)
            align = a;
        else if (a != align)
            return 0;
    }
    return align;
}

int FHText::getImageScale(int from, int to) const
{
    sortRange(from, to);
    int scale = -1;
    for (int i = std::max(from, 0); i < to && i < items.count; ++i) {
        if (itemAt(i)->getType() != Cont::TypeBitmap)
            continue;
        const int s = static_cast<const ContBitmap *>(itemAt(i))->scale;
        if (scale < 0)
            scale = s;
        else if (s != scale)
            return 1000;
    }
    return scale < 0 ? 1000 : scale;
}

bool FHText::rangeHasImage(int from, int to) const
{
    sortRange(from, to);
    for (int i = std::max(from, 0); i < to && i < items.count; ++i)
        if (itemAt(i)->getType() == Cont::TypeBitmap)
            return true;
    return false;
}

bool FHText::hasField() const
{
    for (const Pair *p : items)
        if (p->item->getType() == Cont::TypeField)
            return true;
    return false;
}

// ---- Edits -----------------------------------------------------------------

int FHText::clampInsert(int pos) const { return std::max(0, std::min(pos, items.count - 1)); }

void FHText::insertPairs(int pos, PairList &pairs)
{
    const int n = pairs.count;
    if (n <= 0)
        return;
    if (pos >= items.count) {
        for (Pair *p : pairs)
            items.append(p);
    } else {
        pos = std::max(pos, 0);
        // Opened once at pos, the new pairs moved in, in order.
        items.reserve(n);
        std::memmove(items.items + pos + n, items.items + pos, sizeof(Pair *) * static_cast<size_t>(items.count - pos));
        for (int i = 0; i < n; ++i)
            items.items[pos + i] = pairs.items[i];
        items.count += n;
    }
    pairs.removeAll();
}

int FHText::insertItems(int pos, Cont *const *made, int n, const Attr *attr)
{
    if (n <= 0)
        return 0;
    pos = clampInsert(pos);
    Attr *common = attr ? nullptr : getCommonAttr(pos, pos);
    Attr *use = pooled(attr ? attr : common, n);
    delete common;
    PairList pairs(n, 16);
    for (int i = 0; i < n; ++i)
        pairs.append(new Pair{use, made[i]});
    insertPairs(pos, pairs);
    addUndo(new UndoIns(this, pos, pos + n));
    notifyChanged(pos, pos + n);
    return n;
}

int FHText::insertOne(int pos, Cont *item, const Attr *attr) { return insertItems(pos, &item, 1, attr); }

int FHText::insertText(int pos, const char *text, const Attr *attr)
{
    if (!text)
        return 0;
    pos = clampInsert(pos);
    int crKind = -2; // the paragraph's kind, looked up at the first paragraph end
    std::vector<Cont *> made;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p;) {
        unsigned c = *p++;
        if (QZ::isSjisLeadByte(static_cast<unsigned char>(c))) {
            if (!*p)
                break;
            made.push_back(new ContCode(static_cast<uint16_t>((c << 8) | *p++)));
        } else if (c == 13) {
            if (crKind == -2) {
                crKind = getParagraphKind(pos, pos);
                if (crKind < 0)
                    crKind = KindLeft;
            }
            made.push_back(new ContCR(crKind, 0));
        } else if (c >= 32) {
            made.push_back(new ContCode(static_cast<uint16_t>(c)));
        }
    }
    return insertItems(pos, made.data(), static_cast<int>(made.size()), attr);
}

int FHText::insertField(int pos, const char *name, const char *label, const char *value, const Attr *attr)
{
    return insertOne(pos, new ContField(name, label, value), attr);
}

int FHText::insertHR(int pos, const Attr *attr) { return insertOne(pos, new ContHR, attr); }

int FHText::insertIModeChar(int pos, unsigned code, const Attr *attr)
{
    return insertOne(pos, new ContIModeChar(static_cast<uint16_t>(code)), attr);
}

int FHText::insertBitmap(int pos, const char *path, const void *bytes, int size, int align, const Attr *attr)
{
    ContBitmap *item = new ContBitmap(path, bytes, size, ContBitmap::KindJpeg, align);
    if (item->kind != ContBitmap::KindJpeg) {
        delete item;
        return 0;
    }
    return insertOne(pos, item, attr);
}

int FHText::deleteRange(int from, int to, bool undoable, PairList *outList)
{
    // The end item is never part of a range.
    const int last = items.count - 1;
    from = std::max(0, std::min(from, last));
    to = std::max(0, std::min(to, last));
    sortRange(from, to);
    const int n = to - from;
    if (n <= 0)
        return 0;
    notifyChanged(from, to);
    PairList removed(n, 16);
    for (int i = 0; i < n; ++i)
        removed.append(items.items[from + i]);
    items.removeAt(from, n);
    if (undoable) {
        addUndo(new UndoDel(this, from, to, removed));
    } else if (outList) {
        for (Pair *p : removed)
            outList->append(p);
    } else {
        for (Pair *p : removed)
            destroyPair(p);
    }
    return n;
}

void FHText::applyAttr(int from, int to, const Attr *attr)
{
    sortRange(from, to);
    from = std::max(from, 0);
    to = std::min(to, items.count);
    if (from >= to)
        return;
    for (int i = from; i < to; ++i) {
        Pair *p = items.items[i];
        Attr *changed = attr ? Attr::combine(p->attr, attr, true) : nullptr;
        Attr *use = pooled(changed, 1);
        delete changed;
        pool().release(p->attr);
        p->attr = use;
    }
    notifyChanged(from, to);
}

void FHText::setParagraphKind(int from, int to, int kind)
{
    sortRange(from, to);
    beginUndoGroup();
    int first = -1, lastChanged = -1;
    for (int i = std::max(from, 0); i < items.count; ++i) {
        Cont *c = itemAt(i);
        if (!c->isSentence())
            continue;
        if (first < 0)
            first = paragraphStart(i);
        ContSentence *s = static_cast<ContSentence *>(c);
        if (s->kind != kind) {
            addUndo(new UndoContSentence(this, s, paragraphStart(i), i + 1));
            s->kind = kind;
            lastChanged = i;
        }
        if (i >= to)
            break;
    }
    endUndoGroup();
    if (lastChanged >= 0)
        notifyChanged(first, lastChanged + 1);
}

namespace {

// The picture property edits: every picture of the range whose value
// differs gets a record of its properties and the new value, in one group.
template <typename Get, typename Set>
void setPictures(FHText &doc, int from, int to, Get get, Set set)
{
    sortRange(from, to);
    doc.beginUndoGroup();
    int first = -1, last = -1;
    for (int i = std::max(from, 0); i < to && i < doc.itemCount(); ++i) {
        if (doc.itemAt(i)->getType() != FHText::Cont::TypeBitmap)
            continue;
        FHText::ContBitmap *b = static_cast<FHText::ContBitmap *>(doc.itemAt(i));
        if (get(*b))
            continue;
        doc.addUndo(new FHText::UndoContBitmap(&doc, b, i));
        set(*b);
        if (first < 0)
            first = i;
        last = i;
    }
    doc.endUndoGroup();
    if (first >= 0)
        doc.notifyChanged(first, last + 1);
}

} // namespace

void FHText::setImageAlign(int from, int to, int align)
{
    setPictures(
        *this, from, to, [align](const ContBitmap &b) { return b.align == align; },
        [align](ContBitmap &b) { b.align = align; });
}

void FHText::setImageScale(int from, int to, int scale)
{
    setPictures(
        *this, from, to, [scale](const ContBitmap &b) { return b.scale == scale; },
        [scale](ContBitmap &b) { b.setScale(scale); });
}

// ---- Merge fields ----------------------------------------------------------

void FHText::setFieldValue(const char *name, const char *value)
{
    const QZ::String wanted(name);
    for (Pair *p : items) {
        if (p->item->getType() != Cont::TypeField)
            continue;
        ContField *f = static_cast<ContField *>(p->item);
        if (std::strcmp(f->name.c_str(), wanted.c_str()) == 0)
            f->value = QZ::String(value);
    }
}

void FHText::clearFieldValues()
{
    for (Pair *p : items)
        if (p->item->getType() == Cont::TypeField)
            static_cast<ContField *>(p->item)->value = QZ::String();
}

// ---- Background ------------------------------------------------------------

void FHText::setBackgroundColor(int32_t color)
{
    backgroundColor = color;
    notifyChanged(0, -1);
}

void FHText::setBackground(ContBitmap *item, bool deleteOld)
{
    if (deleteOld && background != item)
        delete background;
    background = item;
    if (tileBitmap)
        if (EditorScreen *screen = EditorScreen::current())
            screen->deleteBitmap(tileBitmap);
    tileBitmap = nullptr;
    tileWidth = tileHeight = 0;
    notifyChanged(0, -1);
}

bool FHText::setBackgroundFile(const char *path, int kind, bool deleteOld)
{
    ContBitmap *item = new ContBitmap(path, kind, ContBitmap::AlignBottom);
    if (item->kind == ContBitmap::KindNone) {
        delete item;
        return false;
    }
    setBackground(item, deleteOld);
    return true;
}

void *FHText::backgroundTile(int *width, int *height)
{
    EditorScreen *screen = EditorScreen::current();
    if (!tileBitmap && background && screen) {
        void *picture = background->bitmap();
        const int w = background->displayWidth(), h = background->displayHeight();
        if (picture && w > 0 && h > 0) {
            const int nx = w >= 512 ? 1 : (w + 511) / w, ny = h >= 512 ? 1 : (h + 511) / h;
            tileBitmap = screen->tileBitmap(picture, w, h, nx, ny);
            if (tileBitmap) {
                tileWidth = w * nx;
                tileHeight = h * ny;
                background->dropBitmap();
            }
        }
    }
    if (width)
        *width = tileBitmap ? tileWidth : 0;
    if (height)
        *height = tileBitmap ? tileHeight : 0;
    return tileBitmap;
}

/*
 * Keeps a colour kind together with its plane colours, palette and listening views, and moves that
 * state to and from archive records. Construction, assignment and both record layouts go through
 * set(), the one place where a model takes a palette. A palette lists its models in users and the
 * last to leave deletes it, so a freshly read palette has no owner until set() takes it. clone()
 * is a write followed by a read in memory.
 */
#include "framework/core/colour/ColorModel.h"

#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/FColorsView.h"
#include "framework/core/colour/Palette.h"

namespace QZ {

namespace {

FColor layout0Color(int kind, uint16_t r, uint16_t g, uint16_t b, uint16_t gray)
{
    FColor c;
    c.kind = kind;
    c.red = r;
    c.green = g;
    c.blue = b;
    c.extra = 0xFFFF;
    c.gray = gray;
    return c;
}

// Sets one ink to full strength and derives the RGB members from the CMYK ones, so the colour is
// described both ways.
FColor pureInk(int ink)
{
    FColor c;
    c.kind = 3;
    uint16_t *inks[4] = {&c.cmyk.cyan, &c.cmyk.magenta, &c.cmyk.yellow, &c.cmyk.black};
    *inks[ink] = 0xFFFF;
    const WRGBColor rgb(c.cmyk);
    c.red = rgb.red;
    c.green = rgb.green;
    c.blue = rgb.blue;
    c.extra = rgb.extra;
    return c;
}

// The layout-0 record's colours, which old readers expect for each kind.
int layout0Colors(int kind, FColor out[4])
{
    // Kinds outside 1 to 3 store no colours, so read() turns such a layout-0 record into KindNone.
    switch (kind) {
    case 1:
        out[0] = layout0Color(1, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
        return 1;
    case 2:
        out[0] = layout0Color(2, 0xFFFF, 0, 0, 0);
        out[1] = layout0Color(2, 0, 0xFFFF, 0, 0);
        out[2] = layout0Color(2, 0, 0, 0xFFFF, 0);
        return 3;
    case 3:
        for (int i = 0; i < 4; ++i)
            out[i] = pureInk(i);
        return 4;
    default:
        return 0;
    }
}

// Deletes a palette that a failed or discarded read made and nobody took.
void discardNewPalette(Palette *p, PaletteReadTable *table)
{
    // A palette with users belongs to them and must survive a failed read.
    if (!p || p->users.count != 0)
        return;
    if (table)
        table->forget(p);
    delete p;
}

} // namespace

ColorModel::ColorModel(int k, Palette *p) : kind(0), colors(0, 16), palette(nullptr), views(0, 16) { set(k, p, true); }

ColorModel::~ColorModel()
{
    leavePalette();
    for (int i = 0; i < views.count; ++i)
        views[i]->model = nullptr;
}

// Assigning a model to itself keeps its palette, since set() sees the same pointer, but still
// empties the plane colours.
ColorModel &ColorModel::operator=(const ColorModel &other)
{
    set(other.kind, other.palette, true);
    return *this;
}

void ColorModel::leavePalette()
{
    Palette *p = palette;
    if (!p)
        return;
    // Cleared before the palette can be deleted, so the model does not point at a dead one.
    palette = nullptr;
    const int i = p->users.find(this);
    if (i >= 0)
        p->users.removeAt(i);
    if (p->users.count == 0)
        delete p;
}

bool ColorModel::set(int newKind, Palette *newPalette, bool notify)
{
    colors.removeAll();
    // Worked out before kind is overwritten, and against the 8-bit value that will be stored.
    const bool changed = notify && kind != static_cast<int8_t>(newKind);
    kind = static_cast<int8_t>(newKind);
    if (newPalette != palette) {
        leavePalette();
        if (kind == KindIndex && newPalette) {
            palette = newPalette;
            if (newPalette->users.find(this) < 0)
                newPalette->users.append(this);
        }
    }
    // Comes last, so that views called from here find the new kind and palette in place.
    if (changed)
        notifyAllChanged();
    return changed;
}

bool ColorModel::operator==(const ColorModel &o) const
{
    if (kind != o.kind)
        return false;
    // Past this test both models are indexed and their pointers differ, so at most one is null,
    // and that makes them unequal.
    if (kind != KindIndex || palette == o.palette)
        return true;
    return palette && o.palette && *palette == *o.palette;
}

void ColorModel::write(ARCBase &a, bool withPalette, PaletteWriteTable *table) const
{
    if (a.version < 3) {
        FColor list[4];
        const int n = layout0Colors(kind, list);
        a.writeInt32(n);
        for (int i = 0; i < n; ++i)
            list[i].write(a);
        // Three closing integers that read() consumes without using in layout 0.
        a.writeInt32(0);
        a.writeInt32(-1);
        a.writeInt32(kind == KindRGB ? 1 : 0);
        return;
    }
    // The nonzero second byte tells read() that this is layout 1; a layout-0 count is at most 4,
    // which leaves that byte 0.
    static const uint8_t kMark[4] = {0x00, 0x01, 0x00, 0x00};
    a.write(kMark, 4);
    a.writeInt32(kind);
    a.writeInt32(0); // no inline palette
    // Built in memory first because its length has to precede it in the archive.
    BuffArc block(65536, 65536);
    const bool withRef = withPalette && table;
    block.writeInt32(withRef ? 1 : 0);
    if (withRef)
        table->writeRef(block, palette);
    // This zero stands where readLayout1() calls skipBlock() inside the block; the one closing the
    // record answers its last skipBlock().
    block.writeInt32(0);
    a.writeInt32(block.size());
    a.write(block.data(), block.size());
    writeColorList(colors, a);
    a.writeInt32(0);
}

void ColorModel::read(ARCBase &a, PaletteReadTable *table)
{
    uint8_t head[4];
    a.readExact(head, 4);
    if (head[1] != 0) {
        readLayout1(a, table);
        return;
    }
    // Layout 0: a count of colours that only says the kind.
    const int n = static_cast<int8_t>(head[0]);
    if (n < 0)
        QZGlobal::throwError(ErrBadData);
    a.skip(n * FColor::kImageSize);
    a.readInt32();
    a.readInt32();
    a.readInt32();
    // Three colours give KindRGB and four KindCMYK; a count such as 0 or 2 gives KindNone.
    const int k = n == 1 ? KindGray : n == 3 ? KindRGB : n == 4 ? KindCMYK : KindNone;
    set(k, nullptr, true);
}

void ColorModel::readLayout1(ARCBase &a, PaletteReadTable *table)
{
    const int32_t k = a.readInt32();
    OwnPtr<Palette> inlinePalette;
    if (a.readInt32() != 0) {
        inlinePalette.reset(new Palette);
        inlinePalette->readRecord(a);
    }
    const int32_t blockLength = a.readInt32();
    if (blockLength < 0)
        QZGlobal::throwError(ErrBadData);
    Palette *fromBlock = nullptr;
    // Separates a palette made by this reference from one the table already held; just the former
    // may be discarded here.
    bool created = false;
    if (blockLength != 0) {
        if (a.readInt32() != 0) {
            if (!table)
                QZGlobal::throwError(ErrBadData);
            fromBlock = table->readRef(a, &created);
        }
        // Reading can still fail after the reference has made a palette, which nobody would then
        // delete.
        try {
            a.skipBlock();
        } catch (...) {
            if (created)
                discardNewPalette(fromBlock, table);
            throw;
        }
    }
    // A palette from the block outranks an inline one, which then stays with its OwnPtr and is
    // freed on return.
    Palette *chosen = fromBlock ? fromBlock : inlinePalette.get();
    try {
        set(k, chosen, true);
    } catch (...) {
        if (created)
            discardNewPalette(fromBlock, table);
        throw;
    }
    // A palette the record brought but the model did not take (a kind other
    // than 11) has no owner.
    if (inlinePalette.get() == palette)
        inlinePalette.release();
    if (created && fromBlock != palette)
        discardNewPalette(fromBlock, table);
    // Has to follow set(), which empties colors.
    readColorList(colors, a);
    a.skipBlock();
}

ColorModel *ColorModel::clone() const
{
    BuffArc arc(10000, 65536);
    // A high version selects layout 1, since layout 0 would lose the plane colours. The null table
    // means that a copy of an indexed model has kind 11 but no palette.
    arc.version = 99999;
    write(arc, true, nullptr);
    arc.seek(0);
    OwnPtr<ColorModel> copy(new ColorModel(KindGray, nullptr));
    copy->read(arc, nullptr);
    return copy.release();
}

void ColorModel::attachView(FColorsView *view)
{
    // Changes just the list; the view's model pointer is not set here, although the destructor
    // clears it.
    if (views.find(view) < 0)
        views.append(view);
}

void ColorModel::detachView(FColorsView *view)
{
    const int i = views.find(view);
    if (i >= 0)
        views.removeAt(i);
}

int ColorModel::notifyAllChanged()
{
    for (int i = 0; i < views.count; ++i)
        views[i]->markAllChanged();
    return views.count;
}

void ColorModel::notifyChanged(int index)
{
    for (int i = 0; i < views.count; ++i)
        views[i]->markChanged(index);
}

void readColorList(Array<FColor> &list, ARCBase &a)
{
    ::operator delete(list.items);
    // Reset before the first read, so a failing archive leaves an empty list and not a pointer to
    // freed memory.
    list.items = nullptr;
    list.count = list.capacity = 0;
    const int32_t n = a.readInt32();
    const int32_t step = a.readInt32();
    // The step has been read by now even for an empty list, which keeps the archive at the end of
    // the record.
    if (n <= 0)
        return;
    if (n > kMaxColorListCount || step < 0 || step > kMaxColorListStep)
        QZGlobal::throwError(ErrBadData);
    list.step = step;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        FColor c;
        c.read(a);
        list.append(c);
    }
}

void writeColorList(const Array<FColor> &list, ARCBase &a)
{
    a.writeInt32(list.count);
    a.writeInt32(list.step);
    for (int i = 0; i < list.count; ++i)
        list[i].write(a);
}

} // namespace QZ

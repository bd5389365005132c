/*
 * Lays items out in a grid of equal cells, paints the cells a request touches, and turns pointer
 * and key input into a selection. Input reaches the list through notifyEvent, as events from its
 * inner field, and through keyDown. Cell size comes from the first item or from fixed sizes, and
 * updateLayout turns it into a content size before painting. The order of the selection vector
 * matters: its last entry is where key movement starts and what gets scrolled into view, while
 * anchor is the fixed end of a range. Scroll offsets are zero or negative, so a content position
 * plus the offset is a view position.
 */
#include "mail/skin/ObjList.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/ObjSlider.h"
#include "mail/skin/ObjStaticText.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinRender.h"
#include "mail/skin/SkinText.h"
#include "mail/skin/SkinUtil.h"
#include "mail/skin/TextAttr.h"

#include <algorithm>

namespace QZ {
namespace FWindow {

namespace {

using Px = SkinPlane8::Point;

// A cell is not built past this many pixels a side (a script may set any
// size).
constexpr int64_t kMaxSide = 1 << 14;

// The least bytes of an item record: the block length, a reference tag, an
// extension block, the image's sizes and plane count, a uniform mask
// record, an empty text, no attribute, the word.
constexpr int32_t kLeastItemBytes = 4 + 1 + 4 + 12 + 26 + 4 + 1 + 4;

// The planes are looked at after decode. A bitmap without colour planes is measured by its mask.
int imageWidthOf(Bitmap *b)
{
    b->decode();
    return b->planes.count > 0 ? b->planes[0].width : b->mask.width;
}

int imageHeightOf(Bitmap *b)
{
    b->decode();
    return b->planes.count > 0 ? b->planes[0].height : b->mask.height;
}

// Rounds up for non-negative a: 7 items in 3 columns give (7 + 2) / 3 = 3 rows. A divisor of zero
// or less gives 0.
int64_t ceilDiv(int64_t a, int64_t b) { return b > 0 ? (a + b - 1) / b : 0; }

// Must follow writeItem field for field. An empty leading block holds none of its fields, so
// enabled, separator, value and the disabled attribute then keep the defaults of a new Item.
void readItem(ARCBase &a, ObjTable *table, ObjList::Item &item)
{
    if (a.readInt32() > 0) {
        item.enabled = a.readInt32();
        item.separator = a.readInt32();
        item.value = a.readInt32();
        item.disabledTextAttr = readTextAttrField(a, table);
        skipExtension(a);
    }
    readObjectRef(a, table, item.icon);
    skipExtension(a);
    readPlaneList(a, item.image, item.imageMask);
    readStringField(a, item.text);
    item.textAttr = readTextAttrField(a, table);
    a.readInt32();
}

void writeItem(ARCBase &a, ObjTable *table, const ObjList::Item &item)
{
    {
        // The block is finished before anything else goes to the archive, so that its length
        // covers just the fields written through first.
        LengthPrefixedBlock first(a);
        first.archive().writeInt32(item.enabled);
        first.archive().writeInt32(item.separator);
        first.archive().writeInt32(item.value);
        writeTextAttrField(first.archive(), table, item.disabledTextAttr.get());
        writeExtension(first.archive());
        first.finish();
    }
    writeObjectRef(a, table, item.icon.base());
    writeExtension(a);
    writePlaneList(a, item.image, item.imageMask);
    writeStringField(a, item.text);
    writeTextAttrField(a, table, item.textAttr.get());
    a.writeInt32(0);
}

} // namespace

ObjList::Item::Item() = default;
ObjList::Item::~Item() = default;

// Both constructors run this before anything else, since measureCells and the painting code read
// these fields. The archive constructor then overwrites the stored ones, while hover, the
// overshoot and the pending flags always start fresh.
void ObjList::listDefaults()
{
    columns = 1;
    itemWidth = itemHeight = 0;
    cellWidth = cellHeight = 16;
    itemLayout = 0;
    selectionStep = 16;
    anchor = -1;
    selectionMode = SingleSelection;
    hover = -1;
    overshootX = overshootY = 0;
    lastPointer = Point(0, 0);
    lentTextAttr_ = nullptr;
    layoutDirty_ = ensureVisible_ = partsBuilt_ = false;
}

ObjList::ObjList(Obj *templ, Component *parent, const IntRect *rect, int32_t cols, bool hasH, bool hasV,
                 TextAttr *attr, int32_t iw, int32_t ih, int32_t mode, int32_t layout)
    : ObjFieldWithScrollBar(templ, parent, rect, 0, 0, hasH, hasV)
{
    listDefaults();
    columns = cols;
    itemWidth = iw;
    itemHeight = ih;
    selectionMode = mode;
    itemLayout = layout;
    // Kept apart from itemTextAttr: itemAttr falls back to it, but writeBody does not store it.
    lentTextAttr_ = attr;
    measureCells();
    buildParts();
}

ObjList::ObjList(ARCBase &a, ObjTable *table) : ObjFieldWithScrollBar(a, table)
{
    listDefaults();
    if (a.readInt32() > 0) {
        disabledItemTextAttr = readTextAttrField(a, table);
        readObjectRef(a, table, separatorImage);
        skipExtension(a);
    }
    columns = a.readInt32();
    itemWidth = a.readInt32();
    itemHeight = a.readInt32();
    itemLayout = a.readInt32();
    cellWidth = a.readInt32();
    cellHeight = a.readInt32();
    // The count comes before selectionStep, and the selected indexes come after it, so the two
    // reads cannot be merged.
    const int32_t n = readCount(a, 4);
    selectionStep = a.readInt32();
    for (int32_t i = 0; i < n; ++i)
        selection.push_back(a.readInt32());
    anchor = a.readInt32();
    itemTextAttr = readTextAttrField(a, table);
    readObjectRef(a, table, backgroundImage);
    readObjectRef(a, table, hoverImage);
    readObjectRef(a, table, selectedImage);
    selectionMode = a.readInt32();
    readItems(a, table);
    a.readInt32();
    a.readInt32();
    // Without items there is nothing to measure, and the cell size read from the archive is left
    // as it stands.
    if (!items.empty())
        measureCells();
    buildParts();
}

ObjList::~ObjList() = default;

void ObjList::writeBody(ARCBase &a, ObjTable *table)
{
    ObjFieldWithScrollBar::writeBody(a, table);
    // A list made from a template writes null for the background, hover and selected images.
    // Nothing is lost in painting, as paintItem takes these from root().
    const bool own = !templ();
    {
        LengthPrefixedBlock first(a);
        writeTextAttrField(first.archive(), table, disabledItemTextAttr.get());
        writeObjectRef(first.archive(), table, separatorImage.base());
        writeExtension(first.archive());
        first.finish();
    }
    for (int32_t v : {columns, itemWidth, itemHeight, itemLayout, cellWidth, cellHeight})
        a.writeInt32(v);
    a.writeInt32(static_cast<int32_t>(selection.size()));
    a.writeInt32(selectionStep);
    for (int32_t i : selection)
        a.writeInt32(i);
    a.writeInt32(anchor);
    writeTextAttrField(a, table, itemTextAttr.get());
    writeObjectRef(a, table, own ? backgroundImage.base() : nullptr);
    writeObjectRef(a, table, own ? hoverImage.base() : nullptr);
    writeObjectRef(a, table, own ? selectedImage.base() : nullptr);
    a.writeInt32(selectionMode);
    writeItems(a, table);
    a.writeInt32(0);
    a.writeInt32(0);
}

// Appends to the items already there. Cell size depends on the first item alone, so it is measured
// again only if the list was empty before; the new row count is left to updateLayout through
// layoutDirty_.
void ObjList::readItems(ARCBase &a, ObjTable *table)
{
    skipExtension(a);
    const int32_t n = readCount(a, kLeastItemBytes);
    const bool hadNone = items.empty();
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<Item> item(new Item);
        readItem(a, table, *item);
        items.push_back(std::move(item));
    }
    if (n > 0) {
        layoutDirty_ = true;
        if (hadNone)
            measureCells();
    }
}

void ObjList::writeItems(ARCBase &a, ObjTable *table) const
{
    writeExtension(a);
    a.writeInt32(static_cast<int32_t>(items.size()));
    for (const auto &item : items)
        writeItem(a, table, *item);
}

// The list at the root of the template chain, or this one if there is no such list.
const ObjList *ObjList::root() const
{
    const auto *r = dynamic_cast<const ObjList *>(templateRoot());
    return r ? r : this;
}

// The list's own attribute wins, then the lent one, then whatever the root list finds. The r !=
// this test ends the search at a list that is its own root. The result may be null.
const TextAttr *ObjList::itemAttr() const
{
    if (itemTextAttr)
        return itemTextAttr.get();
    if (lentTextAttr_)
        return lentTextAttr_;
    const ObjList *r = root();
    return r != this ? r->itemAttr() : nullptr;
}

// Has no lent fallback, so null is a normal result here; paintItem then turns to itemAttr.
const TextAttr *ObjList::disabledItemAttr() const
{
    if (disabledItemTextAttr)
        return disabledItemTextAttr.get();
    const ObjList *r = root();
    return r != this ? r->disabledItemAttr() : nullptr;
}

int ObjList::rowCount() const { return static_cast<int>(ceilDiv(static_cast<int64_t>(items.size()), columnCount())); }

// A single column is stretched over the width of the view, so highlights and separators span the
// whole list. With more columns the measured width is used.
int32_t ObjList::cellLength() const
{
    return columnCount() == 1 && field ? field->viewWidth() : cellWidth;
}

int32_t ObjList::valueOf(int i) const
{
    return i >= 0 && i < itemCount() ? items[static_cast<size_t>(i)]->value : 0;
}

// Only bit 0 of enabled counts. An index out of range, such as the -1 from itemAt, is simply not
// enabled, so callers need no check of their own.
bool ObjList::isItemEnabled(int i) const
{
    return i >= 0 && i < itemCount() && (items[static_cast<size_t>(i)]->enabled & 1);
}

bool ObjList::isSelected(int i) const { return std::find(selection.begin(), selection.end(), i) != selection.end(); }

// Takes a position in the content, not in the view. The column is capped at the last one, which
// also makes a stretched single column work: with 16-pixel cells, x = 150 gives column 9, capped
// to 0. With 3 columns of 50 × 20, (170, 45) gives column 2, row 2 and so index 8. Past the last
// item the result is -1.
int ObjList::itemAt(Point p) const
{
    const int64_t column = cellWidth != 0 ? p.x / cellWidth : 0, row = cellHeight != 0 ? p.y / cellHeight : 0;
    const int64_t index = std::min<int64_t>(column, columnCount() - 1) + row * columnCount();
    return index >= 0 && index < itemCount() ? static_cast<int>(index) : -1;
}

// Content coordinates with inclusive edges. Item 7 in 3 columns of 50 × 20 is in row 2, column 1,
// and covers 50 to 99 across and 40 to 59 down. The products are formed in 64 bits before being
// brought back to 32.
IntRect ObjList::cellRect(int i) const
{
    const int64_t row = i / columnCount(), column = i % columnCount();
    const int64_t x = column * cellWidth, y = row * cellHeight;
    return IntRect(wrap32(x), wrap32(y), wrap32(x + cellLength() - 1), wrap32(y + cellHeight - 1));
}

// Accepts any index, so callers may pass a hover of -1 or an old selection entry.
void ObjList::invalidateItem(int i)
{
    if (field && i >= 0 && i < itemCount())
        field->invalidateContent(cellRect(i));
}

void ObjList::invalidateItems()
{
    // The visible part in content coordinates: with offsetY = -40 and a view 100 high it is rows
    // 40 to 139.
    if (field && field->viewWidth() > 0 && field->viewHeight() > 0)
        field->invalidateContent(IntRect(-field->offsetX, -field->offsetY, -field->offsetX + field->viewWidth() - 1,
                                         -field->offsetY + field->viewHeight() - 1));
    invalidate();
}

// Only reports; the caller has already updated the selection vector. A handler may act on the list
// during the event, so callers do this last.
void ObjList::changeSelection(int32_t value, bool notify)
{
    if (notify)
        sendEvent(EvChgSelect, value, 0);
}

void ObjList::selectOnly(int i, bool notify)
{
    // Picking the item that is already the sole selection sends no event and repaints nothing.
    if (selection.size() == 1 && selection.front() == i)
        return;
    clearSelection();
    selection.push_back(i);
    invalidateItem(i);
    changeSelection(valueOf(i), notify);
}

void ObjList::addToSelection(int i, bool notify)
{
    if (isSelected(i))
        return;
    selection.push_back(i);
    invalidateItem(i);
    changeSelection(valueOf(i), notify);
}

// Adds both ends and all between them, in either direction, and sends one event with the value of
// the far end. Disabled items inside the range are taken too. Callers that want to replace the
// selection clear it first; that also leaves to as the last entry, which keyDown and updateLayout
// rely on.
void ObjList::selectRange(int from, int to, bool notify)
{
    const int stepBy = from <= to ? 1 : -1;
    for (int64_t i = from;; i += stepBy) {
        if (!isSelected(static_cast<int>(i))) {
            selection.push_back(static_cast<int>(i));
            invalidateItem(static_cast<int>(i));
        }
        if (i == to)
            break;
    }
    changeSelection(valueOf(to), notify);
}

void ObjList::removeFromSelection(int i, bool notify)
{
    auto it = std::find(selection.begin(), selection.end(), i);
    if (it == selection.end())
        return;
    selection.erase(it);
    invalidateItem(i);
    changeSelection(valueOf(i), notify);
}

// Sends no event. The items are invalidated while their indexes are still known, hence before the
// clear.
void ObjList::clearSelection()
{
    for (int32_t i : selection)
        invalidateItem(i);
    selection.clear();
}

int ObjList::addItem(const char *text, Bitmap *icon, const SkinPlaneSet *planes, const SkinPlane8 *mask,
                     TextAttr *attr, int32_t value, bool separator)
{
    std::unique_ptr<Item> item(new Item);
    item->text.set(text);
    item->icon = icon;
    if (planes)
        item->image = *planes;
    if (mask)
        item->imageMask = *mask;
    // The item takes over attr itself.
    item->textAttr.reset(attr);
    item->value = value;
    if (separator) {
        // With enabled at 0 the pointer cannot select a separator and the arrow keys step over it.
        item->enabled = 0;
        item->separator = 1;
    }
    items.push_back(std::move(item));
    layoutDirty_ = true;
    // The first item sets the cell size for all, so later additions need no measuring.
    if (items.size() == 1)
        measureCells();
    invalidateItems();
    return itemCount() - 1;
}

// A nonzero itemWidth or itemHeight is used as it is; otherwise the first item decides, and 16
// stands in where nothing gives a size. Also sets the scroll bars' steps, which depend on the
// view, so resized calls this again.
void ObjList::measureCells()
{
    const Item *first = items.empty() ? nullptr : items.front().get();
    const TextAttr *attr = first && first->textAttr ? first->textAttr.get() : itemAttr();
    const char *text = first && !first->text.isEmpty() ? first->text.text : nullptr;
    const int32_t iconW = first && first->icon ? imageWidthOf(first->icon.get()) : 0;
    const int32_t iconH = first && first->icon ? imageHeightOf(first->icon.get()) : 0;
    const int32_t imageW = first && first->image.count > 0 ? first->imageWidth() : 0;
    const int32_t imageH = first && first->image.count > 0 ? first->imageHeight() : 0;
    if (itemWidth != 0) {
        cellWidth = itemWidth;
    } else if (!first) {
        cellWidth = 16;
    } else {
        const int32_t tw = textWidth(text, attr);
        // Layout 1 stacks the parts, so the widest counts; otherwise they stand side by side and
        // add up. Text 40 wide with an icon of 16 gives 40 when stacked and 56 in a row. The
        // height below does the reverse.
        cellWidth = itemLayout == 1 ? std::max({tw, iconW, imageW}) : wrap32(static_cast<int64_t>(tw) + iconW + imageW);
        if (cellWidth == 0)
            cellWidth = 16;
    }
    if (itemHeight != 0) {
        cellHeight = itemHeight;
    } else if (!first) {
        cellHeight = 16;
    } else {
        const int32_t th = lineHeight(text ? text : "", attr);
        cellHeight = itemLayout == 1 ? wrap32(static_cast<int64_t>(th) + iconH + imageH) : std::max({th, iconH, imageH});
        if (cellHeight == 0)
            cellHeight = 16;
    }
    const int32_t vw = field ? field->viewWidth() : 0, vh = field ? field->viewHeight() : 0;
    if (hBar && cellWidth != 0) {
        hBar->smallStep = cellWidth;
        // A page is one cell less than fits, so a cell of the old view stays in sight, but at
        // least two cells. With 20-pixel cells and a view of 100 that is 4 cells, or 80. The test
        // for zero above guards the division.
        hBar->largeStep = wrap32(static_cast<int64_t>(cellWidth) * std::max<int64_t>(vw / cellWidth - 1, 2));
    }
    if (vBar && cellHeight != 0) {
        vBar->smallStep = cellHeight;
        vBar->largeStep = wrap32(static_cast<int64_t>(cellHeight) * std::max<int64_t>(vh / cellHeight - 1, 2));
    }
}

void ObjList::clampScroll()
{
    if (!field)
        return;
    const int64_t vw = field->viewWidth(), vh = field->viewHeight();
    int64_t ox = field->offsetX, oy = field->offsetY;
    // Content 300 high in a view of 100 allows offsets from -200 to 0. Content that fits is pinned
    // at 0.
    oy = vh < contentHeight ? std::min<int64_t>(std::max<int64_t>(oy, vh - contentHeight), 0) : 0;
    ox = vw < contentWidth ? std::min<int64_t>(std::max<int64_t>(ox, vw - contentWidth), 0) : 0;
    scrollTo(wrap32(ox), wrap32(oy));
}

// Does the work put off by layoutDirty_ and ensureVisible_. It runs before a paint and before each
// drag-scroll step. The content size must be settled first, since the scrolling below is clamped
// against it.
void ObjList::updateLayout()
{
    if (!field)
        return;
    if (layoutDirty_) {
        layoutDirty_ = false;
        const int32_t w = wrap32(static_cast<int64_t>(columnCount()) * cellWidth);
        const int32_t h = wrap32(static_cast<int64_t>(rowCount()) * cellHeight);
        if (w != contentWidth || h != contentHeight) {
            contentWidth = w;
            contentHeight = h;
            // Calls the base directly, as the override would measure the cells once more.
            ObjFieldWithScrollBar::resized();
        }
        clampScroll();
    }
    if (ensureVisible_) {
        ensureVisible_ = false;
        if (selection.empty())
            return;
        const int32_t s = selection.back();
        int64_t ox = field->offsetX, oy = field->offsetY;
        const int64_t vw = field->viewWidth(), vh = field->viewHeight();
        const int64_t r = s / columnCount(), c = s % columnCount();
        // The far edge is tested first and the near edge last, so a cell larger than the view ends
        // up showing its start. With 20-pixel cells, a view of 100 and offset 0, row 7 ends at
        // 159, past 99; the offset becomes 100 - 20 - 140 = -60 and the row then covers 80 to 99.
        if (cellHeight > 0) {
            if (r * cellHeight + cellHeight - 1 + oy > vh - 1)
                oy = vh - cellHeight - r * cellHeight;
            if (r * cellHeight + oy < 0)
                oy = -r * cellHeight;
        }
        if (cellWidth > 0) {
            if (c * cellWidth + cellWidth - 1 + ox > vw - 1)
                ox = vw - cellWidth - c * cellWidth;
            if (c * cellWidth + ox < 0)
                ox = -c * cellWidth;
        }
        scrollTo(wrap32(ox), wrap32(oy));
        clampScroll();
    }
}

void ObjList::resized()
{
    measureCells();
    clampScroll();
    ObjFieldWithScrollBar::resized();
}

// Builds one cell from back to front: images flagged 1, the icon, image and text, the separator,
// then images flagged 2 on top. Coordinates are those of the cell. The index must be valid, as it
// is used unchecked.
void ObjList::paintItem(int i, SkinPlaneSet &cell, SkinPlane8 &cellMask)
{
    const Item &item = *items[static_cast<size_t>(i)];
    const ObjList *r = root();
    const int L = cellMask.width, H = cellMask.height;
    const bool selected = isSelected(i), hovered = i == hover;
    // The images come from the root list, so lists made from one template share its look.
    // Selection goes over the background, and hover over both.
    auto layers = [&](uint32_t bit) {
        for (Bitmap *img : {r->backgroundImage.get(), selected ? r->selectedImage.get() : nullptr,
                            hovered ? r->hoverImage.get() : nullptr})
            if (img && (img->frameFlags & bit))
                paintImage(img, L, H, 0, 255, cell, cellMask, Point(0, 0));
    };
    layers(1);
    const bool enabled = item.enabled & 1;
    const TextAttr *attr = enabled ? item.textAttr.get() : item.disabledTextAttr.get();
    // An enabled item falls back to the list's attribute. A disabled one tries the list's disabled
    // attribute first and the normal one after that.
    if (!attr)
        attr = enabled ? itemAttr() : disabledItemAttr();
    if (!attr)
        attr = itemAttr();
    Bitmap *icon = item.icon.get();
    const int32_t iw = icon ? imageWidthOf(icon) : 0, ih = icon ? imageHeightOf(icon) : 0;
    const bool hasImage = item.image.count > 0 || item.imageMask.width > 0;
    const int32_t mw = hasImage ? item.imageWidth() : 0, mh = hasImage ? item.imageHeight() : 0;
    const char *text = item.text.isEmpty() ? nullptr : item.text.text;
    const int32_t tw = textWidth(text, attr);
    int32_t ascent = 0;
    const int32_t th = text ? lineHeight(text, attr, &ascent) : 0;
    // Layout 1 goes downwards, with y moving past each part and each part centred across: an icon
    // 16 wide in a cell of 100 starts at 42. The other layout goes from left to right with x.
    if (itemLayout == 1) {
        int32_t y = 0;
        if (icon) {
            paintImage(icon, 0, 0, 0, 255, cell, cellMask, Point((L - iw) / 2, y));
            y += ih;
        }
        if (hasImage) {
            composePlaneSet(cell, cellMask, Px((L - mw) / 2, y), item.image, item.imageMask);
            y += mh;
        }
        if (text)
            drawText(cell, cellMask, Point((L - tw) / 2, y), text, attr, 255);
    } else {
        int32_t x = 0, y = 0;
        if (icon) {
            y = (H - ih) / 2;
            paintImage(icon, 0, 0, 0, 255, cell, cellMask, Point(x, y));
            x += iw;
        }
        if (hasImage) {
            y = (H - mh) / 2;
            composePlaneSet(cell, cellMask, Px(x, y), item.image, item.imageMask);
            x += mw;
        }
        if (text)
            drawText(cell, cellMask, Point(x, y + (H - th) / 2 + ascent - th), text, attr, 255);
    }
    if (item.separator == 1) {
        if (Bitmap *sep = r->separatorImage.get()) {
            paintImage(sep, L, H, 0, 255, cell, cellMask, Point(0, 0));
        } else {
            const IntRect line(0, H / 2, L - 1, H / 2);
            // The mask has to be filled as well, or the black line would stay transparent where
            // nothing else was painted.
            cellMask.fillRect(line, 255, 255);
            for (int k = 0; k < cell.count; ++k)
                cell[k].fillRect(line, 0, 255);
        }
    }
    layers(2);
}

void ObjList::paint(PaintRequest &request)
{
    const int64_t L = cellLength(), H = cellHeight;
    if (L <= 0 || H <= 0 || L > kMaxSide || H > kMaxSide)
        return;
    const int w = request.mask.width, h = request.mask.height;
    // The requested area in content coordinates, the same ones cellRect uses, so the two can be
    // intersected directly.
    const IntRect want(request.left, request.top, wrap32(static_cast<int64_t>(request.left) + w - 1),
                       wrap32(static_cast<int64_t>(request.top) + h - 1));
    // Only the rows and columns that meet the request.
    const int64_t rowFrom = std::max<int64_t>(static_cast<int64_t>(want.top) / H - 1, 0);
    // The range has a spare row at each end, and the intersection below drops what does not meet.
    // For 20-pixel rows and a request from 45 to 84, rows 1 to 5 are tried and 2 to 4 are painted.
    const int64_t rowTo = std::min<int64_t>(static_cast<int64_t>(want.bottom) / H + 1, rowCount() - 1);
    for (int64_t row = rowFrom; row <= rowTo; ++row) {
        for (int64_t column = 0; column < columnCount(); ++column) {
            const int64_t i = row * columnCount() + column;
            // The last row may be short.
            if (i >= itemCount())
                break;
            const IntRect cell = cellRect(static_cast<int>(i));
            IntRect meet = cell;
            meet.intersect(want);
            if (!meet.isValid())
                continue;
            SkinPlaneSet planes;
            planes.reset(3, static_cast<int>(L), static_cast<int>(H));
            SkinPlane8 mask(static_cast<int>(L), static_cast<int>(H), 0);
            paintItem(static_cast<int>(i), planes, mask);
            // Negative when the cell begins before the requested area: a cell at 40 in a request
            // from 45 goes to -5.
            const Px to(wrap32(static_cast<int64_t>(cell.left) - request.left),
                        wrap32(static_cast<int64_t>(cell.top) - request.top));
            for (int k = 0; k < request.planes.count && k < planes.count; ++k)
                request.planes[k].blit(Px(0, 0), to, static_cast<int>(L), static_cast<int>(H), planes[k]);
            request.mask.blit(Px(0, 0), to, static_cast<int>(L), static_cast<int>(H), mask);
        }
    }
}

// a is the position in the content, used to find the item; b is the position in the view, kept for
// drag scrolling. Single selection reports EvElemSelect at once, while extended selection captures
// the pointer and leaves that event to the button release.
void ObjList::fieldPress(const Point &a, const Point &b)
{
    if (selectionMode == NoSelection)
        return;
    // An event handler may destroy this list, so self is tested after the sends before members are
    // used again.
    Ref<Obj> self(this);
    const int u = itemAt(a);
    if (isItemEnabled(u)) {
        if (selectionMode == SingleSelection) {
            selectOnly(u, true);
            if (self.get())
                sendEvent(EvElemSelect);
        } else if (selectionMode == ExtendedSelection) {
            const bool shift = isKeyShift(), ctrl = isKeyCtrl();
            if (!shift && !ctrl) {
                // Clearing first means that selectOnly below reports a change even if the same
                // item is pressed again. The pressed item becomes the fixed end of later ranges; a
                // press with Ctrl leaves the anchor alone.
                clearSelection();
                anchor = u;
            }
            // Shift is looked at before Ctrl, so with both held a range is selected.
            if (shift) {
                if (selection.empty()) {
                    selectOnly(u, true);
                } else if (anchor >= 0) {
                    clearSelection();
                    selectRange(anchor, u, true);
                }
            } else if (ctrl) {
                if (isSelected(u))
                    removeFromSelection(u, true);
                else
                    addToSelection(u, true);
            } else {
                selectOnly(u, true);
            }
            if (self.get() && field) {
                setCaptureObj(field);
                overshootX = overshootY = 0;
                lastPointer = b;
            }
        }
    }
    if (self.get() && field)
        setFocusObj(field, true);
}

void ObjList::fieldMove(const Point &a, const Point &b)
{
    const int v = itemAt(a);
    // Over a disabled item or empty space the last hover stays; it is dropped when the pointer
    // leaves the field.
    if (isItemEnabled(v) && v != hover) {
        invalidateItem(hover);
        invalidateItem(v);
        hover = v;
    }
    // The overshoot follows the pointer out of the view, where no item is.
    if (field && captureObj() == field && selectionMode == ExtendedSelection) {
        const int32_t vw = field->viewWidth(), vh = field->viewHeight();
        // The sign is that of the scroll to come: in a view 100 high, a pointer at -7 gives 7 and
        // moves the content down, one at 112 gives -12 and moves it up. Inside the view it is 0.
        overshootY = b.y < 0 ? -b.y : b.y >= vh ? vh - b.y : 0;
        overshootX = columnCount() > 1 ? (b.x < 0 ? -b.x : b.x >= vw ? vw - b.x : 0) : 0;
        lastPointer = b;
    }
}

// One step of a drag selection, run on idle events while the field holds the capture. It extends
// the range to the edge the pointer has crossed, or to the pointer itself, and then scrolls by the
// overshoot.
void ObjList::autoScroll()
{
    updateLayout();
    if (cellWidth <= 0 || cellHeight <= 0 || items.empty())
        return;
    const int64_t ox = field->offsetX, oy = field->offsetY, vw = field->viewWidth(), vh = field->viewHeight();
    // With offset -40, a view of 100 and 20-pixel rows, the first visible row is 2 and the last is
    // (100 + 40 - 1) / 20 = 6.
    int64_t row = overshootY > 0 ? -oy / cellHeight
                : overshootY < 0 ? (vh - oy - 1) / cellHeight
                                 : (static_cast<int64_t>(lastPointer.y) - oy) / cellHeight;
    // Right of the view the last visible column, as below it the last
    // visible row.
    int64_t column = overshootX >= 0 ? (static_cast<int64_t>(lastPointer.x) - ox) / cellWidth : (vw - ox - 1) / cellWidth;
    column = std::max<int64_t>(std::min<int64_t>(column, columnCount() - 1), 0);
    row = std::max<int64_t>(std::min<int64_t>(row, rowCount() - 1), 0);
    // The range is built anew from the anchor, so it shrinks as well as grows when the pointer
    // turns back.
    clearSelection();
    selectRange(anchor, static_cast<int>(column + row * columnCount()), true);
    if (field)
        scrollTo(wrap32(ox + overshootX), wrap32(oy + overshootY));
    // Stops the overshoot from carrying the view past the ends of the content.
    clampScroll();
}

// Handles events from the list's direct parts itself and hands the rest to the base class. For the
// field's mouse codes a and b carry addresses of points, and for EvPaintRequest a carries the
// address of the request, so they may be cast only under those codes.
void ObjList::notifyEvent(int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a, intptr_t b)
{
    const bool fromPart = object && object->parent() == this && object != this;
    if (!fromPart) {
        ObjFieldWithScrollBar::notifyEvent(code, id, groupId, object, a, b);
        return;
    }
    const bool fromField = field && object == field;
    switch (code) {
    case EvFieldLButtonDown:
        if (fromField)
            fieldPress(*reinterpret_cast<const Point *>(a), *reinterpret_cast<const Point *>(b));
        return;
    case EvFieldLButtonUp:
        // The capture is taken only in extended selection, so this ends a drag and reports its
        // result once.
        if (fromField && captureObj() == field) {
            releaseCaptureObj(field);
            if (!selection.empty())
                sendEvent(EvElemSelect);
        }
        return;
    case EvFieldMouseMove:
        if (fromField)
            fieldMove(*reinterpret_cast<const Point *>(a), *reinterpret_cast<const Point *>(b));
        return;
    case EvMouseLeave:
        if (fromField) {
            invalidateItem(hover);
            hover = -1;
        }
        return;
    case EvIdle:
        if (fromField && captureObj() == field && selectionMode == ExtendedSelection)
            autoScroll();
        return;
    case EvBeforePaint:
        // Scroll position and content size are settled here, ahead of the paint request that
        // depends on them.
        if (fromField)
            updateLayout();
        return;
    case EvPaintRequest:
        if (fromField) {
            auto *request = reinterpret_cast<PaintRequest *>(a);
            paint(*request);
            request->painted = true;
        }
        return;
    default:
        ObjFieldWithScrollBar::notifyEvent(code, id, groupId, object, a, b);
        return;
    }
}

// Moves from the last selected item; with nothing selected the base class gets the key. The codes
// are the Windows virtual keys: 13 is Return, and 37 to 40 are left, up, right and down. Left and
// right do nothing in a single column.
void ObjList::keyDown(uint32_t key)
{
    if (selection.empty()) {
        ObjFieldWithScrollBar::keyDown(key);
        return;
    }
    const int64_t s = selection.back(), count = itemCount(), cols = columnCount();
    const uint32_t k = key & 0xFFFF;
    int64_t from = 0, stepBy = 0;
    switch (k) {
    case 13:
        sendEvent(EvElemSelect);
        return;
    case 37:
        if (cols > 1) {
            from = s - 1;
            stepBy = -1;
        }
        break;
    case 38:
        from = s - cols;
        stepBy = -cols;
        break;
    case 39:
        if (cols > 1) {
            from = s + 1;
            stepBy = 1;
        }
        break;
    case 40:
        from = s + cols;
        stepBy = cols;
        break;
    default:
        break;
    }
    if (!stepBy)
        return;
    int64_t n = from;
    // Skips disabled items in the same direction. In 3 columns, up from item 7 tries 4, then 1,
    // then reaches -2 and leaves the selection as it was.
    while (n >= 0 && n < count && !isItemEnabled(static_cast<int>(n)))
        n += stepBy;
    if (n < 0 || n >= count)
        return;
    // With Shift the anchor stays and the range is rebuilt up to n; otherwise n becomes both the
    // selection and the new anchor. Either way n is the last entry, which is the one brought into
    // view.
    if (isKeyShift() && selectionMode == ExtendedSelection) {
        clearSelection();
        selectRange(anchor, static_cast<int>(n), true);
    } else {
        selectOnly(static_cast<int>(n), true);
        anchor = static_cast<int32_t>(n);
    }
    ensureVisible();
}

} // namespace FWindow
} // namespace QZ

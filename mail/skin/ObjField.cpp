/*
 * Draws and scrolls a view onto content larger than its widget, and pairs such a view with up to
 * two scroll bars. The view is three cached planes and a mask plus a list of dirty rectangles:
 * scrolling shifts the cache and marks the exposed strips, and the next draw refills dirty
 * rectangles before composing. Bar values are the negated offsets, so view and bars hold one
 * position in opposite signs. A bar's change reaches the view through notifyEvent; scrollTo on the
 * pair moves the view first, then the bars. Rectangles include their right and bottom edges, so a
 * width w spans 0 to w - 1.
 */
#include "mail/skin/ObjField.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/ObjSlider.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinRender.h"
#include "mail/skin/SkinUtil.h"
#include "mail/skin/Value.h"

#include <algorithm>

namespace QZ {
namespace FWindow {

namespace {

using Px = SkinPlane8::Point;

// Takes r by value so the caller's rectangle stays as it was. Rectangles that do not overlap are
// expected to give an invalid result, which is why callers test isValid before using it.
IntRect intersected(IntRect r, const IntRect &with)
{
    r.intersect(with);
    return r;
}

} // namespace

void readPlaneList(ARCBase &a, SkinPlaneSet &planes, SkinPlane8 &mask)
{
    // The stored width and height are read only to step over them; the planes and the mask bring
    // their own sizes.
    a.readInt32();
    a.readInt32();
    // Read as unsigned so that one comparison also rejects negative counts: -1 becomes 4294967295,
    // which is above 4. The check comes before the count is stored, because the loop below indexes
    // by it.
    const uint32_t n = static_cast<uint32_t>(a.readInt32());
    if (n > 4)
        throw ErrBadData;
    planes.count = static_cast<int32_t>(n);
    for (int i = 0; i < planes.count; ++i)
        planes[i].read(a, true);
    mask.read(a, true);
}

void writePlaneList(ARCBase &a, const SkinPlaneSet &planes, const SkinPlane8 &mask)
{
    a.writeInt32(mask.width);
    a.writeInt32(mask.height);
    a.writeInt32(planes.count);
    for (int i = 0; i < planes.count; ++i)
        planes[i].write(a);
    mask.write(a);
}

// Inside a constructor the virtual rebuildCache runs this class's own version. Without a valid
// rectangle the field stays unbuilt until resized or draw tries again.
ObjField::ObjField(Obj *templ, Component *parent, const IntRect *rect)
    : Obj(templ, parent, rect ? *rect : IntRect(), nullptr), offsetX(0), offsetY(0), dirtyView(0, 100), built(false)
{
    rebuildCache();
}

// Reads in the order writeBody writes. The cache is not built here: built stays false, the view
// size is 0, and the first draw builds it.
ObjField::ObjField(ARCBase &a, ObjTable *table) : Obj(a, table), dirtyView(0, 100), built(false)
{
    skipExtension(a);
    offsetX = a.readInt32();
    offsetY = a.readInt32();
    readObjectRef(a, table, source);
    skipExtension(a);
    readPlaneList(a, content, contentMask);
    readObjectRef(a, table, frameImage);
    readObjectRef(a, table, activeImage);
    readObjectRef(a, table, clipImage);
    readObjectRef(a, table, hoverImage);
    a.readInt32();
    a.readInt32();
}

void ObjField::writeBody(ARCBase &a, ObjTable *table)
{
    Obj::writeBody(a, table);
    writeExtension(a);
    a.writeInt32(offsetX);
    a.writeInt32(offsetY);
    writeObjectRef(a, table, source.base());
    writeExtension(a);
    writePlaneList(a, content, contentMask);
    // With a template the four look images are written as none, since root() supplies them when
    // drawing. Four references are written either way, so the record keeps its layout.
    const bool own = !templ();
    for (const RefBase *r : {static_cast<const RefBase *>(&frameImage), static_cast<const RefBase *>(&activeImage),
                             static_cast<const RefBase *>(&clipImage), static_cast<const RefBase *>(&hoverImage)})
        writeObjectRef(a, table, own ? r->base() : nullptr);
    a.writeInt32(0);
    a.writeInt32(0);
}

// The end of the template chain, whose images and margins this field uses; the field itself when
// that end is not an ObjField.
const ObjField *ObjField::root() const
{
    const auto *r = dynamic_cast<const ObjField *>(templateRoot());
    return r ? r : this;
}

// The active image doubles as the switch for input: a field whose root has none does not accept
// any.
bool ObjField::acceptsInput() const { return root()->activeImage.get() != nullptr; }

bool ObjField::hasHoverLook() const { return hoverImage.get() || root()->hoverImage.get(); }

void ObjField::rebuildCache()
{
    if (built || !rect_.isValid())
        return;
    const IntRect a = contentRect();
    const int64_t w = spanOf(a.left, a.right), h = spanOf(a.top, a.bottom);
    // A view above 16384 pixels on a side gets no new cache. built stays false, so each later draw
    // tries again.
    if (w > 1 << 14 || h > 1 << 14)
        return;
    // Planes of the right size are reused with their old pixels; that is enough because the whole
    // view is marked dirty below.
    if (cacheMask.width != w || cacheMask.height != h) {
        cache.reset(3, static_cast<int>(w), static_cast<int>(h));
        cacheMask = SkinPlane8(static_cast<int>(w), static_cast<int>(h), 0);
    }
    dirtyView.removeAll();
    markDirty(IntRect(0, 0, static_cast<int>(w) - 1, static_cast<int>(h) - 1));
    built = true;
}

void ObjField::resized()
{
    // rebuildCache returns at once while built is set, so the flag has to be cleared first.
    built = false;
    rebuildCache();
}

// Takes view coordinates. The rectangle joins the list for refresh, then is moved by the field's
// corner and the root's margins to invalidate the same area on screen. With the field at (20, 30)
// and margins of 2, view (0, 0, 9, 9) becomes (22, 32, 31, 41).
void ObjField::markDirty(const IntRect &view)
{
    dirtyView.append(view);
    mergeRects(dirtyView);
    IntRect inParent = shiftedRect(view, rect_.left, rect_.top);
    const IntRect &m = root()->contentMargins;
    if (m.isValid())
        inParent = shiftedRect(inParent, m.left, m.top);
    invalidateRect(&inParent);
}

void ObjField::invalidateContent(const IntRect &r)
{
    // Content plus offset gives view: at offsetX -50, content columns 60 to 69 are view columns 10
    // to 19. Parts outside the view can be dropped, because scrollTo marks whatever it later
    // brings into sight.
    const IntRect v = intersected(shiftedRect(r, offsetX, offsetY), IntRect(0, 0, viewWidth() - 1, viewHeight() - 1));
    if (v.isValid())
        markDirty(v);
}

// Reuses the cached pixels that stay visible and marks only the uncovered strips. When the shift
// leaves no overlap, the whole view becomes dirty instead. With an empty view only the offset
// changes.
void ObjField::scrollTo(int32_t x, int32_t y)
{
    if (x == offsetX && y == offsetY)
        return;
    // The differences are taken in 64 bits, since two 32-bit offsets can lie further apart than 32
    // bits hold.
    const int64_t dx = static_cast<int64_t>(x) - offsetX, dy = static_cast<int64_t>(y) - offsetY;
    const int vw = viewWidth(), vh = viewHeight();
    const IntRect view(0, 0, vw - 1, vh - 1);
    // Rectangles still waiting for refresh travel with the pixels. Left in place, they would
    // refill the wrong area while the stale pixels sat elsewhere in the shifted cache.
    Array<IntRect> moved(0, 100);
    for (int i = 0; i < dirtyView.count; ++i) {
        const IntRect r = intersected(shiftedRect(dirtyView[i], dx, dy), view);
        if (r.isValid())
            moved.append(r);
    }
    dirtyView.removeAll();
    dirtyView.appendAll(moved);
    mergeRects(dirtyView);
    // s is the part of the view that still holds valid pixels after the shift. With a height of
    // 100 and dy = -20 it covers rows 0 to 79, so rows 80 to 99 are marked below.
    const IntRect s = intersected(shiftedRect(view, dx, dy), view);
    if (s.isValid() && vw > 0 && vh > 0) {
        const Px to(wrap32(dx), wrap32(dy));
        for (int i = 0; i < cache.count; ++i)
            cache[i].blit(Px(0, 0), to, vw, vh, cache[i]);
        cacheMask.blit(Px(0, 0), to, vw, vh, cacheMask);
        if (dy < 0 && s.bottom + 1 <= vh - 1)
            markDirty(IntRect(0, s.bottom + 1, vw - 1, vh - 1));
        if (dy > 0 && s.top - 1 >= 0)
            markDirty(IntRect(0, 0, vw - 1, s.top - 1));
        // The side strips run only from s.top to s.bottom, because the top or bottom strip already
        // covers the corners.
        if (dx < 0 && s.right + 1 <= vw - 1)
            markDirty(IntRect(s.right + 1, s.top, vw - 1, s.bottom));
        if (dx > 0 && s.left - 1 >= 0)
            markDirty(IntRect(0, s.top, s.left - 1, s.bottom));
    } else if (vw > 0 && vh > 0) {
        markDirty(view);
    }
    // Set before the next refresh, which uses the offset to turn dirty view rectangles into
    // content positions.
    offsetX = x;
    offsetY = y;
    invalidate();
}

// Fills the dirty rectangles from the first source that exists: the skin image, then the stored
// content, then the client through events. Called from draw, after the cache has been built.
void ObjField::refresh()
{
    if (dirtyView.count == 0)
        return;
    auto copyFrom = [&](const SkinPlaneSet &planes, const SkinPlane8 &mask) {
        for (int k = 0; k < dirtyView.count; ++k) {
            const IntRect &r = dirtyView[k];
            const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
            // View minus offset gives content: view column 10 at offsetX -50 reads content column
            // 60.
            const Px from(wrap32(static_cast<int64_t>(r.left) - offsetX), wrap32(static_cast<int64_t>(r.top) - offsetY));
            // The cache has three planes but a source may hold fewer or more, so the smaller count
            // limits the copy.
            for (int i = 0; i < cache.count && i < planes.count; ++i)
                cache[i].blit(from, Px(r.left, r.top), w, h, planes[i]);
            cacheMask.blit(from, Px(r.left, r.top), w, h, mask);
        }
        dirtyView.removeAll();
    };
    if (Bitmap *image = source.get()) {
        // The image's planes and mask are read directly below, so it has to be decoded first.
        image->decode();
        copyFrom(image->planes, image->mask);
        return;
    }
    if (contentMask.width > 0 || content.count > 0) {
        copyFrom(content, contentMask);
        return;
    }
    // A handler may delete this field. self is tested after each event, and no member may be
    // touched once it is empty.
    Ref<Obj> self(this);
    sendEvent(EvBeforePaint);
    if (!self.get())
        return;
    Array<IntRect> left(0, 100);
    // Taken after EvBeforePaint, so rectangles that its handler invalidates are painted in this
    // round too. The loop walks a copy because a paint handler can reach markDirty, which appends
    // to and merges the list.
    const int n = dirtyView.count;
    Array<IntRect> work(0, 100);
    work.appendAll(dirtyView);
    for (int k = 0; k < n; ++k) {
        const IntRect r = work[k];
        const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
        PaintRequest request;
        request.planes.reset(cache.count, w, h);
        request.mask = SkinPlane8(w, h, 0);
        // The corner is in content coordinates, so the client need not know the scroll offset.
        request.left = wrap32(static_cast<int64_t>(r.left) - offsetX);
        request.top = wrap32(static_cast<int64_t>(r.top) - offsetY);
        request.painted = false;
        // The handler gets a pointer to a local, valid only during the call. Anything it wants to
        // keep must be copied.
        sendEvent(EvPaintRequest, reinterpret_cast<intptr_t>(&request));
        if (!self.get())
            return;
        // A rectangle nobody painted stays dirty and is requested again at the next draw; its
        // cached pixels are left alone.
        if (!request.painted) {
            left.append(r);
            continue;
        }
        for (int i = 0; i < cache.count && i < request.planes.count; ++i)
            cache[i].blit(Px(0, 0), Px(r.left, r.top), w, h, request.planes[i]);
        cacheMask.blit(Px(0, 0), Px(r.left, r.top), w, h, request.mask);
    }
    dirtyView.removeAll();
    dirtyView.appendAll(left);
}

// Layers go from back to front: hover, active and frame images, the cached content, then frame,
// hover and active again. An image's frameFlags pick its layers, bit 1 under the content and bit 2
// over it, so an image with both is painted twice.
void ObjField::draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask)
{
    // Covers fields that have no cache yet, such as one just read from an archive.
    rebuildCache();
    if (!rect_.isValid())
        return;
    refresh();
    const ObjField *r = root();
    const int w = wrap32(spanOf(rect_.left, rect_.right)), h = wrap32(spanOf(rect_.top, rect_.bottom));
    const int64_t left = static_cast<int64_t>(rect_.left) + origin.x, top = static_cast<int64_t>(rect_.top) + origin.y;
    const Point at(wrap32(left), wrap32(top));
    const bool over = isMouseOver(), active = isActiveInTree();
    auto look = [&](Bitmap *img, uint32_t bits, bool when) {
        if (img && when && (img->frameFlags & bits))
            paintImage(img, w, h, 0, 255, planes, mask, at);
    };
    look(r->hoverImage.get(), 1, over);
    look(r->activeImage.get(), 1, active);
    // For the frame image alone, bit 4 also selects the layer under the content.
    look(r->frameImage.get(), 1 | 4, true);
    int64_t cx = left, cy = top;
    if (r->contentMargins.isValid()) {
        cx += r->contentMargins.left;
        cy += r->contentMargins.top;
    }
    // The clip is applied to a copy. Multiplying it into cacheMask would darken the mask again at
    // every draw, since the cache outlives the call.
    SkinPlane8 shown = cacheMask;
    if (Bitmap *clip = r->clipImage.get()) {
        SkinPlaneSet cp;
        SkinPlane8 cm;
        render(clip, w, h, cp, cm, 0);
        if (cp.count > 0)
            shown.multiply(cp[0]);
    }
    composePlaneSet(planes, mask, Px(wrap32(cx), wrap32(cy)), cache, shown);
    look(r->frameImage.get(), 2, true);
    look(r->hoverImage.get(), 2, over);
    look(r->activeImage.get(), 2, active);
}

// Sends the point twice, first in content and then in view coordinates. With a left margin of 5
// and offsetX -50, p.x = 15 gives view 10 and content 60. Both pointers refer to locals and are
// valid only while the event is handled.
void ObjField::sendMouse(int32_t code, Point p)
{
    Point view = p;
    const IntRect &m = root()->contentMargins;
    if (m.isValid())
        view = Point(wrap32(static_cast<int64_t>(p.x) - m.left), wrap32(static_cast<int64_t>(p.y) - m.top));
    Point contentPoint(wrap32(static_cast<int64_t>(view.x) - offsetX), wrap32(static_cast<int64_t>(view.y) - offsetY));
    sendEvent(code, reinterpret_cast<intptr_t>(&contentPoint), reinterpret_cast<intptr_t>(&view));
}

bool ObjField::lButtonDown(Point p)
{
    Ref<Obj> self(this);
    sendMouse(EvFieldLButtonDown, p);
    // If the handler deleted the field, the base class must not be called; the click then counts
    // as handled. The other mouse methods follow the same pattern.
    return self.get() ? Obj::lButtonDown(p) : true;
}

bool ObjField::lButtonDblClk(Point p)
{
    Ref<Obj> self(this);
    sendMouse(EvFieldDblClk, p);
    return self.get() ? Obj::lButtonDblClk(p) : true;
}

bool ObjField::lButtonUp(Point p)
{
    Ref<Obj> self(this);
    sendMouse(EvFieldLButtonUp, p);
    return self.get() ? Obj::lButtonUp(p) : true;
}

bool ObjField::mouseMove(Point p)
{
    Ref<Obj> self(this);
    sendMouse(EvFieldMouseMove, p);
    return self.get() ? Obj::mouseMove(p) : true;
}

// ---- the field with scroll bars ----------------------------------------------------------

ObjFieldWithScrollBar::ObjFieldWithScrollBar(Obj *templ, Component *parent, const IntRect *rect, int32_t cw,
                                             int32_t ch, bool h, bool v)
    : Component(templ, parent, rect ? *rect : IntRect(), nullptr), field(nullptr), hBar(nullptr), vBar(nullptr),
      contentWidth(cw), contentHeight(ch), hBarThickness(0), vBarThickness(0), hasHScroll(h), hasVScroll(v),
      keepBars(false), built_(false)
{
    setUp();
}

namespace {

// What a widget's record holds for its parts until they are made.
struct StoredParts {
    // Small and large step of the horizontal bar, then of the vertical one. These defaults apply
    // when the record has no steps block.
    int32_t steps[4] = {1, 5, 1, 5};
    bool hasContent = false;
    RefBase source;
    SkinPlaneSet content;
    SkinPlane8 contentMask;
    bool hasH = false, hasV = false;
    int32_t h = 0, v = 0;
    // 0 is the field, 1 the horizontal bar, 2 the vertical bar and -1 none, matching the IDs given
    // in setUp.
    int32_t focusPart = -1;
};

} // namespace

// Reads the whole record before making any part, because setUp needs the templates, the
// thicknesses and the flags. Content, bar positions and focus are applied afterwards, when the
// parts exist.
ObjFieldWithScrollBar::ObjFieldWithScrollBar(ARCBase &a, ObjTable *table)
    : Component(a, table, false), field(nullptr), hBar(nullptr), vBar(nullptr), built_(false)
{
    StoredParts s;
    if (a.readInt32() > 0) {
        for (int32_t &step : s.steps)
            step = a.readInt32();
        skipExtension(a);
    }
    readObjectRef(a, table, fieldTemplate);
    readObjectRef(a, table, hScrollTemplate);
    readObjectRef(a, table, vScrollTemplate);
    if (a.readUInt8() == 1) {
        s.hasContent = true;
        readObjectRef(a, table, s.source);
        skipExtension(a);
        readPlaneList(a, s.content, s.contentMask);
    }
    if ((s.hasH = a.readUInt8() == 1))
        s.h = a.readInt32();
    if ((s.hasV = a.readUInt8() == 1))
        s.v = a.readInt32();
    s.focusPart = a.readInt32();
    contentWidth = a.readInt32();
    contentHeight = a.readInt32();
    hBarThickness = a.readInt32();
    vBarThickness = a.readInt32();
    hasHScroll = a.readUInt8() != 0;
    // Two flags share the byte: bit 0 for the vertical bar, bit 1 for keepBars. A value of 3 sets
    // both.
    const uint8_t flags = a.readUInt8();
    hasVScroll = flags & 1;
    keepBars = flags & 2;
    a.readInt32();
    a.readInt32();
    setUp();
    if (field && s.hasContent) {
        field->source.set(s.source.base());
        field->content = s.content;
        field->contentMask = s.contentMask;
        // The content's size decides which bars show.
        resized();
    }
    ObjScrollBar *bars[2] = {hBar, vBar};
    const bool has[2] = {s.hasH, s.hasV};
    const int32_t pos[2] = {s.h, s.v};
    for (int i = 0; i < 2; ++i) {
        if (!bars[i])
            continue;
        bars[i]->smallStep = s.steps[2 * i];
        bars[i]->largeStep = s.steps[2 * i + 1];
        // Positions go in after the last resized call, because configure replaces a bar's value
        // with one made from the field's current offset and would overwrite them.
        if (has[i] && dynamic_cast<ValueLong *>(bars[i]->getValue()))
            bars[i]->setValueLong(pos[i], true);
    }
    Obj *parts[3] = {field, hBar, vBar};
    // The index comes from the record, so its range and the part's existence are checked before
    // use.
    if (s.focusPart >= 0 && s.focusPart < 3 && parts[s.focusPart])
        setFocusObj(parts[s.focusPart], true);
}

void ObjFieldWithScrollBar::writeBody(ARCBase &a, ObjTable *table)
{
    Component::writeBody(a, table);
    // The reader only tests this word for being above zero before it reads the four steps and the
    // extension block.
    a.writeInt32(20);
    a.writeInt32(hBar ? hBar->smallStep : 0);
    a.writeInt32(hBar ? hBar->largeStep : 0);
    a.writeInt32(vBar ? vBar->smallStep : 0);
    a.writeInt32(vBar ? vBar->largeStep : 0);
    writeExtension(a);
    writeObjectRef(a, table, fieldTemplate.base());
    writeObjectRef(a, table, hScrollTemplate.base());
    writeObjectRef(a, table, vScrollTemplate.base());
    a.writeUInt8(field ? 1 : 0);
    if (field) {
        writeObjectRef(a, table, field->source.base());
        writeExtension(a);
        writePlaneList(a, field->content, field->contentMask);
    }
    for (ObjScrollBar *b : {hBar, vBar}) {
        // A position is stored only for a bar holding a ValueLong; otherwise the 0 byte tells the
        // reader that no number follows.
        auto *v = b ? dynamic_cast<ValueLong *>(b->getValue()) : nullptr;
        a.writeUInt8(v ? 1 : 0);
        if (v)
            a.writeInt32(v->value);
    }
    const Obj *f = getFocusObj();
    // The test of f matters when parts are missing: without it, no focus would compare equal to a
    // null field and be stored as 0.
    a.writeInt32(f && f == field ? 0 : f && f == hBar ? 1 : f && f == vBar ? 2 : -1);
    a.writeInt32(contentWidth);
    a.writeInt32(contentHeight);
    a.writeInt32(hBarThickness);
    a.writeInt32(vBarThickness);
    a.writeUInt8(hasHScroll ? 1 : 0);
    a.writeUInt8(static_cast<uint8_t>((hasVScroll ? 1 : 0) | (keepBars ? 2 : 0)));
    a.writeInt32(0);
    a.writeInt32(0);
}

const ObjFieldWithScrollBar *ObjFieldWithScrollBar::root() const
{
    const auto *r = dynamic_cast<const ObjFieldWithScrollBar *>(templateRoot());
    return r ? r : this;
}

// Makes the parts from the root's templates, once. A widget without a template of its own gets no
// parts, so field, hBar and vBar can be null everywhere else.
void ObjFieldWithScrollBar::setUp()
{
    if (built_ || !templ())
        return;
    // Set before the parts are added, because resized at the end calls setUp again and would
    // otherwise recurse.
    built_ = true;
    const ObjFieldWithScrollBar *r = root();
    if (ObjField *t = r->fieldTemplate.get()) {
        field = new ObjField(t, nullptr, nullptr);
        field->setID(0);
        addChild(field);
    }
    if (ObjScrollBar *t = r->hScrollTemplate.get()) {
        hBar = new ObjScrollBar(t, nullptr, nullptr);
        hBar->setID(1);
        addChild(hBar);
        if (!hasHScroll)
            hBar->setVisible(false);
    }
    if (ObjScrollBar *t = r->vScrollTemplate.get()) {
        vBar = new ObjScrollBar(t, nullptr, nullptr);
        vBar->setID(2);
        addChild(vBar);
        if (!hasVScroll)
            vBar->setVisible(false);
    }
    resized();
}

// Looks at the image first and the stored content next, as ObjField::refresh does, so the bars
// measure what is shown. The widget's own numbers serve when the client paints.
void ObjFieldWithScrollBar::contentSize(int32_t &w, int32_t &h) const
{
    w = contentWidth;
    h = contentHeight;
    if (!field)
        return;
    if (Bitmap *b = field->source.get()) {
        b->decode();
        w = b->planes.count > 0 ? b->planes[0].width : b->mask.width;
        h = b->planes.count > 0 ? b->planes[0].height : b->mask.height;
    } else if (field->contentMask.width > 0) {
        w = field->contentMask.width;
        h = field->contentMask.height;
    }
}

// Gives the bar a value from 0 to length - view and a thumb of view / length. For a length of 500,
// a view of 200 and an offset of -50 that is value 50 in 0 to 300, with a thumb of 0.4. A length
// of 0 gives a thumb of 0 and avoids the division.
void ObjFieldWithScrollBar::configure(ObjScrollBar *bar, int64_t length, int64_t view, int32_t offset)
{
    auto *v = new ValueLong(wrap32(-static_cast<int64_t>(offset)), 0, wrap32(length - view), 1, 10);
    v->normalize();
    bar->setValue(v, true);
    bar->setThumbProportion(length > 0 ? static_cast<float>(static_cast<double>(view) / length) : 0, true);
    // With keepBars, resized has already shown the bar disabled, so it only needs enabling;
    // otherwise it was hidden.
    if (keepBars)
        bar->setEnable(true);
    else
        bar->setVisible(true);
}

// Lays out the field and bars. All bars first return to their idle state, and configure then wakes
// those that are needed.
void ObjFieldWithScrollBar::resized()
{
    Component::resized();
    setUp();
    if (!rect_.isValid())
        return;
    const ObjFieldWithScrollBar *r = root();
    const IntRect content = contentRect();
    // Moves the content rectangle to coordinates relative to the widget's own corner, which the
    // parts' rectangles use.
    IntRect A = shiftedRect(content, -static_cast<int64_t>(rect_.left), -static_cast<int64_t>(rect_.top));
    for (auto bf : {std::make_pair(hBar, hasHScroll), std::make_pair(vBar, hasVScroll)}) {
        if (!bf.first)
            continue;
        if (keepBars && bf.second) {
            bf.first->setVisible(true);
            bf.first->setEnable(false);
        } else {
            bf.first->setVisible(false);
        }
    }
    // A thickness of 0 in the root means the bar's own thickness.
    const int32_t hT = r->hBarThickness ? r->hBarThickness : (hBar ? hBar->thickness() : 0);
    const int32_t vT = r->vBarThickness ? r->vBarThickness : (vBar ? vBar->thickness() : 0);
    int32_t cw = 0, ch = 0;
    contentSize(cw, ch);
    const int L = A.left, T = A.top, R = A.right, B = A.bottom;
    // The first pass tries the full area and takes away room for each visible bar; the second lays
    // out again in what is left. With a 200 by 200 area, bars of 16, a field without margins and
    // content of 500 by 500, the view shrinks to 184 and the ranges grow from 300 to 316.
    for (int pass = 0; pass < 2; ++pass) {
        bool again = false;
        if (field)
            field->setRect(A, true);
        // Read after setRect, since the view size is that of the field's cache.
        const int vw = field ? field->viewWidth() : 0, vh = field ? field->viewHeight() : 0;
        const int32_t ox = field ? field->offsetX : 0, oy = field ? field->offsetY : 0;
        if (vBar && hasVScroll) {
            const bool hVisible = hBar && hBar->isVisible();
            vBar->setRect(IntRect(R - vT + 1, T, R, hVisible ? B - (hT - 1) : B), true);
            // A field that is still scrolled gets its bar even when the content would fit.
            if (oy != 0 || vh < ch)
                configure(vBar, ch, vh, oy);
            // An idle bar kept visible by keepBars also takes its room, so the field keeps its
            // size when the bar wakes.
            if (pass == 0 && vBar->isVisible()) {
                A.right -= vT;
                again = true;
            }
        }
        if (hBar && hasHScroll) {
            const bool vVisible = vBar && vBar->isVisible();
            hBar->setRect(IntRect(L, B - hT + 1, vVisible ? R - (vT - 1) : R, B), true);
            if (ox != 0 || vw < cw)
                configure(hBar, cw, vw, ox);
            if (pass == 0 && hBar->isVisible()) {
                A.bottom -= hT;
                again = true;
            }
        }
        if (!again)
            break;
    }
}

void ObjFieldWithScrollBar::scrollTo(int32_t x, int32_t y)
{
    // The field moves first. If setting a bar then raises EvChgValue, notifyEvent finds the offset
    // already equal and the exchange ends.
    if (field)
        field->scrollTo(x, y);
    const int32_t want[2] = {wrap32(-static_cast<int64_t>(x)), wrap32(-static_cast<int64_t>(y))};
    ObjScrollBar *bars[2] = {hBar, vBar};
    for (int i = 0; i < 2; ++i)
        if (auto *v = bars[i] ? dynamic_cast<ValueLong *>(bars[i]->getValue()) : nullptr)
            if (v->value != want[i])
                bars[i]->setValueLong(want[i], true);
}

// Value changes of the bars are turned into scrolling and go no further while there is a field.
// Other events of the parts are sent on as the widget's own with the same arguments, so a client
// of the widget also gets the field's paint requests.
void ObjFieldWithScrollBar::notifyEvent(int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a,
                                        intptr_t b)
{
    const bool fromPart = object && object->parent() == this && object != this;
    if (!fromPart) {
        Component::notifyEvent(code, id, groupId, object, a, b);
        return;
    }
    if (code == EvChgValue && (object == hBar || object == vBar) && field) {
        if (auto *v = dynamic_cast<ValueLong *>(object->getValue())) {
            int32_t x = field->offsetX, y = field->offsetY;
            if (object == hBar)
                x = wrap32(-static_cast<int64_t>(v->value));
            else
                y = wrap32(-static_cast<int64_t>(v->value));
            if (x != field->offsetX || y != field->offsetY)
                field->scrollTo(x, y);
        }
        return;
    }
    sendEvent(code, a, b);
}

// Arrow keys 37 to 40 move the visible bar of their direction by its small step, or by its large
// step with Shift. normalize follows the addition to bring the value back into the bar's range.
void ObjFieldWithScrollBar::keyDown(uint32_t key)
{
    const uint32_t k = key & 0xFFFF;
    ObjScrollBar *bar = nullptr;
    int sign = 0;
    if (hBar && hBar->isVisible() && (k == 37 || k == 39)) {
        bar = hBar;
        sign = k == 37 ? -1 : 1;
    } else if (vBar && vBar->isVisible() && (k == 38 || k == 40)) {
        bar = vBar;
        sign = k == 38 ? -1 : 1;
    }
    auto *v = bar ? dynamic_cast<ValueLong *>(bar->getValue()) : nullptr;
    if (!v)
        return;
    const int64_t stepBy = isKeyShift() ? bar->largeStep : bar->smallStep;
    v->value = wrap32(v->value + sign * stepBy);
    v->normalize();
    bar->setValue(v, true);
}

void ObjFieldWithScrollBar::mouseWheel(int32_t amount)
{
    // Over the field the wheel drives the vertical bar, or the horizontal one when no vertical bar
    // shows. With neither visible the wheel is swallowed.
    if (field && hoverObj() == field) {
        if (vBar && vBar->isVisible())
            vBar->mouseWheel(amount);
        else if (hBar && hBar->isVisible())
            hBar->mouseWheel(amount);
        return;
    }
    Component::mouseWheel(amount);
}

void ObjFieldWithScrollBar::setActive(bool active)
{
    for (Obj *p : {static_cast<Obj *>(field), static_cast<Obj *>(hBar), static_cast<Obj *>(vBar)})
        if (p)
            p->setActive(active);
    Component::setActive(active);
}

} // namespace FWindow
} // namespace QZ

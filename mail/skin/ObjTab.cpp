/*
 * Implements one page of a tabbed set, with its head, body and children. Tabs are siblings under
 * one parent with the same group ID; there is no separate container, so set() gathers them afresh
 * whenever one needs the others. The page in front is worked out from the states of the whole set,
 * and setState moves it. Head rectangles are in the parent's coordinates and stack by ID, and
 * drawing, hit testing and hovering all rely on headRect for them. Mouse and key handling offer
 * the event to the children first or check their focus, then act on the set.
 */
#include "mail/skin/ObjTab.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/ObjStaticText.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinRender.h"
#include "mail/skin/SkinText.h"
#include "mail/skin/TextAttr.h"

#include <algorithm>

namespace QZ {
namespace FWindow {

namespace {

// Decodes first, because the size is read from the decoded planes. An image without colour planes
// is measured by its mask, and no image counts as 0.
int imageWidth(Bitmap *b)
{
    if (!b)
        return 0;
    b->decode();
    return b->planes.count > 0 ? b->planes[0].width : b->mask.width;
}

int imageHeight(Bitmap *b)
{
    if (!b)
        return 0;
    b->decode();
    return b->planes.count > 0 ? b->planes[0].height : b->mask.height;
}

} // namespace

ObjTab::ObjTab(Obj *templ, Component *parent, const IntRect &rect, const char *text)
    : Component(templ, parent, rect, text), bodyInset(0), headMargin1(0), headMargin2(0), headLength(0),
      headThickness(0), side(Top), frontOnly(false), centreHead(false), headMode(0), headHovered(false)
{
}

ObjTab::ObjTab(ARCBase &a, ObjTable *table)
    : Component(a, table, true), bodyInset(0), headMargin1(0), headMargin2(0), headLength(0), headThickness(0),
      side(Top), frontOnly(false), centreHead(false), headMode(0), headHovered(false)
{
    // A failure leaves the children to the component's destructor.
    skipExtension(a);
    // The order of this list is the stored order and must match the list in writeBody.
    for (RefBase *r : {static_cast<RefBase *>(&bodyImage), static_cast<RefBase *>(&frontHead),
                       static_cast<RefBase *>(&hoverHead), static_cast<RefBase *>(&focusHead),
                       static_cast<RefBase *>(&disabledFrontHead), static_cast<RefBase *>(&backHead),
                       static_cast<RefBase *>(&disabledBackHead)})
        readObjectRef(a, table, *r);
    label = readTextAttrField(a, table);
    disabledLabel = readTextAttrField(a, table);
    readObjectRef(a, table, icon);
    skipExtension(a);
    a.readInt32(); // the mark's width and height: its planes say
    a.readInt32();
    // Read as unsigned so that a negative count becomes a huge one and fails the same test. The
    // check has to come before mark.count is set, since the loop below trusts that count.
    const uint32_t n = static_cast<uint32_t>(a.readInt32());
    if (n > 4)
        throw ErrBadData;
    mark.count = static_cast<int32_t>(n);
    for (int i = 0; i < mark.count; ++i)
        mark[i].read(a, true);
    markMask.read(a, true);
    bodyInset = a.readInt32();
    headMargin1 = a.readInt32();
    headMargin2 = a.readInt32();
    headLength = a.readInt32();
    headThickness = a.readInt32();
    // Kept as stored, so that it is written back unchanged; sideOf() reduces it to the range 0 to
    // 3 on use.
    side = a.readInt32();
    frontOnly = a.readUInt8() != 0;
    centreHead = a.readUInt8() & 1;
    // Only the two low bits are kept, and likewise just the lowest bit of centreHead above, while
    // any non-zero byte turns frontOnly on.
    headMode = a.readInt32() & 3;
    a.readInt32();
}

ObjTab::~ObjTab() = default;

void ObjTab::writeBody(ARCBase &a, ObjTable *table)
{
    Component::writeBody(a, table);
    writeExtension(a);
    for (const RefBase *r : {static_cast<const RefBase *>(&bodyImage), static_cast<const RefBase *>(&frontHead),
                             static_cast<const RefBase *>(&hoverHead), static_cast<const RefBase *>(&focusHead),
                             static_cast<const RefBase *>(&disabledFrontHead), static_cast<const RefBase *>(&backHead),
                             static_cast<const RefBase *>(&disabledBackHead)})
        writeObjectRef(a, table, r->base());
    writeTextAttrField(a, table, label.get());
    writeTextAttrField(a, table, disabledLabel.get());
    writeObjectRef(a, table, icon.base());
    writeExtension(a);
    // The reader skips these two words and takes the size from the planes themselves.
    a.writeInt32(markMask.width);
    a.writeInt32(markMask.height);
    a.writeInt32(mark.count);
    for (int i = 0; i < mark.count; ++i)
        mark[i].write(a);
    markMask.write(a);
    a.writeInt32(bodyInset);
    a.writeInt32(headMargin1);
    a.writeInt32(headMargin2);
    a.writeInt32(headLength);
    a.writeInt32(headThickness);
    a.writeInt32(side);
    a.writeUInt8(frontOnly ? 1 : 0);
    a.writeUInt8(centreHead ? 1 : 0);
    a.writeInt32(headMode);
    a.writeInt32(0);
}

// ---- the set -------------------------------------------------------------------------

const ObjTab *ObjTab::rootTab() const
{
    // Settings shared by the set, such as side, margins and thickness, are read through this. A
    // tab without a template root of its class serves as its own root.
    const auto *r = dynamic_cast<const ObjTab *>(templateRoot());
    return r ? r : this;
}

int32_t ObjTab::sideOf() const { return rootTab()->side & 3; }

// A tab without a parent forms a set of its own. The result is a snapshot of plain pointers, so
// code that sends events while walking it needs Ref copies, as in setState.
std::vector<ObjTab *> ObjTab::set() const
{
    std::vector<ObjTab *> out;
    const Component *p = parent();
    if (!p) {
        out.push_back(const_cast<ObjTab *>(this));
        return out;
    }
    std::vector<Obj *> members;
    p->collectGroup(getGroupID(), members);
    for (Obj *o : members)
        if (isTab(o))
            out.push_back(static_cast<ObjTab *>(o));
    return out;
}

// Reads state_ directly, because getState() calls this function and would recurse without end. The
// first tab with state 1 wins; if none has it, the last one counts as the front. With states 0, 0,
// 0 the third tab is in front although its own state_ is 0.
ObjTab *ObjTab::frontPage() const
{
    const std::vector<ObjTab *> pages = set();
    for (ObjTab *t : pages)
        if (t->state_ == 1)
            return t;
    return pages.empty() ? nullptr : pages.back();
}

// Derived from the set, so at most one tab reports 1 even if several have state_ 1.
int32_t ObjTab::getState() const { return frontPage() == this ? 1 : 0; }

void ObjTab::setState(int32_t state, bool notify)
{
    // A tab cannot be sent to the back directly: a request for any state but 1 is ignored, and a
    // tab loses the front only when another one takes it.
    if (state != 1 || frontPage() == this)
        return;
    // The events sent below may destroy pages, so each is held by a Ref and looked up again before
    // use.
    std::vector<Ref<ObjTab>> pages;
    for (ObjTab *t : set())
        pages.emplace_back(t);
    // The pages leaving the front first, so that their events come before
    // the new page's.
    for (const Ref<ObjTab> &r : pages)
        if (ObjTab *t = r.get())
            if (t != this)
                t->Obj::setState(0, notify);
    // The qualified call stores the state without coming back into this override, which would
    // ignore the 0 given to the other pages above.
    Obj::setState(1, notify);
    if (notify) {
        sendEvent(EvState1);
        sendEvent(EvChgState);
    }
}

bool ObjTab::isChildShown(const Obj *) const { return !frontOnly || getState() == 1; }

// ---- the head ----------------------------------------------------------------------------

bool ObjTab::hasHead() const
{
    // The tab's own mode wins unless it is 0, which defers to the root. Mode 1 means no head, so
    // an own mode of 2 shows a head even where the root says 1.
    const int32_t mode = headMode != 0 ? headMode : rootTab()->headMode;
    return mode != 1;
}

IntRect ObjTab::headRect(bool stack) const
{
    const ObjTab *r = rootTab();
    const int32_t s = sideOf();
    const bool sideways = s == RightSide || s == LeftSide;
    Bitmap *front = r->frontHead.get();
    // e is the room the contents need along the row of heads. On the left and right sides the icon
    // and mark count by height, while the text still counts by its width.
    int64_t e = textWidth(getText(), label.get());
    if (Bitmap *i = icon.get())
        e += sideways ? imageHeight(i) : imageWidth(i);
    if (mark.count > 0)
        e += sideways ? mark.height() : mark.width();
    // The length is this tab's own setting and the thickness is the root's. A 0 in either means
    // automatic: the larger of the contents and the front image.
    int64_t c = headLength;
    if (c == 0)
        c = std::max<int64_t>(e, front ? (sideways ? imageHeight(front) : imageWidth(front)) : 0);
    int64_t b = r->headThickness;
    if (b == 0)
        b = std::max<int64_t>(front ? (sideways ? imageWidth(front) : imageHeight(front)) : 0,
                              lineHeight(getText() ? getText() : "", label.get()));
    // An empty rectangle stands for no head, so callers test isValid() before using the result.
    if (b == 0 || !hasHead() || !rect_.isValid())
        return IntRect();
    // Both margins add to the length. For a tab on top at (10, 20) with c = 60, margins of 5 and 5
    // and b = 18, L is 70 and the head covers columns 10 to 79 and rows 20 to 37.
    const int64_t L = static_cast<int64_t>(r->headMargin2) + r->headMargin1 + c;
    const int64_t l = rect_.left, t = rect_.top, rr = rect_.right, bt = rect_.bottom;
    int64_t x0, y0, x1, y1;
    switch (s) {
    case RightSide:
        x0 = rr - b + 1, y0 = t, x1 = rr, y1 = t + L - 1;
        break;
    case Bottom:
        x0 = l, y0 = bt - b + 1, x1 = l + L - 1, y1 = bt;
        break;
    case LeftSide:
        x0 = l, y0 = t, x1 = l + b - 1, y1 = t + L - 1;
        break;
    default:
        x0 = l, y0 = t, x1 = l + L - 1, y1 = t + b - 1;
    }
    // Moves the head past the heads of visible tabs with lower IDs: after heads 70 and 50 long,
    // the shift is 120. Hidden tabs take no room, and tabs with equal IDs do not move each other.
    // The others are asked for their unstacked rectangle, as only its length matters and no
    // further stacking is needed.
    if (stack) {
        int64_t shift = 0;
        for (ObjTab *o : set()) {
            if (o == this || !o->isVisible() || o->getID() >= getID())
                continue;
            const IntRect h = o->headRect(false);
            if (h.isValid())
                shift += sideways ? spanOf(h.top, h.bottom) : spanOf(h.left, h.right);
        }
        if (sideways) {
            y0 += shift;
            y1 += shift;
        } else {
            x0 += shift;
            x1 += shift;
        }
    }
    return IntRect(wrap32(x0), wrap32(y0), wrap32(x1), wrap32(y1));
}

// The tab's rectangle less the strip on the head's side, in the parent's coordinates. An inset of
// 0 in the root means the head's thickness plus one; a tab without a head then keeps its whole
// rectangle.
IntRect ObjTab::bodyRect() const
{
    IntRect r = rect_;
    int64_t inset = rootTab()->bodyInset;
    const int32_t s = sideOf();
    if (inset == 0) {
        const IntRect h = headRect(false);
        if (h.isValid())
            inset = (s == Top || s == Bottom ? spanOf(h.top, h.bottom) : spanOf(h.left, h.right)) + 1;
    }
    switch (s) {
    case RightSide:
        r.right = wrap32(r.right - inset);
        break;
    case Bottom:
        r.bottom = wrap32(r.bottom - inset);
        break;
    case LeftSide:
        r.left = wrap32(r.left + inset);
        break;
    default:
        r.top = wrap32(r.top + inset);
    }
    return r;
}

// Marks just the head for repainting, not the body.
void ObjTab::invalidate()
{
    const IntRect h = headRect();
    if (h.isValid())
        invalidateRect(&h);
}

void ObjTab::setActive(bool active)
{
    invalidate();
    Component::setActive(active);
}

void ObjTab::setFocusObj(Obj *object, bool notify)
{
    invalidate();
    Component::setFocusObj(object, notify);
}

void ObjTab::setID(int32_t id)
{
    Component::setID(id);
    // Comes after the change because the ID decides where the head is stacked. The same holds for
    // the group ID below.
    invalidate();
}

void ObjTab::setGroupID(int32_t id)
{
    Component::setGroupID(id);
    invalidate();
}

Obj *ObjTab::objAt(Point p)
{
    // Only the front tab answers, and it does so for the heads of the whole set, so siblings do
    // not report the same hit twice. The point is in the parent's coordinates.
    if (getState() != 1)
        return nullptr;
    Obj *found = nullptr;
    for (ObjTab *t : set())
        if (t->headRect().contains(p.x, p.y))
            found = t;
    return found;
}

// ---- input -------------------------------------------------------------------------------

bool ObjTab::lButtonDown(Point p)
{
    // The children get the click first and may destroy this tab while handling it. In that case
    // the click counts as handled and no member may be touched.
    Ref<Obj> self(this);
    if (Component::lButtonDown(p))
        return true;
    if (!self.get())
        return true;
    // The point in the parent's coordinates.
    const Point inParent(wrap32(static_cast<int64_t>(p.x) + rect_.left), wrap32(static_cast<int64_t>(p.y) + rect_.top));
    ObjTab *front = frontPage();
    ObjTab *clicked = nullptr;
    // No break here: where heads overlap, the last tab in the set is taken, as in objAt.
    for (ObjTab *t : set())
        if (t->headRect().contains(inParent.x, inParent.y))
            clicked = t;
    if (clicked && clicked == front) {
        // A click on the head already in front takes the focus from the child inside the page and
        // gives it to the tab itself.
        clicked->Component::setFocusObj(nullptr, true);
        if (Component *c = clicked->parent())
            c->setFocusObj(clicked, true);
    } else if (clicked) {
        // The old page gives up its inner focus before the switch. The new page then comes to the
        // front before the parent is told to focus it.
        if (front)
            front->Component::setFocusObj(nullptr, true);
        clicked->setState(1, true);
        clicked->Component::setFocusObj(nullptr, true);
        if (Component *c = clicked->parent())
            c->setFocusObj(clicked, true);
        for (ObjTab *t : set())
            if (t != clicked && t->headHovered)
                t->mouseLeave();
    }
    if (!self.get())
        return true;
    // Calls the Obj version because the Component version has already had the click.
    return Obj::lButtonDown(p);
}

bool ObjTab::mouseMove(Point p)
{
    if (Component::mouseMove(p))
        return true;
    const Point inParent(wrap32(static_cast<int64_t>(p.x) + rect_.left), wrap32(static_cast<int64_t>(p.y) + rect_.top));
    for (ObjTab *t : set()) {
        const IntRect h = t->headRect();
        const bool in = h.contains(inParent.x, inParent.y);
        // Acts only when the pointer crosses the edge of a head, so moving about within one causes
        // no repainting. The flag is cleared before the fade starts, as drawing uses hoverAlpha
        // only once it is off.
        if (in && !t->headHovered) {
            t->headHovered = true;
            t->invalidate();
        } else if (!in && t->headHovered) {
            t->headHovered = false;
            t->invalidate();
            t->startHoverFade();
        }
    }
    return Obj::mouseMove(p);
}

void ObjTab::mouseLeave()
{
    // Clears the hover of the whole set, not only this tab's, since mouseMove on one tab can set
    // the flag on any of them.
    for (ObjTab *t : set())
        if (t->headHovered) {
            t->headHovered = false;
            t->invalidate();
            t->startHoverFade();
        }
    Component::mouseLeave();
}

void ObjTab::keyDown(uint32_t key)
{
    const uint32_t k = key & 0xFFFF;
    // These keys switch pages only while no child has the focus; otherwise they belong to the
    // child.
    if (getFocusObj() || k < 37 || k > 40) {
        Component::keyDown(key);
        return;
    }
    const std::vector<ObjTab *> pages = set();
    bool any = false;
    int32_t lo = 0, hi = 0, prev = -1, next = -1;
    const int32_t me = getID();
    for (ObjTab *t : pages) {
        if (!t->isVisible() || !t->isEnable())
            continue;
        const int32_t id = t->getID();
        if (!any) {
            lo = hi = id;
            any = true;
        }
        lo = std::min(lo, id);
        hi = std::max(hi, id);
        // Finds the nearest usable IDs on either side, with -1 for none, so a negative ID cannot
        // serve as a target. With IDs 1, 3 and 7 and this tab at 3, prev is 1 and next is 7.
        if (id < me && (prev < 0 || id > prev))
            prev = id;
        if (id > me && (next < 0 || id < next))
            next = id;
    }
    if (!any)
        return;
    const int32_t s = sideOf();
    const bool sideways = s == RightSide || s == LeftSide;
    int32_t target = -1;
    // Heads in a row react to 37 and 39, heads in a column to 38 and 40. The other pair finds no
    // target and is dropped. Stepping past an end wraps round: from 7 in the example, forward
    // leads to 1.
    const bool back = sideways ? k == 38 : k == 37, forward = sideways ? k == 40 : k == 39;
    if (back)
        target = prev >= 0 ? prev : (hi != me ? hi : -1);
    else if (forward)
        target = next >= 0 ? next : (lo != me ? lo : -1);
    if (target < 0)
        return;
    for (ObjTab *t : pages)
        if (t->getID() == target) {
            t->setState(1, true);
            if (Component *c = t->parent())
                c->setFocusObj(t, true);
            return;
        }
}

// ---- drawing --------------------------------------------------------------------------------

void ObjTab::draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask)
{
    const ObjTab *r = rootTab();
    const bool front = getState() == 1;
    // The body is left out only for a frontOnly tab that has a parent and is not in front.
    const bool bodyDrawn = !(frontOnly && parent() && !front);
    bool childActive = false;
    for (Obj *o : children_)
        childActive = childActive || o->isActive();
    // The focus look belongs to the tab itself, so it is dropped as soon as one of its children is
    // active.
    const bool focusLook = isActiveInTree() && !childActive;
    const int64_t ox = origin.x, oy = origin.y;
    if (bodyDrawn) {
        Bitmap *body = bodyImage.get() ? bodyImage.get() : r->bodyImage.get();
        const IntRect b = bodyRect();
        if (body && b.isValid()) {
            const int w = wrap32(spanOf(b.left, b.right)), h = wrap32(spanOf(b.top, b.bottom));
            // The body image is rendered again only when the size changes; otherwise the cached
            // planes are composed as they are.
            if (bodyCacheMask_.width != w || bodyCacheMask_.height != h)
                render(body, w, h, bodyCache_, bodyCacheMask_, 0);
            composePlaneSet(planes, mask, SkinPlane8::Point(wrap32(b.left + ox), wrap32(b.top + oy)), bodyCache_,
                            bodyCacheMask_);
        }
    }
    const IntRect head = headRect();
    if (head.isValid()) {
        const int w = wrap32(spanOf(head.left, head.right)), h = wrap32(spanOf(head.top, head.bottom));
        const Point at(wrap32(head.left + ox), wrap32(head.top + oy));
        const uint8_t a = headHovered ? 255 : hoverAlpha;
        auto pick = [](const Ref<Bitmap> &own, const Ref<Bitmap> &theirs) { return own.get() ? own.get() : theirs.get(); };
        Bitmap *hover = pick(hoverHead, r->hoverHead), *focus = pick(focusHead, r->focusHead);
        // An overlay's frameFlags say when it is painted: bit 1 puts it beneath the head image,
        // bit 2 above the contents, and both bits paint it twice. Hover goes before focus, so
        // focus lies on top.
        auto overlays = [&](uint32_t bit) {
            if (hover && a > 0 && (hover->frameFlags & bit))
                paintImage(hover, w, h, 0, a, planes, mask, at);
            if (focus && focusLook && (focus->frameFlags & bit))
                paintImage(focus, w, h, 0, 255, planes, mask, at);
        };
        overlays(1);
        Bitmap *frontImg = pick(frontHead, r->frontHead);
        // A back tab without its own image uses the front one. When disabled, it tries the
        // disabled back image, then the disabled front one, then the plain front image. Each step
        // looks at the tab before the root.
        Bitmap *image;
        if (isEnabledInTree())
            image = front ? frontImg : (pick(backHead, r->backHead) ? pick(backHead, r->backHead) : frontImg);
        else if (front)
            image = pick(disabledFrontHead, r->disabledFrontHead);
        else
            image = pick(disabledBackHead, r->disabledBackHead)
                        ? pick(disabledBackHead, r->disabledBackHead)
                        : (pick(disabledFrontHead, r->disabledFrontHead) ? pick(disabledFrontHead, r->disabledFrontHead)
                                                                         : frontImg);
        paintImage(image, w, h, 0, 255, planes, mask, at);
        // Contents: icon, mark, label, centred on the head's middle line.
        const TextAttr *attr = !isEnabledInTree() && disabledLabel ? disabledLabel.get() : label.get();
        int64_t e = textWidth(getText(), label.get());
        if (Bitmap *i = icon.get())
            e += imageWidth(i);
        if (mark.count > 0)
            e += mark.width();
        // The contents run from left to right on every side. With w = 70 and e = 50, centring
        // moves them (70 - 50 + 1) / 2 = 10 columns in; otherwise they start at the head's edge.
        int64_t x = head.left;
        if (r->centreHead)
            x += (w - e + 1) / 2;
        // Rows 20 and 37 give a middle of 28, so an icon 16 high starts at row 20.
        const int64_t middle = (static_cast<int64_t>(head.top) + head.bottom) / 2;
        if (Bitmap *i = icon.get()) {
            paintImage(i, 0, 0, 0, 255, planes, mask,
                       Point(wrap32(x + ox), wrap32(middle - imageHeight(i) / 2 + oy)));
            x += imageWidth(i);
        }
        if (mark.count > 0) {
            composePlaneSet(planes, mask, SkinPlane8::Point(wrap32(x + ox), wrap32(middle - mark.height() / 2 + oy)),
                            mark, markMask);
            x += mark.width();
        }
        if (const char *text = getText()) {
            const int32_t th = lineHeight(text, attr);
            drawText(planes, mask, Point(wrap32(x + ox), wrap32(middle - th / 2 + oy)), text, attr, 255);
        }
        overlays(2);
    }
    // The children are drawn last and so lie over both body and head.
    if (bodyDrawn)
        Component::draw(origin, planes, mask);
}

} // namespace FWindow
} // namespace QZ

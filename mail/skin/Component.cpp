/*
 * Runs a tree of widgets: each component owns its children, lays them out, draws them and passes
 * input on to them. Mouse input goes to the captured child or the topmost one under the pointer,
 * keys go down the chain of focus entries, and events climb through the parents. Areas to repaint
 * are shifted up to the top component, whose update draws them over a prepared background.
 * Handlers may destroy widgets at nearly any call, so walks hold weak references and test them
 * again after each call. Children are positioned relative to their component, so points are
 * converted at each level.
 */
#include "mail/skin/Component.h"

#include "framework/core/BuffArc.h"
#include "framework/core/PlaneValues.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/ChipHelpAttr.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinClock.h"
#include "mail/skin/SkinRender.h"
#include "mail/skin/SkinText.h"
#include "mail/skin/TextAttr.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <map>

namespace QZ {
namespace FWindow {

void ComponentInfo::onEvent(Component *, int32_t, int32_t, int32_t, Obj *, intptr_t, intptr_t) {}

namespace {

bool sameName(const Obj *o, const char *name) { return hasText(o->name) && std::strcmp(o->name.text, name) == 0; }

Obj::Point relative(Obj::Point p, const Obj *o)
{
    // The difference is taken in 64 bits and then wrapped, because extreme coordinates could
    // overflow a 32-bit subtraction.
    const IntRect r = o->getRect();
    return Obj::Point(wrap32(static_cast<int64_t>(p.x) - r.left), wrap32(static_cast<int64_t>(p.y) - r.top));
}

// Weak copies of a child list, for walks during which handlers may change
// the list.
std::vector<Ref<Obj>> snapshot(const std::vector<Obj *> &children)
{
    std::vector<Ref<Obj>> out;
    out.reserve(children.size());
    for (Obj *o : children)
        out.emplace_back(o);
    return out;
}

} // namespace

bool Component::isTab(const Obj *o) { return o && o->getType() == TypeObjTab; }

Component::Component(Obj *templ, Component *parent, const IntRect &rect, const char *text, Base *background)
    : Obj(templ, parent, rect, text), tooltipFadeStart(0), tooltipShownAt(0), minWidth(100), minHeight(100),
      maxWidth(1600), maxHeight(1600), backgroundDirty(true), dirty(0, 100), lastActivity(0), shaped(false),
      shiftDown(false), ctrlDown(false), stateFlags(0), childrenInitialised(false), client_(nullptr),
      clientOwned_(false)
{
    backgroundImage.set(background);
}

Component::Component(ARCBase &archive, ObjTable *table, bool withChildren, bool withHeader)
    : Obj(archive, table, withHeader), tooltipFadeStart(0), tooltipShownAt(0), minWidth(100), minHeight(100),
      maxWidth(1600), maxHeight(1600), backgroundDirty(true), dirty(0, 100), lastActivity(0), shaped(false),
      shiftDown(false), ctrlDown(false), stateFlags(0), childrenInitialised(false), client_(nullptr),
      clientOwned_(false)
{
    // The destructor does not run when this constructor throws, and children_ holds plain
    // pointers, so the children read so far are deleted here.
    try {
        readBody(archive, table, withChildren);
    } catch (...) {
        deleteChildren();
        throw;
    }
}

void Component::readBody(ARCBase &a, ObjTable *table, bool withChildren)
{
    // The fields must be taken in the order in which writeBody puts them, since nothing in the
    // record names them.
    skipExtension(a);
    a.readInt32();
    stateFlags = static_cast<uint32_t>(a.readInt32());
    readObjectRef(a, table, backgroundImage);
    if (withChildren) {
        const int32_t n = readCount(a, 20);
        for (int32_t i = 0; i < n; ++i) {
            Base *o = readObject(a, table);
            if (!o)
                continue;
            // The record has been consumed by now, so an object that is no widget can be dropped
            // without disturbing what follows.
            if (!o->isObj()) {
                delete o;
                continue;
            }
            Obj *child = static_cast<Obj *>(o);
            // Whatever parent its body names: a damaged file could
            // otherwise make a child its own ancestor.
            child->setParent(this);
            children_.push_back(child);
        }
        const int32_t m = readCount(a, 1);
        // Room is made up front so that the entries do not move in memory while further references
        // are read into them in place.
        tabOrder_.reserve(static_cast<size_t>(m));
        for (int32_t i = 0; i < m; ++i) {
            tabOrder_.emplace_back();
            readObjectRef(a, table, tabOrder_.back());
        }
        readObjectRef(a, table, focus_);
    }
    shaped = a.readInt32() & 1;
    minWidth = a.readInt32();
    minHeight = a.readInt32();
    maxWidth = a.readInt32();
    maxHeight = a.readInt32();
    groupTexts.read(a);
    if (a.readInt32() != 0) {
        variables.readText(a, true);
        a.readInt32();
        a.readInt32();
        skipExtension(a);
    }
}

Component::~Component()
{
    deleteChildren();
    if (clientOwned_)
        delete client_;
}

void Component::deleteChildren()
{
    // The list is emptied before the first child dies, so whatever the destructors call on this
    // component finds no deleted entries.
    std::vector<Obj *> gone;
    gone.swap(children_);
    for (Obj *o : gone)
        delete o;
}

void Component::writeBody(ARCBase &a, ObjTable *table)
{
    Obj::writeBody(a, table);
    const bool withChildren = writesChildren();
    writeExtension(a);
    a.writeInt32(0);
    a.writeInt32(withChildren ? static_cast<int32_t>(stateFlags) : 0);
    writeObjectRef(a, table, backgroundImage.base());
    if (withChildren) {
        // Popups are transient: they are not written.
        int32_t n = 0;
        for (Obj *o : children_)
            n += o->popup ? 0 : 1;
        a.writeInt32(n);
        for (Obj *o : children_)
            if (!o->popup)
                o->writeRecord(a, table);
        a.writeInt32(static_cast<int32_t>(tabOrder_.size()));
        for (const RefBase &r : tabOrder_)
            writeObjectRef(a, table, r.base());
        writeObjectRef(a, table, focus_.base());
    }
    a.writeInt32(withChildren && shaped ? 1 : 0);
    a.writeInt32(minWidth);
    a.writeInt32(minHeight);
    a.writeInt32(maxWidth);
    a.writeInt32(maxHeight);
    groupTexts.write(a);
    // A zero length tells readBody that no variable block follows.
    if (!withChildren) {
        a.writeInt32(0);
        return;
    }
    LengthPrefixedBlock sized(a);
    variables.writeText(sized.archive(), true);
    sized.archive().writeInt32(0);
    sized.archive().writeInt32(0);
    writeExtension(sized.archive());
    sized.finish();
}

// ---- the tree --------------------------------------------------------------------

void Component::setComponentInfo(ComponentInfo *client, bool owned)
{
    // Passing the present client again only changes who owns it; it is not deleted then.
    if (client_ != client && clientOwned_)
        delete client_;
    client_ = client;
    clientOwned_ = owned;
}

int Component::addChild(Obj *o)
{
    // A null pointer or a widget already in the list is refused with -1; otherwise the result is
    // the new child's place.
    if (!o || std::find(children_.begin(), children_.end(), o) != children_.end())
        return -1;
    children_.push_back(o);
    o->setParent(this);
    const IntRect area = getAreaRect();
    const int64_t w = static_cast<int64_t>(area.right) - area.left + 1, h = static_cast<int64_t>(area.bottom) - area.top + 1;
    // The same size is given as old and new one, where setRect passes the size before and after a
    // change.
    o->layout(w, h, w, h);
    o->invalidate();
    return static_cast<int>(children_.size()) - 1;
}

void Component::removeChild(Obj *o)
{
    auto it = std::find(children_.begin(), children_.end(), o);
    if (it == children_.end())
        return;
    // Done while the child still has its parent, so that the area it covered can be queued. The
    // child is not deleted: from here on it belongs to the caller.
    o->invalidate();
    o->setParent(nullptr);
    children_.erase(std::find(children_.begin(), children_.end(), o));
    // Focus, capture and hover must not go on naming a widget that has left the tree.
    if (focus_.base() == o)
        setFocusObj(nullptr, true);
    if (capture_.base() == o)
        setCaptureObj(nullptr);
    if (hover_.base() == o)
        hover_.set(nullptr);
}

void Component::initComponent()
{
    if (client_)
        client_->initComponent();
    runHandler(eventName(EvInitComponent), 2);
}

void Component::notifyEvent(int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a, intptr_t b)
{
    // The client may destroy this component while it handles the event; the weak reference shows
    // that before parent() is touched.
    Ref<Component> self(this);
    if (client_)
        client_->onEvent(this, code, id, groupId, object, a, b);
    if (!self.get())
        return;
    if (Component *p = parent())
        p->notifyEvent(code, id, groupId, object, a, b);
}

void Component::frameButtonMove(int32_t role, Obj *button, Point p)
{
    // Passed from parent to parent until an override takes it; a plain component at the top drops
    // it. The next two methods work the same way.
    if (Component *c = parent())
        c->frameButtonMove(role, button, p);
}

void Component::frameButtonDown(int32_t role, Obj *button, Point p)
{
    if (Component *c = parent())
        c->frameButtonDown(role, button, p);
}

void Component::frameButtonUp(int32_t role, Obj *button, Point p)
{
    if (Component *c = parent())
        c->frameButtonUp(role, button, p);
}

Obj *Component::getFocusObj() const { return dynamic_cast<Obj *>(focus_.base()); }

void Component::setCaptureObj(Obj *o)
{
    // Each ancestor captures the component below it, so mouse input entering at the top follows
    // the chain down to the object.
    capture_.set(o);
    if (Component *c = parent())
        c->setCaptureObj(this);
}

void Component::releaseCaptureObj(Obj *)
{
    // The argument is not looked at: whatever each level had captured is released, up to the top.
    capture_.set(nullptr);
    if (Component *c = parent())
        c->releaseCaptureObj(this);
}

void Component::setImeWindow(int x, int y, int height, int spare)
{
    if (Component *c = parent())
        c->setImeWindow(x, y, height, spare);
}

bool Component::isKeyShift() const
{
    // Only the top component's own flags count, so every component of a tree gives the same
    // answer.
    const Component *c = parent();
    return c ? c->isKeyShift() : shiftDown;
}

bool Component::isKeyCtrl() const
{
    const Component *c = parent();
    return c ? c->isKeyCtrl() : ctrlDown;
}

bool Component::isChildShown(const Obj *) const { return true; }

void Component::fitRect(IntRect &out, const IntRect &r) const
{
    // With an area from 0 to 99, a rectangle from 90 to 119 is shifted by -20 to 70 to 99. The
    // left edge is tested last, so it wins for a rectangle that passes both edges.
    int64_t s = r.right > rect_.right ? static_cast<int64_t>(rect_.right) - r.right : 0;
    if (r.left < rect_.left)
        s = static_cast<int64_t>(rect_.left) - r.left;
    out = shiftedRect(r, s, 0);
    // The bottom is cut off at this limit, not moved, so the height can shrink while the width
    // stays.
    const int32_t limit = wrap32(static_cast<int64_t>(rect_.bottom) - rect_.top);
    if (out.bottom > limit)
        out.bottom = limit;
}

void Component::fitRect(IntRect &out, const IntRect &r, const IntRect &, int, bool) const { fitRect(out, r); }

void Component::extendRegion(const IntRect &) {}
void Component::restoreRegion() {}
void Component::loadState(uint32_t) {}
void Component::saveState(uint32_t) {}

void Component::setRect(const IntRect &rect, bool notify)
{
    // Kept because Obj::setRect replaces rect_, and the layout of the children needs the size from
    // before.
    const IntRect old = rect_;
    Obj::setRect(rect, notify);
    backgroundDirty = true;
    const int64_t ow = spanOf(old.left, old.right) - 1, oh = spanOf(old.top, old.bottom) - 1;
    const int64_t nw = spanOf(rect_.left, rect_.right) - 1, nh = spanOf(rect_.top, rect_.bottom) - 1;
    // A mere move leaves the children alone, since their rectangles are relative to this
    // component.
    if (ow == nw && oh == nh)
        return;
    for (const Ref<Obj> &c : snapshot(children_))
        if (Obj *o = c.get())
            o->layout(ow + 1, oh + 1, nw + 1, nh + 1);
}

void Component::resized() { backgroundDirty = true; }

void Component::initOnce()
{
    if (childrenInitialised)
        return;
    for (const Ref<Obj> &c : snapshot(children_))
        if (Obj *o = c.get())
            o->initOnce();
    // Set after the walk. Children added later are not reached from here, because the next call
    // returns at once.
    childrenInitialised = true;
}

void Component::tick()
{
    for (const Ref<Obj> &c : snapshot(children_)) {
        Obj *o = c.get();
        if (!o || !o->isVisible())
            continue;
        o->tick();
        // The child's own tick may have destroyed it, so it is fetched again before the idle event
        // is sent.
        if (Obj *still = c.get())
            still->sendEvent(EvIdle);
    }
    Obj::tick();
    // A held capture counts as input, so the tooltip delay does not run out during a drag.
    if (captureObj())
        lastActivity = tickCount();
    tooltipTick();
}

// ---- drawing order and the dirty list ---------------------------------------------

void Component::invalidateRect(const IntRect &area)
{
    if (!area.isValid())
        return;
    if (Component *c = parent()) {
        // Each level adds its own offset, until the area reaches the top component in that one's
        // coordinates. Only the top's rectangle is left out, just as draw leaves it out.
        c->invalidateRect(shiftedRect(area, rect_.left, rect_.top));
        return;
    }
    dirty.append(area);
    mergeRects(dirty);
}

void Component::drawOrder(std::vector<Obj *> &out) const
{
    out.clear();
    // Per group of two or more tab pages: its last member and its page in
    // front.
    struct Group {
        int count = 0;
        size_t last = 0;
        Obj *front = nullptr;
    };
    // The first pass counts the pages of each group and finds the last one and the first with
    // state 1. The second pass needs all three to move the front page behind its siblings.
    std::map<int32_t, Group> groups;
    for (size_t i = 0; i < children_.size(); ++i) {
        Obj *o = children_[i];
        if (!isTab(o))
            continue;
        Group &g = groups[o->getGroupID()];
        ++g.count;
        g.last = i;
        if (o->getState() == 1 && !g.front)
            g.front = o;
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        Obj *o = children_[i];
        const Group *g = nullptr;
        if (isTab(o)) {
            auto it = groups.find(o->getGroupID());
            // A group with a single page, or with no page in state 1, keeps the plain list order.
            if (it != groups.end() && it->second.count >= 2 && it->second.front)
                g = &it->second;
        }
        // With pages A, B and C of one group and A in front, the order becomes B, C, A, so A is
        // painted over the others.
        if (g && o == g->front && i != g->last)
            continue; // drawn after the group's last member
        out.push_back(o);
        if (g && i == g->last && g->front != o)
            out.push_back(g->front);
    }
}

// ---- input -------------------------------------------------------------------------

Obj *Component::childUnder(Point p, Find rule) const
{
    std::vector<Obj *> order;
    drawOrder(order);
    Obj *capture = captureObj();
    // Walked against the drawing order, so the widget painted last, which lies on top, is found
    // first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Obj *o = *it;
        if (!o->isVisible())
            continue;
        // A press needs an enabled input widget, a release also takes a disabled one, and a move
        // respects the capture. A popup needs no hit test and so receives points outside its
        // rectangle too. Inside the switch, continue and break both lead on to the next widget
        // further back.
        switch (rule) {
        case Find::Press:
            if (!o->isInputDevice() || !o->isEnabledInTree())
                continue;
            if (o->popup || o->hitTest(p))
                return o;
            break;
        case Find::Release:
            if (!o->isInputDevice())
                continue;
            if (o->popup || o->hitTest(p))
                return o;
            break;
        case Find::Move:
            if (o->popup)
                return o;
            if (o->isEnabledInTree() && o->isInputDevice() && o->hitTest(p) && (!capture || capture == o))
                return o;
            break;
        }
    }
    return nullptr;
}

// ---- drawing ------------------------------------------------------------------------

void Component::prepareBackground()
{
    if (!backgroundDirty)
        return;
    if (rect_.isValid()) {
        const int w = wrap32(spanOf(rect_.left, rect_.right)), h = wrap32(spanOf(rect_.top, rect_.bottom));
        background.reset(background.count, w, h);
        composed.reset(composed.count, w, h);
        backgroundMask.setSize(w, h);
        composedMask.setSize(w, h);
        // An unshaped component covers its whole rectangle: the planes get real bytes, and both
        // masks become a uniform 255, which needs no buffer.
        if (!shaped) {
            background.reset(3, w, h);
            for (int i = 0; i < 3; ++i)
                background[i].allocate(true);
            backgroundMask.freeData();
            backgroundMask.value = 255;
            composedMask.freeData();
            composedMask.value = 255;
        }
        if (Bitmap *image = backgroundImage.get()) {
            render(image, w, h, background, backgroundMask, 0);
            // Rendering may change the number of background planes, so the composed set is sized
            // again to match it.
            composed.reset(background.count, w, h);
        } else {
            if (background.count != 3)
                background.reset(3, w, h);
            composed.reset(3, w, h);
            backgroundMask.freeData();
            backgroundMask.value = 255;
        }
        // The new background has not been composed with the children yet, so the whole area is
        // queued in the component's own coordinates.
        dirty.append(IntRect(0, 0, w - 1, h - 1));
        mergeRects(dirty);
    }
    // Cleared for an invalid rectangle as well; nothing is tried again until setRect or resized
    // sets the flag.
    backgroundDirty = false;
}

void Component::update(RowCallback callback, void *user)
{
    // A background rebuilt queues the whole area: before the list is taken.
    // What drawing queues (a fading tooltip) waits for the next update.
    prepareBackground();
    Array<IntRect> work(0, 100);
    work.appendAll(dirty);
    dirty.removeAll();
    for (int i = 0; i < work.count; ++i)
        drawComponent(work[i], callback, user);
}

void Component::drawComponent(const IntRect &area, RowCallback callback, void *user)
{
    prepareBackground();
    IntRect r = area;
    r.normalize();
    const int64_t w64 = spanOf(r.left, r.right), h64 = spanOf(r.top, r.bottom);
    // The spans are computed in 64 bits, and an area whose width or height does not fit an int is
    // skipped, not cut.
    if (w64 > INT32_MAX || h64 > INT32_MAX)
        return;
    const int w = static_cast<int>(w64), h = static_cast<int>(h64);
    SkinPlaneSet scratch;
    // The area is built up in a scratch set of exactly its size: background first, then the
    // children through draw. The result is stored in composed and handed to the callback.
    scratch.reset(3, w, h);
    SkinPlane8 scratchMask(w, h, 0);
    for (int i = 0; i < 3 && i < background.count; ++i)
        scratch[i].blit(Point(r.left, r.top), Point(0, 0), w, h, background[i]);
    scratchMask.blit(Point(r.left, r.top), Point(0, 0), w, h, backgroundMask);
    // The origin is the negated corner of the area: for one starting at (50, 20) it is (-50, -20),
    // so a child at x 60 lands in column 10.
    draw(Point(wrap32(-static_cast<int64_t>(r.left)), wrap32(-static_cast<int64_t>(r.top))), scratch, scratchMask);
    for (int i = 0; i < 3 && i < composed.count; ++i)
        composed[i].blit(Point(0, 0), Point(r.left, r.top), w, h, scratch[i]);
    composedMask.blit(Point(0, 0), Point(r.left, r.top), w, h, scratchMask);
    if (!callback)
        return;
    for (int i = 0; i < 3; ++i)
        scratch[i].allocate(true); // the callback reads bytes
    callback(user, Point(r.left, r.top), scratch[0].data, scratch[1].data, scratch[2].data, w, h);
}

void Component::draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask)
{
    prepareBackground();
    // The top component draws from 0 wherever its rectangle lies; a nested one adds its place
    // within the parent.
    const int64_t dx = parent() ? rect_.left : 0, dy = parent() ? rect_.top : 0;
    // The part covered by the planes, in the coordinates of the children. At the top, planes 100
    // wide with origin x -50 cover 50 to 149, and children wholly outside that are skipped.
    const int64_t ax = -static_cast<int64_t>(origin.x) - dx, ay = -static_cast<int64_t>(origin.y) - dy;
    const int64_t bx = ax + planes.width() - 1, by = ay + planes.height() - 1;
    const Point childOrigin(wrap32(origin.x + dx), wrap32(origin.y + dy));
    std::vector<Obj *> order;
    drawOrder(order);
    // Held weakly, because drawing one child may destroy another that is still to come.
    std::vector<Ref<Obj>> held(order.begin(), order.end());
    for (const Ref<Obj> &ref : held) {
        Obj *o = ref.get();
        if (!o || !o->isVisible())
            continue;
        IntRect c = o->getRect();
        if (!c.isValid())
            continue;
        c.normalize();
        if (c.right < ax || c.left > bx || c.bottom < ay || c.top > by)
            continue;
        o->draw(childOrigin, planes, mask);
    }
    // The tooltip over the children, fading when its fade runs.
    if (!hasTooltip())
        return;
    const Point at(wrap32(static_cast<int64_t>(tooltipRect_.left) + origin.x),
                   wrap32(static_cast<int64_t>(tooltipRect_.top) + origin.y));
    if (!tooltipFadeStart) {
        composePlaneSet(planes, mask, at, tooltipPlanes_, tooltipMask_);
        return;
    }
    const ChipHelpAttr *attr = chipHelpAttr();
    // A fade time of 0 also falls back to 500, which keeps the division below defined.
    const int64_t fade = attr && attr->fadeOut ? attr->fadeOut : 500;
    // With a fade of 500 ms, 100 ms after its start the strength is 255 - 51 = 204, and it reaches
    // 0 at 500 ms. The unsigned difference stays right when the tick count wraps.
    const int64_t alpha = 255 - static_cast<int64_t>(tickCount() - tooltipFadeStart) * 255 / fade;
    if (alpha <= 0) {
        // The fade ends here and not in hideTooltip: the planes have to last until the final step
        // has been drawn.
        tooltipPlanes_.reset(0, 0, 0);
        tooltipMask_ = SkinPlane8();
        tooltipFadeStart = 0;
        tooltipObject_.set(nullptr);
        return;
    }
    // A copy is scaled, so each step starts from the full mask and the steps do not multiply.
    SkinPlane8 faded = tooltipMask_;
    faded.scale(static_cast<uint8_t>(alpha));
    composePlaneSet(planes, mask, at, tooltipPlanes_, faded);
}

// ---- tooltips ---------------------------------------------------------------------

void Component::showTooltip(const IntRect &rect, const SkinPlaneSet &planes, const SkinPlane8 &mask)
{
    // Queues the area of a tooltip still showing, before its rectangle is overwritten.
    hideTooltip();
    tooltipRect_ = rect;
    tooltipPlanes_ = planes;
    tooltipMask_ = mask;
    invalidateRect(rect);
    // hideTooltip may just have started a fade; the new tooltip has to appear at full strength.
    tooltipFadeStart = 0;
}

void Component::hideTooltip()
{
    // A fade already running is not started again, so repeated calls, such as one per mouse move,
    // do not prolong it.
    if (!tooltipFadeStart && hasTooltip()) {
        invalidateRect(tooltipRect_);
        tooltipFadeStart = tickCount();
        if (!tooltipFadeStart)
            tooltipFadeStart = 1; // 0 means no fade
    }
    tooltipObject_.set(nullptr);
}

void Component::tooltipTick()
{
    const uint32_t now = tickCount();
    Obj *candidate = tooltipCandidate();
    // buildTooltip also records its object as last pressed. An object whose tooltip has been shown
    // therefore gets no second one until a press or another tooltip replaces that entry.
    if (candidate && candidate != tooltipObject() && candidate != lastPressed()) {
        const char *text = candidate->getChipHelpText();
        if (!text) {
            const Component *top = rootComponent();
            // Without a text of its own the object gets the one set for its group, taken from the
            // top component.
            text = (top ? top : this)->getGroupIDChipHelpText(candidate->getGroupID());
        }
        const ChipHelpAttr *attr = chipHelpAttr();
        const uint32_t delay = attr ? attr->showDelay : 600;
        // A lastActivity of 0 means that no input has arrived yet. With the default delay of 600
        // the tooltip appears from 601 ms after the last activity.
        if (text && lastActivity != 0 && now - lastActivity > delay)
            buildTooltip(candidate, text);
    }
    // A tooltip starts to fade once it has been up for more than five seconds, even without any
    // input.
    if (tooltipObject() && now - tooltipShownAt > 5000)
        hideTooltip();
    // Queued on each tick of a fade, because the strength is only worked out while drawing.
    if (tooltipFadeStart && hasTooltip())
        invalidateRect(tooltipRect_);
}

void Component::buildTooltip(Obj *candidate, const char *text)
{
    const ChipHelpAttr *attr = chipHelpAttr();
    // Stands in for a missing attribute and also supplies the margins when the attribute's own are
    // not valid.
    const ChipHelpAttr defaults;
    const ChipHelpAttr &look = attr ? *attr : defaults;
    const IntRect m = attr && attr->margins.isValid() ? attr->margins : defaults.margins;
    const TextAttr *textAttr = look.textAttr.get();
    Array<String> lines;
    int32_t w0 = 0, h0 = 0;
    layoutLines(lines, text, nullptr, textAttr, &w0, &h0);
    // The right and bottom margins are negative insets, so subtracting them adds room: text 100
    // wide with margins 2 and -2 needs 104.
    const int64_t tw = static_cast<int64_t>(w0) + m.left - m.right, th = static_cast<int64_t>(h0) + m.top - m.bottom;
    if (tw <= 0 || th <= 0 || tw > 1 << 15 || th > 1 << 15)
        return;
    SkinPlaneSet planes;
    SkinPlane8 mask;
    if (Bitmap *image = look.background.get()) {
        render(image, static_cast<int>(tw), static_cast<int>(th), planes, mask, 0);
    } else {
        planes.reset(3, static_cast<int>(tw), static_cast<int>(th));
        // Colours have 16 bits per channel and planes 8, so the upper byte is used: 0xFFFF becomes
        // 255.
        planes[0].value = static_cast<uint8_t>(look.colour.red >> 8);
        planes[1].value = static_cast<uint8_t>(look.colour.green >> 8);
        planes[2].value = static_cast<uint8_t>(look.colour.blue >> 8);
        mask = SkinPlane8(static_cast<int>(tw), static_cast<int>(th), look.opacity);
    }
    int step = 12;
    if (textAttr) {
        TextAttr eff;
        // The line step is computed from the resolved attribute, not from textAttr itself; without
        // an attribute it stays at 12.
        textAttr->resolve(eff);
        step = truncToInt32(static_cast<double>(eff.leading) + eff.size);
    }
    int64_t y = m.top;
    for (int i = 0; i < lines.count; ++i, y += step)
        drawText(planes, mask, Point(m.left, wrap32(y)), lines[i].text, textAttr, 255);

    // The tooltip is placed with its lower edge just above the pointer, then pushed back inside
    // the component.
    Point at(lastMouse.x, wrap32(static_cast<int64_t>(lastMouse.y) - th));
    const int64_t aw = spanOf(rect_.left, rect_.right) - 1, ah = spanOf(rect_.top, rect_.bottom) - 1;
    int64_t left = at.x, top = at.y;
    if (left < 0)
        left = 0;
    // In a component 200 wide aw is 199: a tooltip 104 wide at 150 would end at 253, so it moves
    // left by 54 to 96. This test comes second, so a tooltip wider than the component ends at the
    // right edge and starts left of 0.
    if (left + tw - 1 > aw)
        left -= left + tw - 1 - aw;
    if (top < 0)
        top = 0;
    if (top + th - 1 > ah)
        top -= top + th - 1 - ah;
    const IntRect place(wrap32(left), wrap32(top), wrap32(left + tw - 1), wrap32(top + th - 1));
    showTooltip(place, planes, mask);
    // Set only after showTooltip, whose call of hideTooltip clears this entry.
    tooltipObject_.set(candidate);
    lastPressed_.set(candidate);
    tooltipShownAt = tickCount();
}

bool Component::lButtonDown(Point p)
{
    hideTooltip();
    lastActivity = tickCount();
    // A captured object gets the press wherever the pointer is; only without one is the position
    // looked up.
    Obj *target = captureObj();
    if (!target)
        target = childUnder(p, Find::Press);
    if (!target)
        return false;
    Ref<Obj> held(target);
    Point rel = relative(p, target);
    // True from the child means it has dealt with the press itself. Otherwise it gets the focus
    // here, unless it is under a popup, and then the event, provided it still exists.
    if (!target->lButtonDown(rel) && held.get()) {
        if (!target->isUnderPopup())
            setFocusObj(target, true);
        // The event carries the address of a local point, which is valid only while the handler
        // runs.
        if (held.get())
            target->sendEvent(EvLButtonDown, reinterpret_cast<intptr_t>(&rel));
    }
    lastPressed_.set(held.get());
    // True tells the caller that a target was found, even if the child declined the press or is
    // gone by now.
    return true;
}

bool Component::lButtonDblClk(Point p)
{
    Obj *target = captureObj();
    // Uses the release rule, which does not ask whether the widget is enabled, unlike the press
    // rule of lButtonDown.
    if (!target)
        target = childUnder(p, Find::Release);
    if (!target)
        return false;
    Ref<Obj> held(target);
    Point rel = relative(p, target);
    if (!target->lButtonDblClk(rel) && held.get()) {
        if (!target->isUnderPopup())
            setFocusObj(target, true);
        if (held.get())
            target->sendEvent(EvLButtonDblClk, reinterpret_cast<intptr_t>(&rel));
    }
    return true;
}

bool Component::lButtonUp(Point p)
{
    Obj *target = captureObj();
    if (!target)
        target = childUnder(p, Find::Release);
    if (!target)
        return false;
    // The release may destroy the target, so the event is sent only if the weak reference still
    // holds it.
    Ref<Obj> held(target);
    Point rel = relative(p, target);
    if (!target->lButtonUp(rel) && held.get())
        target->sendEvent(EvLButtonUp, reinterpret_cast<intptr_t>(&rel));
    return true;
}

bool Component::rButtonDown(Point) { return false; }
bool Component::rButtonUp(Point) { return false; }

bool Component::mouseMove(Point p)
{
    Obj *candidate = childUnder(p, Find::Move);
    // During a capture the tooltip candidate stays as it was. Otherwise it is stored at the top
    // component, and a nested component reached further down overwrites it with its own finding.
    if (!captureObj()) {
        Component *top = rootComponent();
        if (!top)
            top = this;
        Obj *tip = nullptr;
        std::vector<Obj *> order;
        drawOrder(order);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            Obj *o = *it;
            if (!o->isVisible() || !o->isEnabledInTree() || !o->isInputDevice() || !o->hitTest(p))
                continue;
            // The first widget from the top that yields an object ends the search; if that object
            // has no text there is no candidate, and nothing behind it is asked.
            if (Obj *at = o->objAt(p)) {
                tip = at->getChipHelpText() ? at : nullptr;
                break;
            }
        }
        top->tooltipCandidate_.set(tip);
    }
    Obj *hover = hoverObj();
    if (candidate != hover) {
        // The leave handlers of the old widget may destroy the new one; next is then empty and the
        // hover entry becomes none.
        Ref<Obj> next(candidate);
        if (hover) {
            hover->setMouseOver(false);
            hover->mouseLeave();
        }
        if (Obj *n = next.get()) {
            n->setMouseOver(true);
            n->mouseEnter();
        }
        hover_.set(next.get());
    }
    bool result = false;
    // Capture and hover are read again, since the enter and leave handlers above may have changed
    // them.
    Obj *target = captureObj();
    if (!target)
        target = hoverObj();
    if (target) {
        Ref<Obj> held(target);
        Point rel = relative(p, target);
        if (!target->mouseMove(rel) && held.get())
            target->sendEvent(EvMouseMove, reinterpret_cast<intptr_t>(&rel));
        result = true;
    }
    lastMouse = p;
    // Each move ends the tooltip and restarts its delay, so one appears only while the pointer
    // rests.
    hideTooltip();
    lastActivity = tickCount();
    return result;
}

void Component::mouseLeave()
{
    if (Obj *h = hoverObj()) {
        h->setMouseOver(false);
        h->mouseLeave();
    }
    hover_.set(nullptr);
    tooltipCandidate_.set(nullptr);
    // The hover entry and the candidate are cleared first, so the next tick cannot bring the
    // tooltip back after the pointer has left.
    hideTooltip();
}

void Component::mouseWheel(int32_t amount)
{
    // The wheel goes to the child under the pointer, not to the one with the focus.
    Ref<Obj> h(hoverObj());
    if (!h.get())
        return;
    h->mouseWheel(amount);
    if (Obj *o = h.get())
        o->sendEvent(EvMouseWheel, amount);
}

void Component::keyDown(uint32_t key)
{
    const uint32_t k = key & 0xFFFF;
    // Only the top component steps on the Tab key, or each nested one would step as well. This
    // comes before the focus is read, so the newly focused object is the one that receives the
    // key.
    if (k == 9 && !parent())
        tabStep(isKeyShift());
    // Shift (16) and Ctrl (17) are noted before the focus is tested, so they are tracked even when
    // no widget takes keys.
    if (k == 16)
        shiftDown = true;
    if (k == 17)
        ctrlDown = true;
    Obj *f = getFocusObj();
    if (!f || !isFocusable(f))
        return;
    f->keyDown(key);
    // Handling the key may have moved the focus or destroyed the object, so the event goes to
    // whichever holds the focus now.
    if (Obj *now = getFocusObj())
        now->sendEvent(EvKeyDown, static_cast<intptr_t>(k));
}

void Component::keyUp(uint32_t key)
{
    const uint32_t k = key & 0xFFFF;
    if (k == 16)
        shiftDown = false;
    if (k == 17)
        ctrlDown = false;
    Obj *f = getFocusObj();
    if (!f || !isFocusable(f))
        return;
    f->keyUp(key);
    if (Obj *now = getFocusObj())
        now->sendEvent(EvKeyUp, static_cast<intptr_t>(k));
}

void Component::keyChar(uint32_t c)
{
    Obj *f = getFocusObj();
    if (!f || !isFocusable(f))
        return;
    f->keyChar(c);
    if (Obj *now = getFocusObj())
        now->sendEvent(EvChar, static_cast<intptr_t>(c & 0xFFFF));
}

void Component::setFocus()
{
    for (const Ref<Obj> &c : snapshot(children_))
        if (Obj *o = c.get())
            o->setFocus();
}

void Component::killFocus()
{
    for (const Ref<Obj> &c : snapshot(children_))
        if (Obj *o = c.get())
            o->killFocus();
}

void Component::cancelMode()
{
    for (const Ref<Obj> &c : snapshot(children_))
        if (Obj *o = c.get())
            o->cancelMode();
}

bool Component::wantsKeys() const
{
    const Obj *f = getFocusObj();
    return f && f->wantsKeys();
}

void Component::setActive(bool active)
{
    // Going inactive also drops the focus entry and deactivates the object it named; if that is a
    // component, the same happens one level further down.
    if (!active && isActive()) {
        if (Obj *f = getFocusObj())
            f->setActive(false);
        focus_.set(nullptr);
    }
    Obj::setActive(active);
}

bool Component::isFocusable(const Obj *o)
{
    if (!o)
        return false;
    const Component *p = o->parent();
    // The top component has no parent and therefore never counts as focusable.
    if (!p || !o->isEnabledInTree() || !o->isVisible() || !o->isInputDevice())
        return false;
    // Of the pages in a tab group only the first one found in state 1 can take the focus; pages
    // behind it are refused.
    return !isTab(o) || p->findByGroupState(o->getGroupID(), 1) == o;
}

void Component::setFocusObj(Obj *object, bool notify)
{
    // With notify set, a widget that does not take the focus leaves everything unchanged; without
    // notify it is focused regardless.
    if (notify && object && !object->takesFocus)
        return;
    std::vector<Ref<Obj>> oldObjects;
    std::vector<Ref<Component>> oldComponents;
    auto remembered = [&](const Obj *o) {
        for (const Ref<Obj> &r : oldObjects)
            if (r.get() == o)
                return true;
        return false;
    };
    if (parent()) {
        // The old active chain from the top down.
        Component *top = rootComponent();
        Obj *o = top;
        // Two things end the walk on a looped chain: an entry already remembered, and the limit of
        // 1000 steps.
        for (int guard = 0; o && guard < 1000; ++guard) {
            oldObjects.emplace_back(o);
            if (!o->isComponent())
                break;
            oldComponents.emplace_back(static_cast<Component *>(o));
            Obj *next = static_cast<Component *>(o)->getFocusObj();
            if (next == o || remembered(next))
                break;
            o = next;
        }
    }
    // This component's own entry may lie outside the active chain, and at the top no chain was
    // collected at all.
    if (Obj *current = getFocusObj())
        if (!remembered(current))
            oldObjects.emplace_back(current);

    // Blanks the entries that are also on the new path, so that the loops at the end leave them
    // focused and active. When the focus moves from x to y within one component, only x goes
    // inactive.
    auto drop = [](auto &list, const Obj *o) {
        for (auto &r : list)
            if (r.get() == o)
                r.set(nullptr);
    };
    if (object) {
        focus_.set(object);
        // The path object, this component, its parent, ... the top: each
        // component on it focuses the entry before it, and all are active.
        std::vector<Ref<Obj>> path;
        path.emplace_back(object);
        Component *c = this;
        for (int guard = 0; c && guard < 1000; ++guard, c = c->parent())
            path.emplace_back(c);
        for (size_t k = 0; k < path.size(); ++k) {
            Obj *o = path[k].get();
            if (!o)
                continue;
            // Every entry after the first came from the parent chain and is a component, which
            // makes the cast valid.
            if (k > 0)
                static_cast<Component *>(o)->focus_.set(path[k - 1].get());
            drop(oldComponents, o);
            drop(oldObjects, o);
            o->setActive(true);
        }
    } else {
        // Nothing is taken off the old lists in this case, so every remembered component loses its
        // focus entry and every remembered object goes inactive.
        focus_.set(nullptr);
    }
    // Cleared before the deactivation below, so that Component::setActive finds no focus entry to
    // pass the change on to.
    for (const Ref<Component> &r : oldComponents)
        if (Component *c = r.get())
            c->focus_.set(nullptr);
    for (const Ref<Obj> &r : oldObjects)
        if (Obj *o = r.get())
            o->setActive(false);
}

void Component::tabStep(bool backwards)
{
    std::vector<Obj *> order;
    // Entries whose object is gone stay as null, which keeps the places; isFocusable turns them
    // down later.
    for (const RefBase &r : tabOrder_)
        order.push_back(dynamic_cast<Obj *>(r.base()));
    const int n = static_cast<int>(order.size());
    if (n < 2)
        return;
    Obj *focus = getFocusObj();
    int i = -1;
    for (int k = 0; k < n; ++k)
        if (order[static_cast<size_t>(k)] && order[static_cast<size_t>(k)] == focus) {
            i = k;
            break;
        }
    // When the focus is not in the list, the step starts from the outside: the first focusable
    // entry forwards, the last one backwards.
    if (i < 0) {
        for (int k = 0; k < n; ++k) {
            Obj *e = order[static_cast<size_t>(backwards ? n - 1 - k : k)];
            if (isFocusable(e)) {
                setFocusObj(e, true);
                return;
            }
        }
        return;
    }
    // A focused page has a tab order of its own, which is tried before the step moves on to the
    // next entry here.
    if (isTab(focus)) {
        auto *tab = static_cast<Component *>(focus);
        std::vector<Obj *> inner;
        for (const RefBase &r : tab->tabOrder_)
            inner.push_back(dynamic_cast<Obj *>(r.base()));
        const int m = static_cast<int>(inner.size());
        int c = -1;
        for (int k = 0; k < m; ++k)
            if (inner[static_cast<size_t>(k)] && inner[static_cast<size_t>(k)] == tab->getFocusObj()) {
                c = k;
                break;
            }
        if (!backwards) {
            // With nothing focused inside the page c is -1, so the search starts at its first
            // entry. When none is left, control falls through to the outer list.
            for (int k = c + 1; k < m; ++k)
                if (isFocusable(inner[static_cast<size_t>(k)])) {
                    tab->setFocusObj(inner[static_cast<size_t>(k)], true);
                    return;
                }
        } else if (c >= 0) {
            for (int k = c - 1; k >= 0; --k)
                if (isFocusable(inner[static_cast<size_t>(k)])) {
                    tab->setFocusObj(inner[static_cast<size_t>(k)], true);
                    return;
                }
            tab->setFocusObj(nullptr, true);
            return;
        }
    }
    const int stepBy = backwards ? -1 : 1;
    // Adding n keeps the remainder from going negative: stepping backwards from 0 in a list of 4
    // gives 3. The loop ends when it comes round to the start.
    for (int k = (i + stepBy + n) % n; k != i; k = (k + stepBy + n) % n) {
        Obj *e = order[static_cast<size_t>(k)];
        if (!isFocusable(e))
            continue;
        if (!isTab(e)) {
            setFocusObj(e, true);
            return;
        }
        auto *tab = static_cast<Component *>(e);
        if (backwards) {
            // Entering a page backwards begins with its last focusable entry, the mirror image of
            // walking through it forwards.
            for (auto it = tab->tabOrder_.rbegin(); it != tab->tabOrder_.rend(); ++it) {
                Obj *last = dynamic_cast<Obj *>(it->base());
                if (isFocusable(last)) {
                    tab->setFocusObj(last, true);
                    return;
                }
            }
            return;
        }
        setFocusObj(tab, true);
        tab->setFocusObj(nullptr, true);
        return;
    }
}

// ---- searches ------------------------------------------------------------------------

Obj *Component::firstWhere(const std::function<bool(const Obj *)> &match) const
{
    // Depth first: a widget is tested before its contents, and only tab pages are entered. Widgets
    // inside other kinds of component are not found from here.
    for (Obj *o : children_) {
        if (match(o))
            return o;
        if (isTab(o))
            if (Obj *found = static_cast<Component *>(o)->firstWhere(match))
                return found;
    }
    return nullptr;
}

Obj *Component::findObj(const char *name) const
{
    if (!name)
        return nullptr;
    return firstWhere([name](const Obj *o) { return sameName(o, name); });
}

Obj *Component::findObjById(int32_t id, int32_t groupId) const
{
    return firstWhere([=](const Obj *o) { return o->getID() == id && o->getGroupID() == groupId; });
}

Obj *Component::findByGroupState(int32_t groupId, int32_t state) const
{
    return firstWhere([=](const Obj *o) { return o->getGroupID() == groupId && o->getState() == state; });
}

Obj *Component::lastOfGroup(int32_t groupId) const
{
    // Walks from the end and tests a page before its contents, so a page that belongs to the group
    // hides members inside it.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Obj *o = *it;
        if (o->getGroupID() == groupId)
            return o;
        if (isTab(o))
            if (Obj *found = static_cast<Component *>(o)->lastOfGroup(groupId))
                return found;
    }
    return nullptr;
}

void Component::collectGroup(int32_t groupId, std::vector<Obj *> &out) const
{
    out.clear();
    struct Walk {
        static void into(const Component *c, int32_t g, std::vector<Obj *> &out)
        {
            // A page that belongs to the group is listed itself and not entered; only other pages
            // are searched for members.
            for (Obj *o : c->children_) {
                if (o->getGroupID() == g)
                    out.push_back(o);
                else if (isTab(o))
                    into(static_cast<Component *>(o), g, out);
            }
        }
    };
    Walk::into(this, groupId, out);
}

int32_t Component::getRadioID(int32_t groupId, int32_t state) const
{
    const Obj *o = findByGroupState(groupId, state);
    // -1 stands for no match, so a widget whose own number is -1 cannot be told from none.
    return o ? o->getID() : -1;
}

void Component::setRadioID(int32_t id, int32_t groupId, int32_t onState, int32_t offState, bool notify)
{
    // The direct children are all set before any page is entered. A negative onState or offState
    // leaves the widgets concerned as they are.
    for (const Ref<Obj> &c : snapshot(children_)) {
        Obj *o = c.get();
        if (!o || o->getGroupID() != groupId)
            continue;
        if (o->getID() == id) {
            if (onState >= 0)
                o->setState(onState, notify);
        } else if (offState >= 0) {
            o->setState(offState, notify);
        }
    }
    for (const Ref<Obj> &c : snapshot(children_))
        if (Obj *o = c.get())
            if (isTab(o))
                static_cast<Component *>(o)->setRadioID(id, groupId, onState, offState, notify);
}

void Component::setGroupState(int32_t groupId, int32_t state)
{
    for (const Ref<Obj> &c : snapshot(children_)) {
        Obj *o = c.get();
        if (!o)
            continue;
        if (o->getGroupID() == groupId)
            o->setState(state, true);
        // Setting the state may have destroyed the widget, so it is fetched again before its
        // contents are visited.
        if (Obj *still = c.get())
            if (isTab(still))
                static_cast<Component *>(still)->setGroupState(groupId, state);
    }
}

void Component::swapObj(Obj *a, Obj *b)
{
    auto ia = std::find(children_.begin(), children_.end(), a);
    auto ib = std::find(children_.begin(), children_.end(), b);
    if (ia == children_.end() || ib == children_.end())
        return;
    // The list order is also the base of the drawing and hit order, so both widgets change depth
    // and have to be repainted. Nothing happens unless both are direct children.
    std::iter_swap(ia, ib);
    a->invalidate();
    b->invalidate();
}

void Component::moveAllObj(int dx, int dy, bool notify)
{
    for (const Ref<Obj> &c : snapshot(children_)) {
        Obj *o = c.get();
        if (!o)
            continue;
        IntRect r = o->getRect();
        if (r.isValid())
            r = shiftedRect(r, dx, dy);
        else
            r = IntRect(dx, dy, dx, dy);
        o->setRect(r, notify);
    }
}

const char *Component::getObjText(const char *name) const
{
    const Obj *o = findObj(name);
    return o ? o->getText() : nullptr;
}

void Component::setObjText(const char *name, const char *text, bool notify)
{
    if (Obj *o = findObj(name))
        o->setText(text, notify);
}

int32_t Component::getObjValueLong(const char *name) const
{
    const Obj *o = findObj(name);
    // A missing widget reads as 0, which the caller cannot tell from a stored value of 0.
    return o ? o->getValueLong() : 0;
}

void Component::setObjEnable(const char *name, bool enable)
{
    if (Obj *o = findObj(name))
        o->setEnable(enable);
}

void Component::setObjVisible(const char *name, bool visible)
{
    if (Obj *o = findObj(name))
        o->setVisible(visible);
}

int32_t Component::getObjState(const char *name) const
{
    const Obj *o = findObj(name);
    return o ? o->getState() : 0;
}

void Component::setObjState(const char *name, int32_t state, bool notify)
{
    if (Obj *o = findObj(name))
        o->setState(state, notify);
}

void Component::setFocusByName(const char *name)
{
    if (Obj *o = findObj(name))
        if (Component *p = o->parent())
            p->setFocusObj(o, true);
}

void Component::setEnableById(int32_t id, int32_t groupId, bool enable)
{
    if (Obj *o = findObjById(id, groupId))
        o->setEnable(enable);
}

Obj *Component::childAt(Point p, bool namedOnly) const
{
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Obj *o = *it;
        // Neither the enabled state nor being an input device matters here, unlike in childUnder,
        // and the plain list order is used instead of the drawing order.
        if (!o->isVisible() || !o->hitTestable || !(o->popup || o->hitTest(p)))
            continue;
        // Only a page in state 1 is searched, with the point converted to its coordinates; if
        // nothing inside matches, the page itself may be the answer.
        if (isTab(o) && o->getState() == 1)
            if (Obj *found = static_cast<Component *>(o)->childAt(relative(p, o), namedOnly))
                return found;
        // With namedOnly an unnamed widget does not end the search, so a named one behind it can
        // still be returned.
        if (!namedOnly || hasText(o->name))
            return o;
    }
    return nullptr;
}

const char *Component::getGroupIDChipHelpText(int32_t groupId) const
{
    const String *t = groupTexts.textOf(groupId);
    return t ? t->text : nullptr;
}

void Component::setGroupIDChipHelpText(int32_t groupId, const char *text) { groupTexts.set(groupId, text); }

} // namespace FWindow
} // namespace QZ

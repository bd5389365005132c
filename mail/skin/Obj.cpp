/*
 * Holds the state that skin objects share, reads and writes it as a binary record, and turns
 * changes into redraws, events and script runs. Setters such as setState and setRect return early
 * when nothing differs; otherwise they store the new state, ask the parent to redraw and report
 * through sendEvent, which tells the event target or parent before it runs a script. Text and
 * value changes also travel along relations into other objects, guarded by one set shared by the
 * whole program. Parent, template and event target are references, while the value and the
 * relations are owned. readBody and writeBody must keep the same field order.
 */
#include "mail/skin/Obj.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "mail/skin/Component.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/Relation.h"
#include "mail/skin/Script.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinClock.h"
#include "mail/skin/SkinUtil.h"
#include "mail/skin/Value.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace QZ {
namespace FWindow {

// tick divides by this only while the elapsed time is smaller, so a duration of 0 just ends a fade
// at the next tick.
uint32_t hoverFadeDuration = 750;

// Codes such as EvMoved, EvResized and EvLButtonDblClk have no case here, so sendEvent reports
// them to the component but runs no script. The strings are compared with handler names, so
// changing one cuts off the handlers stored under it.
const char *eventName(int32_t code)
{
    switch (code) {
    case EvState0: return "State0";
    case EvState1: return "State1";
    case EvState2: return "State2";
    case EvChgState: return "ChgState";
    case EvChgValue: return "ChgValue";
    case EvChgText: return "ChgText";
    case EvMouseEnter: return "MouseEnter";
    case EvMouseLeave: return "MouseLeave";
    case EvIdle: return "Idle";
    case EvChgSelect: return "ChgSelect";
    case EvElemSelect: return "ElemSelect";
    case EvKeyDown: return "KeyDown";
    case EvKeyUp: return "KeyUp";
    case EvChar: return "Char";
    case EvLButtonDown: return "LButtonDown";
    case EvLButtonUp: return "LButtonUp";
    case EvMouseMove: return "MouseMove";
    case EvMouseWheel: return "MosueWheel"; // the stored handler name, as skins spell it
    case EvFieldLButtonDown: return "FieldLButtonDown";
    case EvFieldLButtonUp: return "FieldLButtonUp";
    case EvFieldMouseMove: return "FieldMouseMove";
    case EvInitComponent: return "InitComponent";
    case EvEndComponent: return "EndComponent";
    default: return nullptr;
    }
}

namespace {

// Objects whose relations are being applied: they stop relation cycles.
std::unordered_set<const Obj *> gPropagating;

// Keeps the low 16 bits, because the record holds rectangle edges in 16-bit fields: -5 becomes
// 0xFFFB and reads back as -5. An edge must lie in -32768..32767 to come back unchanged.
int16_t low16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

} // namespace

// Only the references to parent and template are set; the parent is not told about its new child
// here. The default factors have no effect until an anchor has bit 0x10 or 0x20, since both
// anchors start at 0.
Obj::Obj(Obj *templ, Component *p, const IntRect &rect, const char *text)
    : popup(false), anchorLeftTop(0), anchorRightBottom(0), factors{0.1f, 0.1f, 0.3f, 0.3f}, offsets{0, 0, 0, 0},
      reservedNumber(0), reservedIndex(-1), reservedFlag(false), takesFocus(true), reservedWords{0, 0}, opacity(255),
      hoverAlpha(0), hoverFadeStart(0), hitTestable(true), id_(-1), groupId_(-1), rect_(rect), text_(text),
      visible_(true), enabled_(true), active_(false), mouseOver_(false), state_(0), inputDevice_(true), value_(nullptr)
{
    parent_.set(p);
    template_.set(templ);
}

Obj::Obj(ARCBase &archive, ObjTable *table, bool withHeader)
    : Base(archive, table, withHeader), popup(false), anchorLeftTop(0), anchorRightBottom(0),
      factors{0.1f, 0.1f, 0.3f, 0.3f}, offsets{0, 0, 0, 0}, reservedNumber(0), reservedIndex(-1), reservedFlag(false),
      takesFocus(true), reservedWords{0, 0}, opacity(255), hoverAlpha(0), hoverFadeStart(0), hitTestable(true),
      id_(-1), groupId_(-1), visible_(true), enabled_(true), active_(false), mouseOver_(false), state_(0),
      inputDevice_(true), value_(nullptr)
{
    try {
        readBody(archive, table);
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        for (Relation *r : relations)
            delete r;
        // The initializer list set this to null, so the delete does nothing when reading failed
        // before the value.
        delete value_;
        throw;
    }
}

// Reads the fields in exactly the order writeBody puts them. The stream carries no field names, so
// adding, dropping or swapping a read shifts everything after it.
void Obj::readBody(ARCBase &a, ObjTable *table)
{
    skipExtension(a);
    readObjectRef(a, table, parent_);
    readObjectRef(a, table, eventTarget_);
    popup = a.readUInt8() != 0;
    readObjectRef(a, table, template_);
    // The id is stored in two halves with the group id and the left edge between them. Both halves
    // are kept unsigned so that joining them does not extend a sign.
    const uint16_t idLow = static_cast<uint16_t>(a.readInt16());
    groupId_ = a.readInt16();
    rect_.left = a.readInt16();
    const uint16_t idHigh = static_cast<uint16_t>(a.readInt16());
    rect_.top = a.readInt16();
    // Each edge except left is followed by a 16-bit word that is read and dropped; writeBody fills
    // these with 0.
    a.readInt16();
    rect_.right = a.readInt16();
    a.readInt16();
    rect_.bottom = a.readInt16();
    a.readInt16();
    // Only bit 0 of the stored word is used, for validity; the other flags start cleared whatever
    // the record holds.
    rect_.flags = 0;
    rect_.setValid(a.readInt32() & 1);
    // High 0 with low 0xFFFF is the stored form of -1, no id. Otherwise the halves are joined:
    // high 2 and low 5 give 0x00020005.
    id_ = idHigh == 0 && idLow == 0xFFFF ? -1 : static_cast<int32_t>(static_cast<uint32_t>(idHigh) << 16 | idLow);
    anchorLeftTop = static_cast<uint16_t>(a.readInt16());
    anchorRightBottom = static_cast<uint16_t>(a.readInt16());
    for (float &f : factors)
        f = a.readFloat();
    for (int32_t &o : offsets)
        o = a.readInt32();
    reservedNumber = a.readInt32();
    readStringField(a, text_);
    readStringField(a, chipHelp_);
    contentMargins = readRectRecord(a);
    reservedIndex = a.readInt32();
    // Bits 2 and 3 are stored inverted, so a clear bit means the usual case. A byte of 1 gives a
    // visible object that can be hit and takes focus; 5 gives a visible one that cannot be hit.
    const uint8_t flags = a.readUInt8();
    visible_ = flags & 1;
    reservedFlag = (flags >> 1) & 1;
    hitTestable = !((flags >> 2) & 1);
    takesFocus = !((flags >> 3) & 1);
    enabled_ = a.readUInt8() != 0;
    active_ = a.readUInt8() != 0;
    reservedWords[0] = static_cast<uint16_t>(a.readInt16());
    reservedWords[1] = static_cast<uint16_t>(a.readInt16());
    opacity = a.readUInt8();
    state_ = a.readInt32();
    inputDevice_ = a.readUInt8() != 0;
    if (a.readUInt8() == 1) {
        Base *v = readObject(a, table);
        value_ = dynamic_cast<Value *>(v);
        if (!value_)
            delete v; // a value slot holds values only
    }
    // A relation record takes at least 20 bytes.
    const int32_t n = readCount(a, 20);
    for (int32_t i = 0; i < n; ++i) {
        Base *o = readObject(a, table);
        if (auto *r = dynamic_cast<Relation *>(o))
            relations.push_back(r);
        else
            delete o;
    }
    // The block length written by writeBody serves here only as a test for presence: with 0,
    // neither handlers nor alternate text are read.
    if (a.readInt32() != 0) {
        handlers.read(a, table);
        if (a.readInt32() != 0) {
            readStringField(a, alternateText);
            skipExtension(a);
        }
    }
}

Obj::~Obj()
{
    // The set holds plain addresses. One left behind would make a later object at the same address
    // look as if it were already propagating, and its relations would be skipped.
    gPropagating.erase(this);
    for (Relation *r : relations)
        delete r;
    delete value_;
}

void Obj::writeBody(ARCBase &a, ObjTable *table)
{
    Base::writeBody(a, table);
    writeExtension(a);
    writeObjectRef(a, table, parent_.base());
    writeObjectRef(a, table, eventTarget_.base());
    a.writeUInt8(popup ? 1 : 0);
    writeObjectRef(a, table, template_.base());
    const uint32_t id = static_cast<uint32_t>(id_);
    a.writeInt16(static_cast<int16_t>(id & 0xFFFF));
    a.writeInt16(groupId_);
    a.writeInt16(low16(rect_.left));
    // For -1 the plain high half would be 0xFFFF; 0 is written instead because readBody recognises
    // -1 by high 0 and low 0xFFFF.
    a.writeInt16(static_cast<int16_t>(id_ == -1 ? 0 : id >> 16));
    a.writeInt16(low16(rect_.top));
    a.writeInt16(0);
    a.writeInt16(low16(rect_.right));
    a.writeInt16(0);
    a.writeInt16(low16(rect_.bottom));
    a.writeInt16(0);
    a.writeInt32(rect_.isValid() ? 1 : 0);
    a.writeInt16(static_cast<int16_t>(anchorLeftTop));
    a.writeInt16(static_cast<int16_t>(anchorRightBottom));
    for (float f : factors)
        a.writeFloat(f);
    for (int32_t o : offsets)
        a.writeInt32(o);
    a.writeInt32(reservedNumber);
    writeStringField(a, text_);
    writeStringField(a, chipHelp_);
    writeRectRecord(a, contentMargins);
    a.writeInt32(reservedIndex);
    // Must mirror the bit tests in readBody, including the two inverted ones: hitTestable and
    // takesFocus set their bit when false.
    a.writeUInt8(static_cast<uint8_t>((visible_ ? 1 : 0) | (reservedFlag ? 2 : 0) | (hitTestable ? 0 : 4) |
                                      (takesFocus ? 0 : 8)));
    a.writeUInt8(enabled_ ? 1 : 0);
    a.writeUInt8(active_ ? 1 : 0);
    a.writeInt16(static_cast<int16_t>(reservedWords[0]));
    a.writeInt16(static_cast<int16_t>(reservedWords[1]));
    a.writeUInt8(opacity);
    a.writeInt32(state_);
    a.writeUInt8(inputDevice_ ? 1 : 0);
    a.writeUInt8(value_ ? 1 : 0);
    if (value_)
        value_->writeRecord(a, table);
    a.writeInt32(static_cast<int32_t>(relations.size()));
    for (Relation *r : relations)
        r->writeRecord(a, table);
    // Handlers and alternate text are nested blocks, and the inner one is finished before the
    // closing extension goes into the outer one. readBody expects that sequence.
    LengthPrefixedBlock sized(a);
    handlers.write(sized.archive(), table);
    {
        LengthPrefixedBlock inner(sized.archive());
        writeStringField(inner.archive(), alternateText);
        inner.finish();
    }
    writeExtension(sized.archive());
    sized.finish();
}

// ---- default input -------------------------------------------------------------

void Obj::keyDown(uint32_t) {}
void Obj::keyUp(uint32_t) {}
void Obj::keyChar(uint32_t) {}

// Focus moves before the event goes out, so handlers already see this object focused. Without a
// parent, or under a popup, neither happens, yet the click still counts as consumed.
bool Obj::lButtonDown(Point p)
{
    if (Component *c = parent()) {
        if (!isUnderPopup()) {
            c->setFocusObj(this, true);
            // The event carries the address of the parameter p, which is gone after this call; a
            // receiver must copy the point to keep it.
            sendEvent(EvLButtonDown, reinterpret_cast<intptr_t>(&p));
        }
    }
    return true;
}

bool Obj::lButtonDblClk(Point p)
{
    if (Component *c = parent()) {
        if (!isUnderPopup()) {
            c->setFocusObj(this, true);
            sendEvent(EvLButtonDblClk, reinterpret_cast<intptr_t>(&p));
        }
    }
    return true;
}

// Unlike the press, the release is reported even under a popup and leaves the focus alone.
bool Obj::lButtonUp(Point p)
{
    sendEvent(EvLButtonUp, reinterpret_cast<intptr_t>(&p));
    return true;
}

bool Obj::rButtonDown(Point) { return true; }
bool Obj::rButtonDblClk(Point) { return true; }
bool Obj::rButtonUp(Point) { return true; }

bool Obj::mouseMove(Point p)
{
    sendEvent(EvMouseMove, reinterpret_cast<intptr_t>(&p));
    return true;
}

void Obj::mouseEnter() {}
void Obj::mouseLeave() {}
void Obj::mouseWheel(int32_t) {}
void Obj::setFocus() {}
void Obj::killFocus() {}

void Obj::updateComponent()
{
    if (Component *c = parent())
        c->updateComponent();
}

// Both edges are inclusive: left 10 and right 19 cover ten columns. A copy is normalized so that
// swapped edges still hit. Visibility and hitTestable are not looked at, so callers must check
// those themselves.
bool Obj::hitTest(Point p) const
{
    if (!rect_.isValid())
        return false;
    IntRect r = rect_;
    r.normalize();
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Returns itself without testing the point, so the caller has to do the hit test first.
Obj *Obj::objAt(Point) { return this; }

void Obj::tick()
{
    if (!hoverFadeStart)
        return;
    // Unsigned subtraction keeps the elapsed time right when the tick counter wraps past 0 during
    // a fade.
    const uint32_t e = tickCount() - hoverFadeStart;
    if (e < hoverFadeDuration) {
        // Falls linearly from 255: at 375 of 750 ms, 375 * 255 / 750 is 127, which leaves an alpha
        // of 128.
        setHoverAlpha(static_cast<uint8_t>(255 - e * 255 / hoverFadeDuration));
    } else {
        hoverFadeStart = 0;
        setHoverAlpha(0);
    }
}

void Obj::moved() {}
void Obj::resized() {}
void Obj::initOnce() {}
void Obj::draw(Point, SkinPlaneSet &, SkinPlane8 &) {}
void Obj::invalidate() { invalidateRect(&rect_); }

void Obj::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    invalidate();
}

void Obj::cancelMode() {}

void Obj::setVisible(bool visible)
{
    if (visible_ == visible)
        return;
    // invalidateRect ignores hidden objects, so this call does the work when hiding and the one
    // after the assignment does it when showing. Both are needed.
    invalidate();
    visible_ = visible;
    invalidate();
}

void Obj::setEnable(bool enable)
{
    if (enabled_ == enable)
        return;
    enabled_ = enable;
    invalidate();
}

// The flag is set before the event, so handlers read the new state. The fade starts only on
// leaving, after the leave event was sent, and only for objects with a hover look.
void Obj::setMouseOver(bool over)
{
    if (mouseOver_ == over)
        return;
    mouseOver_ = over;
    if (hasHoverLook())
        invalidate();
    sendEvent(over ? EvMouseEnter : EvMouseLeave);
    if (!over && hasHoverLook())
        startHoverFade();
}

void Obj::setState(int32_t state, bool notify)
{
    if (state_ == state)
        return;
    state_ = state;
    invalidate();
    if (!notify)
        return;
    // States 0 to 2 have a code of their own, sent before the general one: state 1 sends EvState1
    // and then EvChgState, while state 7 sends EvChgState alone.
    if (state >= 0 && state <= 2)
        sendEvent(EvState0 + state);
    sendEvent(EvChgState);
}

void Obj::setRect(const IntRect &rect, bool notify)
{
    // Two invalid rectangles count as equal whatever their edges hold.
    if (rect.isValid() == rect_.isValid() &&
        (!rect.isValid() || (rect.left == rect_.left && rect.top == rect_.top && rect.right == rect_.right &&
                             rect.bottom == rect_.bottom)))
        return;
    const bool sameSize = spanOf(rect.left, rect.right) == spanOf(rect_.left, rect_.right) &&
                          spanOf(rect.top, rect.bottom) == spanOf(rect_.top, rect_.bottom);
    const bool sameCorner = rect.left == rect_.left && rect.top == rect_.top;
    // Marks the old area before rect_ is overwritten; the later call marks the new one. Dropping
    // either leaves part of the parent without a redraw.
    invalidate();
    rect_ = rect;
    int32_t code;
    if (sameSize) {
        // Reached when only the validity differs: the rectangle is stored, but no hook runs and no
        // event is sent. A change of both corner and size takes the other branch and reports
        // EvResized alone.
        if (sameCorner)
            return;
        moved();
        code = EvMoved;
    } else {
        resized();
        code = EvResized;
    }
    invalidate();
    if (notify)
        sendEvent(code);
}

const char *Obj::getText() const { return hasText(text_) ? text_.text : nullptr; }

void Obj::setText(const char *text, bool notify)
{
    // Byte for byte: a change of case alone is a change.
    const char *mine = getText();
    // Null and the empty string mean the same here, so going from one to the other is no change.
    const bool newEmpty = !text || !*text;
    if ((newEmpty && !mine) || (!newEmpty && mine && std::strcmp(mine, text) == 0))
        return;
    text_.set(newEmpty ? nullptr : text);
    invalidate();
    // Relations run first, so linked objects have their new values by the time the client hears of
    // EvChgText.
    textChanged();
    if (notify)
        sendEvent(EvChgText);
}

const char *Obj::getChipHelpText() const { return hasText(chipHelp_) ? chipHelp_.text : nullptr; }

// Takes over the value and frees the old one. Passing the pointer already held is allowed, as
// setValueLong does after editing in place, and then nothing is deleted.
void Obj::setValue(Value *value, bool notify)
{
    // Must be worked out before the delete, since it reads the old value. It decides only about
    // the redraw; relations and the event run even when the values are equal, unlike in setText.
    const bool changed = !value || !value_ || value->getType() != value_->getType() || !value->equals(*value_);
    if (value != value_)
        delete value_;
    value_ = value;
    if (changed)
        invalidate();
    valueChanged();
    if (notify)
        sendEvent(EvChgValue);
}

// Parses this text into the values of objects linked by TextToValue. If A feeds B's value and B
// feeds A's text, A is in the set while B updates, so B skips A and the round ends.
void Obj::textChanged()
{
    if (gPropagating.count(this))
        return;
    gPropagating.insert(this);
    // setValue sends events whose handlers may change the relations, so the loop goes by index and
    // asks for the size anew at each step.
    for (size_t i = 0; i < relations.size(); ++i) {
        Relation *r = relations[i];
        Obj *target = r->target.get();
        if (r->kind != Relation::TextToValue || !target || gPropagating.count(target) || !target->getValue())
            continue;
        Value *v = target->getValue();
        // The target's own value is edited in place and handed back to it, which keeps its type
        // and starts the target's redraw check, relations and event.
        v->fromText(String(getText()));
        target->setValue(v, true);
    }
    gPropagating.erase(this);
}

void Obj::valueChanged()
{
    if (gPropagating.count(this) || !value_)
        return;
    gPropagating.insert(this);
    for (size_t i = 0; i < relations.size(); ++i) {
        Relation *r = relations[i];
        Obj *target = r->target.get();
        // value_ is tested again on each round because an event sent by setText may have cleared
        // it.
        if (r->kind != Relation::ValueToText || !target || gPropagating.count(target) || !value_)
            continue;
        const String text = value_->toText();
        target->setText(text.text, true);
    }
    gPropagating.erase(this);
}

// ---- events -----------------------------------------------------------------------

void Obj::sendEvent(int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a, intptr_t b)
{
    // The object may be destroyed by what the client does: hold it weakly.
    Ref<Obj> target(object);
    // An event target replaces the parent as receiver; the two are not both told.
    if (Component *t = eventTarget())
        t->notifyEvent(code, id, groupId, object, a, b);
    else if (Component *c = parent())
        c->notifyEvent(code, id, groupId, object, a, b);
    const char *name = eventName(code);
    // The weak reference is asked again after the notification, because the object may be gone by
    // then. A null object thus gets no script, and the init and end component events do not start
    // one here.
    if (name && code != EvInitComponent && code != EvEndComponent && target.get())
        target->runHandler(name, 2);
}

void Obj::sendEvent(int32_t code, intptr_t a, intptr_t b) { sendEvent(code, getID(), getGroupID(), this, a, b); }

namespace {

// Depth first: own handlers, the template's whole search, the parent's
// whole search. Each object is searched once, so that a chain that loops
// ends.
Script *findHandler(const Obj *o, const char *name, int32_t kind, std::unordered_set<const Obj *> &seen)
{
    // The set is shared by the whole recursion, so an object reached both as template and as
    // parent is searched at its first place only.
    if (!o || !seen.insert(o).second)
        return nullptr;
    if (Script *s = o->handlers.find(name, kind))
        return s;
    // This search includes the template's own parents, so a handler found there wins over one on
    // this object's parent.
    if (Script *s = findHandler(o->templ(), name, kind, seen))
        return s;
    return findHandler(o->parent(), name, kind, seen);
}

} // namespace

Script *Obj::runHandler(const char *name, int32_t kind)
{
    std::unordered_set<const Obj *> seen;
    Script *s = findHandler(this, name, kind, seen);
    if (!s)
        s = globalHandlers.find(name, kind);
    if (!s)
        return nullptr;
    // Scripts within one tree share the variables of its top component. That component has no
    // parent and so no root, and uses its own list; a lone object that is no component gets an
    // empty list that ends with the run.
    Component *root = rootComponent();
    if (root) {
        s->run(this, &root->variables);
    } else if (isComponent()) {
        s->run(this, &static_cast<Component *>(this)->variables);
    } else {
        ScriptValueList fresh;
        s->run(this, &fresh);
    }
    return s;
}

// ---- tree ---------------------------------------------------------------------------

void Obj::invalidateRect(const IntRect *rect)
{
    // The redraw request stops here when the object has no parent, is hidden or is not shown by
    // its parent. Callers can therefore invalidate without checking first.
    Component *c = parent();
    if (!c || !isVisible() || !c->isChildShown(this))
        return;
    c->invalidateRect(rect ? *rect : rect_);
}

bool Obj::isEnabledInTree() const
{
    if (!isEnable())
        return false;
    // The limit of 1000 steps ends the walk if the parent links form a loop; the tree then counts
    // as enabled.
    int guard = 0;
    for (const Component *c = parent(); c && guard < 1000; c = c->parent(), ++guard)
        if (!c->isEnable())
            return false;
    return true;
}

bool Obj::isActiveInTree() const
{
    if (!isActive())
        return false;
    int guard = 0;
    for (const Component *c = parent(); c && guard < 1000; c = c->parent(), ++guard)
        if (!c->isActive())
            return false;
    return true;
}

bool Obj::isUnderPopup() const
{
    int guard = 0;
    // Starts with the object itself, so a popup counts as being under a popup.
    for (const Obj *o = this; o && guard < 1000; o = o->parent(), ++guard)
        if (o->popup)
            return true;
    return false;
}

Component *Obj::rootComponent() const
{
    Component *c = parent();
    int guard = 0;
    while (c && c->parent() && guard++ < 1000)
        c = c->parent();
    return c;
}

Obj *Obj::templateRoot() const
{
    const Obj *o = this;
    // A chain that loops ends where it would come back.
    std::unordered_set<const Obj *> seen{o};
    while (Obj *t = o->templ()) {
        // With A using B and B using A, the search from A stops at B. An object that is its own
        // template returns itself.
        if (!seen.insert(t).second)
            break;
        o = t;
    }
    return const_cast<Obj *>(o);
}

IntRect Obj::contentRect() const
{
    IntRect r = rect_;
    // The margins come from the end of the template chain; those of the object itself count only
    // when it has no template. They are added to all four edges, so right and bottom need negative
    // margins to shrink: 100 with -4 gives 96.
    const IntRect &m = templateRoot()->contentMargins;
    if (m.isValid()) {
        r.left = wrap32(static_cast<int64_t>(r.left) + m.left);
        r.top = wrap32(static_cast<int64_t>(r.top) + m.top);
        r.right = wrap32(static_cast<int64_t>(r.right) + m.right);
        r.bottom = wrap32(static_cast<int64_t>(r.bottom) + m.bottom);
    }
    return r;
}

Obj::Point Obj::toRootPoint(Point p, const Component *stop) const
{
    int guard = 0;
    for (const Component *c = parent(); c && guard < 1000; c = c->parent(), ++guard) {
        // For a point (5, 5) in a parent whose area starts at (10, 20), with the top component
        // above it, the result is (15, 25). The top's own origin is added only when it is the stop
        // component.
        if (!c->parent() && c != stop)
            break; // the top component's origin is the window's
        const IntRect area = c->getAreaRect();
        p.x = wrap32(static_cast<int64_t>(p.x) + area.left);
        p.y = wrap32(static_cast<int64_t>(p.y) + area.top);
        if (c == stop)
            break;
    }
    return p;
}

IntRect Obj::toRootRect(const IntRect &r, const Component *stop) const
{
    const Point lt = toRootPoint(Point(r.left, r.top), stop);
    // Only the corner is converted, and its shift is applied to the whole rectangle, so the size
    // stays the same.
    return shiftedRect(r, static_cast<int64_t>(lt.x) - r.left, static_cast<int64_t>(lt.y) - r.top);
}

void Obj::layout(int64_t ow, int64_t oh, int64_t nw, int64_t nh)
{
    if (!rect_.isValid())
        return;
    IntRect r = rect_;
    auto place = [&](int &x, int &y, uint16_t anchor, int side) {
        // Bits 0x02 and 0x08 keep the distance to the parent's right and bottom edges. From width
        // 200 to 260 a right edge at 190 moves to 250, while an edge without bits stays. This adds
        // a difference, so layout must run once per size change, with the true old size.
        if (anchor & 0x02)
            x = wrap32(x + nw - ow);
        if (anchor & 0x08)
            y = wrap32(y + nh - oh);
        // A proportional anchor replaces the result of the bits above. Width 260 with factor 0.5
        // and offset -8 gives 122, whatever the old position was.
        if (anchor & 0x10)
            x = truncToInt32(static_cast<double>(nw) * factors[side] + offsets[side]);
        if (anchor & 0x20)
            y = truncToInt32(static_cast<double>(nh) * factors[side + 1] + offsets[side + 1]);
    };
    // The last argument picks the factors and offsets: 0 uses left and top, 2 uses right and
    // bottom.
    place(r.left, r.top, anchorLeftTop, 0);
    place(r.right, r.bottom, anchorRightBottom, 2);
    if (!(r == rect_))
        setRect(r, true);
}

int32_t Obj::getValueLong() const
{
    // A missing value casts to null as well, so it gives 0 just like a value of another type.
    auto *v = dynamic_cast<ValueLong *>(getValue());
    return v ? v->value : 0;
}

float Obj::getValueFloat() const
{
    auto *v = dynamic_cast<ValueFloat *>(getValue());
    return v ? v->value : 0.0f;
}

// Changes an existing ValueLong in place; with no value or another type it does nothing. normalize
// runs before setValue, so relations and the event see the adjusted number.
void Obj::setValueLong(int32_t n, bool notify)
{
    if (auto *v = dynamic_cast<ValueLong *>(getValue())) {
        v->value = n;
        v->normalize();
        setValue(v, notify);
    }
}

void Obj::setValueFloat(float n, bool notify)
{
    if (auto *v = dynamic_cast<ValueFloat *>(getValue())) {
        v->value = n;
        v->normalize();
        setValue(v, notify);
    }
}

void Obj::setOpacity(uint8_t o)
{
    if (opacity == o)
        return;
    opacity = o;
    invalidate();
}

void Obj::setHoverAlpha(uint8_t a)
{
    if (hoverAlpha == a)
        return;
    hoverAlpha = a;
    invalidate();
}

// Shows the full hover look at once; tick then lowers it and clears the start time when the fade
// is over.
void Obj::startHoverFade()
{
    hoverFadeStart = tickCount();
    if (!hoverFadeStart)
        hoverFadeStart = 1; // 0 means no fade
    setHoverAlpha(255);
}

Component *Obj::parent() const { return dynamic_cast<Component *>(parent_.base()); }
// Changes only the reference; the child lists of the old and the new parent are left to the
// caller.
void Obj::setParent(Component *p) { parent_.set(p); }
Obj *Obj::templ() const { return dynamic_cast<Obj *>(template_.base()); }
Component *Obj::eventTarget() const { return dynamic_cast<Component *>(eventTarget_.base()); }
void Obj::setEventTarget(Component *t) { eventTarget_.set(t); }

} // namespace FWindow
} // namespace QZ

/*
 * Lays out and drives two value widgets, a slider and a scroll bar, whose visible parts are child
 * buttons made from templates held by the template root. Geometry settings come mostly from
 * root(), while the value, the rectangle and the scroll bar's steps and thumb proportion belong to
 * the widget itself. Input changes the Value object in place, normalizes it, and reports it only
 * when it differs from the number saved before. The slider handles the mouse itself, whereas the
 * scroll bar reacts to events its parts send to notifyEvent. Layout makes the parts on demand, so
 * it must not run before the template is set.
 */
#include "mail/skin/ObjSlider.h"

#include "framework/core/BuffArc.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/ObjButton.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinClock.h"
#include "mail/skin/SkinUtil.h"
#include "mail/skin/Value.h"

#include <algorithm>
#include <cmath>

namespace QZ {
namespace FWindow {

namespace {

// The size of a part's image: its state image 0 (own, else its template's),
// turned when its transform turns it.
void partImageSize(const ObjButton *part, int &w, int &h)
{
    // The zero size set here is what a missing part or image reports, so layout code can measure
    // null parts without checking first.
    w = h = 0;
    if (!part)
        return;
    Bitmap *b = part->stateImage(0);
    if (!b)
        return;
    // The sizes below are read from the decoded planes, so decoding must come first. An image
    // without colour planes is measured by its mask.
    b->decode();
    w = b->planes.count > 0 ? b->planes[0].width : b->mask.width;
    h = b->planes.count > 0 ? b->planes[0].height : b->mask.height;
    // Bit 0 of the combined transform means the image is shown turned, so its width and height
    // trade places.
    if (part->combinedTransform() & 1)
        std::swap(w, h);
}

// Measures along the widget's axis, and gives 0 for a null part.
int partLength(const ObjButton *part, bool vertical)
{
    int w, h;
    partImageSize(part, w, h);
    return vertical ? h : w;
}

// Returns null for a missing part template, so callers must check each part before use. The id
// matters to the scroll bar, which tells its parts apart by it in notifyEvent.
ObjButton *makePart(ObjButton *templ, Component &owner, bool rotate, int32_t id)
{
    if (!templ)
        return nullptr;
    auto *b = new ObjButton(templ, nullptr, nullptr, rotate ? 1 : 0);
    b->setID(id);
    owner.addChild(b);
    // The owner may already be active when its parts are made, and its setActive has then run
    // without them, so the new button is brought into line here.
    if (owner.isActive())
        b->setActive(true);
    return b;
}

// A rectangle with its axis from a to b and across the whole widget.
IntRect along(bool vertical, int64_t a, int64_t b, int32_t w1, int32_t h1)
{
    // Positions are computed in 64 bits and narrowed only here, at the last step.
    return vertical ? IntRect(0, wrap32(a), w1, wrap32(b)) : IntRect(wrap32(a), 0, wrap32(b), h1);
}

} // namespace

// Works for reversed ranges as well: min 100, max 0 and value 75 give (75 - 100) / (0 - 100) =
// 0.25. The subtractions are done in double, so a full 32-bit range does not overflow. Null or
// another value type gives 0.
double valueRatio(const Value *value)
{
    double v = 0, lo = 0, hi = 0;
    if (auto *l = dynamic_cast<const ValueLong *>(value)) {
        v = l->value;
        lo = l->min;
        hi = l->max;
    } else if (auto *f = dynamic_cast<const ValueFloat *>(value)) {
        v = f->value;
        lo = f->min;
        hi = f->max;
    } else {
        return 0;
    }
    // Max equal to min (the open point) shows the start.
    return hi == lo ? 0 : (v - lo) / (hi - lo);
}

// ---- the slider -------------------------------------------------------------------------

ObjSlider::ObjSlider(Obj *templ, Component *parent, const IntRect &rect)
    : Component(templ, parent, rect, nullptr), vertical(false), knobStartMargin(0), knobEndMargin(0),
      barStartInset(0), barEndInset(0), rotateParts(false), track(nullptr), bar(nullptr), knob(nullptr),
      dragging(false), partsMade_(false)
{
    ensureParts();
    // The geometry fields set to zero above are not what places the parts when the template root
    // is a slider; layoutParts takes them from the root.
    layoutParts();
}

ObjSlider::ObjSlider(ARCBase &a, ObjTable *table)
    : Component(a, table, false), track(nullptr), bar(nullptr), knob(nullptr), dragging(false), partsMade_(false)
{
    // The reads from here on must keep the order of writeBody. The knob template comes before the
    // bar template, unlike the order in which the parts are made.
    skipExtension(a);
    vertical = a.readUInt8() != 0;
    knobStartMargin = a.readInt32();
    knobEndMargin = a.readInt32();
    barStartInset = a.readInt32();
    barEndInset = a.readInt32();
    readObjectRef(a, table, trackTemplate);
    readObjectRef(a, table, knobTemplate);
    readObjectRef(a, table, barTemplate);
    rotateParts = a.readUInt8() != 0;
    // These two words are read only to keep the archive position right; writeBody writes them as
    // 0.
    a.readInt32();
    a.readInt32();
    // The parts are made once the fields are read, and laid out by the
    // value read with the Obj part.
    ensureParts();
    if (isActive())
        setActive(true);
    layoutParts();
}

void ObjSlider::writeBody(ARCBase &a, ObjTable *table)
{
    Component::writeBody(a, table);
    writeExtension(a);
    a.writeUInt8(vertical ? 1 : 0);
    a.writeInt32(knobStartMargin);
    a.writeInt32(knobEndMargin);
    a.writeInt32(barStartInset);
    a.writeInt32(barEndInset);
    const bool own = !templ(); // parts of a slider with a template are its run-time ones
    writeObjectRef(a, table, own ? trackTemplate.base() : nullptr);
    writeObjectRef(a, table, own ? knobTemplate.base() : nullptr);
    writeObjectRef(a, table, own ? barTemplate.base() : nullptr);
    a.writeUInt8(rotateParts ? 1 : 0);
    a.writeInt32(0);
    a.writeInt32(0);
}

// Falls back to this slider when the template root is not a slider, so the result is never null.
const ObjSlider *ObjSlider::root() const
{
    const auto *r = dynamic_cast<const ObjSlider *>(templateRoot());
    return r ? r : this;
}

// Runs its body at most once. A slider without a template stays without parts and may still get
// them on a later call, because the flag is not set in that case.
void ObjSlider::ensureParts()
{
    if (partsMade_ || !templ())
        return;
    partsMade_ = true;
    const ObjSlider *r = root();
    track = makePart(r->trackTemplate.get(), *this, r->rotateParts, 0);
    bar = makePart(r->barTemplate.get(), *this, r->rotateParts, 1);
    knob = makePart(r->knobTemplate.get(), *this, r->rotateParts, 2);
}

// Needs both a template and a value, and otherwise leaves the parts where they are. Sizes come
// from this slider's rectangle, margins and insets from the root.
void ObjSlider::layoutParts()
{
    ensureParts();
    if (!templ() || !getValue())
        return;
    const ObjSlider *r = root();
    const double a = valueRatio(getValue());
    const int32_t w1 = wrap32(static_cast<int64_t>(rect_.right) - rect_.left);
    const int32_t h1 = wrap32(static_cast<int64_t>(rect_.bottom) - rect_.top);
    const int64_t extent = r->vertical ? h1 : w1;
    if (track)
        track->setRect(IntRect(0, 0, w1, h1), true);
    if (bar) {
        // The bar starts at its inset and ends at the value. With an extent of 100, insets of 10
        // and a ratio of 0.5, s is 10 and e is 90, so it runs from 10 to 50.
        const int64_t s = r->barStartInset, e = extent - r->barEndInset;
        bar->setRect(along(r->vertical, s, truncToInt32(a * static_cast<double>(e - s) + s), w1, h1), true);
    }
    if (knob) {
        // The knob is centred on the value's position. With an extent of 100 and margins of 10 the
        // length is 81; a ratio of 0.5 gives c = 50, and a knob image 9 long is placed from 46 to
        // 54, both ends included.
        const int64_t length = extent - r->knobStartMargin - r->knobEndMargin + 1;
        const int64_t c = truncToInt32(a * static_cast<double>(length) + r->knobStartMargin);
        const int g = partLength(knob, r->vertical);
        knob->setRect(along(r->vertical, c - g / 2, c - g / 2 + g - 1, w1, h1), true);
    }
    invalidate();
}

// The inverse of the knob placement in layoutParts: the same margins and the same + 1 in the span,
// so the knob's centre lands near the pointer. With margins of 10 and an extent of 100, x = 50
// gives 40 / 81, which is 49 in a range of 0 to 100.
void ObjSlider::valueFromPoint(Point p)
{
    const ObjSlider *r = root();
    const int64_t extent = r->vertical ? static_cast<int64_t>(rect_.bottom) - rect_.top
                                       : static_cast<int64_t>(rect_.right) - rect_.left;
    const double span = static_cast<double>(extent - r->knobEndMargin - r->knobStartMargin + 1);
    double t = ((r->vertical ? p.y : p.x) - static_cast<double>(r->knobStartMargin)) / span;
    // Written as a negated test so that NaN, which 0 / 0 gives when the span is zero, also becomes
    // 0.
    if (!(t > 0))
        t = 0;
    if (t > 1)
        t = 1;
    Value *v = getValue();
    bool changed = false;
    if (auto *l = dynamic_cast<ValueLong *>(v)) {
        // The value object is changed in place, so the old number has to be saved to detect a
        // change. The comparison comes after normalize, so a move that ends on the same number
        // sends nothing.
        const int32_t before = l->value;
        l->value = truncToInt32(t * (static_cast<double>(l->max) - l->min) + l->min);
        l->normalize();
        changed = l->value != before;
    } else if (auto *f = dynamic_cast<ValueFloat *>(v)) {
        const float before = f->value;
        f->value = static_cast<float>(f->min + t * (static_cast<double>(f->max) - f->min));
        f->normalize();
        changed = f->value != before;
    }
    if (changed) {
        layoutParts();
        // Calls the base version because the parts have just been laid out; the slider's own
        // setValue would do it a second time. Listeners are told after the knob has moved.
        Obj::setValue(v, true);
    }
}

bool ObjSlider::lButtonDown(Point p)
{
    if (!isEnabledInTree())
        return false;
    // Set before the value is taken from the press, so the knob goes to the pointer at once and
    // later moves continue the drag. The capture goes through the parent and is given back in
    // lButtonUp.
    dragging = true;
    if (Component *c = parent())
        c->setCaptureObj(this);
    valueFromPoint(p);
    return Obj::lButtonDown(p);
}

bool ObjSlider::mouseMove(Point p)
{
    if (dragging)
        valueFromPoint(p);
    return Obj::mouseMove(p);
}

bool ObjSlider::lButtonUp(Point p)
{
    // Only a press that started a drag took the capture, so it is released only then.
    if (dragging) {
        if (Component *c = parent())
            c->releaseCaptureObj(this);
        dragging = false;
    }
    return Obj::lButtonUp(p);
}

// A sign of 1 moves toward max and -1 toward min, also when the range is reversed. With min 100,
// max 0, step 5 and Shift held, a forward step adds -1 * 5 * 10 = -50.
void ObjSlider::stepBy(int sign)
{
    Value *v = getValue();
    const int64_t times = isKeyShift() ? 10 : 1;
    bool changed = false;
    if (auto *l = dynamic_cast<ValueLong *>(v)) {
        const int64_t s = (l->min > l->max ? -1 : 1) * static_cast<int64_t>(l->step) * times * sign;
        const int32_t before = l->value;
        l->value = wrap32(l->value + s);
        l->normalize();
        changed = l->value != before;
    } else if (auto *f = dynamic_cast<ValueFloat *>(v)) {
        const float s = (f->min > f->max ? -1.0f : 1.0f) * f->step * static_cast<float>(times * sign);
        const float before = f->value;
        f->value += s;
        f->normalize();
        changed = f->value != before;
    }
    if (changed) {
        layoutParts();
        Obj::setValue(v, true);
    }
}

void ObjSlider::keyDown(uint32_t key)
{
    const bool v = root()->vertical;
    // Only the low 16 bits select the key. Codes 37 and 39 act on a horizontal slider, 38 and 40
    // on a vertical one; the pair for the other axis is ignored.
    switch (key & 0xFFFF) {
    case 37:
        if (!v)
            stepBy(-1);
        break;
    case 38:
        if (v)
            stepBy(-1);
        break;
    case 39:
        if (!v)
            stepBy(1);
        break;
    case 40:
        if (v)
            stepBy(1);
        break;
    default:
        break;
    }
}

void ObjSlider::mouseWheel(int32_t amount)
{
    // Only the sign of the amount counts: a positive one is a single step toward min, however
    // large it is.
    if (amount != 0)
        stepBy(amount > 0 ? -1 : 1);
}

void ObjSlider::resized()
{
    Component::resized();
    layoutParts();
}

void ObjSlider::setActive(bool active)
{
    // Parts left null by a missing template are skipped.
    for (ObjButton *p : {track, bar, knob})
        if (p)
            p->setActive(active);
    Component::setActive(active);
}

// The slider takes the mouse itself, so it hands the hover state to its parts, which then change
// their look together.
void ObjSlider::setMouseOver(bool over)
{
    for (ObjButton *p : {track, bar, knob})
        if (p)
            p->setMouseOver(over);
    Obj::setMouseOver(over);
}

void ObjSlider::setValue(Value *value, bool notify)
{
    // The value must be stored first, since layoutParts reads it back through getValue.
    Obj::setValue(value, notify);
    layoutParts();
}

// ---- the scroll bar ----------------------------------------------------------------------

ObjScrollBar::ObjScrollBar(Obj *templ, Component *parent, const IntRect *rect)
    : Component(templ, parent, rect ? *rect : IntRect(), nullptr), vertical(false), upArrowLength(0),
      downArrowLength(0), trackStartInset(0), trackEndInset(0), thumbStartMargin(0), thumbEndMargin(0),
      minThumbLength(0), kept{0, 0}, rotateParts(false), thumbProportion(0), smallStep(1), largeStep(5),
      dragDivisor(1), track(nullptr), up(nullptr), down(nullptr), thumb(nullptr), partsMade_(false), stepKind_(0),
      pressTime_(0), repeats_(0), valueAtPress_(0)
{
    ensureParts();
    // Lays out all parts with notification on; being called in the constructor, it runs this
    // class's version even for a derived object.
    resized();
}

ObjScrollBar::ObjScrollBar(ARCBase &a, ObjTable *table)
    : Component(a, table, false), track(nullptr), up(nullptr), down(nullptr), thumb(nullptr), partsMade_(false),
      stepKind_(0), pressTime_(0), repeats_(0), valueAtPress_(0)
{
    // The field order here must match writeBody.
    skipExtension(a);
    vertical = a.readUInt8() != 0;
    upArrowLength = a.readInt32();
    downArrowLength = a.readInt32();
    trackStartInset = a.readInt32();
    trackEndInset = a.readInt32();
    thumbStartMargin = a.readInt32();
    thumbEndMargin = a.readInt32();
    minThumbLength = a.readInt32();
    // The two kept words take no part in the layout or the stepping; they are held so that
    // writeBody can return them.
    kept[0] = a.readInt32();
    kept[1] = a.readInt32();
    readObjectRef(a, table, trackTemplate);
    readObjectRef(a, table, upTemplate);
    readObjectRef(a, table, downTemplate);
    readObjectRef(a, table, thumbTemplate);
    rotateParts = a.readUInt8() != 0;
    thumbProportion = a.readFloat();
    smallStep = a.readInt32();
    largeStep = a.readInt32();
    dragDivisor = a.readInt32();
    a.readInt32();
    a.readInt32();
    ensureParts();
    if (isActive())
        setActive(true);
    resized();
}

void ObjScrollBar::writeBody(ARCBase &a, ObjTable *table)
{
    Component::writeBody(a, table);
    writeExtension(a);
    a.writeUInt8(vertical ? 1 : 0);
    for (int32_t v : {upArrowLength, downArrowLength, trackStartInset, trackEndInset, thumbStartMargin,
                      thumbEndMargin, minThumbLength, kept[0], kept[1]})
        a.writeInt32(v);
    // With a template the parts come from the root, so the four references are written as none.
    const bool own = !templ();
    for (const RefBase *r : {static_cast<const RefBase *>(&trackTemplate), static_cast<const RefBase *>(&upTemplate),
                             static_cast<const RefBase *>(&downTemplate), static_cast<const RefBase *>(&thumbTemplate)})
        writeObjectRef(a, table, own ? r->base() : nullptr);
    a.writeUInt8(rotateParts ? 1 : 0);
    a.writeFloat(thumbProportion);
    a.writeInt32(smallStep);
    a.writeInt32(largeStep);
    a.writeInt32(dragDivisor);
    a.writeInt32(0);
    a.writeInt32(0);
}

const ObjScrollBar *ObjScrollBar::root() const
{
    const auto *r = dynamic_cast<const ObjScrollBar *>(templateRoot());
    return r ? r : this;
}

// Same rule as for the slider: once only, and not before there is a template. The ids given here
// are what notifyEvent compares.
void ObjScrollBar::ensureParts()
{
    if (partsMade_ || !templ())
        return;
    partsMade_ = true;
    const ObjScrollBar *r = root();
    track = makePart(r->trackTemplate.get(), *this, r->rotateParts, TrackPart);
    up = makePart(r->upTemplate.get(), *this, r->rotateParts, UpPart);
    down = makePart(r->downTemplate.get(), *this, r->rotateParts, DownPart);
    thumb = makePart(r->thumbTemplate.get(), *this, r->rotateParts, ThumbPart);
}

void ObjScrollBar::resized()
{
    Component::resized();
    layoutParts(true);
}

void ObjScrollBar::layoutParts(bool notify)
{
    ensureParts();
    if (!templ())
        return;
    const ObjScrollBar *r = root();
    const bool v = r->vertical;
    const int32_t w1 = wrap32(static_cast<int64_t>(rect_.right) - rect_.left);
    const int32_t h1 = wrap32(static_cast<int64_t>(rect_.bottom) - rect_.top);
    const int64_t extent = v ? h1 : w1;
    // An arrow length of 0 in the root means the length of the arrow's image, or 0 when that arrow
    // is missing.
    const int64_t a1 = r->upArrowLength ? r->upArrowLength : partLength(up, v);
    const int64_t a2 = r->downArrowLength ? r->downArrowLength : partLength(down, v);
    // The insets are this bar's own rather than the root's, and a negative one means the arrow's
    // length. With an extent of 200 and arrows of 17, insets of -1 put the track at 17 to 183,
    // with the arrows at 0 to 16 and 184 to 200.
    const int64_t s = trackStartInset < 0 ? a1 : trackStartInset, e = trackEndInset < 0 ? a2 : trackEndInset;
    if (track)
        track->setRect(along(v, s, extent - e, w1, h1), notify);
    if (up)
        up->setRect(along(v, 0, a1 - 1, w1, h1), notify);
    if (down)
        down->setRect(along(v, extent - a2 + 1, extent, w1, h1), notify);
    layoutThumb(notify);
}

// Does nothing without a thumb, a template or a ValueLong, and then sends no event either.
void ObjScrollBar::layoutThumb(bool notify)
{
    auto *value = dynamic_cast<ValueLong *>(getValue());
    if (!thumb || !templ() || !value)
        return;
    const ObjScrollBar *r = root();
    const bool v = r->vertical;
    const double a = valueRatio(value);
    // Zero in the root's minimum length or margins selects the image length of the thumb or of the
    // arrow on that side.
    int64_t m = r->minThumbLength ? r->minThumbLength : partLength(thumb, v);
    const int64_t t1 = r->thumbStartMargin ? r->thumbStartMargin : partLength(up, v);
    const int64_t t2 = r->thumbEndMargin ? r->thumbEndMargin : partLength(down, v);
    const int32_t w1 = wrap32(static_cast<int64_t>(rect_.right) - rect_.left);
    const int32_t h1 = wrap32(static_cast<int64_t>(rect_.bottom) - rect_.top);
    const int64_t extent = v ? h1 : w1;
    const int64_t length = extent - t1 - t2 + 1;
    // The proportion may lengthen the thumb but never takes it below the minimum. With an extent
    // of 200 and margins of 17 the length is 167, and a proportion of 0.25 gives 41 if the minimum
    // is smaller.
    m = std::max<int64_t>(m, truncToInt32(static_cast<double>(length) * thumbProportion));
    // Only the space left over by the thumb is travelled: with length 167, thumb 41 and ratio 0.5
    // the start is 63 + 17 = 80 and the end 120. At ratio 1 it runs from 143 to 183.
    const int64_t start = truncToInt32(a * static_cast<double>(length - m) + t1);
    const int64_t end = std::min(start + m - 1, extent - t2);
    thumb->setRect(along(v, start, end, w1, h1), notify);
    // With notify the change is reported on each layout, a resize included, whether or not the
    // number differs.
    if (notify) {
        valueChanged();
        sendEvent(EvChgValue);
    }
    invalidate();
}

void ObjScrollBar::setThumbProportion(float p, bool notify)
{
    // An unchanged proportion returns early, so it causes neither a repaint nor an event.
    if (p == thumbProportion)
        return;
    thumbProportion = p;
    layoutThumb(notify);
}

int32_t ObjScrollBar::thickness() const
{
    const ObjScrollBar *r = root();
    const ObjButton *parts[4] = {track, up, down, thumb};
    const ObjButton *templates[4] = {r->trackTemplate.get(), r->upTemplate.get(), r->downTemplate.get(),
                                     r->thumbTemplate.get()};
    // One made part is enough to measure the parts instead of the templates. Missing ones count as
    // 0.
    const bool any = track || up || down || thumb;
    int best = 0;
    for (int i = 0; i < 4; ++i) {
        int w, h;
        partImageSize(any ? parts[i] : templates[i], w, h);
        best = std::max(best, r->vertical ? w : h);
    }
    return best;
}

// Changes the value in place and reports it through setValue, which also moves the thumb. NoStep
// and unknown kinds change nothing.
void ObjScrollBar::step(int32_t kind)
{
    auto *v = dynamic_cast<ValueLong *>(getValue());
    if (!v)
        return;
    int64_t s = smallStep, p = largeStep;
    // Steps are counted from min toward max, so a reversed range turns them round.
    if (v->max < v->min) {
        s = -s;
        p = -p;
    }
    // Without a thumb the direction is turned, so the up arrow raises the value: in a range of 0
    // to 10 with a small step of 1, LineBack takes 5 to 6. Together with a reversed range the two
    // turns cancel out.
    if (!thumb) {
        s = -s;
        p = -p;
    }
    const int32_t before = v->value;
    switch (kind) {
    case LineBack:
        v->value = wrap32(v->value - s);
        break;
    case LineForward:
        v->value = wrap32(v->value + s);
        break;
    case PageBack:
        v->value = wrap32(v->value - p);
        break;
    case PageForward:
        v->value = wrap32(v->value + p);
        break;
    default:
        return;
    }
    v->normalize();
    if (v->value != before)
        setValue(v, true);
}

void ObjScrollBar::notifyEvent(int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a, intptr_t b)
{
    // Events from the bar's own parts end here; all others take the normal component path.
    const bool fromPart = object && object->parent() == this && object != this;
    if (!fromPart) {
        Component::notifyEvent(code, id, groupId, object, a, b);
        return;
    }
    auto *v = dynamic_cast<ValueLong *>(getValue());
    if (!v)
        return;
    const bool vert = root()->vertical;
    // Read only in the press and move cases. The point is relative to the part that sent the
    // event, so the part's corner is added wherever bar coordinates are needed.
    const Point *p = reinterpret_cast<const Point *>(a);
    switch (code) {
    case EvLButtonDown: {
        if (!isEnabledInTree())
            return;
        // Cleared on each press so that a step kind left from an earlier press cannot be repeated.
        stepKind_ = NoStep;
        pressTime_ = tickCount();
        repeats_ = 0;
        const IntRect r = object->getRect();
        if (id == TrackPart) {
            // Without a thumb the track is a drag area: the press only records the starting point,
            // in track coordinates, and the starting value for the moves.
            if (!thumb) {
                pressPoint_ = *p;
                valueAtPress_ = v->value;
                return;
            }
            const int64_t at = (vert ? r.top : r.left) + static_cast<int64_t>(vert ? p->y : p->x);
            const IntRect t = thumb->getRect();
            // A press before the thumb pages back, one after it pages forward, and one within its
            // ends does nothing. The kind is kept for the repeats on idle ticks.
            stepKind_ = at < (vert ? t.top : t.left) ? PageBack : at > (vert ? t.bottom : t.right) ? PageForward : NoStep;
            step(stepKind_);
        } else if (id == UpPart || id == DownPart) {
            stepKind_ = id == UpPart ? LineBack : LineForward;
            step(stepKind_);
        } else if (id == ThumbPart) {
            // Both the point and the rectangle are kept in bar coordinates, because the thumb
            // moves during the drag and part coordinates would shift with it.
            pressPoint_ = Point(wrap32(static_cast<int64_t>(r.left) + p->x), wrap32(static_cast<int64_t>(r.top) + p->y));
            thumbAtPress_ = r;
        }
        return;
    }
    case EvIdle: {
        Obj *c = captureObj();
        // Repeats need a captured track or arrow with the pointer still over it. The thumb's id is
        // above DownPart, so holding it never repeats.
        if (!c || c->getID() > DownPart || c->getID() < TrackPart || !c->isMouseOver())
            return;
        // The first repeat comes 400 ticks after the press, later ones every 100.
        const int64_t e = static_cast<int64_t>(tickCount() - pressTime_) - 400;
        if (e >= 0 && repeats_ < e / 100 + 1) {
            step(stepKind_);
            // Set to the number due, not raised by one, so a late tick makes a single step instead
            // of catching up. If 250 ticks have passed since the first was due, the count goes
            // straight to 3.
            repeats_ = static_cast<int32_t>(e / 100 + 1);
        }
        return;
    }
    case EvMouseMove: {
        Obj *c = captureObj();
        if (id == TrackPart && !thumb && c == object) {
            // From the value at the press, by whole steps of the distance:
            // the value rests while the pointer rests.
            const int32_t divisor = dragDivisor < 1 ? 1 : dragDivisor;
            // The division drops the remainder toward zero. With a divisor of 4 and a small step
            // of 1, dragging from 50 up to 40 gives -10 / 4 = -2, so in a rising range a starting
            // value of 5 becomes 7.
            const int64_t g = (static_cast<int64_t>(vert ? p->y : p->x) - (vert ? pressPoint_.y : pressPoint_.x)) / divisor;
            const int64_t delta = g * smallStep;
            const int32_t before = v->value;
            v->value = wrap32(v->min < v->max ? valueAtPress_ - delta : valueAtPress_ + delta);
            v->normalize();
            if (v->value != before)
                setValue(v, true);
        } else if (id == ThumbPart && c == object && thumb) {
            const ObjScrollBar *r = root();
            const int64_t t1 = r->thumbStartMargin ? r->thumbStartMargin : partLength(up, vert);
            const int64_t t2 = r->thumbEndMargin ? r->thumbEndMargin : partLength(down, vert);
            // Read again on each move, because the setValue below has already moved the thumb and
            // the point is relative to its current place.
            const IntRect now = object->getRect();
            const int64_t pointer = (vert ? now.top : now.left) + static_cast<int64_t>(vert ? p->y : p->x);
            const int64_t extent = vert ? static_cast<int64_t>(rect_.bottom) - rect_.top
                                        : static_cast<int64_t>(rect_.right) - rect_.left;
            const int64_t thumbLength = vert ? spanOf(thumbAtPress_.top, thumbAtPress_.bottom)
                                             : spanOf(thumbAtPress_.left, thumbAtPress_.right);
            // Where the thumb's start would be, measured from the start of its travel. A thumb
            // that began at 80, pressed at 100 and dragged to 121 with a margin of 17, gives 80 +
            // 121 - 100 - 17 = 84.
            const int64_t offset = (vert ? thumbAtPress_.top : thumbAtPress_.left) + pointer -
                                   (vert ? pressPoint_.y : pressPoint_.x) - t1;
            // The free travel, matching length - m in layoutThumb. An extent of 200, margins of 17
            // and a thumb length of 41 leave 126, so an offset of 84 is two thirds and gives 66 in
            // a range of 0 to 100.
            const int64_t u = extent - (thumbLength - 1) - t1 - t2;
            double t = u != 0 ? static_cast<double>(offset) / static_cast<double>(u) : 0;
            if (!(t > 0))
                t = 0;
            if (t > 1)
                t = 1;
            const int32_t before = v->value;
            v->value = wrap32(v->min + static_cast<int64_t>(truncToInt32(t * (static_cast<double>(v->max) - v->min))));
            v->normalize();
            if (v->value != before)
                setValue(v, true);
        }
        return;
    }
    default:
        return;
    }
}

void ObjScrollBar::keyDown(uint32_t key)
{
    const bool v = root()->vertical;
    // Zero equals NoStep, so a key for the other axis leaves at the test below.
    int32_t kind = 0;
    switch (key & 0xFFFF) {
    case 37:
        kind = v ? 0 : LineBack;
        break;
    case 38:
        kind = v ? LineBack : 0;
        break;
    case 39:
        kind = v ? 0 : LineForward;
        break;
    case 40:
        kind = v ? LineForward : 0;
        break;
    default:
        break;
    }
    if (!kind)
        return;
    if (isKeyShift())
        kind += 2;
    step(kind);
}

void ObjScrollBar::mouseWheel(int32_t amount)
{
    // One line step per call, whatever the size of the amount.
    if (amount != 0)
        step(amount > 0 ? LineBack : LineForward);
}

void ObjScrollBar::draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask)
{
    // A disabled bar shows no thumb. This is set before the base class draws, so the same paint
    // already follows the current state.
    if (thumb)
        thumb->setVisible(isEnabledInTree());
    Component::draw(origin, planes, mask);
}

void ObjScrollBar::setActive(bool active)
{
    // The parts change state before the bar itself does.
    for (ObjButton *p : {track, up, down, thumb})
        if (p)
            p->setActive(active);
    Component::setActive(active);
}

void ObjScrollBar::setValue(Value *value, bool notify)
{
    Obj::setValue(value, notify);
    // Only the thumb depends on the value, so the track and arrows are left alone. The value is
    // stored first because layoutThumb reads it back.
    layoutThumb(notify);
}

} // namespace FWindow
} // namespace QZ

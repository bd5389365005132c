/*
 * Turns mouse, key and state input into what a skin button shows, and draws a counter from one
 * image per character. Input handlers end in press(), release() and click(), which change pressed_
 * and the state and send events. tick() advances the play states of the looks in use, and draw()
 * picks images and text attributes from the button or, where it has none, from its template root.
 * Handlers may destroy the button while an event is being sent, so a Ref to it is tested before
 * further work. hitTest() can narrow the rectangle to a bit mask rendered from the state 0 image.
 */
#include "mail/skin/ObjButton.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/CharsetBitmap.h"
#include "mail/skin/Component.h"
#include "mail/skin/ObjStaticText.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinRender.h"
#include "mail/skin/SkinText.h"
#include "mail/skin/SkinUtil.h"
#include "mail/skin/TextAttr.h"
#include "mail/skin/Value.h"

#include <algorithm>

namespace QZ {
namespace FWindow {

namespace {

// A block whose length is read only as a present flag.
bool present(ARCBase &a) { return a.readInt32() != 0; }

// The frame-role events.
int32_t roleEvent(int32_t role)
{
    // Role 0 and roles without an event of their own give 0, which lButtonUp() takes as nothing to
    // send.
    switch (role) {
    case 2:
        return EvFrameMinimize;
    case 11:
        return EvFrameClose;
    case 12:
        return EvFrameRole12;
    case 13:
        return EvFrameRole13;
    case 14:
        return EvFrameRole14;
    default:
        return 0;
    }
}

} // namespace

// A null rect gives an empty rectangle, to be set later. clickMode starts at 255, so the template
// root decides it, and hitMaskDirty_ starts true, so the first shaped hit test builds the mask.
ObjButton::ObjButton(Obj *templ, Component *parent, const IntRect *rect, uint32_t t)
    : Obj(templ, parent, rect ? *rect : IntRect(), nullptr), layout(0), clickMode(255), cacheLayer(1), transform(t),
      frameRole(0), textOffsetX(0), textOffsetY(0), shapedHit(false), stateClockShared(false),
      hoverClockShared(false), activeClockShared(false), pressedClockShared(false), disabledClockShared(false),
      pressed_(false), hitMaskDirty_(true)
{
    cached.count = 0;
    cachedMask = SkinPlane8(64, 64, 0);
}

// The reads follow writeBody() field by field. The stream carries no field names, so a field added
// or moved here must change there as well.
ObjButton::ObjButton(ARCBase &a, ObjTable *table)
    : Obj(a, table), layout(0), clickMode(255), cacheLayer(1), transform(0), frameRole(0), textOffsetX(0),
      textOffsetY(0), shapedHit(false), stateClockShared(false), hoverClockShared(false), activeClockShared(false),
      pressedClockShared(false), disabledClockShared(false), pressed_(false), hitMaskDirty_(true)
{
    // The pressed look sits in a block nested in the one for hover and active. With a zero outer
    // length all of these stay empty and the template root's looks are used.
    if (present(a)) {
        hoverTextAttr = readTextAttrField(a, table);
        activeTextAttr = readTextAttrField(a, table);
        if (present(a)) {
            readObjectRef(a, table, pressedImage);
            pressedTextAttr = readTextAttrField(a, table);
            skipExtension(a);
        }
    }
    const int32_t n = readCount(a, 1);
    // The list gets its full size first and is filled in place, so an entry's index is the state
    // number. An empty entry must stay in the list, or the later states would shift by one.
    stateImages.resize(static_cast<size_t>(n));
    for (RefBase &r : stateImages)
        readObjectRef(a, table, r);
    readObjectRef(a, table, hoverImage);
    readObjectRef(a, table, activeImage);
    readObjectRef(a, table, disabledImage);
    const int32_t m = readCount(a, 1);
    for (int32_t i = 0; i < m; ++i)
        stateTextAttrs.push_back(readTextAttrField(a, table));
    disabledTextAttr = readTextAttrField(a, table);
    skipExtension(a);
    a.readInt32(); // width and height of the cached image: its planes say
    a.readInt32();
    const uint32_t planes = static_cast<uint32_t>(a.readInt32());
    // The count is unsigned here, so a stored -1 becomes a huge number and fails too. The test
    // must come before the loop below, which indexes the planes by this count.
    if (planes > 4)
        throw ErrBadData;
    cached.count = static_cast<int32_t>(planes);
    for (int i = 0; i < cached.count; ++i)
        cached[i].read(a, true);
    cachedMask.read(a, true);
    // Bit 16 is the disabled clock and bit 32 the pressed one, the reverse of the members' order.
    // A byte of 37 is 1 + 4 + 32: shaped hit, shared hover clock, shared pressed clock.
    const uint8_t flags = a.readUInt8();
    shapedHit = flags & 1;
    stateClockShared = flags & 2;
    hoverClockShared = flags & 4;
    activeClockShared = flags & 8;
    disabledClockShared = flags & 16;
    pressedClockShared = flags & 32;
    layout = a.readInt32();
    clickMode = a.readInt32();
    cacheLayer = static_cast<uint32_t>(a.readInt32());
    transform = static_cast<uint32_t>(a.readInt32());
    frameRole = a.readInt32();
    textOffsetX = a.readInt16();
    textOffsetY = a.readInt16();
    // A closing word that is read and dropped, to leave the archive at the end of the body.
    // writeBody() puts 0 there.
    a.readInt32();
}

ObjButton::~ObjButton() = default;

void ObjButton::writeBody(ARCBase &a, ObjTable *table)
{
    Obj::writeBody(a, table);
    {
        LengthPrefixedBlock one(a);
        writeTextAttrField(one.archive(), table, hoverTextAttr.get());
        writeTextAttrField(one.archive(), table, activeTextAttr.get());
        // The second block is written into the first one's archive, so it has to be finished
        // first. Its bytes are part of the length that the outer block records.
        LengthPrefixedBlock two(one.archive());
        writeObjectRef(two.archive(), table, pressedImage.base());
        writeTextAttrField(two.archive(), table, pressedTextAttr.get());
        writeExtension(two.archive());
        two.finish();
        one.finish();
    }
    a.writeInt32(static_cast<int32_t>(stateImages.size()));
    for (const RefBase &r : stateImages)
        writeObjectRef(a, table, r.base());
    writeObjectRef(a, table, hoverImage.base());
    writeObjectRef(a, table, activeImage.base());
    writeObjectRef(a, table, disabledImage.base());
    a.writeInt32(static_cast<int32_t>(stateTextAttrs.size()));
    for (const auto &t : stateTextAttrs)
        writeTextAttrField(a, table, t.get());
    writeTextAttrField(a, table, disabledTextAttr.get());
    writeExtension(a);
    // The size is written from the mask. The reader drops both words and relies on the planes.
    a.writeInt32(cachedMask.width);
    a.writeInt32(cachedMask.height);
    a.writeInt32(cached.count);
    for (int i = 0; i < cached.count; ++i)
        cached[i].write(a);
    cachedMask.write(a);
    // The same bits as the reader tests: a button with a shared state clock and a shared disabled
    // clock writes 2 + 16 = 18.
    a.writeUInt8(static_cast<uint8_t>((shapedHit ? 1 : 0) | (stateClockShared ? 2 : 0) | (hoverClockShared ? 4 : 0) |
                                      (activeClockShared ? 8 : 0) | (disabledClockShared ? 16 : 0) |
                                      (pressedClockShared ? 32 : 0)));
    a.writeInt32(layout);
    a.writeInt32(clickMode);
    a.writeInt32(static_cast<int32_t>(cacheLayer));
    a.writeInt32(static_cast<int32_t>(transform));
    a.writeInt32(frameRole);
    a.writeInt16(textOffsetX);
    a.writeInt16(textOffsetY);
    a.writeInt32(0);
}

// ---- what the button takes from its template root ----------------------------------

const ObjButton *ObjButton::root() const
{
    // The cast fails when there is no template root or when it is another type, and the button
    // then stands in for its own root. Callers can therefore use the result without a null test
    // and compare it with this.
    const auto *r = dynamic_cast<const ObjButton *>(templateRoot());
    return r ? r : this;
}

Bitmap *ObjButton::look(const RefBase ObjButton::*image) const
{
    if (Base *own = (this->*image).base())
        return imageOf(own, PlayState());
    return nullptr;
}

// The member pointer lets one lookup serve the hover, active, pressed and disabled attributes. The
// result is null when neither the button nor its root has one, so callers test it.
TextAttr *ObjButton::lookAttr(const std::unique_ptr<TextAttr> ObjButton::*attr) const
{
    if ((this->*attr))
        return (this->*attr).get();
    return (root()->*attr).get();
}

// When the root holds 255 as well, 255 comes back, and click() then changes no state.
int32_t ObjButton::effectiveClickMode() const { return clickMode != 255 ? clickMode : root()->clickMode; }

// Here the root wins, unlike with the click mode: a nonzero role of the root replaces the button's
// own. With root role 11 and own role 2 the result is 11; with root role 0 it is 2.
int32_t ObjButton::effectiveFrameRole() const
{
    const ObjButton *r = root();
    return templ() && r != this && r->frameRole != 0 ? r->frameRole : frameRole;
}

// The low two bits of both transforms add up modulo 4, while bits 4 and 8 cancel when both have
// them. Own 7 and root 10 give (7 ^ 10) & 12 = 12 and (3 + 2) & 3 = 1, together 13. A button that
// is its own root returns early, or its transform would be applied to itself.
uint32_t ObjButton::combinedTransform() const
{
    const ObjButton *r = root();
    if (r == this)
        return transform;
    const uint32_t mirrors = (transform ^ r->transform) & 0xC;
    return mirrors | (((transform & 3) + (r->transform & 3)) & 3);
}

// The fallback works per entry: an empty own entry, or a state past the own list, takes the root's
// image for the same state. The play state handed on is this button's own in both cases. A state
// outside both lists leaves b null.
Bitmap *ObjButton::stateImage(int32_t state) const
{
    Base *b = nullptr;
    if (state >= 0 && static_cast<size_t>(state) < stateImages.size())
        b = stateImages[static_cast<size_t>(state)].base();
    const ObjButton *r = root();
    if (!b && state >= 0 && static_cast<size_t>(state) < r->stateImages.size())
        b = r->stateImages[static_cast<size_t>(state)].base();
    return imageOf(b, statePlay);
}

// Same fallback as stateImage(), but a null result is possible and draw() then tries state 0.
TextAttr *ObjButton::stateTextAttr(int32_t state) const
{
    if (state >= 0 && static_cast<size_t>(state) < stateTextAttrs.size() && stateTextAttrs[static_cast<size_t>(state)])
        return stateTextAttrs[static_cast<size_t>(state)].get();
    const ObjButton *r = root();
    if (state >= 0 && static_cast<size_t>(state) < r->stateTextAttrs.size())
        return r->stateTextAttrs[static_cast<size_t>(state)].get();
    return nullptr;
}

// Just the images count here; a hover text attribute alone does not make this true.
bool ObjButton::hasHoverLook() const { return hoverImage.base() || root()->hoverImage.base(); }

// ---- pressing and clicking --------------------------------------------------------------

void ObjButton::press()
{
    // Whether the button takes input is asked of the template root, while being enabled is asked
    // of this button and its parents.
    if (!root()->isInputDevice() || !isEnabledInTree())
        return;
    if (!pressed_) {
        pressed_ = true;
        invalidate();
    }
}

// In click mode 0 the state goes back to 0 here. lButtonUp() and keyUp() call this before click(),
// so a push button passes through 0 and then to 1 on each click, and a second click is again a
// change of state.
void ObjButton::release()
{
    if (!root()->isInputDevice())
        return;
    if (effectiveClickMode() == 0)
        setState(0, true);
    if (pressed_) {
        pressed_ = false;
        invalidate();
    }
}

// The state is read once, before notifications go out, so the new state is worked out from the one
// the user clicked on. The event for the click follows the state change.
void ObjButton::click()
{
    Ref<Obj> self(this);
    const int32_t s = getState();
    switch (effectiveClickMode()) {
    case 0:
        setState(1, true);
        break;
    case 1:
        setState(s == 0 ? 1 : 0, true);
        break;
    // Three states in a ring: 0, 1, 2 and back to 0. A state above 2 also goes to 0.
    case 2:
        setState(s >= 2 ? 0 : s + 1, true);
        break;
    case 3: {
        const ObjButton *r = root();
        const int32_t n = static_cast<int32_t>(std::max(r->stateImages.size(), r->stateTextAttrs.size()));
        setState(s >= n ? 0 : s + 1, true);
        break;
    }
    // Radio buttons: the group is cleared to 0 first and then this button set to 1, since the
    // other order would clear it again. A click on a button already set leaves it set in mode 4
    // and clears it in mode 5.
    case 4:
    case 5:
        if (s == 0) {
            if (Component *c = parent())
                c->setGroupState(getGroupID(), 0);
            // Clearing the group can run handlers that destroy this button, so it is tested before
            // its state is touched.
            if (self.get())
                setState(1, true);
        } else if (effectiveClickMode() == 5) {
            setState(0, true);
        }
        break;
    // Other modes, 255 included, leave the state alone, but the click below is still reported.
    default:
        break;
    }
    if (self.get())
        sendEvent(EvClicked);
}

// The capture is taken before the press, so that setMouseOver() recognises this button while the
// mouse is dragged off it and back. A frame role is reported to the parent before the base class
// handles the event.
bool ObjButton::lButtonDown(Point p)
{
    Ref<Obj> self(this);
    if (Component *c = parent())
        c->setCaptureObj(this);
    press();
    if (const int32_t role = effectiveFrameRole())
        if (Component *c = parent())
            c->frameButtonDown(role, this, p);
    if (self.get())
        Obj::lButtonDown(p);
    return true;
}

bool ObjButton::mouseMove(Point p)
{
    Ref<Obj> self(this);
    if (const int32_t role = effectiveFrameRole())
        if (Component *c = parent())
            c->frameButtonMove(role, this, p);
    if (self.get())
        Obj::mouseMove(p);
    return true;
}

// One release runs in a fixed order: capture given up, pressed look cleared, click, frame role,
// base class. The button may be gone after the click or a role call, which is why it is tested
// between them.
bool ObjButton::lButtonUp(Point p)
{
    Ref<Obj> self(this);
    if (Component *c = parent())
        c->releaseCaptureObj(this);
    // Must be read before release(), which clears the flag. A mouse button let go after dragging
    // off finds it false, as setMouseOver() has already released, and so makes no click.
    const bool was = pressed_;
    release();
    if (was && isEnabledInTree())
        click();
    if (!self.get())
        return true;
    if (const int32_t role = effectiveFrameRole()) {
        if (Component *c = parent())
            c->frameButtonUp(role, this, p);
        if (!self.get())
            return true;
        if (const int32_t code = roleEvent(role))
            sendEvent(code);
    }
    if (self.get())
        Obj::lButtonUp(p);
    return true;
}

// The low 16 bits hold the key code compared here. Repeated key-down events do no harm, because
// press() ignores a button that is already pressed.
void ObjButton::keyDown(uint32_t key)
{
    if ((key & 0xFFFF) == 13)
        press();
}

void ObjButton::keyUp(uint32_t key)
{
    if ((key & 0xFFFF) != 13)
        return;
    // As with the mouse, the flag is saved before release() clears it, and a key-up without a
    // matching press makes no click. No capture or frame role is involved on this path.
    const bool was = pressed_;
    release();
    if (was && isEnabledInTree())
        click();
}

void ObjButton::setMouseOver(bool over)
{
    // This has to run before the base class call, since isMouseOver() must still give the old
    // value to show that the mouse is leaving.
    if (!over && isMouseOver() && !hoverClockShared)
        restart(hoverPlay, true);
    Obj::setMouseOver(over);
    Component *c = parent();
    // While this button holds the capture, dragging off it lifts the pressed look and dragging
    // back restores it. In click mode 0 dragging off also sets state 0, because it goes through
    // release().
    if (c && c->captureObj() == this) {
        if (over && !pressed_)
            press();
        else if (!over && pressed_)
            release(); // without a click
    }
}

void ObjButton::setEnable(bool enable)
{
    // Tested before the base class stores the new value, so the disabled animation restarts on a
    // real change from enabled to disabled and not on a repeated call.
    if (!enable && isEnable() && !disabledClockShared)
        restart(disabledPlay, true);
    Obj::setEnable(enable);
}

void ObjButton::setActive(bool active)
{
    // Restarts on the change to active, again compared with the old value before the base class
    // replaces it.
    if (active && !isActive() && !activeClockShared)
        restart(activePlay, true);
    Obj::setActive(active);
}

// Setting the state it already has leaves the running animation alone. The comparison must precede
// Obj::setState(), after which old and new would be equal.
void ObjButton::setState(int32_t state, bool notify)
{
    if (state != getState() && !stateClockShared)
        restart(statePlay, true);
    Obj::setState(state, notify);
}

void ObjButton::tick()
{
    Obj::tick();
    const ObjButton *r = root();
    bool changed = false;
    // advanceOf() stands on the left of the || on purpose: with changed first, one moving look
    // would short-circuit the rest and stop their clocks.
    auto advance = [&](const RefBase &own, const RefBase &fallback, bool shared, PlayState &play) {
        Base *b = own.base() ? own.base() : fallback.base();
        changed = advanceOf(b, shared, play) || changed;
    };
    if (isEnabledInTree()) {
        // The hover animation keeps running after the mouse has left, for as long as hoverAlpha
        // still lets draw() show it.
        if (isMouseOver() || hoverAlpha > 0)
            advance(hoverImage, r->hoverImage, r->hoverClockShared, hoverPlay);
        if (isActiveInTree())
            advance(activeImage, r->activeImage, r->activeClockShared, activePlay);
        if (pressed_)
            advance(pressedImage, r->pressedImage, r->pressedClockShared, pressedPlay);
        const int32_t s = getState();
        // An empty reference for states outside a list. It is declared ahead of the two references
        // below because they may bind to it and need it alive until advance() returns.
        RefBase none;
        const RefBase &own = s >= 0 && static_cast<size_t>(s) < stateImages.size() ? stateImages[static_cast<size_t>(s)] : none;
        const RefBase &theirs =
            s >= 0 && static_cast<size_t>(s) < r->stateImages.size() ? r->stateImages[static_cast<size_t>(s)] : none;
        advance(own, theirs, r->stateClockShared, statePlay);
    } else {
        advance(disabledImage, r->disabledImage, r->disabledClockShared, disabledPlay);
    }
    if (changed)
        invalidate();
}

// ---- drawing and hitting ------------------------------------------------------------------

namespace {

// The offset of a rendered image by the layout.
void placeBy(int32_t layout, int64_t W, int64_t H, int w, int h, int64_t &dx, int64_t &dy)
{
    // Layout 1 centres both ways, 3 vertically and 4 horizontally; other values keep the top left
    // corner. A width of 100 and an image of 21 give an offset of 39. An image larger than the
    // rectangle gets a negative offset: (20 - 31) / 2 is -5.
    dx = dy = 0;
    if (layout == 1) {
        dx = (W - w) / 2;
        dy = (H - h) / 2;
    } else if (layout == 3) {
        dy = (H - h) / 2;
    } else if (layout == 4) {
        dx = (W - w) / 2;
    }
}

} // namespace

// Paints from back to front: looks with frame flag 1, the cached image, the base image, the cached
// image again if asked, looks with flag 2, then the text. Positions are added in 64 bits and
// wrapped to 32 just before composing.
void ObjButton::draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask)
{
    if (!rect_.isValid())
        return;
    const ObjButton *r = root();
    const int64_t W = spanOf(rect_.left, rect_.right), H = spanOf(rect_.top, rect_.bottom);
    // Layout 0 renders to the size of the rectangle. Other layouts pass 0 for both, and placeBy()
    // positions whatever size comes back.
    const int sw = r->layout != 0 ? 0 : wrap32(W), sh = r->layout != 0 ? 0 : wrap32(H);
    // Full strength while the mouse is over the button, else the remaining hoverAlpha; 0 skips the
    // hover look.
    const uint8_t strength = isMouseOver() ? 255 : hoverAlpha;
    const uint32_t t = combinedTransform();
    const int64_t left = static_cast<int64_t>(rect_.left) + origin.x, top = static_cast<int64_t>(rect_.top) + origin.y;
    auto imageFrom = [&](const RefBase &own, const RefBase &theirs, const PlayState &play) {
        return imageOf(own.base() ? own.base() : theirs.base(), play);
    };
    Bitmap *hover = imageFrom(hoverImage, r->hoverImage, hoverPlay);
    Bitmap *active = imageFrom(activeImage, r->activeImage, activePlay);
    Bitmap *pressedImg = imageFrom(pressedImage, r->pressedImage, pressedPlay);
    const bool enabled = isEnabledInTree();
    const bool isActiveNow = isActiveInTree();
    int lastW = 0, lastH = 0;
    // Keeps the size it painted in lastW and lastH, because the text position depends on the size
    // of the base image.
    auto paint = [&](Bitmap *img, uint8_t s) {
        if (!img)
            return;
        SkinPlaneSet p;
        SkinPlane8 m;
        render(img, sw, sh, p, m, t);
        const int w = p.count > 0 ? p.width() : m.width, h = p.count > 0 ? p.height() : m.height;
        if (s != 255)
            m.scale(s);
        int64_t dx, dy;
        placeBy(r->layout, W, H, w, h, dx, dy);
        composePlaneSet(planes, mask, SkinPlane8::Point(wrap32(left + dx), wrap32(top + dy)), p, m);
        lastW = w;
        lastH = h;
    };
    auto layer = [&](uint32_t bit) {
        if (hover && !pressed_ && strength && (hover->frameFlags & bit))
            paint(hover, strength);
        if (active && isActiveNow && (active->frameFlags & bit))
            paint(active, 255);
        if (pressedImg && pressed_ && (pressedImg->frameFlags & bit))
            paint(pressedImg, bit == 2 ? strength : 255);
    };
    Bitmap *base;
    TextAttr *attr;
    if (enabled) {
        layer(1);
        base = stateImage(getState());
        attr = stateTextAttr(getState());
        // Flag 4 makes a look replace the base image. The later test wins, so pressed beats active
        // and active beats hover. A hover look that is merely fading does not replace it, as this
        // asks for the mouse itself.
        if (hover && !pressed_ && isMouseOver() && (hover->frameFlags & 4))
            base = hover;
        if (active && isActiveNow && (active->frameFlags & 4))
            base = active;
        if (pressedImg && pressed_ && (pressedImg->frameFlags & 4))
            base = pressedImg;
    } else {
        // A disabled button shows neither hover, active nor pressed looks, just its disabled image
        // and attribute, or those of state 0 through the fallbacks below.
        base = imageFrom(disabledImage, r->disabledImage, disabledPlay);
        attr = lookAttr(&ObjButton::disabledTextAttr);
    }
    // Also covers an enabled button whose current state has no image: state 2 without one is drawn
    // as state 0.
    if (!base)
        base = stateImage(0);
    if (!attr)
        attr = stateTextAttr(0);
    // Bit 1 of cacheLayer puts the cached image under the base image and bit 2 puts it over; 3
    // does both. It goes to the top left corner as stored, without layout or transform.
    if ((cacheLayer & 1) && cached.count > 0)
        composePlaneSet(planes, mask, SkinPlane8::Point(wrap32(left), wrap32(top)), cached, cachedMask);
    // Taken right after the base image is painted. The layer painted later overwrites lastW and
    // lastH, and the text would then move with the hover look.
    int w = 0, h = 0;
    if (base) {
        paint(base, 255);
        w = lastW;
        h = lastH;
    }
    if ((cacheLayer & 2) && cached.count > 0)
        composePlaneSet(planes, mask, SkinPlane8::Point(wrap32(left), wrap32(top)), cached, cachedMask);
    if (enabled)
        layer(2);

    const char *text = getText();
    if (!text)
        return;
    // Layout 3 puts the text to the right of the base image, layout 4 below it and layout 5 in the
    // top left corner; the rest centre it. With layout 4, a top of 10 and an image 24 high, the
    // text starts at 34 before the root's text offset is added.
    auto drawWith = [&](const TextAttr *a, uint8_t s) {
        const int32_t tw = textWidth(text, a), th = lineHeight(text, a);
        const int64_t cx = (static_cast<int64_t>(rect_.left) + rect_.right) / 2;
        const int64_t cy = (static_cast<int64_t>(rect_.top) + rect_.bottom) / 2;
        int64_t x, y;
        switch (r->layout) {
        case 5:
            x = rect_.left;
            y = rect_.top;
            break;
        case 3:
            x = static_cast<int64_t>(rect_.left) + w;
            y = cy - th / 2;
            break;
        case 4:
            x = cx - tw / 2;
            y = static_cast<int64_t>(rect_.top) + h;
            break;
        default:
            x = cx - tw / 2;
            y = cy - th / 2;
        }
        x += r->textOffsetX + static_cast<int64_t>(origin.x);
        y += r->textOffsetY + static_cast<int64_t>(origin.y);
        drawText(planes, mask, SkinPlane8::Point(wrap32(x), wrap32(y)), text, a, s);
    };
    drawWith(attr, 255);
    if (!enabled)
        return;
    // The look's text is drawn over the normal text instead of replacing it, so it fades together
    // with the hover image.
    if (!pressed_ && strength)
        if (TextAttr *a = lookAttr(&ObjButton::hoverTextAttr))
            drawWith(a, strength);
    if (isActiveNow)
        if (TextAttr *a = lookAttr(&ObjButton::activeTextAttr))
            drawWith(a, 255);
    if (pressed_)
        if (TextAttr *a = lookAttr(&ObjButton::pressedTextAttr))
            drawWith(a, 255);
}

// The rectangle test comes first because it is cheap and the mask covers no more than the
// rectangle. An empty mask, as when there is no state image, makes the whole rectangle count.
bool ObjButton::hitTest(Point p) const
{
    if (!Obj::hitTest(p))
        return false;
    if (!root()->shapedHit)
        return true;
    if (hitMaskDirty_)
        rebuildHitMask();
    if (hitMask_.empty())
        return true;
    // Measured from the smaller edge, so a rectangle with swapped edges works too. With a left
    // edge of 10, a point at 23 gives x = 13: byte 1 of the row, bit 0x80 >> 5 = 0x04.
    const int64_t x = static_cast<int64_t>(p.x) - std::min(rect_.left, rect_.right);
    const int64_t y = static_cast<int64_t>(p.y) - std::min(rect_.top, rect_.bottom);
    const int64_t stride = (spanOf(rect_.left, rect_.right) + 7) / 8;
    const size_t at = static_cast<size_t>(y * stride + x / 8);
    return at < hitMask_.size() && (hitMask_[at] & (0x80 >> (x & 7)));
}

void ObjButton::rebuildHitMask() const
{
    hitMask_.clear();
    // Cleared before the early return below, so a button without an image does not try again at
    // each hit test. resized() sets it again.
    hitMaskDirty_ = false;
    const ObjButton *r = root();
    Bitmap *img = stateImage(0);
    const int64_t W = spanOf(rect_.left, rect_.right), H = spanOf(rect_.top, rect_.bottom);
    // The limit of 16384 a side keeps the mask to 2048 * 16384 bytes, 32 MiB, and the casts to int
    // in range.
    if (!img || W > 1 << 14 || H > 1 << 14)
        return;
    SkinPlaneSet p;
    SkinPlane8 m;
    render(img, r->layout != 0 ? 0 : static_cast<int>(W), r->layout != 0 ? 0 : static_cast<int>(H), p, m,
           combinedTransform());
    int64_t dx, dy;
    placeBy(r->layout, W, H, m.width, m.height, dx, dy);
    const int64_t stride = (W + 7) / 8;
    hitMask_.assign(static_cast<size_t>(stride * H), 0);
    // A pixel counts as hit from mask value 17 up, so faint edges and soft shadows let the mouse
    // through. The state 0 image decides this whatever state is showing.
    for (int64_t y = 0; y < H; ++y)
        for (int64_t x = 0; x < W; ++x)
            if (m.getValue(SkinPlane8::Point(static_cast<int>(x - dx), static_cast<int>(y - dy))) > 16)
                hitMask_[static_cast<size_t>(y * stride + x / 8)] |= static_cast<uint8_t>(0x80 >> (x & 7));
    // Sent last, when the bits are complete. The pointer is into hitMask_ itself and ends its life
    // at the next rebuild, so a receiver that wants to keep the bits must copy them.
    const_cast<ObjButton *>(this)->sendEvent(EvHitMask, reinterpret_cast<intptr_t>(hitMask_.data()));
}

// ---- the counter ----------------------------------------------------------------------

ObjCounter::ObjCounter(Obj *templ, Component *parent, const IntRect &rect)
    : Obj(templ, parent, rect, nullptr), minDigits(0), zeroPad(false), spacePad(false)
{
}

ObjCounter::ObjCounter(ARCBase &a, ObjTable *table) : Obj(a, table)
{
    // Same order as ObjCounter::writeBody(), down to the two closing words that are dropped here
    // and written as 0.
    skipExtension(a);
    readObjectRef(a, table, charset);
    readObjectRef(a, table, background);
    readObjectRef(a, table, foreground);
    minDigits = a.readInt32();
    zeroPad = a.readUInt8() != 0;
    spacePad = a.readUInt8() != 0;
    a.readInt32();
    a.readInt32();
}

void ObjCounter::writeBody(ARCBase &a, ObjTable *table)
{
    Obj::writeBody(a, table);
    writeExtension(a);
    writeObjectRef(a, table, charset.base());
    writeObjectRef(a, table, background.base());
    writeObjectRef(a, table, foreground.base());
    a.writeInt32(minDigits);
    a.writeUInt8(zeroPad ? 1 : 0);
    a.writeUInt8(spacePad ? 1 : 0);
    a.writeInt32(0);
    a.writeInt32(0);
}

// A value takes precedence over the counter's own text. "42" with minDigits 5 becomes "00042" with
// zeroPad; zeroPad wins if both flags are set, and with neither nothing is added. A minDigits
// above 1024 turns padding off instead of being cut to 1024.
std::string ObjCounter::shownText() const
{
    std::string t;
    if (Value *v = getValue())
        t = v->toText().c_str();
    else if (const char *own = getText())
        t = own;
    if (minDigits > 0 && static_cast<int64_t>(t.size()) < minDigits && minDigits <= 1024) {
        const char pad = zeroPad ? '0' : spacePad ? ' ' : 0;
        if (pad)
            t.insert(0, static_cast<size_t>(minDigits) - t.size(), pad);
    }
    return t;
}

void ObjCounter::draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask)
{
    if (!rect_.isValid())
        return;
    const auto *rc = dynamic_cast<const ObjCounter *>(templateRoot());
    // The three images come from the template root, while the rectangle, the text and its padding
    // are this counter's own.
    const ObjCounter *r = rc ? rc : this;
    const int w = wrap32(spanOf(rect_.left, rect_.right)), h = wrap32(spanOf(rect_.top, rect_.bottom));
    const int64_t left = static_cast<int64_t>(rect_.left) + origin.x, top = static_cast<int64_t>(rect_.top) + origin.y;
    paintImage(imageOf(r->background.base(), PlayState()), w, h, 0, 255, planes, mask,
               Point(wrap32(left), wrap32(top)));
    if (auto *chars = dynamic_cast<CharsetBitmap *>(r->charset.base())) {
        const std::string text = shownText();
        const IntRect content = contentRect();
        int64_t x = static_cast<int64_t>(content.left) + origin.x;
        const int64_t y = static_cast<int64_t>(content.top) + origin.y;
        // The unsigned type matters: a plain char from 128 up could be negative and index before
        // the start of the images.
        for (unsigned char c : text) {
            Bitmap *image = chars->images[c].get();
            // A character without an image takes no room, so the next one moves up to its place.
            if (!image)
                continue;
            SkinPlaneSet p;
            SkinPlane8 m;
            render(image, 0, 0, p, m, 0);
            composeOpaque(planes, SkinPlane8::Point(wrap32(x), wrap32(y)), p, m);
            x += p.count > 0 ? p.width() : m.width;
        }
    }
    // Painted after the characters, so it lies over them.
    paintImage(imageOf(r->foreground.base(), PlayState()), w, h, 0, 255, planes, mask,
               Point(wrap32(left), wrap32(top)));
}

} // namespace FWindow
} // namespace QZ

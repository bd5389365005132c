#pragma once
#include "framework/core/Point.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "mail/skin/FWindowBase.h"
#include "mail/skin/ScriptValueList.h"

#include <cstdint>
#include <vector>

namespace QZ {

class SkinPlane8;
class SkinPlaneSet;

namespace FWindow {

class Component;
class Relation;
class Script;
class Value;

// Event codes (Obj::sendEvent); those with a name run the script handler
// of that name.
enum EventCode : int32_t {
    EvState0 = 256,
    EvState1 = 257,
    EvState2 = 258,
    EvChgState = 259,
    EvChgValue = 260,
    EvChgText = 261,
    EvMouseEnter = 262,
    EvMouseLeave = 263,
    EvIdle = 264,
    EvChgSelect = 265,
    EvElemSelect = 266,
    EvKeyDown = 267,
    EvKeyUp = 268,
    EvChar = 269,
    EvFrameClose = 270, // role 11
    EvFrameMinimize = 271, // role 2
    EvFrameRole13 = 272,
    EvFrameRole14 = 273,
    EvFrameRole12 = 274,
    EvClicked = 275,
    EvMoved = 276,
    EvResized = 277,
    EvLButtonDown = 512,
    EvLButtonUp = 513,
    EvLButtonDblClk = 514,
    EvMouseMove = 515,
    EvMouseWheel = 516,
    EvFieldLButtonDown = 517,
    EvFieldLButtonUp = 518,
    EvFieldDblClk = 519,
    EvFieldMouseMove = 520,
    EvPaintRequest = 768,
    EvBeforePaint = 769,
    EvHitMask = 770,
    EvInitComponent = 1024,
    EvEndComponent = 1025,
};

// The script handler name of an event code, none for codes without one.
const char *eventName(int32_t code);

// How long the hover look fades after the mouse left (the bank may set
// it); 750 ms.
extern uint32_t hoverFadeDuration;

// The base of every visible skin object: widgets, containers and the
// skinned windows. It holds identity, rectangle (in the parent's
// coordinates, inclusive), texts, value, flags, handlers and relations,
// and reports what happens as events to its parent (or its event target)
// and to the script handler of the event's name.
class Obj : public Base {
public:
    using Point = TmpPoint<int>;

    Obj(Obj *templ, Component *parent, const IntRect &rect, const char *text);
    // The Obj body after the Base part (the header form reads the record's
    // header first, for window files).
    Obj(ARCBase &archive, ObjTable *table, bool withHeader = false);
    ~Obj() override;

    void writeBody(ARCBase &archive, ObjTable *table) override;
    bool isObj() const override { return true; }

    // Input; points are in the object's own coordinates. A consumed result
    // of false tells the container to do the default work.
    virtual void keyDown(uint32_t key);
    virtual void keyUp(uint32_t key);
    virtual void keyChar(uint32_t character);
    virtual bool lButtonDown(Point p);
    virtual bool lButtonDblClk(Point p);
    virtual bool lButtonUp(Point p);
    virtual bool rButtonDown(Point p);
    virtual bool rButtonDblClk(Point p);
    virtual bool rButtonUp(Point p);
    virtual bool mouseMove(Point p);
    virtual void mouseEnter();
    virtual void mouseLeave();
    virtual void mouseWheel(int32_t amount);
    virtual void setFocus();
    virtual void killFocus();
    virtual void updateComponent();
    // Points in the parent's coordinates.
    virtual bool hitTest(Point p) const;
    virtual Obj *objAt(Point p);
    virtual void tick();
    virtual void moved();
    virtual void resized();
    virtual void initOnce();
    // origin: where the parent's coordinate origin lies in the target.
    virtual void draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask);
    virtual void invalidate();
    virtual void setActive(bool active);
    virtual bool isActive() const { return active_; }
    virtual bool wantsKeys() const { return false; }
    virtual void cancelMode();
    virtual bool acceptsInput() const { return isInputDevice(); }
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return visible_; }
    virtual void setEnable(bool enable);
    virtual bool isEnable() const { return enabled_; }
    virtual void setMouseOver(bool over);
    virtual bool isMouseOver() const { return mouseOver_; }
    virtual bool hasHoverLook() const { return true; }
    virtual int32_t getID() const { return id_; }
    virtual void setID(int32_t id) { id_ = id; }
    virtual int32_t getGroupID() const { return groupId_; }
    virtual void setGroupID(int32_t id) { groupId_ = static_cast<int16_t>(id); }
    virtual int32_t getState() const { return state_; }
    virtual void setState(int32_t state, bool notify);
    virtual void setRect(const IntRect &rect, bool notify);
    virtual IntRect getRect() const { return rect_; }
    // None when empty.
    virtual const char *getText() const;
    virtual void setText(const char *text, bool notify);
    virtual const char *getChipHelpText() const;
    virtual void setChipHelpText(const char *text) { chipHelp_.set(text); }
    virtual bool isInputDevice() const { return inputDevice_; }
    virtual void setInputDevice(bool on) { inputDevice_ = on; }
    virtual Value *getValue() const { return value_; }
    // Ownership of the value passes to the object.
    virtual void setValue(Value *value, bool notify);

    // Events: to the event target's (else the parent's) notifyEvent, then
    // the named script handler of kind 2 on the object given.
    void sendEvent(int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a, intptr_t b);
    // The event with this object's id and group id.
    void sendEvent(int32_t code, intptr_t a = 0, intptr_t b = 0);
    // Runs the first handler of that name and kind: the object's own, the
    // whole search of its template, the whole search of its parent, then
    // the global handlers. Returns the handler run, none when none.
    Script *runHandler(const char *name, int32_t kind);

    // Asks the parent to redraw the rectangle (parent's coordinates; none:
    // the whole object) when the object is visible and shown.
    void invalidateRect(const IntRect *rect = nullptr);
    bool isEnabledInTree() const;
    bool isActiveInTree() const;
    bool isUnderPopup() const;
    // The top-most ancestor; none without a parent.
    Component *rootComponent() const;
    // The last object of the template chain (this one without a template).
    Obj *templateRoot() const;
    // The rectangle plus the content margins of the template root, when
    // valid.
    IntRect contentRect() const;
    // From the parent's coordinates upwards, adding each ancestor's area
    // origin, up to the stop component (included) or the top (excluded).
    Point toRootPoint(Point p, const Component *stop = nullptr) const;
    IntRect toRootRect(const IntRect &r, const Component *stop = nullptr) const;
    // Applies the anchors when the parent's size changes.
    void layout(int64_t oldWidth, int64_t oldHeight, int64_t newWidth, int64_t newHeight);

    int32_t getValueLong() const;
    float getValueFloat() const;
    void setValueLong(int32_t v, bool notify);
    void setValueFloat(float v, bool notify);
    void setOpacity(uint8_t opacity);
    void setHoverAlpha(uint8_t alpha);
    void startHoverFade();

    Component *parent() const;
    void setParent(Component *parent);
    Obj *templ() const;
    Component *eventTarget() const;
    void setEventTarget(Component *target);

    bool popup;
    uint16_t anchorLeftTop;
    uint16_t anchorRightBottom;
    float factors[4];  // left, top, right, bottom
    int32_t offsets[4];
    int32_t reservedNumber;
    IntRect contentMargins;
    int32_t reservedIndex;
    bool reservedFlag;
    bool takesFocus;
    uint16_t reservedWords[2];
    uint8_t opacity;
    uint8_t hoverAlpha;
    uint32_t hoverFadeStart;
    bool hitTestable;
    String alternateText;
    ScriptList handlers;
    std::vector<Relation *> relations; // owned

protected:
    // The text-changed and value-changed steps of the relations.
    void textChanged();
    void valueChanged();

    RefBase parent_;
    RefBase eventTarget_;
    RefBase template_;
    int32_t id_;
    int16_t groupId_;
    IntRect rect_;
    String text_;
    String chipHelp_;
    bool visible_;
    bool enabled_;
    bool active_;
    bool mouseOver_;
    int32_t state_;
    bool inputDevice_;
    Value *value_;

private:
    void readBody(ARCBase &archive, ObjTable *table);
};

} // namespace FWindow
} // namespace QZ

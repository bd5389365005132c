#pragma once
#include "framework/core/Array.h"
#include "mail/skin/Obj.h"
#include "mail/skin/ScriptValueList.h"
#include "mail/skin/SkinPlane8.h"
#include "mail/skin/SkinUtil.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace QZ {
namespace FWindow {

class Bitmap;
class Component;

// The client of a component: the mail program's document window. One
// client may serve several components; onEvent tells them apart by its
// first argument. The base does nothing.
class ComponentInfo {
public:
    virtual ~ComponentInfo() = default;
    virtual void initComponent() {}
    virtual void onEvent(Component *component, int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a,
                         intptr_t b);
    virtual void beforeDraw() {}
    virtual void afterDraw() {}
};

// A skin object that holds others (type 0x100): a window file is one, and
// tab pages, sliders, scroll bars, lists, spin texts and combo boxes are
// too. It keeps its children in drawing order (the last on top), their
// tab order, the focus, capture and hover objects, a variable list, group
// tooltip texts and its client.
class Component : public Obj {
public:
    Component(Obj *templ, Component *parent, const IntRect &rect, const char *text, Base *background = nullptr);
    // The Obj body (with the header form when asked), then the component's:
    // children, tab order and focus only withChildren.
    Component(ARCBase &archive, ObjTable *table, bool withChildren, bool withHeader = false);
    ~Component() override;

    int getType() const override { return TypeComponent; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    bool isComponent() const override { return true; }

    // Input routing (points in the children's coordinates).
    void keyDown(uint32_t key) override;
    void keyUp(uint32_t key) override;
    void keyChar(uint32_t character) override;
    bool lButtonDown(Point p) override;
    bool lButtonDblClk(Point p) override;
    bool lButtonUp(Point p) override;
    bool rButtonDown(Point p) override;
    bool rButtonUp(Point p) override;
    bool mouseMove(Point p) override;
    void mouseLeave() override;
    void mouseWheel(int32_t amount) override;
    void setFocus() override;
    void killFocus() override;
    void setActive(bool active) override;
    bool wantsKeys() const override;
    void cancelMode() override;
    void tick() override;
    void resized() override;
    void initOnce() override;
    void setRect(const IntRect &rect, bool notify) override;
    // The children of the drawing order that are visible and meet the
    // target, at the component's origin; then the tooltip over them.
    void draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask) override;

    virtual void initComponent();
    virtual void notifyEvent(int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a, intptr_t b);
    virtual void frameButtonMove(int32_t role, Obj *button, Point p);
    virtual void frameButtonDown(int32_t role, Obj *button, Point p);
    virtual void frameButtonUp(int32_t role, Obj *button, Point p);
    virtual Obj *getFocusObj() const;
    virtual void setFocusObj(Obj *object, bool notify);
    virtual void setCaptureObj(Obj *object);
    virtual void releaseCaptureObj(Obj *object);
    virtual void setImeWindow(int x, int y, int height, int spare);
    virtual bool isKeyShift() const;
    virtual bool isKeyCtrl() const;
    virtual bool isChildShown(const Obj *child) const;
    virtual IntRect getAreaRect() const { return rect_; }
    virtual void fitRect(IntRect &out, const IntRect &rect) const;
    // The rectangle a drop-down beside `around` may take; allowOutside lets
    // a skinned window's host answer, the component answers as above.
    virtual void fitRect(IntRect &out, const IntRect &rect, const IntRect &around, int spare,
                         bool allowOutside) const;
    virtual void extendRegion(const IntRect &rect);
    virtual void restoreRegion();
    virtual void loadState(uint32_t flags);
    virtual void saveState(uint32_t flags);

    // Queues an area in this component's own coordinates: a component with
    // a parent passes it up moved by its left and top, the top component
    // merges it into its dirty list. Invalid areas are ignored.
    using Obj::invalidateRect;
    void invalidateRect(const IntRect &area);
    // The children in the order they are drawn and hit: a tab group's
    // page in front right after the group's last member.
    void drawOrder(std::vector<Obj *> &out) const;

    // Receives the composed rows of one rectangle: its top-left corner in
    // the top component's coordinates and its red, green and blue bytes
    // (width bytes a row, height rows).
    using RowCallback = void (*)(void *user, Point at, const uint8_t *red, const uint8_t *green,
                                 const uint8_t *blue, int width, int height);
    // Rebuilds the background image (rendered from the background image
    // reference at the component's size) when it is dirty, and queues the
    // whole area.
    void prepareBackground();
    // Composes every queued rectangle and hands each to the callback, then
    // empties the queue.
    void update(RowCallback callback, void *user);
    // Composes one rectangle: the background's part, the children over it
    // (origin at minus its corner); the result goes into the composed image
    // and to the callback when one is given.
    void drawComponent(const IntRect &rect, RowCallback callback, void *user);

    // Tooltips: shows a tooltip image at the rectangle (copies kept), and
    // hides it (its fade starts).
    void showTooltip(const IntRect &rect, const SkinPlaneSet &planes, const SkinPlane8 &mask);
    void hideTooltip();
    bool hasTooltip() const { return tooltipMask_.width > 0; }
    const IntRect &tooltipRect() const { return tooltipRect_; }
    const SkinPlaneSet &tooltipPlanes() const { return tooltipPlanes_; }
    const SkinPlane8 &tooltipMask() const { return tooltipMask_; }
    Obj *tooltipObject() const { return dynamic_cast<Obj *>(tooltipObject_.base()); }

    // The client; a different owned client before it is destroyed.
    void setComponentInfo(ComponentInfo *client, bool owned);
    ComponentInfo *componentInfo() const { return client_; }
    // -1 for none or a child already there; else the child's index. Sets
    // its parent, lays it out once and invalidates it.
    int addChild(Obj *object);
    // The caller then owns the object.
    void removeChild(Obj *object);
    int childCount() const { return static_cast<int>(children_.size()); }
    Obj *child(int i) const { return children_[static_cast<size_t>(i)]; }
    void addTabOrder(Obj *object) { tabOrder_.push_back(RefBase(object)); }

    // Searches over the children, into tab pages (type 0x1100).
    Obj *findObj(const char *name) const;
    Obj *findObjById(int32_t id, int32_t groupId) const;
    Obj *findByGroupState(int32_t groupId, int32_t state) const;
    Obj *lastOfGroup(int32_t groupId) const;
    void collectGroup(int32_t groupId, std::vector<Obj *> &out) const;
    int32_t getRadioID(int32_t groupId, int32_t state) const;
    void setRadioID(int32_t id, int32_t groupId, int32_t onState, int32_t offState, bool notify);
    void setGroupState(int32_t groupId, int32_t state);
    void swapObj(Obj *a, Obj *b);
    void moveAllObj(int dx, int dy, bool notify);
    const char *getObjText(const char *name) const;
    void setObjText(const char *name, const char *text, bool notify);
    int32_t getObjValueLong(const char *name) const;
    void setObjEnable(const char *name, bool enable);
    void setObjVisible(const char *name, bool visible);
    int32_t getObjState(const char *name) const;
    void setObjState(const char *name, int32_t state, bool notify);
    void setFocusByName(const char *name);
    void setEnableById(int32_t id, int32_t groupId, bool enable);
    // For help and hit queries: the topmost visible, hit-testable child
    // hit (a popup anywhere), looking into a tab in front; with namedOnly
    // unnamed children are passed over.
    Obj *childAt(Point p, bool namedOnly) const;

    // Moves the focus along the tab order (Tab and Shift+Tab).
    void tabStep(bool backwards);
    // Focusable: a parent, enabled in its tree, visible, an input device,
    // and no tab or the tab in front of its group.
    static bool isFocusable(const Obj *object);

    // Group tooltip texts.
    const char *getGroupIDChipHelpText(int32_t groupId) const;
    void setGroupIDChipHelpText(int32_t groupId, const char *text);

    Obj *hoverObj() const { return dynamic_cast<Obj *>(hover_.base()); }
    Obj *captureObj() const { return dynamic_cast<Obj *>(capture_.base()); }
    Obj *tooltipCandidate() const { return dynamic_cast<Obj *>(tooltipCandidate_.base()); }
    Obj *lastPressed() const { return dynamic_cast<Obj *>(lastPressed_.base()); }

    // The background image at the component's size, and the last composed
    // result (three planes and a mask each).
    SkinPlaneSet background;
    SkinPlane8 backgroundMask;
    SkinPlaneSet composed;
    SkinPlane8 composedMask;
    uint32_t tooltipFadeStart;
    uint32_t tooltipShownAt;

    int32_t minWidth, minHeight, maxWidth, maxHeight;
    bool backgroundDirty;
    Array<IntRect> dirty;
    ScriptValueList variables;
    IdTextTable groupTexts;
    uint32_t lastActivity;
    bool shaped;
    bool shiftDown, ctrlDown;
    Point lastMouse;
    uint32_t stateFlags;
    bool childrenInitialised;
    Ref<Bitmap> backgroundImage;

protected:
    // Whether the body holds the children: false for the widgets that build
    // their parts in code (sliders, bars, lists and the like).
    virtual bool writesChildren() const { return true; }
    // The child under the point by the rules of each input.
    enum class Find { Press, Release, Move };
    Obj *childUnder(Point p, Find rule) const;
    // The tooltip step of every tick.
    void tooltipTick();
    void buildTooltip(Obj *candidate, const char *text);
    static bool isTab(const Obj *o);

    std::vector<Obj *> children_; // owned
    std::vector<RefBase> tabOrder_;
    RefBase hover_, focus_, capture_, tooltipCandidate_, tooltipObject_, lastPressed_;
    ComponentInfo *client_;
    bool clientOwned_;
    IntRect tooltipRect_;
    SkinPlaneSet tooltipPlanes_;
    SkinPlane8 tooltipMask_;

private:
    // The first child, in order, that matches, searching a tab page in
    // turn before the next child.
    Obj *firstWhere(const std::function<bool(const Obj *)> &match) const;
    void readBody(ARCBase &archive, ObjTable *table, bool withChildren);
    void deleteChildren();
};

} // namespace FWindow
} // namespace QZ

#pragma once
#include "mail/skin/Component.h"

#include <memory>

namespace QZ {
namespace FWindow {

class Bitmap;
class TextAttr;

// One page of a tabbed set (type 0x1100): a component with a head on one
// side of its rectangle and a body holding its children. The tab siblings
// of the same group id form the set; the page in front is the member whose
// stored state is 1, else the set's last member. Heads line up in the
// order of the pages' ids. Most look fields come from the template root.
class ObjTab : public Component {
public:
    enum Side : int32_t { Top = 0, RightSide = 1, Bottom = 2, LeftSide = 3 };

    ObjTab(Obj *templ, Component *parent, const IntRect &rect, const char *text);
    // A component body with children, then the page's: an extension block;
    // seven image references (body, front head, hover head, focus head,
    // disabled front head, back head, disabled back head); the label and
    // disabled label attributes (a present byte and a record each); the
    // icon (reference); the mark image (an extension block, width, height,
    // the plane count, planes, mask); body inset, head margin 1 and 2, head
    // length, head thickness; side, front only, flags (bit 0 centre head),
    // head mode and a word.
    ObjTab(ARCBase &archive, ObjTable *table);
    ~ObjTab() override;

    int getType() const override { return TypeObjTab; }
    void writeBody(ARCBase &archive, ObjTable *table) override;

    // 1 for the page in front, else 0.
    int32_t getState() const override;
    // Only state 1 on a page not in front acts: every member takes 1 (this
    // page) or 0 with its events; with notify this page then sends State1
    // and ChgState once more.
    void setState(int32_t state, bool notify) override;
    // A front-only page not in front shows no child.
    bool isChildShown(const Obj *child) const override;
    void keyDown(uint32_t key) override;
    bool lButtonDown(Point p) override;
    bool mouseMove(Point p) override;
    void mouseLeave() override;
    // A page not in front answers none; the page in front answers the
    // member whose head holds the point (parent's coordinates).
    Obj *objAt(Point p) override;
    void draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask) override;
    // The head, not the whole page.
    void invalidate() override;
    void setActive(bool active) override;
    void setFocusObj(Obj *object, bool notify) override;
    void setID(int32_t id) override;
    void setGroupID(int32_t id) override;
    bool isMouseOver() const override { return mouseOver_; }
    void setMouseOver(bool over) override { mouseOver_ = over; }

    // The head in the parent's coordinates (invalid without a head); with
    // stack, moved along the side past the heads of the lower ids.
    IntRect headRect(bool stack = true) const;
    IntRect bodyRect() const;
    // The tab pages of the set, this one included.
    std::vector<ObjTab *> set() const;
    ObjTab *frontPage() const;
    int32_t sideOf() const;

    Ref<Bitmap> bodyImage, frontHead, hoverHead, focusHead, disabledFrontHead, backHead, disabledBackHead;
    std::unique_ptr<TextAttr> label, disabledLabel;
    Ref<Bitmap> icon;
    SkinPlaneSet mark;
    SkinPlane8 markMask;
    int32_t bodyInset, headMargin1, headMargin2, headLength, headThickness;
    int32_t side;
    bool frontOnly;
    bool centreHead;
    int32_t headMode;
    bool headHovered;

private:
    const ObjTab *rootTab() const;
    bool hasHead() const;
    SkinPlaneSet bodyCache_;
    SkinPlane8 bodyCacheMask_;
};

} // namespace FWindow
} // namespace QZ

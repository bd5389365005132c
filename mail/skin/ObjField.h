#pragma once
#include "mail/skin/Component.h"
#include "mail/skin/SkinPlane8.h"

#include <cstdint>

namespace QZ {
namespace FWindow {

class Bitmap;
class ObjScrollBar;

// Stored planes: width, height, the plane count (more than 4 is bad data,
// 100005), the planes, the mask; planes are read and decoded at once.
void readPlaneList(ARCBase &archive, SkinPlaneSet &planes, SkinPlane8 &mask);
void writePlaneList(ARCBase &archive, const SkinPlaneSet &planes, const SkinPlane8 &mask);

// A field's request to its client to paint one dirty rectangle (event
// 768): planes and a mask of the rectangle's size, all 0, the rectangle's
// corner in content coordinates, and the flag the handler sets when it has
// painted.
struct PaintRequest {
    SkinPlaneSet planes;
    SkinPlane8 mask;
    int32_t left, top;
    bool painted;
};

// A scrollable view onto content larger than the widget (type 0x1006): a
// cache of the visible part, refreshed rectangle by rectangle from a skin
// image, from content stored with the field, or from the client through
// paint requests. View coordinates start at the content rectangle's corner;
// content coordinates are view coordinates minus the scroll offset.
class ObjField : public Obj {
public:
    ObjField(Obj *templ, Component *parent, const IntRect *rect);
    // Body after the Obj part: an extension block, the offset (2 × int32),
    // the source (reference), an extension block, the stored content
    // (width, height, plane count, planes, mask), the frame, active, clip
    // and hover images (references; written as none with a template), two
    // words.
    ObjField(ARCBase &archive, ObjTable *table);

    int getType() const override { return TypeObjField; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    bool lButtonDown(Point p) override;
    bool lButtonDblClk(Point p) override;
    bool lButtonUp(Point p) override;
    bool mouseMove(Point p) override;
    void resized() override;
    void draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask) override;
    bool acceptsInput() const override;
    bool hasHoverLook() const override;
    // Sizes the view cache to the content rectangle (the whole view dirty)
    // when not built.
    virtual void rebuildCache();

    void scrollTo(int32_t x, int32_t y);
    // A rectangle of content coordinates to refresh.
    void invalidateContent(const IntRect &rect);
    int32_t viewWidth() const { return cacheMask.width; }
    int32_t viewHeight() const { return cacheMask.height; }

    int32_t offsetX, offsetY;
    Ref<Bitmap> source;
    SkinPlaneSet content;
    SkinPlane8 contentMask;
    Ref<Bitmap> frameImage, activeImage, clipImage, hoverImage;
    SkinPlaneSet cache;
    SkinPlane8 cacheMask;
    Array<IntRect> dirtyView;
    bool built;

private:
    const ObjField *root() const;
    void markDirty(const IntRect &view);
    void sendMouse(int32_t code, Point p);
    void refresh();
};

// A component of one field and up to two scroll bars (type 0x1007) that
// keeps them in step and lays them out around the field.
class ObjFieldWithScrollBar : public Component {
public:
    ObjFieldWithScrollBar(Obj *templ, Component *parent, const IntRect *rect, int32_t contentWidth,
                          int32_t contentHeight, bool hasHScroll, bool hasVScroll);
    // A component body without children, then the widget's (steps block,
    // templates, the field's content, the bars' positions, the focus part,
    // content size, thicknesses and flags).
    ObjFieldWithScrollBar(ARCBase &archive, ObjTable *table);

    int getType() const override { return TypeObjFieldWithScrollBar; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    void keyDown(uint32_t key) override;
    void keyUp(uint32_t) override {}
    void keyChar(uint32_t) override {}
    void mouseWheel(int32_t amount) override;
    void resized() override;
    void setActive(bool active) override;
    void notifyEvent(int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a, intptr_t b) override;

    void scrollTo(int32_t x, int32_t y);
    // The content size by its sources.
    void contentSize(int32_t &w, int32_t &h) const;

    Ref<ObjField> fieldTemplate;
    Ref<ObjScrollBar> hScrollTemplate, vScrollTemplate;
    ObjField *field;
    ObjScrollBar *hBar, *vBar; // children
    int32_t contentWidth, contentHeight, hBarThickness, vBarThickness;
    bool hasHScroll, hasVScroll, keepBars;

protected:
    bool writesChildren() const override { return false; }

private:
    const ObjFieldWithScrollBar *root() const;
    void setUp();
    void configure(ObjScrollBar *bar, int64_t length, int64_t view, int32_t offset);
    bool built_;
};

} // namespace FWindow
} // namespace QZ

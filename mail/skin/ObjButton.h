#pragma once
#include "mail/skin/Animation.h"
#include "mail/skin/Obj.h"
#include "mail/skin/SkinPlane8.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QZ {
namespace FWindow {

class Base;
class Bitmap;
class TextAttr;

// The skin's push, toggle, multi-state and radio button (type 0x1000): an
// image and a text attribute per state, looks for hover, the active
// window, pressed and disabled, and an optional window-frame role that it
// reports to the window. Images and looks come from the button, else from
// its template root, entry by entry.
class ObjButton : public Obj {
public:
    ObjButton(Obj *templ, Component *parent, const IntRect *rect, uint32_t transform);
    // Body after the Obj part: the hover, active and pressed looks in
    // nested blocks, the state images, the look images, the state
    // attributes, the disabled attribute, an extension block, the cached
    // image, the flags byte, layout, click mode, cache layer, transform,
    // frame role, the text offsets and a word.
    ObjButton(ARCBase &archive, ObjTable *table);
    ~ObjButton() override;

    int getType() const override { return TypeObjButton; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    void keyDown(uint32_t key) override;
    void keyUp(uint32_t key) override;
    bool lButtonDown(Point p) override;
    bool lButtonUp(Point p) override;
    bool mouseMove(Point p) override;
    bool hitTest(Point p) const override;
    void tick() override;
    void resized() override { hitMaskDirty_ = true; }
    void draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask) override;
    void setActive(bool active) override;
    void setEnable(bool enable) override;
    void setMouseOver(bool over) override;
    bool hasHoverLook() const override;
    void setState(int32_t state, bool notify) override;

    // The effective values (own, else the template root's).
    int32_t effectiveClickMode() const;
    int32_t effectiveFrameRole() const;
    uint32_t combinedTransform() const;
    Bitmap *stateImage(int32_t state) const;
    TextAttr *stateTextAttr(int32_t state) const;
    bool isPressed() const { return pressed_; }
    // The hit mask: a bit per pixel of the rectangle (rows of ceil(width /
    // 8) bytes, most significant bit first); none without a state image.
    const std::vector<uint8_t> &hitMask() const { return hitMask_; }

    std::vector<RefBase> stateImages;
    std::vector<std::unique_ptr<TextAttr>> stateTextAttrs;
    RefBase hoverImage, activeImage, pressedImage, disabledImage;
    std::unique_ptr<TextAttr> hoverTextAttr, activeTextAttr, pressedTextAttr, disabledTextAttr;
    int32_t layout;
    int32_t clickMode; // 255: the template root's
    uint32_t cacheLayer;
    uint32_t transform;
    int32_t frameRole;
    int16_t textOffsetX, textOffsetY;
    bool shapedHit;
    bool stateClockShared, hoverClockShared, activeClockShared, pressedClockShared, disabledClockShared;
    SkinPlaneSet cached;
    SkinPlane8 cachedMask;
    PlayState statePlay, hoverPlay, activePlay, pressedPlay, disabledPlay;

private:
    const ObjButton *root() const;
    void press();
    // Clears pressed; a push button returns to state 0.
    void release();
    void click();
    void rebuildHitMask() const;
    // A look's image and attribute: own, else the root's.
    Bitmap *look(const RefBase ObjButton::*image) const;
    TextAttr *lookAttr(const std::unique_ptr<TextAttr> ObjButton::*attr) const;

    bool pressed_;
    mutable bool hitMaskDirty_;
    mutable std::vector<uint8_t> hitMask_;
};

// Shows a number or short text with one image per character (type 0x1003),
// padded on the left to a minimum count of characters.
class ObjCounter : public Obj {
public:
    ObjCounter(Obj *templ, Component *parent, const IntRect &rect);
    // Body after the Obj part: an extension block, the character images,
    // the background and the foreground (references), min digits (int32),
    // zero pad, space pad (bytes), two words.
    ObjCounter(ARCBase &archive, ObjTable *table);

    int getType() const override { return TypeObjCounter; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    // The background and the foreground at the counter's own size (the
    // open point decided so), the characters between them from the content
    // rectangle's left.
    void draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask) override;
    // The text drawn: the value's, else the counter's, padded.
    std::string shownText() const;

    RefBase charset, background, foreground;
    int32_t minDigits;
    bool zeroPad, spacePad;
};

} // namespace FWindow
} // namespace QZ

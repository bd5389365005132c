#pragma once
#include "mail/skin/Component.h"

#include <cstdint>
#include <memory>

namespace QZ {
namespace FWindow {

class ObjScrollBar;

// The text part of a spin or combo box, made from its template by the
// template's type: a static text, a text edit (with the maximum length) or
// a counter; none for any other type or no template.
Obj *makeTextPart(Obj *templ, Component *parent, int32_t maxLength);

// A spin box (type 0x100A): a text part (a static text, a text edit or a
// counter, by the text template's type) beside a scroll bar without thumb
// whose arrows step the value; both show the same value. The templates and
// the arrow width come from the template root; the parts are made once,
// after the fields are read, and never stored.
class ObjSpinText : public Component {
public:
    ObjSpinText(Obj *templ, Component *parent, const IntRect &rect, int32_t maxTextLength);
    // A component body without children, then: an extension block, the
    // scroll and text templates (references), a kept object (a present
    // byte and a record), the arrow width, a kept byte, the edit part's
    // maximum length; the parts are made; then the value (a present byte
    // and a record, given to the bar), the text (a present byte and a
    // string field, given to the text part) and two words.
    ObjSpinText(ARCBase &archive, ObjTable *table);
    ~ObjSpinText() override;

    int getType() const override { return TypeObjSpinText; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    void keyDown(uint32_t key) override;
    void mouseWheel(int32_t amount) override;
    void resized() override;
    void initOnce() override {}
    void setActive(bool active) override;
    // The bar's value object; none without a bar.
    Value *getValue() const override;
    // The bar takes the value (without a bar it is dropped) and the text
    // part its text.
    void setValue(Value *value, bool notify) override;
    void notifyEvent(int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a, intptr_t b) override;
    virtual void buildParts();

    Ref<ObjScrollBar> scrollTemplate;
    RefBase textTemplate;
    std::unique_ptr<Base> keptObject;
    int32_t arrowWidth;
    uint8_t keptByte;
    int32_t maxTextLength;
    ObjScrollBar *bar; // children
    Obj *textPart;

protected:
    bool writesChildren() const override { return false; }

private:
    const ObjSpinText *root() const;
    bool partsBuilt_;
};

} // namespace FWindow
} // namespace QZ

/*
 * Pairs a text child with a scroll bar child, so that a change in either reaches the other and
 * goes on to the owner as one kind of event. Both constructors end up in buildParts, which takes
 * the part templates from the template root and then lays the parts out. The bar holds the value
 * and the text part only shows it. setValue pushes a value to the bar and its text to the text
 * part, and notifyEvent carries changes made in the parts back again.
 */
#include "mail/skin/ObjSpinText.h"

#include "mail/skin/ObjButton.h"
#include "mail/skin/ObjEditText.h"
#include "mail/skin/ObjSlider.h"
#include "mail/skin/ObjStaticText.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinUtil.h"
#include "mail/skin/Value.h"

namespace QZ {
namespace FWindow {

ObjSpinText::ObjSpinText(Obj *templ, Component *parent, const IntRect &rect, int32_t maxLength)
    : Component(templ, parent, rect, nullptr), arrowWidth(0), keptByte(0), maxTextLength(maxLength), bar(nullptr),
      textPart(nullptr), partsBuilt_(false)
{
    buildParts();
}

ObjSpinText::ObjSpinText(ARCBase &a, ObjTable *table)
    : Component(a, table, false), arrowWidth(0), keptByte(0), maxTextLength(0), bar(nullptr), textPart(nullptr),
      partsBuilt_(false)
{
    skipExtension(a);
    readObjectRef(a, table, scrollTemplate);
    readObjectRef(a, table, textTemplate);
    if (a.readUInt8() == 1)
        keptObject.reset(readObject(a, table));
    arrowWidth = a.readInt32();
    keptByte = a.readUInt8();
    maxTextLength = a.readInt32();
    // The parts must exist before the rest of the record is read, because the stored value goes
    // straight to the bar and the stored text to the text part. The fields above must already be
    // set, as the text part is made with maxTextLength.
    buildParts();
    if (a.readUInt8() == 1) {
        Base *o = readObject(a, table);
        // The bar takes the object only if it is a Value. Without a bar, or with an object of
        // another class, nobody would own it, so it is deleted here.
        if (auto *v = dynamic_cast<Value *>(o); v && bar)
            bar->setValue(v, false);
        else
            delete o;
    }
    if (a.readUInt8() == 1) {
        String text;
        readStringField(a, text);
        if (textPart)
            textPart->setText(text.text, false);
    }
    a.readInt32();
    a.readInt32();
}

ObjSpinText::~ObjSpinText() = default;

void ObjSpinText::writeBody(ARCBase &a, ObjTable *table)
{
    Component::writeBody(a, table);
    writeExtension(a);
    writeObjectRef(a, table, scrollTemplate.base());
    writeObjectRef(a, table, textTemplate.base());
    a.writeUInt8(keptObject ? 1 : 0);
    if (keptObject)
        keptObject->writeRecord(a, table);
    a.writeInt32(arrowWidth);
    a.writeUInt8(keptByte);
    a.writeInt32(maxTextLength);
    Value *v = getValue();
    a.writeUInt8(v ? 1 : 0);
    if (v)
        v->writeRecord(a, table);
    a.writeUInt8(textPart ? 1 : 0);
    if (textPart)
        writeStringField(a, String(textPart->getText()));
    a.writeInt32(0);
    a.writeInt32(0);
}

Obj *makeTextPart(Obj *t, Component *parent, int32_t maxLength)
{
    switch (t ? t->getType() : 0) {
    case TypeObjStaticText: return new ObjStaticText(t, parent, IntRect(), nullptr);
    case TypeObjEditText: return new ObjEditText(t, parent, IntRect(), nullptr, maxLength);
    case TypeObjCounter: return new ObjCounter(t, parent, IntRect());
    default: return nullptr;
    }
}

// Falls back to this object when there is no template root of this class, so callers never get
// null.
const ObjSpinText *ObjSpinText::root() const
{
    const auto *r = dynamic_cast<const ObjSpinText *>(templateRoot());
    return r ? r : this;
}

void ObjSpinText::buildParts()
{
    if (partsBuilt_)
        return;
    partsBuilt_ = true;
    const ObjSpinText *r = root();
    if (r == this && !templ())
        return; // a template keeps no parts
    // The template comes from the root, but the length limit is this object's own.
    textPart = makeTextPart(dynamic_cast<Obj *>(r->textTemplate.base()), this, maxTextLength);
    if (textPart) {
        textPart->setID(1);
        addChild(textPart);
    }
    if (ObjScrollBar *s = r->scrollTemplate.get()) {
        bar = new ObjScrollBar(s, this, nullptr);
        bar->setID(0);
        addChild(bar);
    }
    resized();
}

void ObjSpinText::resized()
{
    Component::resized();
    if (!rect_.isValid())
        return;
    const int32_t W1 = wrap32(static_cast<int64_t>(rect_.right) - rect_.left);
    const int32_t H1 = wrap32(static_cast<int64_t>(rect_.bottom) - rect_.top);
    if (!bar) {
        if (textPart)
            textPart->setRect(IntRect(0, 0, W1, H1), true);
        return;
    }
    // Coordinates are inclusive, so W1 is one less than the width. With W1 = 99 and d = 16 the bar
    // gets columns 84 to 99 and the text 0 to 83. An arrowWidth of 0 in the root means the bar's
    // own thickness.
    const int32_t d = root()->arrowWidth ? root()->arrowWidth : bar->thickness();
    bar->setRect(IntRect(wrap32(static_cast<int64_t>(W1) - d + 1), 0, W1, H1), true);
    if (textPart)
        textPart->setRect(IntRect(0, 0, wrap32(static_cast<int64_t>(W1) - d), H1), true);
}

Value *ObjSpinText::getValue() const { return bar ? bar->getValue() : nullptr; }

void ObjSpinText::setValue(Value *value, bool notify)
{
    // Watches whether this object still exists after the calls below, since the event must not be
    // sent from a destroyed one.
    Ref<Obj> self(this);
    if (bar) {
        bar->setValue(value, false);
        if (textPart)
            if (Value *v = bar->getValue())
                textPart->setText(v->toText().text, false);
    } else if (value != getValue()) {
        // Without a bar getValue() is null, so this branch frees any value that is not null; the
        // caller has given it up either way.
        delete value;
    }
    if (notify && self.get())
        sendEvent(EvChgValue);
}

void ObjSpinText::notifyEvent(int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a, intptr_t b)
{
    const bool fromPart = object && object->parent() == this && object != this;
    if (!fromPart) {
        Component::notifyEvent(code, id, groupId, object, a, b);
        return;
    }
    if (code == EvChgValue && object == bar) {
        // The bar already holds this value; the call is made to refresh the text and to send the
        // event in this object's name.
        setValue(bar->getValue(), true);
    } else if (code == EvChgText && object == textPart) {
        // The typed text is parsed into the bar's existing value object. The text part is not
        // written back, so what the user is typing stays as typed. The event is sent even when
        // there is no bar.
        if (Value *v = bar ? bar->getValue() : nullptr) {
            v->fromText(String(textPart->getText()));
            bar->setValue(v, false);
        }
        sendEvent(EvChgValue);
    }
    // Every other event of the parts stops here.
}

void ObjSpinText::keyDown(uint32_t key)
{
    const uint32_t k = key & 0xFFFF;
    if (bar && (k == 38 || k == 40)) {
        bar->keyDown(key);
        return;
    }
    Component::keyDown(key);
}

void ObjSpinText::mouseWheel(int32_t amount)
{
    if (bar)
        bar->mouseWheel(amount);
}

void ObjSpinText::setActive(bool active)
{
    for (Obj *p : {static_cast<Obj *>(textPart), static_cast<Obj *>(bar)})
        if (p)
            p->setActive(active);
    Component::setActive(active);
}

} // namespace FWindow
} // namespace QZ

#pragma once
#include "mail/skin/Component.h"

#include <cstdint>
#include <memory>

namespace QZ {
namespace FWindow {

class ObjList;
class TextAttr;

// A combo box (type 0x1009): a text part (a static text, a text edit or a
// counter, by the text template's type), a drop-down button and a list
// that opens below the box as a pop-up child of the top component, and may
// reach outside the window's shape. Choosing an item puts its text into
// the text part and sends ChgSelect. The templates, the item attribute and
// the button width come from the template root.
class ObjComboBox : public Component {
public:
    ObjComboBox(Obj *templ, Component *parent, const IntRect &rect, bool editable, int32_t editLength);
    // A component body without children, then: an extension block, the
    // list, button and text templates, the item attribute (a present byte
    // and a record), the reserved value, the button width, the editable
    // byte, the edit length, a word, the flags (bit 0: the list may leave
    // the window), an extension block; the parts are made; the list data,
    // the text and the button data (each behind a present byte), the
    // active part.
    ObjComboBox(ARCBase &archive, ObjTable *table);
    ~ObjComboBox() override;

    int getType() const override { return TypeObjComboBox; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    void keyDown(uint32_t key) override;
    void keyUp(uint32_t key) override;
    void keyChar(uint32_t character) override;
    void mouseWheel(int32_t amount) override;
    void killFocus() override;
    void resized() override;
    void initOnce() override {}
    void setActive(bool active) override;
    bool wantsKeys() const override;
    void cancelMode() override;
    void notifyEvent(int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a, intptr_t b) override;
    virtual void buildParts();

    void openList();
    void closeList();
    bool isListOpen() const { return openIn_ != nullptr; }
    // Selects only that item (no list notification); the text part shows
    // it, and with notify the box sends ChgSelect.
    void selectItem(int index, bool notify);
    void setPartText(const char *text, bool notify);

    RefBase listTemplate, buttonTemplate, textTemplate;
    ObjList *list; // owned while closed
    Obj *button, *textPart; // children
    std::unique_ptr<TextAttr> itemTextAttr;
    int32_t reservedValue;
    int32_t buttonWidth;
    bool editable;
    bool listMayLeave;
    int32_t editLength;

protected:
    bool writesChildren() const override { return false; }

private:
    const ObjComboBox *root() const;
    bool listHasItems() const;
    Component *openIn_; // the top component the list is open in
    bool partsBuilt_;
};

} // namespace FWindow
} // namespace QZ

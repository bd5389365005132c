/*
 * Joins a text part, a button and a drop-down list into one control and keeps them in step. The
 * text part and the button are children of the combo box, but the list has no parent while closed
 * and is lent to the root component while open, so the combo box owns it and deletes it. Events of
 * the parts arrive in notifyEvent(), which opens or closes the list and carries the selection into
 * the text, or typed text into the selection. buildParts() must have run before stored items, text
 * and focus can be restored.
 */
#include "mail/skin/ObjComboBox.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/ObjButton.h"
#include "mail/skin/ObjEditText.h"
#include "mail/skin/ObjList.h"
#include "mail/skin/ObjSlider.h"
#include "mail/skin/ObjSpinText.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"
#include "mail/skin/SkinUtil.h"
#include "mail/skin/TextAttr.h"

#include <cstdlib>
#include <cstring>

namespace QZ {
namespace FWindow {

// buildParts() reads editable and editLength, so it is called once the members are set.
ObjComboBox::ObjComboBox(Obj *templ, Component *parent, const IntRect &rect, bool editableIn, int32_t length)
    : Component(templ, parent, rect, nullptr), list(nullptr), button(nullptr), textPart(nullptr), reservedValue(0),
      buttonWidth(0), editable(editableIn), listMayLeave(false), editLength(length), openIn_(nullptr),
      partsBuilt_(false)
{
    buildParts();
}

ObjComboBox::ObjComboBox(ARCBase &a, ObjTable *table)
    : Component(a, table, false), list(nullptr), button(nullptr), textPart(nullptr), reservedValue(0),
      buttonWidth(0), editable(false), listMayLeave(false), editLength(0), openIn_(nullptr), partsBuilt_(false)
{
    skipExtension(a);
    readObjectRef(a, table, listTemplate);
    readObjectRef(a, table, buttonTemplate);
    readObjectRef(a, table, textTemplate);
    if (a.readUInt8() == 1) {
        // The object read may be of another type. It is then deleted with the local pointer, and
        // itemTextAttr stays empty.
        std::unique_ptr<Base> o(readObject(a, table));
        if (dynamic_cast<TextAttr *>(o.get()))
            itemTextAttr.reset(static_cast<TextAttr *>(o.release()));
    }
    reservedValue = a.readInt32();
    buttonWidth = a.readInt32();
    editable = a.readUInt8() != 0;
    editLength = a.readInt32();
    a.readInt32();
    listMayLeave = (a.readInt32() & 1) != 0;
    skipExtension(a);
    // Placed between the settings and the saved contents: it needs the templates, editable and
    // editLength read above, and the blocks below need the list and text part it makes.
    buildParts();
    if (a.readUInt8() == 1) {
        // The byte length of the items. It lets a combo box without a list skip them, and with a
        // list it must match exactly what readItems() consumed, or the rest of the body would be
        // read from the wrong place.
        const int32_t n = a.readInt32();
        if (n < 0 || n > bytesLeft(a))
            throw ErrBadData;
        if (list) {
            const int32_t before = bytesLeft(a);
            list->readItems(a, table);
            if (before - bytesLeft(a) != n)
                throw ErrBadData;
        } else {
            a.skip(n);
        }
        const int32_t selected = a.readInt32();
        skipExtension(a);
        // A negative number means that nothing was selected, so the list is left as it is.
        if (list && selected >= 0) {
            list->selectOnly(selected, true);
            list->ensureVisible();
        }
    }
    if (a.readUInt8() == 1) {
        const int32_t n = a.readInt32();
        if (n < 0 || n > bytesLeft(a))
            throw ErrBadData;
        std::string text(static_cast<size_t>(n), '\0');
        if (n)
            a.readExact(&text[0], n);
        // The stored length includes the closing zero: "abc" is stored as 4 bytes and cut back to
        // 3 here. The cut falls at the first zero, and a length of 0 gives an empty string.
        text.resize(std::strlen(text.c_str()));
        const int32_t anchor = a.readInt32(), caret = a.readInt32();
        skipExtension(a);
        if (textPart) {
            textPart->setText(text.c_str(), false);
            // The type is checked before the cast because another kind of text part has no anchor
            // and caret. The two numbers are read in either case to keep the archive in step.
            if (textPart->getType() == TypeObjEditText)
                static_cast<ObjEditText *>(textPart)->setSelection(anchor, caret, true);
        }
    }
    if (a.readUInt8() == 1)
        skipExtension(a);
    // 0 is the button and 1 the text part, as writeBody() stores them; other values activate
    // neither.
    const int32_t active = a.readInt32();
    if (active == 0 && button)
        button->setActive(true);
    else if (active == 1 && textPart)
        textPart->setActive(true);
}

ObjComboBox::~ObjComboBox()
{
    if (!list)
        return;
    // A closed list has no parent and is simply deleted at the end. The text part and button need
    // nothing here, as they were added as children.
    Component *holder = list->parent();
    if (holder) {
        // Open: take the list back from the top component, unless that one
        // is tearing its children down and deletes it itself.
        bool held = false;
        for (int i = 0; i < holder->childCount() && !held; ++i)
            held = holder->child(i) == list;
        if (!held)
            return;
        holder->removeChild(list);
    }
    delete list;
}

void ObjComboBox::writeBody(ARCBase &a, ObjTable *table)
{
    Component::writeBody(a, table);
    writeExtension(a);
    writeObjectRef(a, table, listTemplate.base());
    writeObjectRef(a, table, buttonTemplate.base());
    writeObjectRef(a, table, textTemplate.base());
    a.writeUInt8(itemTextAttr ? 1 : 0);
    if (itemTextAttr)
        itemTextAttr->writeRecord(a, table);
    a.writeInt32(reservedValue);
    a.writeInt32(buttonWidth);
    a.writeUInt8(editable ? 1 : 0);
    a.writeInt32(editLength);
    a.writeInt32(0);
    a.writeInt32(listMayLeave ? 1 : 0);
    writeExtension(a);
    a.writeUInt8(list ? 1 : 0);
    if (list) {
        // The items go to a buffer of their own first, because their byte length has to stand in
        // front of them and the reader checks it.
        BuffArc items;
        list->writeItems(items, table);
        a.writeInt32(items.size());
        a.write(items.data(), items.size());
        a.writeInt32(list->firstSelected());
        writeExtension(a);
    }
    a.writeUInt8(textPart ? 1 : 0);
    if (textPart) {
        const char *text = textPart->getText();
        // The closing zero is counted, so an empty text is stored with length 1 and a missing one
        // with length 0.
        const int32_t n = text ? static_cast<int32_t>(std::strlen(text)) + 1 : 0;
        a.writeInt32(n);
        if (n)
            a.write(text, n);
        const bool isEdit = textPart->getType() == TypeObjEditText;
        a.writeInt32(isEdit ? static_cast<ObjEditText *>(textPart)->anchor() : 0);
        a.writeInt32(isEdit ? static_cast<ObjEditText *>(textPart)->caret() : -1);
        writeExtension(a);
    }
    a.writeUInt8(button ? 1 : 0);
    if (button)
        writeExtension(a);
    const Obj *focus = getFocusObj();
    // Testing focus first keeps a null focus from matching a missing button or text part, which
    // would be null too.
    a.writeInt32(focus && focus == button ? 0 : focus && focus == textPart ? 1 : -1);
}

const ObjComboBox *ObjComboBox::root() const
{
    const auto *r = dynamic_cast<const ObjComboBox *>(templateRoot());
    return r ? r : this;
}

bool ObjComboBox::listHasItems() const { return list && list->itemCount() > 0; }

// Makes whichever parts the root has templates for, so the list, button and text part can each be
// null afterwards and the other methods test for that.
void ObjComboBox::buildParts()
{
    if (partsBuilt_)
        return;
    const ObjComboBox *r = root();
    if (r == this && !templ()) {
        partsBuilt_ = true;
        return; // a template keeps no parts
    }
    if (!list)
        if (auto *t = dynamic_cast<Obj *>(r->listTemplate.base()))
            list = new ObjList(t, nullptr, nullptr, 1, false, true, r->itemTextAttr.get(), 0, 0,
                               ObjList::SingleSelection, 0);
    if (!textPart) {
        textPart = makeTextPart(dynamic_cast<Obj *>(r->textTemplate.base()), this, editLength);
        if (textPart) {
            if (!editable)
                textPart->setEnable(false);
            textPart->setID(1);
            addChild(textPart);
        }
    }
    if (!button)
        if (auto *t = dynamic_cast<Obj *>(r->buttonTemplate.base())) {
            button = new ObjButton(t, this, nullptr, 0);
            if (list) {
                list->setID(2);
                list->popup = true;
                list->setEventTarget(this);
            }
            button->setID(0);
            addChild(button);
        }
    // Called when the parts exist, since it is what gives them their rectangles.
    resized();
    partsBuilt_ = true;
}

void ObjComboBox::resized()
{
    Component::resized();
    if (!rect_.isValid())
        return;
    const int32_t w = std::abs(wrap32(static_cast<int64_t>(rect_.right) - rect_.left));
    const int32_t h = std::abs(wrap32(static_cast<int64_t>(rect_.bottom) - rect_.top));
    // A width of 0 means the width of the button's state 0 image. If there is none either, the
    // text part gets the full width.
    int32_t bw = root()->buttonWidth;
    if (bw == 0 && button)
        if (auto *b = dynamic_cast<ObjButton *>(button))
            if (Bitmap *image = b->stateImage(0))
                bw = image->width;
    // Edges are inclusive, hence the + 1. For a rectangle from 0 to 99 and a button 16 wide, x is
    // 99 + 1 - 16 = 84: the button covers 84 to 99 and the text 0 to 83.
    const int32_t x = wrap32(static_cast<int64_t>(w) + 1 - bw);
    if (button)
        button->setRect(IntRect(x, 0, w, h), true);
    if (textPart)
        textPart->setRect(IntRect(0, 0, wrap32(static_cast<int64_t>(x) - 1), h), true);
}

// Does nothing when disabled, empty or already open, so callers need not check. The list becomes a
// child of the root component, which lets it reach beyond the combo box.
void ObjComboBox::openList()
{
    if (!isEnabledInTree() || !listHasItems() || isListOpen())
        return;
    Component *top = rootComponent();
    if (!top)
        return;
    // Has to come before contentHeight is read, so that the height fits the present items.
    list->updateLayout();
    const int32_t height = list->contentHeight;
    const IntRect box = getRect();
    // Starts one below the box and ends inclusively: a bottom of 20 and a height of 60 give 21 to
    // 80. The edges are converted to root coordinates below, where the list will live.
    const IntRect wanted(box.left, wrap32(static_cast<int64_t>(box.bottom) + 1), box.right,
                         wrap32(static_cast<int64_t>(box.bottom) + height));
    IntRect fitted;
    top->fitRect(fitted, toRootRect(wanted), toRootRect(box), 0, listMayLeave);
    list->setRect(fitted, true);
    top->addChild(list);
    openIn_ = top;
    if (ObjScrollBar *bar = list->vBar) {
        const int32_t r = list->cellHeight;
        bar->smallStep = r;
        const int64_t span = std::abs(static_cast<int64_t>(fitted.bottom) - fitted.top);
        // A page is the whole rows in view less one, so one row stays visible as a guide. For 21
        // to 80 and rows of 12, span is 59 and (59 - 12 + 1) / 12 = 4 rows, or 48. A row height of
        // 0 avoids the division, and the step is at least one row.
        const int64_t large = r > 0 ? r * ((span - r + 1) / r) : 0;
        bar->largeStep = wrap32(large < r ? r : large);
    }
    if (listMayLeave)
        top->extendRegion(fitted);
}

// openIn_ is cleared first, so a nested call during the removal returns at once. The list is taken
// out but not deleted and can be opened again.
void ObjComboBox::closeList()
{
    Component *top = openIn_;
    if (!top)
        return;
    openIn_ = nullptr;
    top->removeChild(list);
    if (listMayLeave)
        top->restoreRegion();
}

// A negative index clears the selection but leaves the text and sends nothing. An index past the
// end empties the text and is still reported.
void ObjComboBox::selectItem(int index, bool notify)
{
    if (!list)
        return;
    list->selectOnly(index, false);
    if (index < 0)
        return;
    if (textPart) {
        const bool exists = index < list->itemCount();
        // Set without notification, as the EvChgText branch of notifyEvent() would search the list
        // by text and, with two equal items, could move the selection to the first.
        textPart->setText(exists ? list->items[static_cast<size_t>(index)]->text.c_str() : nullptr, false);
    }
    if (notify)
        sendEvent(EvChgSelect);
}

void ObjComboBox::setPartText(const char *text, bool notify)
{
    if (textPart)
        textPart->setText(text, notify);
}

bool ObjComboBox::wantsKeys() const { return isListOpen() && listHasItems(); }

void ObjComboBox::killFocus()
{
    closeList();
    Component::killFocus();
}

void ObjComboBox::cancelMode()
{
    closeList();
    Component::cancelMode();
}

void ObjComboBox::setActive(bool active)
{
    // An open list is not among these children, so it is closed separately below.
    for (int i = 0; i < childCount(); ++i)
        child(i)->setActive(active);
    if (!active && isListOpen())
        closeList();
    Component::setActive(active);
}

void ObjComboBox::notifyEvent(int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a, intptr_t b)
{
    const bool fromList = object && object == list;
    // The list needs its own test because its parent is the root component or none. Events from
    // elsewhere, and the combo box's own, go on to the base class.
    const bool fromPart = object && object != this && (object->parent() == this || fromList);
    if (!fromPart) {
        Component::notifyEvent(code, id, groupId, object, a, b);
        return;
    }
    if (fromList) {
        switch (code) {
        case EvChgSelect: selectItem(list->firstSelected(), true); break;
        case EvElemSelect: closeList(); break;
        // The point is compared with the list's own area, starting at 0, 0. A press outside it
        // closes the list, and a null pointer is ignored.
        case EvLButtonDown: {
            const auto *p = reinterpret_cast<const Point *>(a);
            const IntRect area = list->getAreaRect();
            const int64_t w = static_cast<int64_t>(area.right) - area.left, h = static_cast<int64_t>(area.bottom) - area.top;
            if (p && (p->x < 0 || p->y < 0 || p->x > w || p->y > h))
                closeList();
            break;
        }
        default: break;
        }
    } else if (object == textPart) {
        // A press on the text opens the list unless the text can be edited, where the press has to
        // place the caret instead.
        if (code == EvLButtonDown && !(editable && textPart->getType() == TypeObjEditText))
            openList();
        else if (code == EvChgText && list) {
            // Typed text selects the first item that matches it exactly, case included. Without a
            // match found stays -1 and the selection is cleared, so list and text do not disagree.
            const char *shown = textPart->getText();
            int found = -1;
            for (int i = 0; i < list->itemCount() && found < 0; ++i)
                if (std::strcmp(list->items[static_cast<size_t>(i)]->text.c_str(), shown ? shown : "") == 0)
                    found = i;
            list->selectOnly(found, false);
        }
    } else if (object == button && code == EvState1) {
        openList();
    }
    // Every other event of the parts stops here.
}

void ObjComboBox::keyDown(uint32_t key)
{
    const uint32_t k = key & 0xFFFF;
    // Codes 38 and 40 step back and forward and also open a closed list. Without items they go to
    // the text part like other keys.
    if (listHasItems() && (k == 38 || k == 40)) {
        openList();
        const int selected = list->firstSelected();
        const int last = list->itemCount() - 1;
        // -1 means no move: at the first or last item the selection stays instead of wrapping.
        // With nothing selected, 38 starts at the last item and 40 at the first.
        int next = -1;
        if (k == 38)
            next = selected < 0 ? last : selected > 0 ? selected - 1 : -1;
        else
            next = selected < 0 ? 0 : selected < last ? selected + 1 : -1;
        if (next >= 0)
            list->selectOnly(next, true);
        list->ensureVisible();
        return;
    }
    if (textPart)
        textPart->keyDown(key);
}

void ObjComboBox::keyUp(uint32_t key)
{
    const uint32_t k = key & 0xFFFF;
    // Both codes are used up here even when the list is closed, so the text part does not see
    // their release.
    if (list && (k == 13 || k == 27)) {
        closeList();
        return;
    }
    if (textPart)
        textPart->keyUp(key);
}

void ObjComboBox::keyChar(uint32_t character)
{
    if (textPart)
        textPart->keyChar(character);
}

// The wheel changes the selection of a closed list; when it is open or empty the base class gets
// the event.
void ObjComboBox::mouseWheel(int32_t amount)
{
    if (isListOpen() || !listHasItems() || amount == 0) {
        Component::mouseWheel(amount);
        return;
    }
    const int count = list->itemCount();
    int selected = list->firstSelected();
    if (selected < 0) {
        list->selectOnly(0, true);
        return;
    }
    // Unlike the keys, the wheel wraps. With 4 items, a negative amount takes 3 to 0 and a
    // positive one takes 0 to (0 + 4 - 1) % 4 = 3; adding count keeps the number from going
    // negative. The count is above 0 here because an empty list has already returned.
    selected = amount < 0 ? (selected + 1) % count : (selected + count - 1) % count;
    list->selectOnly(selected, true);
}

} // namespace FWindow
} // namespace QZ

#pragma once
#include "mail/skin/ObjField.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QZ {
namespace FWindow {

class Bitmap;
class TextAttr;

// A scrollable grid of items (type 0x1008), each with an optional icon,
// raster image and text, with single or extended selection, hover,
// keyboard steps and drag selection that scrolls on the window's tick. It
// paints its items itself in answer to its field's paint requests. The
// cell looks and the default text attributes come from the template root.
class ObjList : public ObjFieldWithScrollBar {
public:
    struct Item {
        Ref<Bitmap> icon;
        SkinPlaneSet image;
        SkinPlane8 imageMask;
        String text;
        std::unique_ptr<TextAttr> textAttr, disabledTextAttr;
        int32_t separator = 0;
        int32_t value = 0;
        int32_t enabled = 1; // bit 0: can be selected

        Item();
        ~Item();
        int32_t imageWidth() const { return imageMask.width; }
        int32_t imageHeight() const { return imageMask.height; }
    };

    enum Mode : int32_t { NoSelection = 0, SingleSelection = 1, ExtendedSelection = 2 };

    // In code (a combo box's drop-down): the attribute is drawn with but
    // stays the caller's.
    ObjList(Obj *templ, Component *parent, const IntRect *rect, int32_t columns, bool hasHScroll, bool hasVScroll,
            TextAttr *itemTextAttr, int32_t itemWidth, int32_t itemHeight, int32_t selectionMode, int32_t itemLayout);
    // Body after the field-with-bars part: a sized block (the disabled item
    // attribute, the separator image), the cell fields, the selection, the
    // anchor, the item attribute, the cell looks (written as none with a
    // template), the selection mode, the items section, two words.
    ObjList(ARCBase &archive, ObjTable *table);
    ~ObjList() override;

    int getType() const override { return TypeObjList; }
    void writeBody(ARCBase &archive, ObjTable *table) override;
    void keyDown(uint32_t key) override;
    void resized() override;
    void notifyEvent(int32_t code, int32_t id, int32_t groupId, Obj *object, intptr_t a, intptr_t b) override;
    virtual void buildParts() { partsBuilt_ = true; }

    // Appends a copy of the text, planes and mask; takes the attribute. A
    // separator cannot be selected.
    int addItem(const char *text, Bitmap *icon, const SkinPlaneSet *planes, const SkinPlane8 *mask,
                TextAttr *textAttr, int32_t value, bool separator);
    int itemCount() const { return static_cast<int>(items.size()); }
    // ChgSelect (a = the item's value) is sent only with notify.
    void selectOnly(int index, bool notify);
    void addToSelection(int index, bool notify);
    void selectRange(int from, int to, bool notify);
    void removeFromSelection(int index, bool notify);
    void clearSelection();
    bool isSelected(int index) const;
    int firstSelected() const { return selection.empty() ? -1 : selection.front(); }
    int32_t valueOf(int index) const;
    bool isItemEnabled(int index) const;
    // The item under a content point, -1 for none.
    int itemAt(Point content) const;
    // The item's cell in content coordinates.
    IntRect cellRect(int index) const;
    void invalidateItem(int index);
    // Queues every visible cell.
    void invalidateItems();
    // An items section: an extension block, the count, the item records.
    // Read items are appended.
    void readItems(ARCBase &archive, ObjTable *table);
    void writeItems(ARCBase &archive, ObjTable *table) const;
    // The cell size from the fixed size or the first item, and the bars'
    // steps from it.
    void measureCells();
    // The content size from the cells (run when the field is about to
    // paint), then the selection scrolled into view when asked.
    void updateLayout();
    void clampScroll();
    // Scrolls the last selected item into view before the next paint.
    void ensureVisible()
    {
        ensureVisible_ = true;
        invalidateItems();
    }

    int32_t columns, itemWidth, itemHeight, cellWidth, cellHeight, itemLayout;
    std::vector<int32_t> selection;
    int32_t selectionStep;
    int32_t anchor;
    int32_t selectionMode;
    std::unique_ptr<TextAttr> itemTextAttr, disabledItemTextAttr;
    Ref<Bitmap> backgroundImage, hoverImage, selectedImage, separatorImage;
    std::vector<std::unique_ptr<Item>> items;
    int32_t hover;
    int32_t overshootX, overshootY;
    Point lastPointer;

private:
    const ObjList *root() const;
    // The item attribute: the list's own (or the one lent to it), else the
    // root's.
    const TextAttr *itemAttr() const;
    const TextAttr *disabledItemAttr() const;
    int32_t columnCount() const { return columns < 1 ? 1 : columns; }
    int rowCount() const;
    int32_t cellLength() const;
    void paint(PaintRequest &request);
    void paintItem(int index, SkinPlaneSet &planes, SkinPlane8 &mask);
    void fieldPress(const Point &content, const Point &view);
    void fieldMove(const Point &content, const Point &view);
    void autoScroll();
    void changeSelection(int32_t value, bool notify);
    void listDefaults();

    TextAttr *lentTextAttr_;
    bool layoutDirty_;
    bool ensureVisible_;
    bool partsBuilt_;
};

} // namespace FWindow
} // namespace QZ

// Lists and spin boxes made from part templates, with a recording client
// and fixed glyphs.
#include "framework/core/BuffArc.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/ObjButton.h"
#include "mail/skin/ObjEditText.h"
#include "mail/skin/ObjList.h"
#include "mail/skin/ObjSlider.h"
#include "mail/skin/ObjSpinText.h"
#include "mail/skin/TextAttr.h"
#include "mail/skin/Value.h"
#include "tests/mail/skin/SkinFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;
using namespace QZ::FWindow;
using Point = Obj::Point;
using Px = SkinPlane8::Point;

namespace {

// One flat colour, opaque everywhere. The caller owns the bitmap. The two 4 by 4 looks get
// frameFlags 1, and the painting test finds their colours across cells many times that size.
Bitmap *solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint32_t frameFlags = 0)
{
    auto *img = new Bitmap;
    img->planes.count = 3;
    img->planes[0] = SkinPlane8(w, h, r);
    img->planes[1] = SkinPlane8(w, h, g);
    img->planes[2] = SkinPlane8(w, h, b);
    img->mask = SkinPlane8(w, h, 255);
    img->drawMode = 8;
    img->frameFlags = frameFlags;
    return img;
}

struct Event {
    int32_t code;
    intptr_t a;
    bool operator==(const Event &o) const { return code == o.code && a == o.a; }
};
std::ostream &operator<<(std::ostream &os, const Event &e) { return os << "{" << e.code << " " << e.a << "}"; }

// Selections, activations, values and texts as the client sees them.
class Recorder : public ComponentInfo {
public:
    std::vector<Event> seen;
    void onEvent(Component *, int32_t code, int32_t, int32_t, Obj *, intptr_t a, intptr_t) override
    {
        // Other codes are dropped, so the expected lists hold just these four. For EvChgSelect the
        // argument is kept, as it is the value of the item clicked; for the rest 0 is stored, so
        // they compare by code alone.
        if (code == EvChgSelect || code == EvElemSelect || code == EvChgValue || code == EvChgText)
            seen.push_back({code, code == EvChgSelect ? a : 0});
    }
};

// Part templates shared by the lists and spin boxes of a test.
struct Templates {
    SkinTest::GlyphScope glyphs;
    // The parts keep plain pointers to these bitmaps (get() below), so the owners are declared
    // first and destroyed after the parts.
    std::unique_ptr<Bitmap> arrowImage{solid(10, 10, 90, 90, 90)}, thumbImage{solid(10, 10, 60, 60, 60)};
    std::unique_ptr<Bitmap> selectedImage{solid(4, 4, 200, 30, 30, 1)}, backgroundImage{solid(4, 4, 240, 240, 240, 1)};
    ObjButton arrow{nullptr, nullptr, nullptr, 0}, thumb{nullptr, nullptr, nullptr, 0};
    ObjScrollBar vBar{nullptr, nullptr, nullptr}, hBar{nullptr, nullptr, nullptr}, spinBar{nullptr, nullptr, nullptr};
    ObjField field{nullptr, nullptr, nullptr};
    ObjList list{nullptr, nullptr, nullptr, 1, false, false, nullptr, 0, 0, 1, 0};
    Component top{nullptr, nullptr, IntRect(0, 0, 299, 299), nullptr};
    Recorder client;
    Templates()
    {
        arrow.stateImages.resize(1);
        arrow.stateImages[0].set(arrowImage.get());
        thumb.stateImages.resize(1);
        thumb.stateImages[0].set(thumbImage.get());
        for (ObjScrollBar *t : {&vBar, &hBar, &spinBar}) {
            t->upTemplate = &arrow;
            t->downTemplate = &arrow;
        }
        vBar.thumbTemplate = &thumb;
        hBar.thumbTemplate = &thumb;
        vBar.vertical = spinBar.vertical = true;
        list.fieldTemplate = &field;
        list.vScrollTemplate = &vBar;
        list.hScrollTemplate = &hBar;
        list.selectedImage = selectedImage.get();
        list.backgroundImage = backgroundImage.get();
        top.setComponentInfo(&client, false);
    }
    // Lists take their bars, field and images from the shared template. Zero for both itemWidth
    // and itemHeight makes the list measure its cells from the items; layout 0 puts image and text
    // side by side, 1 stacks them.
    ObjList *makeList(const IntRect &r, int32_t columns, int32_t mode, int32_t itemWidth, int32_t itemHeight,
                      int32_t layout = 0)
    {
        auto *l = new ObjList(&list, nullptr, &r, columns, columns > 1, true, nullptr, itemWidth, itemHeight, mode,
                              layout);
        top.addChild(l);
        l->setRect(r, false);
        return l;
    }
    void click(Point p)
    {
        top.lButtonDown(p);
        top.lButtonUp(p);
    }
    // The swap leaves the recorder empty, so each call returns what came since the one before; a
    // bare call throws away the set-up events.
    std::vector<Event> take()
    {
        std::vector<Event> out;
        out.swap(client.seen);
        return out;
    }
};

// Values start at 100 on each call, so two fills give duplicates; the tests tell such items apart
// by index.
void fill(ObjList *l, int n)
{
    for (int i = 0; i < n; ++i)
        l->addItem("a", nullptr, nullptr, nullptr, nullptr, 100 + i, false);
}

} // namespace

TEST(SkinList, SingleSelectionClicks)
{
    Templates t;
    ObjList *l = t.makeList(IntRect(0, 0, 99, 99), 1, ObjList::SingleSelection, 0, 16);
    fill(l, 2);
    l->addItem(nullptr, nullptr, nullptr, nullptr, nullptr, 0, true); // 2: a separator
    fill(l, 2);
    // Items are now 0 (value 100), 1 (101, disabled), 2 (separator), 3 (100) and 4 (101).
    l->items[1]->enabled = 0;
    t.take();
    // y = 53 lies in row 53 / 16 = 3, whose value is 100 from the second fill. The selection
    // change is reported before the activation.
    t.click(Point(5, 16 * 3 + 5));
    EXPECT_EQ(t.take(), (std::vector<Event>{{EvChgSelect, 100}, {EvElemSelect, 0}}));
    // Already the only one selected: no ChgSelect.
    t.click(Point(5, 16 * 3 + 5));
    EXPECT_EQ(t.take(), (std::vector<Event>{{EvElemSelect, 0}}));
    // A disabled item and a separator only focus the field.
    t.top.setFocusObj(nullptr, false);
    t.click(Point(5, 16 + 5));
    t.click(Point(5, 32 + 5));
    EXPECT_TRUE(t.take().empty());
    EXPECT_EQ(l->getFocusObj(), l->field);
    EXPECT_EQ(l->selection, std::vector<int32_t>{3});
}

TEST(SkinList, ExtendedSelectionWithShiftAndCtrl)
{
    Templates t;
    ObjList *l = t.makeList(IntRect(0, 0, 99, 199), 1, ObjList::ExtendedSelection, 0, 16);
    fill(l, 8);
    t.click(Point(5, 2 * 16 + 5));
    EXPECT_EQ(l->anchor, 2);
    t.take();
    t.top.keyDown(16);
    // The range runs from the anchor 2 to row 5, at y = 85. EvChgSelect carries the value of the
    // clicked item, 105, and says nothing of the range.
    t.click(Point(5, 5 * 16 + 5));
    t.top.keyUp(16);
    EXPECT_EQ(l->selection, (std::vector<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(t.take(), (std::vector<Event>{{EvChgSelect, 105}, {EvElemSelect, 0}}));
    t.top.keyDown(17);
    // Ctrl takes one row out of the selection and leaves the others. The event carries 103
    // although that item has just been deselected, so the value does not mean "now selected".
    t.click(Point(5, 3 * 16 + 5));
    t.top.keyUp(17);
    EXPECT_EQ(l->selection, (std::vector<int32_t>{2, 4, 5}));
    EXPECT_EQ(t.take(), (std::vector<Event>{{EvChgSelect, 103}, {EvElemSelect, 0}}));
    // Shift+click with an empty selection selects only the item clicked.
    l->clearSelection();
    t.top.keyDown(16);
    t.click(Point(5, 6 * 16 + 5));
    t.top.keyUp(16);
    EXPECT_EQ(l->selection, std::vector<int32_t>{6});
}

TEST(SkinList, KeysStepOverWhatCannotBeSelected)
{
    Templates t;
    ObjList *l = t.makeList(IntRect(0, 0, 99, 99), 1, ObjList::SingleSelection, 0, 16);
    // Enter with nothing selected scrolls and activates nothing.
    t.top.setFocusObj(l, true);
    t.top.keyDown(13);
    EXPECT_TRUE(t.take().empty());
    fill(l, 1);
    l->addItem("off", nullptr, nullptr, nullptr, nullptr, 101, false);
    l->items[1]->enabled = 0;
    l->addItem(nullptr, nullptr, nullptr, nullptr, nullptr, 102, true);
    fill(l, 2); // values 100 and 101 again, at 3 and 4
    l->selectOnly(0, false);
    // In order: Down passes the disabled 1 and the separator 2 to reach 3, goes to 4 and stays at
    // the end; Left and Right change nothing in a single column; Up goes to 3, skips back to 0 and
    // stays there.
    const struct {
        uint32_t key;
        int32_t selected;
    } steps[] = {{40, 3}, {40, 4}, {40, 4}, {37, 4}, {39, 4}, {38, 3}, {38, 0}, {38, 0}};
    for (const auto &s : steps) {
        t.top.keyDown(s.key);
        EXPECT_EQ(l->selection.back(), s.selected) << s.key;
    }
    t.take();
    t.top.keyDown(13);
    EXPECT_EQ(t.take(), (std::vector<Event>{{EvElemSelect, 0}}));
}

TEST(SkinList, CellsAreMeasuredFromTheFirstItem)
{
    Templates t;
    std::unique_ptr<Bitmap> icon(solid(16, 16, 0, 0, 200));
    // Pairs of layout and expected cell height. The icon is 16 by 16 and "ab" is 12 wide and 12
    // high: side by side the higher part counts, 16; stacked the heights add up to 16 + 12 = 28.
    for (const auto &c : {std::make_pair(0, 16), std::make_pair(1, 28)}) {
        ObjList *l = t.makeList(IntRect(0, 0, 99, 99), 1, ObjList::SingleSelection, 0, 0, c.first);
        EXPECT_EQ(l->cellHeight, 16); // no items
        l->addItem("ab", icon.get(), nullptr, nullptr, nullptr, 0, false);
        EXPECT_EQ(l->cellHeight, c.second) << c.first;
        // Side by side the widths add up: 16 + 12; stacked the largest.
        EXPECT_EQ(l->cellWidth, c.first ? 16 : 28);
        EXPECT_EQ(l->vBar->smallStep, c.second);
    }
}

TEST(SkinList, PaintsCellsWithTheirLooks)
{
    Templates t;
    ObjList *l = t.makeList(IntRect(10, 10, 109, 109), 1, ObjList::SingleSelection, 0, 20);
    fill(l, 2);
    l->addItem(nullptr, nullptr, nullptr, nullptr, nullptr, 0, true);
    // The three cells cover 60 of the list's 100 rows of pixels; cell 1 gets the selected look,
    // and the space below stays free to show that it is left unpainted.
    l->selectOnly(1, false);
    SkinPlaneSet planes;
    planes.reset(3, 300, 300);
    SkinPlane8 mask(300, 300, 0);
    t.top.draw(Point(0, 0), planes, mask);
    auto rgb = [&](int x, int y) {
        return std::vector<int>{planes[0].getValue(Px(x, y)), planes[1].getValue(Px(x, y)), planes[2].getValue(Px(x, y))};
    };
    // Right of the 6-pixel text: the background, the selected look over it.
    EXPECT_EQ(rgb(10 + 50, 10 + 5), (std::vector<int>{240, 240, 240}));
    EXPECT_EQ(rgb(10 + 50, 10 + 20 + 5), (std::vector<int>{200, 30, 30}));
    // The separator without an image: a black line across its middle row.
    EXPECT_EQ(rgb(10 + 50, 10 + 40 + 10), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(rgb(10 + 50, 10 + 40 + 9), (std::vector<int>{240, 240, 240}));
    // Below the last cell nothing was painted.
    EXPECT_EQ(mask.getValue(Px(10 + 50, 10 + 70)), 0);
}

TEST(SkinList, DragSelectionScrollsOnTheTick)
{
    Templates t;
    ObjList *l = t.makeList(IntRect(0, 0, 99, 99), 1, ObjList::ExtendedSelection, 0, 20);
    fill(l, 20); // 400 pixels of rows in a 100-pixel view
    {
        SkinPlaneSet planes;
        planes.reset(3, 300, 300);
        SkinPlane8 mask(300, 300, 0);
        t.top.draw(Point(0, 0), planes, mask);
    }
    ASSERT_TRUE(l->vBar->isVisible());
    t.top.lButtonDown(Point(5, 25));
    EXPECT_EQ(l->selection, std::vector<int32_t>{1});
    // The pointer 20 pixels below the view: each tick selects to the last
    // visible row and scrolls by 20.
    t.top.mouseMove(Point(5, 120));
    // The view ends at 100 and the pointer is at 120: 100 - 120 = -20. The sign is that of the
    // scroll offset, which the tick moves by this amount.
    EXPECT_EQ(l->overshootY, -20);
    t.top.tick();
    EXPECT_EQ(l->field->offsetY, -20);
    // Rows 0 to 4 were in view when the tick began, and the selection is extended before the
    // scroll; after it, row 5 would be the last.
    EXPECT_EQ(l->selection, (std::vector<int32_t>{1, 2, 3, 4}));
    t.top.tick();
    EXPECT_EQ(l->field->offsetY, -40);
    // With the offset at -20 the last visible row is (99 + 20) / 20 = 5, so rows 1 to 5 are
    // selected.
    EXPECT_EQ(l->selection.size(), 5u);
    t.top.lButtonUp(Point(5, 120));
    // After the release a tick must not scroll, though the pointer still lies below the view.
    t.top.tick();
    EXPECT_EQ(l->field->offsetY, -40);
}

TEST(SkinList, DragRightOfTheViewSelectsTheLastVisibleColumn)
{
    Templates t;
    // Four columns of 30 in a view of 90 (the vertical bar takes 10).
    ObjList *l = t.makeList(IntRect(0, 0, 99, 99), 4, ObjList::ExtendedSelection, 30, 20);
    // 24 items in 4 columns make 6 rows of 20, 120 pixels, which is more than the view's 100 and
    // brings the vertical bar.
    fill(l, 24);
    t.top.lButtonDown(Point(5, 5));
    t.top.mouseMove(Point(120, 5));
    EXPECT_LT(l->overshootX, 0);
    t.top.tick();
    // Columns 0 to 2 lie in view before the scroll: item 2 ends the range.
    EXPECT_EQ(l->selection, (std::vector<int32_t>{0, 1, 2}));
    t.top.lButtonUp(Point(120, 5));
}

TEST(SkinList, ItemsRoundTripThroughTheRecord)
{
    Templates t;
    ObjList *l = t.makeList(IntRect(0, 0, 99, 99), 2, ObjList::ExtendedSelection, 0, 0);
    auto *attr = new TextAttr;
    attr->size = 17.0f;
    SkinPlaneSet planes;
    planes.reset(3, 3, 2);
    // One plane gets a value of its own, so a plane lost or swapped in the record would be seen.
    planes[1] = SkinPlane8(3, 2, 77);
    SkinPlane8 mask(3, 2, 255);
    l->addItem("\x88\xea", nullptr, &planes, &mask, attr, -5, false);
    l->addItem(nullptr, nullptr, nullptr, nullptr, nullptr, 9, true);
    // A selection set by code takes in the separator, which a click would refuse; the record has
    // to keep it.
    l->selectRange(0, 1, false);
    l->anchor = 0;
    BuffArc out(1000, 65536);
    l->writeRecord(out, nullptr);
    SkinTest::Reader in(std::string(reinterpret_cast<const char *>(out.data()), static_cast<size_t>(out.size())));
    std::unique_ptr<Base> back(readObject(in.arc, nullptr));
    auto *again = dynamic_cast<ObjList *>(back.get());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(in.atEnd());
    ASSERT_EQ(again->itemCount(), 2);
    EXPECT_EQ(std::string(again->items[0]->text.c_str()), "\x88\xea");
    EXPECT_EQ(again->items[0]->value, -5);
    ASSERT_TRUE(again->items[0]->textAttr);
    EXPECT_EQ(again->items[0]->textAttr->size, 17.0f);
    EXPECT_EQ(again->items[0]->imageWidth(), 3);
    EXPECT_EQ(again->items[0]->image[1].getValue(Px(2, 1)), 77);
    EXPECT_EQ(again->items[1]->separator, 1);
    // Nothing above set this: a separator added by addItem is disabled from the start.
    EXPECT_EQ(again->items[1]->enabled, 0);
    EXPECT_EQ(again->selection, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(again->columns, 2);
    EXPECT_EQ(again->selectionMode, ObjList::ExtendedSelection);
}

namespace {

// The base class is complete before these members are built, so the bar template, the window and
// the recorder can be used here.
struct Spin : Templates {
    // The template allows 10 characters while the box is made with 5; the test finds 5 in the text
    // part, so the box's own limit wins.
    ObjEditText editTemplate{nullptr, nullptr, IntRect(), nullptr, 10};
    ObjSpinText spinTemplate{nullptr, nullptr, IntRect(0, 0, 9, 9), 0};
    ObjSpinText *spin;
    Spin()
    {
        spinTemplate.scrollTemplate = &spinBar;
        spinTemplate.textTemplate.set(&editTemplate);
        spin = new ObjSpinText(&spinTemplate, nullptr, IntRect(0, 0, 59, 19), 5);
        top.addChild(spin);
        spin->setRect(IntRect(0, 0, 59, 19), false);
        spin->setValue(new ValueLong(5, 0, 100, 5, 10), false);
        spin->setFocusObj(spin->textPart, true);
        take();
    }
};

} // namespace

TEST(SkinSpinText, PartsAndTheirValue)
{
    Spin s;
    ASSERT_NE(s.spin->bar, nullptr);
    ASSERT_NE(s.spin->textPart, nullptr);
    EXPECT_EQ(s.spin->textPart->getType(), TypeObjEditText);
    EXPECT_EQ(static_cast<ObjEditText *>(s.spin->textPart)->maxLength, 5);
    // The bar takes its thickness at the right, the text the rest.
    EXPECT_EQ(s.spin->bar->getRect(), IntRect(50, 0, 59, 19));
    // The arrow image is 10 wide, so the bar takes 10 of the box's 60 pixels and 50 remain for the
    // text.
    EXPECT_EQ(s.spin->textPart->getRect(), IntRect(0, 0, 49, 19));
    EXPECT_EQ(std::string(s.spin->textPart->getText()), "5");
    // Typing 12: the bar takes it normalised to its step of 5, the text
    // stays as typed, the box sends ChgValue for every change.
    s.top.keyChar('1');
    // The "5" was selected, so the 1 replaced it and the 2 is added behind: "12", which the bar
    // turns into 10.
    s.top.keyChar('2');
    EXPECT_EQ(s.spin->getValueLong(), 10);
    EXPECT_EQ(std::string(s.spin->textPart->getText()), "12");
    EXPECT_EQ(s.take(), (std::vector<Event>{{EvChgValue, 0}, {EvChgValue, 0}}));
    // The up arrow counts up by the bar's step and rewrites the text from
    // the value.
    s.spin->bar->smallStep = 5;
    s.top.keyDown(38);
    // The step starts from the bar's value and not from the text typed: 10 + 5 = 15, where 12 + 5
    // would give 17.
    EXPECT_EQ(s.spin->getValueLong(), 15);
    EXPECT_EQ(std::string(s.spin->textPart->getText()), "15");
    EXPECT_EQ(s.take(), (std::vector<Event>{{EvChgValue, 0}}));
    s.spin->mouseWheel(-120);
    // One wheel notch has to change the value; the direction is left open.
    EXPECT_NE(s.spin->getValueLong(), 15);
}

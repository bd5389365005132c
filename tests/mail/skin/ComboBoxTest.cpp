// The combo box of the generator's window (controls/combo.rec: three
// folders, the second selected, an edit part, a list that may leave the
// window), moved into a top component that records the drop-down limits
// and the region calls a skinned window would answer.
#include "mail/skin/ObjComboBox.h"
#include "mail/skin/ObjEditText.h"
#include "mail/skin/ObjList.h"
#include "mail/skin/ObjTable.h"
#include "tests/mail/skin/SkinFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FWindow;

namespace {

class Top : public Component {
public:
    Top() : Component(nullptr, nullptr, IntRect(0, 0, 349, 59), nullptr) {}
    using Component::fitRect;
    // Hands the rectangle back unchanged, so the list lands exactly where the box asked, and notes
    // whether leaving the window was allowed. The using line above keeps the base overloads
    // visible, which this override would hide.
    void fitRect(IntRect &out, const IntRect &rect, const IntRect &, int, bool allowOutside) const override
    {
        fitted.push_back(allowOutside);
        out = rect;
    }
    void extendRegion(const IntRect &rect) override { regions.push_back(rect); }
    // An invalid rectangle stands for a restore, so one vector keeps both kinds of call in their
    // order.
    void restoreRegion() override { regions.push_back(IntRect()); }
    void notifyEvent(int32_t code, int32_t, int32_t, Obj *, intptr_t, intptr_t) override
    {
        if (code == EvChgSelect)
            ++selects;
    }
    // Mutable because fitRect is const.
    mutable std::vector<bool> fitted;
    std::vector<IntRect> regions;
    int selects = 0;
};

// Members are destroyed in reverse order, so top goes before the objects and the table read from
// the fixture, and the glyph scope goes last.
struct Combo {
    SkinTest::GlyphScope glyphs;
    ObjTable table;
    std::vector<std::unique_ptr<Base>> objects;
    Top top;
    ObjComboBox *box = nullptr;
    Combo()
    {
        SkinTest::Reader r(SkinTest::fixture("controls/combo.rec"));
        while (!r.atEnd())
            objects.emplace_back(readObject(r.arc, &table));
        // References are resolved only after the whole file is read, as a record may name an
        // object that comes later. The window is the last record.
        table.resolveAll(true);
        auto *window = dynamic_cast<Component *>(objects.back().get());
        box = dynamic_cast<ObjComboBox *>(window->findObj("folder"));
        if (box) {
            // The box leaves its old parent before it joins top, so that it never has two.
            window->removeChild(box);
            top.addChild(box);
        }
    }
    ~Combo()
    {
        // An open list is a child of top; closing takes it out again before top is destroyed.
        if (box)
            box->closeList();
    }
    // getText() may return null, from which a std::string must not be built.
    std::string shown() const { return box->textPart->getText() ? box->textPart->getText() : ""; }
    std::string item(int i) const { return box->list->items[static_cast<size_t>(i)]->text.c_str(); }
};

} // namespace

TEST(SkinComboBox, ReadsItsPartsAndTheirData)
{
    Combo c;
    ASSERT_NE(c.box, nullptr);
    ASSERT_NE(c.box->list, nullptr);
    ASSERT_NE(c.box->button, nullptr);
    ASSERT_NE(c.box->textPart, nullptr);
    EXPECT_EQ(c.box->textPart->getType(), TypeObjEditText);
    EXPECT_EQ(c.box->list->itemCount(), 3);
    EXPECT_EQ(c.box->list->firstSelected(), 1);
    EXPECT_EQ(c.shown(), c.item(1));
    EXPECT_EQ(static_cast<ObjEditText *>(c.box->textPart)->caret(), 2);
    EXPECT_EQ(static_cast<ObjEditText *>(c.box->textPart)->maxLength, 20);
    EXPECT_TRUE(c.box->listMayLeave);
    // A 150 x 24 box with the template's 14-pixel button.
    EXPECT_EQ(c.box->button->getRect(), IntRect(136, 0, 149, 23));
    EXPECT_EQ(c.box->textPart->getRect(), IntRect(0, 0, 135, 23));
    EXPECT_EQ(c.box->list->getID(), 2);
    EXPECT_TRUE(c.box->list->popup);
}

TEST(SkinComboBox, WheelStepsRoundTheItems)
{
    // A negative delta steps forward and a positive one back, wrapping at both ends: 2 goes to 0,
    // and 0 to 2. From no selection, -1, a forward step takes the first item, and a delta of 0
    // changes nothing.
    struct Case {
        int from, delta, want;
    } cases[] = {{2, -120, 0}, {2, 120, 1}, {0, 120, 2}, {-1, -120, 0}, {1, 0, 1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << " by " << k.delta);
        Combo c;
        c.box->selectItem(k.from, false);
        // Cleared after the starting selection, so that only events caused by the wheel are
        // counted.
        c.top.selects = 0;
        c.box->mouseWheel(k.delta);
        EXPECT_EQ(c.box->list->firstSelected(), k.want);
        EXPECT_EQ(c.shown(), c.item(k.want));
        EXPECT_EQ(c.top.selects, k.delta ? 1 : 0);
        EXPECT_FALSE(c.box->isListOpen());
    }
}

TEST(SkinComboBox, KeysOpenTheListAndStep)
{
    Combo c;
    c.box->list->selectOnly(-1, false);
    // 38 is the up arrow. With nothing selected it opens the list and takes the last item.
    c.box->keyDown(38);
    EXPECT_TRUE(c.box->isListOpen());
    EXPECT_TRUE(c.box->wantsKeys());
    EXPECT_EQ(c.box->list->firstSelected(), 2);
    EXPECT_EQ(c.shown(), c.item(2));
    c.box->keyDown(38);
    EXPECT_EQ(c.box->list->firstSelected(), 1);
    // 40 is the down arrow. From item 1 the first press reaches 2 and the others stay there;
    // unlike the wheel, the keys do not wrap.
    c.box->keyDown(40);
    c.box->keyDown(40);
    c.box->keyDown(40); // stays on the last
    EXPECT_EQ(c.box->list->firstSelected(), 2);
    // Enter closes the list when the key is released.
    c.box->keyUp(13);
    EXPECT_FALSE(c.box->isListOpen());
}

TEST(SkinComboBox, TypingAnItemsTextSelectsItQuietly)
{
    Combo c;
    // The fixture already has three items, so "Work" gets index 3 and "Home" index 4.
    c.box->list->addItem("Work", nullptr, nullptr, nullptr, nullptr, 3, false);
    c.box->list->addItem("Home", nullptr, nullptr, nullptr, nullptr, 4, false);
    c.box->setPartText("", false);
    c.top.selects = 0;
    // The cast keeps bytes above 0x7F from turning negative where char is signed.
    for (char ch : std::string("Home"))
        c.box->keyChar(static_cast<uint8_t>(ch));
    EXPECT_EQ(c.shown(), "Home");
    EXPECT_EQ(c.box->list->firstSelected(), 4);
    // "Homes" matches no item, so the selection is dropped, again without an event.
    c.box->keyChar('s');
    EXPECT_EQ(c.box->list->firstSelected(), -1);
    EXPECT_EQ(c.top.selects, 0);
}

TEST(SkinComboBox, OpeningExtendsTheRegionByTheListAndClosingRestoresIt)
{
    Combo c;
    c.box->openList();
    ASSERT_TRUE(c.box->isListOpen());
    // While open, the list hangs from the top component instead of the box, so it can reach below
    // the box's own rectangle.
    EXPECT_EQ(c.box->list->parent(), &c.top);
    EXPECT_EQ(c.top.fitted, std::vector<bool>{true});
    // Below the box (10, 10)-(159, 33), as high as the three cells.
    const IntRect r = c.box->list->getRect();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 34);
    EXPECT_EQ(r.right, 159);
    // The bottom edge is inclusive, hence the + 1.
    EXPECT_EQ(r.bottom - r.top + 1, 3 * c.box->list->cellHeight);
    ASSERT_EQ(c.top.regions.size(), 1u);
    EXPECT_EQ(c.top.regions[0], r);
    // Choosing an item shows it, sends ChgSelect and closes the list.
    c.top.selects = 0;
    c.box->list->selectOnly(0, true);
    // The event is passed in by hand as the list would send it, with 2 being the list's id.
    c.box->notifyEvent(EvElemSelect, 2, 0, c.box->list, 0, 0);
    EXPECT_EQ(c.shown(), c.item(0));
    EXPECT_EQ(c.top.selects, 1);
    EXPECT_FALSE(c.box->isListOpen());
    EXPECT_EQ(c.box->list->parent(), nullptr);
    ASSERT_EQ(c.top.regions.size(), 2u);
    // The invalid rectangle is the mark left by restoreRegion.
    EXPECT_FALSE(c.top.regions[1].isValid());
    // Losing the focus closes an open list too.
    c.box->openList();
    c.box->killFocus();
    EXPECT_FALSE(c.box->isListOpen());
}

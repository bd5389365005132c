// The skin object model: widget bodies, events to a recording client, the
// handler search, searches and groups, the dirty list, input routing and
// the focus.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "mail/skin/Component.h"
#include "mail/skin/ObjTab.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/Relation.h"
#include "mail/skin/Script.h"
#include "mail/skin/SkinClock.h"
#include "mail/skin/Value.h"
#include "tests/mail/skin/SkinFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FWindow;
using SkinTest::Reader;

namespace {

// One event as a client saw it: the component it was reported for, the code and the object's name.
// The names are copies, so a Seen outlives the objects.
struct Seen {
    std::string component;
    int32_t code;
    std::string object;
    bool operator==(const Seen &o) const { return component == o.component && code == o.code && object == o.object; }
};

// Lets a failed comparison print the events readably instead of as raw bytes.
std::ostream &operator<<(std::ostream &os, const Seen &s)
{
    return os << "{" << s.component << " " << s.code << " " << s.object << "}";
}

// A client that keeps the events in order of arrival. Tests clear the list after building their
// objects, so that it holds just what the step under test causes.
class Recorder : public ComponentInfo {
public:
    std::vector<Seen> seen;
    void onEvent(Component *c, int32_t code, int32_t, int32_t, Obj *o, intptr_t, intptr_t) override
    {
        // Idle events are left out, as they would mix with the events a test expects.
        if (code == EvIdle)
            return;
        // An event without an object is kept with an empty object name.
        seen.push_back({c->name.c_str(), code, o ? o->name.c_str() : ""});
    }
    std::vector<int32_t> codes() const
    {
        std::vector<int32_t> out;
        for (const Seen &s : seen)
            out.push_back(s.code);
        return out;
    }
};

// A plain widget: the object base with a type, as the widget classes have.
class Widget : public Obj {
public:
    // The base takes the template first and the widget last in its list, so the two orders must
    // not be confused. The name is set after the base is built.
    Widget(const char *n, Component *parent, const IntRect &r, Obj *templ = nullptr) : Obj(templ, parent, r, nullptr)
    {
        name.set(n);
    }
    int getType() const override { return TypeObjButton; }
};

// The widget is built without a parent, and addChild gives it one. The ids are set before that, so
// the component sees them on adding. The returned pointer is for use in the test; the tree keeps
// the widget until removeChild.
Widget *addWidget(Component &c, const char *n, const IntRect &r, int32_t id = -1, int32_t group = -1)
{
    auto *w = new Widget(n, nullptr, r);
    w->setID(id);
    w->setGroupID(group);
    c.addChild(w);
    return w;
}

// The client is declared before the component and so is destroyed after it, which keeps the
// component's pointer to it valid to the end.
struct Window {
    Recorder client;
    Component top;
    // Rectangles include their right and bottom edges, so this window is 200 x 100.
    Window() : top(nullptr, nullptr, IntRect(0, 0, 199, 99), nullptr)
    {
        top.name.set("top");
        top.setComponentInfo(&client, false);
    }
};

std::string written(Base &o)
{
    // The archive and the table are new for each writing, so nothing recorded for one tree can
    // reach the next.
    BuffArc out(1000, 65536);
    ObjTable table;
    o.writeRecord(out, &table);
    return std::string(reinterpret_cast<const char *>(out.data()), out.size());
}

// Reads one record as a whole tree and hands it to the caller. It also checks that the reader
// stopped exactly at the end of the bytes, so a body that reads too little or too much is noticed.
std::unique_ptr<Component> readWindow(const std::string &bytes)
{
    Reader r(bytes);
    ObjTable table;
    std::unique_ptr<Base> o(readObject(r.arc, &table));
    // References are resolved after the whole tree is read, because one may name an object that
    // comes later: the relation of child 0 in window.rec points to child 1.
    table.resolveAll(true);
    EXPECT_TRUE(r.atEnd());
    auto *c = dynamic_cast<Component *>(o.get());
    EXPECT_NE(c, nullptr);
    // The ownership moves from the base pointer to the component pointer, so the object must be
    // released here or it would be deleted twice.
    o.release();
    return std::unique_ptr<Component>(c);
}

} // namespace

// ---- bodies ------------------------------------------------------------------------

TEST(SkinObjBodies, WindowFromTheGenerator)
{
    auto win = readWindow(SkinTest::fixture("records/window.rec"));
    ASSERT_EQ(win->childCount(), 3);
    EXPECT_EQ(win->getID(), 1);
    EXPECT_EQ(win->minWidth, 120);
    EXPECT_EQ(win->maxHeight, 600);
    EXPECT_TRUE(win->shaped);
    EXPECT_EQ(win->stateFlags, 5u);
    EXPECT_STREQ(win->getGroupIDChipHelpText(7), "\x83\x4f\x83\x8b\x81\x5b\x83\x76");
    ASSERT_EQ(win->variables.size(), 1);
    EXPECT_STREQ(win->variables.at(0)->text.c_str(), "1");

    Obj *ok = win->child(0);
    // 70000 does not fit in 16 bits, so this id checks that the high word is read too.
    EXPECT_EQ(ok->getID(), 70000);
    EXPECT_EQ(ok->getGroupID(), 7);
    EXPECT_STREQ(ok->getText(), "OK");
    EXPECT_STREQ(ok->getChipHelpText(), "\x89\x9f\x82\xb7");
    EXPECT_EQ(ok->getValueLong(), 5);
    ASSERT_EQ(ok->relations.size(), 1u);
    // The target is the very object in the tree, not a copy with the same name.
    EXPECT_EQ(ok->relations[0]->target.base(), win->child(1));
    EXPECT_EQ(ok->handlers.size(), 1);
    EXPECT_STREQ(ok->alternateText.c_str(), "help-ok");
    EXPECT_EQ(ok->parent(), win.get());

    // Rectangle coordinates come sign-extended from 16 bits.
    EXPECT_EQ(win->child(1)->getRect(), IntRect(-5, -300, 40, 20));
    EXPECT_EQ(win->child(1)->anchorRightBottom, 0x0A);
    // The unknown record inside "inner" is passed over; the id 0xFFFF with
    // high word 0 reads -1.
    auto *inner = static_cast<Component *>(win->child(2));
    ASSERT_EQ(inner->childCount(), 1);
    EXPECT_EQ(inner->child(0)->getID(), -1);
    EXPECT_EQ(inner->child(0)->parent(), inner);
    EXPECT_EQ(win->getFocusObj(), win->child(1));

    // Written and read again, the same tree.
    auto again = readWindow(written(*win));
    ASSERT_EQ(again->childCount(), 3);
    EXPECT_EQ(again->child(0)->getID(), 70000);
    EXPECT_EQ(again->child(1)->getRect(), IntRect(-5, -300, 40, 20));
    EXPECT_EQ(again->child(0)->relations[0]->target.base(), again->child(1));
    EXPECT_STREQ(again->child(0)->alternateText.c_str(), "help-ok");
    EXPECT_EQ(static_cast<Component *>(again->child(2))->child(0)->getID(), -1);
    EXPECT_EQ(again->getFocusObj(), again->child(1));
    EXPECT_EQ(again->variables.size(), 1);
    EXPECT_EQ(again->stateFlags, 5u);
}

TEST(SkinObjBodies, IdsWordsAndPopups)
{
    Component c(nullptr, nullptr, IntRect(0, 0, 9, 9), nullptr);
    c.setID(70000);
    const std::string rec = written(c);
    // After the record header (16), the Base part (8), the extension (4),
    // parent and event target refs (2), popup (1) and template ref (1).
    const size_t at = 16 + 8 + 4 + 1 + 1 + 1 + 1;
    // 70000 is 1 * 65536 + 4464. The low word stands at offset 32, low byte first, and the high
    // word six bytes further on, at 38.
    EXPECT_EQ(static_cast<uint8_t>(rec[at]) | static_cast<uint8_t>(rec[at + 1]) << 8, 4464);
    EXPECT_EQ(static_cast<uint8_t>(rec[at + 6]) | static_cast<uint8_t>(rec[at + 7]) << 8, 1);

    // A popup child is not written, so the file reads back.
    auto *popup = new Component(nullptr, nullptr, IntRect(0, 0, 5, 5), nullptr);
    popup->popup = true;
    c.addChild(popup);
    // The kept child comes after the popup, so it moves from index 1 to index 0 in the tree read
    // back.
    auto *kept = new Component(nullptr, nullptr, IntRect(0, 0, 5, 5), nullptr);
    kept->name.set("kept");
    c.addChild(kept);
    auto back = readWindow(written(c));
    ASSERT_EQ(back->childCount(), 1);
    EXPECT_STREQ(back->child(0)->name.c_str(), "kept");
    EXPECT_EQ(back->getID(), 70000);
}

TEST(SkinObjBodies, NestingPastTheLimitFails)
{
    auto ok = readWindow(SkinTest::fixture("records/deep_ok.rec"));
    EXPECT_EQ(ok->childCount(), 1);
    // The first file stays within the nesting limit and loads; this one goes past it and must end
    // in an Err.
    Reader r(SkinTest::fixture("records/deep.rec"));
    ObjTable table;
    // The delete matters when nothing is thrown: the object read is then freed while the test
    // fails.
    EXPECT_THROW(delete readObject(r.arc, &table), Err);
}

// ---- events ----------------------------------------------------------------------------

TEST(SkinEvents, StatesRectanglesTextsAndValues)
{
    Window w;
    Widget *a = addWidget(w.top, "a", IntRect(0, 0, 9, 9));
    // Adding the widget may send events of its own; they are dropped here.
    w.client.seen.clear();
    // States 0, 1 and 2 have a code of their own, 256 plus the state, sent before the general 259.
    // State 5 sends 259 alone, and setting the same state again sends nothing, which gives 258,
    // 259, 259.
    a->setState(2, true);
    a->setState(5, true);
    a->setState(5, true);
    EXPECT_EQ(w.client.codes(), (std::vector<int32_t>{258, 259, 259}));

    w.client.seen.clear();
    // The same rectangle sends nothing. A moved corner at the same size gives 276, and a changed
    // size at the same corner gives 277.
    a->setRect(IntRect(0, 0, 9, 9), true);
    a->setRect(IntRect(5, 0, 14, 9), true);
    a->setRect(IntRect(5, 0, 20, 9), true);
    EXPECT_EQ(w.client.codes(), (std::vector<int32_t>{276, 277}));

    // Texts compare byte for byte: a change of case is a change.
    w.client.seen.clear();
    // Five calls make three events: the repeated "ok" changes nothing, and null after the empty
    // text is no change either, since an empty text already reads back as null.
    a->setText("ok", true);
    a->setText("ok", true);
    a->setText("OK", true);
    a->setText("", true);
    a->setText(nullptr, true);
    EXPECT_EQ(w.client.codes(), (std::vector<int32_t>{261, 261, 261}));
    EXPECT_EQ(a->getText(), nullptr);

    // The object's own value changed in place: no redraw, but the relations
    // run and 260 is sent.
    Widget *b = addWidget(w.top, "b", IntRect(20, 0, 29, 9));
    a->setValue(new ValueLong(1, 0, 10, 1, 10), false);
    a->relations.push_back(new Relation(Relation::ValueToText, b));
    w.top.dirty.removeAll();
    w.client.seen.clear();
    // The value is changed behind the widget's back and then passed in as the pointer it already
    // holds. setValue therefore can't tell from the pointer that nothing changed, and it must not
    // free the value it is given.
    static_cast<ValueLong *>(a->getValue())->value = 7;
    a->setValue(a->getValue(), true);
    EXPECT_EQ(w.top.dirty.count, 1); // b's text changed, a did not redraw
    EXPECT_EQ(w.top.dirty[0], IntRect(20, 0, 29, 9));
    EXPECT_STREQ(b->getText(), "7");
    // The relation runs before the widget's own event: 7 is written into b as text, which sends
    // 261, and then a sends 260.
    EXPECT_EQ(w.client.seen, (std::vector<Seen>{{"top", 261, "b"}, {"top", 260, "a"}}));
}

TEST(SkinEvents, RelationsBothWaysDoNotLoop)
{
    Window w;
    Widget *spin = addWidget(w.top, "spin", IntRect(0, 0, 9, 9));
    Widget *field = addWidget(w.top, "field", IntRect(20, 0, 29, 9));
    spin->setValue(new ValueLong(0, 0, 100, 1, 10), false);
    field->setValue(new ValueLong(0, 0, 100, 1, 10), false);
    // The two relations form a ring: the spin's value writes the field's text, and the field's
    // text writes the spin's value.
    spin->relations.push_back(new Relation(Relation::ValueToText, field));
    field->relations.push_back(new Relation(Relation::TextToValue, spin));
    w.client.seen.clear();
    spin->setValueLong(42, true);
    EXPECT_STREQ(field->getText(), "42");
    EXPECT_EQ(spin->getValueLong(), 42);
    // One 261 and one 260: when the 42 comes back from the field, it starts no second round and
    // sends no second 260.
    EXPECT_EQ(w.client.seen, (std::vector<Seen>{{"top", 261, "field"}, {"top", 260, "spin"}}));
    // The same ring entered from the other side: the text "50" becomes the value 50.
    field->setText("50", true);
    EXPECT_EQ(spin->getValueLong(), 50);
}

TEST(SkinEvents, EachClientOnThePathSeesTheEventOnce)
{
    Window w;
    auto *inner = new Component(nullptr, nullptr, IntRect(10, 10, 99, 59), nullptr);
    inner->name.set("inner");
    Recorder innerClient;
    inner->setComponentInfo(&innerClient, false);
    w.top.addChild(inner);
    Widget *a = addWidget(*inner, "a", IntRect(0, 0, 9, 9));
    w.client.seen.clear();
    // The event travels from the widget through inner to top. Both clients get the same two codes,
    // each under the name of its own component.
    a->setState(1, true);
    EXPECT_EQ(innerClient.seen, (std::vector<Seen>{{"inner", 257, "a"}, {"inner", 259, "a"}}));
    EXPECT_EQ(w.client.seen, (std::vector<Seen>{{"top", 257, "a"}, {"top", 259, "a"}}));

    // An event target takes the events instead of the parent.
    w.client.seen.clear();
    innerClient.seen.clear();
    // The target is a component that is also on the parent path. inner is passed by, and top must
    // not get the events twice: 256 and 259 make two entries, not four.
    a->setEventTarget(&w.top);
    a->setState(0, true);
    EXPECT_TRUE(innerClient.seen.empty());
    EXPECT_EQ(w.client.seen.size(), 2u);
}

// ---- handlers, searches and groups ------------------------------------------------------

TEST(SkinHandlers, SearchOrder)
{
    // o with template t inside parent p inside top; t's parent tp is a
    // tree of its own (as a template of the bank is).
    auto run = [](int have) {
        // Bit i of the mask gives owner i a matching script. The result is the index of the owner
        // whose script was found, 5 for the global one and -1 for none. The objects are new in
        // each run, so no script is left from an earlier case.
        Window w;
        Component tpTree(nullptr, nullptr, IntRect(0, 0, 9, 9), nullptr);
        Component *tp = &tpTree;
        // t belongs to tpTree, outside the window, so tp can be reached from o just through the
        // template.
        Widget *t = addWidget(*tp, "t", IntRect(0, 0, 1, 1));
        auto *p = new Component(nullptr, nullptr, IntRect(0, 0, 50, 50), nullptr);
        w.top.addChild(p);
        auto *o = new Widget("o", nullptr, IntRect(0, 0, 5, 5), t);
        p->addChild(o);
        // The order of this array is the expected order of the search, so a case's result can be
        // read as the first set bit of its mask.
        Obj *owners[] = {o, t, tp, p, &w.top};
        Script *made[5] = {};
        for (int i = 0; i < 5; ++i)
            if (have & (1 << i)) {
                made[i] = new Script(2, "Up", "");
                owners[i]->handlers.scripts.append(made[i]);
            }
        // The global script is there in every case, so a search that skipped a nearer owner would
        // return 5 and not null.
        Script *global = new Script(2, "Up", "");
        globalHandlers.scripts.append(global);
        Script *found = o->runHandler("Up", 2);
        int which = -1;
        for (int i = 0; i < 5; ++i)
            if (found && found == made[i])
                which = i;
        if (found == global)
            which = 5;
        // The global handlers are shared by the whole program, so the script must go before the
        // next case. The pointers are compared before this, while the script still exists.
        globalHandlers.clear();
        return which;
    };
    const struct {
        // Each case drops the lowest bit that is still set: 0x1C is 11100 in binary, so owners 2,
        // 3 and 4 have a script and 2 must win.
        int have;
        int found;
    } cases[] = {
        {0x1F, 0}, // own first
        {0x1E, 1}, // the template
        {0x1C, 2}, // the template's parent, before the object's parent
        {0x18, 3}, // the parent
        {0x10, 4}, // the parent's parent
        {0x00, 5}, // the global handlers
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(c.have), c.found) << std::hex << c.have;

    // A kind or name that differs is no match; a template chain that loops
    // ends.
    Window w;
    Widget *a = addWidget(w.top, "a", IntRect(0, 0, 1, 1));
    // Two near misses: the right name with kind 1, and the right kind with the name in lower case.
    // The null result also relies on the global handlers having been cleared above.
    a->handlers.scripts.append(new Script(1, "Up", ""));
    a->handlers.scripts.append(new Script(2, "up", ""));
    EXPECT_EQ(a->runHandler("Up", 2), nullptr);
    Widget *b = addWidget(w.top, "b", IntRect(0, 0, 1, 1));
    // loop2 has loop1 as its template, and loop1 has b, so the root is found two steps on.
    Widget loop1("l1", nullptr, IntRect(), b), loop2("l2", nullptr, IntRect(), &loop1);
    EXPECT_EQ(loop2.templateRoot(), b);
    EXPECT_EQ(loop2.runHandler("Up", 2), nullptr);
}

TEST(SkinGroups, RadioIdsAndSearchesIntoTabs)
{
    Window w;
    Widget *buttons[4];
    // The ids run from 1 to 4 in group 7, so buttons[2] is the one with id 3.
    for (int i = 0; i < 4; ++i)
        buttons[i] = addWidget(w.top, ("r" + std::to_string(i + 1)).c_str(), IntRect(i * 10, 0, i * 10 + 9, 9), i + 1, 7);
    // r1 starts in the on state 1, and r3 in a state that is neither on nor off.
    buttons[0]->setState(1, false);
    buttons[2]->setState(2, false);
    w.client.seen.clear();
    // The arguments are the id to switch on, the group, the on state, the off state and whether to
    // send events. r1 goes from 1 to 0 and r3 from 2 to 1; r2 and r4 are at 0 already and stay
    // silent.
    w.top.setRadioID(3, 7, 1, 0, true);
    const int32_t states[] = {0, 0, 1, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(buttons[i]->getState(), states[i]) << i;
    EXPECT_EQ(w.client.seen,
              (std::vector<Seen>{{"top", 256, "r1"}, {"top", 259, "r1"}, {"top", 257, "r3"}, {"top", 259, "r3"}}));
    EXPECT_EQ(w.top.getRadioID(7, 1), 3);
    buttons[1]->setState(2, false);
    // An off state of -1 sets the chosen button and touches no other, so r3 stays in state 1
    // beside r1.
    w.top.setRadioID(1, 7, 1, -1, false);
    EXPECT_EQ(buttons[1]->getState(), 2); // off state -1 keeps theirs
    EXPECT_EQ(buttons[2]->getState(), 1);
    EXPECT_EQ(w.top.getRadioID(9, 1), -1);

    // Inside tab pages, whichever page is in front.
    auto *page1 = new ObjTab(nullptr, nullptr, IntRect(0, 20, 99, 99), nullptr);
    auto *page2 = new ObjTab(nullptr, nullptr, IntRect(0, 20, 99, 99), nullptr);
    page1->setGroupID(3);
    page2->setGroupID(3);
    w.top.addChild(page1);
    w.top.addChild(page2);
    // The page added last is in front, so this widget sits on the page behind. A name search must
    // find it there as well as after the pages change places.
    Widget *okOnBack = addWidget(*page1, "ok", IntRect(0, 0, 9, 9), 40, 8);
    EXPECT_EQ(page2->getState(), 1);
    EXPECT_EQ(w.top.findObj("ok"), okOnBack);
    // Bringing one page to the front sends the other page of its group to state 0.
    page1->setState(1, true);
    EXPECT_EQ(page1->getState(), 1);
    EXPECT_EQ(page2->getState(), 0);
    EXPECT_EQ(w.top.findObj("ok"), okOnBack);
    EXPECT_EQ(w.top.findObjById(40, 8), okOnBack);
    EXPECT_EQ(w.top.findObj("missing"), nullptr);
    EXPECT_EQ(w.top.findObj(nullptr), nullptr);
    std::vector<Obj *> group;
    w.top.collectGroup(8, group);
    EXPECT_EQ(group, (std::vector<Obj *>{okOnBack}));
    // The vector still holds the widget of the last search, but the result has the two pages
    // alone, so collectGroup empties its output first.
    w.top.collectGroup(3, group);
    EXPECT_EQ(group, (std::vector<Obj *>{page1, page2}));
}

TEST(SkinGroups, AddRemoveAndLayout)
{
    Window w;
    Widget *a = addWidget(w.top, "a", IntRect(0, 0, 9, 9));
    // A second adding of the same child and a null child are both refused with -1, and the count
    // stays at 1.
    EXPECT_EQ(w.top.addChild(a), -1);
    EXPECT_EQ(w.top.addChild(nullptr), -1);
    EXPECT_EQ(w.top.childCount(), 1);

    // The component now refers to the child in three ways: as focus, as capture and as the object
    // under the mouse.
    w.top.setFocusObj(a, true);
    w.top.setCaptureObj(a);
    w.top.mouseMove(Obj::Point(2, 2));
    EXPECT_EQ(w.top.hoverObj(), a);
    // Removing the child has to clear these three and its parent pointer, as they would otherwise
    // point to a deleted object after the delete below.
    w.top.removeChild(a);
    EXPECT_EQ(w.top.getFocusObj(), nullptr);
    EXPECT_EQ(w.top.captureObj(), nullptr);
    EXPECT_EQ(w.top.hoverObj(), nullptr);
    EXPECT_EQ(a->parent(), nullptr);
    // removeChild gives the object back to the caller, who has to delete it.
    delete a;

    // Anchors: 0x02 | 0x08 keeps the distances to the right and bottom;
    // 0x10 and 0x20 place by the factors.
    Widget *kept = addWidget(w.top, "kept", IntRect(150, 80, 189, 89));
    // The left top corner has the same flags as the right bottom one, so the widget moves with the
    // window's corner and keeps its size.
    kept->anchorLeftTop = 0x0A;
    kept->anchorRightBottom = 0x0A;
    Widget *prop = addWidget(w.top, "prop", IntRect(0, 0, 1, 1));
    prop->anchorLeftTop = 0x30;
    prop->anchorRightBottom = 0x30;
    prop->factors[0] = 0.25f;
    prop->factors[1] = 0.5f;
    prop->factors[2] = 0.75f;
    prop->factors[3] = 1.0f;
    // The offsets are added to the scaled edges. The -1 turns a position just past the area into
    // the last pixel inside it.
    prop->offsets[2] = -1;
    prop->offsets[3] = -1;
    // The window grows from 200 x 100 to 400 x 200. kept moves by 200 and 100, so its left edge
    // goes from 150 to 350. For prop the left edge is 0.25 * 400 = 100, the right 0.75 * 400 - 1 =
    // 299 and the bottom 1.0 * 200 - 1 = 199.
    w.top.setRect(IntRect(0, 0, 399, 199), false);
    EXPECT_EQ(kept->getRect(), IntRect(350, 180, 389, 189));
    EXPECT_EQ(prop->getRect(), IntRect(100, 100, 299, 199));
}

// ---- the dirty list ---------------------------------------------------------------------

TEST(SkinDirty, QueuedAreasMerge)
{
    Window w;
    w.top.invalidateRect(IntRect(0, 0, 9, 9));
    // Overlapping areas become the one rectangle that encloses both, including corners neither of
    // them covered.
    w.top.invalidateRect(IntRect(5, 5, 20, 20));
    ASSERT_EQ(w.top.dirty.count, 1);
    EXPECT_EQ(w.top.dirty[0], IntRect(0, 0, 20, 20));
    w.top.dirty.removeAll();
    w.top.invalidateRect(IntRect(0, 0, 9, 9));
    // Columns 9 and 10 are neighbours without a common pixel, so the two areas stay apart.
    w.top.invalidateRect(IntRect(10, 0, 19, 9));
    EXPECT_EQ(w.top.dirty.count, 2);
    // This area overlaps both entries, so merging it with the first is not enough: the result has
    // to take in the second too and leave one entry.
    w.top.invalidateRect(IntRect(8, 5, 12, 6));
    ASSERT_EQ(w.top.dirty.count, 1);
    EXPECT_EQ(w.top.dirty[0], IntRect(0, 0, 19, 9));
    // An empty rectangle adds no entry.
    w.top.invalidateRect(IntRect());
    EXPECT_EQ(w.top.dirty.count, 1);

    // A nested component passes its areas up moved by its corner; hidden
    // objects ask for nothing.
    w.top.dirty.removeAll();
    auto *inner = new Component(nullptr, nullptr, IntRect(100, 50, 150, 90), nullptr);
    w.top.addChild(inner);
    // Adding the component may queue its area, so the list is cleared again before the widget is
    // added.
    w.top.dirty.removeAll();
    Widget *x = addWidget(*inner, "x", IntRect(1, 2, 3, 4));
    ASSERT_EQ(w.top.dirty.count, 1);
    // inner's corner is (100, 50), so (1, 2, 3, 4) in its coordinates is (101, 52, 103, 54) in the
    // window's.
    EXPECT_EQ(w.top.dirty[0], IntRect(101, 52, 103, 54));
    w.top.dirty.removeAll();
    x->setVisible(false);
    x->invalidate();
    ASSERT_EQ(w.top.dirty.count, 1); // only the hiding itself
    w.top.dirty.removeAll();
    x->setText("t", false);
    EXPECT_EQ(w.top.dirty.count, 0);
}

TEST(SkinDirty, TabsInFrontAreDrawnAfterTheirGroup)
{
    Window w;
    auto *t1 = new ObjTab(nullptr, nullptr, IntRect(0, 0, 9, 9), nullptr);
    auto *t2 = new ObjTab(nullptr, nullptr, IntRect(0, 0, 9, 9), nullptr);
    t1->setGroupID(1);
    t2->setGroupID(1);
    Widget *other = addWidget(w.top, "other", IntRect(0, 0, 1, 1));
    w.top.addChild(t1);
    w.top.addChild(t2);
    // The qualified name calls the base method directly, without virtual dispatch, so an override
    // of setState in the tab class would not run.
    t1->Obj::setState(1, false);
    std::vector<Obj *> order;
    w.top.drawOrder(order);
    // In the order of adding, t2 would come last. t1 moves behind it because it is to be drawn on
    // top.
    EXPECT_EQ(order, (std::vector<Obj *>{other, t2, t1}));
}

// ---- input ------------------------------------------------------------------------------

namespace {

// A widget that records what reaches it.
class Probe : public Widget {
public:
    using Widget::Widget;
    // Calls are kept as text with the coordinates as received, which shows how the parent
    // converted them. The mouse methods then go on to the base, so events and return values stay
    // the normal ones.
    std::vector<std::string> calls;
    bool lButtonDown(Point p) override
    {
        calls.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y));
        return Widget::lButtonDown(p);
    }
    bool lButtonUp(Point p) override
    {
        calls.push_back("up " + std::to_string(p.x) + "," + std::to_string(p.y));
        return Widget::lButtonUp(p);
    }
    bool mouseMove(Point p) override
    {
        calls.push_back("move " + std::to_string(p.x) + "," + std::to_string(p.y));
        return Widget::mouseMove(p);
    }
    // Unlike the mouse methods this one does not call the base, so a key that arrives has no
    // further effect in the widget.
    void keyDown(uint32_t k) override { calls.push_back("key " + std::to_string(k)); }
};

Probe *addProbe(Component &c, const char *n, const IntRect &r)
{
    auto *p = new Probe(n, nullptr, r);
    c.addChild(p);
    return p;
}

} // namespace

TEST(SkinInput, DisabledCaptureAndPopups)
{
    Window w;
    Probe *a = addProbe(w.top, "a", IntRect(0, 0, 9, 9));
    a->setEnable(false);
    // Cleared after the disabling, so its event is not counted and the release alone must account
    // for the 513.
    w.client.seen.clear();
    EXPECT_FALSE(w.top.lButtonDown(Obj::Point(3, 3)));
    EXPECT_TRUE(a->calls.empty());
    EXPECT_TRUE(w.top.lButtonUp(Obj::Point(3, 3))); // a release still reaches it
    EXPECT_EQ(a->calls, (std::vector<std::string>{"up 3,3"}));
    EXPECT_EQ(w.client.codes(), (std::vector<int32_t>{513}));

    // A capturing child gets everything, wherever the mouse is.
    a->setEnable(true);
    a->calls.clear();
    Probe *b = addProbe(w.top, "b", IntRect(50, 0, 59, 9));
    w.top.setCaptureObj(a);
    // The point lies over b. a's corner is (0, 0), so it receives the coordinates unchanged
    // although they are outside its rectangle.
    w.top.lButtonDown(Obj::Point(55, 5));
    w.top.mouseMove(Obj::Point(56, 5));
    w.top.lButtonUp(Obj::Point(57, 5));
    EXPECT_EQ(a->calls, (std::vector<std::string>{"down 55,5", "move 56,5", "up 57,5"}));
    EXPECT_TRUE(b->calls.empty());
    EXPECT_NE(w.top.hoverObj(), b);
    // Without the release, the press meant for the popup below would go to a.
    w.top.releaseCaptureObj(a);

    // A popup takes a press anywhere and the focus stays.
    w.top.setFocusObj(b, true);
    Probe *list = addProbe(w.top, "list", IntRect(0, 20, 30, 40));
    list->popup = true;
    // The point is outside the popup's rectangle, but the popup gets it, relative to its own
    // corner (0, 20): 90 - 20 = 70.
    w.top.lButtonDown(Obj::Point(150, 90));
    EXPECT_EQ(list->calls, (std::vector<std::string>{"down 150,70"}));
    EXPECT_EQ(w.top.getFocusObj(), b);
}

TEST(SkinInput, HoverEventsInOrder)
{
    Window w;
    addProbe(w.top, "a", IntRect(0, 0, 9, 9));
    addProbe(w.top, "b", IntRect(20, 0, 29, 9));
    w.top.mouseMove(Obj::Point(5, 5));
    w.client.seen.clear();
    // The old object is told first: 263 for leaving a, then 262 for entering b, then 515 for the
    // move itself.
    w.top.mouseMove(Obj::Point(25, 5));
    EXPECT_EQ(w.client.seen, (std::vector<Seen>{{"top", 263, "a"}, {"top", 262, "b"}, {"top", 515, "b"}}));
    w.client.seen.clear();
    // Leaving the window ends the hover with 263 and enters nothing new.
    w.top.mouseLeave();
    EXPECT_EQ(w.client.seen, (std::vector<Seen>{{"top", 263, "b"}}));
}

TEST(SkinInput, TabWrapsOverFocusableEntries)
{
    Window w;
    Probe *a = addProbe(w.top, "a", IntRect(0, 0, 9, 9));
    Probe *b = addProbe(w.top, "b", IntRect(10, 0, 19, 9));
    Probe *c = addProbe(w.top, "c", IntRect(20, 0, 29, 9));
    // The casts give the list one common element type. The order of adding is the order in which
    // Tab walks: a, b, c.
    for (Obj *o : {static_cast<Obj *>(a), static_cast<Obj *>(b), static_cast<Obj *>(c)})
        w.top.addTabOrder(o);
    w.top.setFocusObj(c, true);
    // c is the last entry, so the step forward wraps round to a.
    w.top.keyDown(9);
    EXPECT_EQ(w.top.getFocusObj(), a);
    EXPECT_EQ(a->calls, (std::vector<std::string>{"key 9"})); // the newly focused object gets the Tab
    // While key 16 is down, Tab goes backwards, and from the first entry it wraps to the last. The
    // key is let go afterwards so that the next Tab goes forward again.
    w.top.keyDown(16);
    w.top.keyDown(9);
    w.top.keyUp(16);
    EXPECT_EQ(w.top.getFocusObj(), c);
    // Hidden, disabled and non-input entries are passed over.
    w.top.setFocusObj(a, true);
    b->setVisible(false);
    w.top.keyDown(9);
    EXPECT_EQ(w.top.getFocusObj(), c);
    b->setVisible(true);
    b->setEnable(false);
    // Now a takes no input and b is disabled, so the walk comes back to c, which must keep its
    // focus and stay active.
    a->setInputDevice(false);
    w.top.keyDown(9);
    EXPECT_EQ(w.top.getFocusObj(), c); // nothing else focusable
    EXPECT_TRUE(c->isActive());
}

TEST(SkinInput, FocusChainsAndTakesFocus)
{
    Window w;
    Probe *outside = addProbe(w.top, "outside", IntRect(0, 0, 9, 9));
    auto *tab = new ObjTab(nullptr, nullptr, IntRect(0, 20, 99, 99), nullptr);
    w.top.addChild(tab);
    Probe *inside = addProbe(*tab, "inside", IntRect(0, 0, 9, 9));
    w.top.setFocusObj(outside, true);
    EXPECT_TRUE(outside->isActive());
    EXPECT_TRUE(w.top.isActive());

    w.client.seen.clear();
    // The focus is set on the inner component, yet the whole path follows: the tab becomes the
    // focus of top, and the object that had the focus there loses it.
    tab->setFocusObj(inside, true);
    EXPECT_EQ(w.top.getFocusObj(), tab);
    EXPECT_EQ(tab->getFocusObj(), inside);
    EXPECT_TRUE(inside->isActive());
    EXPECT_TRUE(tab->isActive());
    EXPECT_TRUE(w.top.isActive());
    EXPECT_FALSE(outside->isActive());
    EXPECT_TRUE(inside->isActiveInTree());

    // Back outside: the tab and its focus lose theirs.
    w.top.setFocusObj(outside, true);
    EXPECT_FALSE(tab->isActive());
    EXPECT_FALSE(inside->isActive());
    EXPECT_EQ(tab->getFocusObj(), nullptr);

    Probe *shy = addProbe(w.top, "shy", IntRect(30, 0, 39, 9));
    shy->takesFocus = false;
    // With true, an object that does not take the focus is refused and the old one keeps it; with
    // false, the focus is set all the same.
    w.top.setFocusObj(shy, true);
    EXPECT_EQ(w.top.getFocusObj(), outside);
    w.top.setFocusObj(shy, false);
    EXPECT_EQ(w.top.getFocusObj(), shy);
}

TEST(SkinInput, HoverFadeRunsOnTheTick)
{
    // The variable is static so that the lambda can use it without a capture, which a plain
    // function pointer would not allow.
    static uint32_t now = 1000;
    // The tests' own clock replaces the real one, so the fade moves just when now is changed.
    setTickSource([] { return now; });
    Window w;
    Probe *a = addProbe(w.top, "a", IntRect(0, 0, 9, 9));
    a->setMouseOver(true);
    // Leaving starts the fade, but the value stays at 255 until a tick computes it.
    a->setMouseOver(false);
    EXPECT_EQ(a->hoverAlpha, 255);
    now += 375;
    w.top.tick();
    // Half of the 750 has passed: 375 * 255 / 750 is 127 in whole numbers, which leaves 128.
    EXPECT_EQ(a->hoverAlpha, 255 - 375 * 255 / 750);
    // 775 have now passed, more than the fade lasts, so the value must stop at 0 and not run below
    // it. The start time returns to 0, which marks that no fade is running.
    now += 400;
    w.top.tick();
    EXPECT_EQ(a->hoverAlpha, 0);
    EXPECT_EQ(a->hoverFadeStart, 0u);
    // The source is shared by the program, so it is reset here; later tests would otherwise read a
    // clock that stands still.
    setTickSource(nullptr);
}

// The static widgets, buttons, counters and tab pages, with a recording
// client; images are made in code.
#include "mail/skin/Animation.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/CharsetBitmap.h"
#include "mail/skin/Component.h"
#include "mail/skin/ObjBitmap.h"
#include "mail/skin/ObjButton.h"
#include "mail/skin/ObjGraphic.h"
#include "mail/skin/ObjStaticText.h"
#include "mail/skin/ObjTab.h"
#include "mail/skin/SkinClock.h"
#include "mail/skin/SkinPlane8.h"
#include "mail/skin/TextAttr.h"
#include "mail/skin/Value.h"
#include "tests/mail/skin/SkinFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FWindow;
using Point = Obj::Point;
using Px = SkinPlane8::Point;

namespace {

// One event as the client saw it. The name is held as a copy, so a record stays valid whatever
// later happens to the object.
struct Seen {
    int32_t code;
    std::string object;
    bool operator==(const Seen &o) const { return code == o.code && object == o.object; }
};
// Lets the test framework print readable lists when two sequences of events differ.
std::ostream &operator<<(std::ostream &os, const Seen &s) { return os << "{" << s.code << " " << s.object << "}"; }

class Recorder : public ComponentInfo {
public:
    std::vector<Seen> seen;
    std::vector<std::string> frames;
    void onEvent(Component *, int32_t code, int32_t, int32_t, Obj *o, intptr_t, intptr_t) override
    {
        // Idle, pointer and button events depend on how a test moves the mouse. Dropping them lets
        // the tests compare complete lists of the events that remain.
        if (code == EvIdle || code == EvMouseMove || code == EvLButtonDown || code == EvLButtonUp ||
            code == EvMouseEnter || code == EvMouseLeave)
            return;
        // An event without an object is recorded with an empty name.
        seen.push_back({code, o ? o->name.c_str() : ""});
    }
    // For tests in which the order of the events matters but not their sender.
    std::vector<int32_t> codes() const
    {
        std::vector<int32_t> out;
        for (const Seen &s : seen)
            out.push_back(s.code);
        return out;
    }
};

// The top component that takes the frame calls.
class Top : public Component {
public:
    Recorder client;
    std::vector<std::string> frameCalls;
    // The recorder is a member and therefore already constructed when the constructor's body
    // installs it.
    Top() : Component(nullptr, nullptr, IntRect(0, 0, 299, 199), nullptr) { setComponentInfo(&client, false); }
    void frameButtonUp(int32_t role, Obj *, Point) override { frameCalls.push_back("up " + std::to_string(role)); }
    void frameButtonDown(int32_t role, Obj *, Point) override { frameCalls.push_back("down " + std::to_string(role)); }
};

// A solid image of w × h in one grey with an optional transparent column.
Bitmap *solid(int w, int h, uint8_t grey, int clearColumn = -1)
{
    auto *b = new Bitmap;
    b->width = w;
    b->height = h;
    b->planes.reset(3, w, h);
    // One value per plane gives the whole image its grey; no pixels are written.
    for (int i = 0; i < 3; ++i)
        b->planes[i].value = grey;
    b->mask = SkinPlane8(w, h, 255);
    // The default of -1 means no transparent column. The rectangle includes its last row, hence h
    // - 1.
    if (clearColumn >= 0)
        b->mask.fillRect(IntRect(clearColumn, 0, clearColumn, h - 1), 0, 255);
    b->drawMode = 1;
    return b;
}

// A blank target: the tests rely on 0 wherever nothing has been drawn.
SkinPlaneSet screen(int w, int h)
{
    SkinPlaneSet s;
    s.reset(3, w, h);
    return s;
}

} // namespace

TEST(SkinGraphicWidget, ShapesAndColours)
{
    // Planes and mask are made anew for each drawing, so that nothing left from the previous one
    // can satisfy a check.
    auto drawn = [](ObjGraphic &g, int w, int h, SkinPlaneSet &p, SkinPlane8 &m) {
        p = screen(w, h);
        m = SkinPlane8(w, h, 0);
        g.draw(Point(0, 0), p, m);
    };
    SkinPlaneSet p;
    SkinPlane8 m;
    // A gradient spreads over the height less one, which is 0 here. This is the case that would
    // divide by zero if it were not treated separately.
    ObjGraphic g(nullptr, nullptr, IntRect(0, 0, 9, 0));
    g.color1 = WRGBColor(0x1000, 0x2000, 0x3000, 0xFFFF);
    g.color2 = WRGBColor(0xF000, 0xF000, 0xF000, 0xFFFF);
    g.colorMode = ObjGraphic::Vertical;
    drawn(g, 10, 1, p, m); // one pixel high: colour 1 alone
    // Colours have 16 bits per channel and planes 8, so the high byte is what arrives: 0x1000
    // becomes 0x10.
    EXPECT_EQ(p[0].getValue(Px(5, 0)), 0x10);
    // The same edge case in the other direction, one pixel wide, read this time from the blue
    // plane.
    g.setRect(IntRect(0, 0, 0, 9), false);
    g.colorMode = ObjGraphic::Horizontal;
    drawn(g, 1, 10, p, m);
    EXPECT_EQ(p[2].getValue(Px(0, 5)), 0x30);
    g.setRect(IntRect(0, 0, 3, 5), false);
    g.colorMode = ObjGraphic::Vertical;
    drawn(g, 4, 6, p, m);
    // Six rows make five steps. Row 1 is 16 + 224 / 5 = 60, cut down from 60.8, and row 5 reaches
    // colour 2 exactly with 240.
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(p[0].getValue(Px(1, y)), 0x10 + y * (0xF0 - 0x10) / 5) << y;
    g.colorMode = 3;
    drawn(g, 4, 6, p, m);
    EXPECT_EQ(p[1].getValue(Px(2, 2)), 0);
    // The mask is set although the colour is 0, so this mode paints black and does not leave the
    // pixels out.
    EXPECT_EQ(m.getValue(Px(2, 2)), 255);

    // The line on 10 x 4 whatever the opacity.
    ObjGraphic line(nullptr, nullptr, IntRect(0, 0, 9, 3));
    line.shape = 3;
    // With an opacity of 0 a filled shape would leave no trace, but the line must still appear in
    // full.
    line.fillOpacity = 0;
    drawn(line, 10, 4, p, m);
    int set = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) {
            // One pixel in each column, stepping down the four rows: columns 0 to 2 are on row 0,
            // 3 and 4 on row 1, 5 to 7 on row 2, 8 and 9 on row 3. That makes the ten pixels
            // counted below.
            const bool on = y == x * 4 / 10;
            EXPECT_EQ(m.getValue(Px(x, y)), on ? 255 : 0) << x << "," << y;
            set += on;
        }
    EXPECT_EQ(set, 10);

    ObjGraphic ellipse(nullptr, nullptr, IntRect(0, 0, 9, 9));
    // Without a point count the number of corners follows from the size. An explicit pointCount
    // replaces it, as the 5 below shows.
    EXPECT_EQ(ellipse.ellipsePolygon(10, 10).count, 16);
    EXPECT_EQ(ellipse.ellipsePolygon(100, 40).count, 80);
    ellipse.pointCount = 5;
    EXPECT_EQ(ellipse.ellipsePolygon(100, 40).count, 5);

    // A frame thicker than half its size clears the swapped inner corners.
    ObjGraphic frame(nullptr, nullptr, IntRect(0, 0, 9, 9));
    frame.shape = ObjGraphic::Frame;
    // The inner rectangle would run from 0 + 7 = 7 to 9 - 7 = 2. Swapped, it covers 2 to 7, so
    // those pixels are cleared while 1 and 8 still belong to the frame.
    frame.lineWidth = 7;
    drawn(frame, 10, 10, p, m);
    EXPECT_EQ(m.getValue(Px(2, 2)), 0);
    EXPECT_EQ(m.getValue(Px(7, 7)), 0);
    EXPECT_EQ(m.getValue(Px(1, 1)), 255);
    EXPECT_EQ(m.getValue(Px(8, 8)), 255);

    // Colours from bytes; every set invalidates.
    Top top;
    auto *shape = new ObjGraphic(nullptr, nullptr, IntRect(0, 0, 9, 9));
    top.addChild(shape);
    // Adding the child may itself invalidate, so the list is emptied to count the colour change
    // alone.
    top.dirty.removeAll();
    // A byte is spread over 16 bits by repeating it: 128 is 0x80 and becomes 0x8080, and 255
    // becomes 0xFFFF.
    shape->setColor1(255, 0, 128);
    EXPECT_EQ(shape->color1.red, 0xFFFF);
    EXPECT_EQ(shape->color1.green, 0);
    EXPECT_EQ(shape->color1.blue, 0x8080);
    EXPECT_EQ(shape->color1.extra, 0xFFFF);
    EXPECT_EQ(top.dirty.count, 1);
    // Only the low byte of an argument counts, and that of 256 is 0.
    shape->setColor1(256, 0, 0);
    EXPECT_EQ(shape->color1.red, 0);
    EXPECT_FALSE(shape->hasHoverLook());
}

TEST(SkinBitmapWidget, PlacementAndAnimation)
{
    // Layout 3 with an image larger than the rectangle: negative offsets,
    // clipped by the target.
    std::unique_ptr<Bitmap> big(solid(20, 10, 200));
    ObjBitmap b(nullptr, nullptr, IntRect(5, 5, 14, 9));
    b.image.set(big.get());
    b.layout = ObjBitmap::NaturalCentred;
    SkinPlaneSet p = screen(30, 20);
    SkinPlane8 m(30, 20, 0);
    b.draw(Point(0, 0), p, m);
    // x = 5 + (9 - 20 + 1) / 2 = 0, y = 5 + (4 - 10 + 1) / 2 = 3.
    EXPECT_EQ(m.getValue(Px(0, 4)), 255);
    // The image is 20 wide and placed at 0, so 19 is its last column. It is drawn well outside the
    // widget's own rectangle of 5 to 14, since only the target clips it.
    EXPECT_EQ(m.getValue(Px(19, 4)), 255);
    EXPECT_EQ(m.getValue(Px(20, 4)), 0);
    // The halving rounds towards zero: -5 / 2 is -2, which puts the top at row 3. Rounding down
    // would give -3 and fill row 2 as well.
    EXPECT_EQ(m.getValue(Px(5, 2)), 0);
    EXPECT_EQ(p[0].getValue(Px(10, 7)), 200);

    // An animation's frame change invalidates on the tick.
    static uint32_t now = 1000;
    // The time is a static variable, so the lambda needs no capture to read it.
    setTickSource([] { return now; });
    std::unique_ptr<Bitmap> f0(solid(2, 2, 10)), f1(solid(2, 2, 20));
    // Lives on the stack and is declared before the top component, so it outlasts the widget that
    // shows it.
    Animation anim(0);
    anim.frames.resize(2);
    anim.frames[0].image.set(f0.get());
    anim.frames[1].image.set(f1.get());
    Top top;
    auto *shown = new ObjBitmap(nullptr, nullptr, IntRect(0, 0, 1, 1));
    shown->image.set(&anim);
    top.addChild(shown);
    // This first tick lets the animation start at the current time. What it invalidates is
    // discarded before the measurement.
    top.tick();
    top.dirty.removeAll();
    // The frames keep the delay they were constructed with, and 300 is enough to reach the next
    // one.
    now += 300;
    top.tick();
    EXPECT_EQ(top.dirty.count, 1);
    top.dirty.removeAll();
    // The clock has not moved since the last tick, so the frame is the same and nothing may be
    // invalidated.
    top.tick();
    EXPECT_EQ(top.dirty.count, 0);
    setTickSource(nullptr);
}

TEST(SkinStaticText, BackgroundsAttributesAndAlignment)
{
    SkinTest::GlyphScope glyphs;
    std::unique_ptr<Bitmap> bg(solid(4, 4, 90));
    bg->drawMode = 8; // tiled over the rectangle
    ObjStaticText templ(nullptr, nullptr, IntRect(0, 0, 9, 9), nullptr);
    templ.background.set(bg.get());
    templ.textAttr.reset(new TextAttr);
    templ.disabledTextAttr.reset(new TextAttr);
    // Red only, so the plane of red shows the text at 255 while the plane of green shows the
    // background.
    templ.disabledTextAttr->colour = WRGBColor(0xFF00, 0, 0, 0xFFFF);
    templ.hAlign = ObjStaticText::Right;

    Top top;
    // The eight characters come to 48 pixels, 6 apiece, in a box 20 wide.
    auto *t = new ObjStaticText(&templ, nullptr, IntRect(10, 10, 29, 29), "abcdefgh"); // 48 wide
    // Keeps the text on one line; the placement below needs the full width of 48.
    t->multiLine = false;
    top.addChild(t);
    t->setEnable(false);
    SkinPlaneSet p = screen(80, 40);
    SkinPlane8 m(80, 40, 0);
    t->draw(Point(0, 0), p, m);
    // The template has no disabled background: the normal one.
    EXPECT_EQ(p[1].getValue(Px(12, 25)), 90);
    // Right-aligned and wider than the box: its lines, drawn into planes of
    // the box's size, are placed from A.right - W = 29 - 48 = -19, so the
    // box's width of text ends at x = 0.
    EXPECT_EQ(p[0].getValue(Px(0, 12)), 255);
    EXPECT_EQ(p[0].getValue(Px(1, 12)), 0);
    EXPECT_EQ(p[0].getValue(Px(12, 12)), 90);

    // Without a text only the background.
    auto *empty = new ObjStaticText(&templ, nullptr, IntRect(40, 10, 49, 19), nullptr);
    top.addChild(empty);
    SkinPlaneSet q = screen(80, 40);
    SkinPlane8 qm(80, 40, 0);
    empty->draw(Point(0, 0), q, qm);
    EXPECT_EQ(qm.getValue(Px(45, 15)), 255);
    EXPECT_EQ(q[1].getValue(Px(45, 15)), 90);
    EXPECT_FALSE(empty->hasHoverLook());
}

TEST(SkinButtons, ClickModes)
{
    Top top;
    auto *b = new ObjButton(nullptr, nullptr, nullptr, 0);
    b->name.set("b");
    b->setRect(IntRect(0, 0, 19, 9), false);
    b->clickMode = 0;
    top.addChild(b);
    // Presses and releases one pixel inside the top left corner. It takes the object's rectangle
    // as coordinates in the top component, so it suits direct children of top placed by their own
    // rectangle.
    auto click = [&](Obj *o) {
        const IntRect r = o->getRect();
        top.lButtonDown(Point(r.left + 1, r.top + 1));
        top.lButtonUp(Point(r.left + 1, r.top + 1));
    };
    click(b);
    // 257 is the change to state 1, 259 the change of state as such, and 275 the click, which
    // comes last.
    EXPECT_EQ(top.client.codes(), (std::vector<int32_t>{257, 259, 275}));
    top.client.seen.clear();
    click(b);
    // Mode 0 does not toggle. A button already on is put to 0 and then to 1 again, so each of the
    // two changes sends its pair before the click.
    EXPECT_EQ(top.client.codes(), (std::vector<int32_t>{256, 259, 257, 259, 275}));

    // Mode 2 cycles 0, 1, 2, 0; mode 3 with three state images 0 to 3.
    b->setState(0, false);
    b->clickMode = 2;
    std::vector<int32_t> states;
    for (int i = 0; i < 4; ++i) {
        click(b);
        states.push_back(b->getState());
    }
    EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 0, 1}));
    std::unique_ptr<Bitmap> i0(solid(20, 10, 10)), i1(solid(20, 10, 20)), i2(solid(20, 10, 30));
    // In mode 3 the number of state images sets the length of the cycle: three images give the
    // states 0 to 3, one more than there are images.
    b->stateImages.resize(3);
    b->stateImages[0].set(i0.get());
    b->stateImages[1].set(i1.get());
    b->stateImages[2].set(i2.get());
    b->setState(0, false);
    b->clickMode = 3;
    states.clear();
    for (int i = 0; i < 5; ++i) {
        click(b);
        states.push_back(b->getState());
    }
    EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 3, 0, 1}));
    // State 3 lies past the last image index, 2, so it has no image of its own and the drawing
    // must fall back.
    b->setState(3, false);
    EXPECT_EQ(b->stateImage(3), nullptr);
    SkinPlaneSet p = screen(30, 20);
    SkinPlane8 m(30, 20, 0);
    b->draw(Point(0, 0), p, m);
    EXPECT_EQ(p[0].getValue(Px(5, 5)), 10); // state 3 draws state image 0

    // Radio buttons, also inside a tab; mode 5 clears itself.
    auto *r1 = new ObjButton(nullptr, nullptr, nullptr, 0);
    auto *r2 = new ObjButton(nullptr, nullptr, nullptr, 0);
    r1->name.set("r1");
    r2->name.set("r2");
    r1->setRect(IntRect(0, 20, 9, 29), false);
    r1->clickMode = r2->clickMode = 4;
    // Both buttons are in group 5 but have different parents, one in top and one in the tab. The
    // group has to be found across that border.
    r1->setGroupID(5);
    r2->setGroupID(5);
    top.addChild(r1);
    auto *tab = new ObjTab(nullptr, nullptr, IntRect(100, 0, 199, 99), nullptr);
    top.addChild(tab);
    r2->setRect(IntRect(0, 40, 9, 49), false);
    tab->addChild(r2);
    // The qualified call runs the base class version directly, without anything the button adds to
    // a change of state. That sets up r2 as on before r1 is clicked.
    r2->Obj::setState(1, false);
    click(r1);
    EXPECT_EQ(r1->getState(), 1);
    EXPECT_EQ(r2->getState(), 0);
    click(r1);
    EXPECT_EQ(r1->getState(), 1); // mode 4 stays on
    r1->clickMode = 5;
    click(r1);
    EXPECT_EQ(r1->getState(), 0);
}

TEST(SkinButtons, PressesRolesKeysAndShapes)
{
    Top top;
    auto *b = new ObjButton(nullptr, nullptr, nullptr, 0);
    b->name.set("b");
    b->setRect(IntRect(0, 0, 19, 9), false);
    top.addChild(b);
    // Pressed, moved out, released outside: no click.
    top.mouseMove(Point(5, 5));
    top.lButtonDown(Point(5, 5));
    EXPECT_TRUE(b->isPressed());
    // Leaving the button ends its pressed look while the mouse button is still down.
    top.mouseMove(Point(100, 100));
    EXPECT_FALSE(b->isPressed());
    // Cleared just before the release, so the empty list below speaks for the release alone. The
    // recorder leaves out the mouse events themselves.
    top.client.seen.clear();
    top.lButtonUp(Point(100, 100));
    EXPECT_TRUE(top.client.seen.empty());

    // A template root that is no input device never presses.
    ObjButton deaf(nullptr, nullptr, nullptr, 0);
    // The flag is set on the template and never on the copy, so the copy has to take it from
    // there.
    deaf.setInputDevice(false);
    auto *copy = new ObjButton(&deaf, nullptr, nullptr, 0);
    copy->setRect(IntRect(30, 0, 49, 9), false);
    top.addChild(copy);
    top.lButtonDown(Point(35, 5));
    EXPECT_FALSE(copy->isPressed());
    top.lButtonUp(Point(35, 5));
    EXPECT_EQ(top.client.seen, (std::vector<Seen>{}));

    // Frame roles report up, then send their events.
    const struct {
        int32_t role, code;
    } roles[] = {{11, 270}, {2, 271}, {13, 272}, {14, 273}, {12, 274}};
    for (const auto &r : roles) {
        b->frameRole = r.role;
        top.client.seen.clear();
        top.frameCalls.clear();
        top.lButtonDown(Point(5, 5));
        top.lButtonUp(Point(5, 5));
        // One down call and one up call per click, in that order, with the role passed on
        // unchanged.
        EXPECT_EQ(top.frameCalls, (std::vector<std::string>{"down " + std::to_string(r.role), "up " + std::to_string(r.role)}));
        EXPECT_EQ(top.client.codes().back(), r.code) << r.role;
    }
    b->frameRole = 0;

    // Enter down and up clicks the focused button.
    top.setFocusObj(b, true);
    b->setState(0, false);
    top.client.seen.clear();
    top.keyDown(13);
    top.keyUp(13);
    // Without a click mode (255, no template) the state stays: only 275,
    // between the keys' own events.
    EXPECT_EQ(top.client.codes(), (std::vector<int32_t>{267, 275, 268}));
    b->clickMode = 1;
    top.client.seen.clear();
    top.keyDown(13);
    top.keyUp(13);
    // Mode 1 turns the state from 0 to 1, so the pair 257 and 259 comes before the click. All of
    // it falls between the key down, 267, and the key up, 268.
    EXPECT_EQ(top.client.codes(), (std::vector<int32_t>{267, 257, 259, 275, 268}));

    // The combined transform: mirrors exclusive-or, turns added.
    ObjButton templ(nullptr, nullptr, nullptr, 4 | 3);
    ObjButton part(&templ, nullptr, nullptr, 4 | 8 | 2);
    EXPECT_EQ(part.combinedTransform(), 8u | 1u);

    // A shaped hit: a pixel whose mask is 16 or less is no hit; 770 carries
    // the mask.
    std::unique_ptr<Bitmap> shape(solid(20, 10, 50, 3));
    auto *s = new ObjButton(nullptr, nullptr, nullptr, 0);
    s->name.set("s");
    s->setRect(IntRect(0, 20, 19, 29), false);
    s->shapedHit = true;
    s->stateImages.resize(1);
    s->stateImages[0].set(shape.get());
    top.addChild(s);
    top.client.seen.clear();
    EXPECT_TRUE(s->hitTest(Point(2, 22)));
    EXPECT_FALSE(s->hitTest(Point(3, 22)));
    // Two hit tests but a single event: the mask is made once and then used again.
    EXPECT_EQ(top.client.codes(), (std::vector<int32_t>{770}));
    // One bit per pixel, with rows filled up to whole bytes: 20 pixels need 3 bytes, and there are
    // 10 rows.
    ASSERT_EQ(s->hitMask().size(), 3u * 10);
    // The leftmost pixel is the highest bit, so the clear column 3 is the bit 0x10, and 0xFF -
    // 0x10 = 0xEF.
    EXPECT_EQ(s->hitMask()[0], 0xEF);
}

TEST(SkinCounter, DigitsAndPads)
{
    std::unique_ptr<Bitmap> zero(solid(3, 5, 40)), seven(solid(4, 5, 70));
    CharsetBitmap chars;
    // Images are found by character code: 0x30 is the digit 0 and 0x37 the digit 7.
    chars.images[0x30].set(zero.get());
    chars.images[0x37].set(seven.get());
    ObjCounter c(nullptr, nullptr, IntRect(2, 1, 40, 10));
    c.charset.set(&chars);
    c.setValue(new ValueLong(7, 0, 9999, 1, 10), false);
    c.minDigits = 4;
    c.zeroPad = true;
    EXPECT_EQ(c.shownText(), "0007");
    SkinPlaneSet p = screen(50, 12);
    SkinPlane8 m(50, 12, 0);
    c.draw(Point(0, 0), p, m);
    // Characters follow one another by their own widths from the left edge at 2. The three zeros,
    // 3 wide, fill 2 to 10, the 7 is 4 wide and fills 11 to 14, and 15 is untouched.
    EXPECT_EQ(p[0].getValue(Px(2, 1)), 40);
    EXPECT_EQ(p[0].getValue(Px(10, 1)), 40);
    EXPECT_EQ(p[0].getValue(Px(11, 1)), 70);
    EXPECT_EQ(p[0].getValue(Px(14, 1)), 70);
    EXPECT_EQ(p[0].getValue(Px(15, 1)), 0);

    c.zeroPad = false;
    // The minimum of four digits has no effect unless one of the two pads is on.
    EXPECT_EQ(c.shownText(), "7");
    c.spacePad = true;
    EXPECT_EQ(c.shownText(), "   7");
    // A space has no image: no gap, the 7 at the content's left.
    SkinPlaneSet q = screen(50, 12);
    SkinPlane8 qm(50, 12, 0);
    c.draw(Point(0, 0), q, qm);
    EXPECT_EQ(q[0].getValue(Px(2, 1)), 70);
}

namespace {

// Three pages of group 9 with ids 1, 2, 3 and head lengths 40, 50, 60 on
// the top side, heads 12 high.
struct Tabs {
    Top top;
    ObjTab *pages[3];
    explicit Tabs(int32_t side = ObjTab::Top)
    {
        const int lengths[3] = {40, 50, 60};
        for (int i = 0; i < 3; ++i) {
            pages[i] = new ObjTab(nullptr, nullptr, IntRect(0, 0, 199, 99), nullptr);
            pages[i]->name.set(("p" + std::to_string(i + 1)).c_str());
            // The ids run from 1 in the order of adding. The arrow keys go by id, and group 9 ties
            // the pages together.
            pages[i]->setID(i + 1);
            pages[i]->setGroupID(9);
            pages[i]->headLength = lengths[i];
            pages[i]->headThickness = 12;
            pages[i]->side = side;
            top.addChild(pages[i]);
        }
    }
};

} // namespace

TEST(SkinTabs, FrontHeadsAndArrows)
{
    Tabs t;
    EXPECT_EQ(t.pages[2]->getState(), 1); // none in state 1: the last
    EXPECT_EQ(t.pages[0]->getState(), 0);
    EXPECT_EQ(t.pages[0]->headRect(), IntRect(0, 0, 39, 11));
    // A head starts where the one before it ends: 40 after the first, then 40 + 50 = 90 for the
    // third.
    EXPECT_EQ(t.pages[1]->headRect(), IntRect(40, 0, 89, 11));
    EXPECT_EQ(t.pages[2]->headRect(), IntRect(90, 0, 149, 11));
    // The heads take rows 0 to 11 and the body starts at 13, which leaves row 12 between them.
    EXPECT_EQ(t.pages[0]->bodyRect(), IntRect(0, 13, 199, 99));
    Tabs side(ObjTab::RightSide);
    // The thickness of 12 now counts from the right edge, 188 to 199, while the lengths run down
    // the side.
    EXPECT_EQ(side.pages[1]->headRect(), IntRect(188, 40, 199, 89)); // stacked downwards

    // Right on id 3 goes to 1, Left on 1 to 3.
    t.top.setFocusObj(t.pages[2], true);
    t.top.keyDown(39);
    EXPECT_EQ(t.pages[0]->getState(), 1);
    // The focus moves with the front page. The Left key that follows depends on it, since it must
    // start from page 1.
    EXPECT_EQ(t.top.getFocusObj(), t.pages[0]);
    t.top.keyDown(37);
    EXPECT_EQ(t.pages[2]->getState(), 1);
    // A page alone in its group wraps round to itself and must stay in front.
    Top lone;
    auto *single = new ObjTab(nullptr, nullptr, IntRect(0, 0, 99, 99), nullptr);
    single->setGroupID(4);
    lone.addChild(single);
    lone.setFocusObj(single, true);
    lone.keyDown(39);
    EXPECT_EQ(single->getState(), 1);

    // Clicking a back head: State0 and ChgState from the old page, State1
    // and ChgState from the new, then those two once more.
    t.top.client.seen.clear();
    // The press alone brings the page forward; no release is sent. The point x = 50 lies in the
    // second head, 40 to 89.
    t.top.lButtonDown(Point(50, 5));
    EXPECT_EQ(t.top.client.seen, (std::vector<Seen>{{256, "p3"}, {259, "p3"}, {257, "p2"}, {259, "p2"},
                                                     {257, "p2"}, {259, "p2"}}));
    EXPECT_EQ(t.pages[1]->getState(), 1);

    // Head mode 1: no head, but the arrows reach the page.
    t.pages[0]->headMode = 1;
    EXPECT_FALSE(t.pages[0]->headRect().isValid());
    t.top.setFocusObj(t.pages[1], true);
    // From id 2, Left goes to id 1, the page that has just lost its head.
    t.top.keyDown(37);
    EXPECT_EQ(t.pages[0]->getState(), 1);
}

TEST(SkinTabs, FrontOnlyPagesHideTheirChildren)
{
    Tabs t;
    for (ObjTab *p : t.pages)
        p->frontOnly = true;
    auto *b = new ObjButton(nullptr, nullptr, nullptr, 0);
    b->setRect(IntRect(10, 20, 29, 29), false);
    t.pages[0]->addChild(b);
    EXPECT_FALSE(t.pages[0]->isChildShown(b));
    // The point is inside the button's rectangle, but its page is behind, so the hit goes to the
    // front page.
    EXPECT_EQ(t.top.childAt(Point(15, 25), false), t.pages[2]); // the page in front, not the button
    SkinPlaneSet p = screen(200, 100);
    SkinPlane8 m(200, 100, 0);
    std::unique_ptr<Bitmap> look(solid(20, 10, 77));
    b->stateImages.resize(1);
    // The image is in place before the first drawing, so the 0 found there comes from the hidden
    // page and not from a button with nothing to show.
    b->stateImages[0].set(look.get());
    t.pages[0]->draw(Point(0, 0), p, m);
    EXPECT_EQ(p[0].getValue(Px(15, 25)), 0);
    // The same page and button drawn again, with nothing changed but the state of the page.
    t.pages[0]->setState(1, false);
    t.pages[0]->draw(Point(0, 0), p, m);
    EXPECT_EQ(p[0].getValue(Px(15, 25)), 77);
    EXPECT_EQ(t.top.findObj("p1"), t.pages[0]);
}

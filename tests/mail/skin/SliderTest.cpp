// Sliders and scroll bars built from part templates, with a recording
// client and an injected clock.
#include "mail/skin/Bitmap.h"
#include "mail/skin/ObjButton.h"
#include "mail/skin/ObjSlider.h"
#include "mail/skin/SkinClock.h"
#include "mail/skin/Value.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;
using namespace QZ::FWindow;
using Point = Obj::Point;

namespace {

// The mask is 255 at every point, so the image is opaque throughout. The caller owns the result;
// the tests hold it in a unique_ptr declared before the one for the template that shows it, so the
// image is destroyed last.
Bitmap *image(int w, int h)
{
    auto *b = new Bitmap;
    b->planes.reset(3, w, h);
    b->mask = SkinPlane8(w, h, 255);
    return b;
}

// Gives the button one state image, at index 0, which is enough for a knob, an arrow, a thumb or a
// track. The button serves as a pattern and is not itself added to a component.
ObjButton *partTemplate(Bitmap *img)
{
    auto *t = new ObjButton(nullptr, nullptr, nullptr, 0);
    t->stateImages.resize(1);
    t->stateImages[0].set(img);
    return t;
}

class Values : public ComponentInfo {
public:
    int changes = 0;
    void onEvent(Component *, int32_t code, int32_t, int32_t, Obj *, intptr_t, intptr_t) override
    {
        // The comparison counts as 0 or 1, so other events leave the total alone.
        changes += code == EvChgValue;
    }
};

// Has static storage so that the lambdas given to setTickSource can read it without a capture.
// Both scroll bar tests set it back to 1000 before they build a bar.
uint32_t gNow = 1000;

} // namespace

TEST(SkinSlider, KnobMarginsPressesAndKeys)
{
    std::unique_ptr<Bitmap> knobImage(image(11, 10));
    std::unique_ptr<ObjButton> knobTemplate(partTemplate(knobImage.get()));
    ObjSlider templ(nullptr, nullptr, IntRect(0, 0, 9, 9));
    templ.knobTemplate = knobTemplate.get();
    templ.knobStartMargin = templ.knobEndMargin = 4;
    Component top(nullptr, nullptr, IntRect(0, 0, 299, 99), nullptr);
    Values client;
    top.setComponentInfo(&client, false);
    // Rectangles include their last pixel, so this slider is 109 pixels wide. The margins are set
    // on the template before the slider is made from it.
    auto *s = new ObjSlider(&templ, nullptr, IntRect(0, 0, 108, 9)); // W1 = 108
    top.addChild(s);
    s->setValue(new ValueLong(0, 0, 100, 1, 10), false);
    ASSERT_NE(s->knob, nullptr);
    EXPECT_EQ(s->knob->getRect(), IntRect(4 - 5, 0, 4 + 5, 9)); // centre 4, 11 wide
    s->setValueLong(100, false);
    // At the maximum the centre stands at 109 - 4 = 105, so it travels 101 pixels in all. The
    // press at 55 below is 51 pixels along, and 51 * 100 / 101 gives 50.
    EXPECT_EQ(s->knob->getRect().left + 5, 105);
    // Presses at the margins give the limits, beyond them too.
    const struct {
        int x;
        int32_t value;
    } presses[] = {{4, 0}, {105, 100}, {-20, 0}, {300, 100}, {55, 50}};
    for (const auto &p : presses) {
        // The press is clamped to the slider, since a press outside would not reach it. The move
        // then goes straight to the slider with the unclamped x, which is how -20 and 300 get
        // tested.
        top.lButtonDown(Point(p.x < 0 ? 0 : p.x > 108 ? 108 : p.x, 5));
        s->mouseMove(Point(p.x, 5));
        top.lButtonUp(Point(5, 5));
        EXPECT_EQ(s->getValueLong(), p.value) << p.x;
    }
    // Shift+Right adds ten steps; min above max turns the arrows round.
    top.setFocusObj(s, true);
    s->setValueLong(10, false);
    // Key 16 is Shift and stays down across the arrow key. It is released before the next case,
    // which expects a single step: 10 + 10 * 1 = 20 here, but 50 - 1 = 49 there.
    top.keyDown(16);
    top.keyDown(39);
    top.keyUp(16);
    EXPECT_EQ(s->getValueLong(), 20);
    s->setValue(new ValueLong(50, 100, 0, 1, 10), false);
    top.keyDown(39);
    EXPECT_EQ(s->getValueLong(), 49);
}

namespace {

struct Bar {
    // Members are destroyed in reverse order, so the images must be declared before the templates
    // that show them.
    std::unique_ptr<Bitmap> arrow{image(10, 12)}, thumbImage{image(10, 20)}, trackImage{image(10, 10)};
    std::unique_ptr<ObjButton> upT{partTemplate(arrow.get())}, downT{partTemplate(arrow.get())},
        thumbT{partTemplate(thumbImage.get())}, trackT{partTemplate(trackImage.get())};
    ObjScrollBar templ{nullptr, nullptr, nullptr};
    Component top{nullptr, nullptr, IntRect(0, 0, 99, 299), nullptr};
    Values client;
    ObjScrollBar *bar;
    explicit Bar(bool withThumb)
    {
        templ.vertical = true;
        templ.upTemplate = upT.get();
        templ.downTemplate = downT.get();
        templ.trackTemplate = trackT.get();
        // Without a thumb template the bar has no thumb, which changes how its arrows and track
        // behave. All the parts are put on the template before the bar is made from it.
        if (withThumb)
            templ.thumbTemplate = thumbT.get();
        top.setComponentInfo(&client, false);
        IntRect r(0, 0, 9, 199);
        bar = new ObjScrollBar(&templ, nullptr, &r);
        top.addChild(bar);
        bar->setValue(new ValueLong(50, 0, 100, 1, 10), false);
        bar->resized();
    }
};

} // namespace

TEST(SkinScrollBar, ArrowsRepeatWhileHeld)
{
    gNow = 1000;
    setTickSource([] { return gNow; });
    Bar b(true);
    ObjButton *down = b.bar->down;
    ASSERT_NE(down, nullptr);
    // The down arrow takes the last 12 rows, 188 to 199, from the height of its image.
    EXPECT_EQ(down->getRect(), IntRect(0, 199 - 12 + 1, 9, 199));
    const Point onDown(5, 195);
    b.top.mouseMove(onDown);
    b.top.lButtonDown(onDown);
    EXPECT_EQ(b.bar->getValueLong(), 51); // one step at the press
    const struct {
        uint32_t at;
        int32_t value;
    } ticks[] = {{399, 51}, {400, 52}, {450, 52}, {500, 53}, {600, 54}};
    // The first repeat comes 400 after the press and the following ones 100 apart. The entry at
    // 450 shows that a tick between two repeats adds nothing.
    for (const auto &t : ticks) {
        gNow = 1000 + t.at;
        b.top.tick();
        EXPECT_EQ(b.bar->getValueLong(), t.value) << t.at;
    }
    // Off the arrow nothing repeats.
    b.top.mouseMove(Point(5, 100));
    // The button is still down and the repeat due at 700 has long passed, yet the value stays at
    // 54.
    gNow = 1000 + 900;
    b.top.tick();
    EXPECT_EQ(b.bar->getValueLong(), 54);
    b.top.lButtonUp(Point(5, 100));
    // Removes the test's clock, so that later tests do not run on a time that stands still.
    setTickSource(nullptr);
}

TEST(SkinScrollBar, TrackPagesThumbAndNoThumb)
{
    gNow = 1000;
    setTickSource([] { return gNow; });
    {
        Bar b(true);
        // A copy taken before the paging, for comparison with the thumb's place afterwards.
        const IntRect t = b.bar->thumb->getRect();
        b.top.mouseMove(Point(5, 20));
        b.top.lButtonDown(Point(5, 20)); // the track before the thumb
        EXPECT_EQ(b.bar->getValueLong(), 45);
        // The first tick is at 500, already past the initial wait. Nine more pages of 5 take 45
        // down to 0; the remaining ticks show that the value stops at the minimum.
        for (int i = 1; i <= 20; ++i) {
            gNow = 1000 + 400 + 100 * i;
            b.top.tick();
        }
        EXPECT_EQ(b.bar->getValueLong(), 0); // paged on past the pointer
        b.top.lButtonUp(Point(5, 20));
        EXPECT_LT(b.bar->thumb->getRect().top, t.top);

        // A notified setValue sends ChgValue twice.
        b.client.changes = 0;
        b.bar->setValueLong(10, true);
        EXPECT_EQ(b.client.changes, 2);
    }
    {
        // Without a thumb the up arrow counts up; a track drag sets the
        // value from its value at the press, in steps of the distance.
        Bar b(false);
        b.top.mouseMove(Point(5, 3));
        b.top.lButtonDown(Point(5, 3));
        b.top.lButtonUp(Point(5, 3));
        EXPECT_EQ(b.bar->getValueLong(), 51);
        b.bar->dragDivisor = 0; // taken as 1
        b.top.mouseMove(Point(5, 100));
        b.top.lButtonDown(Point(5, 100));
        // The pointer moves up three pixels from 100 to 97, and upwards raises the value: 51 + 3 =
        // 54. Repeating the same move must not add again, which it would if the value built on the
        // previous move.
        for (int i = 0; i < 3; ++i)
            b.top.mouseMove(Point(5, 97)); // three pixels, held there
        EXPECT_EQ(b.bar->getValueLong(), 54);
        b.top.lButtonUp(Point(5, 97));
    }
    setTickSource(nullptr);
}

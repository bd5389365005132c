// Component drawing: the background, the children in their order and the
// rows handed to the window; and tooltips, with an injected clock.
#include "mail/skin/ChipHelpAttr.h"
#include "mail/skin/Component.h"
#include "mail/skin/ObjTab.h"
#include "mail/skin/SkinClock.h"
#include "mail/skin/SkinPlane8.h"
#include "mail/skin/SkinText.h"
#include "tests/mail/skin/SkinFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FWindow;
using Point = Obj::Point;

namespace {

std::vector<std::string> gDrawn;

// Paints its rectangle in a grey of its own and records the origin it got.
class Painter : public Obj {
public:
    Painter(const char *n, const IntRect &r, uint8_t grey) : Obj(nullptr, nullptr, r, nullptr), grey_(grey)
    {
        name.set(n);
    }
    int getType() const override { return TypeObjButton; }
    void draw(Point origin, SkinPlaneSet &planes, SkinPlane8 &mask) override
    {
        gDrawn.push_back(std::string(name.c_str()) + " " + std::to_string(origin.x) + "," + std::to_string(origin.y));
        IntRect r = getRect();
        r.offsetEdges(origin.x, origin.y, origin.x, origin.y);
        for (int i = 0; i < planes.count; ++i)
            planes[i].fillRect(r, grey_, 255);
        mask.fillRect(r, 255, 255);
    }

private:
    uint8_t grey_;
};

struct Row {
    Point at;
    int w, h;
    std::vector<uint8_t> red;
};

void record(void *user, Point at, const uint8_t *red, const uint8_t *, const uint8_t *, int w, int h)
{
    static_cast<std::vector<Row> *>(user)->push_back({at, w, h, std::vector<uint8_t>(red, red + w * h)});
}

uint32_t gNow = 1;
uint32_t clock() { return gNow; }

struct ClockScope {
    explicit ClockScope(uint32_t start)
    {
        gNow = start;
        setTickSource(clock);
    }
    ~ClockScope() { setTickSource(nullptr); }
};

} // namespace

TEST(SkinDrawing, RowsOfTheBackgroundAndTheChildren)
{
    Component top(nullptr, nullptr, IntRect(0, 0, 99, 49), nullptr);
    top.addChild(new Painter("a", IntRect(10, 10, 19, 19), 100));
    top.addChild(new Painter("gone", IntRect(), 50));      // no rectangle: never drawn
    top.addChild(new Painter("far", IntRect(80, 40, 90, 45), 70));
    std::vector<Row> rows;
    // The first update draws the background that preparing it queued.
    gDrawn.clear();
    top.update(record, &rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at, Point(0, 0));
    EXPECT_EQ(rows[0].w, 100);
    EXPECT_EQ(rows[0].h, 50);
    EXPECT_EQ(gDrawn, (std::vector<std::string>{"a 0,0", "far 0,0"}));
    EXPECT_EQ(rows[0].red[15 * 100 + 15], 100);
    EXPECT_EQ(rows[0].red[0], 0); // the background without an image
    // An empty list calls nothing.
    rows.clear();
    top.update(record, &rows);
    EXPECT_TRUE(rows.empty());

    // One rectangle: the background's part, the children at (-L, -T), the
    // rows at (L, T); children outside it are not drawn.
    gDrawn.clear();
    top.drawComponent(IntRect(5, 5, 24, 14), record, &rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at, Point(5, 5));
    EXPECT_EQ(rows[0].w, 20);
    EXPECT_EQ(rows[0].h, 10);
    EXPECT_EQ(gDrawn, (std::vector<std::string>{"a -5,-5"}));
    EXPECT_EQ(rows[0].red[5 * 20 + 5], 100); // (10, 10)
    EXPECT_EQ(rows[0].red[4 * 20 + 4], 0);
    EXPECT_EQ(top.composed[0].getValue(SkinPlane8::Point(12, 12)), 100);

    // Tabs of one group: the page in front is drawn after the others.
    auto *t1 = new ObjTab(nullptr, nullptr, IntRect(0, 0, 9, 9), nullptr);
    auto *t2 = new ObjTab(nullptr, nullptr, IntRect(0, 0, 9, 9), nullptr);
    t1->name.set("t1");
    t2->name.set("t2");
    t1->setGroupID(1);
    t2->setGroupID(1);
    top.addChild(t1);
    top.addChild(t2);
    t1->Obj::setState(1, false);
    std::vector<Obj *> order;
    top.drawOrder(order);
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[3], t2);
    EXPECT_EQ(order[4], t1);
}

TEST(SkinDrawing, APieceFarOutsideTheTargetDrawsNothing)
{
    // An opaque piece placed where its far corner passes 32 bits (a crafted
    // window's coordinates): nothing drawn, no overflow.
    SkinPlaneSet target = SkinPlaneSet();
    target.reset(3, 10, 10);
    SkinPlane8 mask(10, 10, 0);
    SkinPlaneSet piece;
    piece.reset(3, 100, 100);
    SkinPlane8 opaque(100, 100, 255);
    composePlaneSet(target, mask, SkinPlane8::Point(2147483600, 2147483600), piece, opaque);
    EXPECT_EQ(mask.data, nullptr);
    EXPECT_EQ(mask.value, 0);
}

TEST(SkinTooltips, ShownAtRestHiddenAndFaded)
{
    SkinTest::GlyphScope glyphs;
    ClockScope clockScope(1000);
    setChipHelpAttr(nullptr);
    Component top(nullptr, nullptr, IntRect(0, 0, 199, 99), nullptr);
    Painter *a = new Painter("a", IntRect(150, 40, 199, 60), 10);
    a->setChipHelpText("tip");
    top.addChild(a);
    Painter *b = new Painter("b", IntRect(0, 40, 40, 60), 10);
    b->setChipHelpText("bb");
    top.addChild(b);

    top.mouseMove(Point(195, 50));
    EXPECT_EQ(top.tooltipCandidate(), a);
    gNow += 600;
    top.tick();
    EXPECT_FALSE(top.hasTooltip()); // not past the delay yet
    gNow += 1;
    top.tick();
    ASSERT_TRUE(top.hasTooltip());
    EXPECT_EQ(top.tooltipObject(), a);
    // Without a look: (text width + 4) x 16, cyan at 128, moved left to end
    // at the area's right edge, above the pointer.
    const int w = 3 * 6 + 4;
    EXPECT_EQ(top.tooltipRect(), IntRect(199 - w + 1, 50 - 16, 199, 49));
    const SkinPlaneSet &p = top.tooltipPlanes();
    EXPECT_EQ(p.width(), w);
    EXPECT_EQ(p.height(), 16);
    EXPECT_EQ(p[0].getValue(SkinPlane8::Point(0, 0)), 0);
    EXPECT_EQ(p[1].getValue(SkinPlane8::Point(0, 0)), 255);
    EXPECT_EQ(p[2].getValue(SkinPlane8::Point(0, 0)), 255);
    EXPECT_EQ(top.tooltipMask().getValue(SkinPlane8::Point(0, 0)), 128);
    // The text's glyph box starts at (2, 2 + 12 - 10).
    EXPECT_EQ(p[1].getValue(SkinPlane8::Point(2, 4)), 0);
    EXPECT_EQ(p[1].getValue(SkinPlane8::Point(1, 4)), 255);

    // Drawn over the children, at its place.
    SkinPlaneSet planes;
    planes.reset(3, 200, 100);
    SkinPlane8 mask(200, 100, 0);
    top.draw(Point(0, 0), planes, mask);
    EXPECT_EQ(mask.getValue(SkinPlane8::Point(199 - w + 1, 34)), 128);

    // Hidden after 5 seconds, faded over 500 ms.
    gNow += 5001;
    top.tick();
    EXPECT_EQ(top.tooltipObject(), nullptr);
    ASSERT_TRUE(top.hasTooltip());
    gNow += 250;
    SkinPlane8 fading(200, 100, 0);
    top.draw(Point(0, 0), planes, fading);
    EXPECT_NEAR(fading.getValue(SkinPlane8::Point(199 - w + 1, 34)), 128 * (255 - 127) / 255, 2);
    gNow += 251;
    top.draw(Point(0, 0), planes, fading);
    EXPECT_FALSE(top.hasTooltip());

    // The same object shows again only after another one showed or was
    // pressed: the last pressed object is a.
    gNow += 1000;
    top.tick();
    EXPECT_FALSE(top.hasTooltip());
    top.mouseMove(Point(10, 50));
    EXPECT_EQ(top.tooltipCandidate(), b);
    gNow += 601;
    top.tick();
    EXPECT_EQ(top.tooltipObject(), b);
    // A mouse move starts the fade at once.
    top.mouseMove(Point(11, 50));
    EXPECT_EQ(top.tooltipObject(), nullptr);
    EXPECT_NE(top.tooltipFadeStart, 0u);
    top.mouseMove(Point(195, 50));
    gNow += 601;
    top.tick();
    EXPECT_EQ(top.tooltipObject(), a);
}

TEST(SkinTooltips, TheBanksLookAndGroupTexts)
{
    SkinTest::GlyphScope glyphs;
    ClockScope clockScope(5000);
    auto *look = new ChipHelpAttr;
    look->margins = IntRect(4, 3, -6, -5);
    look->colour = WRGBColor(0x1200, 0x3400, 0x5600, 0xFFFF);
    look->opacity = 200;
    look->showDelay = 100;
    setChipHelpAttr(look);
    Component top(nullptr, nullptr, IntRect(0, 0, 199, 99), nullptr);
    Painter *a = new Painter("a", IntRect(0, 40, 99, 60), 10);
    a->setChipHelpText("x");
    top.addChild(a);
    top.mouseMove(Point(50, 50));
    gNow += 101;
    top.tick();
    ASSERT_TRUE(top.hasTooltip());
    EXPECT_EQ(top.tooltipRect(), IntRect(50, 50 - (12 + 8), 50 + 6 + 10 - 1, 49));
    EXPECT_EQ(top.tooltipPlanes()[2].getValue(SkinPlane8::Point(0, 0)), 0x56);
    EXPECT_EQ(top.tooltipMask().getValue(SkinPlane8::Point(0, 0)), 200);
    setChipHelpAttr(nullptr);

    top.setGroupIDChipHelpText(3, "group");
    EXPECT_STREQ(top.getGroupIDChipHelpText(3), "group");
    top.setGroupIDChipHelpText(3, nullptr);
    EXPECT_EQ(top.getGroupIDChipHelpText(3), nullptr);
}

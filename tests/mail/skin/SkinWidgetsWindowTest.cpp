// The widgets on the screen: the generator's window of one widget of each
// class (a button, a gradient, an ellipse, a frame, a counter, an image, a
// static text, a tab set with Japanese labels and its second page in
// front) drawn by its component, with the button copied in its five looks
// (normal, hover, pressed, state 1, disabled); skin-widgets.png. The
// window shows exactly the composed rows.
#include "mail/skin/Component.h"
#include "mail/skin/ObjButton.h"
#include "mail/skin/ObjTab.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinGraphics.h"
#include "tests/mail/skin/PlaneWindow.h"
#include "tests/mail/skin/SkinFixtures.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace QZ;
using namespace QZ::FWindow;
using Pt = SkinPlane8::Point;

struct Rows {
    SkinPlaneSet *screen;
};

void copyRows(void *user, Obj::Point at, const uint8_t *r, const uint8_t *g, const uint8_t *b, int w, int h)
{
    SkinPlaneSet &s = *static_cast<Rows *>(user)->screen;
    const uint8_t *src[3] = {r, g, b};
    for (int i = 0; i < 3; ++i) {
        SkinPlane8 piece(w, h, 0);
        piece.allocate(false);
        std::copy(src[i], src[i] + static_cast<size_t>(w) * h, piece.data);
        s[i].blit(Pt(0, 0), Pt(at.x, at.y), w, h, piece);
    }
}

} // namespace

TEST(SkinWidgetsWindow, OneOfEachOnTheScreen)
{
    SkinGraphics::instance().setSystem(nullptr); // GDI
    ObjTable table;
    std::vector<std::unique_ptr<Base>> objects;
    SkinTest::Reader r(SkinTest::fixture("widgets/widgets.rec"));
    while (!r.atEnd())
        objects.emplace_back(readObject(r.arc, &table));
    table.resolveAll(true);
    auto *win = dynamic_cast<Component *>(objects.back().get());
    ASSERT_NE(win, nullptr);
    auto *button = dynamic_cast<ObjButton *>(win->findObj("button"));
    ASSERT_NE(button, nullptr);
    auto *page2 = dynamic_cast<ObjTab *>(win->findObj("page2"));
    ASSERT_NE(page2, nullptr);
    EXPECT_EQ(page2->getState(), 1);
    EXPECT_NE(win->findObj("inside"), nullptr);

    // The button's looks: copies of it with it as their template, in a row
    // below the tabs.
    win->setRect(IntRect(0, 0, 439, 259), false);
    const char *looks[] = {"hover", "pressed", "state1", "disabled"};
    std::vector<ObjButton *> copies;
    for (int i = 0; i < 4; ++i) {
        IntRect place(10 + 86 * (i + 1), 210, 89 + 86 * (i + 1), 239);
        auto *c = new ObjButton(button, nullptr, &place, 0);
        c->name.set(looks[i]);
        c->setText(button->getText(), false);
        win->addChild(c);
        copies.push_back(c);
    }
    button->setRect(IntRect(10, 210, 89, 239), false);
    win->mouseMove(Obj::Point(20 + 86, 220)); // hover over the first copy
    copies[1]->setMouseOver(false);
    win->setCaptureObj(copies[1]);
    copies[1]->lButtonDown(Obj::Point(2, 2)); // pressed, not released
    copies[2]->setState(1, false);
    copies[3]->setEnable(false);

    SkinPlaneSet screen;
    screen.reset(3, 440, 260);
    Rows rows{&screen};
    win->update(copyRows, &rows);
    EXPECT_TRUE(copies[1]->isPressed());

    QZTest::PlaneWindow window(screen, 40, 40, "skin-widgets");
    window.refresh();
    const std::vector<uint32_t> shown = window.screenPixels();
    int wrong = 0;
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 440; ++x) {
            const uint32_t expect = (screen[0].getValue(Pt(x, y)) << 16) | (screen[1].getValue(Pt(x, y)) << 8) |
                                    screen[2].getValue(Pt(x, y));
            wrong += shown[static_cast<size_t>(y) * 440 + x] != expect;
        }
    EXPECT_EQ(wrong, 0);
    // The looks differ from each other where the buttons are.
    std::vector<uint32_t> faces;
    for (int i = 0; i < 5; ++i)
        faces.push_back(shown[static_cast<size_t>(213) * 440 + 13 + 86 * i]);
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            EXPECT_NE(faces[i], faces[j]) << i << " " << j;
    QZTest::screenshot("skin-widgets.png", window.hwnd());
}

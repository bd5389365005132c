// Fields: scrolling the view cache, the client's paint requests, and the
// field with scroll bars laid out around it.
#include "mail/skin/Bitmap.h"
#include "mail/skin/ObjButton.h"
#include "mail/skin/ObjField.h"
#include "mail/skin/ObjSlider.h"
#include "mail/skin/Value.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;
using namespace QZ::FWindow;
using Point = Obj::Point;
using Px = SkinPlane8::Point;

namespace {

class Painter : public ComponentInfo {
public:
    int before = 0, requests = 0;
    bool paint = false;
    void onEvent(Component *, int32_t code, int32_t, int32_t, Obj *, intptr_t a, intptr_t) override
    {
        if (code == EvBeforePaint)
            ++before;
        if (code == EvPaintRequest) {
            ++requests;
            auto *r = reinterpret_cast<PaintRequest *>(a);
            if (paint) {
                r->planes[0].fillRect(IntRect(0, 0, r->mask.width - 1, r->mask.height - 1), 200, 255);
                r->mask.fillRect(IntRect(0, 0, r->mask.width - 1, r->mask.height - 1), 255, 255);
                r->painted = true;
            }
        }
    }
};

Bitmap *image(int w, int h)
{
    auto *b = new Bitmap;
    b->planes.reset(3, w, h);
    b->mask = SkinPlane8(w, h, 255);
    return b;
}

} // namespace

TEST(SkinField, ScrollingAndPaintRequests)
{
    Component top(nullptr, nullptr, IntRect(0, 0, 199, 199), nullptr);
    Painter client;
    top.setComponentInfo(&client, false);
    IntRect r(10, 10, 59, 39); // a 50 x 30 view
    auto *f = new ObjField(nullptr, nullptr, &r);
    top.addChild(f);
    EXPECT_EQ(f->viewWidth(), 50);
    EXPECT_EQ(f->viewHeight(), 30);
    ASSERT_EQ(f->dirtyView.count, 1);

    // A client that never paints is asked on every draw.
    SkinPlaneSet planes;
    planes.reset(3, 200, 200);
    SkinPlane8 mask(200, 200, 0);
    for (int i = 0; i < 3; ++i)
        top.draw(Point(0, 0), planes, mask);
    EXPECT_EQ(client.before, 3);
    EXPECT_EQ(client.requests, 3);
    client.paint = true;
    top.draw(Point(0, 0), planes, mask);
    EXPECT_EQ(f->dirtyView.count, 0);
    EXPECT_EQ(planes[0].getValue(Px(12, 12)), 200);

    // Scrolling by (0, -5) shifts the cache and dirties the 5 rows below.
    f->cache[1].fillRect(IntRect(0, 10, 49, 10), 77, 255);
    f->scrollTo(0, -5);
    ASSERT_EQ(f->dirtyView.count, 1);
    EXPECT_EQ(f->dirtyView[0], IntRect(0, 25, 49, 29));
    EXPECT_EQ(f->cache[1].getValue(Px(3, 5)), 77);
    // More than the view's height: the whole view.
    f->dirtyView.removeAll();
    f->scrollTo(0, -100);
    ASSERT_EQ(f->dirtyView.count, 1);
    EXPECT_EQ(f->dirtyView[0], IntRect(0, 0, 49, 29));
}

namespace {

struct Scrolled {
    std::unique_ptr<Bitmap> arrowImage{image(10, 10)}, thumbImage{image(10, 10)};
    ObjButton arrow{nullptr, nullptr, nullptr, 0}, thumb{nullptr, nullptr, nullptr, 0};
    ObjScrollBar vTemplate{nullptr, nullptr, nullptr}, hTemplate{nullptr, nullptr, nullptr};
    ObjField fieldTemplate{nullptr, nullptr, nullptr};
    ObjFieldWithScrollBar templ{nullptr, nullptr, nullptr, 0, 0, false, false};
    Component top{nullptr, nullptr, IntRect(0, 0, 299, 299), nullptr};
    ObjFieldWithScrollBar *w = nullptr;
    Scrolled(int32_t cw, int32_t ch, bool keep)
    {
        arrow.stateImages.resize(1);
        arrow.stateImages[0].set(arrowImage.get());
        thumb.stateImages.resize(1);
        thumb.stateImages[0].set(thumbImage.get());
        for (ObjScrollBar *t : {&vTemplate, &hTemplate}) {
            t->upTemplate = &arrow;
            t->downTemplate = &arrow;
            t->thumbTemplate = &thumb;
        }
        vTemplate.vertical = true;
        templ.fieldTemplate = &fieldTemplate;
        templ.vScrollTemplate = &vTemplate;
        templ.hScrollTemplate = &hTemplate;
        IntRect r(0, 0, 99, 99);
        w = new ObjFieldWithScrollBar(&templ, nullptr, nullptr, cw, ch, true, true);
        w->keepBars = keep;
        top.addChild(w);
        w->setRect(r, false);
    }
};

} // namespace

TEST(SkinFieldWithBars, LayoutAndSteps)
{
    {
        // Content that fits hides both bars; with keepBars they show
        // disabled.
        Scrolled s(50, 50, false);
        EXPECT_FALSE(s.w->vBar->isVisible());
        EXPECT_FALSE(s.w->hBar->isVisible());
        EXPECT_EQ(s.w->field->getRect(), IntRect(0, 0, 99, 99));
        Scrolled k(50, 50, true);
        EXPECT_TRUE(k.w->vBar->isVisible());
        EXPECT_FALSE(k.w->vBar->isEnable());
    }
    {
        // Taller than the view and as wide: the vertical bar narrows the
        // field in the first pass; the second pass needs the horizontal bar,
        // which shows without shrinking the field.
        Scrolled s(100, 400, false);
        EXPECT_TRUE(s.w->vBar->isVisible());
        EXPECT_TRUE(s.w->hBar->isVisible());
        EXPECT_EQ(s.w->field->getRect(), IntRect(0, 0, 89, 99));
        // Down with smallStep 16 scrolls the content up by 16.
        s.w->vBar->smallStep = 16;
        s.w->keyDown(40);
        EXPECT_EQ(s.w->field->offsetY, -16);
        s.w->scrollTo(0, -40);
        EXPECT_EQ(s.w->vBar->getValueLong(), 40);
    }
}

// The gradient aid after a paint that gathered a gradient's coverage: drags
// with and without Shift, two sources in two drags, a shape gradient placed
// at once, points relative to a floating layer, a click that places
// nothing and a right click that cancels; the composed step undone gives
// the record before the paint byte for byte.
#include "framework/bitmap/generated/FBitmapGrad.h"
#include "framework/core/OwnPtr.h"
#include "framework/stroke/GStroke.h"
#include "framework/tools/AidGrad.h"
#include "framework/tools/Compose.h"

#include "tests/tools/EditKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace QZ;
using namespace EditKit;

namespace {

using PointF = Pinsel::PointF;

FBitmapGrad *gradient(int type)
{
    auto *ramp = new FBitmap8Bit(256, 1, 0);
    for (int x = 0; x < 256; ++x)
        ramp->setSample(Pt(x, 0), x * 257, false);
    auto *g = new FBitmapGrad(128, 96, 0, ramp);
    g->type = type;
    return g;
}

// A page whose layer holds the coverage of a 20 x 20 square painted at
// (20, 20) through a compose whose sources are gradients; the aid runs.
struct GradPage : Page {
    GradPage(FBitmapGrad *first, FBitmapGrad *second, bool floating = false)
        : one(first), two(second), shape(square(20, 20, 20)), cmd(&mode, shape.get())
    {
        if (floating) {
            layer->setOffset(Pt(5, 5), false);
            root->toggleActive(layer, false);
        }
        mode.params.source = one.get();
        mode.params.secondSource = two.get();
        before = recordOf(root);
        host->setCommand(&cmd, 3);
        host->buttonDown(nullptr, PointF(25, 25), 0xFFFF, 0, 0);
    }
    ~GradPage()
    {
        host->retireAllAids();
        host->setCommand(nullptr, 0);
        mode.params.source = mode.params.secondSource = nullptr;
    }
    Pinsel::AidGrad *aid() { return dynamic_cast<Pinsel::AidGrad *>(host->activeAid()); }
    void drag(PointF from, PointF to, uint8_t modifiers = 0)
    {
        host->modifierKeys = 0;
        host->buttonDown(nullptr, from, 0xFFFF, 0, -1);
        host->modifierKeys = modifiers;
        host->mouseMove(nullptr, to, 0xFFFF, 0, -1);
        label = labelText();
        host->buttonUp(nullptr, to, 0xFFFF, 0, -1);
        host->modifierKeys = 0;
    }
    std::string labelText()
    {
        FBitmap::ShapeList *l = root->outlineList(0);
        for (int i = 0; l && i < l->count; ++i)
            if (auto *s = dynamic_cast<GStrokeString *>(l->items[i]))
                return s->c_str();
        return "";
    }

    OwnPtr<FBitmapGrad> one, two;
    OwnPtr<FBitmap> shape;
    Pinsel::ComposeBitmap mode;
    PaintCmd cmd;
    std::vector<uint8_t> before;
    std::string label;
};

TEST(GradientAid, ShiftSnapsTheLine)
{
    struct Case {
        PointF to;
        Pt end;
    } cases[] = {{PointF(50, 43), Pt(50, 40)},
                 {PointF(50, 48), Pt(48, 48)},
                 {PointF(43, 50), Pt(40, 50)},
                 {PointF(33, 32), Pt(33, 33)},
                 {PointF(50, 43.6f), Pt(50, 40)}};
    for (const Case &c : cases) {
        GradPage page(gradient(FBitmapGrad::TypeCircle), nullptr);
        ASSERT_NE(page.aid(), nullptr);
        page.host->buttonDown(nullptr, PointF(40, 40), 0xFFFF, 0, -1);
        page.host->modifierKeys = 1;
        page.host->mouseMove(nullptr, c.to, 0xFFFF, 0, -1);
        EXPECT_EQ(page.aid()->endPoint, c.end) << c.to.x << "," << c.to.y;
        EXPECT_TRUE(page.aid()->constrained);
        // Letting Shift go frees the line at once.
        page.host->keyUp(nullptr, 2000, 1);
        EXPECT_FALSE(page.aid()->constrained);
        EXPECT_EQ(page.aid()->endPoint,
                  Pt(static_cast<int>(std::floor(c.to.x + 0.5f)), static_cast<int>(std::floor(c.to.y + 0.5f))));
    }
}

TEST(GradientAid, TwoSourcesTakeTwoDragsThenCompose)
{
    GradPage page(gradient(FBitmapGrad::TypeLinear), gradient(FBitmapGrad::TypeCircle));
    ASSERT_NE(page.aid(), nullptr);
    EXPECT_EQ(page.aid()->stamp, 7);
    ASSERT_NE(page.layer->strokeMask, nullptr);
    page.drag(PointF(20, 20), PointF(40, 30));
    EXPECT_EQ(page.label, "ｸﾞﾗﾃﾞｰｼｮﾝ");
    EXPECT_EQ(page.one->placed, 1);
    EXPECT_EQ(page.two->placed, 0);
    EXPECT_TRUE(page.host->taken.empty());
    ASSERT_NE(page.layer->strokeMask, nullptr);
    page.drag(PointF(30, 30), PointF(35, 38));
    EXPECT_EQ(page.label, "Tｸﾞﾗﾃﾞｰｼｮﾝ");
    EXPECT_EQ(page.two->centre, FBitmapGrad::FPoint(30, 30));
    ASSERT_EQ(page.host->taken.size(), 1u);
    EXPECT_EQ(page.layer->strokeMask, nullptr);
    EXPECT_TRUE(page.aid() == nullptr || page.aid()->isDone());
    // The selection channel's visibility and the host's state came back.
    EXPECT_EQ(page.host->target, page.layer);
    EXPECT_EQ(page.host->paintCompose, nullptr);
    EXPECT_FALSE(page.mode.params.staged);
    const std::vector<uint8_t> after = recordOf(page.root);
    page.host->taken[0]->toggle(true);
    EXPECT_EQ(recordOf(page.root), page.before);
    page.host->taken[0]->toggle(true);
    EXPECT_EQ(recordOf(page.root), after);
}

// One linear gradient: the drag places it and the coverage is painted with
// it inside the square only; the step undone gives the record before the
// paint.
TEST(GradientAid, OneDragPaintsTheCoverage)
{
    GradPage page(gradient(FBitmapGrad::TypeLinear), nullptr);
    page.drag(PointF(20, 20), PointF(40, 20));
    ASSERT_EQ(page.host->taken.size(), 1u);
    EXPECT_EQ(countOf(page.layer, 0, 0, 64, 48, 0x4040) + 400 - countOf(page.layer, 10, 12, 20, 20, 0x4040), 64 * 48);
    EXPECT_LT(countOf(page.layer, 10, 12, 20, 20, 0x4040), 40);
    const std::vector<uint8_t> after = recordOf(page.root);
    EXPECT_NE(after, page.before);
    page.host->taken[0]->toggle(true);
    EXPECT_EQ(recordOf(page.root), page.before);
    page.host->taken[0]->toggle(true);
    EXPECT_EQ(recordOf(page.root), after);
}

TEST(GradientAid, AShapeGradientAppliesAtStart)
{
    GradPage page(gradient(FBitmapGrad::TypeShape), nullptr);
    EXPECT_EQ(page.one->placed, 1);
    EXPECT_EQ(page.layer->strokeMask, nullptr);
    EXPECT_EQ(page.host->taken.size(), 1u);
    EXPECT_TRUE(page.aid() == nullptr || page.aid()->isDone());
}

TEST(GradientAid, PointsAreRelativeToAFloatingLayer)
{
    GradPage page(gradient(FBitmapGrad::TypeCircle), nullptr, true);
    ASSERT_NE(page.aid(), nullptr);
    page.drag(PointF(20, 20), PointF(40, 30));
    EXPECT_EQ(page.one->centre, FBitmapGrad::FPoint(15, 15));
    EXPECT_EQ(page.one->extent, std::sqrt(20.0f * 20 + 10 * 10));
}

TEST(GradientAid, AClickWaitsAndARightClickCancels)
{
    GradPage page(gradient(FBitmapGrad::TypeCircle), nullptr);
    ASSERT_NE(page.aid(), nullptr);
    page.drag(PointF(20, 20), PointF(21, 19));
    EXPECT_EQ(page.one->placed, 0);
    ASSERT_NE(page.aid(), nullptr);
    EXPECT_FALSE(page.aid()->isDone());
    ASSERT_NE(page.layer->strokeMask, nullptr);
    page.host->rightButtonDown(nullptr, PointF(20, 20), 0xFFFF, 0, -1);
    EXPECT_EQ(page.layer->strokeMask, nullptr);
    EXPECT_TRUE(page.host->taken.empty());
    EXPECT_EQ(recordOf(page.root), page.before);
}

} // namespace

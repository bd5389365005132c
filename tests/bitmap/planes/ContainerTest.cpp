// The multi-plane containers: forwarding to planes with their offsets, the
// visibility and lock rules, slots, tints, kinds and copies.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/PlaneValues.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/TileSet.h"

#include <gtest/gtest.h>

#include <memory>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;

TEST(Container, LockedPlaneKeepsItsSampleOnWrites)
{
    FBitmapRGB rgb(8, 8, 0, 8, true);
    rgb.childAt(1)->setEditable(false);
    rgb.setSample(Pt(3, 4), 0xC0C0, false);
    PlaneValues s;
    rgb.getSamples(Pt(3, 4), s);
    ASSERT_EQ(s.count, 3);
    EXPECT_EQ(s.values[0], 0xC0C0);
    EXPECT_EQ(s.values[1], 0);
    EXPECT_EQ(s.values[2], 0xC0C0);
    // The same through spans and whole tiles.
    const uint16_t row[2] = {0x1111, 0x2222};
    const uint16_t *rows[3] = {row, row, row};
    rgb.writeSpan(Pt(0, 0), 2, rows, false);
    EXPECT_EQ(rgb.childAt(0)->getSample(Pt(1, 0)), 0x2222);
    EXPECT_EQ(rgb.childAt(1)->getSample(Pt(1, 0)), 0);
}

TEST(Container, InvisiblePlaneLeavesNoEntryInSamples)
{
    FBitmapRGB rgb(4, 4, 0, 16, true);
    PlaneValues v;
    v.add(0x1000);
    v.add(0x2000);
    v.add(0x3000);
    rgb.setSamplesImpl(Pt(1, 1), v, 0);
    rgb.childAt(1)->changeVisible(false, false);
    PlaneValues s;
    rgb.getSamplesImpl(Pt(1, 1), s);
    ASSERT_EQ(s.count, 2);
    EXPECT_EQ(s.values[0], 0x1000);
    EXPECT_EQ(s.values[1], 0x3000);
    // Readers of spans leave an invisible plane's row alone.
    uint16_t r0[1] = {7}, r1[1] = {7}, r2[1] = {7};
    uint16_t *rows[3] = {r0, r1, r2};
    rgb.readSpanImpl(Pt(1, 1), 1, rows);
    EXPECT_EQ(r0[0], 0x1000);
    EXPECT_EQ(r1[0], 7);
    EXPECT_EQ(r2[0], 0x3000);
}

TEST(Container, PlaneOffsetsTranslatePositions)
{
    FBitmapRGB rgb(40, 4, 0, 8, true);
    FBitmap *red = rgb.childAt(0);
    red->offset = Pt(10, 0);
    red->setSample(Pt(0, 2), 0xABAB, false);
    EXPECT_EQ(rgb.getSampleImpl(Pt(10, 2)), 0xABAB);
    EXPECT_EQ(rgb.getSampleImpl(Pt(0, 2)), 0);
    rgb.setSample(Pt(12, 3), 0x4040, false);
    EXPECT_EQ(red->getSample(Pt(2, 3)), 0x4040);
    EXPECT_EQ(rgb.childAt(1)->getSample(Pt(12, 3)), 0x4040);
    // Tiles too: the container's tile at 0 holds the red plane moved by 10.
    TileSet16 t;
    rgb.getPlaneTiles(t, Pt(0, 0));
    ASSERT_EQ(t.count, 3);
    uint16_t buf[4096];
    EXPECT_EQ(t.tile(0)->samples(buf)[2 * 64 + 10], 0xABAB);
    EXPECT_EQ(t.tile(1)->samples(buf)[2 * 64 + 10], 0);
}

// A plane's layers take part in the container's plane tiles: an opaque
// layer over the green plane shows in its tile, the other planes stay as
// they are.
TEST(Container, PlaneTilesComposeTheLayersOfAPlane)
{
    FBitmapRGB rgb(64, 64, 0, 8, true);
    PlaneValues v;
    v.add(0x1010);
    v.add(0x2020);
    v.add(0x3030);
    rgb.fill(v, 0);
    auto *layer = new FBitmap8Bit(64, 64, 0);
    PlaneValues w;
    w.add(0xF0F0);
    layer->fill(w, 0);
    rgb.childAt(1)->addLayer(layer, false);
    TileSet16 t;
    rgb.getPlaneTiles(t, Pt(0, 0));
    ASSERT_EQ(t.count, 3);
    uint16_t buf[4096];
    EXPECT_EQ(t.tile(0)->samples(buf)[100], 0x1010);
    EXPECT_EQ(t.tile(1)->samples(buf)[100], 0xF0F0);
    EXPECT_EQ(t.tile(2)->samples(buf)[100], 0x3030);
}

TEST(Container, RectanglesOfPlanesGoPlaneByPlane)
{
    FBitmapRGB rgb(40, 8, 0, 8, true);
    rgb.childAt(2)->offset = Pt(10, 0);
    rgb.childAt(2)->setSample(Pt(0, 1), 0x7070, false);
    rgb.childAt(0)->setSample(Pt(11, 1), 0x3030, false);
    rgb.childAt(1)->changeVisible(false, false);
    QZ::Plane8Set set;
    set.width = 8;
    set.height = 4;
    rgb.readRect8Planes(Pt(8, 0), Pt(0, 0), 8, 4, set);
    ASSERT_EQ(set.count, 3);
    EXPECT_EQ(set.plane(0)->getValue(Pt(3, 1)), 0x30);
    EXPECT_EQ(set.plane(2)->getValue(Pt(2, 1)), 0x70);
    EXPECT_EQ(set.plane(1)->getValue(Pt(3, 1)), 0);
    // Written back one pixel to the right: the invisible plane is skipped.
    rgb.childAt(1)->changeVisible(true, false);
    set.plane(1)->setValue(Pt(3, 1), 0x44);
    rgb.childAt(1)->changeVisible(false, false);
    rgb.writeRect8Planes(Pt(9, 0), Pt(0, 0), 8, 4, set, false);
    EXPECT_EQ(rgb.childAt(0)->getSample(Pt(12, 1)), 0x3030);
    EXPECT_EQ(rgb.childAt(2)->getSample(Pt(1, 1)), 0x7070);
    EXPECT_EQ(rgb.childAt(1)->getSample(Pt(12, 1)), 0);
}

TEST(Container, SameKindComparesPlanesNotContainerKinds)
{
    FBitmapRGB rgb(16, 16, 0, 8, true);
    FBitmapMLT mlt(16, 16, 0);
    for (int i = 0; i < 3; ++i) {
        const int slot = mlt.appendChild();
        mlt.setChildAt(slot, new FBitmap8Bit(16, 16, 0), false);
    }
    EXPECT_TRUE(rgb.isSameKind(&mlt));
    EXPECT_TRUE(mlt.isSameKind(&rgb));
    FBitmapRGB wide(16, 16, 0, 16, true);
    EXPECT_FALSE(rgb.isSameKind(&wide));
    rgb.createAlphaMask(0xFFFF, 8);
    EXPECT_FALSE(rgb.isSameKind(&mlt));
    FBitmapCMYK cmyk(16, 16, 0, 8, true);
    EXPECT_FALSE(cmyk.isSameKind(&mlt));
}

TEST(Container, PlanesCarryTintsAndFlags)
{
    FBitmapCMYK cmyk(8, 8, 0, 8, true);
    ASSERT_EQ(cmyk.childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        FBitmap *p = cmyk.childAt(i);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->parent, &cmyk);
        EXPECT_TRUE(p->childPlane);
        EXPECT_TRUE(p->containerAlpha);
        EXPECT_EQ(p->displayBlock.kind, 3);
        EXPECT_EQ((&p->displayBlock.cmyk.cyan)[i], 0xFFFF);
        EXPECT_EQ(p->displayBlock.extra, 0xFFFF);
    }
    // Yellow ink is red and green light.
    EXPECT_GT(cmyk.childAt(2)->displayBlock.red, 0x8000);
    EXPECT_LT(cmyk.childAt(2)->displayBlock.blue, 0x8000);
    EXPECT_EQ(cmyk.colors().kind, ColorModel::KindCMYK);

    FBitmapRGB none(8, 8, 0, 5, true);
    EXPECT_EQ(none.childCount(), 3);
    EXPECT_FALSE(none.childAt(0));

    // A multi-channel container lists each slot's tint, the default for an
    // empty one.
    FBitmapMLT mlt(8, 8, 0);
    mlt.appendChild();
    mlt.appendChild();
    FBitmap *p = new FBitmap8Bit(8, 8, 0);
    p->displayBlock = planeTint(ColorModel::KindRGB, 2);
    mlt.setChildAt(1, p, false);
    ColorModel &m = mlt.colors();
    EXPECT_EQ(m.kind, ColorModel::KindMulti);
    ASSERT_EQ(m.colors.count, 2);
    EXPECT_EQ(m.colors.items[0].kind, 1);
    EXPECT_EQ(m.colors.items[1].blue, 0xFFFF);
}

TEST(Container, ReplacingAPlaneUnflagsTheOldOne)
{
    FBitmapRGB rgb(8, 8, 0, 8, true);
    std::unique_ptr<FBitmap> old(rgb.childAt(0));
    rgb.setChildAt(0, new FBitmap16Bit(8, 8, 0), false);
    EXPECT_FALSE(old->childPlane);
    EXPECT_FALSE(old->containerAlpha);
    EXPECT_EQ(old->parent, nullptr);
    EXPECT_TRUE(rgb.childAt(0)->containerAlpha);
    // Removing a slot unlinks its plane; the caller takes it.
    std::unique_ptr<FBitmap> last(rgb.childAt(2));
    rgb.removeChild(2);
    EXPECT_EQ(rgb.childCount(), 2);
    EXPECT_EQ(last->parent, nullptr);
}

// A plane that enters a container with an alpha mask of its own (a record
// may hold one) keeps owning it: marked as the container's, the mask was
// neither used as the plane's nor ever deleted (the leak check on the host
// tree catches that).
TEST(Container, APlaneWithItsOwnAlphaMaskKeepsOwningIt)
{
    auto rgb = std::make_unique<FBitmapRGB>(8, 8, 0, 8, true);
    auto *plane = new FBitmap8Bit(8, 8, 0);
    plane->createAlphaMask(0x8080, 8);
    FBitmap *own = plane->alphaMask;
    ASSERT_TRUE(own);
    // The replaced planes are the caller's.
    std::unique_ptr<FBitmap> old1(rgb->childAt(1)), old2(rgb->childAt(2));
    rgb->setChildAt(1, plane, false);
    EXPECT_FALSE(plane->containerAlpha);
    EXPECT_EQ(plane->alphaMask, own);
    EXPECT_EQ(plane->alphaMask->getSample(Pt(3, 3)), 0x8080);
    // A plane without one takes the container's.
    rgb->setChildAt(2, new FBitmap8Bit(8, 8, 0), false);
    EXPECT_TRUE(rgb->childAt(2)->containerAlpha);
    rgb.reset();
}

TEST(Container, FillInvertAndUniformValuesGoPlaneByPlane)
{
    FBitmapRGB rgb(70, 70, 0, 8, true);
    PlaneValues v;
    v.add(0x1010);
    v.add(0x2020);
    rgb.fill(v, 0);
    PlaneValues u;
    ASSERT_TRUE(rgb.uniformValues(u));
    ASSERT_EQ(u.count, 3);
    EXPECT_EQ(u.values[0], 0x1010);
    EXPECT_EQ(u.values[1], 0x2020);
    EXPECT_EQ(u.values[2], 0);
    rgb.childAt(0)->setSample(Pt(69, 69), 0xFFFF, false);
    EXPECT_FALSE(rgb.uniformValues(u));
    rgb.invert(false);
    EXPECT_EQ(rgb.childAt(2)->getSample(Pt(5, 5)), 0xFFFF);
}

TEST(Container, NewSameKindAndSwapContent)
{
    FBitmapRGB rgb(20, 10, 1, 16, true);
    rgb.setSample(Pt(1, 1), 0x7777, false);
    std::unique_ptr<FBitmap> e(rgb.newSameKind(30, 5, 1));
    ASSERT_EQ(e->kind(), FBitmap::KindRGB);
    ASSERT_EQ(e->childCount(), 3);
    EXPECT_EQ(e->childAt(0)->width, 30);
    EXPECT_EQ(e->childAt(0)->kind(), FBitmap::Kind16Bit);
    EXPECT_TRUE(rgb.isSameKind(e.get()));
    EXPECT_EQ(e->getSampleImpl(Pt(1, 1)), 0);

    FBitmapRGB other(20, 10, 1, 16, true);
    rgb.swapContent(&other, false);
    EXPECT_EQ(other.getSampleImpl(Pt(1, 1)), 0x7777);
    EXPECT_EQ(rgb.getSampleImpl(Pt(1, 1)), 0);
}

} // namespace

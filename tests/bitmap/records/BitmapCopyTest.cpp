// Deep copies of layer trees into another colour model.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/colour/Palette.h"

#include <gtest/gtest.h>

#include <memory>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;

// Both layers point at one palette object. The copy must make a new palette with equal entries and
// give that single object to both copied layers, which is why the checks compare pointers as well
// as contents.
TEST(BitmapCopy, SharedPaletteStaysSharedInTheCopy)
{
    FBitmapRGB top(8, 8, 0, 8, true);
    Palette *p = new Palette;
    const uint8_t rgb[6] = {1, 2, 3, 250, 240, 230};
    p->setEntries(2, rgb);
    for (int i = 0; i < 2; ++i) {
        auto *idx = new FBitmapIndex(8, 8, 0);
        idx->setPalette(p);
        // Index samples are the 8-bit index times 257, so 257 is index 1. Layer i marks pixel (i,
        // i), which is why the second copy is read at (1, 1).
        idx->setSample(Pt(i, i), 257, false);
        top.addLayer(idx, false);
    }
    std::unique_ptr<FBitmap> c(copyTreeFrom(top, nullptr, 0, 0, true, true, true, false, nullptr, nullptr));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->layerCount(), 2);
    auto *a = static_cast<FBitmapIndex *>(c->layerAt(0));
    auto *b = static_cast<FBitmapIndex *>(c->layerAt(1));
    // The casts above are unchecked, so the kind is asserted before ownModel is used.
    ASSERT_EQ(a->kind(), FBitmap::KindIndex);
    ASSERT_TRUE(a->ownModel.palette);
    EXPECT_EQ(a->ownModel.palette, b->ownModel.palette);
    EXPECT_NE(a->ownModel.palette, p);
    EXPECT_TRUE(*a->ownModel.palette == *p);
    EXPECT_EQ(b->getSample(Pt(1, 1)), 257);
}

TEST(BitmapCopy, TwoColourPictureBecomesExactIndices)
{
    FBitmapRGB rgb(20, 20, 0, 8, true);
    PlaneValues white;
    white.add(0xFFFF);
    white.add(0xFFFF);
    white.add(0xFFFF);
    rgb.fill(white, 0);
    PlaneValues dark;
    dark.add(0x1111);
    dark.add(0x2222);
    dark.add(0x3333);
    for (int i = 0; i < 20; ++i)
        rgb.setSamplesImpl(Pt(i, i), dark, 0);
    // With 11 as the third argument the RGB picture comes back indexed. Passing 0, as the layer
    // tests do, leaves the indexed layers indexed.
    std::unique_ptr<FBitmap> c(copyTreeFrom(rgb, nullptr, 11, 0, false, false, false, false, nullptr, nullptr));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->kind(), FBitmap::KindIndex);
    Palette *p = c->colors().palette;
    ASSERT_TRUE(p);
    uint8_t e[4];
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // The high byte of a sample is its index (257 >> 8 = 1). Comparing colours through the
            // palette lets the two entries stand in either order; green alone tells them apart,
            // 0x22 on the diagonal and 0xFF elsewhere.
            ASSERT_TRUE(p->getEntry(c->getSample(Pt(x, y)) >> 8, e));
            EXPECT_EQ(e[1], x == y ? 0x22 : 0xFF);
        }
}

TEST(BitmapCopy, ActiveLayersOnlyWithActive)
{
    FBitmapRoot root(16, 16, 0);
    auto *plain = new FBitmap8Bit(16, 16, 0);
    auto *act = new FBitmap8Bit(16, 16, 0);
    act->active = 1;
    root.addLayer(plain, false);
    root.addLayer(act, false);
    // Makes sure the layer counts as active inside the tree, otherwise the layer counts below
    // would prove nothing.
    ASSERT_TRUE(act->isActiveLayer());
    std::unique_ptr<FBitmap> without(copyTreeFrom(root, nullptr, 0, 0, true, true, true, false, nullptr, nullptr));
    ASSERT_TRUE(without);
    EXPECT_EQ(without->layerCount(), 1);
    // Only the eighth argument differs from the call above: true carries the active layer over, in
    // its old position and with its flag.
    std::unique_ptr<FBitmap> with(copyTreeFrom(root, nullptr, 0, 0, true, true, true, true, nullptr, nullptr));
    ASSERT_EQ(with->layerCount(), 2);
    EXPECT_TRUE(with->layerAt(1)->active);
}

TEST(BitmapCopy, IndexedLayerToRgbKeepsColoursAndProperties)
{
    FBitmapIndex idx(5, 5, 2);
    Palette *p = new Palette;
    const uint8_t rgb[6] = {0, 0, 0, 10, 200, 30};
    p->setEntries(2, rgb);
    idx.setPalette(p);
    idx.setSample(Pt(4, 4), 257, false);
    idx.setName("stamp");
    idx.setOpacity(0x4000, false);
    idx.resolution = 96.7f;
    Array<FBitmap *> keep;
    std::unique_ptr<FBitmap> c(copyTreeFrom(idx, nullptr, 2, 8, false, false, false, false, &keep, nullptr));
    ASSERT_EQ(c->kind(), FBitmap::KindRGB);
    PlaneValues s;
    c->getSamples(Pt(4, 4), s);
    ASSERT_EQ(s.count, 3);
    // Index 1 has green 200, widened to 16 bits as 200 * 257 = 51400.
    EXPECT_EQ(s.values[1], 200 * 257);
    EXPECT_STREQ(c->name.c_str(), "stamp");
    EXPECT_EQ(c->opacity, 0x4000);
    // 96.7 is cut to whole dots; rounding would give 97.
    EXPECT_EQ(c->resolution, 96.0f);
    EXPECT_EQ(c->createFlags, 2);
    // The same call now leaves the layer indexed, because the list holds the source bitmap's own
    // pointer.
    keep.append(&idx);
    std::unique_ptr<FBitmap> kept(copyTreeFrom(idx, nullptr, 2, 8, false, false, false, false, &keep, nullptr));
    EXPECT_EQ(kept->kind(), FBitmap::KindIndex);
}

} // namespace

// Indexed bitmaps and the conversion of pictures to indices: exact and
// dithered conversion (against a golden of an independent script), index
// remapping with the alpha mask, and the redraw of palette changes.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/planes/IndexConvert.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/colour/Palette.h"
#include "framework/kernels/base/FBitmapCache.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;

// Samples are 16 bits wide with the index in the high byte. The tests write index n as n * 257, so
// 5 becomes 0x0505 and the shift gives 5 back.
int indexAt(FBitmap &b, Pt p) { return b.getSample(p) >> 8; }

// Entry i of the palette is the grey values[i], with equal red, green and blue. The caller gets a
// raw pointer and must hand it to a bitmap or hold it in a smart pointer.
Palette *greys(std::initializer_list<int> values)
{
    std::vector<uint8_t> rgb;
    for (int v : values)
        rgb.insert(rgb.end(), {uint8_t(v), uint8_t(v), uint8_t(v)});
    Palette *p = new Palette;
    p->setEntries(static_cast<int>(values.size()), rgb.data());
    return p;
}

TEST(IndexConvert, TwoColourPictureTakesTheExactEntries)
{
    // A width of 70 goes past the 64-pixel tile edge, so the conversion has to handle a partly
    // filled second tile as well.
    FBitmapRGB rgb(70, 9, 0, 8, true);
    PlaneValues red;
    red.add(0xC8C8);
    red.add(0x1010);
    red.add(0x2020);
    rgb.fill(red, 0);
    PlaneValues blue;
    blue.add(0x0303);
    blue.add(0x0404);
    blue.add(0xFAFA);
    // Every third pixel of row 4 is blue, from x = 0 to x = 69; the rest of the picture stays red.
    for (int x = 0; x < 70; x += 3)
        rgb.setSamplesImpl(Pt(x, 4), blue, 0);
    bool exact = false;
    FBitmap *src[1] = {&rgb};
    std::unique_ptr<Palette> p(buildPaletteForBitmaps(src, 1, &exact, 256, nullptr, 0, nullptr, -1, nullptr, true,
                                                      2, nullptr, 128, nullptr));
    // Two colours fit easily into 256 entries, so nothing has to be quantised.
    EXPECT_TRUE(exact);
    FBitmapIndex idx(70, 9, 0);
    convertToIndex(rgb, idx, *p, 2, false, 128, nullptr, nullptr);
    uint8_t e[4];
    for (int x = 0; x < 70; ++x) {
        ASSERT_TRUE(p->getEntry(indexAt(idx, Pt(x, 4)), e));
        // Byte 2 of an entry is blue: 0xFA in the blue pixels, 0x20 in the red ones. Each is the
        // high byte of the 16-bit sample, so a merely near entry would fail here.
        EXPECT_EQ(e[2], x % 3 == 0 ? 0xFA : 0x20) << x;
        ASSERT_TRUE(p->getEntry(indexAt(idx, Pt(x, 0)), e));
        EXPECT_EQ(e[0], 0xC8);
    }
    // The bitmap takes the palette over, so the unique_ptr must let go of it or it would be
    // deleted twice.
    idx.setPalette(p.release());
}

TEST(IndexConvert, DitheredGradientMatchesTheIndependentGolden)
{
    const std::string golden = QZTest::readFileBytes(QZTest::fixturePath("index/dither_gradient.bin"));
    ASSERT_EQ(golden.size(), 24u * 6u);
    FBitmap8Bit grey(24, 6, 0);
    // The ramp wraps at 256: at (23, 5) it is 253 + 35 = 288, which becomes 32. The picture
    // therefore has sharp edges as well as smooth slopes. Multiplying by 257 widens 8 bits to 16.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 24; ++x)
            grey.setSample(Pt(x, y), ((x * 11 + y * 7) & 255) * 257, false);
    std::unique_ptr<Palette> p(greys({0, 85, 170, 255}));
    FBitmapIndex idx(24, 6, 0);
    convertToIndex(grey, idx, *p, 1, false, 128, nullptr, nullptr);
    // The golden holds one index byte per pixel, row by row, 24 * 6 = 144 in all.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ(indexAt(idx, Pt(x, y)), golden[static_cast<size_t>(y * 24 + x)]) << x << "," << y;
    // Mode 0 on the same picture: plain nearest, no diffusion.
    FBitmapIndex plain(24, 6, 0);
    convertToIndex(grey, plain, *p, 0, false, 128, nullptr, nullptr);
    EXPECT_EQ(indexAt(plain, Pt(4, 0)), 1); // 44 is nearer 85 than 0
    EXPECT_EQ(indexAt(plain, Pt(3, 0)), 0); // 33
}

TEST(IndexConvert, WhiteWithoutErrorStaysWhiteAndAlphaMaskIsThresholded)
{
    FBitmap8Bit white(4, 1, 0);
    PlaneValues v;
    v.add(0xFFFF);
    white.fill(v, 0);
    white.createAlphaMask(0xFFFF, 8);
    white.alphaMask->setSample(Pt(2, 0), 0x2020, false);
    // Entry 1 is only one step darker than white, so the smallest stray error in the diffusion
    // could pick it instead of entry 2.
    std::unique_ptr<Palette> p(greys({0, 254, 255}));
    FBitmapIndex idx(4, 1, 0);
    convertToIndex(white, idx, *p, 1, true, 128, nullptr, nullptr);
    EXPECT_EQ(indexAt(idx, Pt(0, 0)), 2);
    ASSERT_TRUE(idx.alphaMask);
    EXPECT_EQ(idx.alphaMask->kind(), FBitmap::Kind1Bit);
    // The mask sample 0x2020 is 32 in 8 bits, below the 128 passed to the conversion, so the
    // one-bit mask has 0 here. The fully opaque neighbour stays 0xFFFF.
    EXPECT_EQ(idx.alphaMask->getSample(Pt(2, 0)), 0);
    EXPECT_EQ(idx.alphaMask->getSample(Pt(3, 0)), 0xFFFF);
}

TEST(IndexConvert, ToIndexedTakesTheLayerProperties)
{
    FBitmap8Bit grey(6, 3, 4);
    grey.setSample(Pt(5, 2), 0xFFFF, false);
    grey.setName("mark");
    grey.setOpacity(0x3000, false);
    grey.resolution = 150.9f;
    grey.offset = Pt(7, -2);
    grey.setEditable(false);
    Palette *p = greys({0, 255});
    std::unique_ptr<FBitmapIndex> idx(toIndexed(grey, p, 0, false, nullptr, 128, nullptr));
    EXPECT_EQ(idx->createFlags, 4);
    // The indexed bitmap holds the very palette passed in, not a copy, so the test must not delete
    // it.
    EXPECT_EQ(idx->ownModel.palette, p);
    EXPECT_EQ(indexAt(*idx, Pt(5, 2)), 1);
    EXPECT_EQ(indexAt(*idx, Pt(0, 0)), 0);
    EXPECT_STREQ(idx->name.c_str(), "mark");
    EXPECT_EQ(idx->opacity, 0x3000);
    // The fraction of the resolution is dropped, not rounded: 150.9 becomes 150.
    EXPECT_EQ(idx->resolution, 150.0f);
    EXPECT_EQ(idx->offset.x, 7);
    EXPECT_EQ(idx->editable, 0);
}

TEST(IndexBitmap, RemapToTransparentCreatesAnOpaqueMaskFirst)
{
    // At a width of 80 the index-5 pixels at x = 1 and x = 70 lie in different tiles, so the remap
    // has to visit both.
    FBitmapIndex idx(80, 3, 0);
    idx.setSample(Pt(70, 1), 5 * 257, false);
    idx.setSample(Pt(1, 1), 5 * 257, false);
    idx.setSample(Pt(2, 2), 4 * 257, false);
    ASSERT_FALSE(idx.alphaMask);
    // An index of -1 stands for transparent. The new mask starts opaque and only the pixels of
    // index 5 are cleared in it; their index samples stay as they are.
    idx.remapIndex(5, -1);
    ASSERT_TRUE(idx.alphaMask);
    EXPECT_EQ(idx.alphaMask->getSample(Pt(70, 1)), 0);
    EXPECT_EQ(idx.alphaMask->getSample(Pt(1, 1)), 0);
    EXPECT_EQ(idx.alphaMask->getSample(Pt(2, 2)), 0xFFFF);
    EXPECT_EQ(indexAt(idx, Pt(70, 1)), 5);
    // A mask already there is kept: index 4 made transparent later leaves
    // the index-5 pixels transparent.
    idx.remapIndex(4, -1);
    EXPECT_EQ(idx.alphaMask->getSample(Pt(70, 1)), 0);
    EXPECT_EQ(idx.alphaMask->getSample(Pt(2, 2)), 0);
}

TEST(IndexBitmap, RemapFromTransparentOnAnInactiveLayerDropsTheMask)
{
    FBitmapIndex idx(10, 10, 0);
    idx.createAlphaMask(0xFFFF, 8);
    idx.alphaMask->setSample(Pt(3, 3), 0, false);
    idx.alphaMask->setSample(Pt(4, 3), 0x8080, false);
    idx.setSample(Pt(5, 5), 7 * 257, false);
    // The half-transparent pixel at (4, 3) counts as transparent too and gets index 3, like the
    // fully clear one. Opaque pixels keep their index, and with no transparent pixel left the mask
    // goes.
    idx.remapIndex(-1, 3);
    EXPECT_FALSE(idx.alphaMask);
    EXPECT_EQ(indexAt(idx, Pt(3, 3)), 3);
    EXPECT_EQ(indexAt(idx, Pt(4, 3)), 3);
    EXPECT_EQ(indexAt(idx, Pt(0, 0)), 0);
    EXPECT_EQ(indexAt(idx, Pt(5, 5)), 7);
    // Without a mask a transparent side does nothing.
    idx.remapIndex(-1, 9);
    EXPECT_EQ(indexAt(idx, Pt(0, 0)), 0);
}

// Records the rectangles of invalidations.
class Recorder : public FBitmapCache {
public:
    Recorder() : FBitmapCache(4, 4) {}
    // Only rectangles being switched on count as invalidations.
    void setRect(const IntRect &r, bool on) override
    {
        if (on)
            rects.push_back(r);
    }
    std::vector<IntRect> rects;
};

TEST(IndexBitmap, PaletteChangeRedrawsOnlyTilesThatUseTheEntry)
{
    // Three tiles of 64 x 64 pixels side by side.
    FBitmapIndex idx(192, 64, 0);
    Palette *p = greys({0, 10, 20, 30, 40, 50, 60});
    idx.setPalette(p);
    PlaneValues two;
    two.add(2 * 257);
    idx.fill(two, 0);
    idx.setSample(Pt(70, 9), 5 * 257, false);   // tile 1 mixed, uses 5
    for (int x = 128; x < 192; ++x)              // tile 2 mixed, no 5
        idx.setSample(Pt(x, 1), 6 * 257, false);
    // A new view counts every entry as changed: the first pass takes that.
    idx.invalidatePaletteTiles();
    // Added after the first pass, so that the recorder sees only the redraws caused by the edits
    // below.
    Recorder rec;
    idx.addCache(&rec, false);
    const uint8_t grey[3] = {99, 99, 99};
    p->setEntry(5, grey);
    // Changing an entry only queues the bitmap; the rectangles arrive with the flush.
    FBitmapIndex::flushPaletteChanges();
    ASSERT_EQ(rec.rects.size(), 1u);
    EXPECT_EQ(rec.rects[0].left, 64);
    // The right edge is inclusive: tile 1 covers x = 64 to 127.
    EXPECT_EQ(rec.rects[0].right, 127);
    rec.rects.clear();
    p->setEntry(2, grey); // the uniform value of every tile
    FBitmapIndex::flushPaletteChanges();
    // Tile 0 is all index 2, and tiles 1 and 2 still hold it in the pixels not overwritten, so all
    // three are redrawn.
    EXPECT_EQ(rec.rects.size(), 3u);
    // The recorder is destroyed before the bitmap, being declared later, so it must be detached
    // first.
    idx.removeCache(&rec, false, false);
}

TEST(IndexBitmap, DestroyedBitmapLeavesTheRedrawQueue)
{
    // Both bitmaps use this one palette. It has to outlive the first of them, because the other is
    // still queued for it at the flush.
    Palette *p = greys({0, 1});
    auto keep = std::make_unique<FBitmapIndex>(8, 8, 0);
    keep->setPalette(p);
    {
        FBitmapIndex gone(8, 8, 0);
        gone.setPalette(p);
        const uint8_t grey[3] = {5, 5, 5};
        p->setEntry(1, grey); // queues both
    }
    // Flushing must not touch the bitmap that is gone.
    FBitmapIndex::flushPaletteChanges();
    keep.reset();
}

TEST(IndexBitmap, ColoursComeFromTheChainWithoutAPaletteOfItsOwn)
{
    // With neither a palette nor a parent, the bitmap still reports the indexed kind, with a null
    // palette.
    FBitmapIndex inner(4, 4, 0);
    EXPECT_EQ(inner.colors().kind, ColorModel::KindIndex);
    EXPECT_EQ(inner.colors().palette, nullptr);
    std::unique_ptr<FBitmapIndex> copy(static_cast<FBitmapIndex *>(inner.newSameKind(2, 2, 0)));
    EXPECT_EQ(copy->ownModel.palette, nullptr);
    inner.setPalette(greys({1, 2}));
    std::unique_ptr<FBitmapIndex> withPalette(static_cast<FBitmapIndex *>(inner.newSameKind(2, 2, 0)));
    ASSERT_TRUE(withPalette->ownModel.palette);
    // The new bitmap gets an equal palette of its own, so editing one does not change the other.
    EXPECT_NE(withPalette->ownModel.palette, inner.ownModel.palette);
    EXPECT_TRUE(*withPalette->ownModel.palette == *inner.ownModel.palette);
}

} // namespace

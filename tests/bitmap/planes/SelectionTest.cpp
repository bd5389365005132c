// The selection operations of a layer: the copy of what lies under the
// root's selection channels, the 1-bit outline tile against a per-pixel
// outline computed here, the content exchange with its selection-display
// notices, and the selection cache.
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/colour/Palette.h"
#include "framework/kernels/base/FBitmapCache.h"
#include "framework/tiles/PixBlk.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;
using Tile1 = FBitmap::Tile1;

// Adds one value, so it suits bitmaps with a single plane. The three-plane containers further down
// build their own PlaneValues.
void fillValue(FBitmap &b, uint16_t v)
{
    PlaneValues values;
    values.add(v);
    b.fill(values, 0);
}

// A root of 200 x 160 holding group (offset 5, 7) > layer (offset 25, 13):
// the layer sits at (30, 20) in the root. One 16-bit selection channel of
// the root's size.
struct SelectionTree {
    // Only root is an owning pointer. The group, layer and channel are handed to the tree and
    // never deleted here, so callers pass a layer fresh from new and leave its release to the
    // tree.
    explicit SelectionTree(FBitmap *layerIn)
        : root(new FBitmapRoot(200, 160, 0)), layer(layerIn), channel(new FBitmap16Bit(200, 160, 0))
    {
        group = new FBitmapGroup;
        group->setOffset(Pt(5, 7), false);
        root->addLayer(group, false);
        layer->setOffset(Pt(25, 13), false);
        group->addLayer(layer, false);
        // The slot has to exist before it can be filled: appendChild makes slot 0 of the new root,
        // and setChannel then puts the channel there.
        root->appendChild();
        root->setChannel(0, channel);
    }
    // The channel's value over a square of the root.
    void select(int left, int top, int side, uint16_t v)
    {
        // The channel has no offset of its own, so its coordinates are root coordinates. Subtract
        // (30, 20) to get the layer's.
        for (int y = top; y < top + side; ++y)
            channel->fillSpan(Pt(left, y), side, v, false);
    }
    // Tests reach the layer and channel through the plain pointers below, which is valid only
    // while this tree is alive.
    std::unique_ptr<FBitmapRoot> root;
    FBitmapGroup *group;
    FBitmap *layer;
    FBitmap *channel;
};

// A layer of 100 x 80 whose sample at (x, y) is distinct.
FBitmap *patternLayer()
{
    // The sum reaches 99 * 613 + 79 * 97 = 68350, so the mask wraps the last sample to 2814. Even
    // with the wrap no two of the 8000 positions share a value, so a copy shifted by a single
    // pixel cannot pass the comparisons.
    auto *l = new FBitmap16Bit(100, 80, 0);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            l->setSample(Pt(x, y), (x * 613 + y * 97) & 0xFFFF, false);
    return l;
}

// The expected copy is the square moved into the layer's coordinates and clipped to 100 x 80. For
// the bottom right case, 125 - 30 = 95 and 95 - 20 = 75 leave 5 x 5 pixels. For the top left case
// the square starts at (-6, -3), so 4 columns and 7 rows remain, placed at (0, 0). The tile border
// case covers 60..69 both ways and so crosses 64.
TEST(SelectionCopy, TakesThePartOfTheSelectionInsideTheLayer)
{
    // Root squares of 10 x 10; the layer covers root (30..129, 20..99).
    struct Case {
        const char *name;
        int left, top;         // the square in the root
        bool any;
        int x, y, w, h;        // the copy in the layer's coordinates
    } cases[] = {
        {"inside", 60, 50, true, 30, 30, 10, 10},
        {"over the bottom right", 125, 95, true, 95, 75, 5, 5},
        {"over the top left", 24, 17, true, 0, 0, 4, 7},
        {"across a tile border", 90, 80, true, 60, 60, 10, 10},
        {"beside the layer", 140, 40, false, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SelectionTree t(patternLayer());
        t.select(c.left, c.top, 10, 0xFFFF);
        // The caller owns the copy. Holding it in a unique_ptr frees it also when an ASSERT leaves
        // the test early.
        std::unique_ptr<FBitmap> copy(t.layer->extractSelection());
        if (!c.any) {
            // A selection that misses the layer gives a null pointer, not a bitmap of size 0.
            EXPECT_EQ(copy, nullptr);
            continue;
        }
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->kind(), FBitmap::Kind16Bit);
        EXPECT_EQ(copy->offset.x, c.x);
        EXPECT_EQ(copy->offset.y, c.y);
        EXPECT_EQ(copy->width, c.w);
        EXPECT_EQ(copy->height, c.h);
        // The layer has no alpha mask in this test, yet the copy has one: it carries the selection
        // values. It must exist before the loop below reads it.
        ASSERT_NE(copy->alphaMask, nullptr);
        EXPECT_EQ(copy->parent, nullptr);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // The copy's offset is what links the two grids: copy pixel (x, y) stands for
                // layer pixel (c.x + x, c.y + y).
                ASSERT_EQ(copy->getSample(Pt(x, y)), t.layer->getSample(Pt(c.x + x, c.y + y))) << x << "," << y;
                ASSERT_EQ(copy->alphaMask->getSample(Pt(x, y)), 0xFFFF) << x << "," << y;
            }
    }
}

// Where the layer is only partly opaque, its alpha and the selection value are multiplied, and the
// copy shrinks to the pixels where the product is not 0.
TEST(SelectionCopy, AlphaIsTheSelectionTimesTheLayerAlpha)
{
    SelectionTree t(patternLayer());
    // The whole mask starts at half opacity. The loop below then clears columns 0..39, so it has
    // to run after this call.
    t.layer->createAlphaMask(0x8000, 16);
    // The alpha is 0 left of layer column 40, so only the right part of the
    // square is taken.
    for (int y = 0; y < 80; ++y)
        t.layer->alphaMask->fillSpan(Pt(0, y), 40, 0, false);
    // The square covers layer columns 30..49, of which 30..39 have alpha 0, so the copy starts at
    // column 40 and is 10 wide; all 20 rows stay. The product there is 0x8000 * 0x8000 / 65536 =
    // 0x4000, and 0x4000 >> 15 adds 0. A full selection over full alpha would give 0xFFFE + 1 =
    // 0xFFFF, which is why the correction term is there.
    t.select(60, 40, 20, 0x8000); // layer (30..49, 20..39)
    std::unique_ptr<FBitmap> copy(t.layer->extractSelection());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->offset.x, 40);
    EXPECT_EQ(copy->offset.y, 20);
    EXPECT_EQ(copy->width, 10);
    EXPECT_EQ(copy->height, 20);
    ASSERT_NE(copy->alphaMask, nullptr);
    // The layer's mask was made with 16 bits, and the copy's mask has the same depth.
    EXPECT_EQ(copy->alphaMask->kind(), FBitmap::Kind16Bit);
    // t = floor(0x8000 * 0x8000 / 65536), then t + (t >> 15).
    EXPECT_EQ(copy->alphaMask->getSample(Pt(3, 5)), 0x4000);
    // Copy pixel (3, 5) plus the offset (40, 20) is layer pixel (43, 25). The colours are copied
    // as they are; alpha does not scale them.
    EXPECT_EQ(copy->getSample(Pt(3, 5)), t.layer->getSample(Pt(43, 25)));
}

// Null is the one answer for three different reasons: the product with alpha is 0 everywhere, the
// channel selects nothing, or there is no root to supply a channel.
TEST(SelectionCopy, AnswersNoneWhenNothingCanBeSelected)
{
    {
        SCOPED_TRACE("alpha 0 under the whole selection");
        SelectionTree t(patternLayer());
        // The selection is full here, so only the layer's alpha can empty the result.
        t.layer->createAlphaMask(0, 8);
        t.select(40, 30, 10, 0xFFFF);
        EXPECT_EQ(t.layer->extractSelection(), nullptr);
    }
    {
        SCOPED_TRACE("an empty selection channel");
        SelectionTree t(patternLayer());
        EXPECT_EQ(t.layer->extractSelection(), nullptr);
    }
    {
        SCOPED_TRACE("not under a root");
        // This layer does have a parent, but the chain ends in a group instead of a root. The
        // group takes the layer over, so it is not deleted here, while the one below has no parent
        // and needs the unique_ptr.
        FBitmapGroup top;
        FBitmap *l = patternLayer();
        top.addLayer(l, false);
        EXPECT_EQ(l->extractSelection(), nullptr);
        std::unique_ptr<FBitmap> alone(patternLayer());
        EXPECT_EQ(alone->extractSelection(), nullptr);
    }
}

// Partial selection is not kept for indexed layers: 0x8000 and above count as fully selected, so
// the copy's mask reads 0xFFFF even for 0x8000, while 0x7FFF selects nothing and the answer is
// null. A 16-bit layer would keep such a value as a fraction.
TEST(SelectionCopy, IndexedLayersTakeASelectionValueFromHalfOn)
{
    struct Case {
        uint16_t value;
        bool any;
    } cases[] = {{0x7FFF, false}, {0x8000, true}, {0xFFFF, true}, {0x0001, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        auto *idx = new FBitmapIndex(100, 80, 0);
        const uint8_t rgb[] = {0, 0, 0, 10, 20, 30, 200, 100, 50};
        // Handed to the bitmap by setPalette and not deleted here. Its three entries cover the
        // indices 0..2 written below.
        auto *pal = new Palette;
        pal->setEntries(3, rgb);
        idx->setPalette(pal);
        // Samples are passed as 16-bit values, so an 8-bit index is doubled into both bytes: index
        // 2 goes in as 2 * 257 = 0x0202.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                idx->setSample(Pt(x, y), ((x + y) % 3) * 257, false);
        SelectionTree t(idx);
        t.select(50, 40, 10, c.value); // layer (20..29, 20..29)
        std::unique_ptr<FBitmap> copy(t.layer->extractSelection());
        if (!c.any) {
            EXPECT_EQ(copy, nullptr);
            continue;
        }
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->kind(), FBitmap::KindIndex);
        EXPECT_EQ(copy->offset.x, 20);
        EXPECT_EQ(copy->offset.y, 20);
        EXPECT_EQ(copy->width, 10);
        EXPECT_EQ(copy->height, 10);
        ASSERT_NE(copy->alphaMask, nullptr);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                ASSERT_EQ(copy->alphaMask->getSample(Pt(x, y)), 0xFFFF);
                ASSERT_EQ(copy->getSample(Pt(x, y)), t.layer->getSample(Pt(20 + x, 20 + y)));
            }
    }
}

// ---- Outline tiles -----------------------------------------------------

std::vector<bool> bitsOf(const Tile1 &t)
{
    // One entry for each pixel of a 64 x 64 tile, row by row: entry i is column i % 64, row i /
    // 64. Entry 390 is therefore column 6, row 6.
    std::vector<bool> b(4096);
    for (int i = 0; i < 4096; ++i)
        b[i] = t.bitAt(Pt(i % 64, i / 64)) != 0;
    return b;
}

// Both vectors must hold 4096 entries. The text is meant for failures; for equal vectors first
// stays -1 and the position in it means nothing.
std::string describe(const std::vector<bool> &got, const std::vector<bool> &want)
{
    int wrong = 0, first = -1;
    for (int i = 0; i < 4096; ++i)
        if (got[i] != want[i]) {
            ++wrong;
            if (first < 0)
                first = i;
        }
    return std::to_string(wrong) + " bits differ, first at (" + std::to_string(first % 64) + ", " +
           std::to_string(first / 64) + ")";
}

// A lone pixel has four unset neighbours and so belongs to its own outline, while the unset pixels
// around it do not: the outline lies inside the shape.
TEST(EdgeTile, ASinglePixelIsItsOwnOutline)
{
    FBitmap8Bit b(200, 200, 0);
    b.setSample(Pt(70, 70), 0xFFFF, false);
    Tile1 e;
    // The tile is named by its top left pixel, so pixel (70, 70) appears at (6, 6) in the tile at
    // (64, 64).
    b.edgeTile(e, Pt(64, 64), false, 1);
    std::vector<bool> want(4096);
    want[6 * 64 + 6] = true;
    EXPECT_EQ(bitsOf(e), want);
    // The four tiles beside it must come back as uniform 0 without a block, which asks more than
    // 4096 cleared bits. The same tile object is reused, so each call also has to replace what the
    // previous one left.
    for (Pt p : {Pt(0, 64), Pt(128, 64), Pt(64, 0), Pt(64, 128)}) {
        b.edgeTile(e, p, false, 1);
        EXPECT_TRUE(!e.block && e.value == 0);
    }
    // The pixel seen from a tile position that puts it in a corner.
    b.edgeTile(e, Pt(70, 70), false, 1);
    // The old expectation has to be cleared first, or the bit at (6, 6) would remain set. This
    // tile starts at (70, 70), which shows that positions need not be multiples of 64.
    want.assign(4096, false);
    want[0] = true;
    EXPECT_EQ(bitsOf(e), want);
}

// Pixels outside the bitmap count as unset. In a bitmap 128 wide, the tile at x = 64 covers
// 64..127, so its column 63 faces x = 128 and carries the outline; with a width of 192 the next
// tile is set and that border stays empty.
TEST(EdgeTile, WhollySetTilesHoldOnlyTheBordersFacingUnsetNeighbours)
{
    // bitmap size, tile, which borders carry the outline
    struct Case {
        const char *name;
        int w, h;
        Pt tile;
        bool left, right, top, bottom;
    } cases[] = {
        {"full neighbours", 192, 192, Pt(64, 64), false, false, false, false},
        {"at the right edge", 128, 192, Pt(64, 64), false, true, false, false},
        {"at the bottom edge", 192, 128, Pt(64, 64), false, false, false, true},
        {"the top left corner", 192, 192, Pt(0, 0), true, false, true, false},
        {"alone", 64, 64, Pt(0, 0), true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FBitmap8Bit b(c.w, c.h, 0);
        fillValue(b, 0xFFFF);
        Tile1 e;
        b.edgeTile(e, c.tile, false, 0x8000);
        std::vector<bool> want(4096);
        // Left and right are entries 0 and 63 of each row, top and bottom the first and last 64
        // entries. Corners shared by two borders are just set twice, so the "alone" case has 4 *
        // 64 - 4 = 252 bits.
        for (int i = 0; i < 64; ++i) {
            if (c.left)
                want[i * 64] = true;
            if (c.right)
                want[i * 64 + 63] = true;
            if (c.top)
                want[i] = true;
            if (c.bottom)
                want[63 * 64 + i] = true;
        }
        EXPECT_EQ(bitsOf(e), want) << describe(bitsOf(e), want);
    }
}

// The outline of a value grid by its definition: a pixel inside the bitmap
// at or above the threshold with a 4-neighbour that is not.
std::vector<bool> bruteOutline(const std::vector<uint16_t> &v, int w, int h, Pt tile, unsigned t)
{
    // The range checks come first, so v is never indexed outside the bitmap, whatever the tile
    // position. With threshold 0 every pixel inside is set, and only the bitmap's rim remains as
    // outline.
    auto set = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && v[y * w + x] >= t; };
    std::vector<bool> out(4096);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            // The tile position may be negative: in the tile at (-10, -20), bitmap pixel (0, 0) is
            // column 10, row 20.
            const int x = tile.x + c, y = tile.y + r;
            out[r * 64 + c] =
                set(x, y) && (!set(x - 1, y) || !set(x + 1, y) || !set(x, y - 1) || !set(x, y + 1));
        }
    return out;
}

TEST(EdgeTile, MatchesThePerPixelOutlineOfRandomShapes)
{
    // Neither side is a multiple of 64, so the last tile column and row are only partly covered by
    // the bitmap.
    const int w = 150, h = 140;
    using Shape = std::function<uint16_t(int, int, std::mt19937 &)>;
    struct Case {
        const char *name;
        Shape value;
    } cases[] = {
        {"noise", [](int, int, std::mt19937 &g) { return uint16_t(g() & 1 ? 0xFFFF : 0); }},
        {"sparse noise", [](int, int, std::mt19937 &g) { return uint16_t(g() % 7 == 0 ? 0xFFFF : 0); }},
        {"dense noise", [](int, int, std::mt19937 &g) { return uint16_t(g() % 9 == 0 ? 0 : 0xFFFF); }},
        {"grey levels", [](int, int, std::mt19937 &g) { return uint16_t(g()); }},
        {"disc over four tiles",
         [](int x, int y, std::mt19937 &) {
             return uint16_t((x - 64) * (x - 64) + (y - 64) * (y - 64) <= 40 * 40 ? 0xFFFF : 0);
         }},
        {"block across tile borders",
         [](int x, int y, std::mt19937 &) { return uint16_t(x >= 60 && x <= 130 && y >= 63 && y <= 128 ? 0xC000 : 0); }},
        {"one row and one column",
         [](int x, int y, std::mt19937 &) { return uint16_t(x == 64 || y == 127 ? 0xFFFF : 0); }},
        {"everything", [](int, int, std::mt19937 &) { return uint16_t(0xFFFF); }},
        {"stripes", [](int x, int, std::mt19937 &) { return uint16_t(x % 3 == 0 ? 0 : 0xFFFF); }},
    };
    // Aligned tiles come first, then ones that straddle tile borders or the bitmap's edges. At
    // (-63, 70) only column 63 shows the bitmap, at (149, 139) only the first pixel does, and
    // (200, 10) lies wholly outside.
    const Pt tiles[] = {Pt(0, 0),   Pt(64, 0),  Pt(128, 64), Pt(64, 128), Pt(-10, -20),
                        Pt(37, 61), Pt(100, 90), Pt(-63, 70), Pt(149, 139), Pt(200, 10)};
    // 0xC000 is exactly the value of the block shape, so it checks that a sample equal to the
    // threshold counts as set.
    const unsigned thresholds[] = {1, 0x8000, 0xC000, 0};
    // The fixed seed repeats the same shapes on each run. All cases draw from this one generator
    // in turn, so adding or moving a case changes the random shapes after it.
    std::mt19937 rng(5);
    for (const Case &c : cases) {
        for (bool ownAlpha : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ownAlpha ? " in the alpha mask" : " in the samples"));
            std::vector<uint16_t> v(w * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    v[y * w + x] = c.value(x, y, rng);
            FBitmap16Bit b(w, h, 0);
            FBitmap *target = &b;
            if (ownAlpha) {
                // 16 bits, so that the random grey levels reach the thresholds unrounded, as they
                // do in the samples.
                b.createAlphaMask(0, 16);
                target = b.alphaMask;
                fillValue(b, 0xFFFF); // samples that would outline nothing
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    target->setSample(Pt(x, y), v[y * w + x], false);
            for (unsigned t : thresholds)
                for (Pt p : tiles) {
                    Tile1 e;
                    b.edgeTile(e, p, ownAlpha, static_cast<uint16_t>(t));
                    const std::vector<bool> want = bruteOutline(v, w, h, p, t);
                    ASSERT_EQ(bitsOf(e), want) << "threshold " << t << " tile " << p.x << "," << p.y << ": "
                                               << describe(bitsOf(e), want);
                }
        }
    }
}

// ---- Content exchange and the selection cache -----------------------------

class SelectionLog : public FBitmapCache {
public:
    // Stands in for a display cache: the root's selection notices end up as text in rects, in the
    // order they arrive.
    SelectionLog() : FBitmapCache(4, 4) {}
    void markSelectionRect(const IntRect &r, bool on) override
    {
        // A notice with on set reads "left,top,right,bottom"; one that clears the mark gets " off"
        // at the end.
        rects.push_back(std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                        std::to_string(r.bottom) + (on ? "" : " off"));
    }
    std::vector<std::string> rects;
};

// The display must redraw both where the selection was and where it is now, so the first notice
// has to hold the old extent and the last the new one, in root coordinates with right and bottom
// included.
TEST(ExchangeContent, TellsTheRootOfTheOldAndTheNewExtent)
{
    FBitmapRoot root(128, 128, 0);
    root.appendChild();
    auto *channel = new FBitmap8Bit(100, 100, 0);
    channel->setOffset(Pt(10, 5), false);
    // Columns 3..7 and rows 2..4, moved by the offset (10, 5), give the first expected notice:
    // 13,7,17,9.
    for (int y = 2; y <= 4; ++y)
        channel->fillSpan(Pt(3, y), 5, 0xFFFF, false);
    root.setChannel(0, channel);
    // The swap takes the other's offset with its content.
    FBitmap8Bit other(100, 100, 0);
    other.setOffset(Pt(1, 2), false);
    // Columns 20..29 and rows 30..39 with the offset (1, 2) that travels along give 21,32,30,41.
    for (int y = 30; y <= 39; ++y)
        other.fillSpan(Pt(20, y), 10, 0xFFFF, false);

    SelectionLog log;
    // Attached only after the channel is set up, so the log holds nothing from the preparation.
    // The root is given a pointer to a local object that is destroyed before the root, hence the
    // removal right after the exchange.
    root.addCache(&log, false);
    exchangeContent(channel, &other);
    root.removeCache(&log, false, false);

    // ASSERT, because front and back need a filled vector. Notices between the two are allowed and
    // not checked.
    ASSERT_GE(log.rects.size(), 2u);
    EXPECT_EQ(log.rects.front(), "13,7,17,9");
    EXPECT_EQ(log.rects.back(), "21,32,30,41");
    EXPECT_EQ(channel->offset.x, 1);
    EXPECT_EQ(other.offset.x, 10);
    EXPECT_EQ(channel->getSample(Pt(25, 35)), 0xFFFF);
    EXPECT_EQ(channel->getSample(Pt(4, 3)), 0);
    EXPECT_EQ(other.getSample(Pt(4, 3)), 0xFFFF);
}

TEST(ExchangeContent, AnEmptyBitmapOutsideARootIsSwappedWithoutNotices)
{
    // Neither bitmap has a parent, so there is no root to notify. Pixel (69, 69) lies in the
    // second tile column and row, which shows that the swap reaches past the first tile.
    FBitmap8Bit a(70, 70, 0), b(70, 70, 0);
    fillValue(b, 0x8080);
    exchangeContent(&a, &b);
    EXPECT_EQ(a.getSample(Pt(69, 69)), 0x8080);
    EXPECT_EQ(b.getSample(Pt(69, 69)), 0);
}

// The builder is a plain function without state of its own, so its call count and last arguments
// are kept here for the test to read.
int builderCalls = 0;
bool lastFromAlpha = false;
int lastOption = 0;

FBitmap *countingBuilder(FBitmap *bitmap, bool fromAlpha, int option)
{
    ++builderCalls;
    lastFromAlpha = fromAlpha;
    lastOption = option;
    // A new bitmap for each call, so a second build would also show as a different pointer.
    return new FBitmap1Bit(bitmap->width, bitmap->height, 0);
}

TEST(SelectionCacheHook, IsMadeOnceThroughTheBuilder)
{
    FBitmap8Bit b(70, 70, 0);
    // Without a builder the request does nothing and the cache stays null.
    FBitmap::setSelectionCacheBuilder(nullptr);
    b.ensureSelectionCache(false, 0);
    EXPECT_EQ(b.selectionCache, nullptr);

    FBitmap::setSelectionCacheBuilder(countingBuilder);
    builderCalls = 0;
    b.ensureSelectionCache(true, 7);
    ASSERT_NE(b.selectionCache, nullptr);
    FBitmap *made = b.selectionCache;
    // Different arguments on purpose: an existing cache is kept as it is, so the recorded
    // arguments below must still be true and 7 from the first call.
    b.ensureSelectionCache(false, 1);
    // The builder is set for the class and not for b, so it is taken out again to keep it from
    // acting on bitmaps of other tests.
    FBitmap::setSelectionCacheBuilder(nullptr);
    EXPECT_EQ(b.selectionCache, made);
    EXPECT_EQ(builderCalls, 1);
    EXPECT_TRUE(lastFromAlpha);
    EXPECT_EQ(lastOption, 7);
}

} // namespace

namespace {

// Multi-plane containers: the container's copy carries every plane; a plane's
// copy is limited by the container's alpha as well.
TEST(SelectionCopy, ContainersAndTheirPlanes)
{
    // The planes have different values, so a mixed-up plane order shows. The odd sample in plane 1
    // is set after the fill, which would otherwise overwrite it; at (35, 25) it lands on (5, 5) of
    // a copy with offset (30, 20).
    auto makeRgb = [] {
        auto *rgb = new FBitmapRGB(100, 80, 0, 16, true);
        PlaneValues v;
        v.add(0x1111);
        v.add(0x2222);
        v.add(0x3333);
        rgb->fill(v, 0);
        rgb->childAt(1)->setSample(Pt(35, 25), 0xABCD, false);
        return rgb;
    };
    {
        SCOPED_TRACE("the container");
        SelectionTree t(makeRgb());
        t.select(60, 40, 10, 0xFFFF); // layer (30..39, 20..29)
        std::unique_ptr<FBitmap> copy(t.layer->extractSelection());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->kind(), t.layer->kind());
        EXPECT_EQ(copy->offset.x, 30);
        EXPECT_EQ(copy->offset.y, 20);
        ASSERT_EQ(copy->childCount(), 3);
        EXPECT_EQ(copy->childAt(0)->getSample(Pt(0, 0)), 0x1111);
        EXPECT_EQ(copy->childAt(1)->getSample(Pt(5, 5)), 0xABCD);
        EXPECT_EQ(copy->childAt(1)->getSample(Pt(4, 5)), 0x2222);
        EXPECT_EQ(copy->childAt(2)->getSample(Pt(9, 9)), 0x3333);
    }
    {
        SCOPED_TRACE("a plane under a container alpha");
        FBitmap *rgb = makeRgb();
        SelectionTree t(rgb);
        // The mask belongs to the container; the plane is given none. Clearing columns 0..34 cuts
        // the selected columns 30..39 down to 35..39, so the odd sample moves to (0, 5) of the
        // copy.
        rgb->createAlphaMask(0xFFFF, 8);
        for (int y = 0; y < 80; ++y)
            rgb->alphaMask->fillSpan(Pt(0, y), 35, 0, false);
        t.select(60, 40, 10, 0xFFFF);
        std::unique_ptr<FBitmap> copy(rgb->childAt(1)->extractSelection());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->kind(), rgb->childAt(1)->kind());
        EXPECT_EQ(copy->offset.x, 35);
        EXPECT_EQ(copy->offset.y, 20);
        EXPECT_EQ(copy->width, 5);
        EXPECT_EQ(copy->height, 10);
        EXPECT_EQ(copy->getSample(Pt(0, 5)), 0xABCD);
    }
}

} // namespace

namespace {

// A plane whose alpha mask is the container's own counts that alpha once,
// not squared.
TEST(SelectionCopy, APlaneSharingTheContainerAlphaCountsItOnce)
{
    // With the product formula used above, full selection gives floor(0xFFFF * 0x8080 / 65536) =
    // 0x807F, and 0x807F >> 15 adds 1, so 0x8080 comes back unchanged. Counting the alpha twice
    // would leave about half of that.
    auto *rgb = new FBitmapRGB(100, 80, 0, 8, true);
    SelectionTree t(rgb);
    rgb->createAlphaMask(0x8080, 8);
    FBitmap *plane = rgb->childAt(0);
    // Plane and container now point to the same mask object, and containerAlpha is set together
    // with the pointer.
    plane->alphaMask = rgb->alphaMask;
    plane->containerAlpha = 1;
    t.select(60, 40, 10, 0xFFFF);
    std::unique_ptr<FBitmap> copy(plane->extractSelection());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->alphaMask, nullptr);
    EXPECT_EQ(copy->width, 10);
    EXPECT_EQ(copy->alphaMask->getSample(Pt(4, 4)), 0x8080);
}

} // namespace

namespace {

// The copy's alpha mask has the bits of the layer's: a 1-bit mask gives a
// 1-bit copy mask, cropped like the others.
TEST(SelectionCopy, AOneBitAlphaMaskGivesAOneBitCopyMask)
{
    SelectionTree t(patternLayer());
    // Starts fully transparent; the loop then opens columns 33..35 of rows 22..26. These lie well
    // inside the selection, so the mask alone decides the copy's 3 x 5 size and its offset.
    t.layer->createAlphaMask(0, 1);
    for (int y = 22; y < 27; ++y)
        t.layer->alphaMask->fillSpan(Pt(33, y), 3, 0xFFFF, false);
    t.select(55, 35, 30, 0xFFFF); // layer (25..54, 15..44)
    std::unique_ptr<FBitmap> copy(t.layer->extractSelection());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->alphaMask, nullptr);
    EXPECT_EQ(copy->alphaMask->kind(), FBitmap::Kind1Bit);
    EXPECT_EQ(copy->offset.x, 33);
    EXPECT_EQ(copy->offset.y, 22);
    EXPECT_EQ(copy->width, 3);
    EXPECT_EQ(copy->height, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) {
            // A set bit reads as the full 16-bit value, so 1-bit masks compare like the deeper
            // ones.
            EXPECT_EQ(copy->alphaMask->getSample(Pt(x, y)), 0xFFFF);
            EXPECT_EQ(copy->getSample(Pt(x, y)), t.layer->getSample(Pt(33 + x, 22 + y)));
        }
}

} // namespace

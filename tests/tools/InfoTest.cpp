// The tool host's readouts: places and replacement, the colour under the
// pointer (also over indexed layers), points during a swapped event and the
// size of the selection or of the active layers.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/core/colour/Palette.h"
#include "framework/tools/Pinsel.h"

#include "framework/tools/PinselReadouts.h"
#include "tests/tools/KeepingHost.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QZ;

namespace {

using Pt = TmpPoint<int>;
using PointF = Pinsel::PointF;

// The kinds in the order of the places, where -1 stands for an empty place. Numbers are compared
// rather than pointers, since a replaced readout is deleted.
std::vector<int32_t> kindsOf(const Pinsel &host)
{
    std::vector<int32_t> kinds;
    for (int i = 0; i < host.readouts.count; ++i)
        kinds.push_back(host.readouts.items[i]->kind());
    return kinds;
}

// A readout of its own kind that notes its deletion.
class Odd : public Pinsel::Info {
public:
    // The flag is written from the destructor, so it has to outlive whatever owns the readout.
    explicit Odd(bool *deleted) : deleted(deleted) {}
    ~Odd() override { *deleted = true; }
    int32_t kind() const override { return 99; }
    bool *deleted;
};

// A readout goes to the first place whose holder says it is of the same sort, and a placeholder
// says so to every kind. The grey value thus lands on the RGB colour in the third place, giving 4,
// 8, 3, -1, and the fourth place stays free for the angle.
TEST(PinselInfo, PlacesTakeTheirOwnSortOrTheFirstPlaceholder)
{
    bool deleted = false; // outlives the host, which deletes its readouts
    KeepingHost host;
    EXPECT_EQ(kindsOf(host), (std::vector<int32_t>{-1, -1, -1, -1}));
    host.setInfo(new Pinsel::InfoPoint(1, 2));
    host.setInfo(new Pinsel::InfoSize(3, 4));
    host.setInfo(new Pinsel::InfoRGB(1, 2, 3));
    host.setInfo(new Pinsel::InfoGray(5)); // takes the colour's place
    EXPECT_EQ(kindsOf(host), (std::vector<int32_t>{4, 8, 3, -1}));
    host.setInfo(new Pinsel::InfoPoint(7, 8)); // replaces the point
    EXPECT_EQ(static_cast<Pinsel::InfoPoint *>(host.readouts.items[0])->x, 7.0f);
    host.setInfo(new Pinsel::InfoDegree(45));
    EXPECT_EQ(kindsOf(host), (std::vector<int32_t>{4, 8, 3, 12}));

    host.setInfo(new Odd(&deleted)); // a fifth sort: no place
    EXPECT_TRUE(deleted);
    EXPECT_EQ(host.readouts.count, 4);
    host.setInfo(nullptr);

    // With -1 a reset leaves no places at all, and new readouts are appended instead of being
    // refused. The odd kind is kept this time, and a point and a start point stand side by side
    // because they are different sorts.
    host.readoutSlots = -1;
    host.resetInfo();
    EXPECT_TRUE(kindsOf(host).empty());
    deleted = false;
    host.setInfo(new Odd(&deleted));
    host.setInfo(new Pinsel::InfoPoint(0, 0));
    host.setInfo(new Pinsel::InfoPoint1(0, 0));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(kindsOf(host), (std::vector<int32_t>{99, 4, 5}));
}

TEST(PinselInfo, KindsAndLabels)
{
    // The table owns its readouts through plain pointers; each is deleted at the end of its turn
    // in the loop.
    struct Case {
        Pinsel::Info *info;
        int32_t kind;
        const char *label;
    };
    const Case cases[] = {
        {new Pinsel::InfoEmpty, -1, nullptr},
        {new Pinsel::InfoRGB(0, 0, 0), 1, "RGB色"},
        {new Pinsel::InfoCMYK(0, 0, 0, 0), 2, "CMYK色"},
        {new Pinsel::InfoGray(0), 3, "階調"},
        {new Pinsel::InfoPoint(0, 0), 4, "座標"},
        {new Pinsel::InfoPoint1(0, 0), 5, "始点"},
        {new Pinsel::InfoPoint2(0, 0), 6, "終点"},
        {new Pinsel::InfoDist(0, 0), 7, "距離"},
        {new Pinsel::InfoSize(0, 0), 8, "ｻｲｽﾞ"},
        {new Pinsel::InfoSizeSrc(0, 0), 9, "元ｻｲｽﾞ"},
        {new Pinsel::InfoSizeDst(0, 0), 10, "現ｻｲｽﾞ"},
        {new Pinsel::InfoRate(0, 0), 11, "倍率"},
        {new Pinsel::InfoDegree(0), 12, "角度"},
        {new Pinsel::InfoMove(0, 0), 13, "移動量"},
        {new Pinsel::InfoLength(0), 14, "長さ"},
        {new Pinsel::InfoR(0), 15, "半径"},
        {new Pinsel::InfoIndexColor(0, nullptr), 16, "Index番号"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.info->kind(), c.kind);
        if (c.label)
            EXPECT_STREQ(c.info->label(), c.label);
        else
            EXPECT_EQ(c.info->label(), nullptr);
        // The four colour kinds count as one sort, so any of them can take the place of another.
        const bool colour = c.kind == 1 || c.kind == 2 || c.kind == 3 || c.kind == 16;
        // For example, the RGB readout accepts 1, 2, 3 and 16 but not 4 or 5, a point accepts just
        // 4, the size (kind 8) accepts none of these six, and the placeholder accepts them all.
        for (int32_t other : {1, 2, 3, 4, 5, 16})
            EXPECT_EQ(c.info->sameKind(other), c.kind == -1 || other == c.kind || (colour && other != 4 && other != 5));
        delete c.info;
    }
}

TEST(PinselInfo, PointsOfKindFourToSixAndTheSwappedOffset)
{
    FBitmapRoot root(64, 64);
    auto *layer = new FBitmap8Bit(16, 16, 0);
    layer->setOffset(Pt(10, 20), false);
    root.addLayer(layer, false);
    root.toggleActive(layer, false);
    KeepingHost host(&root);
    host.setPointInfo(PointF(1, 2), 7); // not a point kind: nothing
    EXPECT_EQ(kindsOf(host), (std::vector<int32_t>{-1, -1, -1, -1}));
    // The start and end points are different sorts, so each takes a placeholder of its own.
    host.setPointInfo(PointF(1, 2), 5);
    host.setPointInfo(PointF(1, 2), 6);
    EXPECT_EQ(kindsOf(host), (std::vector<int32_t>{5, 6, -1, -1}));

    // The swapped event makes the active layer the target, and points then arrive in that layer's
    // coordinates. The readout adds the layer's offset (10, 20), so (1, 2) is shown as (11, 22).
    // The point has to be set before leaveEvent, while the swap still holds.
    host.enterEvent(nullptr, true);
    ASSERT_EQ(host.target, layer);
    host.setPointInfo(PointF(1, 2), 4);
    host.leaveEvent();
    auto *p = static_cast<Pinsel::InfoPoint *>(host.readouts.items[2]);
    EXPECT_EQ(p->kind(), 4);
    EXPECT_EQ(p->x, 11.0f);
    EXPECT_EQ(p->y, 22.0f);
}

// Two indexed layers with one palette; the top one is transparent but at
// (10, 10).
struct IndexedPage {
    // The bottom layer is added first and so lies under the top one. Both are given the same
    // palette object.
    IndexedPage() : root(64, 64)
    {
        auto *palette = new Palette;
        const uint8_t rgb[9] = {0, 0, 0, 200, 100, 50, 10, 20, 30};
        palette->setEntries(3, rgb);
        // Outside the three entries and unlike the indices 0, 1 and 2 in the layers, so a readout
        // of 7 cannot have come from a pixel.
        palette->transparentIndex = 7;
        bottom = new FBitmapIndex(64, 64, 0);
        bottom->setPalette(palette);
        // An index is stored as a 16-bit sample by multiplying it by 257: index 2 becomes 514, or
        // 0x0202, and is read back as 2.
        bottom->setSample(Pt(5, 5), 2 * 257, false);
        top = new FBitmapIndex(64, 64, 0);
        top->setPalette(palette);
        // The new mask covers nothing; the next line opens the single pixel through which the top
        // layer is seen.
        top->createAlphaMask(0, 8);
        top->alphaMask->setSample(Pt(10, 10), 0xFFFF, false);
        top->setSample(Pt(10, 10), 1 * 257, false);
        root.addLayer(bottom, false);
        root.addLayer(top, false);
    }
    FBitmapRoot root;
    FBitmapIndex *bottom, *top;
};

// Pointer positions are floored to a pixel: (10.7, 10.2) reads (10, 10), where the top layer is
// open and holds 1. At (5.5, 5.5) the top layer is closed, so the 2 of the bottom layer shows.
TEST(PinselInfo, ColourOverIndexedLayersIsTheTopmostIndex)
{
    struct Case {
        const char *name;
        float x, y;
        bool hideTop, maskBottom;
        int32_t index;
        int layer; // 0 bottom, 1 top
        // Rows that leave this out get 0, an unmoved top layer.
        int topShift = 0;
    };
    const Case cases[] = {
        {"the top layer's pixel", 10.7f, 10.2f, false, false, 1, 1},
        {"through the top layer", 5.5f, 5.5f, false, false, 2, 0},
        {"a hidden top layer", 10.0f, 10.0f, true, false, 0, 0},
        {"nothing anywhere: the transparent index", 30.0f, 30.0f, false, true, 7, 0},
        // Each layer is sampled in its own coordinates.
        {"a moved top layer's pixel", 30.0f, 10.0f, false, false, 1, 1, 20},
        {"where the moved layer was", 10.0f, 10.0f, false, false, 0, 0, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IndexedPage page;
        // With a shift of 20 the page's x of 30 is the layer's x of 10, its open pixel, so index 1
        // is found there. The page's x of 10 becomes -10, off the layer, and the bottom layer's 0
        // is read.
        page.top->offset = Pt(c.topShift, 0);
        if (c.hideTop)
            page.top->setVisible(false);
        // The bottom layer gets an empty mask too, so no layer covers the point. The transparent
        // index is then reported, with the bottom layer as its layer.
        if (c.maskBottom)
            page.bottom->createAlphaMask(0, 8);
        KeepingHost host(&page.root);
        host.setColorInfo(PointF(c.x, c.y));
        ASSERT_EQ(host.readouts.items[0]->kind(), 16);
        auto *info = static_cast<Pinsel::InfoIndexColor *>(host.readouts.items[0]);
        EXPECT_EQ(info->index, c.index);
        EXPECT_EQ(info->layer, c.layer ? static_cast<FBitmap *>(page.top) : page.bottom);
    }
}

TEST(PinselInfo, ColourOfAPlainBitmap)
{
    FBitmap8Bit plane(8, 8, 0);
    plane.setSample(Pt(2, 3), 0x4242, false);
    KeepingHost host(&plane);
    // Floored to (2, 3), the one pixel that was set; rounding would read (3, 4) instead. The grey
    // value keeps its full 16 bits.
    host.setColorInfo(PointF(2.9f, 3.9f));
    ASSERT_EQ(host.readouts.items[0]->kind(), 3);
    EXPECT_EQ(static_cast<Pinsel::InfoGray *>(host.readouts.items[0])->gray, 0x4242);

    // Clears the grey readout first. Without this it would still be in its place and the check for
    // "nothing" could not tell the two apart.
    host.resetInfo();
    host.setColorInfo(PointF(20, 3)); // outside: nothing
    EXPECT_EQ(host.readouts.items[0]->kind(), -1);
    KeepingHost none;
    none.setColorInfo(PointF(0, 0));
    EXPECT_EQ(none.readouts.items[0]->kind(), -1);
}

TEST(PinselInfo, SizeOfTheSelectionOrOfTheActiveLayers)
{
    FBitmapRoot root(100, 80);
    auto *layer = new FBitmap8Bit(20, 10, 0);
    layer->setOffset(Pt(5, 6), false);
    root.addLayer(layer, false);
    KeepingHost host(&root);
    const PointF inside(7, 8);
    // The colour (whatever the root's kind), the point, then the size.
    auto expect = [&](bool withSize) {
        // Read afresh at each call, since the host is captured by reference. The ASSERT below
        // leaves only this lambda, not the test.
        const std::vector<int32_t> kinds = kindsOf(host);
        ASSERT_EQ(kinds.size(), 4u);
        EXPECT_TRUE(kinds[0] == 1 || kinds[0] == 2 || kinds[0] == 3) << kinds[0];
        EXPECT_EQ(kinds[1], 4);
        EXPECT_EQ(kinds[2], withSize ? 8 : -1);
        EXPECT_EQ(kinds[3], -1);
    };

    host.setInfo(new Pinsel::InfoDegree(1)); // refilled: gone
    // Neither a selection nor an active layer yet, so the third place stays a placeholder.
    host.showSizeInfo(inside);
    expect(false);

    root.toggleActive(layer, false);
    host.showSizeInfo(inside);
    expect(true);
    auto *size = static_cast<Pinsel::InfoSize *>(host.readouts.items[2]);
    EXPECT_EQ(size->x, 20.0f);
    EXPECT_EQ(size->y, 10.0f);

    // With a selection its bounds count.
    root.ensureChannel(0);
    FBitmap *channel = root.childAt(0);
    // Eleven rows, 30 to 40 with both ends counted, of seven pixels each: the size is 7 x 11. The
    // layer of 20 x 10 is still active, so this also shows that the selection goes first.
    for (int y = 30; y <= 40; ++y)
        channel->fillSpan(Pt(50, y), 7, 0xFFFF, false); // x 50..56
    host.showSizeInfo(inside);
    expect(true);
    // Fetched again, because showSizeInfo refills the places and the earlier pointer belongs to
    // the previous readout.
    size = static_cast<Pinsel::InfoSize *>(host.readouts.items[2]);
    EXPECT_EQ(size->x, 7.0f);
    EXPECT_EQ(size->y, 11.0f);
}

} // namespace

// The root's active layers and selection channels: the list operations and
// their undo records, the merges (against a plain blit of the same layers),
// the tool-host commands built on them, and the outline painting.
#include "tests/bitmap/undo/UndoTestKit.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/PlaneValues.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselAids.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;
using QZTest::paintRandom;
using QZTest::samplesOf;

namespace {

using Pt = FBitmap::Point;

FBitmap *plane8(int w, int h, Pt at, uint16_t value)
{
    auto *b = new FBitmap8Bit(w, h, 0);
    PlaneValues v;
    v.add(value);
    b->fill(v, 0);
    b->setOffset(at, false);
    return b;
}

std::vector<FBitmap *> listOf(const FBitmapRoot &r)
{
    return std::vector<FBitmap *>(r.activeLayers.items, r.activeLayers.items + r.activeLayers.count);
}

std::vector<FBitmap *> layersOf(const FBitmap &b)
{
    return std::vector<FBitmap *>(b.layers.items, b.layers.items + b.layers.count);
}

// A root of 128 x 96 with four 8-bit layers a to d, bottom to top.
struct FourLayers {
    FourLayers() : root(128, 96)
    {
        for (int i = 0; i < 4; ++i) {
            l[i] = plane8(40, 30, Pt(10 * i, 5 * i), static_cast<uint16_t>(0x2020 * (i + 1)));
            root.addLayer(l[i], false);
        }
    }
    FBitmapRoot root;
    FBitmap *l[4];
};

TEST(RootActive, ToggleKeepsFlagAndListTogether)
{
    FourLayers t;
    t.root.toggleActive(t.l[1], true);
    t.root.toggleActive(t.l[3], true);
    EXPECT_EQ(listOf(t.root), (std::vector<FBitmap *>{t.l[1], t.l[3]}));
    EXPECT_TRUE(t.l[1]->active);
    // Listed and removeIfPresent clear: stays.
    t.root.toggleActive(t.l[1], false);
    EXPECT_EQ(t.root.activeLayers.count, 2);
    t.root.toggleActive(t.l[1], true);
    EXPECT_EQ(listOf(t.root), (std::vector<FBitmap *>{t.l[3]}));
    EXPECT_FALSE(t.l[1]->active);
    t.root.removeActive(t.l[3]);
    EXPECT_EQ(t.root.activeLayers.count, 0);
    EXPECT_FALSE(t.l[3]->active);
}

TEST(RootActive, AfterClearActiveADetachedAndReattachedLayerIsNotActive)
{
    FourLayers t;
    t.root.toggleActive(t.l[0], true);
    t.root.toggleActive(t.l[2], true);
    // Detaching alone keeps the flag: the layer rejoins when it comes back.
    t.root.removeLayer(2, false);
    EXPECT_EQ(listOf(t.root), (std::vector<FBitmap *>{t.l[0]}));
    t.root.insertLayer(2, t.l[2], false);
    EXPECT_EQ(listOf(t.root), (std::vector<FBitmap *>{t.l[0], t.l[2]}));

    std::unique_ptr<FBitmap::UndoActiveChild> record(t.root.clearActive());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->memorySize(), 32);
    EXPECT_EQ(t.root.activeLayers.count, 0);
    t.root.removeLayer(2, false);
    t.root.insertLayer(2, t.l[2], false);
    EXPECT_EQ(t.root.activeLayers.count, 0);
    EXPECT_FALSE(t.l[2]->active);

    // Undo makes both active again, redo clears them again.
    record->toggle(true);
    EXPECT_EQ(listOf(t.root), (std::vector<FBitmap *>{t.l[0], t.l[2]}));
    EXPECT_TRUE(t.l[0]->active && t.l[2]->active);
    record->toggle(true);
    EXPECT_EQ(t.root.activeLayers.count, 0);
    EXPECT_FALSE(t.l[0]->active || t.l[2]->active);
}

TEST(RootActive, SetActiveLayersUndoesToTheOldList)
{
    FourLayers t;
    t.root.toggleActive(t.l[3], true);
    Array<FBitmap *> list;
    list.add(t.l[0]);
    list.add(t.l[1]);
    std::unique_ptr<FBitmap::UndoAry> step(t.root.setActiveLayers(list));
    ASSERT_TRUE(step);
    EXPECT_EQ(step->count, 2);
    EXPECT_EQ(listOf(t.root), (std::vector<FBitmap *>{t.l[0], t.l[1]}));
    EXPECT_FALSE(t.l[3]->active);
    step->toggle(true);
    EXPECT_EQ(listOf(t.root), (std::vector<FBitmap *>{t.l[3]}));
    EXPECT_FALSE(t.l[0]->active || t.l[1]->active);
    EXPECT_TRUE(t.l[3]->active);
    step->toggle(true);
    EXPECT_EQ(listOf(t.root), (std::vector<FBitmap *>{t.l[0], t.l[1]}));
}

TEST(RootActive, SortOrdersLayersOfOneParentBottomFirstAndLeavesOthers)
{
    FourLayers t;
    auto *group = new FBitmapGroup(128, 96, 0);
    FBitmap *g0 = plane8(8, 8, Pt(0, 0), 0x1111);
    FBitmap *g1 = plane8(8, 8, Pt(0, 0), 0x2222);
    group->addLayer(g0, false);
    group->addLayer(g1, false);
    t.root.addLayer(group, false);
    // Activated top first, with layers of the group in between.
    for (FBitmap *b : {t.l[3], g1, t.l[1], g0, t.l[0]})
        t.root.toggleActive(b, true);
    t.root.sortActiveLayers();
    // Each parent's layers ascend; the group's entries hold the group's
    // positions (1 and 3), the root's the others.
    EXPECT_EQ(listOf(t.root), (std::vector<FBitmap *>{t.l[0], g0, t.l[1], g1, t.l[3]}));
    // Sorted already: nothing moves.
    t.root.sortActiveLayers();
    EXPECT_EQ(listOf(t.root), (std::vector<FBitmap *>{t.l[0], g0, t.l[1], g1, t.l[3]}));
    // A hidden layer keeps its place and is not compared.
    FourLayers h;
    h.l[0]->setVisible(false);
    for (FBitmap *b : {h.l[2], h.l[0], h.l[1]})
        h.root.toggleActive(b, true);
    h.root.sortActiveLayers();
    EXPECT_EQ(listOf(h.root), (std::vector<FBitmap *>{h.l[1], h.l[0], h.l[2]}));
}

TEST(RootActive, UndoingDeleteActiveLayersRestoresOrderAndList)
{
    FourLayers t;
    const std::vector<FBitmap *> order = layersOf(t.root);
    t.root.toggleActive(t.l[3], true);
    t.root.toggleActive(t.l[1], true);
    t.root.toggleActive(t.l[2], true);
    std::unique_ptr<FBitmap::UndoAry> step(t.root.deleteActiveLayers());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->count, 4); // the list record and three removals
    EXPECT_EQ(layersOf(t.root), (std::vector<FBitmap *>{t.l[0]}));
    EXPECT_EQ(t.root.activeLayers.count, 0);
    EXPECT_FALSE(t.l[1]->active);
    EXPECT_EQ(t.l[1]->parent, nullptr);
    for (int round = 0; round < 2; ++round) {
        step->toggle(true);
        EXPECT_EQ(layersOf(t.root), order);
        EXPECT_EQ(listOf(t.root), (std::vector<FBitmap *>{t.l[3], t.l[1], t.l[2]}));
        EXPECT_EQ(t.l[2]->parent, &t.root);
        EXPECT_EQ(t.l[2]->root, &t.root);
        step->toggle(true);
        EXPECT_EQ(layersOf(t.root), (std::vector<FBitmap *>{t.l[0]}));
        EXPECT_EQ(t.root.activeLayers.count, 0);
    }
    // The step owns the removed layers now and deletes them (the sanitizer
    // sees a leak or a double delete otherwise).
    step.reset();
    EXPECT_EQ(t.root.layerCount(), 1);
    // Nothing active: nothing to record.
    EXPECT_EQ(t.root.deleteActiveLayers(), nullptr);
}

// A parent layer with content and two active child layers; a copy of the
// same tree composed with plain blits is the reference.
struct MergeTree {
    explicit MergeTree(bool hiddenParent = false) : root(160, 120)
    {
        parent = build(root, 1);
        if (hiddenParent)
            parent->setVisible(false);
        refParent = build(refRoot, 1);
    }
    static FBitmap *build(FBitmapRoot &r, uint32_t seed)
    {
        auto *p = new FBitmap8Bit(150, 100, 0);
        paintRandom(p, seed);
        r.addLayer(p, false);
        auto *a = new FBitmap8Bit(70, 60, 0);
        paintRandom(a, seed + 1);
        a->setOffset(Pt(20, 10), false);
        a->setOpacity(0xA000, false);
        auto *b = new FBitmap8Bit(90, 50, 0);
        paintRandom(b, seed + 2);
        b->createAlphaMask(0, 8);
        paintRandom(b->alphaMask, seed + 3);
        b->setOffset(Pt(50, 40), false);
        b->setBlendMode(4, nullptr);
        p->addLayer(a, false);
        p->addLayer(b, false);
        return p;
    }
    FBitmapRoot root, refRoot;
    FBitmap *parent, *refParent;
};

TEST(RootMerge, MergeGivesTheBlitPixelsAndUndoRestoresTheParent)
{
    MergeTree t;
    const std::vector<uint16_t> before = samplesOf(t.parent);
    FBitmap *a = t.parent->layerAt(0), *b = t.parent->layerAt(1);
    // Activated top first: the merge sorts them, bottom first.
    t.root.toggleActive(b, true);
    t.root.toggleActive(a, true);
    std::unique_ptr<FBitmap::UndoAry> step(t.root.mergeActiveLayers(false));
    ASSERT_TRUE(step);
    EXPECT_EQ(step->count, 2);
    EXPECT_EQ(t.parent->layerCount(), 2); // kept without deleteAfter
    EXPECT_EQ(t.parent->undoRecord, nullptr);

    // The reference: each layer blitted into its parent in order.
    for (int i = 0; i < 2; ++i) {
        FBitmap *l = t.refParent->layerAt(i);
        FBitmap::BlitParam d;
        l->blendInfo(d);
        const Array<FBitmap *> none;
        t.refParent->composeFrom(d, l, none, true, true, nullptr, nullptr);
    }
    const std::vector<uint16_t> merged = samplesOf(t.parent);
    EXPECT_NE(merged, before);
    EXPECT_TRUE(merged == samplesOf(t.refParent));

    step->toggle(true);
    EXPECT_TRUE(samplesOf(t.parent) == before);
    step->toggle(true);
    EXPECT_TRUE(samplesOf(t.parent) == merged);
}

TEST(RootMerge, MergeDownRemovesTheLayersAndOneUndoBringsEverythingBack)
{
    MergeTree t(true); // a hidden parent is shown for the merge only
    const std::vector<uint16_t> before = samplesOf(t.parent);
    FBitmap *a = t.parent->layerAt(0), *b = t.parent->layerAt(1);
    t.root.toggleActive(a, true);
    t.root.toggleActive(b, true);
    Pinsel host(&t.root, nullptr);
    std::unique_ptr<FBitmap::UndoAry> step(host.mergeActiveLayersDown(nullptr, false));
    ASSERT_TRUE(step);
    EXPECT_EQ(t.parent->layerCount(), 0);
    EXPECT_FALSE(t.parent->visible);
    EXPECT_EQ(t.root.activeLayers.count, 0);
    t.parent->setVisible(true);
    for (int i = 0; i < 2; ++i) {
        FBitmap *l = t.refParent->layerAt(i);
        FBitmap::BlitParam d;
        l->blendInfo(d);
        t.refParent->composeFrom(d, l, Array<FBitmap *>(), true, true, nullptr, nullptr);
    }
    EXPECT_TRUE(samplesOf(t.parent) == samplesOf(t.refParent));
    t.parent->setVisible(false);

    step->toggle(true);
    EXPECT_EQ(layersOf(*t.parent), (std::vector<FBitmap *>{a, b}));
    EXPECT_EQ(listOf(t.root), (std::vector<FBitmap *>{a, b}));
    EXPECT_TRUE(samplesOf(t.parent) == before);
}

TEST(RootMerge, NothingActiveMergesNothing)
{
    MergeTree t;
    EXPECT_EQ(t.root.mergeActiveLayers(true), nullptr);
    Pinsel host(&t.root, nullptr);
    // The step is closed as always; being empty, it is dropped.
    EXPECT_EQ(host.mergeActiveLayersDown(nullptr, false), nullptr);
    EXPECT_EQ(host.undoDepth(), 0);
    EXPECT_EQ(host.mergeActiveLayersToSelection(nullptr, 0, false), nullptr);
}

TEST(RootActive, MaskIsTheUnionOfTheActiveAreas)
{
    FBitmapRoot root(100, 80);
    FBitmap *plain = plane8(20, 10, Pt(5, 5), 0);
    FBitmap *masked = plane8(30, 30, Pt(50, 40), 0);
    masked->createAlphaMask(0, 8);
    // The masked layer covers only its left half.
    for (int y = 0; y < 30; ++y)
        masked->alphaMask->fillSpan(Pt(0, y), 15, 0xFFFF, false);
    FBitmap *hidden = plane8(10, 10, Pt(0, 60), 0);
    hidden->setVisible(false);
    root.addLayer(plain, false);
    root.addLayer(masked, false);
    root.addLayer(hidden, false);
    for (FBitmap *b : {plain, masked, hidden})
        root.toggleActive(b, true);
    std::unique_ptr<FBitmap> mask(root.activeLayersMask(8));
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->width, 100);
    EXPECT_EQ(mask->height, 80);
    struct Probe {
        Pt p;
        uint16_t v;
    };
    const Probe probes[] = {{Pt(5, 5), 0xFFFF},  {Pt(24, 14), 0xFFFF}, {Pt(25, 14), 0},    {Pt(4, 5), 0},
                            {Pt(50, 40), 0xFFFF}, {Pt(64, 69), 0xFFFF}, {Pt(65, 69), 0},   {Pt(5, 65), 0},
                            {Pt(99, 79), 0}};
    for (const Probe &q : probes)
        EXPECT_EQ(mask->getSample(q.p), q.v) << q.p.x << "," << q.p.y;
    // The masked layer's alpha mask is back at its own offset.
    EXPECT_EQ(masked->alphaMask->offset, Pt(0, 0));
    EXPECT_TRUE(root.hitActiveLayers(Pt(6, 6)));
    EXPECT_TRUE(root.hitActiveLayers(Pt(55, 45)));
    EXPECT_FALSE(root.hitActiveLayers(Pt(70, 45))); // the masked layer's empty half
    EXPECT_FALSE(root.hitActiveLayers(Pt(5, 65)));  // hidden
}

TEST(RootActive, MergeToSelectionMakesTheChannelTheActiveArea)
{
    FBitmapRoot root(100, 80);
    auto *base = new FBitmap8Bit(100, 80, 0);
    root.addLayer(base, false);
    FBitmap *top = plane8(20, 10, Pt(5, 5), 0x8080);
    base->addLayer(top, false);
    root.toggleActive(top, true);
    Pinsel host(&root, nullptr);
    std::unique_ptr<FBitmap::UndoAry> step(host.mergeActiveLayersToSelection(nullptr, 1, false));
    ASSERT_TRUE(step);
    ASSERT_EQ(root.childCount(), 2);
    FBitmap *channel = root.childAt(1);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->getSample(Pt(5, 5)), 0xFFFF);
    EXPECT_EQ(channel->getSample(Pt(25, 5)), 0);
    EXPECT_TRUE(root.isPointSelected(Pt(10, 10)));
    EXPECT_FALSE(root.isPointSelected(Pt(30, 30)));
    EXPECT_EQ(base->layerCount(), 0);
    EXPECT_EQ(base->getSample(Pt(6, 6)), 0x8080);
    // Undo: layer back, pixels back, channel gone again.
    step->toggle(true);
    EXPECT_EQ(base->layerCount(), 1);
    EXPECT_EQ(base->getSample(Pt(6, 6)), 0);
    EXPECT_EQ(root.childAt(1), nullptr);
    EXPECT_TRUE(top->active);
    step->toggle(true);
    ASSERT_TRUE(root.childAt(1));
    EXPECT_EQ(root.childAt(1)->getSample(Pt(5, 5)), 0xFFFF);
}

TEST(RootActive, LayerMovesUndoTogetherAndKeepClipMasks)
{
    FourLayers t;
    t.l[1]->setClipMask(plane8(40, 30, Pt(0, 0), 0xFFFF), false);
    t.root.toggleActive(t.l[1], true);
    const Pt start = t.l[1]->offset;
    t.root.moveActiveLayers(Pt(3, 4), true);
    FBitmap::UndoAry first;
    first.append(new FBitmap::UndoActiveChildMove(&t.root, Pt(3, 4)));
    t.root.moveActiveLayers(Pt(-1, 2), true);
    auto *second = new FBitmap::UndoAry;
    second->append(new FBitmap::UndoActiveChildMove(&t.root, Pt(-1, 2)));
    EXPECT_EQ(t.l[1]->offset, start + Pt(2, 6));
    EXPECT_EQ(t.l[1]->clipMask->offset, Pt(-2, -6));
    ASSERT_TRUE(first.canMerge(second));
    first.merge(second);
    EXPECT_EQ(first.count, 2);
    first.toggle(true);
    EXPECT_EQ(t.l[1]->offset, start);
    EXPECT_EQ(t.l[1]->clipMask->offset, Pt(0, 0));
    first.toggle(true);
    EXPECT_EQ(t.l[1]->offset, start + Pt(2, 6));
    EXPECT_EQ(first.items[0]->memorySize(), 20);
}

TEST(RootActive, DeselectAllLayersIsOneHandedOverStep)
{
    struct Host : Pinsel {
        using Pinsel::Pinsel;
        void takeUndo(const void *, Pinsel *, FBitmap::UndoAry *step) override { taken.reset(step); }
        std::unique_ptr<FBitmap::UndoAry> taken;
    };
    FourLayers t;
    t.root.toggleActive(t.l[2], true);
    Host host(&t.root, nullptr);
    host.deselectAllLayers(nullptr);
    ASSERT_TRUE(host.taken);
    EXPECT_EQ(t.root.activeLayers.count, 0);
    host.taken->toggle(true);
    EXPECT_EQ(listOf(t.root), (std::vector<FBitmap *>{t.l[2]}));
}

TEST(RootSelection, ChannelsDecideSelectionAndTheProductTile)
{
    FBitmapRoot root(128, 64);
    EXPECT_FALSE(root.hasSelection());
    EXPECT_FALSE(root.isPointSelected(Pt(1, 1)));
    root.ensureChannel(0);
    ASSERT_EQ(root.childCount(), 1);
    FBitmap *c = root.childAt(0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->width, 128);
    EXPECT_FALSE(root.hasSelection());
    c->setSample(Pt(70, 3), 0xFFFF, true);
    EXPECT_TRUE(root.hasSelection());
    EXPECT_TRUE(root.isPointSelected(Pt(70, 3)));
    EXPECT_FALSE(root.isPointSelected(Pt(71, 3)));
    EXPECT_TRUE(root.hasSelectionAt(Pt(64, 0)));
    EXPECT_FALSE(root.hasSelectionAt(Pt(0, 0)));

    FBitmap::Tile16 t;
    root.selectionTile16(t, Pt(0, 0));
    EXPECT_TRUE(!t.block && t.value == 0);
    root.selectionTile16(t, Pt(64, 0));
    ASSERT_TRUE(t.block);
    EXPECT_EQ(t.data()[3 * 64 + 6], 0xFFFF);
    // A hidden channel takes no part; with none visible the product is full.
    c->setVisible(false);
    root.selectionTile16(t, Pt(0, 0));
    EXPECT_TRUE(!t.block && t.value == 0xFFFF);
    EXPECT_FALSE(root.hasSelection());
    c->setVisible(true);
    // The outline bits: a single pixel is its own edge.
    FBitmap::Tile1 bits;
    root.selectionBitsTile(bits, Pt(64, 0));
    ASSERT_TRUE(bits.block);
    for (int i = 0; i < 512; ++i)
        EXPECT_EQ(bits.block[i], i == 3 * 8 ? 0x02 : 0) << i; // bit (6, 3)
    root.selectionBitsTile(bits, Pt(0, 0));
    EXPECT_TRUE(!bits.block && bits.value == 0);
    // Cleared to 0 again: no selection.
    PlaneValues zero;
    zero.add(0);
    c->fill(zero, 1);
    EXPECT_FALSE(root.hasSelection());
}

TEST(RootActive, ActiveOutlinesComeFromTheLayersSelectionCaches)
{
    FBitmapRoot root(200, 100);
    FBitmap *l = plane8(10, 10, Pt(70, 5), 0xFFFF);
    root.addLayer(l, false);
    FBitmap::Tile1 bits;
    root.activeSelectionTile(bits, Pt(64, 0));
    EXPECT_TRUE(!bits.block && bits.value == 0);
    EXPECT_FALSE(root.hasActiveSelectionAt(Pt(64, 0)));
    root.toggleActive(l, true);
    ASSERT_TRUE(l->selectionCache); // made when the layer became active
    // Without an alpha mask the cache is the layer's one-pixel border.
    root.activeSelectionTile(bits, Pt(64, 0));
    ASSERT_TRUE(bits.block);
    auto bitAt = [&](int x, int y) { return (bits.block[y * 8 + x / 8] >> (7 - x % 8)) & 1; };
    EXPECT_EQ(bitAt(6, 5), 1);
    EXPECT_EQ(bitAt(15, 14), 1);
    EXPECT_EQ(bitAt(10, 10), 0);
    EXPECT_EQ(bitAt(5, 5), 0);
    EXPECT_TRUE(root.hasActiveSelectionAt(Pt(64, 0)));
    EXPECT_FALSE(root.hasActiveSelectionAt(Pt(0, 64)));
    // Off the list: its cache goes.
    root.removeActive(l);
    EXPECT_EQ(l->selectionCache, nullptr);
}

TEST(RootOverlays, StrokeMasksCombineAndClearOverlaysDropsThem)
{
    FourLayers t;
    t.l[0]->createStrokeMask(0, 8);
    t.l[1]->createStrokeMask(0, 8);
    ASSERT_EQ(t.root.strokeMasks.count, 2);
    FBitmap::Tile16 out;
    t.root.combinedListTile(out, Pt(0, 0));
    EXPECT_TRUE(!out.block && out.value == 0);
    // Both masks half set at root point (10, 5): layer 1 sits at (10, 5).
    t.l[0]->strokeMask->setSample(Pt(10, 5), 0x8080, false);
    t.l[1]->strokeMask->setSample(Pt(0, 0), 0x8080, false);
    t.root.combinedListTile(out, Pt(0, 0));
    ASSERT_TRUE(out.block);
    const uint16_t both = out.data()[5 * 64 + 10];
    EXPECT_GT(both, 0xB000);
    EXPECT_LT(both, 0xD000);
    EXPECT_EQ(out.data()[5 * 64 + 11], 0);
    t.root.clearOverlays();
    EXPECT_EQ(t.root.strokeMasks.count, 0);
    EXPECT_EQ(t.l[0]->strokeMask, nullptr);
    EXPECT_EQ(t.l[1]->strokeMask, nullptr);

    // The active layers' coverage: their rectangles, united.
    t.root.toggleActive(t.l[0], true);
    t.root.toggleActive(t.l[1], true);
    t.root.activeCoverageTile(out, Pt(0, 0));
    ASSERT_TRUE(out.block);
    EXPECT_EQ(out.data()[5 * 64 + 5], 0xFFFF);  // layer 0
    EXPECT_EQ(out.data()[30 * 64 + 45], 0xFFFF); // layer 1 only
    EXPECT_EQ(out.data()[40 * 64 + 5], 0);      // neither
    t.root.activeCoverageTile(out, Pt(64, 64));
    EXPECT_TRUE(!out.block && out.value == 0);
}

TEST(RootAids, FinishedFromTheTopDownAndDeleted)
{
    std::vector<int> log;
    struct TestAid : Pinsel::Aid {
        TestAid(std::vector<int> &l, int n) : log(l), id(n) {}
        ~TestAid() override { log.push_back(-id); }
        void finish(Pinsel *) override { log.push_back(id); }
        std::vector<int> &log;
        int id;
    };
    FBitmapRoot root(8, 8);
    Pinsel host(&root, nullptr);
    EXPECT_FALSE(root.finishAids(&host));
    root.pushAid(nullptr);
    EXPECT_EQ(root.aids.count, 0);
    EXPECT_EQ(root.lastListItem(), nullptr);
    auto *a = new TestAid(log, 1);
    auto *b = new TestAid(log, 2);
    root.pushAid(a);
    root.pushAid(b);
    EXPECT_EQ(root.lastListItem(), b);
    root.popAid(); // not deleted
    EXPECT_EQ(root.lastListItem(), a);
    EXPECT_TRUE(log.empty());
    root.pushAid(b);
    EXPECT_TRUE(root.finishAids(&host));
    EXPECT_EQ(log, (std::vector<int>{2, -2, 1, -1}));
    EXPECT_EQ(root.aids.count, 0);
    {
        FBitmapRoot other(8, 8);
        other.pushAid(new TestAid(log, 3));
    }
    EXPECT_EQ(log.back(), -3); // what is left dies with the root
}

TEST(RootOutline, PaintingAppliesTheWindowWhereTheMaskIsSet)
{
    FBitmapRoot root(64, 64);
    FBitmap::Tile8 r(0x8080), g(0x8080), b(0x8080);
    FBitmap::Tile8 *planes[3] = {&r, &g, &b};
    root.paintOutlineA(planes, FBitmap::Tile1(0));
    EXPECT_TRUE(!r.block && r.value == 0x8080);
    root.paintOutlineA(planes, FBitmap::Tile1(0xFFFF));
    // Row 0 of window A at phase 0: v(x mod 16): 0x80 + 2d, or darker past 127.
    for (FBitmap::Tile8 *p : planes) {
        ASSERT_TRUE(p->block);
        const uint8_t *s = p->data();
        EXPECT_EQ(s[0], 0x80);                 // d 0
        EXPECT_EQ(s[1], 0x80 + 42);            // d 21
        EXPECT_EQ(s[3], 0x80 + 126);           // d 63
        EXPECT_EQ(s[4], 255);                  // d 85: held at 255
        EXPECT_EQ(s[7], 0x80 + 2 * (127 - 148)); // d 148 darkens
        EXPECT_EQ(s[11], 0);                   // d 233: held at 0
        EXPECT_EQ(s[64 + 15], 0x80 + 0);       // row 1, x 15: v(0)
    }
    // Only the set bits of a mask with samples: the first byte's top bit.
    FBitmap::Tile8 one(0x1010);
    FBitmap::Tile8 *single[3] = {&one, nullptr, nullptr};
    FBitmap::Tile1 mask(0);
    mask.prepare();
    mask.block[0] = 0x40; // pixel 1 only
    root.stepOutlinePattern(); // window A moves one row down: pixel 1 reads v(2)
    root.paintOutlineA(single, mask);
    ASSERT_TRUE(one.block);
    EXPECT_EQ(one.data()[0], 0x10);
    EXPECT_EQ(one.data()[1], 0x10 + 2 * 42);
    EXPECT_EQ(one.data()[2], 0x10);
}

TEST(RootChannels, SlotsAnnounceThemselvesAndCopiesKeepEmptySlots)
{
    struct Counter : FBStat {
        void event(int code, FBitmap *, void *, int, int, int) override
        {
            if (code == FBitmap::EvChildSlotAppended)
                ++slots;
        }
        int slots = 0;
    } counter;
    FBitmapRoot root(32, 32);
    root.addObserver(&counter);
    root.ensureChannelSlots(2);
    EXPECT_EQ(counter.slots, 3);
    root.ensureChannel(1);
    EXPECT_EQ(counter.slots, 3);
    root.removeObserver(&counter);
    // New selection views: the old one unregistered, the new one in place.
    FBitmap *channel = root.childAt(1);
    FBitmap::CacheSelection2 *view = channel->selectionView;
    ASSERT_TRUE(view);
    EXPECT_GE(channel->caches.find(view), 0);
    const int caches = channel->caches.count;
    root.rebuildSelectionCaches();
    ASSERT_TRUE(channel->selectionView);
    EXPECT_GE(channel->caches.find(channel->selectionView), 0);
    EXPECT_EQ(channel->caches.count, caches);
    // Removing the slot unlinks the channel (the caller's now) with its view.
    root.removeChild(1);
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_EQ(channel->selectionView, nullptr);
    EXPECT_EQ(channel->parent, nullptr);
    delete channel;
    root.insertChild(1);
    root.ensureChannel(1);
    std::unique_ptr<FBitmap> copy(root.copyRectAs(nullptr, 0, 0, false, false, false, false, nullptr));
    ASSERT_EQ(copy->childCount(), 3);
    EXPECT_EQ(copy->childAt(0), nullptr);
    EXPECT_NE(copy->childAt(1), nullptr);
    EXPECT_EQ(copy->childAt(2), nullptr);
    std::unique_ptr<FBitmap> same(root.newSameKind(4, 4, 1));
    EXPECT_EQ(same->kind(), FBitmap::KindGroup);
}

} // namespace

namespace {

// Smooth content: it packs well, so compressing shows in the memory sizes.
FBitmap *smoothPlane(FBitmap *b, int seed)
{
    std::vector<uint16_t> row(static_cast<size_t>(b->width));
    const uint16_t *one[1] = {row.data()};
    for (int y = 0; y < b->height; ++y) {
        for (int x = 0; x < b->width; ++x)
            row[static_cast<size_t>(x)] = static_cast<uint16_t>(((x + seed) / 3 + y / 5) % 200 * 257);
        b->writeSpan(Pt(0, y), b->width, one, false);
    }
    return b;
}

TEST(UndoCompress, StepsCompressTheTreesTheirRecordsHold)
{
    FBitmapRoot root(300, 200);
    FBitmap *target = new FBitmap8Bit(300, 200, 0);
    root.addLayer(target, false);
    FBitmap *kept = smoothPlane(new FBitmap8Bit(300, 200, 0), 1);
    root.ensureChannelSlots(0);
    FBitmap *channel = smoothPlane(new FBitmap8Bit(300, 200, 0), 2);
    root.setChildAt(0, channel, true);
    FBitmap *gone = smoothPlane(new FBitmap8Bit(300, 200, 0), 3);
    root.addLayer(gone, false);
    FBitmap *painted = smoothPlane(new FBitmap8Bit(300, 200, 0), 4);
    root.addLayer(painted, false);

    FBitmap::UndoAry step;
    step.append(new FBitmap::UndoSwapContent(target, kept, false));
    step.append(new FBitmap::UndoDelSelection(&root, 0, true));
    root.toggleActive(gone, true);
    step.merge(root.deleteActiveLayers()); // the list record and the removal
    auto *copy = new FBitmap::Undo(painted, false);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col)
            copy->noteTile(col, row);
    step.append(copy);
    ASSERT_EQ(step.count, 5);

    // The swap, the channel, the removed layer and the tile copies (the
    // channel record counts a constant size, so the bitmaps are asked).
    const std::vector<FBitmap *> held = {kept, channel, gone, copy->copy};
    std::vector<std::vector<uint16_t>> samples;
    std::vector<int> sizes;
    for (FBitmap *b : held) {
        samples.push_back(samplesOf(b));
        sizes.push_back(b->memorySize(true));
    }
    const int32_t stepSize = step.memorySize();
    step.compressIdleTiles();
    EXPECT_LT(step.memorySize(), stepSize);
    for (size_t k = 0; k < held.size(); ++k)
        EXPECT_LT(held[k]->memorySize(true), sizes[k]) << k;
    // Reading unpacks: the samples last.
    for (size_t k = 0; k < held.size(); ++k)
        EXPECT_TRUE(samplesOf(held[k]) == samples[k]) << k;
}

} // namespace

// Tree operations, properties, events and bounds of the layer object.
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/base/FColorsViewTmp.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "tests/bitmap/LayerTestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace QZ;
using namespace QZTest;

namespace {

// Returns the error that f throws, or 0 when it returns normally. An exception of another type is
// not caught and goes on to the test framework.
template <typename F>
int errorOf(F f)
{
    try {
        f();
    } catch (Err e) {
        return e;
    }
    return 0;
}

TEST(LayerDefaults, Fields)
{
    TestLayer b(100, 50);
    EXPECT_EQ(b.blendMode, 1);
    EXPECT_EQ(b.opacity, 0xFFFF);
    EXPECT_EQ(b.visible, 1);
    EXPECT_EQ(b.editable, 1);
    EXPECT_EQ(b.unbounded, 0);
    EXPECT_EQ(b.colorModel.kind, ColorModel::KindGray);
    // The flag is still set because the colours have not been asked for yet. The call to colors()
    // further down clears it, so this check has to come first.
    EXPECT_EQ(b.colorsStale, 1);
    EXPECT_NE(b.colorsView, nullptr);
    EXPECT_EQ(b.displayBlock.kind, 1);
    EXPECT_EQ(b.displayWords[3], -1);
    EXPECT_EQ(b.defaultAlpha(), 0xFFFF);
    uint16_t a = 0;
    EXPECT_TRUE(b.uniformAlpha(&a));
    EXPECT_EQ(a, 0xFFFF);
    IntRect r;
    // Corners are inclusive, so 100 x 50 ends at (99, 49).
    EXPECT_EQ(b.bounds(r), IntRect(0, 0, 99, 49));
    EXPECT_EQ(&b.colors(), &b.colorModel);
    EXPECT_EQ(b.colorsStale, 0);

    FBitmapRoot root;
    // A root is its own root, so code that follows this pointer needs no special case at the top
    // of the tree.
    EXPECT_EQ(root.root, &root);
    EXPECT_EQ(root.kind(), 1);
    EXPECT_EQ(root.defaultAlpha(), 0);
    FBitmapGroup group;
    EXPECT_TRUE(group.isGroup());
    EXPECT_EQ(group.unbounded, 1);
}

TEST(LayerEvents, RemovalSendsDetachEventsWhileStillLinked)
{
    EventLog log; // outlives the root it watches
    FBitmapRoot root;
    ASSERT_EQ(root.addObserver(&log), 0);
    EXPECT_EQ(root.addObserver(&log), -1); // refused the second time

    auto *layer = new TestLayer(10, 10);
    EXPECT_EQ(root.addLayer(layer, true), 0);
    // The parent reports first and then the layer itself. The observer sits on the root, so the
    // second event reaches it because the layer is linked by then.
    EXPECT_EQ(log.codes(), (std::vector<int>{FBitmap::EvLayerAppended, FBitmap::EvAppended}));
    EXPECT_EQ(log.entries[0].other, layer);
    EXPECT_EQ(log.entries[0].index, 0);
    EXPECT_EQ(layer->root, &root);

    log.entries.clear();
    // Two events go out before the links are cut and one after. An observer can still follow the
    // parent during the first two, but must take the layer from the event's argument in the last.
    root.removeLayer(0, true);
    ASSERT_EQ(log.codes(), (std::vector<int>{FBitmap::EvLayerRemoving, FBitmap::EvRemoving, FBitmap::EvLayerRemoved}));
    // The layer's own event reached the root's observer: it was still linked.
    EXPECT_EQ(log.entries[1].bitmap, layer);
    EXPECT_EQ(log.entries[1].parentAtTheTime, &root);
    EXPECT_EQ(log.entries[2].other, layer);
    EXPECT_EQ(log.entries[2].index, 0);
    EXPECT_EQ(layer->parent, nullptr);
    EXPECT_EQ(layer->root, nullptr);
    EXPECT_EQ(root.layerCount(), 0);
    delete layer; // not deleted by the removal
}

TEST(LayerEvents, InsertAtMinusOneAppendsButReportsTheIndexAsPassed)
{
    EventLog log;
    FBitmapRoot root;
    // Added before the observer, so it leaves no entry in the log.
    root.addLayer(new TestLayer(4, 4), false);
    root.addObserver(&log);
    auto *layer = new TestLayer(4, 4);
    // The return value is the real position, 1, while the event carries the -1 that was passed in.
    // An observer cannot use that index to look up the layer.
    EXPECT_EQ(root.insertLayer(-1, layer, true), 1);
    ASSERT_EQ(log.codes(), (std::vector<int>{FBitmap::EvLayerInserted, FBitmap::EvInserted}));
    EXPECT_EQ(log.entries[0].index, -1);
    EXPECT_EQ(root.layerAt(1), layer);

    // Inserting at 0 goes below the two existing layers and moves them up by one.
    auto *bottom = new TestLayer(4, 4);
    EXPECT_EQ(root.insertLayer(0, bottom, false), 0);
    EXPECT_EQ(root.layerAt(0), bottom);
    EXPECT_EQ(root.layerCount(), 3);
}

TEST(LayerEvents, PropertySetters)
{
    EventLog log;
    FBitmapRoot root;
    auto *layer = new TestLayer(10, 10);
    root.addLayer(layer, false);
    root.addObserver(&log);

    layer->setName("Layer");
    layer->setName("LAYER"); // equal apart from case: nothing
    layer->setName("other");
    EXPECT_EQ(log.codes(), (std::vector<int>{FBitmap::EvName, FBitmap::EvName}));
    EXPECT_STREQ(layer->name.text, "other");

    log.entries.clear();
    // Bytes summing to 300: key 300 mod 256.
    const char module[] = {100, 100, 100, 0};
    // The sum is kept in one byte, so 300 becomes 300 - 256 = 44.
    layer->setBlendMode(4096, module);
    EXPECT_EQ(layer->moduleKey, 44);
    EXPECT_EQ(layer->blendMode, 4096);
    // The argument points into the layer's own storage, so the setter has to compare it before it
    // replaces the stored name.
    layer->setBlendMode(4096, layer->moduleName.text); // its own stored name: unchanged
    // A null module name resets the key to 0 and counts as a change, which makes two events for
    // the three calls.
    layer->setBlendMode(2, nullptr);
    EXPECT_EQ(layer->moduleKey, 0);
    EXPECT_EQ(log.codes(), (std::vector<int>{FBitmap::EvBlendMode, FBitmap::EvBlendMode}));

    log.entries.clear();
    layer->setOpacity(0x8000, false); // only stored
    EXPECT_TRUE(log.entries.empty());
    // The first call changes 0x8000 to 0 and is reported. The second finds the same value and
    // stays silent, as do the repeated calls for editing and size, so seven calls give four
    // events.
    layer->setOpacity(0, true);
    layer->setOpacity(0, true);
    layer->setEditable(false);
    layer->setEditable(false);
    layer->changeVisible(false, true);
    layer->setSize(20, 10);
    layer->setSize(20, 10);
    EXPECT_EQ(log.codes(),
              (std::vector<int>{FBitmap::EvOpacity, FBitmap::EvEditable, FBitmap::EvVisible, FBitmap::EvSize}));
}

TEST(LayerEvents, DestructionAndRefBitmap)
{
    auto *b = new TestLayer(4, 4);
    EventLog log;
    b->addObserver(&log);
    // The reference registers itself as an observer of the bitmap, behind the log at position 0.
    // That is how it learns that the bitmap is going away.
    RefBitmap ref(b);
    EXPECT_EQ(b->findObserver(&ref), 1);
    // The event is sent during destruction while the observers are still registered, and the
    // reference answers it by dropping its pointer.
    delete b;
    EXPECT_EQ(log.codes(), (std::vector<int>{FBitmap::EvDestroy}));
    EXPECT_EQ(ref.get(), nullptr);

    // Removal from the parent also lets go.
    FBitmapRoot root;
    auto *layer = new TestLayer(4, 4);
    root.addLayer(layer, false);
    RefBitmap held(layer);
    root.removeLayer(0, true);
    // The layer still exists here, yet the reference is empty and has left the observer list, so
    // deleting the layer later cannot reach it.
    EXPECT_EQ(held.get(), nullptr);
    EXPECT_EQ(layer->findObserver(&held), -1);
    delete layer;
}

TEST(LayerTree, ActiveLayersAndStrokeMasksFollowAttachment)
{
    FBitmapRoot root;
    auto *group = new FBitmapGroup;
    auto *layer = new TestLayer(8, 8);
    // Set directly while the group has no root, so there is no list of active layers to join yet.
    layer->active = 1;
    group->addLayer(layer, false);
    EXPECT_EQ(layer->root, nullptr);

    // Attaching the group passes the root down to the layers inside it, and a layer already
    // flagged active joins the root's list at that point.
    root.addLayer(group, false);
    EXPECT_EQ(layer->root, &root);
    EXPECT_EQ(root.activeLayers.find(layer), 0);
    EXPECT_TRUE(layer->isActiveLayer());

    auto *mask = new TestLayer(8, 8);
    layer->setStrokeMask(mask);
    EXPECT_EQ(root.strokeMasks.find(mask), 0);
    EXPECT_TRUE(mask->isStrokeMaskOfParent());

    // Detaching the group takes its layers and their stroke masks off the lists of the root. The
    // group survives the removal and is attached again below, where both lists fill up from the
    // state kept in the layers.
    root.removeLayer(0, false);
    EXPECT_EQ(root.activeLayers.count, 0);
    EXPECT_EQ(root.strokeMasks.count, 0);
    EXPECT_EQ(layer->active, 1); // kept, to rejoin
    EXPECT_EQ(layer->root, nullptr);

    root.addLayer(group, false);
    EXPECT_EQ(root.activeLayers.find(layer), 0);
    EXPECT_EQ(root.strokeMasks.find(mask), 0);
    // Clears the pointer in the layer and the entry in the root's list together.
    layer->dropStrokeMask();
    EXPECT_EQ(root.strokeMasks.count, 0);
    EXPECT_EQ(layer->strokeMask, nullptr);
}

TEST(LayerTree, ChildrenOfTheRootAreSelectionChannels)
{
    EventLog log;
    FBitmapRoot root;
    root.addObserver(&log);
    // Both calls return the index of the new slot. They send no event, as the log below holds
    // nothing but the one from setting the child.
    EXPECT_EQ(root.appendChild(), 0);
    EXPECT_EQ(root.insertChild(0), 0);
    EXPECT_EQ(root.childCount(), 2);
    auto *channel = new TestLayer(64, 64);
    root.setChildAt(1, channel, true);
    EXPECT_EQ(root.childAt(1), channel);
    EXPECT_EQ(channel->parent, &root);
    EXPECT_EQ(channel->childPlane, 1);
    // Becoming a child of the root gives the layer a selection view, which is also registered as
    // its first cache. Detaching has to undo both, as checked further down.
    ASSERT_NE(channel->selectionView, nullptr);
    EXPECT_EQ(channel->caches.find(channel->selectionView), 0);
    EXPECT_EQ(log.codes(), (std::vector<int>{FBitmap::EvChildSet}));
    int index = -1;
    EXPECT_TRUE(channel->childIndexInParent(&index));
    EXPECT_EQ(index, 1);

    // Setting null empties the slot and cuts the links, but does not delete the channel, so the
    // test still has to.
    root.setChildAt(1, nullptr, false);
    EXPECT_EQ(channel->parent, nullptr);
    EXPECT_EQ(channel->childPlane, 0);
    EXPECT_EQ(channel->selectionView, nullptr);
    EXPECT_EQ(channel->caches.count, 0);
    delete channel;
}

TEST(LayerTree, ANewComposeModeRedrawsTheWholeTreeOnce)
{
    FBitmapRoot root(128, 128, 0);
    auto *layer = new TestLayer(64, 64);
    root.addLayer(layer, false);
    CacheLog rootCache, layerCache;
    root.addCache(&rootCache, false);
    layer->addCache(&layerCache, false);

    // One change reaches the caches of the root and of the layer below it, with a single full
    // refresh for each.
    root.setComposeMode(2);
    EXPECT_EQ(root.composeMode, 2);
    EXPECT_EQ(rootCache.calls, (std::vector<std::string>{"setAll"}));
    EXPECT_EQ(layerCache.calls, (std::vector<std::string>{"setAll"}));

    root.setComposeMode(2); // unchanged: nothing
    EXPECT_EQ(rootCache.calls.size(), 1u);
    EXPECT_EQ(layerCache.calls.size(), 1u);
    // The caches are locals declared after the root and are destroyed before it, so they are taken
    // off first.
    layer->removeCache(&layerCache, false, false);
    root.removeCache(&rootCache, false, false);
}

TEST(ColorsView, TakeChangedCopiesTheMaskWithoutClearingIt)
{
    TestLayer b(8, 8);
    FBitmap::FColorsViewTmp &view = *b.colorsView;
    // 32 bytes hold 256 bits. The buffer is filled with 0x11 so that an untouched buffer can be
    // told from a copied mask, be it full or empty.
    uint8_t out[32];
    std::memset(out, 0x11, sizeof out);
    EXPECT_TRUE(view.takeChanged(out, 0, false)); // a new view: every bit set
    for (uint8_t byte : out)
        EXPECT_EQ(byte, 0xFF);
    EXPECT_TRUE(view.takeChanged(out, 0, false)); // still set

    view.clearAll();
    std::memset(out, 0x11, sizeof out);
    EXPECT_FALSE(view.takeChanged(out, 0, false));
    EXPECT_EQ(out[0], 0x11); // nothing copied
    // The last argument forces the copy, but the result still says that nothing has changed.
    EXPECT_FALSE(view.takeChanged(out, 0, true));
    EXPECT_EQ(out[0], 0); // forced: the empty mask

    view.markChanged(9);
    EXPECT_TRUE(view.takeChanged(out, 0, false));
    // Bits count from the high end of each byte: 9 / 8 is byte 1, 9 % 8 is bit 1, and 0x80 >> 1
    // gives 0x40.
    EXPECT_EQ(out[1], 0x40);
}

// Kinds whose record is not written yet refuse to save instead of writing
// nothing and seeming to succeed.
TEST(LayerRecords, AKindWithoutARecordFailsToSaveAndWritesNothing)
{
    TestLayer layer(16, 16);
    BuffArc a;
    EXPECT_EQ(errorOf([&] { layer.saveBody(a, nullptr, nullptr); }), ErrBadData);
    // The refusal comes before any byte is written, so the archive holds no partial record.
    EXPECT_EQ(a.size(), 0);
    // This program links no record form: groups and roots have a body, yet
    // no whole record is written.
    FBitmapGroup group;
    FBitmapRoot root(16, 16, 0);
    for (FBitmap *b : {static_cast<FBitmap *>(&group), static_cast<FBitmap *>(&root)}) {
        // Every kind gets a fresh archive, so the size check speaks for that kind alone.
        BuffArc r;
        EXPECT_EQ(errorOf([&] { b->save(r, nullptr, nullptr, nullptr); }), ErrBadData);
        EXPECT_EQ(r.size(), 0);
    }
}

// This program links no plane kinds: no maker is installed, so newPlane
// makes none and the mask makers leave the bitmap without a mask.
TEST(LayerPlanes, WithoutAPlaneMakerNoPlaneIsMade)
{
    EXPECT_EQ(FBitmap::newPlane(8, 8, 0, 8, nullptr), nullptr);
    TestLayer b(8, 8);
    b.createAlphaMask(0xFFFF, 8);
    // The maker returns nothing, so a caller must check for a null mask after asking for one.
    EXPECT_EQ(b.alphaMask, nullptr);
}

TEST(LayerBounds, UnboundedLayerUnitesItsVisibleLayers)
{
    TestUnbounded u;
    IntRect r;
    // Without layers there is nothing to unite, and the result is an invalid rectangle rather than
    // an empty area at the origin.
    EXPECT_FALSE(u.bounds(r).isValid());
    auto *layer = new TestLayer(10, 10);
    layer->setOffset({5, 5}, false);
    u.addLayer(layer, false);
    // The offset 5 plus the size 10 gives an inclusive end of 14.
    EXPECT_EQ(u.bounds(r), IntRect(5, 5, 14, 14));

    auto *hidden = new TestLayer(100, 100);
    // Were the hidden layer counted, the union would grow to (0, 0, 99, 99), as it does once the
    // layer is shown.
    hidden->changeVisible(false, false);
    u.addLayer(hidden, false);
    EXPECT_EQ(u.bounds(r), IntRect(5, 5, 14, 14));
    hidden->changeVisible(true, true);
    EXPECT_EQ(u.bounds(r), IntRect(0, 0, 99, 99));

    FBitmap::Point abs;
    layer->absoluteOffset(abs, false, nullptr);
    EXPECT_EQ(abs, FBitmap::Point(5, 5));
    // With true the layer's own (5, 5) is not counted, which leaves (0, 0).
    layer->absoluteOffset(abs, true, nullptr);
    EXPECT_EQ(abs, FBitmap::Point(0, 0));
}

TEST(LayerMemory, SizeEstimate)
{
    TestLayer b(10, 10);
    // 448, three empty arrays or strings at 16 each, 40.
    EXPECT_EQ(b.memorySize(false), 448 + 16 * 3 + 40);
    b.setName("abc"); // capacity 4
    // The four characters of capacity, end mark included, add to the 16 of an empty string, so the
    // name now counts 20 and the total goes from 536 to 540.
    EXPECT_EQ(b.memorySize(false), 448 + 16 * 2 + 20 + 40);
    auto *l = new TestLayer(4, 4);
    b.addLayer(l, false);
    // Both sides are taken after the layer is added, so growth of the layer array cancels out and
    // the difference is the size of the layer itself.
    EXPECT_EQ(b.memorySize(true), b.memorySize(false) + l->memorySize(true));
}

} // namespace

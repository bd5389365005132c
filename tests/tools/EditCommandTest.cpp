// The raster edit commands run through their aids on a real root: copy's
// refusals and what it keeps, cut, paste placement and sources, duplicate's
// placement, delete, lifting the selection, the colour model of a paste and
// what a paste would insert. Every step, undone, gives the bitmap record
// back byte for byte, and redone gives the edited record.
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/colour/Palette.h"
#include "framework/tools/AidEdit.h"

#include "tests/tools/EditKit.h"

#include <gtest/gtest.h>

using namespace QZ;
using namespace EditKit;

namespace {

int owner; // a clipboard owner window stand-in

// Only the address counts: the copy test looks for this same pointer among the announced owners.
void *ownerWindow() { return &owner; }

// Undo and redo of the host's only step against the records around it.
void checkStep(Page &page, const std::vector<uint8_t> &before)
{
    // One command must hand over exactly one step; with several, toggling the first would not
    // bring the whole edit back.
    ASSERT_EQ(page.host->taken.size(), 1u);
    FBitmap::UndoAry *step = page.host->taken[0];
    const std::vector<uint8_t> after = recordOf(page.root);
    // Without a real change the undo comparison below would pass for a step that does nothing.
    EXPECT_NE(after, before);
    step->toggle(true);
    const std::vector<uint8_t> undone = recordOf(page.root);
    EXPECT_EQ(undone, before);
    // The records are too long to read in a failure message, so the first differing byte is
    // searched for. If one record is merely the start of the other, the offset reported is the
    // shorter one's size.
    if (undone != before) {
        size_t i = 0;
        while (i < undone.size() && i < before.size() && undone[i] == before[i])
            ++i;
        ADD_FAILURE() << "sizes " << undone.size() << " " << before.size() << " first difference at " << i;
    }
    // The second toggle redoes, so the page is left in its edited state.
    step->toggle(true);
    EXPECT_EQ(recordOf(page.root), after);
}

// The new layer goes in after the existing ones, an order the duplicate and delete tests rely on
// when they ask for layers by index. Its position is in the root's coordinates.
FBitmap *addLayer(Page &page, int x, int y, int w, int h, uint16_t v)
{
    auto *l = new FBitmap8Bit(w, h, 0);
    fillRect(l, 0, 0, w, h, v);
    l->setOffset(Pt(x, y), false);
    page.root->addLayer(l, false);
    return l;
}

// A marker in the copy buffer, to see whether a copy kept it.
FBitmap *seedBuffer(Page &page)
{
    FBitmap *seed = new FBitmap8Bit(3, 3, 0);
    // Bitmaps and sources are parallel lists, so each bitmap appended needs a source entry of its
    // own.
    page.host->clipboardBitmaps.append(seed);
    page.host->clipboardSources.append(page.layer);
    return seed;
}

TEST(EditCopy, TwoFloatingLayersAreRefusedAndTheBufferKept)
{
    Page page;
    ClipboardEnv env;
    FBitmap *second = addLayer(page, 0, 0, 8, 8, 0x8080);
    page.root->toggleActive(page.layer, false);
    page.root->toggleActive(second, false);
    FBitmap *seed = seedBuffer(page);
    page.host->startAid(new Pinsel::AidEditCopy(nullptr, ownerWindow()), 0);
    ASSERT_EQ(page.host->messages.size(), 1u);
    EXPECT_EQ(page.host->messages[0], "串刺しフロートのときはコピーできません。");
    ASSERT_EQ(page.host->clipboardBitmaps.count, 1);
    // Comparing the pointer and not just the size shows that the buffer was never emptied and
    // refilled.
    EXPECT_EQ(page.host->clipboardBitmaps.items[0], seed);
    EXPECT_TRUE(env.announced.empty());
    // Called directly, the same refusal shows in the return value.
    EXPECT_FALSE(page.host->editCopy(nullptr, ownerWindow()));
}

TEST(EditCopy, HiddenFloatingLayerCopiesNothingAndCutDeletesNothing)
{
    Page page;
    ClipboardEnv env;
    page.root->toggleActive(page.layer, false);
    page.layer->changeVisible(false, false);
    FBitmap *seed = seedBuffer(page);
    // Taken after the layer was hidden, so that the comparison covers the cut alone.
    const std::vector<uint8_t> before = recordOf(page.root);
    EXPECT_FALSE(page.host->editCopy(nullptr, ownerWindow()));
    // Cut deletes only what its copy has taken: as the hidden layer gives no copy, it must stay,
    // and no step may appear.
    page.host->startAid(new Pinsel::AidEditCut(nullptr, ownerWindow()), 0);
    EXPECT_EQ(page.root->layerCount(), 1);
    EXPECT_EQ(recordOf(page.root), before);
    EXPECT_TRUE(page.host->taken.empty());
    ASSERT_EQ(page.host->clipboardBitmaps.count, 1);
    EXPECT_EQ(page.host->clipboardBitmaps.items[0], seed);
    EXPECT_TRUE(env.announced.empty());
}

TEST(EditCopy, OneFloatingLayerOrTheSelectionFillsTheBuffer)
{
    for (bool floating : {true, false}) {
        SCOPED_TRACE(floating);
        Page page;
        ClipboardEnv env;
        // The selection is there in both passes. A floating layer takes precedence over it, so the
        // first pass copies the full 64 by 48 and not 20 by 16.
        page.select(20, 18, 20, 16);
        if (floating)
            page.root->toggleActive(page.layer, false);
        seedBuffer(page);
        page.host->startAid(new Pinsel::AidEditCopy(nullptr, ownerWindow()), 0);
        // The seed went in before the copy, so a count of one means that the copy replaces the
        // buffer's contents and does not add to them.
        ASSERT_EQ(page.host->clipboardBitmaps.count, 1);
        FBitmap *copy = page.host->clipboardBitmaps.items[0];
        // For a floating layer the source is the root that holds it, for a selection the layer the
        // samples came from; the origin is the layer in both cases.
        EXPECT_EQ(page.host->clipboardSources.items[0], floating ? page.root : page.layer);
        EXPECT_EQ(page.host->clipboardOrigin, page.layer);
        EXPECT_EQ(copy->width, floating ? 64 : 20);
        EXPECT_EQ(copy->height, floating ? 48 : 16);
        EXPECT_EQ(countOf(copy, 0, 0, copy->width, copy->height, 0x4040), copy->width * copy->height);
        // Announced for delayed rendering: no bitmap goes with it.
        ASSERT_EQ(env.announced.size(), 1u);
        EXPECT_EQ(env.announced[0], ownerWindow());
        EXPECT_EQ(env.announcedBitmap, nullptr);
        EXPECT_TRUE(page.host->taken.empty());
    }
}

TEST(EditCopy, EmptySelectionIsReported)
{
    Page page;
    // The channel exists but has nothing selected in it, which is not the same as having no
    // channel.
    page.root->ensureChannel(0);
    FBitmap *seed = seedBuffer(page);
    EXPECT_FALSE(page.host->editCopy(nullptr, nullptr));
    ASSERT_EQ(page.host->messages.size(), 1u);
    EXPECT_EQ(page.host->messages[0], "選択範囲に何もありません。");
    EXPECT_EQ(page.host->clipboardBitmaps.items[0], seed);
}

TEST(EditCut, WithoutFloatingLayersErasesAndDeselectsInTheCopysStep)
{
    Page page;
    ClipboardEnv env;
    page.select(20, 18, 20, 16);
    const std::vector<uint8_t> before = recordOf(page.root);
    page.host->startAid(new Pinsel::AidEditCut(nullptr, ownerWindow()), 0);
    ASSERT_EQ(page.host->clipboardBitmaps.count, 1);
    EXPECT_EQ(page.host->clipboardBitmaps.items[0]->width, 20);
    // No alpha mask: the erase colour, white.
    EXPECT_EQ(countOf(page.layer, 10, 10, 20, 16, 0xFFFF), 320);
    EXPECT_EQ(countOf(page.layer, 0, 0, 64, 48, 0x4040), 64 * 48 - 320);
    // Cut also drops the selection channel, and the single step checked next must bring back both
    // channel and samples.
    EXPECT_EQ(page.root->childAt(0), nullptr);
    checkStep(page, before);
}

TEST(EditClear, FloatingLayersAreDeleted)
{
    Page page;
    FBitmap *second = addLayer(page, 0, 0, 8, 8, 0x8080);
    // Only the second layer floats, so the first has to survive the delete.
    page.root->toggleActive(second, false);
    const std::vector<uint8_t> before = recordOf(page.root);
    page.host->startAid(new Pinsel::AidEditClear(nullptr), 0);
    EXPECT_EQ(page.root->layerCount(), 1);
    EXPECT_EQ(page.root->layerAt(0), page.layer);
    checkStep(page, before);
}

TEST(EditPaste, ThreeBufferedBitmapsGoAtTheFirstOnesOffset)
{
    Page page;
    // The sizes differ on purpose. Centred by its own size the second bitmap would land at (22,
    // 22) and the third at (29, 9), not at the first one's offset.
    const int sizes[3][2] = {{10, 10}, {20, 4}, {6, 30}};
    for (const auto &s : sizes) {
        auto *b = new FBitmap8Bit(s[0], s[1], 0);
        fillRect(b, 0, 0, s[0], s[1], 0x9090);
        page.host->clipboardBitmaps.append(b);
        page.host->clipboardSources.append(page.layer);
    }
    const std::vector<uint8_t> before = recordOf(page.root);
    page.host->startAid(new Pinsel::AidEditPaste(nullptr, nullptr), 0);
    // The target's centre (42, 32) in the layer's coordinates, less half the
    // first bitmap.
    ASSERT_EQ(page.layer->layerCount(), 3);
    EXPECT_EQ(page.root->activeLayers.count, 3);
    for (int i = 0; i < 3; ++i) {
        FBitmap *l = page.layer->layerAt(i);
        // 64 / 2 - 5 = 27 across and 48 / 2 - 5 = 19 down.
        EXPECT_EQ(l->offset.x, 27);
        EXPECT_EQ(l->offset.y, 19);
        EXPECT_EQ(l->width, sizes[i][0]);
        // The layers are copies; the buffer keeps its own bitmaps and can be pasted again.
        EXPECT_NE(l, page.host->clipboardBitmaps.items[i]);
        EXPECT_TRUE(l->isActiveLayer());
    }
    checkStep(page, before);
}

TEST(EditPaste, TheGivenPointAndTheSelectionCentreOrTheFloatingLayerPlaceIt)
{
    struct Case {
        int mode; // 0 a point, 1 the selection, 2 a floating layer
        int x, y;
    } cases[] = {{0, 50 - 10 - 5, 40 - 8 - 5}, {1, 30 - 10 - 5, 26 - 8 - 5}, {2, 8 - 10 - 5, 8 - 8 - 5}};
    // Each place is a centre less the layer's offset (10, 8) less half the 10 by 10 bitmap. The
    // point (50, 40) gives (35, 27), the selection's centre (30, 26) gives (15, 13), and the
    // floating layer's centre (8, 8) gives (-7, -5): a paste may start outside its target.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        Page page;
        auto *b = new FBitmap8Bit(10, 10, 0);
        page.host->clipboardBitmaps.append(b);
        page.host->clipboardSources.append(page.layer);
        auto *aid = new Pinsel::AidEditPaste(nullptr, nullptr);
        if (c.mode == 0) {
            aid->position = Pinsel::PointF(50, 40);
            aid->hasPosition = true;
        } else if (c.mode == 1) {
            page.select(20, 18, 20, 16);
        } else {
            page.root->toggleActive(addLayer(page, 4, 4, 8, 8, 0x8080), false);
        }
        page.host->startAid(aid, 0);
        // Even with another layer floating, the paste goes into the host's target layer; the
        // floating one only decides the place.
        ASSERT_EQ(page.layer->layerCount(), 1);
        EXPECT_EQ(page.layer->layerAt(0)->offset.x, c.x);
        EXPECT_EQ(page.layer->layerAt(0)->offset.y, c.y);
    }
}

TEST(EditPaste, TheEnvironmentsBitmapComesFirstAndNothingOpensNoStep)
{
    Page page;
    ClipboardEnv env;
    const std::vector<uint8_t> before = recordOf(page.root);
    // Neither the environment nor the buffer has a bitmap yet, so the paste must leave no step at
    // all, not even an empty one.
    page.host->startAid(new Pinsel::AidEditPaste(nullptr, ownerWindow()), 0);
    EXPECT_TRUE(page.host->taken.empty());
    EXPECT_EQ(recordOf(page.root), before);

    env.offered = new FBitmap8Bit(12, 8, 0);
    fillRect(env.offered, 0, 0, 12, 8, 0x7070);
    // A smaller bitmap waits in the buffer as well; the pasted width of 12 shows that the
    // environment's was chosen.
    page.host->clipboardBitmaps.append(new FBitmap8Bit(3, 3, 0));
    page.host->clipboardSources.append(page.layer);
    page.host->startAid(new Pinsel::AidEditPaste(nullptr, ownerWindow()), 0);
    ASSERT_EQ(page.layer->layerCount(), 1);
    FBitmap *l = page.layer->layerAt(0);
    EXPECT_EQ(l->width, 12);
    EXPECT_EQ(l->offset.x, 32 - 6);
    EXPECT_EQ(l->offset.y, 24 - 4);
    EXPECT_EQ(countOf(l, 0, 0, 12, 8, 0x7070), 96);
    // The pasted layer gets an alpha mask that is fully opaque, 12 by 8 being 96 samples.
    EXPECT_EQ(countOf(l->alphaMask, 0, 0, 12, 8, 0xFFFF), 96);
    checkStep(page, before);
}

TEST(EditDuplicate, LastLayerIsAppendedAnyOtherInsertedAbove)
{
    Page page;
    FBitmap *second = addLayer(page, 0, 0, 8, 8, 0x8080);
    page.root->toggleActive(page.layer, false);
    page.root->toggleActive(second, false);
    const std::vector<uint8_t> before = recordOf(page.root);
    page.host->startAid(new Pinsel::AidEditDup(nullptr), 0);
    ASSERT_EQ(page.root->layerCount(), 4);
    EXPECT_EQ(page.root->layerAt(0), page.layer);
    EXPECT_EQ(page.root->layerAt(2), second);
    // The copies are told apart by width: the first layer's, 64 wide, sits between the originals,
    // and the last layer's, 8 wide, ends the list.
    FBitmap *dupA = page.root->layerAt(1), *dupB = page.root->layerAt(3);
    EXPECT_EQ(dupA->width, 64);
    EXPECT_EQ(dupB->width, 8);
    ASSERT_EQ(page.root->activeLayers.count, 2);
    EXPECT_EQ(page.root->activeLayers.items[0], dupA);
    EXPECT_EQ(page.root->activeLayers.items[1], dupB);
    // Floating passes from the originals to their copies.
    EXPECT_FALSE(page.layer->isActiveLayer());
    checkStep(page, before);
}

TEST(EditDuplicate, WithoutFloatingLayersLiftsTheSelection)
{
    Page page;
    page.select(20, 18, 20, 16);
    const std::vector<uint8_t> before = recordOf(page.root);
    page.host->startAid(new Pinsel::AidEditDup(nullptr), 0);
    ASSERT_EQ(page.layer->layerCount(), 1);
    FBitmap *lifted = page.layer->layerAt(0);
    EXPECT_TRUE(lifted->isActiveLayer());
    EXPECT_EQ(lifted->width, 20);
    // The selection is used up by the lift, as it is by a cut, though here the samples under it
    // stay.
    EXPECT_EQ(page.root->childAt(0), nullptr);
    EXPECT_EQ(countOf(page.layer, 0, 0, 64, 48, 0x4040), 64 * 48); // not erased
    checkStep(page, before);
}

TEST(SelectionToNewLayer, ErasesUnderneathAndReturnsTheStep)
{
    Page page;
    page.select(20, 18, 20, 16);
    const std::vector<uint8_t> before = recordOf(page.root);
    // This call returns its step to the caller instead of giving it to the host, so the pointer is
    // owned here and the undo is checked by hand, not with checkStep.
    OwnPtr<FBitmap::UndoAry> step(page.host->selectionToNewLayer(true, false));
    ASSERT_NE(step.get(), nullptr);
    EXPECT_TRUE(page.host->taken.empty());
    ASSERT_EQ(page.layer->layerCount(), 1);
    EXPECT_EQ(page.layer->layerAt(0)->offset.x, 10);
    EXPECT_EQ(countOf(page.layer, 10, 10, 20, 16, 0xFFFF), 320);
    const std::vector<uint8_t> after = recordOf(page.root);
    step->toggle(true);
    EXPECT_EQ(recordOf(page.root), before);
    step->toggle(true);
    EXPECT_EQ(recordOf(page.root), after);

    Page none;
    // A channel with nothing selected yields no layer and a null step.
    none.root->ensureChannel(0);
    EXPECT_EQ(none.host->selectionToNewLayer(true, false), nullptr);
    EXPECT_TRUE(none.host->taken.empty());
}

TEST(ConvertToTarget, ByColourModel)
{
    KeepingHost host;
    struct Case {
        const char *what;
        int sourceKind; // 6 grey, 14 indexed
        int modelKind;
        bool modelPalette;
        bool same;     // the bitmap itself comes back
        int kindAfter; // of the answer
    } cases[] = {
        {"grey to RGB", 6, ColorModel::KindRGB, false, false, FBitmap::KindRGB},
        {"grey to grey", 6, ColorModel::KindGray, false, false, FBitmap::Kind8Bit},
        {"grey to indexed without palette", 6, ColorModel::KindIndex, false, true, FBitmap::Kind8Bit},
        {"grey to indexed with palette", 6, ColorModel::KindIndex, true, false, FBitmap::KindIndex},
        {"indexed with palette to indexed without", 14, ColorModel::KindIndex, false, true, FBitmap::KindIndex},
        {"indexed to indexed with palette", 14, ColorModel::KindIndex, true, false, FBitmap::KindIndex},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Palette *palette = new Palette;
        FBitmap *source;
        if (c.sourceKind == 14) {
            auto *ix = new FBitmapIndex(4, 4, 0);
            ix->setPalette(new Palette);
            source = ix;
        } else {
            source = new FBitmap8Bit(4, 4, 0);
        }
        ColorModel model(c.modelKind, c.modelPalette ? palette : nullptr);
        // Without a palette in the model nothing else refers to this one, so it is freed here.
        if (!c.modelPalette)
            delete palette;
        FBitmap *out = host.convertToTarget(source, model, true);
        ASSERT_NE(out, nullptr);
        // The source is only compared by address: after a conversion the test neither reads nor
        // deletes it, and frees just the answer.
        EXPECT_EQ(out == source, c.same);
        EXPECT_EQ(out->kind(), c.kindAfter);
        EXPECT_EQ(out->width, 4);
        if (c.modelPalette) {
            // The result must share the model's palette object itself, not hold an equal copy.
            EXPECT_EQ(out->colors().palette, palette);
        }
        delete out;
    }
}

TEST(ClipboardBitmapInfo, EnvironmentFirstThenTheFirstBufferedBitmap)
{
    struct Case {
        const char *what;
        int make; // 0 none, 1 1-bit, 2 8-bit, 3 16-bit, 4 RGB of 16-bit planes, 5 RGB without planes
        bool env;
        bool answer;
        int bits, kind;
    } cases[] = {
        {"nothing", 0, false, false, 0, 0},
        {"system clipboard", 3, true, true, 8, 8},
        {"1-bit", 1, false, true, 1, FBitmap::Kind1Bit},
        {"8-bit", 2, false, true, 8, FBitmap::Kind8Bit},
        {"16-bit", 3, false, true, 16, FBitmap::Kind16Bit},
        {"RGB 16", 4, false, true, 16, FBitmap::KindRGB},
        {"RGB without planes", 5, false, true, 8, FBitmap::KindRGB},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KeepingHost host;
        ClipboardEnv env;
        FBitmap *b = nullptr;
        switch (c.make) {
        case 1: b = new FBitmap1Bit(7, 5, 0); break;
        case 2: b = new FBitmap8Bit(7, 5, 0); break;
        case 3: b = new FBitmap16Bit(7, 5, 0); break;
        case 4: b = new FBitmapRGB(7, 5, 0, 16, true); break;
        case 5: b = new FBitmapRGB(7, 5, 0, 8, false); break;
        default: break;
        }
        if (b) {
            // A fraction above one half shows that the resolution is cut off and not rounded: 72.9
            // is reported as 72, not 73.
            b->resolution = 72.9f;
            if (c.env) {
                // This bitmap is 16-bit, yet the row expects 8 bits, 8-bit kind and 300 for the
                // resolution: for the system clipboard only the size follows the bitmap.
                env.offered = b;
            } else {
                host.clipboardBitmaps.append(b);
                host.clipboardSources.append(nullptr);
            }
        }
        // Starting at -1, a value no row expects, makes an output that was never written fail its
        // check.
        int w = -1, h = -1, res = -1, bits = -1, kind = -1;
        EXPECT_EQ(host.clipboardBitmapInfo(nullptr, &w, &h, &res, &bits, &kind), c.answer);
        if (c.answer) {
            EXPECT_EQ(w, 7);
            EXPECT_EQ(h, 5);
            EXPECT_EQ(res, c.env ? 300 : 72);
            EXPECT_EQ(bits, c.bits);
            EXPECT_EQ(kind, c.kind);
            // Each output is optional; with all of them null the call still answers whether there
            // is something to paste.
            EXPECT_TRUE(host.clipboardBitmapInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
        }
    }
}

} // namespace

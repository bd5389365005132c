// The compose modes painted by a command through the host's entries: erase
// on floating and ordinary layers, a deferred gradient handed to the
// gradient aid, the feathered shape's blur, the filter mode's failures, and
// what a failed paint leaves behind.
#include "framework/bitmap/generated/FBitmapGrad.h"
#include "framework/bitmap/generated/FBitmapSimpleColor.h"
#include "framework/core/Err.h"
#include "framework/core/OwnPtr.h"
#include "framework/filters/FilterFace.h"
#include "framework/tools/AidGrad.h"
#include "framework/tools/Compose.h"

#include "framework/tools/PinselCommands.h"
#include "tests/tools/EditKit.h"

#include <gtest/gtest.h>

#include <memory>

using namespace QZ;
using namespace EditKit;

namespace {

const Pinsel::PointF kPress(30, 30);

// Sends a single button-down, which is enough to run the whole paint, and then clears the command.
// The commands are locals of the tests, so the host must not keep a pointer to one after this
// returns.
void press(Pinsel &host, Pinsel::Cmd &cmd)
{
    host.setCommand(&cmd, 3);
    host.buttonDown(nullptr, kPress, 0xFFFF, 0, 0);
    host.setCommand(nullptr, 0);
}

// Undo and redo of the last step the host was given against the records
// before and after it.
void checkUndoRedo(Page &page, const std::vector<uint8_t> &before)
{
    // A failed ASSERT returns from this helper only, so the calling test carries on after it.
    ASSERT_FALSE(page.host->taken.empty());
    FBitmap::UndoAry *step = page.host->taken.back();
    const std::vector<uint8_t> after = recordOf(page.root);
    // The same call undoes and then redoes: each toggle swaps the step to its other side. The page
    // therefore ends in its painted state again, and checks that follow this helper still see the
    // painted pixels.
    step->toggle(true);
    EXPECT_EQ(recordOf(page.root), before);
    step->toggle(true);
    EXPECT_EQ(recordOf(page.root), after);
}

// The selection covers root (20, 18) to (39, 33) and the shape starts at (14, 14), so an erase
// clipped to the selection would reach only 24 of the 100 pixels. The full 100 show that the
// selection is ignored here.
TEST(ComposeErase, FloatingLayerTakesTheEraseColourOutsideTheSelectionToo)
{
    for (bool withAlpha : {false, true}) {
        SCOPED_TRACE(withAlpha);
        Page page;
        page.select(20, 18, 20, 16);
        if (withAlpha)
            page.layer->createAlphaMask(0xFFFF, 8);
        page.root->toggleActive(page.layer, false);
        // Root (14, 14) to (23, 23): the layer's (4, 6) to (13, 15), mostly
        // outside the selection.
        OwnPtr<FBitmap> shape(square(14, 14, 10));
        // Taken after the selection, the mask and the toggle are in place, so that undo is
        // compared with the state just before the paint and not with a fresh page.
        const std::vector<uint8_t> before = recordOf(page.root);
        PaintCmd cmd(page.host->defaultComposeErase, shape.get());
        press(*page.host, cmd);

        EXPECT_EQ(countOf(page.layer, 4, 6, 10, 10, 0xFFFF), 100);
        // The first count shows that the square is filled, and this one that no pixel elsewhere
        // has the colour. The same pair of counts, one on the area and one on the whole layer, is
        // used throughout these tests.
        EXPECT_EQ(countOf(page.layer, 0, 0, 64, 48, 0xFFFF), 100);
        // With a mask present the erase still goes to the colour: all 3072 mask samples stay at
        // 0xFFFF.
        if (withAlpha) {
            EXPECT_EQ(countOf(page.layer->alphaMask, 0, 0, 64, 48, 0xFFFF), 64 * 48);
        }
        ASSERT_EQ(page.host->taken.size(), 1u);
        EXPECT_EQ(page.host->taken[0]->stamp, page.host->stamp);
        checkUndoRedo(page, before);
        EXPECT_EQ(page.layer->undoRecord, nullptr);
        EXPECT_EQ(page.host->paintRecord, nullptr);
    }
}

TEST(ComposeErase, OrdinaryLayerWithEditableAlphaErasesInsideTheSelection)
{
    Page page;
    page.select(20, 18, 20, 16);
    page.layer->createAlphaMask(0xFFFF, 8);
    OwnPtr<FBitmap> shape(square(14, 14, 10));
    const std::vector<uint8_t> before = recordOf(page.root);
    PaintCmd cmd(page.host->defaultComposeErase, shape.get());
    press(*page.host, cmd);

    // Shape and selection meet at root (20, 18) to (23, 23): layer (10, 10)
    // to (13, 15).
    FBitmap *alpha = page.layer->alphaMask;
    EXPECT_EQ(countOf(alpha, 10, 10, 4, 6, 0), 24);
    EXPECT_EQ(countOf(alpha, 0, 0, 64, 48, 0), 24);
    // Transparent pixels keep no colour.
    EXPECT_EQ(countOf(page.layer, 10, 10, 4, 6, 0), 24);
    // The other 3048 pixels keep the 0x4040 that the layer started with.
    EXPECT_EQ(countOf(page.layer, 0, 0, 64, 48, 0x4040), 64 * 48 - 24);
    checkUndoRedo(page, before);
}

// With the mask not editable, the erase cannot lower alpha and writes 0xFFFF into the colour
// instead. It is still held to the 4 by 6 overlap of shape and selection, unlike the floating
// layer.
TEST(ComposeErase, LockedAlphaMaskIsPaintedWhiteInsideTheSelection)
{
    Page page;
    page.select(20, 18, 20, 16);
    page.layer->createAlphaMask(0xFFFF, 8);
    page.layer->alphaMask->editable = 0;
    OwnPtr<FBitmap> shape(square(14, 14, 10));
    PaintCmd cmd(page.host->defaultComposeErase, shape.get());
    press(*page.host, cmd);
    EXPECT_EQ(countOf(page.layer, 10, 10, 4, 6, 0xFFFF), 24);
    EXPECT_EQ(countOf(page.layer, 0, 0, 64, 48, 0xFFFF), 24);
}

// With a null shape the selection alone sets the area: 20 by 16 gives 320 pixels, starting at
// layer (10, 10). No command is involved, and the compose mode the host used must be gone from
// paintCompose afterwards.
TEST(ComposeErase, EraseAreaWithoutShapeErasesTheWholeSelection)
{
    Page page;
    page.select(20, 18, 20, 16);
    page.host->eraseArea(nullptr, nullptr);
    EXPECT_EQ(countOf(page.layer, 10, 10, 20, 16, 0xFFFF), 320);
    EXPECT_EQ(countOf(page.layer, 0, 0, 64, 48, 0xFFFF), 320);
    EXPECT_EQ(page.host->paintCompose, nullptr);
    EXPECT_EQ(page.host->taken.size(), 1u);
}

// The parameter chooses the mode: true takes the shared compose object, false one that belongs to
// the test.
class Gradient : public ::testing::TestWithParam<bool> {};

TEST_P(Gradient, DeferredSourceGathersCoverageAndStartsTheGradientAid)
{
    const bool shared = GetParam();
    Page page;
    OwnPtr<FBitmap> grad(new FBitmapGrad(64, 48, 0, nullptr));
    // Set to 1 beforehand so that the 0 expected after the press proves that the paint reset it.
    static_cast<FBitmapGrad *>(grad.get())->placed = 1;
    Pinsel::ComposeBitmap own;
    Pinsel::ComposeBitmap *mode = shared ? Pinsel::sharedComposeBitmap() : &own;
    mode->params.source = grad.get();
    OwnPtr<FBitmap> shape(square(14, 14, 10));
    PaintCmd cmd(mode, shape.get());
    press(*page.host, cmd);
    // The mode holds a plain pointer to the source. The shared mode can outlast this test while
    // grad is deleted at its end, so the pointer has to be cleared here.
    mode->params.source = nullptr;

    // The layer's colour must be untouched. The shape went into strokeMask instead, as 100 full
    // samples at layer (4, 6), for the gradient to use later.
    EXPECT_EQ(countOf(page.layer, 0, 0, 64, 48, 0x4040), 64 * 48);
    ASSERT_NE(page.layer->strokeMask, nullptr);
    EXPECT_EQ(countOf(page.layer->strokeMask, 4, 6, 10, 10, 0xFFFF), 100);
    EXPECT_EQ(countOf(page.layer->strokeMask, 0, 0, 64, 48, 0), 64 * 48 - 100);
    EXPECT_EQ(page.layer->strokeMask->undoRecord, nullptr);
    EXPECT_EQ(page.host->paintRecord, nullptr);
    EXPECT_EQ(static_cast<FBitmapGrad *>(grad.get())->placed, 0);
    // The level was discarded: the gradient aid makes the step.
    EXPECT_TRUE(page.host->taken.empty());
    // The cast yields null for another kind of aid or for none, and the ASSERT then stops the test
    // before the pointer is used.
    auto *aid = dynamic_cast<Pinsel::AidGrad *>(page.host->activeAid());
    ASSERT_NE(aid, nullptr);
    EXPECT_EQ(aid->stamp, 7);
    EXPECT_EQ(aid->sharedCompose, shared);
    EXPECT_STREQ(aid->displayName(), "グラデーション");
    // Page is declared first and so destroyed last, after grad and own. Retiring the aid here
    // happens while both still exist.
    page.host->retireAllAids();
}

INSTANTIATE_TEST_SUITE_P(Compose, Gradient, ::testing::Bool());

TEST(ComposeBitmap, PlainSourcePaintsThroughShapeAndSelection)
{
    Page page;
    page.select(20, 18, 20, 16);
    FBitmapSimpleColor black(0, 0, 0, 0xFFFF);
    Pinsel::ComposeBitmap mode;
    mode.params.source = &black;
    OwnPtr<FBitmap> shape(square(14, 14, 10));
    const std::vector<uint8_t> before = recordOf(page.root);
    PaintCmd cmd(&mode, shape.get());
    press(*page.host, cmd);
    EXPECT_EQ(countOf(page.layer, 10, 10, 4, 6, 0), 24);
    EXPECT_EQ(countOf(page.layer, 0, 0, 64, 48, 0), 24);
    // A plain source is painted straight onto the layer, so no coverage mask is left, in contrast
    // to the deferred gradient.
    EXPECT_EQ(page.layer->strokeMask, nullptr);
    checkUndoRedo(page, before);
}

// The blur hook of the tests: records what it was given, and answers as
// told.
struct BlurSeen {
    int calls = 0, width = 0, height = 0, x = 0, y = 0, radius = 0;
    // This is the one field a test sets as input; the others are filled in by the hook.
    bool answer = true;
};
// Shared by the free function testBlur and the test that installs it. It must be reset before each
// case, or calls would add up across cases.
BlurSeen blurSeen;

// Leaves the pixels unblurred on purpose, so the painted area stays an exact 100 pixels. The 10 by
// 10 shape should fill 3 to 12 on both axes, hence the samples just inside and just outside two of
// its corners.
bool testBlur(Pinsel &, void *, FBitmap *b, int radius)
{
    ++blurSeen.calls;
    blurSeen.width = b->width;
    blurSeen.height = b->height;
    blurSeen.x = b->offset.x;
    blurSeen.y = b->offset.y;
    blurSeen.radius = radius;
    // The shape arrived 3 pixels in from the top-left corner.
    if (b->getSample(Pt(2, 2)) != 0 || b->getSample(Pt(3, 3)) != 0xFFFF || b->getSample(Pt(12, 12)) != 0xFFFF ||
        b->getSample(Pt(13, 13)) != 0)
        return false;
    return blurSeen.answer;
}

// Only a hook that returns true leads to paint. A hook that returns false and a missing hook both
// leave the layer unpainted; there is no fallback to the hard-edged shape.
TEST(ComposeBitmap, FeatherPaintsThroughTheBlurredCopyUpAndLeft)
{
    struct Case {
        bool hook, answer;
        int painted;
    } cases[] = {{true, true, 100}, {true, false, 0}, {false, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hook * 2 + c.answer);
        Page page;
        FBitmapSimpleColor black(0, 0, 0, 0xFFFF);
        Pinsel::ComposeBitmap mode;
        mode.params.source = &black;
        // A feather of 3 adds 3 pixels on each side: the copy is 10 + 2 * 3 = 16 square, and its
        // offset moves from (30, 20) to (27, 17).
        mode.params.feather = 3;
        blurSeen = BlurSeen();
        blurSeen.answer = c.answer;
        Pinsel::setBlurHook(c.hook ? testBlur : nullptr);
        OwnPtr<FBitmap> shape(square(30, 20, 10));
        PaintCmd cmd(&mode, shape.get());
        press(*page.host, cmd);
        // The hook is not tied to this page or mode, so it is removed before later paints can
        // reach it.
        Pinsel::setBlurHook(nullptr);

        EXPECT_EQ(blurSeen.calls, c.hook ? 1 : 0);
        if (c.hook) {
            EXPECT_EQ(blurSeen.width, 16);
            EXPECT_EQ(blurSeen.height, 16);
            EXPECT_EQ(blurSeen.x, 27);
            EXPECT_EQ(blurSeen.y, 17);
            EXPECT_EQ(blurSeen.radius, 3);
        }
        // Root (30, 20) is layer (20, 12): the enlarged copy must not shift where the paint lands.
        EXPECT_EQ(countOf(page.layer, 20, 12, 10, 10, 0), c.painted);
        EXPECT_EQ(countOf(page.layer, 0, 0, 64, 48, 0), c.painted);
        // The command's own shape must keep its offset, since the shift up and left belongs to the
        // copy.
        EXPECT_EQ(shape->offset.x, 30);
        EXPECT_EQ(shape->offset.y, 20);
    }
}

// A compose mode that fails half-way through its paint.
class FailingCompose : public Pinsel::ComposeBitmap {
public:
    // Runs the complete base paint before throwing, so the pixels have already changed and a
    // recorder is in use when the failure comes.
    void compose(void *view, Pinsel &host, FBitmap *shape, const IntRect *region, int32_t r, int32_t a) override
    {
        ComposeBitmap::compose(view, host, shape, region, r, a);
        throw ErrNoMemory;
    }
};

// The press helper catches nothing, so the error has to be handled below it; an exception that
// escaped would fail the test.
TEST(ComposeBitmap, FailedPaintLeavesNoRecorderBehind)
{
    Page page;
    FBitmapSimpleColor black(0, 0, 0, 0xFFFF);
    FailingCompose mode;
    mode.params.source = &black;
    OwnPtr<FBitmap> shape(square(14, 14, 10));
    const std::vector<uint8_t> before = recordOf(page.root);
    PaintCmd cmd(&mode, shape.get());
    press(*page.host, cmd);

    EXPECT_EQ(page.layer->undoRecord, nullptr);
    EXPECT_EQ(page.host->paintRecord, nullptr);
    EXPECT_EQ(page.host->paintCompose, nullptr);
    // The step as far as it got reached the host, which may drop it; later
    // writes must not reach it.
    ASSERT_EQ(page.host->taken.size(), 1u);
    checkUndoRedo(page, before);
    // The list holds plain pointers. It is cleared right after the delete so that nothing uses the
    // dead step again.
    delete page.host->taken.back();
    page.host->taken.clear();
    // If the layer were still attached to the deleted step's recorder, this write would go through
    // freed memory.
    fillRect(page.layer, 0, 0, 64, 48, 0x1010);
    EXPECT_EQ(page.layer->getSample(Pt(0, 0)), 0x1010);
}

// A filter that writes into the host's target and then fails as told.
class FakeFilter : public Pinsel::FilterFace {
public:
    // The write comes before the throw, so even a failing run leaves 64 changed pixels to be
    // undone. Err(0) counts as no failure.
    bool apply(Pinsel &host, const MaskList &masks, const IntRect *, const FBitmap::Point *) override
    {
        ++runs;
        maskCount = masks.count;
        fillRect(host.target, 0, 0, 8, 8, 0x2020);
        if (fail)
            throw fail;
        return true;
    }
    bool needsTransparentLayer(Pinsel &) override { return needsTransparency; }
    int undoKind(Pinsel &) override { return 0; }
    int reductionFactor() const override { return 1; }
    // Accepts every time, so when a compose mode's begin returns false with this filter, the
    // refusal came from the mode itself.
    bool begin(void *, Pinsel &) override
    {
        ++begins;
        return true;
    }
    void end(void *, Pinsel &) override { ++ends; }

    Err fail = Err(0);
    bool needsTransparency = false;
    int runs = 0, begins = 0, ends = 0, maskCount = 0;
};

// A cancelled filter is treated like a finished one: end is called and the step is stamped. Either
// memory error skips end and leaves the step without the host's stamp.
TEST(ComposeFilter, OnlyTheCancellationIsSwallowed)
{
    struct Case {
        Err fail;
        bool completes;
    } cases[] = {{Err(0), true}, {ErrCancelled, true}, {ErrNoMemory, false}, {ErrNoTileMemory, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fail));
        Page page;
        FakeFilter filter;
        filter.fail = c.fail;
        Pinsel::ComposeFilter mode(&filter);
        const std::vector<uint8_t> before = recordOf(page.root);
        PaintCmd cmd(&mode, nullptr);
        press(*page.host, cmd);

        EXPECT_EQ(filter.runs, 1);
        EXPECT_EQ(filter.begins, 1);
        EXPECT_EQ(filter.ends, c.completes ? 1 : 0);
        // A failure does not roll the pixels back; the delivered step is what can undo them.
        EXPECT_EQ(countOf(page.layer, 0, 0, 8, 8, 0x2020), 64);
        EXPECT_EQ(page.layer->undoRecord, nullptr);
        EXPECT_EQ(page.host->paintRecord, nullptr);
        // A completed run is a stamped step; a failed one is delivered as it
        // stands (unstamped), and still undoes the part done.
        ASSERT_EQ(page.host->taken.size(), 1u);
        EXPECT_EQ(page.host->taken[0]->stamp == page.host->stamp, c.completes);
        checkUndoRedo(page, before);
    }
}

TEST(ComposeFilter, RefusesATransparentLayerWhenTheFilterNeedsTransparency)
{
    Page page;
    // A mask filled with 0 makes every pixel of the layer transparent, which is the state the mode
    // must refuse.
    page.layer->createAlphaMask(0, 8);
    FakeFilter filter;
    filter.needsTransparency = true;
    Pinsel::ComposeFilter mode(&filter);
    EXPECT_FALSE(mode.begin(nullptr, *page.host));
    filter.needsTransparency = false;
    EXPECT_TRUE(mode.begin(nullptr, *page.host));
    // Pairs with the begin that succeeded; the refused one gets no end.
    mode.end(nullptr, *page.host);
}

} // namespace

namespace {

TEST(ComposeCommand, PaintsBitmapsByItsComposeModeAndNeverConsents)
{
    KeepingHost host;
    Pinsel::ComposeBitmap paint;
    Pinsel::ComposeErase erase;
    // Built without a filter, yet it still counts as a painting mode: the answer depends on a mode
    // being present, not on what the mode could do.
    Pinsel::ComposeFilter filter;
    struct Case {
        Pinsel::Compose *mode;
        bool paints;
    } cases[] = {{nullptr, false}, {&paint, true}, {&erase, true}, {&filter, true}};
    for (const Case &c : cases) {
        Pinsel::Cmd cmd(c.mode);
        EXPECT_EQ(cmd.paintsBitmaps(), c.paints);
        EXPECT_FALSE(cmd.consents(host));
    }
}

} // namespace

// The lazy redraw of a path layer under allocation failures: a redraw that
// fails part-way keeps what it has not stored yet, so the next one finishes
// the picture. This program links the framework's own operator new, so that
// every allocation can fail.
#include "tests/render/StrokeDocKit.h"
#include "tests/support/AllocFailure.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;
using StrokeDocTest::addRect;
using StrokeDocTest::pathLayer;
using StrokeDocTest::pixels;

namespace {

struct DraftOff {
    DraftOff() : was(setDraftRendering(0)) {}
    ~DraftOff() { setDraftRendering(was); }
    int32_t was;
};

// Shapes across two chunks, the first band wider than one chunk.
std::unique_ptr<FBitmapRGB> layerWithShapes()
{
    auto layer = pathLayer(1300, 60);
    FStroke::Basis &doc = *layer->pathDocument.get();
    addRect(doc, 5, 5, 1200, 20, 250, 10, 20);
    addRect(doc, 990.5f, 12.25f, 1010, 50, 30, 200, 40);
    addRect(doc, 100, 30, 140.5f, 55.5f, 10, 20, 230);
    return layer;
}

TEST(StrokeDocSweep, AFailedRedrawLeavesTheRestForTheNext)
{
    DraftOff off;
    std::vector<uint8_t> expected;
    {
        auto undisturbed = layerWithShapes();
        undisturbed->renderStrokeDoc();
        expected = pixels(*undisturbed);
    }
    // The picture holds all three shapes.
    ASSERT_EQ(expected[10 * 1300 + 1100], 255);
    ASSERT_EQ(expected[40 * 1300 + 1000], 255);
    ASSERT_EQ(expected[40 * 1300 + 120], 255);

    std::unique_ptr<FBitmapRGB> layer = layerWithShapes();
    const int runs = QZTest::sweepAllocations([&] { layer->renderStrokeDoc(); },
                                              [&](bool completed) {
                                                  if (!completed)
                                                      layer->renderStrokeDoc();
                                                  ASSERT_FALSE(layer->pathView.get()->dirty.isValid());
                                                  ASSERT_EQ(pixels(*layer), expected);
                                                  layer = layerWithShapes();
                                              });
    EXPECT_GT(runs, 2);
}

} // namespace

// The colour model a group derives from its visible layers.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/bitmap/planes/FBitmapMLT.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using QZ::ColorModel;
using QZ::FBitmap;

// HiddenRgb builds the same bitmap as Rgb but makes it invisible, so a case can show that a hidden
// layer has no say in the group's model.
enum LayerKind { Grey, Rgb, Index, HiddenRgb };

FBitmap *make(LayerKind k)
{
    FBitmap *b = nullptr;
    switch (k) {
    case Grey: b = new QZ::FBitmap8Bit(8, 8, 0); break;
    case Rgb:
    case HiddenRgb: b = new QZ::FBitmapRGB(8, 8, 0, 8, true); break;
    case Index: b = new QZ::FBitmapIndex(8, 8, 0); break;
    }
    if (k == HiddenRgb)
        b->changeVisible(false, false);
    return b;
}

TEST(GroupColors, DerivedFromVisibleLayers)
{
    struct Case {
        std::vector<LayerKind> layers;
        int kind;
        int fromLayer; // the layer whose model the group takes, -1: none
    };
    // An RGB layer beats a grey one in either order. Between grey and indexed the lower position
    // in the list decides: {Grey, Index} gives grey, {Index, Grey} gives indexed.
    const Case cases[] = {
        {{Grey}, ColorModel::KindGray, 0},
        {{Rgb}, ColorModel::KindRGB, 0},
        {{Grey, Rgb}, ColorModel::KindRGB, 1},
        {{Rgb, Grey}, ColorModel::KindRGB, 0},
        {{Grey, Index}, ColorModel::KindGray, 0},
        {{Index, Grey}, ColorModel::KindIndex, 0},
        {{HiddenRgb, Grey}, ColorModel::KindGray, 1},
    };
    for (const Case &c : cases) {
        QZ::FBitmapGroup g(8, 8, 0);
        for (LayerKind k : c.layers)
            g.addLayer(make(k), false);
        // Set by hand so that the next colors() call derives the model from the layers just added.
        g.colorsStale = 1;
        EXPECT_EQ(c.kind, g.colors().kind);
        // Compares the whole model with that of the deciding layer, not just its kind.
        EXPECT_TRUE(g.colors() == g.layerAt(c.fromLayer)->colors());
    }
    // With every layer hidden the model stays as it was.
    QZ::FBitmapGroup g(8, 8, 0);
    g.addLayer(make(Grey), false);
    g.colorsStale = 1;
    // This read has to come first: it derives the grey model that must survive once no layer is
    // visible.
    ASSERT_EQ(ColorModel::KindGray, g.colors().kind);
    g.addLayer(make(HiddenRgb), false);
    g.layerAt(0)->changeVisible(false, false);
    g.colorsStale = 1;
    EXPECT_EQ(ColorModel::KindGray, g.colors().kind);
}

TEST(GroupColors, ExplicitModelWinsAndTheRootCopiesAsAGroup)
{
    QZ::FBitmapRoot root(8, 8, 0);
    // The RGB layer would make a derived model RGB, so a grey answer below can only come from the
    // model set explicitly.
    root.addLayer(make(Rgb), false);
    auto *m = new ColorModel(ColorModel::KindGray);
    root.setColorModel(m);
    EXPECT_EQ(ColorModel::KindGray, root.colors().kind);
    // The copy is a plain group, not a second root, and takes the explicit model along with the
    // requested size.
    std::unique_ptr<FBitmap> copy(root.newSameKind(5, 6, 0));
    EXPECT_EQ(FBitmap::KindGroup, copy->kind());
    EXPECT_EQ(5, copy->width);
    EXPECT_EQ(ColorModel::KindGray, copy->colors().kind);
}

} // namespace

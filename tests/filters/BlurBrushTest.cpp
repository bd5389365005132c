// The blur of a feathered paint: the hook the filters install blurs a
// shape's copy as the Gaussian filter set up with the brush's grid does,
// leaves an empty copy alone, and hands the host back as it was, also when
// the run fails.
#include "framework/bitmap/generated/FBitmapSimpleColor.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/filters/MatrixFilters.h"
#include "framework/tools/Compose.h"
#include "tests/tools/EditKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;

namespace {

using Point = FBitmap::Point;

std::unique_ptr<FBitmap> square(int size, int inset)
{
    std::unique_ptr<FBitmap> b(FBitmap::newPlane(size, size, 0, 16, nullptr));
    std::vector<uint16_t> row(static_cast<size_t>(size));
    const uint16_t *rows[1] = {row.data()};
    for (int y = inset; y < size - inset; ++y) {
        for (int x = 0; x < size; ++x)
            row[x] = x >= inset && x < size - inset ? 0xFFFF : 0;
        b->writeSpan(Point(0, y), size, rows, false);
    }
    return b;
}

std::vector<uint16_t> snapshot(FBitmap &b)
{
    std::vector<uint16_t> out(static_cast<size_t>(b.width) * b.height);
    for (int y = 0; y < b.height; ++y) {
        uint16_t *rows[1] = {out.data() + static_cast<size_t>(y) * b.width};
        b.readSpan(Point(0, y), b.width, rows);
    }
    return out;
}

// The filter as the brush sets it up, with the grid radius given.
std::vector<uint16_t> direct(int b, int grid)
{
    std::unique_ptr<FBitmap> s = square(90, 30);
    Pinsel host(s.get(), nullptr);
    Pinsel::FilterOutFocus3 blur(0, 0);
    blur.shape = 2;
    blur.kernelFilterMode = 1;
    blur.radius = static_cast<float>(b);
    blur.buildKernel();
    blur.radiusX = blur.radiusY = grid;
    blur.gridSampling = 1;
    blur.start(host);
    IntRect clip;
    s->opaqueBounds(clip, 0);
    clip.offsetEdges(-b, -b, b, b);
    MaskList all;
    EXPECT_TRUE(blur.apply(host, all, &clip, nullptr));
    return snapshot(*s);
}

TEST(BlurBrush, BlursAsTheGaussianOnTheBrushGrid)
{
    for (int b : {1, 5, 9, 10, 12}) {
        SCOPED_TRACE(b);
        std::unique_ptr<FBitmap> s = square(90, 30);
        const std::vector<uint16_t> before = snapshot(*s);
        Pinsel host(s.get(), nullptr);
        EXPECT_TRUE(host.blurBitmap(nullptr, s.get(), b));
        const std::vector<uint16_t> got = snapshot(*s);
        EXPECT_NE(got, before);
        EXPECT_EQ(got, direct(b, b / 10));
        // B = 10 and more: every second pixel is interpolated.
        if (b >= 10) {
            EXPECT_NE(got, direct(b, 0));
        }
    }
}

TEST(BlurBrush, AnEmptyCopyStaysAsItWas)
{
    std::unique_ptr<FBitmap> s(FBitmap::newPlane(40, 40, 0, 16, nullptr));
    const std::vector<uint16_t> before = snapshot(*s);
    Pinsel host(s.get(), nullptr);
    EXPECT_TRUE(host.blurBitmap(nullptr, s.get(), 4));
    EXPECT_EQ(snapshot(*s), before);
}

// A host whose progress fails with the given error at its first step.
class FailingHost : public Pinsel {
public:
    FailingHost(FBitmap *t, int error) : Pinsel(t, nullptr), error(error) {}
    void advance(int steps) override
    {
        if (error)
            QZGlobal::throwError(error);
        Pinsel::advance(steps);
    }
    int error;
};

TEST(BlurBrush, TheHostComesBackAsItWasAlsoAfterAFailure)
{
    std::unique_ptr<FBitmap> page(FBitmap::newPlane(64, 64, 0, 16, nullptr));
    for (int error : {0, int(ErrNoMemory), int(ErrCancelled)}) {
        SCOPED_TRACE(error);
        std::unique_ptr<FBitmap> s = square(90, 30);
        FailingHost host(page.get(), error);
        Pinsel::ComposeBitmap mode;
        host.paintCompose = &mode;
        host.paintState = 77;
        const bool done = host.blurBitmap(nullptr, s.get(), 6);
        EXPECT_EQ(done, error == 0);
        EXPECT_EQ(host.paintCompose, &mode);
        EXPECT_EQ(host.paintState, 77);
        EXPECT_EQ(host.target, page.get());
    }
}

// A feathered paint goes through the real blur: the painted square's edge
// is soft, its middle fully painted, the layer beyond the blur's reach left.
TEST(BlurBrush, AFeatheredPaintPaintsASoftEdge)
{
    EditKit::Page page;
    FBitmapSimpleColor black(0, 0, 0, 0xFFFF);
    Pinsel::ComposeBitmap mode;
    mode.params.source = &black;
    mode.params.feather = 3;
    std::unique_ptr<FBitmap> shape(EditKit::square(30, 20, 10));
    EditKit::PaintCmd cmd(&mode, shape.get());
    page.host->setCommand(&cmd, 3);
    page.host->buttonDown(nullptr, Pinsel::PointF(30, 30), 0xFFFF, 0, 0);
    page.host->setCommand(nullptr, 0);
    // The square is the layer's (20, 12) to (29, 21).
    const std::vector<uint16_t> s = EditKit::samples(page.layer, 0, 0, 64, 48);
    auto at = [&](int x, int y) { return s[static_cast<size_t>(y) * 64 + x]; };
    EXPECT_LT(at(24, 16), 0x1000);       // the middle: (nearly) black
    EXPECT_EQ(at(2, 2), 0x4040);         // far away: untouched
    int soft = 0;
    for (uint16_t v : s)
        soft += v > 0x0100 && v < 0x3F00;
    EXPECT_GT(soft, 20); // the edge passes through the greys
    // Outside the square but within the feather some paint arrives.
    EXPECT_LT(at(18, 16), 0x4040);
}

} // namespace

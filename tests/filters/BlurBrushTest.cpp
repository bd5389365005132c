// The blur of a feathered paint: the hook the filters install blurs a
// shape's copy as the Gaussian filter set up with the brush's grid does,
// leaves an empty copy alone, and hands the host back as it was, also when
// the run fails.
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/filters/MatrixFilters.h"
#include "framework/tools/Compose.h"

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

} // namespace

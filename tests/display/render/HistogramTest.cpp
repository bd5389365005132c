// Histograms of a bitmap's samples: the total and per-channel histograms of
// grey, RGB and CMYK bitmaps against counts made here sample by sample, the
// weights of the alpha mask and of a layer list, progress steps and errors.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/Array.h"
#include "framework/core/Err.h"
#include "framework/tiles/PixBlk.h"
#include "framework/core/Progress.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;
using Bins = std::vector<int>;

void writePlanes(FBitmap &b, const std::vector<std::function<uint16_t(int, int)>> &planes)
{
    std::vector<std::vector<uint16_t>> rows(planes.size(), std::vector<uint16_t>(static_cast<size_t>(b.width)));
    for (int y = 0; y < b.height; ++y) {
        const uint16_t *ptrs[4];
        for (size_t p = 0; p < planes.size(); ++p) {
            for (int x = 0; x < b.width; ++x)
                rows[p][static_cast<size_t>(x)] = planes[p](x, y);
            ptrs[p] = rows[p].data();
        }
        b.writeSpan(Pt(0, y), b.width, ptrs, false);
    }
}

struct Result {
    bool ok;
    int count;
    int samples;
    Bins bins;
};

Result histogram(FBitmap &b, bool perChannel, const Array<FBitmap *> *list = nullptr, Progress *progress = nullptr,
                 int type = 0)
{
    Result r{false, -1, -1, Bins(256 * 5, -7)};
    r.ok = b.channelHistogram(r.bins.data(), &r.count, &r.samples, perChannel, list, progress, type);
    return r;
}

uint16_t greyAt(int x, int y) { return static_cast<uint16_t>(((x * 7 + y * 13) & 0xFF) << 8 | (x & 0xFF)); }
uint16_t redAt(int x, int y) { return static_cast<uint16_t>((x * 911 + y * 37) & 0xFFFF); }
uint16_t greenAt(int x, int y) { return static_cast<uint16_t>((x * 17 + y * 4099) & 0xFFFF); }
uint16_t blueAt(int x, int y) { return static_cast<uint16_t>((x * y * 31) & 0xFFFF); }
uint16_t blackAt(int x, int y) { return (x + y) % 3 ? 0 : static_cast<uint16_t>(x * 300); }

TEST(Histogram, GreyFillsTheTotalAndItsOneChannel)
{
    FBitmap16Bit b(100, 70, 0);
    writePlanes(b, {greyAt});
    Bins want(256, 0);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x)
            ++want[greyAt(x, y) >> 8];

    Result r = histogram(b, false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.samples, 7000);
    EXPECT_EQ(Bins(r.bins.begin(), r.bins.begin() + 256), want);
    EXPECT_EQ(r.bins[256], -7); // nothing written past the total

    // The single channel's histogram is the grey one.
    r = histogram(b, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(Bins(r.bins.begin(), r.bins.begin() + 256), want);
    EXPECT_EQ(Bins(r.bins.begin() + 256, r.bins.begin() + 512), want);
}

TEST(Histogram, RgbCountsLuminanceAndThePlanes)
{
    FBitmapRGB b(90, 130, 0, 16, true);
    writePlanes(b, {redAt, greenAt, blueAt});
    Bins want(256 * 4, 0);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 90; ++x) {
            const unsigned luma = (76u * redAt(x, y) + 151u * greenAt(x, y) + 29u * blueAt(x, y)) >> 8;
            ++want[luma >> 8];
            ++want[256 + (redAt(x, y) >> 8)];
            ++want[512 + (greenAt(x, y) >> 8)];
            ++want[768 + (blueAt(x, y) >> 8)];
        }
    Result r = histogram(b, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.samples, 90 * 130);
    EXPECT_EQ(Bins(r.bins.begin(), r.bins.begin() + 1024), want);
}

TEST(Histogram, CmykTotalLeavesOutBlackBinZero)
{
    FBitmapCMYK b(70, 66, 0, 16, true);
    writePlanes(b, {redAt, greenAt, blueAt, blackAt});
    Bins planes[4] = {Bins(256, 0), Bins(256, 0), Bins(256, 0), Bins(256, 0)};
    for (int y = 0; y < 66; ++y)
        for (int x = 0; x < 70; ++x) {
            ++planes[0][redAt(x, y) >> 8];
            ++planes[1][greenAt(x, y) >> 8];
            ++planes[2][blueAt(x, y) >> 8];
            ++planes[3][blackAt(x, y) >> 8];
        }
    ASSERT_GT(planes[3][0], 1000);
    planes[3][0] = 0;
    Bins total(256, 0);
    for (const Bins &p : planes)
        for (int i = 0; i < 256; ++i)
            total[i] += p[i];

    Result r = histogram(b, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.count, 5);
    // Every plane's samples are counted, black's zeros included.
    EXPECT_EQ(r.samples, 4 * 70 * 66);
    EXPECT_EQ(Bins(r.bins.begin(), r.bins.begin() + 256), total);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Bins(r.bins.begin() + 256 * (i + 1), r.bins.begin() + 256 * (i + 2)), planes[i]) << i;
}

TEST(Histogram, WeightsChooseTheSamplesCounted)
{
    // Tile 0 of the alpha mask is uniformly 0, tile 1 holds the smallest
    // weight at every third sample: those count once each.
    FBitmap16Bit b(128, 64, 0);
    writePlanes(b, {greyAt});
    b.createAlphaMask(0, 16);
    writePlanes(*b.alphaMask, {[](int x, int y) { return static_cast<uint16_t>(x >= 64 && (x + y) % 3 == 0); }});
    Bins want(256, 0);
    int n = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            if ((x + y) % 3 == 0) {
                ++want[greyAt(x, y) >> 8];
                ++n;
            }
    Result r = histogram(b, false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.samples, n);
    EXPECT_EQ(Bins(r.bins.begin(), r.bins.begin() + 256), want);

    // A listed layer limits the count to where it covers; the bounds of the
    // bitmap do too.
    FBitmap16Bit cover(40, 30, 0);
    writePlanes(cover, {[](int, int) { return uint16_t(0xFFFF); }});
    cover.offset = Pt(70, 10);
    Array<FBitmap *> list;
    list.add(&cover);
    r = histogram(b, false, &list);
    ASSERT_TRUE(r.ok);
    n = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 70; x < 110; ++x)
            n += (x + y) % 3 == 0;
    EXPECT_EQ(r.samples, n);

    // Layers whose opaque areas do not meet leave no tile to count.
    FBitmap16Bit far(64, 64, 0);
    writePlanes(far, {[](int x, int) { return static_cast<uint16_t>(x < 8 ? 0xFFFF : 0); }});
    far.offset = Pt(0, 640);
    list.add(&far);
    r = histogram(b, false, &list);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.samples, 0);
    // A hidden layer takes no part.
    far.visible = 0;
    EXPECT_TRUE(histogram(b, false, &list).ok);
    // Nothing left under the weights: false, the bins cleared.
    writePlanes(*b.alphaMask, {[](int, int) { return uint16_t(0); }});
    r = histogram(b, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(Bins(r.bins.begin(), r.bins.begin() + 512), Bins(512, 0));
}

class StepLog : public Progress {
public:
    void advance(int steps) override
    {
        advanced += steps;
        if (failAt && advanced >= failAt)
            throw ErrCancelled;
    }
    int beginStage(int total, const char *) override
    {
        totals.push_back(total);
        return ++depth;
    }
    void endStage() override
    {
        --depth;
        ++ended;
    }
    std::vector<int> totals;
    int advanced = 0, ended = 0, depth = 0, failAt = 0;
};

// A grey layer whose tiles cannot be read.
class FailingGrey : public FBitmap16Bit {
public:
    FailingGrey(int w, int h) : FBitmap16Bit(w, h, 0) {}
    void getTileImpl(Tile16 &, Point) override { throw ErrNoMemory; }
};

TEST(Histogram, ProgressAndErrors)
{
    FBitmap16Bit b(200, 70, 0);
    writePlanes(b, {greyAt});
    StepLog log;
    ASSERT_TRUE(histogram(b, false, nullptr, &log).ok);
    EXPECT_EQ(log.totals, std::vector<int>{8});
    EXPECT_EQ(log.advanced, 8);
    EXPECT_EQ(log.ended, 1);

    // A cancel from the progress object and a failure inside end the call
    // with false, the stage closed.
    StepLog cancel;
    cancel.failAt = 3;
    EXPECT_FALSE(histogram(b, false, nullptr, &cancel).ok);
    EXPECT_EQ(cancel.depth, 0);
    FailingGrey failing(64, 64);
    StepLog quiet;
    EXPECT_FALSE(histogram(failing, false, nullptr, &quiet).ok);
    EXPECT_EQ(quiet.depth, 0);
}

} // namespace

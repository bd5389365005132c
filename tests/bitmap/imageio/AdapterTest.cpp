// The pixel adapters as the image-IO library drives them: the size clamp,
// the target a load makes and the rows written into it, the rows a save
// reads from a composed tree, the records and the progress callback.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/imageio/DocIO.h"
#include "framework/bitmap/imageio/ImageTarget.h"
#include "framework/bitmap/nbit/FBitmapRowBuf.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/PlaneValues.h"
#include "tests/bitmap/imageio/PictureFiles.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QZ;
using namespace ImageioTest;

namespace {

TEST(Adapters, SizeClamp)
{
    // The longer side is brought to maxSide and the other is cut to a whole number: 2000 * 800 /
    // 3000 gives 533, and 10 * 800 / 801, nearly 9.99, gives 9. Zero means no limit. For 5000 by 1
    // the short side would become 0, so the size stays as it is, even above the limit.
    struct {
        int maxSide, w, h, wantW, wantH;
    } cases[] = {
        {800, 3000, 2000, 800, 533}, {800, 2000, 3000, 533, 800}, {800, 800, 600, 800, 600},
        {0, 3000, 2000, 3000, 2000}, {800, 801, 10, 800, 9},      {800, 5000, 1, 5000, 1}, // a side below 1: kept
        {1, 3, 2, 3, 2},
    };
    for (const auto &c : cases) {
        ImageTarget t;
        FileIO io(&t);
        io.maxSide = c.maxSide;
        int32_t w = c.w, h = c.h;
        // Both sides are changed in place. The answer is 1 even when nothing had to change, so it
        // doesn't tell whether the size was clamped.
        EXPECT_EQ(io.clampSize(w, h), 1);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h << " within " << c.maxSide;
        EXPECT_EQ(h, c.wantH);
    }
}

// Rows of B, G, R, A as the library writes them.
std::vector<uint8_t> libraryRow(int w, int y)
{
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
    for (int x = 0; x < w; ++x) {
        row[4 * x] = blue(x, y);
        row[4 * x + 1] = green(x, y);
        row[4 * x + 2] = red(x, y);
        // An alpha far from opaque. The load test expects the full colour values back, so
        // multiplying the colours by it would show.
        row[4 * x + 3] = 0x10;
    }
    return row;
}

TEST(Adapters, LoadMakesAnRGBTargetAndStoresTheRows)
{
    ImageTarget t;
    FileIO io(&t);
    DocInfo_t info;
    info.width = 130;
    info.height = 70;
    // Besides making the target, the call fills in the row layout the caller must then use: three
    // channels, but four bytes a pixel.
    ASSERT_EQ(io.createTarget(info), 1);
    ASSERT_NE(t.target, nullptr);
    EXPECT_EQ(t.target->kind(), FBitmap::KindRGB);
    EXPECT_EQ(info.channels, 3);
    EXPECT_EQ(info.bitsPerPixel, 32);
    EXPECT_EQ(info.bytesPerPixel, 4);
    // Written invisible: the band keeps it visible while it writes.
    t.target->visible = 0;
    for (int y = 0; y < 70; ++y) {
        const std::vector<uint8_t> row = libraryRow(130, y);
        EXPECT_EQ(io.writeRow(row.data(), 0, 130, y, iPIXIO::RowHasAlpha), 130);
    }
    // A skipped row counts as written, and its data pointer may be null. An empty span likewise
    // gives 0 without needing data.
    EXPECT_EQ(io.writeRow(nullptr, 0, 5, 3, iPIXIO::RowSkip), 5);
    EXPECT_EQ(io.writeRow(nullptr, 0, 0, 3, 0), 0);
    EXPECT_EQ(io.finishRows(), 1);
    EXPECT_EQ(t.band, nullptr);
    // Ending the rows drops the band and gives the target back the visible value of 0 it had
    // before the writing.
    EXPECT_EQ(t.target->visible, 0);
    for (int y = 0; y < 70; y += 9) {
        for (int x = 0; x < 130; x += 7) {
            PlaneValues v;
            t.target->getSamples(FBitmap::Point(x, y), v);
            // Bytes are widened by 257, so 0x80 becomes 0x8080 and 255 becomes 0xFFFF, the full
            // range.
            EXPECT_EQ(v.values[0], red(x, y) * 257) << x << "," << y;
            EXPECT_EQ(v.values[1], green(x, y) * 257);
            EXPECT_EQ(v.values[2], blue(x, y) * 257);
        }
    }
    // A second target replaces the first; a failed load drops it.
    info.width = 4;
    info.height = 4;
    ASSERT_EQ(io.createTarget(info), 1);
    EXPECT_EQ(t.target->width, 4);
    EXPECT_EQ(io.releaseTarget(), 1);
    EXPECT_EQ(t.target, nullptr);
}

TEST(Adapters, RowsWithoutATargetAreError1000)
{
    ImageTarget t;
    FileIO io(&t);
    const std::vector<uint8_t> row = libraryRow(4, 0);
    int code = 0;
    try {
        // No createTarget came first, so there is nothing to write into: the row throws instead of
        // returning a count.
        io.writeRow(row.data(), 0, 4, 0, 0);
    } catch (iXERR &e) {
        code = e.code();
    }
    EXPECT_EQ(code, 1000);
    DocInfo_t empty;
    // Reset, so that the second check can't pass on the code left by the first.
    code = 0;
    try {
        io.createTarget(empty);
    } catch (iXERR &e) {
        code = e.code();
    }
    EXPECT_EQ(code, 1000);
    uint8_t out[16];
    int32_t alpha = -5;
    // Reading reports the lack of a target by -1 and doesn't throw, unlike writing. An empty span
    // gives 0 even without a target.
    EXPECT_EQ(io.readRow(0, 0, 4, out, &alpha), -1);
    EXPECT_EQ(io.readRow(0, 0, 0, out, &alpha), 0);
    DocIO plain(&t);
    // The base adapter answers 0 where FileIO throws. Releasing succeeds although there is nothing
    // to release.
    EXPECT_EQ(plain.createTarget(empty), 0);
    EXPECT_EQ(plain.releaseTarget(), 1);
}

TEST(Adapters, SaveReadsTheComposedTree)
{
    // An opaque RGB picture gives its rows with alpha flag 1.
    {
        ImageTarget t;
        t.target = patternRGB(70, 66);
        t.width = 70;
        t.height = 66;
        DocIO io(&t);
        std::vector<uint8_t> row(70 * 4);
        // Rows 63, 64 and 65 lie on both sides of a 64-row tile border, and row 1 then goes back,
        // so reads may not depend on a rising order.
        for (int y : {0, 63, 64, 65, 1}) {
            // Preset to a value that is none of the flags, so a call that leaves it unset is
            // caught.
            int32_t alpha = -1;
            ASSERT_EQ(io.readRow(0, y, 70, row.data(), &alpha), 70);
            EXPECT_EQ(alpha, 1);
            for (int x = 0; x < 70; x += 5) {
                EXPECT_EQ(row[4 * x], blue(x, y)) << x << "," << y;
                EXPECT_EQ(row[4 * x + 1], green(x, y));
                EXPECT_EQ(row[4 * x + 2], red(x, y));
                EXPECT_EQ(row[4 * x + 3], 255);
            }
        }
        // A span reaching past the picture is cut at its edge.
        int32_t alpha = -1;
        // Only 70 - 60 = 10 pixels are left in the row, and the return value says so. Row 66, the
        // first below the picture, gives -1.
        EXPECT_EQ(io.readRow(60, 3, 20, row.data(), &alpha), 10);
        EXPECT_EQ(row[0], blue(60, 3));
        EXPECT_EQ(io.readRow(0, 66, 5, row.data(), &alpha), -1);
        EXPECT_EQ(io.finishRows(), 1);
    }
    // A tree whose layer covers part of it carries its coverage (flag 0),
    // and an empty tree is transparent (flag 2).
    {
        ImageTarget t;
        auto *root = new FBitmapRoot(100, 10, 1);
        // The layer covers columns 0 to 29 of the 100. Column 29 must therefore come out with
        // alpha 255 and column 30 with 0, in the fourth byte of each pixel.
        root->addLayer(patternRGB(30, 10), false);
        t.target = root;
        t.width = 100;
        t.height = 10;
        DocIO io(&t);
        std::vector<uint8_t> row(100 * 4);
        int32_t alpha = -1;
        ASSERT_EQ(io.readRow(0, 4, 100, row.data(), &alpha), 100);
        EXPECT_EQ(alpha, 0);
        EXPECT_EQ(row[4 * 29 + 3], 255);
        EXPECT_EQ(row[4 * 29 + 2], red(29, 4));
        EXPECT_EQ(row[4 * 30 + 3], 0);
    }
    {
        ImageTarget t;
        t.target = new FBitmapRoot(10, 10, 1);
        t.width = t.height = 10;
        DocIO io(&t);
        uint8_t row[40];
        int32_t alpha = -1;
        ASSERT_EQ(io.readRow(0, 0, 10, row, &alpha), 10);
        EXPECT_EQ(alpha, 2);
    }
}

TEST(Adapters, InformationRecords)
{
    ImageTarget t;
    t.width = 320;
    t.height = 240;
    DocIO io(&t);
    DocInfo_t info;
    ASSERT_EQ(io.writeInfo(info), 1);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    EXPECT_EQ(info.xResolution, 72);
    EXPECT_EQ(info.channels, 3);
    EXPECT_EQ(info.bitsPerChannel, 8);
    EXPECT_EQ(info.bytesPerPixel, 4);
    EXPECT_EQ(info.bitsPerPixel, 32);
    EXPECT_EQ(info.background.red, 0xFFFF);
    EXPECT_EQ(info.background.black, 0);
    DocInfo_t back;
    // The first argument selects the resolution: -1 gives 72 and 0 gives 180, while the size stays
    // that of the picture.
    io.docInfo(-1, 0, back);
    EXPECT_EQ(back.xResolution, 72);
    io.docInfo(0, 0, back);
    EXPECT_EQ(back.xResolution, 180);
    EXPECT_EQ(back.width, 320);
    DocInfo_t kept;
    kept.width = 7;
    // With 1 as the second argument the record is left as the caller filled it.
    io.docInfo(0, 1, kept);
    EXPECT_EQ(kept.width, 7);
    LayerInfo_t layers[2];
    // Each record asked for is filled, up to the count given, and the last one spans the whole
    // picture.
    EXPECT_EQ(io.layerInfoList(2, 0, layers), 2);
    EXPECT_STREQ(layers[1].name, "ﾚｲﾔ");
    EXPECT_EQ(layers[1].right, 320);
    EXPECT_EQ(layers[1].bottom, 240);
    EXPECT_EQ(layers[1].properties[4], 255);
    PIXCAPS_t caps;
    // All bits are set beforehand, so the check below proves that the call clears these two rather
    // than finding them clear.
    caps.flags = 0xFFFFFFFF;
    EXPECT_EQ(io.capabilities(caps), 1);
    EXPECT_EQ(caps.maxWidth, 0x7FFFFFFF);
    EXPECT_EQ(caps.flags & 0x140000u, 0u);
    // Without an ImageProgress the answer is 1, which means go on.
    EXPECT_EQ(io.progress(50), 1);
}

TEST(Adapters, ProgressGoesToTheCallback)
{
    struct Seen {
        int percent = -1, whole = -1;
    } seen;
    ImageProgress p;
    // The state travels through the user pointer. The callback's result is handed back unchanged:
    // 40 gives 1 and 70 gives 0, the answer that stops a load.
    p.callback = [](int percent, int whole, void *user) {
        auto *s = static_cast<Seen *>(user);
        s->percent = percent;
        s->whole = whole;
        return percent < 60 ? 1 : 0;
    };
    p.user = &seen;
    ImageTarget t;
    FileIO io(&t, &p);
    EXPECT_EQ(io.progress(40), 1);
    EXPECT_EQ(seen.percent, 40);
    EXPECT_EQ(seen.whole, 100);
    EXPECT_EQ(io.progress(70), 0);
}

} // namespace

// The mail program's image bridge under Wine: its pixel sinks and QZF
// plug-in as the library calls them, pictures of the library's formats
// against ImageMagick's readings (tests/data/imagelib), QZF files written by
// the framework's writer, thumbnails, the option files and drawing.
#include "framework/bitmap/files/QZF.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/win32/WARC.h"
#include "mail/app/FImageAccess.h"
#include "platform/mfc/win32/AfxWin.h"
#include "tests/bitmap/imageio/PictureFiles.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixture that brackets each test with the library's Init and Exit and with a leak check. The test
// body's locals are gone before TearDown runs, so a picture block held by a QZWData has to be
// given up by then, or the count no longer matches.
class ImageAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        QZW32LIB::CFG_t cfg;
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(QZW32LIB::Init(cfg, "test", "test 1", 1089));
        // Counted after Init, so blocks that exist before the test body starts are not taken for
        // leaks.
        live = livePictureBlocks();
    }
    void TearDown() override
    {
        QZW32LIB::Exit();
        EXPECT_EQ(livePictureBlocks(), live) << "picture blocks leaked";
    }
    int live = 0;
};

// The block's pixels (after the two size words).
std::vector<uint8_t> pixelsOf(PictureBlockHandle block)
{
    // Returns a copy, so the block is unlocked again before the caller looks at the bytes. A block
    // that cannot be locked gives an empty vector, which callers see as a size mismatch.
    std::vector<uint8_t> out;
    const int32_t *head = static_cast<const int32_t *>(lockPictureBlock(block));
    if (!head)
        return out;
    const uint8_t *p = reinterpret_cast<const uint8_t *>(head + 2);
    // The cast comes first so that the whole product is computed as size_t. An 8 by 3 block gives
    // 8 * 3 * 4 = 96 bytes.
    out.assign(p, p + static_cast<size_t>(head[0]) * head[1] * 4);
    unlockPictureBlock(block);
    return out;
}

// Views a record as 32-bit words, so the tests pin the layout itself and not only the field names:
// word 11 is the four bytes at offset 44. Inserting or reordering fields breaks these checks.
const int32_t *words(const void *record) { return static_cast<const int32_t *>(record); }

// A picture block of the given size filled with one word per pixel.
PictureBlockHandle filledBlock(int w, int h, uint32_t start)
{
    // Pixel (x, y) gets start + y * w + x, so a value read back tells where it came from. With w =
    // 8 and start = 100, pixel (2, 1) holds 110. The caller takes over the block.
    PictureBlockHandle b = allocPictureBlock(w, h);
    // The + 2 steps over the width and height words to the first pixel.
    uint32_t *p = static_cast<uint32_t *>(lockPictureBlock(b)) + 2;
    for (int i = 0; i < w * h; ++i)
        p[i] = start + static_cast<uint32_t>(i);
    unlockPictureBlock(b);
    return b;
}

// The sink answers from the size and block of the QZWData it was given. The same sink is used
// before and after those are filled in, so it has to look at them on each call.
TEST_F(ImageAccess, SinkRecords)
{
    QZWData data;
    FImageAccess::FileIO sink(&data);
    PIXCAPS_t caps;
    // Starts with bits the sink must clear (0x2820) and one it must leave alone (0x1). The checks
    // below then show that the call edits the caller's flags and does not simply overwrite them.
    caps.flags = 0x2820u | 0x1u;
    ASSERT_EQ(sink.capabilities(caps), 1);
    const int32_t *c = words(&caps);
    EXPECT_EQ(c[0], 65535);
    EXPECT_EQ(c[1], 65535);
    EXPECT_EQ(c[2], 8);
    EXPECT_EQ(c[4], 1);
    EXPECT_EQ(c[5], 1);
    EXPECT_EQ(caps.flags & 0x140000u, 0x140000u);
    EXPECT_EQ(caps.flags & 0x2820u, 0u);
    EXPECT_EQ(caps.flags & 1u, 1u);

    DocInfo_t info;
    EXPECT_EQ(sink.writeInfo(info), 0) << "no block, nothing to give";
    data.width = 640;
    data.height = 480;
    data.block = allocPictureBlock(640, 480);
    // The mode only picks the call: 4 is writeInfo, 5 is docInfo. Both must give the same record
    // except for word 13, which is 0 for the first and 1 for the second.
    for (int mode : {4, 5}) {
        SCOPED_TRACE(mode);
        DocInfo_t out;
        ASSERT_EQ(mode == 4 ? sink.writeInfo(out) : sink.docInfo(0, 0, out), 1);
        const int32_t *w = words(&out);
        const int32_t want[] = {640, 480, 3, 32, 8, 4, 1};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(w[i], want[i]) << "word " << i;
        EXPECT_EQ(w[11], 180);
        EXPECT_EQ(w[12], 180);
        EXPECT_EQ(w[13], mode == 4 ? 0 : 1);
        EXPECT_EQ(out.background.red, 65535);
        EXPECT_EQ(out.background.green, 65535);
        EXPECT_EQ(out.background.blue, 65535);
        EXPECT_EQ(out.background.alpha, 65535);
        // The OR is zero only if all four components are zero.
        EXPECT_EQ(out.background.cyan | out.background.magenta | out.background.yellow | out.background.black, 0);
    }
    // The record given with a negative index is the sink's own.
    DocInfo_t own;
    ASSERT_EQ(sink.docInfo(-1, 0, own), 1);
    EXPECT_EQ(own.width, 640);
    EXPECT_EQ(own.reading, 0);

    LayerInfo_t layer;
    // The index asked for is handed back in the record, and the layer's right and bottom edges are
    // those of the whole picture.
    ASSERT_EQ(sink.layerInfo(2, layer), 1);
    EXPECT_STREQ(layer.name, "ﾄﾚｽﾄﾝ2002");
    EXPECT_EQ(layer.index, 2);
    const int32_t props[10] = {1, 1, 3, 1, 255, 1, 1, 0, 0, 1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(layer.properties[i], props[i]) << i;
    EXPECT_EQ(layer.right, 640);
    EXPECT_EQ(layer.bottom, 480);
    LayerInfo_t negative;
    // Negative indices are not refused here, unlike in docInfo, where they select another record.
    ASSERT_EQ(sink.layerInfo(-3, negative), 1);
    EXPECT_EQ(negative.index, -3);
    EXPECT_EQ(negative.properties[0], 1);

    // One entry more than is asked for, so that a write past the requested count shows up in
    // list[3].
    LayerInfo_t list[4];
    EXPECT_EQ(sink.layerInfoList(3, 0, list), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].index, i);
        EXPECT_EQ(list[i].right, 640);
    }
    EXPECT_EQ(list[3].name, nullptr);
    // With a nonzero second argument the call still answers the count but leaves the list alone,
    // so the return value does not prove that entries were filled.
    LayerInfo_t untouched[3];
    EXPECT_EQ(sink.layerInfoList(3, 1, untouched), 3);
    EXPECT_EQ(untouched[0].name, nullptr);
}

TEST_F(ImageAccess, PixelRuns)
{
    QZWData data;
    FImageAccess::DocIO sink(&data);
    uint8_t buf[64] = {};
    EXPECT_EQ(sink.readRow(0, 0, 4, buf, nullptr), -1) << "no block";
    data.block = filledBlock(8, 3, 100);
    data.width = 8;
    data.height = 3;
    // One run tried in both directions: answer is what readRow and writeRow must both return,
    // copies says whether pixels may move.
    struct Case {
        int x, y, count, answer;
        bool copies;
    };
    // A count of zero or less comes back as it is, and a negative x or y gives -1. A run that does
    // not fit returns its full count yet copies nothing: in a picture 8 wide, x = 2 with 6 pixels
    // ends at 8 and is copied, x = 3 ends at 9 and is not. The answer alone therefore does not
    // tell whether pixels moved.
    const Case cases[] = {
        {0, 0, 0, 0, false},   {0, 0, -2, -2, false}, {-1, 0, 2, -1, false}, {0, -1, 2, -1, false},
        {2, 1, 6, 6, true},    {3, 1, 6, 6, false},   {0, 3, 1, 1, false},   {8, 0, 1, 1, false},
        {0, 2, 8, 8, true},
    };
    // Each case reads before it writes, and the block is shared by all of them. The copying cases
    // must not overlap, or a later read would find 0xA0000000 values in place of the original
    // ones. Row 0 must stay free of them too, for the check after the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " n=" << c.count);
        uint32_t out[16];
        // A filler that no pixel of the block has, so an untouched buffer can be told from a
        // copied one.
        std::memset(out, 0xEE, sizeof out);
        int32_t status = 7;
        EXPECT_EQ(sink.readRow(c.x, c.y, c.count, reinterpret_cast<uint8_t *>(out), &status), c.answer);
        if (c.copies) {
            // For the run at (2, 1) the expected values are 100 + 8 + 2 = 110 up to 115.
            for (int i = 0; i < c.count; ++i)
                EXPECT_EQ(out[i], 100u + c.y * 8 + c.x + i);
        } else {
            EXPECT_EQ(out[0], 0xEEEEEEEEu);
        }
        // Writing the same run back: the same checks the other way.
        uint32_t in[16];
        for (int i = 0; i < 16; ++i)
            in[i] = 0xA0000000u + i;
        // The argument order differs from readRow: buffer, x, count, y here, against x, y, count,
        // buffer there.
        EXPECT_EQ(sink.writeRow(reinterpret_cast<uint8_t *>(in), c.x, c.count, c.y, 0), c.answer);
        if (c.copies) {
            std::vector<uint8_t> px = pixelsOf(data.block);
            uint32_t first;
            // Copied out with memcpy because the byte vector should not be read through a uint32_t
            // pointer.
            std::memcpy(&first, px.data() + (c.y * 8 + c.x) * 4, 4);
            EXPECT_EQ(first, 0xA0000000u);
        }
    }
    // The row past the last written stays.
    std::vector<uint8_t> px = pixelsOf(data.block);
    // Pixel (0, 0) still has its starting value, so none of the refused runs around row 0 wrote
    // there either.
    uint32_t w0;
    std::memcpy(&w0, px.data(), 4);
    EXPECT_EQ(w0, 100u);
}

TEST_F(ImageAccess, FileSinkMakesAndDropsTheBlock)
{
    QZWData data;
    FImageAccess::FileIO sink(&data);
    DocInfo_t size;
    size.width = 5;
    size.height = 3;
    ASSERT_EQ(sink.createTarget(size), 1);
    ASSERT_NE(data.block, nullptr);
    // Two size words and 15 pixels of four bytes: 60 + 8 = 68. The block handle is used directly
    // as a global memory handle.
    EXPECT_EQ(GlobalSize(static_cast<HGLOBAL>(data.block)), SIZE_T(5 * 3 * 4 + 8));
    EXPECT_EQ(GlobalFlags(static_cast<HGLOBAL>(data.block)) & GMEM_DISCARDED, 0u);
    const int32_t *head = static_cast<const int32_t *>(lockPictureBlock(data.block));
    EXPECT_EQ(head[0], 5);
    EXPECT_EQ(head[1], 3);
    // A new target starts with all its pixels zero.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(head[2 + i], 0);
    unlockPictureBlock(data.block);
    EXPECT_EQ(data.width, 5);
    EXPECT_EQ(data.height, 3);
    // A second target replaces the first without leaking it.
    ASSERT_EQ(sink.createTarget(size), 1);
    // One above the fixture's count: the second block exists and the first is gone.
    EXPECT_EQ(livePictureBlocks(), live + 1);
    EXPECT_EQ(sink.releaseTarget(), 1);
    EXPECT_EQ(data.block, nullptr);
    // Releasing with no block left is also a success, so callers need not check first.
    EXPECT_EQ(sink.releaseTarget(), 1);

    FImageAccess::DocIO doc(&data);
    // The document sink shares the same QZWData but refuses to make a block and leaves the carrier
    // empty. Only the file sink can create the target.
    EXPECT_EQ(doc.createTarget(size), 0);
    EXPECT_EQ(data.block, nullptr);
}

// Serves twice: as the call counter, and through its address as the user data that the callback
// expects to get back.
int g_progressCalls = 0;
int countingProgress(int value, void *data)
{
    ++g_progressCalls;
    EXPECT_EQ(data, &g_progressCalls);
    // The answer depends on the sign of the value, so the test can tell the callback's own result
    // from a fixed 1.
    return value >= 0 ? 1 : 0;
}

TEST_F(ImageAccess, ProgressReachesTheCallbackOfTheFileSinkOnly)
{
    QZWData data;
    FImageAccess::FileIO file(&data);
    FImageAccess::DocIO doc(&data);
    // Without a callback the answer is 1.
    EXPECT_EQ(file.progress(50), 1);
    data.progress = countingProgress;
    data.progressData = &g_progressCalls;
    g_progressCalls = 0;
    // The 0 can only come from the callback, so its answer is passed on. The document sink below
    // gets the same value over the same data, answers 1 and leaves the counter at one.
    EXPECT_EQ(file.progress(-1), 0);
    EXPECT_EQ(doc.progress(-1), 1);
    EXPECT_EQ(g_progressCalls, 1);
}

TEST_F(ImageAccess, QZFPlugInRecords)
{
    FImageAccess::QZFxIO io;
    // Loading and saving share the names and differ in caps, 14 against 15, which are checked
    // after the loop.
    for (const iIMGIO::IODESC_t *d : {io.loadDescriptor(), io.saveDescriptor()}) {
        EXPECT_STREQ(d->id, "QZF");
        EXPECT_STREQ(d->ext, "qzf");
        EXPECT_STREQ(d->description, "QZF ﾓｰﾗﾝｸﾞｲﾒｰｼﾞﾌｧｲﾙ");
        EXPECT_EQ(d->aux[0] | d->aux[1] | d->aux[2] | d->aux[3], 0);
    }
    EXPECT_EQ(io.loadDescriptor()->caps, 14);
    EXPECT_EQ(io.saveDescriptor()->caps, 15);
    EXPECT_EQ(io.loadCaps(), 14);
    EXPECT_EQ(io.formatCode(), 15);
    iIMGIO::DLGINFO a, b;
    a.hasOptions = 1;
    b.hasOptions = 1;
    // Comparing addresses shows that the caller's own record is filled and returned, not a copy.
    EXPECT_EQ(&io.loadDialogInfo(a), &a);
    EXPECT_EQ(a.caps, 14);
    EXPECT_EQ(a.flags, 0x6100u);
    EXPECT_EQ(&io.saveDialogInfo(b), &b);
    EXPECT_EQ(b.caps, 15);
    EXPECT_EQ(b.flags, 0xA100u);
    // Read by raw byte offset, so a change to the layout of DLGINFO affects this check.
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(&b)[14], 0);
    iIMGIO::DLGINFO r;
    EXPECT_EQ(&io.requestDialog(r, 6), &r);
    EXPECT_EQ(r.request, 6);

    struct Kind {
        int kind;
        int want[7]; // words 2 to 8
    };
    // In each row word 3 is word 5 times word 4: 4 * 8 = 32, 5 * 8 = 40, 2 * 8 = 16 and 1 * 1 = 1.
    // Keep that relation when adding a kind.
    const Kind kinds[] = {
        {0, {3, 32, 8, 4, 1, 0, 0}},
        {1, {6, 40, 8, 5, 1, 0, 0}},
        {2, {2, 16, 8, 2, 1, 0, 0}},
        {3, {1, 1, 1, 1, 1, 0, 2}},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.kind);
        // The trailing 8 is the same for every kind, yet word 4 must be 1 for kind 3. The depth is
        // therefore derived from the kind and not from this value.
        QZFLib::Stat stat{70, 50, 35, 25, 96, k.kind, 8};
        ImgFileInfo_t info;
        ASSERT_EQ(FImageAccess::QZFxIO::describe(stat, info), 1);
        const int32_t *w = words(&info);
        EXPECT_EQ(w[0], 70);
        EXPECT_EQ(w[1], 50);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(w[2 + i], k.want[i]) << "word " << 2 + i;
        EXPECT_EQ(w[9] | w[10], 0);
        EXPECT_EQ(w[11], 96);
        EXPECT_EQ(w[12], 96);
        EXPECT_EQ(w[13], 1);
        EXPECT_EQ(w[14], 0);
        // The thumbnail size from the stat, 35 by 25, lies far behind the leading words.
        EXPECT_EQ(w[115], 35);
        EXPECT_EQ(w[116], 25);
        EXPECT_EQ(w[117], 1);
        EXPECT_EQ(w[118], 1);
    }
    // Kind 4 is the first one past the table above and is refused with 0.
    QZFLib::Stat other{70, 50, 0, 0, 72, 4, 8};
    ImgFileInfo_t info;
    EXPECT_EQ(FImageAccess::QZFxIO::describe(other, info), 0);
}

// The test pattern's pixel as a block holds it (B, G, R, coverage).
void expectPattern(const QZWData &data, int w, int h)
{
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_EQ(data.width, w);
    ASSERT_EQ(data.height, h);
    std::vector<uint8_t> px = pixelsOf(data.block);
    // Guards the indexing below, which would run off the vector if the block were smaller than the
    // stated size.
    ASSERT_EQ(px.size(), size_t(w * h * 4));
    // Mismatches are counted so that a wrong picture gives one failure and not one for each pixel.
    int bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t *p = &px[(y * w + x) * 4];
            if (p[0] != ImageioTest::blue(x, y) || p[1] != ImageioTest::green(x, y) ||
                p[2] != ImageioTest::red(x, y) || p[3] != 255)
                ++bad;
        }
    EXPECT_EQ(bad, 0);
}

TEST_F(ImageAccess, QZFFilesOfTheFrameworkWriter)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("pattern.qzf");
    ImageioTest::writeQZFFile(path, 60, 40);
    FImageAccess access;
    QZWData data;
    ASSERT_TRUE(access.loadImage(path.c_str(), data));
    expectPattern(data, 60, 40);

    // The stored thumbnail (the picture itself at this size), not enlarged.
    QZWData thumb;
    ASSERT_TRUE(access.loadThumbnail(path.c_str(), 128, 128, thumb));
    expectPattern(thumb, 60, 40);
    // fileInfo begins with the size of the picture in the file, not that of the thumbnail. Here
    // the two are equal; the test with the larger picture tells them apart.
    EXPECT_EQ(thumb.fileInfo[0], 60);
    EXPECT_EQ(thumb.fileInfo[1], 40);

    // Memory loads never read QZF.
    const std::string bytes = QZTest::readFileBytes(path);
    QZWData mem;
    EXPECT_FALSE(access.loadImageFromMemory(bytes.data(), unsigned(bytes.size()), mem));
    EXPECT_EQ(mem.block, nullptr);

    // Cut short in its body: described, but not read.
    const std::string cut = dir.file("cut.qzf");
    // Only the tail is removed, so the header can still be read. The file must be longer than 2000
    // bytes: for a shorter one the unsigned subtraction wraps round and substr returns the whole
    // content, leaving nothing cut.
    QZTest::writeFileBytes(cut, bytes.substr(0, bytes.size() - 2000));
    QZFLib::Stat stat{};
    ASSERT_TRUE(QZFLib::readQZFStat(cut.c_str(), stat));
    QZWData broken;
    // Filled beforehand to show that a failed load also drops the block the carrier already had.
    broken.block = allocPictureBlock(2, 2);
    int code = 0;
    // Caught by hand because the code matters as well as the type. A code still at 0 means that
    // nothing was thrown.
    try {
        access.loadImage(cut.c_str(), broken);
    } catch (iXERR &e) {
        code = e.code();
    }
    EXPECT_EQ(code, 2003);
    EXPECT_EQ(broken.block, nullptr);

    // A context that is not a picture carrier.
    FImageAccess::QZFxIO io;
    // The context is passed as a CObject, so any derived class compiles. The plug-in has to notice
    // at run time that this one is not a QZWData, and it reports the same code as for a damaged
    // body.
    struct Other : CObject {
    } other;
    code = 0;
    try {
        io.load(path.c_str(), &other, nullptr, nullptr);
    } catch (iXERR &e) {
        code = e.code();
    }
    EXPECT_EQ(code, 2003);
}

TEST_F(ImageAccess, QZFThumbnailOfALargerPicture)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("large.qzf");
    ImageioTest::writeQZFFile(path, 300, 150);
    QZFLib::Stat stat{};
    ASSERT_TRUE(QZFLib::readQZFStat(path.c_str(), stat));
    EXPECT_EQ(stat.width, 300);
    EXPECT_EQ(stat.height, 150);
    // The longer side is brought to 128 and the other follows: 150 * 128 / 300 = 64.
    EXPECT_EQ(stat.thumbWidth, 128);
    EXPECT_EQ(stat.thumbHeight, 64);
    QZWData thumb;
    ASSERT_TRUE(FImageAccess().loadThumbnail(path.c_str(), 128, 128, thumb));
    EXPECT_EQ(thumb.width, 128);
    EXPECT_EQ(thumb.height, 64);
    EXPECT_EQ(thumb.fileInfo[0], 300);
    EXPECT_EQ(thumb.fileInfo[1], 150);
    // The stored thumbnail comes back as the framework reads it.
    QZ::TmpWArc archive(path.c_str(), "r");
    // The bitmap returned is owned by the caller, hence the OwnPtr.
    QZ::OwnPtr<QZ::FBitmap> stored(QZ::readQZF(archive, true, nullptr, nullptr, nullptr, QZ::kQZFInfoBlockType, 0, 0));
    ASSERT_NE(stored.get(), nullptr);
    std::vector<uint8_t> px = pixelsOf(thumb.block);
    std::vector<uint16_t> r(128), g(128), b(128);
    // readSpan fills one 16-bit row per channel in the order R, G, B, while the block stores bytes
    // as B, G, R. The comparison swaps the order and takes the high byte, so 0x9000 matches 0x90.
    uint16_t *rows[3] = {r.data(), g.data(), b.data()};
    int bad = 0;
    for (int y = 0; y < 64; ++y) {
        stored->readSpan(QZ::FBitmap::Point(0, y), 128, rows);
        for (int x = 0; x < 128; ++x) {
            const uint8_t *p = &px[(y * 128 + x) * 4];
            if (p[0] != b[x] >> 8 || p[1] != g[x] >> 8 || p[2] != r[x] >> 8 || p[3] != 255)
                ++bad;
        }
    }
    EXPECT_EQ(bad, 0);
}

TEST_F(ImageAccess, QZFKindsOfRealFiles)
{
    QZTest::TempDir dir;
    struct Case {
        const char *name;
        // A plain function pointer, which works because the lambdas capture nothing. Their casts
        // give each one the exact return type FBitmap *; without them the conversion would not
        // compile.
        QZ::FBitmap *(*make)();
        int kind, bits, channels, bitsPerPixel;
    };
    const Case cases[] = {
        {"rgb.qzf", [] { return static_cast<QZ::FBitmap *>(new QZ::FBitmapRGB(40, 30, 1, 8, true)); }, 0, 8, 3, 32},
        {"cmyk.qzf", [] { return static_cast<QZ::FBitmap *>(new QZ::FBitmapCMYK(40, 30, 1, 8, true)); }, 1, 8, 6,
         40},
        {"grey.qzf", [] { return static_cast<QZ::FBitmap *>(new QZ::FBitmap8Bit(40, 30, 1)); }, 2, 8, 2, 16},
        {"bits.qzf", [] { return static_cast<QZ::FBitmap *>(new QZ::FBitmap1Bit(40, 30, 1)); }, 3, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        {
            // Bitmap and archive live in their own scope, and the archive is closed in it, so the
            // file is finished before the stat and load calls below open the same path.
            QZ::OwnPtr<QZ::FBitmap> b(c.make());
            QZ::TmpWArc archive(path.c_str(), "cw");
            QZ::writeQZF(*b.get(), archive, nullptr, nullptr, 0, QZ::kQZFInfoBlockType, 2, -1, nullptr, true);
            archive.close();
        }
        QZFLib::Stat stat{};
        ASSERT_TRUE(QZFLib::readQZFStat(path.c_str(), stat));
        EXPECT_EQ(stat.width, 40);
        EXPECT_EQ(stat.height, 30);
        EXPECT_EQ(stat.kind, c.kind);
        EXPECT_EQ(stat.bits, c.bits);
        ImgFileInfo_t info;
        ASSERT_EQ(FImageAccess::QZFxIO().probe(path.c_str(), info), 1);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.bitsPerPixel, c.bitsPerPixel);
        QZWData data;
        // Only the size is compared here, to show that every kind can be loaded. Pixel values are
        // covered by the pattern test.
        ASSERT_TRUE(FImageAccess().loadImage(path.c_str(), data));
        EXPECT_EQ(data.width, 40);
        EXPECT_EQ(data.height, 30);
    }
}

// Each picture needs a partner in the same directory, named up to the first dot plus .rgba:
// png_rgb.png is compared with png_rgb.rgba.
const char *const kFixtures[] = {
    "bmp_bits24.bmp", "bmp_bits8.bmp", "png_rgb.png",   "png_grey8.png",
    "jpeg_rgb.jpg",   "jpeg_grey.jpg", "tiff_rgb.tif", "tiff_rgb_lzw.tif",
};

TEST_F(ImageAccess, LibraryFormatsAsImageMagickReadsThem)
{
    FImageAccess access;
    for (const char *name : kFixtures) {
        SCOPED_TRACE(name);
        const std::string path = QZTest::fixturePath(std::string("imagelib/") + name);
        const std::string base = std::string(name).substr(0, std::string(name).find('.'));
        const std::string ref = QZTest::readFileBytes(QZTest::fixturePath("imagelib/" + base + ".rgba"));
        QZWData data;
        ASSERT_TRUE(access.loadImage(path.c_str(), data));
        // Has to hold before the loop, which uses the reference's length to index the block's
        // pixels.
        ASSERT_EQ(size_t(data.width) * data.height * 4, ref.size());
        std::vector<uint8_t> px = pixelsOf(data.block);
        int bad = 0;
        // The reference is in R, G, B, A order and the block in B, G, R, so bytes 0 and 2 are
        // crossed. The fourth byte is not compared. The casts matter where char is signed: 0x90
        // would otherwise be -112 and never equal 144.
        for (size_t i = 0; i < ref.size(); i += 4)
            if (px[i] != uint8_t(ref[i + 2]) || px[i + 1] != uint8_t(ref[i + 1]) || px[i + 2] != uint8_t(ref[i]))
                ++bad;
        EXPECT_EQ(bad, 0);
        if (base == "png_rgb") {
            const std::string bytes = QZTest::readFileBytes(path);
            QZWData mem;
            ASSERT_TRUE(access.loadImageFromMemory(bytes.data(), unsigned(bytes.size()), mem));
            // The two ways of loading must agree in every byte, the fourth of each pixel included.
            EXPECT_EQ(pixelsOf(mem.block), px);
        }
    }
}

TEST_F(ImageAccess, UnreadableFiles)
{
    QZTest::TempDir dir;
    const std::string junk = dir.file("junk.jpg");
    // A picture's extension on content that is none, so the failure has to come from reading the
    // data.
    QZTest::writeFileBytes(junk, std::string(300, 'x'));
    FImageAccess access;
    QZWData thumb;
    EXPECT_FALSE(access.loadThumbnail(junk.c_str(), 128, 128, thumb));
    EXPECT_EQ(thumb.block, nullptr);
    QZWData mem;
    EXPECT_FALSE(access.loadImageFromMemory("abc", 3, mem));
    EXPECT_EQ(mem.block, nullptr);
    QZWData data;
    // Failure is reported in two ways: loadThumbnail and loadImageFromMemory return false, while
    // loadImage throws. In each case the carrier is left without a block.
    EXPECT_THROW(access.loadImage(junk.c_str(), data), iXERR);
    EXPECT_EQ(data.block, nullptr);
}

TEST_F(ImageAccess, DialogOptionFilesRoundTrip)
{
    QZTest::TempDir dir;
    const std::string first = dir.file("RizivOVOZ.dat"), second = dir.file("BatchFile.dat");
    FImageAccess access;
    // Neither file exists yet in the fresh directory, and loading must cope with that.
    access.loadDialogOptions(first.c_str(), second.c_str());
    // Decided from the name alone, as no such files exist, and without regard to case.
    EXPECT_TRUE(access.isImageFile("a.JPG"));
    EXPECT_TRUE(access.isImageFile("b.qzf"));
    EXPECT_FALSE(access.isImageFile("c.txt"));
    // An argument of 0 writes neither file; the call with 1 below writes both.
    access.saveDialogOptions(0);
    EXPECT_FALSE(QZTest::fileExists(first));
    EXPECT_FALSE(QZTest::fileExists(second));
    access.saveDialogOptions(1);
    const std::string a = QZTest::readFileBytes(first), b = QZTest::readFileBytes(second);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    // Read back and written again: the same bytes.
    access.loadDialogOptions(first.c_str(), second.c_str());
    // Emptied after loading, so the equal bytes below must come from the new save and not from
    // what the first one left.
    QZTest::writeFileBytes(first, "");
    QZTest::writeFileBytes(second, "");
    access.saveDialogOptions(1);
    EXPECT_EQ(QZTest::readFileBytes(first), a);
    EXPECT_EQ(QZTest::readFileBytes(second), b);
}

// Where a colour other than white was painted in a memory DC.
RECT paintedArea(HDC dc, int w, int h)
{
    // Starts inside out, so the first painted pixel sets all four sides; with nothing painted it
    // is returned as {w, h, 0, 0}. Right and bottom are exclusive, hence the + 1. A pixel GetPixel
    // cannot read gives CLR_INVALID, which the mask turns into white and so counts as unpainted.
    RECT r = {w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}

TEST_F(ImageAccess, DrawShrinksToFitAndCentres)
{
    struct Case {
        int w, h;
        RECT want;
    };
    // The box is 100 by 100 at (10, 10). 1000 by 500 shrinks tenfold to 100 by 50 and is centred
    // with 25 above, so top is 35 and bottom 85. 40 by 30 fits already and keeps its size, with
    // margins of 30 and 35, so it starts at (40, 45).
    const Case cases[] = {
        {1000, 500, {10, 35, 110, 85}},
        {40, 30, {40, 45, 80, 75}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.w);
        HDC screen = GetDC(nullptr);
        HDC mem = CreateCompatibleDC(screen);
        // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible
        // with it would have no colours.
        HBITMAP bmp = CreateCompatibleBitmap(screen, 130, 130);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(mem, bmp);
        RECT all = {0, 0, 130, 130};
        // paintedArea takes white as untouched, so the whole surface must be white before drawing.
        FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        QZWData data;
        data.block = allocPictureBlock(c.w, c.h);
        data.width = c.w;
        data.height = c.h;
        // Dark red everywhere (B, G, R, fourth).
        uint8_t *p = static_cast<uint8_t *>(lockPictureBlock(data.block)) + 8;
        // One colour throughout, so shrinking cannot change it whichever source pixels are picked.
        for (int i = 0; i < c.w * c.h; ++i, p += 4) {
            p[0] = 0x10;
            p[1] = 0x20;
            p[2] = 0x90;
            p[3] = 255;
        }
        unlockPictureBlock(data.block);
        // Set beforehand so that the check after draw shows the DC's stretch mode is left as it
        // was found.
        SetStretchBltMode(mem, COLORONCOLOR);
        CDC dc;
        dc.Attach(mem);
        const RECT box = {10, 10, 110, 110};
        data.draw(dc, box);
        EXPECT_EQ(GetStretchBltMode(mem), COLORONCOLOR);
        const RECT got = paintedArea(mem, 130, 130);
        EXPECT_EQ(got.left, c.want.left);
        EXPECT_EQ(got.top, c.want.top);
        EXPECT_EQ(got.right, c.want.right);
        EXPECT_EQ(got.bottom, c.want.bottom);
        // The middle of the box lies inside both expected areas. The bytes 0x10, 0x20, 0x90 in the
        // block must come out as blue, green and red.
        const COLORREF centre = GetPixel(mem, 60, 60);
        EXPECT_EQ(GetRValue(centre), 0x90);
        EXPECT_EQ(GetGValue(centre), 0x20);
        EXPECT_EQ(GetBValue(centre), 0x10);
        // The CDC destructor deletes a DC that is still attached, so it must let go before
        // DeleteDC below. The old bitmap goes back first because one still selected into a DC
        // should not be deleted.
        dc.Detach();
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
    }
    // No block: nothing drawn, nothing fails.
    QZWData empty;
    CDC dc;
    HDC mem = CreateCompatibleDC(nullptr);
    dc.Attach(mem);
    const RECT box = {0, 0, 10, 10};
    empty.draw(dc, box);
    dc.Detach();
    DeleteDC(mem);
}

} // namespace

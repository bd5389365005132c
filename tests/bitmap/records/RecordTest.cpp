// The bitmap record: bytes against the independently written fixtures, round
// trips of every stored property, the version forms, the level-mask
// conversion, unknown kinds and the buffered road of archives that cannot
// seek.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/bitmap/records/BitmapRecord.h"
#include "framework/bitmap/records/ChainArc.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/colour/Palette.h"
#include "framework/stroke/Basis.h"
#include "tests/support/TestPaths.h"

#include "tests/bitmap/records/RecordBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using namespace QZ;

namespace {

using namespace RecordBytes;

using Pt = FBitmap::Point;

void fillPlane(FBitmap *plane, uint16_t value)
{
    PlaneValues v;
    v.add(value);
    plane->fill(v, 0);
}

// The fixture picture: 2 x 2 RGB of uniform planes with an alpha mask.
std::unique_ptr<FBitmapRGB> fixturePicture()
{
    auto rgb = std::make_unique<FBitmapRGB>(2, 2, 0, 8, true);
    fillPlane(rgb->childAt(0), 0x8080);
    fillPlane(rgb->childAt(1), 0x4040);
    fillPlane(rgb->childAt(2), 0xC0C0);
    rgb->createAlphaMask(0x8080, 8);
    rgb->setName("rgb");
    rgb->blendMode = 15;
    rgb->setResolution(72);
    return rgb;
}

class RecordGolden : public ::testing::TestWithParam<int> {};

TEST_P(RecordGolden, WritesTheFixtureBytesAndReadsThemBack)
{
    const int v = GetParam();
    auto rgb = fixturePicture();
    const std::string golden = fixture("rgb_alpha_v" + std::to_string(v) + ".qzr");
    const std::string written = recordOf(*rgb, v);
    ASSERT_EQ(written.size(), golden.size());
    EXPECT_TRUE(written == golden);
    // Kind word and, from version 1, the size word of the rest.
    if (v == 0) {
        EXPECT_EQ(wordAt(written, 0), 8);
    } else {
        EXPECT_EQ(wordAt(written, 0), 8200);
        EXPECT_EQ(wordAt(written, 4), static_cast<int32_t>(written.size() - 8));
    }
    // Blend code 15 reads as 2 from a record of version 2 or below.
    EXPECT_EQ(wordAt(written, v == 0 ? 4 : 8), v <= 2 ? 2 : 15);

    int used = 0;
    std::unique_ptr<FBitmap> back = readBack(golden, v, &used);
    ASSERT_TRUE(back);
    EXPECT_EQ(used, static_cast<int>(golden.size()));
    EXPECT_EQ(back->kind(), FBitmap::KindRGB);
    ASSERT_EQ(back->childCount(), 3);
    EXPECT_EQ(back->getSample(Pt(1, 1)), 0x8080);
    PlaneValues s;
    back->getSamples(Pt(0, 0), s);
    ASSERT_EQ(s.count, 3);
    EXPECT_EQ(s.values[1], 0x4040);
    EXPECT_EQ(s.values[2], 0xC0C0);
    ASSERT_TRUE(back->alphaMask);
    EXPECT_EQ(back->alphaMask->getSample(Pt(0, 1)), 0x8080);
    EXPECT_STREQ(back->name.c_str(), "rgb");
    EXPECT_EQ(back->resolution, 72.0f);
    EXPECT_EQ(back->childAt(1)->displayBlock.green, 0xFFFF);
    EXPECT_EQ(back->childAt(1)->displayBlock.red, 0);
    EXPECT_TRUE(back->childAt(0)->containerAlpha);
    // Written again at the same version: the same bytes.
    EXPECT_TRUE(recordOf(*back, v) == (v <= 2 ? golden : written));
}

INSTANTIATE_TEST_SUITE_P(Versions, RecordGolden, ::testing::Values(0, 2, 3, 4));

// Older versions store the newer blend codes as older ones and read codes
// as they stand, so a record read and written again maps a second time:
// 12 goes as 1030, which goes as 8. Two writes settle every code.
TEST(Record, OlderVersionsMapBlendCodesOnEveryWriteAndSettleAfterTwo)
{
    struct Case {
        int32_t code, first, second;
    };
    const Case cases[] = {{11, 1029, 1029}, {12, 1030, 8},   {13, 1031, 1031}, {14, 1032, 1032},
                          {15, 2, 2},       {1030, 8, 8},    {4096, 1, 1},     {3, 3, 3}};
    for (int v : {0, 2}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "version " << v << ", code " << c.code);
            auto rgb = fixturePicture();
            rgb->blendMode = c.code;
            const std::string once = recordOf(*rgb, v);
            EXPECT_EQ(wordAt(once, v == 0 ? 4 : 8), c.first);
            auto back = readBack(once, v);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->blendMode, c.first);
            const std::string twice = recordOf(*back, v);
            EXPECT_EQ(wordAt(twice, v == 0 ? 4 : 8), c.second);
            auto settled = readBack(twice, v);
            ASSERT_TRUE(settled);
            EXPECT_TRUE(recordOf(*settled, v) == twice);
        }
    }
    // From version 3 every code goes as it is.
    auto rgb = fixturePicture();
    rgb->blendMode = 12;
    EXPECT_EQ(wordAt(recordOf(*rgb, 3), 8), 12);
}

TEST(Record, VersionFourMarksThePathBlockWith97AndVersionThreeWith98)
{
    auto rgb = fixturePicture();
    const std::string v3 = recordOf(*rgb, 3), v4 = recordOf(*rgb, 4);
    EXPECT_NE(v3.find(std::string("\xFE\xE0\xF5\x05", 4)), std::string::npos); // 99999998
    EXPECT_NE(v4.find(std::string("\xFD\xE0\xF5\x05", 4)), std::string::npos); // 99999997
    // The path marker is the first of them after the colour model; a
    // version-3 reader takes either.
    std::string swapped = v4;
    const size_t at = swapped.find(std::string("\xFD\xE0\xF5\x05", 4));
    swapped[at] = '\xFE';
    EXPECT_TRUE(readBack(swapped, 3));
}

TEST(Record, IntegerResolutionOfOldFilesReadsAsThatManyDots)
{
    std::unique_ptr<FBitmap> b = readBack(fixture("rgb_alpha_v3_intres.qzr"), 3);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->resolution, 72.0f);
}

TEST(Record, SixteenBitPlaneIsKindSixAtVersionZero)
{
    FBitmap16Bit p(3, 3, 0);
    p.setSample(Pt(1, 1), 0x1234, false);
    const std::string v0 = recordOf(p, 0);
    EXPECT_EQ(wordAt(v0, 0), 6);
    std::unique_ptr<FBitmap> b = readBack(v0, 0);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->kind(), FBitmap::Kind8Bit);
    EXPECT_EQ(b->getSample(Pt(1, 1)), 0x1212);
    EXPECT_EQ(wordAt(recordOf(p, 2), 0), 8192 + 7);
    EXPECT_EQ(readBack(recordOf(p, 2), 2)->getSample(Pt(1, 1)), 0x1234);
}

TEST(Record, RoundTripKeepsPropertiesSlotsMasksAndPath)
{
    auto rgb = std::make_unique<FBitmapRGB>(70, 40, 3, 8, true);
    rgb->childAt(0)->setSample(Pt(65, 3), 0xAB00, false);
    // setChildAt unlinks the old plane without deleting it.
    std::unique_ptr<FBitmap> removed(rgb->childAt(1));
    rgb->setChildAt(1, nullptr, false);
    rgb->createAlphaMask(0xFFFF, 8);
    rgb->alphaMask->setSample(Pt(2, 2), 0x1000, false);
    rgb->createClipMask(0, 1);
    rgb->setOpacity(0x7000, false);
    rgb->offset = Pt(-5, 9);
    rgb->propertyA = 17;
    rgb->propertyB = 3;
    rgb->propertyC = -4;
    rgb->propertyD = 99;
    rgb->shown = 1;
    rgb->editable = 0;
    rgb->active = 1;
    rgb->setName("layer one");
    // Parts take the whole dots of their parent when attached; a stored
    // float comes back bit for bit.
    rgb->setResolution(300);
    rgb->resolution = 300.5f;
    rgb->displayBlock.kind = 4;
    rgb->displayBlock.gray = 0x1357;
    rgb->displayBlock.aux2.z = -77;
    // A document as the reader leaves it: content mode 1, the layer's
    // editable flag.
    auto *doc = new FStroke::Basis(nullptr, 1);
    doc->editable = 0;
    rgb->pathDocument.reset(doc, [](FStroke::Basis *d) { delete d; });
    rgb->addLayer(new FBitmap8Bit(8, 8, 0), false);
    rgb->layers.append(nullptr);
    rgb->addLayer(new FBitmap1Bit(8, 8, 0), false);
    rgb->moduleName.set("mod");
    rgb->moduleKey = 7;

    for (int v : {3, 4}) {
        const std::string bytes = recordOf(*rgb, v);
        std::unique_ptr<FBitmap> b = readBack(bytes, v);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->width, 70);
        EXPECT_EQ(b->createFlags, 3);
        ASSERT_EQ(b->childCount(), 3);
        EXPECT_TRUE(b->childAt(0));
        EXPECT_FALSE(b->childAt(1));
        EXPECT_TRUE(b->childAt(2));
        EXPECT_EQ(b->childAt(0)->getSample(Pt(65, 3)), 0xABAB);
        ASSERT_TRUE(b->alphaMask);
        EXPECT_EQ(b->alphaMask->getSample(Pt(2, 2)), 0x1010);
        ASSERT_TRUE(b->clipMask);
        EXPECT_EQ(b->clipMask->kind(), FBitmap::Kind1Bit);
        EXPECT_EQ(b->opacity, 0x7000);
        EXPECT_EQ(b->offset.x, -5);
        EXPECT_EQ(b->offset.y, 9);
        EXPECT_EQ(b->propertyA, 17);
        EXPECT_EQ(b->propertyB, 3);
        EXPECT_EQ(b->propertyC, -4);
        EXPECT_EQ(b->propertyD, 99);
        EXPECT_EQ(b->editable, 0);
        EXPECT_EQ(b->active, 1);
        EXPECT_STREQ(b->name.c_str(), "layer one");
        EXPECT_EQ(b->resolution, 300.5f);
        EXPECT_EQ(b->displayBlock.kind, 4);
        EXPECT_EQ(b->displayBlock.gray, 0x1357);
        EXPECT_EQ(b->displayBlock.aux2.z, -77);
        EXPECT_EQ(b->childAt(2)->displayBlock.blue, 0xFFFF);
        ASSERT_TRUE(b->pathDocument);
        EXPECT_EQ(b->pathDocument.get()->contentMode, 1);
        EXPECT_EQ(b->pathDocument.get()->editable, 0);
        EXPECT_STREQ(b->moduleName.c_str(), "mod");
        EXPECT_EQ(b->moduleKey, 7);
        ASSERT_EQ(b->layerCount(), 3);
        EXPECT_EQ(b->layerAt(0)->kind(), FBitmap::Kind8Bit);
        EXPECT_FALSE(b->layerAt(1));
        EXPECT_EQ(b->layerAt(2)->kind(), FBitmap::Kind1Bit);
        // The same bytes again.
        const std::string again = recordOf(*b, v);
        ASSERT_EQ(again.size(), bytes.size());

        EXPECT_EQ(std::mismatch(again.begin(), again.end(), bytes.begin()).first - again.begin(),
                  static_cast<long>(again.size()));
    }
}

TEST(Record, LevelSixWritesCmykAsRgbUnlessKept)
{
    FBitmapCMYK cmyk(4, 4, 0, 8, true);
    fillPlane(cmyk.childAt(0), 0xFFFF); // full cyan
    BuffArc arc;
    arc.version = 3;
    arc.level = 6;
    cmyk.save(arc, nullptr, nullptr, nullptr);
    EXPECT_EQ(arc.level, 6);
    arc.seek(0);
    std::unique_ptr<FBitmap> b(FBitmap::createFromRecord(arc, nullptr, nullptr));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->kind(), FBitmap::KindRGB);
    PlaneValues s;
    b->getSamples(Pt(1, 1), s);
    ASSERT_EQ(s.count, 3);
    EXPECT_LT(s.values[0], 0x8000); // cyan ink: little red
    EXPECT_GT(s.values[2], 0x8000); // much blue

    Array<FBitmap *> keep;
    keep.append(&cmyk);
    BuffArc kept;
    kept.version = 3;
    kept.level = 6;
    cmyk.save(kept, nullptr, &keep, nullptr);
    kept.seek(0);
    std::unique_ptr<FBitmap> k(FBitmap::createFromRecord(kept, nullptr, nullptr));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->kind(), FBitmap::KindCMYK);
    EXPECT_EQ(k->childAt(0)->getSample(Pt(3, 3)), 0xFFFF);
}

// Two indexed layers sharing one palette under an RGB layer.
std::unique_ptr<FBitmapRGB> indexedTree()
{
    auto top = std::make_unique<FBitmapRGB>(8, 8, 0, 8, true);
    Palette *p = new Palette;
    const uint8_t rgb[9] = {10, 20, 30, 200, 100, 50, 0, 0, 255};
    p->setEntries(3, rgb);
    for (int i = 0; i < 2; ++i) {
        auto *idx = new FBitmapIndex(8, 8, 0);
        idx->setPalette(p);
        idx->setSample(Pt(i, 1), 1 * 257, false);
        idx->keyIndex = 40 + i;
        top->addLayer(idx, false);
    }
    return top;
}

TEST(Record, IndexedLayersKeepTheirSharedPalette)
{
    auto top = indexedTree();
    const std::string bytes = recordOf(*top, 3);
    std::unique_ptr<FBitmap> b = readBack(bytes, 3);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->layerCount(), 2);
    auto *a = static_cast<FBitmapIndex *>(b->layerAt(0));
    auto *c = static_cast<FBitmapIndex *>(b->layerAt(1));
    ASSERT_EQ(a->kind(), FBitmap::KindIndex);
    EXPECT_EQ(a->keyIndex, 40);
    EXPECT_EQ(c->keyIndex, 41);
    ASSERT_TRUE(a->ownModel.palette);
    EXPECT_EQ(a->ownModel.palette, c->ownModel.palette);
    EXPECT_EQ(a->colors().palette, a->ownModel.palette);
    uint8_t e[4];
    ASSERT_TRUE(a->ownModel.palette->getEntry(1, e));
    EXPECT_EQ(e[0], 200);
    EXPECT_EQ(c->getSample(Pt(1, 1)), 257);
    EXPECT_TRUE(recordOf(*b, 3) == bytes);
}

// Below version 3 an indexed layer's own model goes in the layout without
// palette, which reads back as kind 0; the reader then gives the layer its
// (absent) palette again, so the own model is indexed as written and a copy
// of the layer stays indexed.
class IndexedOldVersions : public ::testing::TestWithParam<int> {};

TEST_P(IndexedOldVersions, OwnModelStaysIndexedAndCopiesStayIndexed)
{
    const int v = GetParam();
    const std::string golden = fixture("index_v" + std::to_string(v) + ".qzr");
    FBitmapIndex idx(2, 2, 0);
    fillPlane(&idx, 3 * 257);
    idx.keyIndex = 7;
    idx.setResolution(72);
    EXPECT_TRUE(recordOf(idx, v) == golden);
    int used = 0;
    std::unique_ptr<FBitmap> back = readBack(golden, v, &used);
    ASSERT_TRUE(back);
    EXPECT_EQ(used, static_cast<int>(golden.size()));
    ASSERT_EQ(back->kind(), FBitmap::KindIndex);
    auto &read = static_cast<FBitmapIndex &>(*back);
    EXPECT_EQ(read.ownModel.kind, ColorModel::KindIndex);
    EXPECT_EQ(read.ownModel.palette, nullptr);
    EXPECT_EQ(read.keyIndex, 7);
    EXPECT_EQ(read.getSample(Pt(1, 1)), 3 * 257);
    std::unique_ptr<FBitmap> copy(copyTreeFrom(read, nullptr, 0, 0, false, false, false, true, nullptr, nullptr));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->kind(), FBitmap::KindIndex);
    EXPECT_EQ(copy->getSample(Pt(0, 1)), 3 * 257);
    EXPECT_TRUE(recordOf(*back, v) == golden);
}

INSTANTIATE_TEST_SUITE_P(Versions, IndexedOldVersions, ::testing::Values(0, 2));

TEST(Record, LevelSixWritesIndexedLayersAsRgbCopies)
{
    auto top = indexedTree();
    BuffArc arc;
    arc.version = 3;
    arc.level = 6;
    top->save(arc, nullptr, nullptr, nullptr);
    arc.seek(0);
    std::unique_ptr<FBitmap> b(FBitmap::createFromRecord(arc, nullptr, nullptr));
    ASSERT_TRUE(b);
    ASSERT_EQ(b->layerCount(), 2);
    FBitmap *l = b->layerAt(1);
    ASSERT_EQ(l->kind(), FBitmap::KindRGB);
    PlaneValues s;
    l->getSamples(Pt(1, 1), s);
    ASSERT_EQ(s.count, 3);
    EXPECT_EQ(s.values[0], 200 * 257);
    EXPECT_EQ(s.values[1], 100 * 257);
    l->getSamples(Pt(0, 0), s);
    EXPECT_EQ(s.values[2], 30 * 257);
}

TEST(Record, UnknownKindIsSkippedBySizeWord)
{
    const std::string bytes = fixture("unknown_then_rgb_v3.qzr");
    BuffArc arc;
    arc.version = 3;
    arc.write(bytes.data(), static_cast<int>(bytes.size()));
    arc.seek(0);
    EXPECT_EQ(FBitmap::createFromRecord(arc, nullptr, nullptr), nullptr);
    std::unique_ptr<FBitmap> next(FBitmap::createFromRecord(arc, nullptr, nullptr));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->kind(), FBitmap::KindRGB);
    EXPECT_EQ(arc.tell(), arc.size());
}

TEST(Record, UnknownKindWithoutSizeWordIsBadData)
{
    std::string bytes = fixture("unknown_then_rgb_v3.qzr");
    const std::string v0 = std::string("\x0A\0\0\0", 4) + bytes.substr(20);
    try {
        readBack(v0, 0);
        FAIL();
    } catch (Err e) {
        EXPECT_EQ(e, ErrBadData);
    }
}

// A layer of a kind without a reader, standing for the kinds whose records
// a version-0 reader cannot skip.
class Unreadable : public FBitmap8Bit {
public:
    Unreadable() : FBitmap8Bit(3, 2, 0) {}
    int kind() const override { return 10; }
};

TEST(Record, KindUnknownToVersionZeroGoesFlattenedToRgb)
{
    Unreadable u;
    u.setSample(Pt(2, 1), 0x6060, false);
    u.setName("gradient");
    std::unique_ptr<FBitmap> b = readBack(recordOf(u, 0), 0);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->kind(), FBitmap::KindRGB);
    EXPECT_STREQ(b->name.c_str(), "gradient");
    PlaneValues s;
    b->getSamples(Pt(2, 1), s);
    ASSERT_EQ(s.count, 3);
    EXPECT_EQ(s.values[0], 0x6060);
    EXPECT_EQ(s.values[2], 0x6060);
    // From version 1 the kind goes as it is, to be skipped by its size word.
    EXPECT_EQ(wordAt(recordOf(u, 1), 0), 8192 + 10);
}

// An archive that cannot seek: the record goes through the block buffer.
class StreamArc : public BuffArc {
public:
    bool isRandomAccess() override { return false; }
};

TEST(Record, StreamRoadWritesTheSameBytes)
{
    auto rgb = std::make_unique<FBitmapRGB>(600, 500, 0, 16, true);
    for (int y = 0; y < 500; y += 7)
        for (int x = 0; x < 600; x += 3)
            rgb->childAt(x % 3)->setSample(Pt(x, y), static_cast<uint16_t>(x * 97 + y * 31), false);
    for (int v : {0, 3}) {
        const std::string direct = recordOf(*rgb, v);
        StreamArc s;
        s.version = v;
        rgb->save(s, nullptr, nullptr, nullptr);
        ASSERT_EQ(s.size(), static_cast<int>(direct.size()));
        EXPECT_EQ(std::memcmp(s.data(), direct.data(), direct.size()), 0);
    }
}

TEST(ChainArcTest, BlocksHoldWritesAcrossTheirEdges)
{
    ChainArc c(10);
    std::string in;
    for (int i = 0; i < 37; ++i)
        in.push_back(static_cast<char>(i * 7));
    c.write(in.data(), 3);
    c.write(in.data() + 3, 34);
    EXPECT_EQ(c.total, 37);
    EXPECT_EQ(c.blocks.count, 4);
    c.restart();
    std::string out(37, '\0');
    c.readExact(&out[0], 37);
    EXPECT_EQ(out, in);
    char extra;
    EXPECT_THROW(c.readExact(&extra, 1), Err);
    BuffArc copy;
    c.copyTo(copy);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(copy.data()), 37), in);
    c.stopped = 1;
    c.write(in.data(), 5);
    EXPECT_EQ(c.total, 37);
}

// Counts and lengths that lie are refused, leaving nothing behind.
TEST(Record, LyingCountsAreBadData)
{
    const std::string good = fixture("rgb_alpha_v3.qzr");
    auto refuse = [](std::string bytes, int v) {
        try {
            readBack(bytes, v);
        } catch (Err e) {
            return e == ErrBadData;
        }
        return false;
    };
    // The plane count of the container (the first 3 after the body).
    const std::string threePlanes = std::string("\x03\0\0\0\x01\0\0\0", 8);
    const size_t at = good.find(threePlanes);
    ASSERT_NE(at, std::string::npos);
    for (int32_t n : {-1, 2, 4, 0x7FFFFFFF}) {
        std::string bad = good;
        std::memcpy(&bad[at], &n, 4);
        EXPECT_TRUE(refuse(bad, 3)) << n;
    }
    // Each truncation fails cleanly.
    for (size_t n = 0; n < good.size(); n += 13)
        EXPECT_TRUE(refuse(good.substr(0, n), 3)) << n;
    // A size beyond the data.
    std::string huge = good;
    const int32_t big = 0x7FFFFF00;
    std::memcpy(&huge[4], &big, 4);
    huge[0] = 10; // an unknown kind to be skipped by it
    EXPECT_TRUE(refuse(huge, 3));
}

} // namespace

namespace {

// Records the reader must refuse, kept as named files under
// tests/data/refused/bitmaprecord/ (written by the fixture script); finds of
// the record fuzz target join this table.
struct Refused {
    const char *name;
    int version;
};

const Refused kRefused[] = {
    {"unknown-kind-at-version-0", 0},       // no size word to skip it by
    {"rgb-with-two-planes", 3},             // an RGB container holds three
    {"rgb-with-four-planes", 3},
    {"resolution-beyond-an-int", 3},        // 1e20 as the stored float
    {"mask-offset-beyond-the-limit", 3},    // the alpha mask at x = -2^31
    {"planes-on-a-single-plane", 3},        // a plane record claiming a plane slot
    {"path-block-longer-than-the-data", 3}, // a path block length past the end
    {"mask-of-a-colour-kind", 3},           // an RGB record as alpha mask
    // Adjustment layers: the body's two end markers, the frame of the
    // filter's record, the one plane slot.
    {"filter-body-without-its-first-marker", 3},
    {"filter-body-without-its-last-marker", 3},
    {"filter-name-longer-than-the-data", 3},
    {"filter-body-length-negative", 3},
    {"filter-body-longer-than-its-record", 3},
    {"filter-layer-with-two-planes", 3},
};

TEST(RefusedInputs, EachNamedRecordGivesTheBadDataError)
{
    for (const Refused &r : kRefused) {
        const std::string path = QZTest::fixturePath(std::string("refused/bitmaprecord/") + r.name);
        ASSERT_TRUE(QZTest::fileExists(path)) << path;
        const std::string bytes = QZTest::readFileBytes(path);
        int error = 0;
        try {
            readBack(bytes, r.version);
        } catch (Err e) {
            error = e;
        }
        EXPECT_EQ(error, ErrBadData) << r.name;
    }
}

} // namespace

// Records of the generated layers: bytes against the independently written
// fixtures, a picture of every generated kind composing to the same pixels
// after a round trip, the gradient's block that readers of the old body
// skip, its flattened form at version 0, and damaged bodies.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/generated/FBitmapGrad.h"
#include "framework/bitmap/generated/FBitmapSimpleColor.h"
#include "framework/bitmap/generated/FBitmapTexture.h"
#include "framework/bitmap/records/BitmapRecord.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "tests/bitmap/generated/GenTestKit.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>

using namespace QZ;
using namespace gentest;

namespace {

using FPoint = FBitmapGrad::FPoint;

// The version travels on the archive, so it must be set before save. The string is built with an
// explicit length because a record holds zero bytes.
std::string recordOf(FBitmap &b, int version)
{
    BuffArc arc;
    arc.version = version;
    b.save(arc, nullptr, nullptr, nullptr);
    return std::string(reinterpret_cast<const char *>(arc.data()), static_cast<size_t>(arc.size()));
}

// Reads one record under the version the caller names, which must be the one the bytes were
// written with. An Err from the reader passes through to the caller, and consumed is then left
// untouched. When the read succeeds, consumed holds the archive's position, so comparing it with
// the size shows whether the reader took the whole record.
std::unique_ptr<FBitmap> readBack(const std::string &bytes, int version, int *consumed = nullptr)
{
    BuffArc arc;
    arc.version = version;
    arc.write(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position behind the last byte; without the seek the reader would start at
    // the end of the data.
    arc.seek(0);
    std::unique_ptr<FBitmap> b(FBitmap::createFromRecord(arc, nullptr, nullptr));
    if (consumed)
        *consumed = arc.tell();
    return b;
}

std::string fixture(const std::string &name) { return QZTest::readFileBytes(QZTest::fixturePath("records/" + name)); }

void fillPlane(FBitmap *plane, uint16_t value)
{
    PlaneValues v;
    v.add(value);
    plane->fill(v, 0);
}

// A filled disc in an 8-bit shape.
std::unique_ptr<FBitmap> disc(int w, int h, int cx, int cy, int r)
{
    std::unique_ptr<FBitmap> shape(FBitmap::newPlane(w, h, 0, 8, nullptr));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                shape->setSample(Pt(x, y), 0xFFFF, false);
    return shape;
}

constexpr int kW = 200, kH = 150;

// A white picture (an RGB layer with layers, or a root over a white RGB
// layer) with a simple-colour layer, a rotated texture, a linear gradient
// with a fading ramp and a shape gradient.
std::unique_ptr<FBitmap> picture(bool asRoot = false)
{
    auto white = std::make_unique<FBitmapRGB>(kW, kH, 0, 16, true);
    // All three colour planes get full value, so the layers above are composed over white.
    for (int i = 0; i < 3; ++i)
        fillPlane(white->childAt(i), 0xFFFF);
    std::unique_ptr<FBitmap> pic;
    if (asRoot) {
        pic.reset(new FBitmapRoot(kW, kH, 0));
        // The white layer becomes layer 0 of the root and pushes the others up by one. In the
        // other case the white RGB layer is the picture itself and carries the others directly.
        pic->addLayer(white.release(), false);
    } else {
        pic.reset(white.release());
    }

    auto *colour = new FBitmapSimpleColor(0x2000, 0x4000, 0x6000, 0xFFFF);
    colour->setOpacity(0x8000, false);
    pic->addLayer(colour, false);

    auto *tex = new FBitmapTexture(kW, kH, 0);
    tex->setChildAt(0, patternSource(40, 30), false);
    // Angle, one scale and one shift differ from their neutral values, so a record that loses any
    // of them changes the composed pixels or the rewritten bytes.
    tex->angle = 30;
    tex->scaleX = 1.5f;
    tex->shiftY = 3;
    tex->setOpacity(0xA000, false);
    pic->addLayer(tex, false);

    auto *linear = new FBitmapGrad(kW, kH, 0, rampSource({0, 0x5000, 0xFFFF}, {0xFFFF, 0x8000, 0x1000}));
    linear->type = FBitmapGrad::TypeLinear;
    linear->setPoints(FPoint(10, 10), FPoint(180, 120));
    pic->addLayer(linear, false);

    std::vector<uint16_t> ramp(8);
    // The highest sample is 7 * 9000 = 63000, which still fits into 16 bits, so the ramp rises
    // without wrapping.
    for (int i = 0; i < 8; ++i)
        ramp[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 9000);
    auto *shaped = new FBitmapGrad(kW, kH, 0, rampSource(ramp));
    // The type has to be set before the map is built: for any other type buildDistanceMap only
    // frees the map.
    shaped->type = FBitmapGrad::TypeShape;
    auto shape = disc(kW, kH, 120, 70, 45);
    shaped->buildDistanceMap(shape.get(), nullptr);
    shaped->offset = Pt(-20, 5);
    pic->addLayer(shaped, false);
    return pic;
}

// Composes the picture tile by tile and lists four values for each pixel: three colours, 0
// standing in for a missing plane, then the coverage. The steps of 64 give 4 x 3 tiles for 200 x
// 150 pixels, which is 12 * 4096 * 4 = 196608 values. The tiles at the right and bottom edges
// reach past the picture, so pixels outside it are compared as well.
std::vector<uint16_t> composed(FBitmap &b)
{
    std::vector<uint16_t> out;
    for (int y = 0; y < kH; y += 64)
        for (int x = 0; x < kW; x += 64) {
            TileSet16 s;
            Tile16 a;
            b.composeLayerTile(s, a, Pt(x, y), false);
            for (int i = 0; i < 4096; ++i) {
                for (int k = 0; k < 3; ++k)
                    out.push_back(k < s.count ? at(s.tiles[k], i) : 0);
                out.push_back(at(a, i));
            }
        }
    return out;
}

// The parameters are the record version and whether the picture is a root.
class PictureRoundTrip : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(PictureRoundTrip, ComposesToTheSamePixels)
{
    const int version = std::get<0>(GetParam());
    const bool asRoot = std::get<1>(GetParam());
    auto pic = picture(asRoot);
    // Composed before saving, so the reference cannot be affected by anything save does to the
    // picture.
    const std::vector<uint16_t> before = composed(*pic);
    const std::string bytes = recordOf(*pic, version);
    int consumed = 0;
    auto back = readBack(bytes, version, &consumed);
    EXPECT_EQ(consumed, static_cast<int>(bytes.size()));
    ASSERT_TRUE(back);
    // In a root the white layer is layer 0, so the four generated layers start at index 1 and the
    // count is 5; in the RGB picture they start at 0 and the count is 4.
    const int first = asRoot ? 1 : 0;
    ASSERT_EQ(back->layerCount(), 4 + first);
    EXPECT_EQ(back->layerAt(first)->kind(), FBitmap::KindSimpleColor);
    EXPECT_EQ(back->layerAt(first + 1)->kind(), FBitmap::KindTexture);
    EXPECT_EQ(back->layerAt(first + 2)->kind(), FBitmap::KindGrad);
    // An ASSERT, since the casts below rely on this kind.
    ASSERT_EQ(back->layerAt(first + 3)->kind(), FBitmap::KindGrad);
    auto &shaped = static_cast<FBitmapGrad &>(*back->layerAt(first + 3));
    auto &original = static_cast<FBitmapGrad &>(*pic->layerAt(first + 3));
    EXPECT_EQ(shaped.distanceMap, original.distanceMap);
    EXPECT_EQ(shaped.maxDistance, original.maxDistance);
    // The ramp must point back at the layer that was read, not at the one it was saved from.
    EXPECT_EQ(shaped.source->parent, &shaped);
    EXPECT_TRUE(composed(*back) == before);
    // And the record written again is the same.
    EXPECT_TRUE(recordOf(*back, version) == bytes);
}

// Three versions with both picture forms make six cases.
INSTANTIATE_TEST_SUITE_P(Versions, PictureRoundTrip,
                         ::testing::Combine(::testing::Values(1, 3, 4), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>> &info) {
                             // Gives names such as "RootV3" and "RgbV1". The test framework
                             // accepts only letters, digits and underscores here, and each name
                             // must be unique.
                             return std::string(std::get<1>(info.param) ? "Root" : "Rgb") + "V" +
                                    std::to_string(std::get<0>(info.param));
                         });

TEST(GeneratedRecord, VersionZeroWritesTheGradientFlattened)
{
    auto pic = picture();
    // The texture's transform has no place in a version-0 body.
    auto *tex = static_cast<FBitmapTexture *>(pic->layerAt(1));
    // Angle, shift and scale go back to neutral so that the picture before saving can match the
    // one read back. They are plain fields, so the cached tile has to be dropped by hand; a tile
    // made with the old transform could otherwise be composed.
    tex->angle = tex->shiftY = 0;
    tex->scaleX = 1;
    tex->dropCachedTile();
    const std::vector<uint16_t> before = composed(*pic);
    auto back = readBack(recordOf(*pic, 0), 0);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->layerCount(), 4);
    EXPECT_EQ(back->layerAt(0)->kind(), FBitmap::KindSimpleColor);
    EXPECT_EQ(back->layerAt(1)->kind(), FBitmap::KindTexture);
    // Layers 2 and 3 are the two gradients. At version 0 they come back as RGB layers, with the
    // fading or the shape's coverage held in an alpha mask.
    for (int i : {2, 3}) {
        FBitmap *flat = back->layerAt(i);
        EXPECT_EQ(flat->kind(), FBitmap::KindRGB);
        EXPECT_TRUE(flat->alphaMask);
        EXPECT_EQ(flat->width, kW);
    }
    // Flattening keeps the layer's place: the shape gradient was moved by (-20, 5).
    EXPECT_EQ(back->layerAt(3)->offset.x, -20);
    // The same picture at 8-bit precision.
    const std::vector<uint16_t> after = composed(*back);
    // The loop below indexes both lists by the length of the first, so the sizes must agree.
    ASSERT_EQ(after.size(), before.size());
    int worst = 0;
    // Only the upper bytes are compared, as the record keeps 8 bits. 0x80FF against 0x8300 gives
    // 0x80 and 0x83, a difference of 3, and would fail; cutting off the lower byte can by itself
    // turn 0x80FF against 0x8100 into a difference of 1.
    for (size_t i = 0; i < before.size(); ++i)
        worst = std::max(worst, std::abs(static_cast<int>(before[i] >> 8) - static_cast<int>(after[i] >> 8)));
    EXPECT_LE(worst, 2);
}

TEST(GeneratedRecord, GradientBlockIsSkippedByAReaderOfTheOldBody)
{
    auto pic = picture();
    // The shape gradient is taken because its distance map makes the block long.
    FBitmap &g = *pic->layerAt(3);
    for (int version : {1, 4}) {
        BuffArc arc;
        arc.version = version;
        g.saveBody(arc, nullptr, nullptr);
        arc.seek(0);
        EXPECT_EQ(arc.readInt32(), FBitmapGrad::TypeShape);
        EXPECT_EQ(arc.readInt32(), 0);
        // The old body ends after the two words. The call must pass over everything the newer body
        // adds and land on the end, which the next check confirms.
        arc.readEndMarker();
        EXPECT_EQ(arc.tell(), arc.size());
        // The two words take only 8 bytes, so a body of more than 600 shows that there really was
        // a block to skip.
        EXPECT_GT(arc.size(), 150 * 4);
    }
}

TEST(GeneratedRecord, GradientRecordWithoutSizeWordIsBadData)
{
    FBitmapGrad g(4, 4, 0, rampSource({0, 0xFFFF}));
    // A version-1 record opens with 8 bytes, the kind word and the size word. Both are cut off and
    // a single plain kind word is put in front, so the same body follows in a record 4 bytes
    // shorter.
    std::string bytes = recordOf(g, 1);
    // The version-0 frame: the plain kind word, no size word.
    int32_t kind = FBitmap::KindGrad;
    std::string v0(reinterpret_cast<const char *>(&kind), 4);
    v0 += bytes.substr(8);
    // Starting from 0 makes a read that throws nothing fail the check at the end.
    int error = 0;
    try {
        readBack(v0, 0);
    } catch (Err e) {
        error = e;
    }
    EXPECT_EQ(error, ErrBadData);
}

// ---- Fixture bytes ----------------------------------------------------------------

// The fixtures' layers (see make_fixtures.py).
std::unique_ptr<FBitmap> fixtureTexture()
{
    // The values below are tied to the bytes in the fixture files; changing one here means writing
    // the files anew.
    auto t = std::make_unique<FBitmapTexture>(2, 2, 0);
    t->setResolution(72);
    FBitmap *plane = FBitmap::newPlane(2, 2, 0, 8, nullptr);
    // 0x3333 survives the 8-bit plane exactly: 0x33 is stored, and widening gives 0x33 * 257 =
    // 0x3333. A value with unequal bytes would not read back the same.
    fillPlane(plane, 0x3333);
    t->setChildAt(0, plane, false);
    plane->setResolution(72);
    t->shiftX = 1.5f;
    t->shiftY = -2;
    t->angle = 30;
    t->scaleX = 2;
    t->scaleY = 0.5f;
    t->sampling = 1;
    t->setName("tex");
    return std::unique_ptr<FBitmap>(t.release());
}

std::unique_ptr<FBitmap> fixtureSimpleColor()
{
    auto s = std::make_unique<FBitmapSimpleColor>(0x1234, 0x5678, 0x9ABC, 0xFFFF);
    s->setResolution(72);
    s->setName("bg");
    return std::unique_ptr<FBitmap>(s.release());
}

std::unique_ptr<FBitmap> fixtureGrad()
{
    FBitmap *plane = FBitmap::newPlane(2, 2, 0, 8, nullptr);
    fillPlane(plane, 0x8080);
    // The layer starts without a ramp and gets it through setChildAt, which keeps the same object,
    // so plane can still be used afterwards.
    auto g = std::make_unique<FBitmapGrad>(2, 2, 0, nullptr);
    g->setResolution(72);
    g->setChildAt(0, plane, false);
    plane->setResolution(72);
    g->type = FBitmapGrad::TypeShape;
    // The geometry is written field by field rather than through setPoints, so each field holds a
    // known value of its own and a swapped pair would show in the bytes.
    g->centre = FPoint(1, 2);
    g->extent = 3;
    g->radii = FPoint(4, 5);
    g->startAngle = 0.25f;
    g->direction = FPoint(6, 7);
    // Matches the direction above: 6 * 6 + 7 * 7 = 85.
    g->directionLength2 = 85;
    g->projectionOffset = 0.5f;
    g->antialias = 0;
    // Three entries, as the width of 3 and the height of 1 below demand; the length and the two
    // sizes must change together.
    g->distanceMap = {0, 16384, 0xFFFFFFFFu};
    g->distanceLeft = 1;
    g->distanceTop = -1;
    g->distanceWidth = 3;
    g->distanceHeight = 1;
    g->maxDistance = 1;
    g->setName("grad");
    return std::unique_ptr<FBitmap>(g.release());
}

// Holds a function instead of a picture, so the parameter can be copied and each test builds a
// layer of its own.
struct Golden {
    const char *file;
    int version;
    std::unique_ptr<FBitmap> (*make)();
};

class GeneratedGolden : public ::testing::TestWithParam<Golden> {};

TEST_P(GeneratedGolden, WritesTheFixtureBytesAndReadsThemBack)
{
    const Golden &g = GetParam();
    auto b = g.make();
    const std::string want = fixture(g.file);
    const std::string got = recordOf(*b, g.version);
    // Ends the test on a length mismatch, so the loop below cannot index past the shorter string.
    ASSERT_EQ(got.size(), want.size()) << g.file;
    // Comparing byte by byte names the first position that differs, which leads to the field at
    // fault.
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(static_cast<uint8_t>(got[i]), static_cast<uint8_t>(want[i])) << g.file << " byte " << i;
    int consumed = 0;
    auto back = readBack(want, g.version, &consumed);
    ASSERT_TRUE(back);
    EXPECT_EQ(consumed, static_cast<int>(want.size()));
    EXPECT_EQ(back->kind(), b->kind());
    EXPECT_STREQ(back->name.c_str(), b->name.c_str());
    // Writing the layer read back catches fields that the reader drops or alters, even those not
    // checked by name below.
    EXPECT_TRUE(recordOf(*back, g.version) == want) << g.file;
    if (b->kind() == FBitmap::KindSimpleColor) {
        auto &s = static_cast<FBitmapSimpleColor &>(*back);
        // The layer was made with four numbers, but only the first three count as colour values.
        ASSERT_EQ(s.values.count, 3);
        EXPECT_EQ(s.values.values[2], 0x9ABC);
        EXPECT_TRUE(s.unbounded);
    } else if (b->kind() == FBitmap::KindTexture) {
        auto &t = static_cast<FBitmapTexture &>(*back);
        ASSERT_TRUE(t.source);
        EXPECT_EQ(t.source->getSample(Pt(1, 1)), 0x3333);
        // A version-0 body has no room for the transform, so the angle of 30 and the sampling of 1
        // come back as the defaults 0 and 3.
        EXPECT_EQ(t.angle, g.version >= 1 ? 30.0f : 0.0f);
        EXPECT_EQ(t.sampling, g.version >= 1 ? 1 : 3);
    } else {
        // Whatever is neither a simple colour nor a texture is cast to a gradient here; a fixture
        // of a further kind needs its own branch first.
        auto &r = static_cast<FBitmapGrad &>(*back);
        ASSERT_TRUE(r.source);
        EXPECT_EQ(r.type, FBitmapGrad::TypeShape);
        EXPECT_EQ(r.antialias, 0);
        EXPECT_EQ(r.startAngle, 0.25f);
        EXPECT_EQ(r.distanceMap, (std::vector<uint32_t>{0, 16384, 0xFFFFFFFFu}));
        EXPECT_EQ(r.distanceTop, -1);
    }
}

// Gradients appear only at versions 3 and 4: a version-0 record would come back as an RGB layer
// and fail the comparison of kinds.
INSTANTIATE_TEST_SUITE_P(Fixtures, GeneratedGolden,
                         ::testing::Values(Golden{"texture_v0.qzr", 0, fixtureTexture},
                                           Golden{"texture_v3.qzr", 3, fixtureTexture},
                                           Golden{"simplecolor_v0.qzr", 0, fixtureSimpleColor},
                                           Golden{"simplecolor_v4.qzr", 4, fixtureSimpleColor},
                                           Golden{"grad_v3.qzr", 3, fixtureGrad},
                                           Golden{"grad_v4.qzr", 4, fixtureGrad}),
                         [](const ::testing::TestParamInfo<Golden> &info) {
                             std::string name = info.param.file;
                             // Cuts the name at the dot, which a test name may not contain:
                             // "grad_v3.qzr" becomes "grad_v3".
                             name.resize(name.find('.'));
                             return name;
                         });

// ---- Refused records -----------------------------------------------------------------

struct Refused {
    const char *name;
    int version;
};

const Refused kRefused[] = {
    {"simplecolor-with-five-values", 3},     // more values than a colour has
    {"grad-map-longer-than-its-block", 3},   // a distance map past its block's end
    {"grad-geometry-not-a-number", 3},       // a NaN centre
    {"grad-block-longer-than-the-data", 3},  // the block's length past the end
    {"texture-scale-infinite", 3},           // an infinite scale
};

TEST(GeneratedRefused, EachNamedRecordGivesTheBadDataError)
{
    for (const Refused &r : kRefused) {
        const std::string path = QZTest::fixturePath(std::string("refused/generatedrecord/") + r.name);
        // Checked first, so that a missing fixture is reported by its path and not as a wrong
        // error code.
        ASSERT_TRUE(QZTest::fileExists(path)) << path;
        // Reset for each record, so an error from the one before cannot make this one pass.
        int error = 0;
        try {
            readBack(QZTest::readFileBytes(path), r.version);
        } catch (Err e) {
            error = e;
        }
        EXPECT_EQ(error, ErrBadData) << r.name;
    }
}

} // namespace

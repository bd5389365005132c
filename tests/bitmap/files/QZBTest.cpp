// The QZB layered picture file: node bytes, a round trip of a layer tree,
// flattened kinds and refused files.
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/files/QZB.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/tiles/Plane8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;

// Fills a plane with i * 7 + seed, cut to a byte. Since 7 is odd, 256 neighbouring samples all
// differ, so shifted or misplaced rows show up, and different seeds tell planes and masks apart.
void paint(FBitmap *p, int seed)
{
    Plane8 s(p->width, p->height);
    s.allocate(false);
    for (int i = 0; i < p->width * p->height; ++i)
        s.data[i] = static_cast<uint8_t>(i * 7 + seed);
    p->writeRect8(Pt(0, 0), Pt(0, 0), p->width, p->height, s, false);
}

// Returns the plane's samples as a string, so that two planes compare in one expectation. The
// length is given explicitly because samples can be zero.
std::string samples(FBitmap *p)
{
    Plane8 s(p->width, p->height);
    s.allocate(true);
    p->readRect8(Pt(0, 0), Pt(0, 0), p->width, p->height, s);
    return std::string(reinterpret_cast<char *>(s.data), p->width * p->height);
}

std::string save(FBitmap *b)
{
    BuffArc a;
    saveQZB(b, a);
    return std::string(reinterpret_cast<const char *>(a.data()), a.size());
}

// Writing leaves the position at the end, so it is set back before reading. The caller owns the
// result, which is null when the node has no bitmap kind.
FBitmap *load(const std::string &s)
{
    BuffArc a;
    a.write(s.data(), static_cast<int>(s.size()));
    a.position = 0;
    return loadQZB(a);
}

TEST(QZB, EmptyGroupNodeBytes)
{
    FBitmapGroup g(30, 20, 1);
    const std::string s = save(&g);
    // Header, 4 words, 4 empty blocks, 10 words, opacity, 8 bytes, two
    // flags, text, string list, two mask entries, two blob lists, children,
    // end word.
    ASSERT_EQ(s.size(), 32u + 16 + 16 + 40 + 1 + 8 + 2 + 4 + 4 + 2 + 8 + 4 + 4);
    EXPECT_EQ(s.substr(0, 18), std::string("Morlang\0qzb\0\0\0\0\0\x01\x00", 18));
    int32_t words[10];
    // Word i lies at 64 + 4 * i, which puts the node kind at 68, the plane count at 76 and the
    // width at 92. The damage test patches those same places.
    std::memcpy(words, s.data() + 64, sizeof words);
    EXPECT_EQ(words[1], 2);  // node kind: group
    EXPECT_EQ(words[3], 0);  // plane count
    EXPECT_EQ(words[4], 8);  // bits
    EXPECT_EQ(words[7], 30); // width
    EXPECT_EQ(words[8], 20); // height
    EXPECT_EQ(words[9], 1);  // blend mode
    // Opacity takes one byte in the file. Without the cast a signed char would compare as -1.
    EXPECT_EQ(static_cast<uint8_t>(s[104]), 255);
}

TEST(QZB, TreeOfRgbPlaneAndGroupWithMasksRoundTrips)
{
    // The raw pointers to the layers serve as the expected values after the save, so root has to
    // stay alive until the last comparison.
    std::unique_ptr<FBitmapGroup> root(new FBitmapGroup(40, 30, 1));
    FBitmapRGB *rgb = new FBitmapRGB(40, 30, 1, 8, true);
    for (int c = 0; c < 3; ++c)
        paint(rgb->childAt(c), c * 30);
    rgb->createAlphaMask(0, 8);
    paint(rgb->alphaMask, 99);
    // The low byte is lost on purpose. The file keeps only 0x80, which reads back repeated in both
    // bytes as 0x8080.
    rgb->setOpacity(0x8000, false);
    rgb->setName("photo");
    rgb->setBlendMode(2, nullptr);
    FBitmap *plane = FBitmap::newPlane(40, 30, 1, 8, nullptr);
    paint(plane, 5);
    plane->createClipMask(0, 8);
    paint(plane->clipMask, 77);
    plane->setEditable(false);
    FBitmapGroup *inner = new FBitmapGroup(40, 30, 1);
    inner->changeVisible(false, false);
    root->addLayer(rgb, false);
    root->addLayer(inner, false);
    // The plane goes into the inner group and not under root, so the file has to carry a second
    // level of nesting.
    inner->addLayer(plane, false);

    const std::string file = save(root.get());
    std::unique_ptr<FBitmap> back(load(file));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isGroup());
    ASSERT_EQ(back->layerCount(), 2);
    FBitmap *r = back->layerAt(0);
    ASSERT_EQ(r->kind(), FBitmap::KindRGB);
    EXPECT_EQ(r->opacity, 0x8080);
    EXPECT_EQ(r->blendMode, 2);
    EXPECT_TRUE(r->name.isEmpty()); // names are not in the file
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(samples(r->childAt(c)), samples(rgb->childAt(c)));
    ASSERT_TRUE(r->alphaMask);
    EXPECT_EQ(samples(r->alphaMask), samples(rgb->alphaMask));
    FBitmap *g = back->layerAt(1);
    EXPECT_TRUE(g->isGroup());
    EXPECT_FALSE(g->visible);
    ASSERT_EQ(g->layerCount(), 1);
    FBitmap *p = g->layerAt(0);
    EXPECT_EQ(p->kind(), FBitmap::Kind8Bit);
    EXPECT_FALSE(p->editable);
    EXPECT_EQ(samples(p), samples(plane));
    ASSERT_TRUE(p->clipMask);
    EXPECT_EQ(samples(p->clipMask), samples(plane->clipMask));
    // Written again, the same bytes.
    EXPECT_EQ(save(back.get()), file);
    // A node converted in memory keeps the names.
    QZB node(root.get());
    std::unique_ptr<FBitmap> direct(node.toBitmap());
    EXPECT_STREQ(direct->layerAt(0)->name.c_str(), "photo");
}

TEST(QZB, KindWithoutANodeIsFlattenedAndKeepsItsLayers)
{
    // A CMYK picture comes back as RGB, but its child layer and alpha mask are kept beside the
    // flattened samples.
    std::unique_ptr<FBitmapCMYK> cmyk(new FBitmapCMYK(16, 8, 1, 8, true));
    FBitmap *child = FBitmap::newPlane(16, 8, 1, 8, nullptr);
    paint(child, 3);
    cmyk->addLayer(child, false);
    cmyk->createAlphaMask(0xFFFF, 8);
    std::unique_ptr<FBitmap> back(load(save(cmyk.get())));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind(), FBitmap::KindRGB);
    EXPECT_EQ(back->width, 16);
    EXPECT_TRUE(back->alphaMask);
    ASSERT_EQ(back->layerCount(), 1);
    EXPECT_EQ(samples(back->layerAt(0)), samples(child));
}

TEST(QZB, DamagedFilesAreRefused)
{
    FBitmapGroup g(4, 4, 1);
    const std::string good = save(&g);
    // Overwrites as many bytes as it is given, so the length and the later offsets stay as they
    // were. Patches that contain zeros must be passed with an explicit length, or they would end
    // at the first zero.
    auto with = [&](size_t at, const std::string &bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // Each case breaks one field: the tag at 8, the version at 16, the first empty block's word at
    // 48, the plane count at 76 and the width, set to -1, at 92. The last case drops three of the
    // four bytes of the end word.
    const struct {
        const char *what;
        std::string file;
    } cases[] = {
        {"magic", with(8, "qzz")},
        {"version 0x0101", with(16, std::string("\x01\x01", 2))},
        {"plane count 5", with(76, std::string("\x05\x00\x00\x00", 4))},
        {"plane count 4", with(76, std::string("\x04\x00\x00\x00", 4))},
        {"negative width", with(92, std::string("\xFF\xFF\xFF\xFF", 4))},
        {"reserved block", with(48, std::string("\x00\x00\x00\x80", 4))},
        {"cut", good.substr(0, good.size() - 3)},
    };
    for (const auto &c : cases) {
        BuffArc a;
        a.write(c.file.data(), static_cast<int>(c.file.size()));
        a.position = 0;
        EXPECT_THROW(loadQZB(a), Err) << c.what;
    }
    // An unknown node kind reads, and converts to none.
    std::unique_ptr<FBitmap> none(load(with(68, std::string("\x05\x00\x00\x00", 4))));
    EXPECT_EQ(none, nullptr);
    // The header-only probe gives the size.
    BuffArc a;
    a.write(good.data(), static_cast<int>(good.size()));
    a.position = 0;
    // The probe fills a node that the caller has built and creates no bitmap.
    QZB node;
    QZB::readHeaderOnly(a, node);
    EXPECT_EQ(node.width, 4);
}

} // namespace

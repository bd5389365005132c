// The graphics base over a recording system of fixed glyphs: the font cache's
// order and eviction, the glyph buckets, fetching bits later, the bold
// widening and the bit expansion.
#include "mail/skin/SkinGraphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QZ::SkinGraphics;

// Glyph c is (c % 7) + 1 pixels wide and 2 rows high, rows 0x80 0x01 and
// 0x01 0x00 after a lead byte: stride 4. Code 0xFFFF has no glyph.
class FakeSystem : public SkinGraphics::System {
public:
    bool hasFace(const char *face) override { return std::string(face) == "@listed"; }
    void *createFont(const char *face, int height, bool bold, bool italic) override
    {
        created.push_back(std::string(face) + "/" + std::to_string(height) + (bold ? "b" : "") + (italic ? "i" : ""));
        return reinterpret_cast<void *>(static_cast<uintptr_t>(created.size()));
    }
    void deleteFont(void *) override { ++deleted; }
    bool fontMetrics(void *font, int *height, int *ascent, int *descent) override
    {
        const int k = static_cast<int>(reinterpret_cast<uintptr_t>(font));
        *height = 10 + k;
        *ascent = 8 + k;
        *descent = 2;
        return true;
    }
    int glyphBitmap(void *, unsigned code, SkinGraphics::GlyphMetrics *m, uint8_t *buffer, int size) override
    {
        if (buffer)
            ++bitCalls;
        else
            ++sizeQueries;
        if (code == 0xFFFF)
            return -1;
        m->blackBoxWidth = static_cast<int>(code % 7) + 1;
        m->blackBoxHeight = 2;
        m->originX = 1;
        m->originY = 7;
        m->advance = static_cast<int>(code % 7) + 3;
        if (buffer && size >= 8) {
            const uint8_t rows[8] = {0x80, 0x01, 0, 0, 0x01, 0x00, 0, 0};
            std::copy(rows, rows + 8, buffer);
        }
        return 8;
    }
    void showMessage(const char *text) override { messages.push_back(text); }
    bool askYesNo(const char *text) override
    {
        messages.push_back(text);
        return true;
    }

    std::vector<std::string> created;
    std::vector<std::string> messages;
    int deleted = 0;
    int sizeQueries = 0;
    int bitCalls = 0;
};

class SkinGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = g.setSystem(&fake); }
    void TearDown() override { g.setSystem(previous_); }
    std::string face(int slot) const
    {
        const SkinGraphics::Font *f = g.slot(slot);
        return f ? f->face.c_str() : "-";
    }

    SkinGraphics &g = SkinGraphics::instance();
    FakeSystem fake;

private:
    SkinGraphics::System *previous_ = nullptr;
};

TEST_F(SkinGraphicsTest, FontCacheOrderAndEviction)
{
    const char *faces[9] = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8"};
    for (const char *f : faces)
        g.selectFont(f, 12, false, 0, false);
    // Nine fonts: the first fell out of slot 7.
    EXPECT_EQ(fake.created.size(), 9u);
    EXPECT_EQ(fake.deleted, 1);
    EXPECT_EQ(face(0), "f8");
    EXPECT_EQ(face(7), "f1");
    g.selectFont("f0", 12, false, 0, false);
    EXPECT_EQ(fake.created.size(), 10u) << "f0 made anew";
    // Now f0 f8 f7 f6 f5 f4 f3 f2: f3 (slot 6) moves to 0.
    g.selectFont("f3", 12, false, 0, false);
    EXPECT_EQ(face(0), "f3");
    EXPECT_EQ(face(1), "f0");
    EXPECT_EQ(face(7), "f2");
    // f3 f0 f8 f7 f6 f5 f4 f2: f7 (slot 3) stays.
    g.selectFont("f7", 12, false, 0, false);
    EXPECT_EQ(face(3), "f7");
    EXPECT_EQ(face(0), "f3");
    EXPECT_EQ(g.current()->face.c_str(), std::string("f7"));
    EXPECT_EQ(fake.created.size(), 10u);
    // Height, bold and italic tell fonts apart; the face byte for byte.
    g.selectFont("f7", 13, false, 0, false);
    g.selectFont("f7", 12, true, 0, false);
    g.selectFont("f7", 12, false, 0, true);
    g.selectFont("F7", 12, false, 0, false);
    EXPECT_EQ(fake.created.size(), 14u);
    EXPECT_EQ(fake.created.back(), "F7/12");
    EXPECT_EQ(fake.created[11], "f7/12i");
    EXPECT_EQ(fake.created[12], "f7/12b");
}

TEST_F(SkinGraphicsTest, FacesAndMetrics)
{
    int h = 0, a = 0, d = 0;
    EXPECT_FALSE(g.getFontMetrics(&h, &a, &d)) << "no current font";
    g.selectFont(nullptr, 16, false, 0, false);
    EXPECT_EQ(fake.created.back(), "ＭＳ Ｐ明朝/16");
    EXPECT_TRUE(g.getFontMetrics(&h, &a, &d));
    EXPECT_EQ(h, 11);
    EXPECT_EQ(a, 9);
    EXPECT_EQ(d, 2);
    // A vertical-writing face the system does not list: its horizontal face.
    g.selectFont("@unlisted", 16, false, 0, false);
    EXPECT_EQ(fake.created.back(), "unlisted/16");
    g.selectFont("@listed", 16, false, 0, false);
    EXPECT_EQ(fake.created.back(), "@listed/16");
    EXPECT_EQ(g.current()->face.c_str(), std::string("@listed"));
}

TEST_F(SkinGraphicsTest, GlyphBucketsAndBits)
{
    QZ::AlignedBuf bits;
    int w = 0, stride = 0, h = 0, advance = 0;
    QZ::TmpPoint<int> origin;
    EXPECT_FALSE(g.getGlyph('A', &bits, &w, &stride, &h, &origin, &advance)) << "no current font";
    g.selectFont("g", 12, false, 0, false);
    auto metricsOnly = [&](int code) { return g.getGlyph(code, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); };
    // 0x0102 and 0x0201 share bucket ((c >> 8) + c) & 255 = 3; both stay.
    ASSERT_TRUE(g.getGlyph(0x0102, nullptr, &w, &stride, &h, &origin, &advance));
    ASSERT_TRUE(metricsOnly(0x0201));
    EXPECT_EQ(w, 0x0102 % 7 + 1);
    EXPECT_EQ(stride, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(origin.x, 1);
    EXPECT_EQ(origin.y, 7);
    EXPECT_EQ(advance, 0x0102 % 7 + 3);
    EXPECT_EQ(fake.sizeQueries, 2);
    EXPECT_TRUE(metricsOnly(0x0102));
    EXPECT_TRUE(metricsOnly(0x0201));
    EXPECT_EQ(fake.sizeQueries, 2) << "both cached";
    // Fetched without a buffer, then asked with one: rendered again for its
    // bits, which are then cached.
    ASSERT_TRUE(g.getGlyph(0x0102, &bits, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(fake.bitCalls, 1);
    ASSERT_EQ(bits.count, 8);
    EXPECT_EQ(bits.bytes()[0], 0x80);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bits.data) % 32, 0u);
    QZ::AlignedBuf again;
    ASSERT_TRUE(g.getGlyph(0x0102, &again, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(fake.bitCalls, 1);
    EXPECT_EQ(again.count, 8);
    // Two more of bucket 3 fill it; a fifth (0x04FF) drops the oldest,
    // 0x0102, and keeps the rest.
    metricsOnly(0x0003);
    metricsOnly(0x0300);
    EXPECT_EQ(fake.sizeQueries, 5);
    metricsOnly(0x04FF);
    EXPECT_EQ(fake.sizeQueries, 6);
    for (int code : {0x04FF, 0x0300, 0x0003, 0x0201})
        EXPECT_TRUE(metricsOnly(code));
    EXPECT_EQ(fake.sizeQueries, 6);
    metricsOnly(0x0102);
    EXPECT_EQ(fake.sizeQueries, 7);
    // A glyph the system cannot give is false.
    EXPECT_FALSE(g.getGlyph(0xFFFF, &bits, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(SkinGraphicsTest, BoldFontsWidenEveryRow)
{
    g.selectFont("b", 12, false, 0, true);
    QZ::AlignedBuf bits;
    ASSERT_TRUE(g.getGlyph('A', &bits, nullptr, nullptr, nullptr, nullptr, nullptr));
    ASSERT_EQ(bits.count, 8);
    // 0x80 0x01 gives 0xC0 0x01 (and the padding byte after it the carried
    // bit); 0x01 0x00 gives 0x01 0x80.
    const uint8_t expect[8] = {0xC0, 0x01, 0x80, 0, 0x01, 0x80, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bits.bytes()[i], expect[i]) << i;
    // The cached copy is the widened one.
    QZ::AlignedBuf again;
    ASSERT_TRUE(g.getGlyph('A', &again, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(again.bytes()[5], 0x80);
    EXPECT_EQ(fake.bitCalls, 1);
}

TEST_F(SkinGraphicsTest, BitExpansionAndMessages)
{
    const uint8_t *e = SkinGraphics::expandBits(0xA5);
    const uint8_t expect[8] = {1, 0, 1, 0, 0, 1, 0, 1};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(e[k], expect[k]);
    g.showMessage("hello");
    EXPECT_TRUE(g.askYesNo("sure?"));
    EXPECT_EQ(fake.messages, (std::vector<std::string>{"hello", "sure?"}));
}

} // namespace

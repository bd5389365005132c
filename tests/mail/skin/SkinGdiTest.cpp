// The graphics base on GDI under Wine: Japanese fonts, their metrics and the
// 1-bit glyphs of GetGlyphOutline, plain and bold.
#include "mail/skin/SkinGraphics.h"

#include <gtest/gtest.h>

#include <bitset>

namespace {

using QZ::SkinGraphics;

int setBits(const QZ::AlignedBuf &b)
{
    int n = 0;
    for (int i = 0; i < b.count; ++i)
        n += static_cast<int>(std::bitset<8>(b.bytes()[i]).count());
    return n;
}

TEST(SkinGdi, JapaneseGlyphsPlainAndBold)
{
    SkinGraphics &g = SkinGraphics::instance();
    g.setSystem(nullptr); // the tree's own: GDI
    const int a = 0x82A0; // "あ" in Shift-JIS
    QZ::AlignedBuf plain, bold;
    int w = 0, stride = 0, h = 0, advance = 0;
    QZ::TmpPoint<int> origin;
    ASSERT_TRUE(g.selectFont("ＭＳ ゴシック", 24, false, 0, false));
    int height = 0, ascent = 0, descent = 0;
    ASSERT_TRUE(g.getFontMetrics(&height, &ascent, &descent));
    EXPECT_GE(height, 20);
    EXPECT_EQ(height, ascent + descent);
    ASSERT_TRUE(g.getGlyph(a, &plain, &w, &stride, &h, &origin, &advance));
    EXPECT_GT(w, 10);
    EXPECT_GT(h, 10);
    EXPECT_EQ(stride, ((w + 31) >> 5) * 4);
    EXPECT_EQ(plain.count, stride * h);
    EXPECT_GE(advance, 20);
    EXPECT_GT(origin.y, 0);
    EXPECT_GT(setBits(plain), 30);
    ASSERT_TRUE(g.selectFont("ＭＳ ゴシック", 24, false, 0, true));
    int bw = 0, bh = 0, bstride = 0;
    ASSERT_TRUE(g.getGlyph(a, &bold, &bw, &bstride, &bh, nullptr, nullptr));
    EXPECT_EQ(bold.count, bstride * bh);
    EXPECT_GT(setBits(bold), setBits(plain));
    // An italic font of its own, and a metrics-only glyph.
    ASSERT_TRUE(g.selectFont("ＭＳ Ｐ明朝", 18, true, 0, false));
    EXPECT_TRUE(g.getGlyph('A', nullptr, &w, nullptr, &h, nullptr, &advance));
    EXPECT_GT(advance, 0);
    // A space has metrics and no bits.
    QZ::AlignedBuf space;
    EXPECT_TRUE(g.getGlyph(' ', &space, &w, nullptr, &h, nullptr, &advance));
    EXPECT_GT(advance, 0);
    // A vertical face the system does not list falls back to its horizontal one.
    ASSERT_TRUE(g.selectFont("@No Such Face", 16, false, 0, false));
    EXPECT_TRUE(g.getGlyph('A', nullptr, nullptr, nullptr, nullptr, nullptr, &advance));
}

TEST(SkinGdi, MessageBoxesNeedAMainWindow)
{
    // No application main window in this program: nothing shown, no.
    SkinGraphics &g = SkinGraphics::instance();
    g.setSystem(nullptr);
    g.showMessage("テスト");
    EXPECT_FALSE(g.askYesNo("テスト"));
}

} // namespace

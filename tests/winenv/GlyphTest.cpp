// Fonts and glyphs through the system under Wine, with the IPA fonts behind
// the Japanese face names.
#include "framework/core/AlignedBuf.h"
#include "framework/core/LittleEndian.h"
#include "framework/winenv/WGlobalEnv.h"
#include "framework/tiles/Plane8.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace QZ;

namespace {

const char kMincho[] = "ＭＳ Ｐ明朝";
const char kVerticalGothic[] = "@ＭＳ Ｐゴシック";
const unsigned kKanji = 0x8ABF; // 漢 in Shift-JIS

int CALLBACK listed(const LOGFONTA *, const TEXTMETRICA *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0;
}

TEST(Fonts, TheJapaneseFacesAreKnown)
{
    HDC dc = ::GetDC(nullptr);
    for (const char *face : {kMincho, kVerticalGothic, "ＭＳ Ｐゴシック"}) {
        bool found = false;
        ::EnumFontsA(dc, face, listed, reinterpret_cast<LPARAM>(&found));
        EXPECT_TRUE(found) << face;
    }
    ::ReleaseDC(nullptr, dc);
    WGlobalEnv env;
    EXPECT_TRUE(env.isJapaneseFont(kMincho));
    EXPECT_TRUE(env.isJapaneseFont("ＭＳ Ｐゴシック"));

    // The font made is the proportional Mincho, not the fallback Gothic.
    env.selectFont(kMincho, 40, false, 0, false);
    HDC sdc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(sdc, env.font());
    char face[64] = {};
    ::GetTextFaceA(sdc, sizeof face, face);
    TEXTMETRICA tm;
    ::GetTextMetricsA(sdc, &tm);
    ::SelectObject(sdc, old);
    ::ReleaseDC(nullptr, sdc);
    EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << face; // set means variable pitch
}

// The dialogs' face ("MS Shell Dlg" stands for "MS UI Gothic") is the
// proportional Gothic: narrow letters take less room than wide ones.
TEST(Fonts, TheDialogFaceIsProportional)
{
    HDC dc = ::GetDC(nullptr);
    for (const char *name : {"MS UI Gothic", "MS Shell Dlg"}) {
        HFONT font = ::CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, name);
        HGDIOBJ old = ::SelectObject(dc, font);
        TEXTMETRICA tm;
        ::GetTextMetricsA(dc, &tm);
        SIZE narrow = {}, wide = {};
        ::GetTextExtentPoint32A(dc, "iiii", 4, &narrow);
        ::GetTextExtentPoint32A(dc, "WWWW", 4, &wide);
        char face[64] = {};
        ::GetTextFaceA(dc, sizeof face, face);
        ::SelectObject(dc, old);
        ::DeleteObject(font);
        EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET) << name;
        EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << name << " gave " << face; // set: variable pitch
        EXPECT_LT(narrow.cx * 2, wide.cx) << name << " gave " << face;
    }
    ::ReleaseDC(nullptr, dc);
}

TEST(Fonts, SelectFontKeysAndTolerance)
{
    WGlobalEnv env;
    EXPECT_EQ(env.selectFont(kVerticalGothic, 32, true, 0, false), 3);
    EXPECT_EQ(env.curveTolerance(), 3);
    for (int mode = 0; mode < 2; ++mode) {
        const GlyphFontKey &k = env.fontKey(mode);
        EXPECT_STREQ(k.face.c_str(), kVerticalGothic); // the full name either way
        EXPECT_EQ(k.height, 32);
        EXPECT_EQ(k.italic, 1);
        EXPECT_EQ(k.mode, mode);
        EXPECT_EQ(k.tolerance, 0);
    }
    EXPECT_NE(env.fontKey(0).hash, env.fontKey(1).hash);
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, env.font());
    char face[64] = {};
    ::GetTextFaceA(dc, sizeof face, face);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    EXPECT_EQ(face[0], '@') << face; // the vertical face is listed, so it is used
    env.selectFont(nullptr, 20, false, 5, false);
    EXPECT_STREQ(env.fontKey(0).face.c_str(), kMincho);
    EXPECT_EQ(env.curveTolerance(), 5);
}

// A glyph's data in a GetGlyphOutline format, fetched directly.
std::vector<uint8_t> glyphData(HFONT font, unsigned code, UINT format)
{
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    MAT2 m = {};
    m.eM11.value = 1;
    m.eM22.value = 1;
    GLYPHMETRICS gm;
    const DWORD n = ::GetGlyphOutlineA(dc, code, format, &gm, 0, nullptr, &m);
    std::vector<uint8_t> buf(n == GDI_ERROR ? 0 : n);
    if (!buf.empty())
        ::GetGlyphOutlineA(dc, code, format, &gm, n, buf.data(), &m);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return buf;
}

// The native outline of a glyph.
std::vector<uint8_t> nativeOutline(HFONT font, unsigned code) { return glyphData(font, code, GGO_NATIVE); }

// Points per contour of the flattened outline, by the tolerance rule: one
// start point, each line point, and for each spline piece max(2, trunc((|B -
// P| + |E - B|) / tolerance)).
std::vector<int> expectedFlatCounts(const std::vector<uint8_t> &buf, float tol)
{
    std::vector<int> counts;
    auto pt = [&](size_t at) {
        return std::make_pair(static_cast<int32_t>(LE::get32(&buf[at])) / 65536.0f,
                              -(static_cast<int32_t>(LE::get32(&buf[at + 4])) / 65536.0f));
    };
    size_t pos = 0;
    while (pos + 16 <= buf.size()) {
        const uint32_t cb = LE::get32(&buf[pos]);
        auto cur = pt(pos + 8);
        int n = 1;
        for (size_t at = pos + 16; at < pos + cb;) {
            const int type = LE::get16(&buf[at]), k = LE::get16(&buf[at + 2]);
            for (int i = 0; i < k; ++i) {
                if (type != 2) {
                    ++n;
                    cur = pt(at + 4 + 8 * i);
                    continue;
                }
                if (i == k - 1)
                    break;
                auto B = pt(at + 4 + 8 * i), q = pt(at + 4 + 8 * (i + 1));
                auto E = i < k - 2 ? std::make_pair((B.first + q.first) / 2, (B.second + q.second) / 2) : q;
                const float len = std::hypot(B.first - cur.first, B.second - cur.second) +
                                  std::hypot(E.first - B.first, E.second - B.second);
                n += std::max(2, static_cast<int>(len / tol));
                cur = E;
            }
            at += 4 + 8 * static_cast<size_t>(k);
        }
        counts.push_back(n);
        pos += cb;
    }
    return counts;
}

TEST(Glyphs, OutlinesOfAnAsciiAndAKanjiGlyph)
{
    WGlobalEnv env;
    env.selectFont(kMincho, 64, false, 2, false);
    for (unsigned code : {static_cast<unsigned>('S'), kKanji}) {
        TmpPolyPolygon<float> chains;
        float advance = 0;
        env.getGlyphOutline(code, &chains, &advance, 1);
        ASSERT_GT(chains.count, 0) << code;
        EXPECT_GT(advance, 0) << code;
        for (int i = 0; i < chains.count; ++i)
            EXPECT_EQ((chains.items[i].count - 1) % 3, 0) << code << " contour " << i;

        TmpPolyPolygon<float> flat;
        env.getGlyphOutline(code, &flat, &advance, 0);
        const std::vector<int> want = expectedFlatCounts(nativeOutline(env.font(), code), 2.0f);
        ASSERT_EQ(static_cast<size_t>(flat.count), want.size()) << code;
        for (int i = 0; i < flat.count; ++i)
            EXPECT_EQ(flat.items[i].count, want[static_cast<size_t>(i)]) << code << " contour " << i;

        // A second call comes from the cache, unchanged.
        TmpPolyPolygon<float> again;
        env.getGlyphOutline(code, &again, nullptr, 0);
        ASSERT_EQ(again.count, flat.count);
        for (int i = 0; i < flat.count; ++i)
            EXPECT_EQ(again.items[i].count, flat.items[i].count);
    }
}

TEST(Glyphs, AdvanceOnlyCallsCacheTheEntryWithoutPolygons)
{
    WGlobalEnv env;
    env.selectFont(kMincho, 47, false, 3, false);
    float advance = 0;
    env.getGlyphOutline('Q', nullptr, &advance, 0);
    GlyphCacheEntry *e = GlyphCache::instance().find(env.fontKey(0), 'Q');
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->polygons, nullptr);
    EXPECT_EQ(e->advance, advance);
    TmpPolyPolygon<float> p;
    env.getGlyphOutline('Q', &p, nullptr, 0);
    EXPECT_NE(e->polygons, nullptr);
    EXPECT_EQ(e->size, 8 * p.pointCount());

    // The caller's earlier contours are not taken into the cache.
    TmpPolyPolygon<float> withMore;
    withMore.addPolygon().append(TmpPoint<float>(1, 1));
    env.getGlyphOutline('R', &withMore, nullptr, 0);
    GlyphCacheEntry *r = GlyphCache::instance().find(env.fontKey(0), 'R');
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->polygons->count, withMore.count - 1);
}

TEST(Glyphs, CacheStaysWithinItsLimit)
{
    WGlobalEnv env;
    env.selectFont(kMincho, 300, false, 1, false);
    GlyphCache &cache = GlyphCache::instance();
    for (unsigned code = 0x889F; code < 0x88FC; ++code) { // a row of kanji
        TmpPolyPolygon<float> p;
        env.getGlyphOutline(code, &p, nullptr, 0);
        // Eviction runs when an entry is inserted, before its points count.
        ASSERT_LE(cache.totalSize() - cache.head()->size, GlyphCache::kLimit) << code;
    }
    EXPECT_EQ(cache.find(env.fontKey(0), 0x889F), nullptr); // the oldest were evicted
}

// The 1-bit bitmap of a glyph.
std::vector<uint8_t> rawBitmap(HFONT font, unsigned code) { return glyphData(font, code, GGO_BITMAP); }

TEST(Glyphs, BoldBitmapIsTheSmearedSystemBitmap)
{
    WGlobalEnv env;
    for (unsigned code : {static_cast<unsigned>('I'), kKanji}) {
        for (bool bold : {false, true}) {
            env.selectFont(kMincho, 40, false, 0, bold);
            AlignedBuf buf;
            int w, rb, h, org[2], adv;
            ASSERT_TRUE(env.getGlyphBitmap(static_cast<int>(code), &buf, &w, &rb, &h, org, &adv));
            ASSERT_GT(h, 0);
            EXPECT_GT(adv, 0);
            EXPECT_EQ(rb, ((w + 31) >> 5) * 4);
            std::vector<uint8_t> expect = rawBitmap(env.font(), code);
            ASSERT_GE(expect.size(), static_cast<size_t>(rb * h));
            expect.resize(static_cast<size_t>(rb * h));
            if (bold)
                smearBold(expect.data(), rb, h);
            EXPECT_EQ(std::vector<uint8_t>(buf.bytes(), buf.bytes() + rb * h), expect) << code << " " << bold;
        }
    }
}

// An environment whose system refuses the listed codes.
class RefusingEnv : public WGlobalEnv {
public:
    std::vector<unsigned> refused;

protected:
    DWORD systemGlyph(UINT code, UINT format, GLYPHMETRICS *metrics, DWORD size, void *buffer) override
    {
        for (unsigned c : refused)
            if (c == code)
                return GDI_ERROR;
        return WGlobalEnv::systemGlyph(code, format, metrics, size, buffer);
    }
};

TEST(Glyphs, DoubleByteCodesFallBackToTheirTwoBytes)
{
    RefusingEnv env;
    env.refused = {0x4142, 'Z'};
    env.selectFont(kMincho, 41, false, 0, false);
    TmpPolyPolygon<float> a, b, both;
    float aa = 0, ab = 0, aboth = 0;
    env.getGlyphOutline('A', &a, &aa, 1);
    env.getGlyphOutline('B', &b, &ab, 1);
    env.getGlyphOutline(0x4142, &both, &aboth, 1);
    EXPECT_EQ(aboth, aa + ab);
    ASSERT_EQ(both.count, a.count + b.count);
    for (int i = 0; i < b.count; ++i) {
        const TmpPolygon<float> &got = both.items[a.count + i], &want = b.items[i];
        ASSERT_EQ(got.count, want.count);
        for (int k = 0; k < got.count; ++k) {
            EXPECT_EQ(got.items[k].x, want.items[k].x + aa);
            EXPECT_EQ(got.items[k].y, want.items[k].y);
        }
    }
    EXPECT_EQ(GlyphCache::instance().find(env.fontKey(1), 0x4142), nullptr);

    // A single byte the font cannot outline: advance 0, nothing, not cached.
    TmpPolyPolygon<float> z;
    float az = 5;
    env.getGlyphOutline('Z', &z, &az, 1);
    EXPECT_EQ(az, 0);
    EXPECT_EQ(z.count, 0);
    EXPECT_EQ(GlyphCache::instance().find(env.fontKey(1), 'Z'), nullptr);
}

TEST(Glyphs, NoBitmapGivesFalseAndZeroOutputs)
{
    RefusingEnv env;
    env.refused = {'W'};
    env.selectFont(kMincho, 40, false, 0, true);
    AlignedBuf buf;
    buf.allocBytes(64);
    int w = 7, rb = 7, h = 7, org[2] = {7, 7}, adv = 7;
    EXPECT_FALSE(env.getGlyphBitmap('W', &buf, &w, &rb, &h, org, &adv));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(rb, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(org[0], 0);
    EXPECT_EQ(org[1], 0);
    EXPECT_EQ(adv, 0);
    EXPECT_EQ(buf.count, 0);
    EXPECT_FALSE(env.getGlyphBitmap('W', nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // A blank glyph: an advance, no bits.
    EXPECT_TRUE(env.getGlyphBitmap(' ', &buf, &w, &rb, &h, org, &adv));
    EXPECT_GT(adv, 0);
    EXPECT_EQ(rb * h, 0);
}

// The system's metrics of a glyph of the font (from the native outline call).
GLYPHMETRICS nativeMetrics(HFONT font, unsigned code)
{
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    MAT2 m = {};
    m.eM11.value = 1;
    m.eM22.value = 1;
    GLYPHMETRICS gm = {};
    ::GetGlyphOutlineA(dc, code, GGO_NATIVE, &gm, 0, nullptr, &m);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return gm;
}

TEST(Glyphs, VerticalFaceOutlinesLieInTheGlyphCell)
{
    // A vertical face's glyphs, turned or not, in both outline modes: where
    // the system's metrics put them, inside the cell from the pen to the
    // advance and from the ascent above the baseline to the descent below.
    for (const char *face : {kVerticalGothic, "@ＭＳ 明朝"}) {
        WGlobalEnv env;
        env.selectFont(face, 64, false, 2, false);
        TextMetrics tm;
        ASSERT_TRUE(env.getTextMetrics(&tm));
        // あ, 一, the ideographic comma (its own vertical form) and A (not turned).
        for (unsigned code : {0x82A0u, 0x88EAu, 0x8141u, static_cast<unsigned>('A')}) {
            const GLYPHMETRICS gm = nativeMetrics(env.font(), code);
            for (int mode = 0; mode < 2; ++mode) {
                TmpPolyPolygon<float> outline;
                float advance = 0;
                env.getGlyphOutline(code, &outline, &advance, mode);
                float l = 1e30f, t = 1e30f, r = -1e30f, b = -1e30f;
                for (int i = 0; i < outline.count; ++i)
                    for (int j = 0; j < outline.items[i].count; ++j) {
                        const TmpPoint<float> &p = outline.items[i].items[j];
                        l = std::fmin(l, p.x);
                        r = std::fmax(r, p.x);
                        t = std::fmin(t, p.y);
                        b = std::fmax(b, p.y);
                    }
                ASSERT_GT(outline.count, 0) << face << " " << code;
                const float boxL = static_cast<float>(gm.gmptGlyphOrigin.x);
                const float boxT = static_cast<float>(-gm.gmptGlyphOrigin.y);
                EXPECT_NEAR(l, boxL, 1.5f) << face << " " << code << " mode " << mode;
                EXPECT_NEAR(r, boxL + static_cast<float>(gm.gmBlackBoxX), 1.5f) << face << " " << code;
                EXPECT_NEAR(t, boxT, 1.5f) << face << " " << code << " mode " << mode;
                EXPECT_NEAR(b, boxT + static_cast<float>(gm.gmBlackBoxY), 1.5f) << face << " " << code;
                EXPECT_GE(l, -1) << face << " " << code;
                EXPECT_LE(r, advance + 1) << face << " " << code;
                EXPECT_GE(t, static_cast<float>(-tm.ascent) - 1) << face << " " << code;
                EXPECT_LE(b, static_cast<float>(tm.descent) + 1) << face << " " << code;
            }
        }
    }
}

TEST(Glyphs, FilledOutlineMatchesTheSystemBitmap)
{
    // The flattened outline filled into a plane against the system's own
    // 1-bit rendering of the glyph; the pictures are left in glyph_*.pgm.
    // A vertical face's turned glyph must lie where the system draws it, in
    // the glyph's cell, not merely turned about the glyph origin.
    const struct {
        const char *face;
        unsigned code;
        const char *picture;
    } cases[] = {
        {kMincho, kKanji, "glyph_kanji.pgm"},
        // あ
        {kVerticalGothic, 0x82A0, "glyph_vertical_a.pgm"},
    };
    for (const auto &c : cases) {
        WGlobalEnv env;
        env.selectFont(c.face, 96, false, 1, false);
        AlignedBuf bits;
        int w, rb, h, org[2], adv;
        ASSERT_TRUE(env.getGlyphBitmap(static_cast<int>(c.code), &bits, &w, &rb, &h, org, &adv)) << c.picture;
        TmpPolyPolygon<float> outline;
        env.getGlyphOutline(c.code, &outline, nullptr, 0);
        Plane8 plane(w, h, 0);
        // Bitmap pixel (x, y) covers outline x from org[0] + x, y from y - org[1].
        const TmpPoint<float> offset(static_cast<float>(-org[0]), static_cast<float>(org[1]));
        plane.fillPolyPolygon(outline, &offset, 255, nullptr);
        int both = 0, either = 0, system = 0;
        std::string pgm = "P5 " + std::to_string(2 * w) + " " + std::to_string(h) + " 255\n";
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool ours = plane.getValue(Plane8::Point(x, y)) != 0;
                const bool sys = (bits.bytes()[y * rb + (x >> 3)] >> (7 - (x & 7))) & 1;
                both += ours && sys;
                system += sys;
                either += ours || sys;
                pgm += static_cast<char>(ours ? 0 : 255);
            }
            for (int x = 0; x < w; ++x)
                pgm += static_cast<char>(((bits.bytes()[y * rb + (x >> 3)] >> (7 - (x & 7))) & 1) ? 0 : 255);
        }
        QZTest::writeFileBytes(c.picture, pgm);
        ASSERT_GT(either, 100) << c.picture;
        // Spans include both ends, so the fill runs about a pixel wider per
        // span: nearly every system pixel is ours, and most of ours are the system's.
        EXPECT_GT(static_cast<double>(both) / system, 0.97) << c.picture << ": " << both << " of " << system;
        EXPECT_GT(static_cast<double>(both) / either, 0.8) << c.picture << ": " << both << " of " << either;
    }
}

} // namespace

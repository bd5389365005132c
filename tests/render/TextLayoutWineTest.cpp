// The text layout over the Windows font service under Wine with the IPA
// fonts: a Japanese line's glyphs lie inside the line's box and a column's
// inside the column's, and a horizontal stroke stays horizontal in both.
#include "framework/core/QZGlobal.h"
#include "framework/winenv/WGlobalEnv.h"
#include "framework/render/RenderStroke.h"
#include "framework/stroke/Fat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

struct Bounds {
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    int points = 0;
};

class Collector : public RenderStroke {
public:
    Collector() : RenderStroke(0) {}
    void lineMetrics(void *, int index, const FloatRect &, float length, float, float, float ascent,
                     float descent) override
    {
        if (index == 0) {
            firstLength = length;
            firstAscent = ascent;
            firstDescent = descent;
        }
    }
    void glyph(void *, const TmpPolyPolygon<float> &outline, uint16_t) override
    {
        Bounds b;
        for (int i = 0; i < outline.count; ++i) {
            for (int j = 0; j < outline.items[i].count; ++j) {
                const TmpPoint<float> &p = outline.items[i].items[j];
                b.left = std::fmin(b.left, p.x);
                b.right = std::fmax(b.right, p.x);
                b.top = std::fmin(b.top, p.y);
                b.bottom = std::fmax(b.bottom, p.y);
                ++b.points;
            }
        }
        glyphs.push_back(b);
    }
    float firstLength = 0, firstAscent = 0, firstDescent = 0;
    std::vector<Bounds> glyphs;
};

TEST(TextLayoutWine, JapaneseGlyphsAcrossAndDown)
{
    WGlobalEnv env;
    QZGlobal::Env *saved = QZGlobal::env;
    QZGlobal::env = &env;
    const FloatRect box(0, 0, 400, 400);
    for (bool vertical : {false, true}) {
        Array<Fat *> runs;
        runs.append(new FatFontSize(64));
        runs.append(new FatString("あ一A"));
        Collector c;
        c.layoutRuns(box, runs, 0, vertical, nullptr, nullptr, 0, true);
        runs.deleteAll();
        ASSERT_EQ(c.glyphs.size(), 3u) << vertical;
        for (size_t i = 0; i < c.glyphs.size(); ++i)
            EXPECT_GT(c.glyphs[i].points, 0) << vertical << " glyph " << i;
        // The first line's (or column's) box: its length along, from the
        // ascent above the baseline to the descent below it across. The
        // column's baseline lies the ascent inside the box's right edge.
        float l, r, t, b;
        if (vertical) {
            l = box.right - c.firstAscent - c.firstDescent;
            r = box.right;
            t = box.top;
            b = box.top + c.firstLength;
        } else {
            l = box.left;
            r = box.left + c.firstLength;
            t = box.top;
            b = box.top + c.firstAscent + c.firstDescent;
        }
        for (size_t i = 0; i < c.glyphs.size(); ++i) {
            const Bounds &g = c.glyphs[i];
            EXPECT_GE(g.left, l - 1) << vertical << " glyph " << i;
            EXPECT_LE(g.right, r + 1) << vertical << " glyph " << i;
            EXPECT_GE(g.top, t - 1) << vertical << " glyph " << i;
            EXPECT_LE(g.bottom, b + 1) << vertical << " glyph " << i;
        }
        // Along the line (down the column), one glyph after the other.
        for (size_t i = 1; i < c.glyphs.size(); ++i) {
            if (vertical)
                EXPECT_GT(c.glyphs[i].top, c.glyphs[i - 1].top) << "glyph " << i;
            else
                EXPECT_GT(c.glyphs[i].left, c.glyphs[i - 1].left) << "glyph " << i;
        }
        // 一: the face's vertical form turns it, the layout turns it back.
        const Bounds &one = c.glyphs[1];
        EXPECT_GT(one.right - one.left, 3 * (one.bottom - one.top)) << vertical;
    }
    QZGlobal::env = saved;
}

} // namespace

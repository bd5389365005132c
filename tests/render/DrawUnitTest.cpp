// Mesh units drawn through the renderer: a replacement text is drawn in the
// box of the unit's own text and the document comes back byte for byte,
// also when an allocation fails anywhere on the way. This program links the
// framework's own operator new, so that every allocation can fail.
#include "framework/core/BuffArc.h"
#include "framework/core/QZGlobal.h"
#include "framework/render/RenderStroke.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/UnitMesh.h"
#include "tests/support/AllocFailure.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

// Glyphs of a tenth of the height square, advancing half the height.
class SquareFonts : public QZGlobal::Env {
public:
    int selectFont(const char *, int height, bool, int tolerance, bool) override
    {
        current = height;
        return tolerance;
    }
    bool getTextMetrics(TextMetrics *out) override
    {
        out->height = current;
        out->ascent = current * 4 / 5;
        out->descent = current / 5;
        return true;
    }
    void getGlyphOutline(unsigned, TmpPolyPolygon<float> *polygons, float *advance, int) override
    {
        *advance = static_cast<float>(current / 2);
        if (!polygons)
            return;
        TmpPolygon<float> &p = polygons->addPolygon();
        p.closed = 1;
        p.append(TmpPoint<float>(0, -1));
        p.append(TmpPoint<float>(1, -1));
        p.append(TmpPoint<float>(1, 0));
    }
    int current = 0;
};

class GlyphCounter : public RenderStroke {
public:
    GlyphCounter() : RenderStroke(0) {}
    void glyph(void *, const TmpPolyPolygon<float> &o, uint16_t) override
    {
        ++glyphs;
        for (const TmpPolygon<float> &p : o)
            for (const TmpPoint<float> &q : p)
                placed.unite(FloatRect(q.x, q.y, q.x, q.y));
    }
    void lineMetrics(void *, int, const FloatRect &box, float, float, float, float, float) override { lastBox = box; }
    int glyphs = 0;
    FloatRect lastBox;
    FloatRect placed; // every glyph point
};

std::string savedBytes(Basis &doc)
{
    BuffArc a;
    doc.save(a);
    return std::string(reinterpret_cast<const char *>(a.data()), static_cast<size_t>(a.size()));
}

UnitMesh *firstTextMesh(Basis &doc)
{
    for (Base *o = doc.oldest(); o; o = doc.newerThan(o))
        if (o->kind() == KindUnitMesh) {
            auto *m = static_cast<UnitMesh *>(o);
            if (m->attr(0) && m->attr(0)->kind() == KindAttrString)
                return m;
        }
    return nullptr;
}

class DrawUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = QZGlobal::env;
        QZGlobal::env = &fonts;
        const std::string file = QZTest::readFileBytes(QZTest::fixturePath("stroke/text_mesh_resaved.fstroke"));
        ASSERT_FALSE(file.empty());
        BuffArc a;
        a.write(file.data(), static_cast<int>(file.size()));
        a.seek(0);
        doc.reset(new Basis(a, nullptr));
        unit = firstTextMesh(*doc);
        ASSERT_NE(unit, nullptr);
        text = static_cast<AttrString *>(unit->attr(0));
        ASSERT_EQ(text->mode, 0);
    }
    void TearDown() override
    {
        doc.reset();
        QZGlobal::env = saved;
    }

    SquareFonts fonts;
    QZGlobal::Env *saved = nullptr;
    std::unique_ptr<Basis> doc;
    UnitMesh *unit = nullptr;
    AttrString *text = nullptr;
};

} // namespace

TEST_F(DrawUnit, AReplacementTextIsDrawnInTheOwnTextsBoxAndTheDocumentComesBack)
{
    text->sourceText = String("WXYZ12345");
    float w = 0, h = 0;
    ASSERT_TRUE(text->contentSize(w, h));
    const std::string before = savedBytes(*doc);

    GlyphCounter r;
    r.drawUnit(*unit, text, nullptr, nullptr, 0);
    EXPECT_EQ(r.glyphs, 9);
    EXPECT_EQ(r.lastBox.left, 0);
    EXPECT_EQ(r.lastBox.right, w);
    EXPECT_EQ(r.lastBox.bottom, h);
    EXPECT_EQ(unit->attr(0), text);
    EXPECT_EQ(doc->notifyViews, 1);
    EXPECT_EQ(r.meshGrid, nullptr);
    EXPECT_EQ(r.meshQuad, nullptr);
    EXPECT_EQ(savedBytes(*doc), before);

    // Without a replacement the unit's own characters are drawn, as the
    // plain layout draws them.
    text->sourceText = String();
    GlyphCounter plain, direct;
    plain.drawUnit(*unit, text, nullptr, nullptr, 0);
    direct.layoutText(FloatRect(0, 0, w, h), text, nullptr, nullptr, 0, true);
    EXPECT_EQ(plain.glyphs, direct.glyphs);

    // No attribute: only the current unit is noted.
    GlyphCounter none;
    none.drawUnit(*unit, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(none.currentUnit, unit);
    EXPECT_EQ(none.glyphs, 0);
}

TEST_F(DrawUnit, FlowedTextIsPouredIntoTheUnitsOutline)
{
    // Flowed, the text is not mapped through the mesh: it is laid out in
    // lines inside the unit's own outline, so every glyph lies within it.
    text->mode = 1;
    GlyphCounter r;
    r.drawUnit(*unit, text, nullptr, nullptr, 0);
    EXPECT_GT(r.glyphs, 0);
    FloatRect b;
    unit->bounds(b);
    ASSERT_TRUE(r.placed.isValid());
    EXPECT_GE(r.placed.left, b.left - 1);
    EXPECT_GE(r.placed.top, b.top - 1);
    EXPECT_LE(r.placed.right, b.right + 1);
    EXPECT_LE(r.placed.bottom, b.bottom + 1);
    EXPECT_EQ(doc->notifyViews, 1);
    text->mode = 0;
}

TEST_F(DrawUnit, AFailureAnywhereLeavesTheDocumentAsItWas)
{
    text->sourceText = String("WXYZ12345");
    float w = 0, h = 0;
    ASSERT_TRUE(text->contentSize(w, h));
    const std::string before = savedBytes(*doc);
    int glyphs = 0;
    const int runs = QZTest::sweepAllocations(
        [&] {
            GlyphCounter r;
            r.drawUnit(*unit, text, nullptr, nullptr, 0);
            glyphs = r.glyphs;
        },
        [&](bool) {
            ASSERT_EQ(unit->attr(0), text);
            ASSERT_EQ(doc->notifyViews, 1);
            ASSERT_EQ(savedBytes(*doc), before);
        });
    EXPECT_GT(runs, 10);
    EXPECT_EQ(glyphs, 9);
}

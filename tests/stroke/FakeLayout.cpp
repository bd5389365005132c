// The rasterizer's text layout, faked: it reports FakeLayout::lines
// through lineMetrics. Linked as an object, it stands in for the
// rasterizer's LayoutText.cpp, which the linker then never takes.
#include "tests/stroke/FakeLayout.h"

#include "framework/render/RenderStroke.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/Base.h"

namespace StrokeTest {

std::vector<FakeLine> FakeLayout::lines;
int FakeLayout::calls = 0;
bool FakeLayout::lastDraw = true;
bool FakeLayout::lastBoxEmpty = false;

} // namespace StrokeTest

namespace QZ {
namespace FStroke {

void RenderStroke::layoutText(const FloatRect &box, const Attr *attribute, void *context, const TmpPoint<float> *, int,
                              bool draw)
{
    using StrokeTest::FakeLayout;
    if (!attribute || attribute->kind() != KindAttrString)
        return;
    ++FakeLayout::calls;
    FakeLayout::lastDraw = draw;
    FakeLayout::lastBoxEmpty = box.left == 0 && box.top == 0 && box.right == 0 && box.bottom == 0;
    int i = 0;
    for (const StrokeTest::FakeLine &l : FakeLayout::lines)
        lineMetrics(context, i++, box, l.length, l.size, l.leading, l.ascent, l.descent);
}

} // namespace FStroke
} // namespace QZ

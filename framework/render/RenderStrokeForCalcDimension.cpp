// Measuring a text through the rasterizer's layout. Programs that link the
// rasterizer take this file (its link options name the symbol at the end),
// which installs the measurer of the string attribute; programs without it
// still link the vector model.
#include "framework/render/RenderStrokeForCalcDimension.h"

#include "framework/stroke/AttrString.h"

#include <algorithm>

namespace QZ {

void RenderStrokeForCalcDimension::lineMetrics(void *, int, const FloatRect &, float lineLength, float,
                                               float maxLeading, float maxAscent, float maxDescent)
{
    maxLength = std::max(maxLength, lineLength);
    lastAdvance = maxAscent + maxLeading;
    lastExtent = maxAscent + maxDescent;
    advanceSum += lastAdvance;
}

namespace {

// Horizontal extent; the attribute swaps it for vertical text.
void measureLayout(FStroke::AttrString &text, float &width, float &height)
{
    RenderStrokeForCalcDimension target;
    target.layoutText(FloatRect(0, 0, 0, 0), &text, nullptr, nullptr, 0, false);
    width = target.width();
    height = target.height();
}

bool install()
{
    FStroke::AttrString::layoutMeasure = measureLayout;
    return true;
}

const bool installed = install();

} // namespace

} // namespace QZ

extern "C" const bool qz_stroke_text_measure = QZ::installed;

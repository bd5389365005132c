#pragma once
#include "framework/render/RenderStroke.h"

namespace QZ {

// The measuring target of a text's content size: draws nothing and keeps
// what the layout reports of each line.
class RenderStrokeForCalcDimension : public FStroke::RenderStroke {
public:
    RenderStrokeForCalcDimension() : RenderStroke(0) {}

    // A line's advance to the next line is its ascent and leading; its
    // extent below the line top is its ascent and descent.
    void lineMetrics(void *context, int lineIndex, const FloatRect &textBox, float lineLength, float maxSize,
                     float maxLeading, float maxAscent, float maxDescent) override;

    // The longest line.
    float width() const { return maxLength; }
    // Every advance but the last line's, and that line's extent.
    float height() const { return advanceSum - lastAdvance + lastExtent; }

    float maxLength = 0;
    float advanceSum = 0;
    float lastAdvance = 0;
    float lastExtent = 0;
};

} // namespace QZ

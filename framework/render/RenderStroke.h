#pragma once
#include "framework/core/Point.h"
#include "framework/core/Rect.h"

namespace QZ {
namespace FStroke {

class Attr;

// The drawing-callback interface of the vector and text rasterizer, and the
// base of its drawing targets. The rasterizer defines it; declared here is
// the part the vector model's measuring target uses.
class RenderStroke {
public:
    explicit RenderStroke(int flags);
    virtual ~RenderStroke();
    RenderStroke(const RenderStroke &) = delete;
    RenderStroke &operator=(const RenderStroke &) = delete;

    // Called once for every laid-out line, also when only measuring: its
    // length along the writing axis, the largest size, leading, ascent and
    // descent of its characters. The base does nothing.
    virtual void lineMetrics(void *context, int lineIndex, const FloatRect &textBox, float lineLength,
                             float maxSize, float maxLeading, float maxAscent, float maxDescent);

    // Lays a string attribute (kind 514; anything else is ignored) out in
    // textBox and calls the line and glyph slots; with draw false only
    // lineMetrics. offset may be none.
    void layoutText(const FloatRect &textBox, const Attr *attribute, void *context, const TmpPoint<float> *offset,
                    int outlineMode, bool draw);
};

} // namespace FStroke
} // namespace QZ

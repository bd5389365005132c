// The base of the render interface, as the rasterizer's library gives it:
// the stroke tests link no rasterizer.
#include "framework/render/RenderStroke.h"

namespace QZ {
namespace FStroke {

RenderStroke::RenderStroke(int) {}
RenderStroke::~RenderStroke() = default;
void RenderStroke::lineMetrics(void *, int, const FloatRect &, float, float, float, float, float) {}

} // namespace FStroke
} // namespace QZ

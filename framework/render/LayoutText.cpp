// The layout entry of string attributes. Alone in its file, so that tests of
// the vector model can link a fake layout in its place.
#include "framework/render/RenderStroke.h"

#include "framework/stroke/AttrString.h"
#include "framework/stroke/Base.h"

namespace QZ {
namespace FStroke {

void RenderStroke::layoutText(const FloatRect &textBox, const Attr *attribute, void *context,
                              const TmpPoint<float> *offset, int outlineMode, bool draw)
{
    if (!attribute || attribute->kind() != KindAttrString)
        return;
    const auto *text = static_cast<const AttrString *>(attribute);
    layoutRuns(textBox, text->runs, text->alignment, text->isVertical(), context, offset, outlineMode, draw);
}

} // namespace FStroke
} // namespace QZ

#pragma once
// What the line layout and the flowed layout share: the run state kept as
// one chip that every character copies, and the setters sent per chip.
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/String.h"
#include "framework/render/LayoutChip.h"

#include <cstdint>

namespace QZ {
namespace FStroke {

class Fat;
class RenderStroke;

namespace textlayout {

extern const char kDefaultFace[];

void clearChips(Array<LayoutChip> &chips);
// The face as the font service takes it: "@" first selects the vertical
// form of a Japanese face.
String faceFor(const char *name, bool vertical);
bool sameFace(const char *a, const char *b);

// The run state of every item but text and alignment: a face is appended
// to faces and pointed at. fontChanged is set where the font must be
// selected again. alignment is the attribute's (3 spaces its characters
// itself, so character spacing is not taken).
void applyRunItem(LayoutChip &state, const Fat &item, Array<String> &faces, bool vertical, int alignment,
                  bool &fontChanged);

// The last font selection of a line or stretch.
struct FontSelection {
    const char *face = nullptr;
    float size = 0;
    uint8_t italic = 0;
    bool selected = false;
};

// The setters for chip c after p (none for the first of its line): each on
// a change. An underline opened here starts at `at` moved by maxDescent
// across the line. shadow is the offset handed to the shadow setter.
void sendChipSetters(RenderStroke &r, void *context, const LayoutChip &c, const LayoutChip *p,
                     const FontSelection &selection, bool vertical, const TmpPoint<float> &at, float maxDescent,
                     const TmpPoint<float> &shadow);
// Selects the chip's font at size x scale (truncated) when face, size or
// italic differ from the selection.
void selectChipFont(const LayoutChip &c, FontSelection &selection, float scale);

} // namespace textlayout
} // namespace FStroke
} // namespace QZ

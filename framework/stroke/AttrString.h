#pragma once
#include "framework/core/AlignedBuf.h"
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/TextChip.h"

namespace QZ {
namespace FStroke {

class Fat;
class TextAttrSet;
class Unit;

// Text (kind 514): a list of text-run items carrying the characters and
// their attributes, with the alignment, writing direction and mode of the
// whole text. Laid along a bezier path or warped through a mesh unit.
class AttrString : public Attr {
public:
    // Justified along the available length.
    static constexpr int32_t kJustified = 3;

    // No runs; alignment and direction 0, layout words 0, cache word -1.
    AttrString();
    // Common record, attribute record and the string data. Wrong markers,
    // and counts or lengths beyond what their block holds, throw ErrBadData;
    // items of unknown kinds are dropped.
    AttrString(ARCBase &archive, Basis *owner);
    ~AttrString() override;

    int32_t kind() const override { return KindAttrString; }
    bool isString() const override { return true; }
    // Always the long form of the packed word.
    void saveData(ARCBase &archive) override;
    // Clones of the runs and copies of every field but the cache word (-1).
    Attr *cloneAttr() const override;
    // A clone followed by clones of other's runs; none when other is no text.
    Attr *concatenated(Attr *other) override;
    // None when both scale magnitudes are 1 and angle is 0.
    Attr *transformed(float angle, float scaleX, float scaleY, const float *rest, bool scaleSizes) override;
    // The text's extent through the rasterizer's layout (the content size
    // is the layout size, getLayoutSize, of the rasterizer's side).
    bool computeContentSize() override;
    FloatRect decoratedBounds(const FloatRect &rect) override;
    // The flattened path, its overflow by a longer text, grown by 1.5 times
    // the largest size.
    FloatRect paintBounds(const TmpPolyPolygon<float> &curves) override;

    // One record per character, each with the attributes in force there.
    void toChips(TextChipArray &chips) const;
    // The attributes common to the whole text, as seen from unit (none: a
    // unit of no text kind).
    void textAttrSet(TextAttrSet &set, const Unit *unit) const;
    // Applies set to the whole text; a text given (code page 932) replaces
    // the characters. With checkFonts, a face without Japanese glyphs for a
    // text that needs them becomes "ＭＳ Ｐ明朝" and fontReplaced (may be
    // none) is set to 1. Changes this attribute: call it on a fresh clone.
    void applyTextAttr(const TextAttrSet &set, const char *text, bool checkFonts, uint8_t *fontReplaced);
    // Appends the characters as code page 932 bytes; returns the run count.
    int plainText(String &out) const;
    // One-line measure (the rasterizer's measureAlongPath): every output
    // may be none. Returns the number of characters.
    int measureRuns(float *totalAdvance, float *maxSize, float *advanceSum, float *maxHeight,
                    float *maxAscent) const;

    // A caption file: the attribute it holds, or none when its header says
    // it holds no caption. Damaged data throws ErrBadData.
    static AttrString *readCaption(ARCBase &archive);

    // The measurer of the content size, installed with the rasterizer (the
    // vector model cannot name it); without one every text measures 0 x 0.
    using LayoutMeasure = void (*)(AttrString &text, float &width, float &height);
    static LayoutMeasure layoutMeasure;

    Array<Fat *> runs;
    int32_t alignment;
    int32_t direction;
    int32_t layoutWord1;
    int32_t layoutWord2;
    int32_t cacheWord;
    String sourceText;
    AlignedBuf extraData;
    int32_t mode;

    bool isVertical() const { return direction >= 3 && direction <= 5; }

private:
    void readData(ARCBase &archive);
    void deleteRuns();
};

} // namespace FStroke
} // namespace QZ

// The host tree has no fonts: characters measure by the font's height, a
// single-byte one half of it, a double-byte one all of it; the ascent is
// three quarters of the height.
#include "mail/editor/TextMeasure.h"

namespace {

class FixedMeasure : public TextMeasure {
public:
    void selectFont(const FHText::Attr::FontSpec &font) override { height_ = font.height; }
    void metrics(int *ascent, int *descent, int *averageWidth) override
    {
        *ascent = height_ * 3 / 4;
        *descent = height_ - height_ * 3 / 4;
        *averageWidth = height_ / 2;
    }
    bool advance(unsigned code, int *width) override
    {
        *width = code > 255 ? height_ : height_ / 2;
        return true;
    }

private:
    int height_ = 16;
};

} // namespace

TextMeasure *defaultTextMeasure()
{
    static FixedMeasure measure;
    return &measure;
}

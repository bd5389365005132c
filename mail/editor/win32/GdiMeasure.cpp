// The line layout's measure on GDI: the fonts of attributes in a memory
// device context, text metrics and GGO_METRICS cell advances.
#include "mail/editor/TextMeasure.h"

#include "mail/editor/win32/EditorFont.h"

#include <windows.h>

#include <cstring>

namespace {

// Holds one memory DC with the font last selected. selectFont has to come first: until then
// metrics gives zeros and advance gives false.
class GdiMeasure : public TextMeasure {
public:
    ~GdiMeasure() override
    {
        if (dc_) {
            ::SelectObject(dc_, old_);
            ::DeleteDC(dc_);
        }
        if (font_)
            ::DeleteObject(font_);
    }

    void selectFont(const FHText::Attr::FontSpec &spec) override
    {
        // The DC is made on first use and kept, with its initial font remembered for failures and
        // for the destructor.
        if (!dc_) {
            dc_ = ::CreateCompatibleDC(nullptr);
            old_ = ::GetCurrentObject(dc_, OBJ_FONT);
        }
        HFONT f = createEditorFont(spec);
        ::SelectObject(dc_, f ? f : old_);
        if (font_)
            ::DeleteObject(font_);
        font_ = f;
    }

    void metrics(int *ascent, int *descent, int *averageWidth) override
    {
        TEXTMETRICA tm;
        if (!dc_ || !::GetTextMetricsA(dc_, &tm)) {
            *ascent = *descent = *averageWidth = 0;
            return;
        }
        *ascent = tm.tmAscent;
        *descent = tm.tmDescent;
        *averageWidth = tm.tmAveCharWidth;
    }

    bool advance(unsigned code, int *width) override
    {
        if (!dc_)
            return false;
        // GetGlyphOutline requires a matrix; whole parts of 1 on the diagonal and zeros elsewhere
        // leave the glyph unscaled.
        MAT2 identity;
        std::memset(&identity, 0, sizeof identity);
        identity.eM11.value = 1;
        identity.eM22.value = 1;
        GLYPHMETRICS gm;
        // Asks for metrics without an outline, so no buffer is passed; on failure the caller's
        // width is left unchanged.
        if (::GetGlyphOutlineA(dc_, code, GGO_METRICS, &gm, 0, nullptr, &identity) == GDI_ERROR)
            return false;
        *width = gm.gmCellIncX;
        return true;
    }

private:
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
    HFONT font_ = nullptr;
};

} // namespace

// One shared instance, so a font selected by one caller stays selected for the next.
TextMeasure *defaultTextMeasure()
{
    static GdiMeasure measure;
    return &measure;
}

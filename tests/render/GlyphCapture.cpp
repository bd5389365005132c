// Writes the flattened outlines of a hundred Japanese characters of the
// Mincho face at 40 pixels, as the Windows font service gives them under
// Wine, for the rasterizer's benchmark (bench/render/glyphs40.txt):
//   glyph <code> <advance> <polygons>
//   poly <points> x y x y ...
#include "framework/core/QZGlobal.h"
#include "framework/winenv/WGlobalEnv.h"

#include <cstdio>

using namespace QZ;

int main()
{
    WGlobalEnv env;
    QZGlobal::env = &env;
    // One hundred characters: kana, kanji and a few Latin letters.
    static const char text[] = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
                               "アイウエオカキクケコ写真季節春夏秋冬山川海空花鳥風月雪雨雲光影色紙旅思出家族友"
                               "ABCDEFGHIJKLMNO";
    QZGlobal::selectFont("ＭＳ 明朝", 40, false, 3, false);
    int n = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p && n < 100; ++n) {
        unsigned code = *p++;
        if ((code >= 0x81 && code <= 0x9f) || (code >= 0xe0 && code <= 0xfc))
            code = code << 8 | *p++;
        TmpPolyPolygon<float> outline;
        float advance = 0;
        QZGlobal::getGlyphOutline(code, &outline, &advance, 0);
        std::printf("glyph %u %.3f %d\n", code, advance, outline.count);
        for (int i = 0; i < outline.count; ++i) {
            const TmpPolygon<float> &poly = outline.items[i];
            std::printf("poly %d", poly.count);
            for (int k = 0; k < poly.count; ++k)
                std::printf(" %.2f %.2f", poly.items[k].x, poly.items[k].y);
            std::printf("\n");
        }
    }
    QZGlobal::env = nullptr;
    return n == 100 ? 0 : 1;
}

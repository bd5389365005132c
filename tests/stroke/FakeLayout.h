#pragma once
// The rasterizer's text layout as the stroke tests see it: a fake that
// reports the lines set here, and a font service with fixed metrics.
#include "framework/core/Polygon.h"
#include "framework/core/QZGlobal.h"

#include <set>
#include <string>
#include <vector>

namespace QZ {
namespace FStroke {
class Attr;
}
} // namespace QZ

namespace StrokeTest {

// One line as the layout reports it.
struct FakeLine {
    float length, size, leading, ascent, descent;
};

// The fake layoutText reports these lines for every text it is given and
// notes how it was called.
struct FakeLayout {
    static std::vector<FakeLine> lines;
    static int calls;
    static bool lastDraw;
    static bool lastBoxEmpty;
};

// Advances: 10 for a single-byte code, 20 for a double-byte one. Metrics:
// height size + 4, ascent size, descent 4. Faces in `japanese` (and those
// starting with a double-byte character) report character set 128.
class FakeFonts : public QZ::QZGlobal::Env {
public:
    int selectFont(const char *face, int height, bool italic, int mode, bool) override
    {
        faces.push_back(face ? face : "");
        size = height;
        lastItalic = italic;
        lastMode = mode;
        return 1;
    }
    bool getTextMetrics(QZ::TextMetrics *out) override
    {
        out->height = size + 4;
        out->ascent = size;
        out->descent = 4;
        return true;
    }
    void getGlyphOutline(unsigned code, QZ::TmpPolyPolygon<float> *, float *advance, int) override
    {
        *advance = code >= 256 ? 20.0f : 10.0f;
    }
    bool isJapaneseFont(const char *face) override
    {
        asked.push_back(face ? face : "");
        return face && (japanese.count(face) || static_cast<unsigned char>(face[0]) >= 0x81);
    }

    std::vector<std::string> faces;
    std::vector<std::string> asked;
    std::set<std::string> japanese;
    int size = 0;
    bool lastItalic = false;
    int lastMode = 0;
};

// Installs a FakeFonts for the life of the object.
class FontScope {
public:
    FontScope() : saved(QZ::QZGlobal::env) { QZ::QZGlobal::env = &fonts; }
    ~FontScope() { QZ::QZGlobal::env = saved; }
    FakeFonts fonts;

private:
    QZ::QZGlobal::Env *saved;
};

} // namespace StrokeTest

#pragma once
// A deterministic font service for the layout tests.
#include "framework/core/QZGlobal.h"
#include "framework/core/Polygon.h"

#include <string>
#include <vector>

namespace RenderTest {

// Fonts whose ascent is 4/5 and descent 1/5 of the pixel height; a glyph's
// advance is the height / 2 plus its code's low three bits, and its outline
// one rectangle from (1, -ascent) to (advance - 1, 0) on the baseline.
class FakeFonts : public QZ::QZGlobal::Env {
public:
    int selectFont(const char *face, int height, bool italic, int tolerance, bool) override
    {
        selections.push_back(std::string(face) + "/" + std::to_string(height) + "/" + (italic ? "i" : "-") + "/" +
                             std::to_string(tolerance));
        current = height;
        return tolerance;
    }
    bool getTextMetrics(QZ::TextMetrics *out) override
    {
        out->height = current;
        out->ascent = current * 4 / 5;
        out->descent = current / 5;
        return true;
    }
    void getGlyphOutline(unsigned code, QZ::TmpPolyPolygon<float> *polygons, float *advance, int) override
    {
        const float a = static_cast<float>(current / 2 + static_cast<int>(code & 7));
        *advance = a;
        if (!polygons)
            return;
        const float asc = static_cast<float>(current * 4 / 5);
        QZ::TmpPolygon<float> &p = polygons->addPolygon();
        p.closed = 1;
        p.append(QZ::TmpPoint<float>(1, -asc));
        p.append(QZ::TmpPoint<float>(a - 1, -asc));
        p.append(QZ::TmpPoint<float>(a - 1, 0));
        p.append(QZ::TmpPoint<float>(1, 0));
    }
    std::vector<std::string> selections;
    int current = 0;
};

} // namespace RenderTest

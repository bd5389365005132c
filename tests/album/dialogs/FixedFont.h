#pragma once
// A font service of fixed metrics for the character editor's tests and
// benchmark: single bytes advance 10, double-byte codes 20; a font of pixel
// size p is p high with a descent of 6. It keeps the messages shown and
// answers a clock of the caller's.
#include "framework/core/QZGlobal.h"

#include <string>
#include <vector>

namespace QZTest {

class FixedFont : public QZ::QZGlobal::Env {
public:
    int selectFont(const char *, int height, bool, int mode, bool) override
    {
        pixels = height;
        return mode;
    }
    bool getGlyphBitmap(int code, QZ::AlignedBuf *, int *, int *, int *, int[2], int *advance) override
    {
        *advance = code >= 256 ? 20 : 10;
        return true;
    }
    bool getTextMetrics(QZ::TextMetrics *out) override
    {
        out->height = pixels;
        out->ascent = pixels - 6;
        out->descent = 6;
        return true;
    }
    void showMessage(const char *text) override { messages.push_back(text); }
    uint32_t tickCount() override { return tick; }

    int pixels = 0;
    uint32_t tick = 1000;
    std::vector<std::string> messages;
};

} // namespace QZTest

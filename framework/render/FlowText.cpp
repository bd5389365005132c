#include "framework/render/FlowText.h"

#include <cmath>

namespace QZ {
namespace FStroke {

namespace {

// Code page 932: the full stop, hyphen and closing parenthesis, then closing
// brackets, the long vowel mark, dashes, the ideographic comma and full stop
// and the small kana.
const char kNoLineStart[] = ".-)"
                            "\x81\x76\x81\x5b\x81\x7c\x81\x41\x81\x42\x81\x6e\x81\x78\x81\x7a\x81\x6a"
                            "\x82\xc1\x83\x62\x82\xe1\x82\xe3\x82\xe5\x83\x83\x83\x85\x83\x87";

bool isLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc); }

constexpr uint8_t kInside = 240;

} // namespace

bool isNoLineStartChar(uint16_t code)
{
    const auto *p = reinterpret_cast<const uint8_t *>(kNoLineStart);
    while (*p) {
        uint16_t c = *p++;
        if (isLeadByte(static_cast<uint8_t>(c)) && *p)
            c = static_cast<uint16_t>(c << 8 | *p++);
        if (c == code)
            return true;
    }
    return false;
}

void findFreeSpans(Array<FreeSpan> &spans, float posX, float posY, float band, bool vertical,
                   const FloatRect &shapeBox, const uint8_t *maskBytes, int size)
{
    spans.removeAll();
    const float w = std::fabs(shapeBox.right - shapeBox.left) + 1, h = std::fabs(shapeBox.bottom - shapeBox.top) + 1;
    if (w <= 0 || h <= 0 || !maskBytes || size <= 0)
        return;
    const float n = static_cast<float>(size);
    int from, to, start;
    float along; // W or H, the extent the stretches run along
    if (vertical) {
        from = static_cast<int>(n * (posX - band) / w);
        to = static_cast<int>(n * posX / w);
        start = static_cast<int>(n * posY / h);
        along = h;
    } else {
        from = static_cast<int>(n * posY / h);
        to = static_cast<int>(n * (posY + band) / h);
        start = static_cast<int>(n * posX / w);
        along = w;
    }
    if (start >= size || from < 0 || to >= size)
        return;
    if (start < 0)
        start = 0;
    // A stretch position is free when the band's bytes there are all inside.
    auto isFree = [&](int at) {
        for (int k = from; k <= to; ++k) {
            const uint8_t b = vertical ? maskBytes[at * size + k] : maskBytes[k * size + at];
            if (b < kInside)
                return false;
        }
        return true;
    };
    int open = -1;
    for (int at = start; at < size; ++at) {
        const bool free = isFree(at);
        if (free && open < 0)
            open = at;
        // The last position closes a run in any case, without counting.
        if (open >= 0 && (!free || at == size - 1)) {
            FreeSpan s{};
            const float a = along * static_cast<float>(open) / n;
            s.length = along * static_cast<float>(at - open) / n;
            s.x = vertical ? posX : a;
            s.y = vertical ? a : posY;
            spans.append(s);
            open = -1;
        }
    }
}

} // namespace FStroke
} // namespace QZ

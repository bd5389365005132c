/*
 * Sizes thumbnails, converts units of measure and handles unit tags. Building and recognising a
 * tag share one table, so a new kind needs only a row there to work both ways.
 */
#include "album/model/AlbumHelpers.h"

#include "framework/bitmap/files/QZB.h"
#include "framework/core/LittleEndian.h"

#include <cstring>

namespace {

struct TagName {
    uint32_t kind;
    // Four characters and the terminator; the padding spaces count in comparisons.
    char text[5];
};
constexpr TagName kTagNames[] = {
    {kTagImage, "BI  "}, {kTagPhoto, "BP  "}, {kTagLogo, "BL  "}, {kTagEmptyCell, "BC  "}, {kTagText, "SP  "},
};

} // namespace

void partsThumbnailSize(int width, int height, int &thumbWidth, int &thumbHeight)
{
    QZ::QZB::thumbnailSize(width, height, thumbWidth, thumbHeight);
}

uint32_t getUnitTagKind(const uint8_t *buffer, int size)
{
    // Too short for a tag gives kTagNone, while four unknown characters give kTagForeign.
    if (!buffer || size <= 3)
        return kTagNone;
    for (const TagName &t : kTagNames)
        if (!std::memcmp(buffer, t.text, 4))
            return t.kind;
    return kTagForeign;
}

uint32_t readTagId(const uint8_t *buffer, int size)
{
    if (!buffer || size <= 7)
        return 0;
    // Bytes 00 00 01 02 give 258. The kind is not checked here.
    return (uint32_t(buffer[4]) << 24) | (uint32_t(buffer[5]) << 16) | (uint32_t(buffer[6]) << 8) | buffer[7];
}

int buildUnitTag(uint32_t kind, uint32_t id, const uint8_t *payload, int length, uint8_t *out)
{
    const char *text = nullptr;
    for (const TagName &t : kTagNames)
        if (t.kind == kind)
            text = t.text;
    if (!text)
        return 0;
    // Without a payload the block is the 12-byte header alone.
    const int n = payload && length > 0 ? length : 0;
    std::memcpy(out, text, 4);
    // The id goes high byte first, the length low byte first: id 258 is 00 00 01 02, length 5 is
    // 05 00 00 00.
    out[4] = uint8_t(id >> 24);
    out[5] = uint8_t(id >> 16);
    out[6] = uint8_t(id >> 8);
    out[7] = uint8_t(id);
    QZ::LE::put32(out + 8, static_cast<uint32_t>(n));
    if (n)
        std::memcpy(out + 12, payload, n);
    return 12 + n;
}

// 0.03937008 is 1 / 25.4, so 25.4 mm at 300 dots per inch gives 300 pixels.
float millimetresToPixels(float millimetres, float dotsPerInch) { return millimetres * dotsPerInch * 0.03937008f; }

float pixelsToMillimetres(float pixels, float dotsPerInch) { return pixels * 25.4f / dotsPerInch; }

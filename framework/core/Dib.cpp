/*
 * Converts between device-independent bitmap blocks and plain rows of samples, with small helpers
 * for resolution and size. Decoding runs in the order of the block: readDibHeader fills the
 * description, then masks, colour table and pixel area are checked while one offset moves past
 * each. Only after these checks do rows go to the sink, top row first. Nothing is kept between
 * calls.
 */
#include "framework/core/Dib.h"

#include "framework/core/LittleEndian.h"

#include <cstring>
#include <vector>

namespace QZ {

int32_t dibPixelsPerMetre(float dpi)
{
    // A float outside int range has no defined conversion, so it counts as 0, and so does a NaN,
    // which fails both comparisons. Both then give 2834.
    const int whole = dpi < 2147483520.0f && dpi > -2147483520.0f ? static_cast<int>(dpi) : 0;
    if (whole < 1)
        return 2834;
    // The factor lies just under 2834 / 72, so 72 dpi comes to 2833.99997 and is written as 2833.
    const long double ppm = static_cast<long double>(whole) * static_cast<long double>(39.36111068725586f);
    return ppm < 2147483647.0L ? static_cast<int32_t>(ppm) : 2147483647;
}

int dibInfoDpi(int32_t pixelsPerMetre)
{
    // The sum is made in long double because 72 times a large int32 would overflow. For 2834 it is
    // 204084 times the factor, about 72.01, so 72.
    const long double v = (static_cast<long double>(pixelsPerMetre) * 72 + 36) *
                          static_cast<long double>(0.0003528581582941115f);
    return static_cast<int>(v);
}

int dibPasteResolution(int32_t pixelsPerMetre)
{
    return static_cast<int>(static_cast<long double>(pixelsPerMetre) *
                            static_cast<long double>(0.02540578693151474f));
}

bool dibSizeAllowed(int width, int height)
{
    // Computed in 64 bits, since 3 * width alone can pass the int range. The limit itself is
    // refused: at width 2048 a row takes 6144 bytes, so 2719 rows pass and 2720, exactly 0xFF0000
    // bytes, do not.
    const int64_t bytes = static_cast<int64_t>((3 * static_cast<int64_t>(width) + 3) / 4) * height * 4;
    return bytes < 0xFF0000;
}

void writeDibHeader24(uint8_t *out, int width, int height, int32_t pixelsPerMetre)
{
    // Bytes 32 to 39 are not written below and stay zero, which declares no colour table.
    std::memset(out, 0, 40);
    LE::put32(out, 40);
    LE::put32(out + 4, static_cast<uint32_t>(width));
    // A positive height marks the rows as bottom-up.
    LE::put32(out + 8, static_cast<uint32_t>(height));
    LE::put16(out + 12, 1);
    LE::put16(out + 14, 24);
    LE::put32(out + 16, 0);
    // The product is made in int, so positive sizes should have passed dibSizeAllowed first.
    LE::put32(out + 20, static_cast<uint32_t>(dibRowBytes24(width) * height));
    LE::put32(out + 24, static_cast<uint32_t>(pixelsPerMetre));
    LE::put32(out + 28, static_cast<uint32_t>(pixelsPerMetre));
}

namespace {

constexpr int kBiRgb = 0, kBiBitfields = 3;

int32_t s32(const uint8_t *p) { return static_cast<int32_t>(LE::get32(p)); }

// One channel mask: its shift, its run of set bits, and its 8-bit
// expansion of a channel value.
struct Channel {
    uint32_t mask;
    int shift, width;

    // Strips the zeros below the run, then counts the ones; bits left over mean a second run.
    // 0x03E0 gives shift 5 and width 5, while 0x0500 is refused. value() may be used only after
    // this returned true, as shift and width are otherwise unset.
    bool set(uint32_t m, int pixelBits)
    {
        mask = m;
        // A zero mask must leave here, or the loop below would not end. The test of pixelBits
        // avoids an undefined shift by 32.
        if (m == 0 || (pixelBits < 32 && (m >> pixelBits) != 0))
            return false;
        shift = 0;
        while (!(m & 1)) {
            m >>= 1;
            ++shift;
        }
        width = 0;
        while (m & 1) {
            m >>= 1;
            ++width;
        }
        return m == 0 && width <= 8;
    }
    uint8_t value(uint32_t pixel) const
    {
        const uint32_t v = (pixel & mask) >> shift;
        // The top bits are repeated in the gap below, so full scale reaches 255: for width 5, 31
        // gives 248 | 7 = 255 and 16 gives 128 | 4 = 132. Below width 4 the second shift would be
        // negative.
        if (width >= 4)
            return static_cast<uint8_t>((v << (8 - width)) | (v >> (2 * width - 8)));
        // Narrow channels: the value spread over 0..255.
        return static_cast<uint8_t>(v * 255 / ((1u << width) - 1));
    }
};

} // namespace

DibResult readDibHeader(const uint8_t *block, size_t size, DibInfo &info)
{
    // Clearing first leaves zero in fields the core header lacks, such as the resolution. After a
    // refusal info may be partly filled.
    std::memset(&info, 0, sizeof info);
    if (!block || size < 4)
        return DibResult::Refused;
    const uint32_t hs = LE::get32(block);
    if (hs == 12) {
        if (size < 12)
            return DibResult::Refused;
        info.headerSize = 12;
        // Core sizes are unsigned 16-bit values, so such a block cannot be top-down.
        info.width = LE::get16(block + 4);
        info.height = LE::get16(block + 6);
        info.bitCount = LE::get16(block + 10);
        info.compression = kBiRgb;
        return info.width > 0 && info.height > 0 ? DibResult::Ok : DibResult::Refused;
    }
    if (hs != 40 && hs != 52 && hs != 56 && hs != 64 && hs != 108 && hs != 124)
        return DibResult::Refused;
    if (size < hs)
        return DibResult::Refused;
    info.headerSize = static_cast<int32_t>(hs);
    info.width = s32(block + 4);
    const int32_t h = s32(block + 8);
    info.bitCount = LE::get16(block + 14);
    info.compression = s32(block + 16);
    info.pixelsPerMetreX = s32(block + 24);
    info.pixelsPerMetreY = s32(block + 28);
    // INT32_MIN has no positive counterpart, so negating it below would overflow.
    if (info.width <= 0 || h == 0 || h == INT32_MIN)
        return DibResult::Refused;
    info.topDown = h < 0;
    info.height = h < 0 ? -h : h;
    return DibResult::Ok;
}

DibResult decodeDib(const uint8_t *block, size_t size, DibInfo &info, DibRowSink &sink)
{
    if (readDibHeader(block, size, info) != DibResult::Ok)
        return DibResult::Refused;
    const bool core = info.headerSize == 12;
    const int bits = info.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return DibResult::Refused;
    if (info.compression != kBiRgb && !(info.compression == kBiBitfields && (bits == 16 || bits == 32)))
        return DibResult::Refused;

    // Channel masks: inside the longer headers, else 12 bytes after the
    // 40-byte one (which the pixels then follow).
    size_t pos = static_cast<size_t>(info.headerSize);
    // Uncompressed 16-bit pixels hold five bits per channel, red highest.
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (info.compression == kBiBitfields) {
        if (info.headerSize == 40) {
            // size - pos cannot wrap, because readDibHeader has checked that the whole header
            // fits.
            if (size - pos < 12)
                return DibResult::Refused;
            for (int i = 0; i < 3; ++i)
                masks[i] = LE::get32(block + pos + 4 * i);
            pos += 12;
        } else {
            for (int i = 0; i < 3; ++i)
                masks[i] = LE::get32(block + 40 + 4 * i);
        }
    }
    Channel ch[3];
    if (bits == 16)
        for (int i = 0; i < 3; ++i)
            if (!ch[i].set(masks[i], 16))
                return DibResult::Refused;

    // The colour table.
    uint32_t used = core ? 0 : LE::get32(block + 32);
    // A count of zero means a full table, 16 entries for 4 bits. The next check also keeps the
    // count within the 256 places of info.palette.
    if (used == 0 && bits <= 8)
        used = 1u << bits;
    if (bits <= 8 && used > (1u << bits))
        return DibResult::Refused;
    const size_t entry = core ? 3 : 4;
    // Dividing the space left, rather than multiplying the count, keeps a huge count from
    // overflowing.
    if (used > (size - pos) / entry)
        return DibResult::Refused;
    info.paletteCount = bits <= 8 ? static_cast<int>(used) : 0;
    for (int i = 0; i < info.paletteCount; ++i) {
        const uint8_t *e = block + pos + entry * static_cast<size_t>(i);
        // Entries are stored blue first; the palette holds red first.
        info.palette[i][0] = e[2];
        info.palette[i][1] = e[1];
        info.palette[i][2] = e[0];
    }
    // Above 8 bits a table may still be present; it is skipped but not reported.
    pos += entry * used;
    info.indexed = bits == 8;

    // The pixels: every row must lie inside the block.
    const uint64_t stride = ((static_cast<uint64_t>(bits) * static_cast<uint64_t>(info.width) + 31) / 32) * 4;
    if (stride == 0 || static_cast<uint64_t>(info.height) > (size - pos) / stride)
        return DibResult::Refused;
    const uint8_t *pixels = block + pos;

    const size_t w = static_cast<size_t>(info.width);
    // Indexed rows need one plane, the others three in a row. The buffer is reused for each row,
    // so a sink must copy what it wants to keep.
    std::vector<uint8_t> planes(bits == 8 ? w : 3 * w);
    uint8_t *r = planes.data(), *g = r + (bits == 8 ? 0 : w), *b = g + (bits == 8 ? 0 : w);
    for (int row = 0; row < info.height; ++row) {
        // Row `row` of the image from the top.
        const int stored = info.topDown ? row : info.height - 1 - row;
        const uint8_t *src = pixels + stride * static_cast<uint64_t>(stored);
        switch (bits) {
        case 1:
        case 4:
            for (size_t x = 0; x < w; ++x) {
                unsigned idx;
                // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
                if (bits == 1)
                    idx = (src[x >> 3] >> (7 - (x & 7))) & 1;
                else
                    idx = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4);
                if (idx < used) {
                    r[x] = info.palette[idx][0];
                    g[x] = info.palette[idx][1];
                    b[x] = info.palette[idx][2];
                } else {
                    // Beyond the table: 1 bit gives white for 1, 4 bits a grey.
                    const uint8_t v = bits == 1 ? (idx ? 0xFF : 0) : static_cast<uint8_t>(idx * 17);
                    r[x] = g[x] = b[x] = v;
                }
            }
            break;
        case 8:
            std::memcpy(r, src, w);
            break;
        case 16:
            for (size_t x = 0; x < w; ++x) {
                const uint32_t p = LE::get16(src + 2 * x);
                r[x] = ch[0].value(p);
                g[x] = ch[1].value(p);
                b[x] = ch[2].value(p);
            }
            break;
        default: { // 24 and 32: blue, green, red; the fourth byte ignored
            const size_t step = static_cast<size_t>(bits / 8);
            for (size_t x = 0; x < w; ++x) {
                b[x] = src[step * x];
                g[x] = src[step * x + 1];
                r[x] = src[step * x + 2];
            }
            break;
        }
        }
        if (bits == 8)
            sink.indexRow(row, r);
        else
            sink.rgbRow(row, r, g, b);
    }
    return DibResult::Ok;
}

} // namespace QZ

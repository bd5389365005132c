// BMP: the reader (core and info headers up to V5; 1, 4 and 8 bits with a
// palette, RLE8 and RLE4; 16 and 32 bits with or without bit fields; 24
// bits; bottom-up and top-down) and the writer (24 bits, or 32 bits with an
// alpha mask when the picture has alpha).
#include "platform/imagelib/Codec.h"

#include <algorithm>
#include <cstring>

namespace qzimg {
namespace {

uint16_t u16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
int32_t i32(const uint8_t *p) { return static_cast<int32_t>(u32(p)); }

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

// One channel of a bit-field pixel: its mask, shift and width.
struct Field {
    uint32_t mask = 0;
    int shift = 0, bits = 0;
    void set(uint32_t m)
    {
        // Everything is reset first, so a Field can be set again, as the 16-bit case in parse
        // does. The mask 0x7C00 gives shift 10 and bits 5. An empty mask returns early, since the
        // loop below would never find a set bit.
        mask = m;
        shift = bits = 0;
        if (!m)
            return;
        while (!(m & 1)) {
            m >>= 1;
            ++shift;
        }
        while (m & 1) {
            m >>= 1;
            ++bits;
        }
        // A mask with a gap is taken up to its first gap.
        mask = ((bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1)) << shift;
    }
    uint8_t get(uint32_t px) const
    {
        if (bits == 0)
            return 0; // an empty mask
        const uint32_t v = (px & mask) >> shift;
        // Wide channels keep their top 8 bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
        if (bits >= 8)
            return static_cast<uint8_t>(v >> (bits - 8));
        // Fewer than 8 bits: the bits repeated (5 bits abcde give abcdeabc), so
        // that the largest value is 255.
        uint32_t r = v << (8 - bits);
        // The filled part doubles on each pass. A single set bit starts as 128 and grows to 192,
        // 240 and 255; the 5-bit value 22 starts as 176 and ends after one pass as 181.
        for (int s = bits; s < 8; s *= 2)
            r |= r >> s;
        return static_cast<uint8_t>(r);
    }
};

class BmpDecoder : public Decoder {
public:
    // All checking is done here, so a constructed decoder has a valid header and readRow needs no
    // bounds checks on the pixel data.
    BmpDecoder(const uint8_t *d, size_t n) : d_(d), n_(n) { parse(); }

    // Only the row counter is reset, so the picture can be read again from the top.
    void start() override { next_ = 0; }

    void readRow(uint8_t *out) override
    {
        if (next_ >= outH_)
            fail(ImageLIB::ErrArgument);
        const int32_t y = next_++;
        // Callers get rows top-down. In a bottom-up picture of 10 rows, row 0 is the file's row 9.
        const int32_t fileRow = topDown_ ? y : outH_ - 1 - y;
        // Only RLE pictures fill indices_, and checkSize rules out an empty picture, so a
        // non-empty buffer tells the two kinds apart.
        if (!indices_.empty()) {
            const uint8_t *src = indices_.data() + size_t(fileRow) * size_t(outW_);
            for (int32_t x = 0; x < outW_; ++x)
                putIndex(out + 4 * x, src[x]);
            return;
        }
        const uint8_t *src = d_ + pixOff_ + size_t(fileRow) * stride_;
        switch (bpp_) {
        case 1:
            // The leftmost pixel is the highest bit: pixel 10 is bit 5 of byte 1.
            for (int32_t x = 0; x < outW_; ++x)
                putIndex(out + 4 * x, (src[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            // Even pixels sit in the high half of the byte, odd ones in the low half.
            for (int32_t x = 0; x < outW_; ++x)
                putIndex(out + 4 * x, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
            break;
        case 8:
            for (int32_t x = 0; x < outW_; ++x)
                putIndex(out + 4 * x, src[x]);
            break;
        case 24:
            for (int32_t x = 0; x < outW_; ++x) {
                std::memcpy(out + 4 * x, src + 3 * x, 3);
                out[4 * x + 3] = 255;
            }
            break;
        case 16:
        case 32:
            for (int32_t x = 0; x < outW_; ++x) {
                const uint32_t px = bpp_ == 16 ? u16(src + 2 * x) : u32(src + 4 * x);
                uint8_t *o = out + 4 * x;
                o[0] = b_.get(px);
                o[1] = g_.get(px);
                o[2] = r_.get(px);
                // Without an alpha mask the pixel is opaque, whatever its unused bits hold.
                o[3] = a_.mask ? a_.get(px) : 255;
            }
            break;
        }
    }

private:
    void putIndex(uint8_t *o, unsigned i) const
    {
        if (i < palette_.size() / 4)
            std::memcpy(o, &palette_[4 * i], 4);
        else
            o[0] = o[1] = o[2] = 0, o[3] = 255; // an index past the palette: black, as the system draws it
    }

    void parse()
    {
        // The 14-byte file header plus 12 bytes, the smallest information header accepted; this
        // also covers the reads of the pixel offset and header size below.
        if (n_ < 14 + 12 || d_[0] != 'B' || d_[1] != 'M')
            fail(ImageLIB::ErrBadData);
        pixOff_ = u32(d_ + 10);
        const uint32_t hs = u32(d_ + 14);
        const bool core = hs == 12;
        if (!(core || (hs >= 16 && hs <= 64) || hs == 108 || hs == 124))
            fail(ImageLIB::ErrUnsupported);
        if (14 + size_t(hs) > n_)
            fail(ImageLIB::ErrBadData);
        const uint8_t *h = d_ + 14;
        int64_t w, ht;
        uint32_t comp = BI_RGB, clrUsed = 0;
        if (core) {
            w = u16(h + 4);
            ht = u16(h + 6);
            bpp_ = u16(h + 10);
        } else {
            w = i32(h + 4);
            ht = i32(h + 8);
            bpp_ = u16(h + 14);
            // Short OS/2 headers end before some of these fields: zero then.
            auto field = [&](uint32_t off) { return off + 4 <= hs ? u32(h + off) : 0u; };
            comp = field(16);
            const int32_t xppm = static_cast<int32_t>(field(24)), yppm = static_cast<int32_t>(field(28));
            if (xppm > 0 && yppm > 0) {
                // Dots per metre times 0.0254 gives dots per inch; adding 5000 rounds to the
                // nearest. 2835 gives (720090 + 5000) / 10000 = 72. The 64-bit product cannot
                // overflow.
                info_.xdpi = static_cast<int32_t>((int64_t(xppm) * 254 + 5000) / 10000);
                info_.ydpi = static_cast<int32_t>((int64_t(yppm) * 254 + 5000) / 10000);
            }
            clrUsed = field(32);
            // OS/2 2.x headers (size 16..64 other than 40, 52, 56) use codes 3 and 4
            // for Huffman and RLE24, which this reader does not have.
            if (hs != 40 && hs != 52 && hs != 56 && hs < 108 && comp >= BI_BITFIELDS)
                fail(ImageLIB::ErrUnsupported);
        }
        if (u16(h + (core ? 8 : 12)) != 1)
            fail(ImageLIB::ErrBadData); // planes
        // A negative height marks a top-down picture. In 64 bits even the lowest 32-bit value can
        // be negated.
        topDown_ = ht < 0;
        if (topDown_)
            ht = -ht;
        checkSize(w, ht);
        outW_ = static_cast<int32_t>(w);
        outH_ = static_cast<int32_t>(ht);

        size_t tableOff = 14 + size_t(hs);
        switch (comp) {
        case BI_RGB:
            if (bpp_ != 1 && bpp_ != 4 && bpp_ != 8 && bpp_ != 16 && bpp_ != 24 && bpp_ != 32)
                fail(bpp_ == 0 ? ImageLIB::ErrUnsupported : ImageLIB::ErrBadData);
            if (bpp_ == 16) {
                r_.set(0x7C00), g_.set(0x03E0), b_.set(0x001F);
            } else if (bpp_ == 32) {
                r_.set(0x00FF0000), g_.set(0x0000FF00), b_.set(0x000000FF); // the fourth byte is unused
            }
            break;
        case BI_RLE8:
        case BI_RLE4:
            // RLE data is accepted only bottom-up, with the depth its code implies.
            if (bpp_ != (comp == BI_RLE8 ? 8 : 4) || topDown_)
                fail(ImageLIB::ErrBadData);
            break;
        case BI_BITFIELDS:
        case BI_ALPHABITFIELDS: {
            if (bpp_ != 16 && bpp_ != 32)
                fail(ImageLIB::ErrBadData);
            // The masks a header holds (52 bytes: three, 56 and more: four)
            // are read from it; the rest follow it, within the file.
            if (hs != 40 && hs < 52)
                fail(ImageLIB::ErrBadData);
            const bool withAlpha = comp == BI_ALPHABITFIELDS || hs >= 56;
            const uint32_t wanted = withAlpha ? 4 : 3;
            // The header size is at least 40 here, so the subtraction cannot wrap. A 40-byte
            // header holds no masks and all wanted ones follow it; a 52-byte one holds three, so
            // with BI_ALPHABITFIELDS one more follows; from 56 bytes on, all four are inside.
            const uint32_t inHeader = std::min<uint32_t>(wanted, (hs - 40) / 4);
            const size_t after = size_t(wanted - inHeader) * 4;
            if (tableOff + after > n_)
                fail(ImageLIB::ErrBadData);
            // Kept apart because tableOff moves past the masks before maskAt is called, and the
            // lambda must still read from their start.
            const size_t masksOff = tableOff;
            auto maskAt = [&](uint32_t k) {
                return k < inHeader ? u32(h + 40 + 4 * k) : u32(d_ + masksOff + 4 * (k - inHeader));
            };
            tableOff += after;
            r_.set(maskAt(0)), g_.set(maskAt(1)), b_.set(maskAt(2));
            if (withAlpha)
                a_.set(maskAt(3));
            if (bpp_ == 16) {
                // A 16-bit pixel has no higher bits, so mask bits above them are cut off. Setting
                // each field again recomputes its shift and width.
                r_.set(r_.mask & 0xFFFF), g_.set(g_.mask & 0xFFFF), b_.set(b_.mask & 0xFFFF), a_.set(a_.mask & 0xFFFF);
            }
            info_.alpha = a_.mask != 0;
            break;
        }
        default:
            fail(ImageLIB::ErrUnsupported); // embedded JPEG or PNG, Huffman, RLE24
        }

        if (bpp_ <= 8) {
            const uint32_t most = 1u << bpp_;
            // Zero means a full table, and a count beyond what the depth can index is cut to it:
            // 16 for 4 bits, 256 for 8.
            uint32_t count = clrUsed == 0 || clrUsed > most ? most : clrUsed;
            const size_t entry = core ? 3 : 4;
            // The table lies before the pixels; a header that says otherwise lies.
            size_t end = pixOff_ > tableOff ? pixOff_ : n_;
            if (end > n_)
                end = n_;
            if (tableOff + size_t(count) * entry > end) {
                // A table with a stated count must be complete, while one with a zero count may be
                // short but needs at least one entry. With 8 bits, a table at 54 and pixels at
                // 118, the 64 bytes between give 16 entries.
                if (clrUsed != 0 || tableOff + entry > end)
                    fail(ImageLIB::ErrBadData);
                count = static_cast<uint32_t>((end - tableOff) / entry); // a short table with a zero count
            }
            palette_.resize(size_t(count) * 4);
            for (uint32_t i = 0; i < count; ++i) {
                // The fourth byte of an entry is not read as alpha; palette colours are opaque.
                std::memcpy(&palette_[4 * i], d_ + tableOff + i * entry, 3);
                palette_[4 * i + 3] = 255;
            }
            info_.palette = true;
        }

        // Must come before the subtraction below, which would wrap for an offset past the end.
        if (pixOff_ >= n_)
            fail(ImageLIB::ErrBadData);
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which round up to 16
        // bytes. decodeRle does its own bounds checks, since packed rows have no fixed length.
        stride_ = ((uint64_t(outW_) * bpp_ + 31) / 32) * 4;
        if (comp == BI_RLE8 || comp == BI_RLE4) {
            decodeRle(comp == BI_RLE4);
        } else if (stride_ * uint64_t(outH_) > n_ - pixOff_) {
            fail(ImageLIB::ErrBadData); // truncated pixels
        }

        info_.width = outW_;
        info_.height = outH_;
        info_.bitsPerPixel = bpp_;
        info_.channels = info_.palette ? 3 : (info_.alpha ? 4 : 3);
        info_.bitsPerChannel = 8;
    }

    // Runs into a bottom-up index buffer; skipped pixels keep index 0.
    void decodeRle(bool four)
    {
        indices_.assign(size_t(outW_) * size_t(outH_), 0);
        const uint8_t *p = d_ + pixOff_;
        const uint8_t *end = d_ + n_;
        int64_t x = 0, y = 0;
        auto put = [&](unsigned v) {
            // Pixels outside the picture are dropped, but x still advances.
            if (x < outW_ && y < outH_)
                indices_[size_t(y) * size_t(outW_) + size_t(x)] = static_cast<uint8_t>(v);
            ++x;
        };
        for (;;) {
            if (end - p < 2)
                fail(ImageLIB::ErrBadData); // no end-of-picture code
            const unsigned count = p[0], value = p[1];
            p += 2;
            if (count > 0) {
                // A run stops at the right edge and does not wrap to the next row. In RLE4 the two
                // halves of the value alternate: count 5 with value 0x3A gives 3, 10, 3, 10, 3.
                for (unsigned i = 0; i < count && x < outW_; ++i)
                    put(four ? ((i & 1) ? value & 15 : value >> 4) : value);
                continue;
            }
            if (value == 0) { // end of line
                x = 0;
                // Leaving the last row ends the picture, so the data may lack an end-of-picture
                // code there. It also keeps y within the buffer on every pass.
                if (++y >= outH_)
                    return;
            } else if (value == 1) { // end of picture
                return;
            } else if (value == 2) { // move right and up
                if (end - p < 2)
                    fail(ImageLIB::ErrBadData);
                // The pixels jumped over stay at index 0.
                x += p[0];
                y += p[1];
                p += 2;
                if (y >= outH_)
                    return;
            } else { // literal pixels, padded to a word
                // The value is at least 3 here, as 0 to 2 are the codes above. Five RLE4 pixels
                // take 3 bytes, padded to 4.
                const size_t bytes = four ? (value + 1) / 2 : value;
                const size_t padded = (bytes + 1) & ~size_t(1);
                if (size_t(end - p) < padded)
                    fail(ImageLIB::ErrBadData);
                for (unsigned i = 0; i < value; ++i)
                    put(four ? ((i & 1) ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i]);
                p += padded;
            }
        }
    }

    // Not a copy: readRow takes uncompressed pixels straight from here.
    const uint8_t *d_;
    size_t n_;
    size_t pixOff_ = 0;
    uint64_t stride_ = 0;
    int bpp_ = 0;
    bool topDown_ = false;
    Field r_, g_, b_, a_;
    std::vector<uint8_t> palette_; // B, G, R, 255
    std::vector<uint8_t> indices_; // RLE pictures, bottom-up
    int32_t next_ = 0;
};

void put16(std::vector<uint8_t> &v, uint32_t x)
{
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void put32(std::vector<uint8_t> &v, uint32_t x)
{
    // The low half goes first, which gives the little-endian order of the format on any host.
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}

} // namespace

std::unique_ptr<Decoder> openBmp(const uint8_t *data, size_t size) { return std::make_unique<BmpDecoder>(data, size); }

std::vector<uint8_t> encodeBmp(const Picture &pic)
{
    checkSize(pic.width, pic.height);
    const bool alpha = pic.alpha;
    const uint32_t bpp = alpha ? 32 : 24;
    // The 108-byte header has room for an alpha mask, which the reader above takes from it, so
    // alpha survives a round trip. Opaque pictures get the plain 40-byte header.
    const uint32_t hs = alpha ? 108 : 40;
    const uint64_t stride = ((uint64_t(pic.width) * bpp + 31) / 32) * 4;
    const uint64_t image = stride * uint64_t(pic.height);
    const uint64_t total = 14 + hs + image;
    // The sizes are computed in 64 bits and limited here, before they are narrowed to the header's
    // 32-bit fields.
    if (total > 0x7FFFFFFF)
        fail(ImageLIB::ErrTooLarge);
    std::vector<uint8_t> v;
    v.reserve(size_t(total));
    v.push_back('B');
    v.push_back('M');
    put32(v, uint32_t(total));
    put32(v, 0);
    // Neither form has a palette, so the pixels start right after the header.
    put32(v, 14 + hs);
    put32(v, hs);
    put32(v, uint32_t(pic.width));
    put32(v, uint32_t(pic.height)); // bottom-up
    put16(v, 1);
    put16(v, uint16_t(bpp));
    put32(v, alpha ? BI_BITFIELDS : BI_RGB);
    put32(v, uint32_t(image));
    put32(v, 2835); // 72 dots per inch
    put32(v, 2835);
    put32(v, 0);
    put32(v, 0);
    if (alpha) {
        put32(v, 0x00FF0000);
        put32(v, 0x0000FF00);
        put32(v, 0x000000FF);
        put32(v, 0xFF000000);
        put32(v, 0x73524742);            // 'sRGB'
        // 40 bytes of basic fields, 16 of masks, 4 of colour space and these 48 make up the 108.
        v.resize(v.size() + 36 + 12, 0); // end points and gamma: unused with sRGB
    }
    // The positive height promises bottom-up rows, so the last row is written first.
    for (int32_t y = pic.height - 1; y >= 0; --y) {
        const uint8_t *s = pic.row(y);
        const size_t start = v.size();
        if (alpha) {
            v.insert(v.end(), s, s + size_t(pic.width) * 4);
        } else {
            for (int32_t x = 0; x < pic.width; ++x)
                v.insert(v.end(), s + 4 * x, s + 4 * x + 3);
        }
        // Zero bytes fill the row up to the stride: 5 opaque pixels take 15 bytes and get one
        // more.
        v.resize(start + size_t(stride), 0);
    }
    return v;
}

} // namespace qzimg

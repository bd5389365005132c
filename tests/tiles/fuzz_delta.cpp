// Delta bit-pack decoding of 8- and 16-bit blocks: arbitrary widths, sizes
// and codes are decoded or refused; read as samples, blocks whose
// differences fit must survive packing and unpacking.
#include "framework/tiles/PixBlk.h"
#include "tests/tiles/FuzzUtil.h"

using namespace QZ;

// The first byte picks depth and mode by its two low bits, the next three give block size and code
// width, and the rest is codes or samples.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const bool wide = data[0] & 1;
    const bool roundTrip = data[0] & 2;
    // Sizes a little outside 1..64 too, to meet the refusal.
    const int w = data[1] % 67;
    const int h = data[2] % 67;
    // The signed remainder keeps its sign, so widths run from -17 to 17: the byte 0xFF gives -1.
    const int width = static_cast<int8_t>(data[3]) % 18;
    const uint8_t *p = data + 4;
    const int length = static_cast<int>(size - 4);
    std::vector<uint8_t> out8(64 * 64);
    std::vector<uint16_t> out16(64 * 64);
    if (!roundTrip) {
        const unsigned first = length > 0 ? p[0] : 0;
        QZFuzz::decodeOrRefuse([&] {
            if (wide)
                PixBlk16<64, 64>::decodeDeltas(w, h, first * 257, p, length, out16.data(), width);
            else
                PixBlk8<64, 64>::decodeDeltas(w, h, first, p, length, out8.data(), width);
        });
        return 0;
    }
    if (w < 1 || h < 1 || w > 64 || h > 64)
        return 0;
    const int n = w * h;
    // A full block has 4096 samples and one difference fewer, since the first sample travels apart
    // as s[0].
    std::vector<int32_t> diff(4095);
    // Room for 15 bits per sample in whole 16-bit words: 64 samples take 960 bits, or 120 bytes.
    std::vector<uint8_t> packed(static_cast<size_t>((n * 15 + 15) / 16 * 2));
    if (wide) {
        const std::vector<uint16_t> s = QZFuzz::samplesFrom<uint16_t>(p, size - 4, n);
        const int k = PixBlk16<64, 64>::deltaWidth(w, h, s.data(), diff.data());
        // A width of 0 means the differences do not pack, so there is no round trip to check.
        if (!k)
            return 0;
        PixBlk16<64, 64>::packDeltas(w, h, diff.data(), packed.data(), k);
        // The length is rounded up to 16-bit words here and to bytes in the 8-bit branch: 10
        // samples at width 4 make 36 bits, so 6 bytes here and 5 there.
        PixBlk16<64, 64>::decodeDeltas(w, h, s[0], packed.data(), ((n - 1) * k + 15) / 16 * 2, out16.data(), k);
        if (!std::equal(s.begin(), s.end(), out16.begin()))
            QZFuzz::mismatch("16-bit samples");
    } else {
        const std::vector<uint8_t> s = QZFuzz::samplesFrom<uint8_t>(p, size - 4, n);
        const int k = PixBlk8<64, 64>::deltaWidth(w, h, s.data(), diff.data());
        if (!k)
            return 0;
        PixBlk8<64, 64>::packDeltas(w, h, diff.data(), packed.data(), k);
        PixBlk8<64, 64>::decodeDeltas(w, h, s[0], packed.data(), ((n - 1) * k + 7) / 8, out8.data(), k);
        if (!std::equal(s.begin(), s.end(), out8.begin()))
            QZFuzz::mismatch("8-bit samples");
    }
    return 0;
}

// Gradient predictor decoding of 8- and 16-bit blocks: arbitrary data is
// decoded or refused; read as samples, every block must survive planning,
// encoding and decoding, with the planned length exact.
#include "framework/tiles/PixBlk.h"
#include "tests/tiles/FuzzUtil.h"

using namespace QZ;

// The low two bits of the first byte select depth and mode. Remainders of 67 give sizes 0 to 66,
// so decoding also meets sizes on both sides of 1..64.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const bool wide = data[0] & 1;
    const bool roundTrip = data[0] & 2;
    const int w = data[1] % 67;
    const int h = data[2] % 67;
    const uint8_t *p = data + 3;
    const int length = static_cast<int>(size - 3);
    std::vector<uint8_t> out8(64 * 64);
    std::vector<uint16_t> out16(64 * 64);
    if (!roundTrip) {
        QZFuzz::decodeOrRefuse([&] {
            if (wide)
                PixBlk16<64, 64>::decodePredictor(w, h, out16.data(), p, length);
            else
                PixBlk8<64, 64>::decodePredictor(w, h, out8.data(), p, length);
        });
        return 0;
    }
    // The round trip is limited to real block sizes, because the buffers below are sized from w *
    // h and for at most 64 x 64 samples.
    if (w < 1 || h < 1 || w > 64 || h > 64)
        return 0;
    const int n = w * h;
    std::vector<int32_t> residuals(4095);
    // Three bytes, two per sample, and 15 bits per sample in whole 16-bit words: a full block gets
    // 3 + 8192 + 7680 = 15875 bytes.
    std::vector<uint8_t> coded(static_cast<size_t>(3 + 2 * n + (n * 15 + 15) / 16 * 2));
    int estimate = 0;
    if (wide) {
        const std::vector<uint16_t> s = QZFuzz::samplesFrom<uint16_t>(p, size - 3, n);
        // Planning must come first: it fills the residuals and yields the k that encoding takes,
        // along with the length it predicts.
        const int k = PixBlk16<64, 64>::planPredictor(w, h, s.data(), residuals.data(), &estimate);
        const int len = PixBlk16<64, 64>::encodePredictor(w, h, s.data(), residuals.data(), coded.data(), k);
        // The plan has to match the encoded length exactly; an upper bound is not enough.
        if (len != estimate)
            QZFuzz::mismatch("16-bit estimate");
        // The decoder is given the encoded length, not the buffer's size, so it has to manage with
        // exactly the bytes written.
        PixBlk16<64, 64>::decodePredictor(w, h, out16.data(), coded.data(), len);
        if (!std::equal(s.begin(), s.end(), out16.begin()))
            QZFuzz::mismatch("16-bit samples");
    } else {
        const std::vector<uint8_t> s = QZFuzz::samplesFrom<uint8_t>(p, size - 3, n);
        const int k = PixBlk8<64, 64>::planPredictor(w, h, s.data(), residuals.data(), &estimate);
        const int len = PixBlk8<64, 64>::encodePredictor(w, h, s.data(), residuals.data(), coded.data(), k);
        if (len != estimate)
            QZFuzz::mismatch("8-bit estimate");
        PixBlk8<64, 64>::decodePredictor(w, h, out8.data(), coded.data(), len);
        if (!std::equal(s.begin(), s.end(), out8.begin()))
            QZFuzz::mismatch("8-bit samples");
    }
    return 0;
}

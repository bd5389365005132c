// Two-level change-mask decoding of 8- and 16-bit data: arbitrary bytes are
// decoded or refused; read as samples, they must survive the coder's choice
// of form.
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/codec/ChangeMask_p.h"
#include "tests/tiles/FuzzUtil.h"

using namespace QZ;

// Two header bytes choose the sample width, the direction and the sample count, and the bytes
// after them are the payload. Arbitrary payload goes to the two-level decoder, and 8-bit payload
// also to the plain one, which must agree. In the other direction the payload becomes samples, and
// the flag set by the encoder selects the decoder that has to restore them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const bool wide = data[0] & 1;
    const bool roundTrip = data[0] & 2;
    // The count runs from 1 to 4096, so the buffers are never empty: bytes 0x04 and 0x01 give 1 |
    // 64 = 65, hence n = 66.
    const int n = 1 + ((data[0] >> 2) | data[1] << 6) % 4096;
    const uint8_t *p = data + 2;
    const int length = static_cast<int>(size - 2);
    std::vector<uint8_t> out8(static_cast<size_t>(n));
    std::vector<uint16_t> out16(static_cast<size_t>(n));
    if (!roundTrip) {
        const bool decoded = QZFuzz::decodeOrRefuse([&] {
            // The 16-bit calls take the length in bytes, 2 * n, while out16 holds n samples.
            if (wide)
                PixBlk16<64, 64>::decodeTwoLevel(2 * n, p, length, out16.data());
            else
                PixBlk8<64, 64>::decodeTwoLevel(n, p, length, out8.data());
        });
        // The 8-bit fast roads against the plain decoder: the same samples
        // or the same refusal.
        if (!wide) {
            std::vector<uint8_t> plain(static_cast<size_t>(n));
            const bool plainDecoded =
                QZFuzz::decodeOrRefuse([&] { tilecodec::decodeTwoLevelPlain(n, p, length, plain.data()); });
            // Contents count only when both decoded; two refusals agree whatever they left in the
            // buffers.
            if (plainDecoded != decoded || (decoded && plain != out8))
                QZFuzz::mismatch("8-bit fast and plain decoders");
        }
        return 0;
    }
    // One size serves both widths: n = 66 gives 8 + 1 + 132 = 141 bytes, more than the 132 bytes
    // of raw 16-bit samples.
    std::vector<uint8_t> coded(static_cast<size_t>(n / 8 + 1 + 2 * n));
    int twoLevel = 0;
    if (wide) {
        const std::vector<uint16_t> s = QZFuzz::samplesFrom<uint16_t>(p, size - 2, n);
        const int len = PixBlk16<64, 64>::encodeTwoLevel(2 * n, s.data(), coded.data(), &twoLevel);
        if (twoLevel)
            PixBlk16<64, 64>::decodeTwoLevel(2 * n, coded.data(), len, out16.data());
        else
            PixBlk16<64, 64>::decodeChangeMask(2 * n, coded.data(), len, out16.data());
        if (out16 != s)
            QZFuzz::mismatch("16-bit samples");
    } else {
        const std::vector<uint8_t> s = QZFuzz::samplesFrom<uint8_t>(p, size - 2, n);
        const int len = PixBlk8<64, 64>::encodeTwoLevel(n, s.data(), coded.data(), &twoLevel);
        if (twoLevel)
            PixBlk8<64, 64>::decodeTwoLevel(n, coded.data(), len, out8.data());
        else
            PixBlk8<64, 64>::decodeChangeMask(n, coded.data(), len, out8.data());
        if (out8 != s)
            QZFuzz::mismatch("8-bit samples");
    }
    return 0;
}

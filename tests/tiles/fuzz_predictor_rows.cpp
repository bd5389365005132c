// The row-parallel predictor decoders (SSE2, and SSSE3 where the processor
// has it) against the plain one on arbitrary data for blocks 64 samples
// wide: all refuse alike or give the same samples.
#include "framework/core/Err.h"
#include "framework/tiles/codec/Predictor_p.h"
#include "tests/tiles/FuzzUtil.h"

#include <cstring>
#include <vector>

using namespace QZ;

namespace {

template <typename S>
void compare(int h, const uint8_t *p, int length)
{
    std::vector<S> plain(64 * 64), fast(64 * 64);
    int plainError = 0, fastError = 0;
    try {
        tilecodec::decodePredictorPlain(64, h, plain.data(), p, length);
    } catch (Err e) {
        plainError = e;
    }
    try {
        tilecodec::sse2::decodePredictor64(h, fast.data(), p, length);
    } catch (Err e) {
        fastError = e;
    }
    if (plainError != fastError)
        QZFuzz::mismatch("failure");
    if (!plainError && std::memcmp(plain.data(), fast.data(), sizeof(S) * 64 * static_cast<size_t>(h)) != 0)
        QZFuzz::mismatch("samples");
    if constexpr (sizeof(S) == 1) {
        if (!tilecodec::ssse3::available())
            return;
        std::vector<S> shuffled(64 * 64);
        int shuffledError = 0;
        try {
            tilecodec::ssse3::decodePredictor64(h, shuffled.data(), p, length);
        } catch (Err e) {
            shuffledError = e;
        }
        if (plainError != shuffledError)
            QZFuzz::mismatch("failure (SSSE3)");
        if (!plainError && std::memcmp(plain.data(), shuffled.data(), 64 * static_cast<size_t>(h)) != 0)
            QZFuzz::mismatch("samples (SSSE3)");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int h = data[0] % 66; // 0 and 65 are refused
    std::vector<uint8_t> rest(data + 2, data + size); // exactly the bytes given
    if (data[1] & 1)
        compare<uint16_t>(h, rest.data(), static_cast<int>(rest.size()));
    else
        compare<uint8_t>(h, rest.data(), static_cast<int>(rest.size()));
    return 0;
}

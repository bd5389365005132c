#pragma once
// The gradient predictor's fast forms and the plain forms they must match
// byte for byte (the differential tests hold them together). The plain forms
// are the definition: every sample in predictor order, one at a time.
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"

#include <cstddef>
#include <cstdint>

namespace QZ {
namespace tilecodec {

// The plain decoders, whatever the block's shape.
void decodePredictorPlain(int w, int h, uint8_t *out, const uint8_t *data, int length);
void decodePredictorPlain(int w, int h, uint16_t *out, const uint8_t *data, int length);

// planPredictor of 16-bit samples in one row-by-row pass that also counts
// the samples differing from the one before (what the change mask's size
// counts); same residuals, width and estimate.
int planPredictorCounting(int w, int h, const uint16_t *samples, int32_t *residuals, int *estimate, int *changes);

// The first column of a block 64 wide after its first sample: each sample
// from the one above and its code (codes[r - 1] for row r), or the next
// escaped sample (little-endian for 16 bits); fails when the escapes run out.
template <typename T>
inline void decodeFirstColumn(const T *codes, int h, T escape, T bias, const uint8_t *&esc, const uint8_t *end,
                              T *column)
{
    for (int r = 1; r < h; ++r) {
        const T c = codes[r - 1];
        if (c == escape) {
            if (end - esc < static_cast<std::ptrdiff_t>(sizeof(T)))
                QZGlobal::throwError(ErrBadData);
            column[r] = sizeof(T) == 1 ? static_cast<T>(esc[0]) : static_cast<T>(esc[0] | esc[1] << 8);
            esc += sizeof(T);
        } else {
            column[r] = static_cast<T>(column[r - 1] + c - bias);
        }
    }
}

namespace sse2 {

// Whole rows of 64 samples: each row is a prefix sum of its residuals (the
// first column's residual in front) added to the row above, and every escape
// moves the rest of its row by its sample's difference from what the sum
// gave. Same results and failures as the plain decoders (out may hold
// different partial samples when the data is bad).
void decodePredictor64(int h, uint8_t *out, const uint8_t *data, int length);
void decodePredictor64(int h, uint16_t *out, const uint8_t *data, int length);

// Unpacks count codes of k bits (1..7) into bytes, reading (count * k + 7)
// / 8 bytes; codes has room for the count rounded up to a whole 16.
void unpackCodes8(int k, uint8_t *codes, const uint8_t *packed, int count);

// Room for the 16-bit residuals of a block: 4095 and the vectors' overrun.
constexpr int kResiduals64 = 64 * 64 + 16;

// The 8-bit plan of a block 64 samples wide in one pass: the residuals in
// predictor order (as 16-bit numbers; they lie in -510..510) and, from counts
// of their magnitudes, the width and estimate planPredictor gives; changes
// (when given) receives the number of samples that differ from the one
// before, which the change mask's size counts. residuals has room for
// kResiduals64; the room behind the residuals is zeroed.
int planPredictor64(int h, const uint8_t *samples, int16_t *residuals, int *estimate, int *changes);
// The predictor data encodePredictor writes for those residuals, in one pass
// of codes and escapes and one of packing. out has room for the data the
// plan estimated, as encodePredictor needs.
int encodePredictor64(int h, const uint8_t *samples, const int16_t *residuals, uint8_t *out, int k);

// The width deltaWidth gives for 8-bit samples in rows of w (32 or more, a
// multiple of 16), without filling the differences.
int deltaWidth8(int w, int h, const uint8_t *samples);
// The delta codes packDeltas writes for those samples (w and width as
// deltaWidth8 takes and gives them); returns their length.
int packDeltas8(int w, int h, const uint8_t *samples, uint8_t *out, int width);
// The number of the n samples (n >= 1) that differ from the one before, as
// the change mask's size counts them.
int changes8(int n, const uint8_t *samples);

} // namespace sse2

namespace ssse3 {

// True where the processor has SSSE3 and the road is allowed; only then
// does the dispatching decoder take it (it may run only on such processors).
bool available();
// Allows or forbids the road (allowed at start; the tests run the codec both
// ways); returns the earlier setting.
bool allow(bool on);
// As sse2::decodePredictor64 for 8-bit samples: the same results and
// failures as the plain decoder.
void decodePredictor64(int h, uint8_t *out, const uint8_t *data, int length);

} // namespace ssse3
} // namespace tilecodec
} // namespace QZ

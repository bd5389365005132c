#pragma once
// Packed differences of a w x h block (1..64 each, n = w * h samples): the
// delta bit-pack and the gradient predictor. Codes of `width` bits are packed
// least significant bit first; 8-bit samples take widths 1..7 and
// ((n - 1) * width + 7) / 8 bytes of codes, 16-bit samples widths 1..15 and
// whole 16-bit words (((n - 1) * width + 15) / 16 * 2 bytes), with first
// samples and escapes two bytes little-endian.
#include <cstdint>

namespace QZ {
namespace tilecodec {

// Fills the n - 1 differences in delta order (a row's first sample against
// the first of the row above, every other against its left neighbour) and
// returns the smallest width whose range -(2^(w-1)) + 1 .. 2^(w-1) holds
// them all, 0 when none does.
int deltaWidth(int w, int h, const uint8_t *samples, int32_t *differences);
int deltaWidth(int w, int h, const uint16_t *samples, int32_t *differences);
// Writes the n - 1 codes (difference + 2^(width-1) - 1) packed for samples
// of type S (uint8_t or uint16_t). The differences must fit the width.
template <typename S>
void packDeltas(int w, int h, const int32_t *differences, uint8_t *out, int width);
// Rebuilds the block from the first sample and packedLength bytes of codes.
// A width outside the depth's range, a size outside 1..64 or codes that run
// short throw ErrBadData.
void decodeDeltas(int w, int h, unsigned first, const uint8_t *packed, int packedLength, uint8_t *out, int width);
void decodeDeltas(int w, int h, unsigned first, const uint8_t *packed, int packedLength, uint16_t *out, int width);
// Unpacks count codes of a width in the range of samples of type S
// (ErrBadData for any other width); reads (count * width + 7) / 8 bytes.
template <typename S>
void unpackCodes(int width, uint16_t *codes, const uint8_t *packed, int count);
// Fills the n - 1 residuals in predictor order (first row against the left
// neighbour, first column against the sample above, the rest against
// left + above - above-left), chooses the width k (2..7, 16-bit 2..15; ties
// keep the larger) and sets estimate (when given) to the data length it will
// take. No failure.
int planPredictor(int w, int h, const uint8_t *samples, int32_t *residuals, int *estimate);
int planPredictor(int w, int h, const uint16_t *samples, int32_t *residuals, int *estimate);
// Writes the predictor data (k, first sample, codes, escaped samples) and
// returns its length: at most 2 + ((n - 1) * k + 7) / 8 + n - 1 bytes, for
// 16-bit samples 3 + ((n - 1) * k + 15) / 16 * 2 + 2 * (n - 1).
int encodePredictor(int w, int h, const uint8_t *samples, const int32_t *residuals, uint8_t *out, int k);
int encodePredictor(int w, int h, const uint16_t *samples, const int32_t *residuals, uint8_t *out, int k);
// Rebuilds the block from length bytes of predictor data. A width outside
// the depth's range, a size outside 1..64, or codes or escapes that run short
// throw ErrBadData; no byte outside data[0, length) is read.
void decodePredictor(int w, int h, uint8_t *out, const uint8_t *data, int length);
void decodePredictor(int w, int h, uint16_t *out, const uint8_t *data, int length);

} // namespace tilecodec
} // namespace QZ

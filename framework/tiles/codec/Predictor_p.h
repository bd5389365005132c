#pragma once
// The gradient predictor's fast forms and the plain forms they must match
// byte for byte (the differential tests hold them together). The plain forms
// are the definition: every sample in predictor order, one at a time.
#include <cstdint>

namespace QZ {
namespace tilecodec {

// The plain decoders, whatever the block's shape.
void decodePredictorPlain(int w, int h, uint8_t *out, const uint8_t *data, int length);
void decodePredictorPlain(int w, int h, uint16_t *out, const uint8_t *data, int length);

namespace sse2 {

// Whole rows of 64 samples: each row is a prefix sum of its residuals (the
// first column's residual in front) added to the row above, and every escape
// moves the rest of its row by its sample's difference from what the sum
// gave. Same results and failures as the plain decoders (out may hold
// different partial samples when the data is bad).
void decodePredictor64(int h, uint8_t *out, const uint8_t *data, int length);
void decodePredictor64(int h, uint16_t *out, const uint8_t *data, int length);

} // namespace sse2
} // namespace tilecodec
} // namespace QZ

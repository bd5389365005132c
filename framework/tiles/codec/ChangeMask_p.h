#pragma once
// The change-mask decoders that call the mask-step table for every mask byte:
// the definition the run-skipping decoders of ChangeMask.h must match (the
// differential tests hold them together). Lengths count samples.
#include <cstdint>

namespace QZ {
namespace tilecodec {

void decodeChangeMaskPlain(int n, const uint8_t *data, int length, uint8_t *out);
void decodeChangeMaskPlain(int n, const uint8_t *data, int length, uint16_t *out);
void decodeTwoLevelPlain(int n, const uint8_t *data, int length, uint8_t *out);
void decodeTwoLevelPlain(int n, const uint8_t *data, int length, uint16_t *out);

namespace ssse3 {

// The 8-bit expansion of expandChangeMask by byte shuffles: the same samples,
// result and failure. Only where ssse3::available() (Predictor_p.h) answers
// true; the fast decoders of ChangeMask.h take it there.
const uint8_t *expandChangeMask8(int n, const uint8_t *values, int valueBytes, const uint8_t *mask, uint8_t *out);

} // namespace ssse3

} // namespace tilecodec
} // namespace QZ

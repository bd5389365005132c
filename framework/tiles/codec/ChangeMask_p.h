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

} // namespace tilecodec
} // namespace QZ

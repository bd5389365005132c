#pragma once
// Change-mask coding of n samples (n >= 1): a mask of one bit per sample,
// most significant first, set where a sample takes the next value, then the
// values (one byte each, or two little-endian for 16-bit samples). The
// two-level form codes the mask bytes again: inner length (2 bytes), the
// inner change-mask data of the mask bytes, then the values.
//
// Every length here counts samples, for both depths.
#include <cstdint>

namespace QZ {
namespace tilecodec {

// Writes the data into out, which must hold (n + 7) / 8 + n * sample size
// bytes; returns its length, maskLength (when given) receives (n + 7) / 8.
// No failure.
int encodeChangeMask(int n, const uint8_t *samples, uint8_t *out, int *maskLength);
int encodeChangeMask(int n, const uint16_t *samples, uint8_t *out, int *maskLength);
// The length encodeChangeMask would write. No failure.
int changeMaskSize(int n, const uint8_t *samples);
int changeMaskSize(int n, const uint16_t *samples);
// Writes the plain form or, when not longer, the two-level form; twoLevel
// receives 1 for the latter. Returns the length. Throws ErrNoMemory only
// for huge n.
int encodeTwoLevel(int n, const uint8_t *samples, uint8_t *out, int *twoLevel);
int encodeTwoLevel(int n, const uint16_t *samples, uint8_t *out, int *twoLevel);
// Expands n samples from the mask ((n + 7) / 8 bytes) and the values;
// returns the position after the last value taken. Throws ErrBadData,
// before writing anything, when the mask asks for more than valueBytes.
const uint8_t *expandChangeMask(int n, const uint8_t *values, int valueBytes, const uint8_t *mask, uint8_t *out);
const uint8_t *expandChangeMask(int n, const uint8_t *values, int valueBytes, const uint8_t *mask, uint16_t *out);
// Decode length bytes of plain / two-level data into n samples. Data that
// runs short throws ErrBadData; no byte outside data[0, length) is read.
void decodeChangeMask(int n, const uint8_t *data, int length, uint8_t *out);
void decodeChangeMask(int n, const uint8_t *data, int length, uint16_t *out);
void decodeTwoLevel(int n, const uint8_t *data, int length, uint8_t *out);
void decodeTwoLevel(int n, const uint8_t *data, int length, uint16_t *out);

// One routine per mask byte m: for k = 0..7, bit 7 - k of m set takes the
// next value into previous; out[k] = previous. Returns the new value
// position. The routines trust the value list.
using MaskStep8 = const uint8_t *(*)(uint8_t *out, const uint8_t *values, uint8_t &previous);
using MaskStep16 = const uint8_t *(*)(uint16_t *out, const uint8_t *values, uint16_t &previous);
extern const MaskStep8 maskSteps8[256];
extern const MaskStep16 maskSteps16[256];

} // namespace tilecodec
} // namespace QZ

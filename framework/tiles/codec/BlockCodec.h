#pragma once
// Coded blocks of 1..64 samples a side (n = w * h), the body of tile and
// quarter records (a file format: the same samples always code to the same
// bytes). A block is a split byte, then four coded quadrants (top-left,
// top-right, bottom-left, bottom-right) or a method byte and its data: 0 raw,
// 1 delta bit-pack, 2 change mask, 4 two-level change mask, 3 gradient
// predictor, 127 fill.
#include <cstdint>

namespace QZ {

class ARCBase;

namespace tilecodec {

// A block of n samples never codes longer than n + 2 bytes (8-bit) or
// 2n + 3 (16-bit; a 64 x 64 block fits 8194).
constexpr int kMaxCodedBytes8 = 4096 + 2;
constexpr int kMaxCodedBytes16 = 8192 + 2;

// Codes a block into out (room for the bound above) and returns the bytes
// written. depth is 0 for the block a record holds; a block is split into
// quadrants only while level > depth and both sides are even; version selects
// the methods (below 3: raw, delta, change mask; from 3: raw, change mask or
// two-level, predictor). No failure.
int encodeBlock(int w, int h, const uint8_t *samples, int depth, int level, int version, uint8_t *out);
int encodeBlock(int w, int h, const uint16_t *samples, int depth, int level, int version, uint8_t *out);
// Reads one coded block of w x h samples from the archive into out.
// ErrBadData for a bad size, a split of an odd side, an unknown method, a
// length or width no writer produces, or short data; out may then hold part
// of the block.
void decodeBlock(int w, int h, uint8_t *out, ARCBase &arc);
void decodeBlock(int w, int h, uint16_t *out, ARCBase &arc);
// Quadrant (qx, qy) of a w x h block (both sides even) to and from a packed
// (w / 2) x (h / 2) array. No failure.
void extractQuadrant(int w, int h, int qx, int qy, const uint8_t *samples, uint8_t *out);
void extractQuadrant(int w, int h, int qx, int qy, const uint16_t *samples, uint16_t *out);
void insertQuadrant(int w, int h, int qx, int qy, uint8_t *samples, const uint8_t *quadrant);
void insertQuadrant(int w, int h, int qx, int qy, uint16_t *samples, const uint16_t *quadrant);
// True when all n samples equal the first (and for n <= 0). No failure.
bool allEqual(int n, const uint8_t *samples);
bool allEqual(int n, const uint16_t *samples);
// True when every one of the n samples has equal high and low bytes (an
// 8-bit value widened). No failure.
bool isByteDoubled(const uint16_t *samples, int n);

} // namespace tilecodec
} // namespace QZ

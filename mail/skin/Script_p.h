#pragma once
// Number rules shared by the interpreter and its words.
#include <cstdint>

namespace QZ {
namespace FWindow {
namespace script {

// The longest prefix of plain decimal notation (white space, a sign,
// digits, a fraction, an exponent); 0 when there is none.
double numberOf(const char *text);
// Truncated toward zero through 64 bits, keeping the low 32 bits; beyond
// the 64-bit range (and not a number) 0, as the processor's indefinite
// integer gives.
int32_t toInt32(double r);

} // namespace script
} // namespace FWindow
} // namespace QZ

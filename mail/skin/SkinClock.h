#pragma once
#include <cstdint>

namespace QZ {
namespace FWindow {

// Milliseconds since an arbitrary start, for animations, fades and
// tooltips: the system's tick count unless a clock is installed (tests
// install their own; none puts the system's back).
uint32_t tickCount();
void setTickSource(uint32_t (*source)());

// The system's tick count (win32/ and host/ each give one).
uint32_t systemTickCount();

} // namespace FWindow
} // namespace QZ

/*
 * Passes tick requests to the installed function, or to the system when there is none.
 */
#include "mail/skin/SkinClock.h"

namespace QZ {
namespace FWindow {

namespace {
uint32_t (*gSource)() = nullptr;
}

uint32_t tickCount() { return gSource ? gSource() : systemTickCount(); }

void setTickSource(uint32_t (*source)()) { gSource = source; }

} // namespace FWindow
} // namespace QZ

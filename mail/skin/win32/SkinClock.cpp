#include "mail/skin/SkinClock.h"

#include <windows.h>

namespace QZ {
namespace FWindow {

uint32_t systemTickCount() { return GetTickCount(); }

} // namespace FWindow
} // namespace QZ

#include "mail/skin/SkinClock.h"

#include <chrono>

namespace QZ {
namespace FWindow {

uint32_t systemTickCount()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace FWindow
} // namespace QZ

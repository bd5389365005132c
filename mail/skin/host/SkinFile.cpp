#include "mail/skin/SkinFile.h"

#include <cstdio>

namespace QZ {
namespace FWindow {

bool replaceFile(const char *source, const char *target) { return std::rename(source, target) == 0; }

} // namespace FWindow
} // namespace QZ

/*
 * Moves a file over another; without the copy flag, a move to a different volume fails.
 */
#include "mail/skin/SkinFile.h"

#include <windows.h>

namespace QZ {
namespace FWindow {

bool replaceFile(const char *source, const char *target)
{
    return MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING) != 0;
}

} // namespace FWindow
} // namespace QZ

#include "framework/core/ProgramFolder.h"

#include <windows.h>

namespace QZ {

String programFolder()
{
    char path[MAX_PATH + 1];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // n == MAX_PATH means the name was cut short.
    if (n == 0 || n >= MAX_PATH)
        return String();
    path[n] = 0;
    char *sep = nullptr;
    for (char *p = path; *p; ++p) {
        // The trail byte of a double-byte character can be 0x5C.
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
            ++p;
            continue;
        }
        if (*p == '\\' || *p == '/')
            sep = p;
    }
    if (!sep)
        return String();
    sep[1] = 0;
    return String(path);
}

} // namespace QZ

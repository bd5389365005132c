/*
 * Finds the running program's folder by cutting its own path after the last slash.
 */
#include "framework/core/ProgramFolder.h"

#include <unistd.h>

namespace QZ {

String programFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return String();
    // readlink writes no terminator.
    path[n] = 0;
    char *slash = nullptr;
    for (char *p = path; *p; ++p)
        if (*p == '/')
            slash = p;
    if (!slash)
        return String();
    slash[1] = 0;
    return String(path);
}

} // namespace QZ

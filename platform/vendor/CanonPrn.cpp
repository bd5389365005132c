// Stand-in of the other printer software's library, which the album program
// imports at load time, good enough for tests: each call appends a line to
// the file the QZ_VENDOR_LOG variable names and changes nothing.
#include <windows.h>

#include <cstdio>

extern "C" __declspec(dllexport) int ModifyDevMode(void *printInfo)
{
    char log[MAX_PATH];
    if (!::GetEnvironmentVariableA("QZ_VENDOR_LOG", log, sizeof log))
        return 1;
    if (FILE *f = std::fopen(log, "ab")) {
        std::fprintf(f, "ModifyDevMode info=%d\n", printInfo ? 1 : 0);
        std::fclose(f);
    }
    return 1;
}

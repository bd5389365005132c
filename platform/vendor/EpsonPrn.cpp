// Stand-in of the printer software's preset library, good enough for tests:
// each call appends its arguments to the file the QZ_VENDOR_LOG variable
// names and changes nothing.
#include <windows.h>

#include <cstdint>
#include <cstdio>

extern "C" __declspec(dllexport) int WINAPI EpsonModifyDevModeEx(void *dialog, int flag, const int32_t *preset,
                                                                  const char *presetPath, int reserved)
{
    char log[MAX_PATH];
    if (!::GetEnvironmentVariableA("QZ_VENDOR_LOG", log, sizeof log))
        return 1;
    if (FILE *f = std::fopen(log, "ab")) {
        std::fprintf(f, "EpsonModifyDevModeEx dialog=%d flag=%d words=%ld,%ld,%ld,%ld,%ld,%ld path=%s reserved=%d\n",
                     dialog ? 1 : 0, flag, static_cast<long>(preset[0]), static_cast<long>(preset[1]),
                     static_cast<long>(preset[2]), static_cast<long>(preset[3]), static_cast<long>(preset[4]),
                     static_cast<long>(preset[5]), presetPath ? presetPath : "(none)", reserved);
        std::fclose(f);
    }
    return 1;
}

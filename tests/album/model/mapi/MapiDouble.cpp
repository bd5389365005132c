// A stand-in for the system's Simple MAPI library: MAPISendMail writes what
// it was handed to the file named by QZ_MAPI_LOG, copies the first
// attachment to QZ_MAPI_COPY (when set) and answers QZ_MAPI_RESULT (0 when
// unset).
#include <windows.h>

#include <mapi.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool variable(const char *name, char *out, DWORD size)
{
    const DWORD n = GetEnvironmentVariableA(name, out, size);
    return n > 0 && n < size;
}

} // namespace

// Tells the tests that this library, not the system's, was loaded.
extern "C" __declspec(dllexport) int QZMapiStandIn() { return 1; }

extern "C" __declspec(dllexport) ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR parent, lpMapiMessage message,
                                                           FLAGS flags, ULONG reserved)
{
    char path[MAX_PATH];
    if (variable("QZ_MAPI_LOG", path, sizeof path)) {
        if (FILE *log = std::fopen(path, "ab")) {
            std::fprintf(log, "session=%lu parent=%d flags=%lu reserved=%lu", static_cast<unsigned long>(session),
                         parent != 0, static_cast<unsigned long>(flags), static_cast<unsigned long>(reserved));
            if (message) {
                std::fprintf(log, " subject=%d recipients=%lu files=%lu", message->lpszSubject != nullptr,
                             static_cast<unsigned long>(message->nRecipCount),
                             static_cast<unsigned long>(message->nFileCount));
                for (ULONG i = 0; i < message->nFileCount; ++i) {
                    const MapiFileDesc &f = message->lpFiles[i];
                    std::fprintf(log, " [reserved=%lu flags=%lu position=%ld path=%s name=%d type=%d]",
                                 static_cast<unsigned long>(f.ulReserved), static_cast<unsigned long>(f.flFlags),
                                 static_cast<long>(f.nPosition), f.lpszPathName ? f.lpszPathName : "",
                                 f.lpszFileName != nullptr, f.lpFileType != nullptr);
                }
            }
            std::fprintf(log, "\n");
            std::fclose(log);
        }
    }
    char copy[MAX_PATH];
    if (message && message->nFileCount > 0 && message->lpFiles[0].lpszPathName &&
        variable("QZ_MAPI_COPY", copy, sizeof copy))
        CopyFileA(message->lpFiles[0].lpszPathName, copy, FALSE);
    char result[32];
    return variable("QZ_MAPI_RESULT", result, sizeof result) ? std::strtoul(result, nullptr, 10) : 0;
}

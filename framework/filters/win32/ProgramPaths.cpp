#include "framework/filters/FilterHostRec.h"

#include <windows.h>

#include <cstring>

namespace QZ {

namespace {

// Room for a full path and the "Env\" suffix after its folder.
constexpr size_t kSuffix = 5;
char programPath[MAX_PATH + kSuffix];
char programFolder[MAX_PATH + kSuffix];
char envFolder[MAX_PATH + kSuffix];
const char kEmpty[] = "";

} // namespace

void FilterModule::programPaths(const char *&path, const char *&folder, const char *&env)
{
    path = folder = env = kEmpty;
    char module[MAX_PATH + 1];
    const DWORD n = GetModuleFileNameA(GetModuleHandleA(nullptr), module, MAX_PATH);
    // n == MAX_PATH means the name was cut short.
    if (n == 0 || n >= MAX_PATH)
        return;
    module[n] = 0;
    char full[MAX_PATH + 1];
    char *filePart = nullptr;
    const DWORD m = GetFullPathNameA(module, MAX_PATH, full, &filePart);
    if (m == 0 || m >= MAX_PATH || !filePart)
        return;
    std::memcpy(programPath, full, m + 1);
    const size_t f = static_cast<size_t>(filePart - full);
    std::memcpy(programFolder, full, f);
    programFolder[f] = 0;
    std::memcpy(envFolder, full, f);
    std::memcpy(envFolder + f, "Env\\", kSuffix);
    path = programPath;
    folder = programFolder;
    env = envFolder;
}

} // namespace QZ

// The companion media manager as tests need it: it writes the arguments it
// was started with to "QDXManager.args" beside itself and ends. It shows no
// window and talks to no other program.
#include <windows.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int)
{
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 1;
    // Cut after the last backslash, stepping over double-byte characters.
    char *cut = nullptr;
    for (char *p = path; *p; p = ::CharNextA(p))
        if (*p == '\\')
            cut = p + 1;
    if (!cut)
        return 1;
    const char name[] = "QDXManager.args";
    if (static_cast<size_t>(cut - path) + sizeof name > sizeof path)
        return 1;
    std::memcpy(cut, name, sizeof name);
    HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, arguments, static_cast<DWORD>(std::strlen(arguments)), &written, nullptr);
    ::CloseHandle(file);
    return ok ? 0 : 1;
}

// Stand-in for the outside image editor: started with  "/WM" "<file>" , it
// waits QZ_PICTREL_WAIT milliseconds, writes its command line to
// QZ_PICTREL_LOG (when set) and, when QZ_PICTREL_SOURCE names a file, copies
// it into the file it was handed, as a user's save would ("*" saves the
// file's own bytes again); then it ends.
// With QZ_PICTREL_SAME_SECOND set, the file's time is put back into the
// second it had before the save (a tick away from the old time).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string variable(const char *name)
{
    char value[1024] = {};
    const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

// The last quoted argument of the command line.
std::string lastQuoted(const char *line)
{
    std::string out;
    const char *end = std::strrchr(line, '"');
    if (!end)
        return out;
    const char *start = end - 1;
    while (start >= line && *start != '"')
        --start;
    if (start < line)
        return out;
    return std::string(start + 1, end);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const char *line = ::GetCommandLineA();
    const std::string wait = variable("QZ_PICTREL_WAIT");
    if (!wait.empty())
        ::Sleep(static_cast<DWORD>(std::atoi(wait.c_str())));
    const std::string log = variable("QZ_PICTREL_LOG");
    if (!log.empty())
        if (FILE *f = std::fopen(log.c_str(), "wb")) {
            std::fputs(line, f);
            std::fclose(f);
        }
    const std::string source = variable("QZ_PICTREL_SOURCE");
    const std::string target = lastQuoted(line);
    if (source.empty() || target.empty())
        return 0;
    FILETIME before = {};
    WIN32_FILE_ATTRIBUTE_DATA data;
    const bool had = ::GetFileAttributesExA(target.c_str(), GetFileExInfoStandard, &data) != 0;
    if (had)
        before = data.ftLastWriteTime;
    // Rewritten in place, so that the file's time is the time of the save.
    std::string own;
    if (source == "*")
        if (FILE *self = std::fopen(target.c_str(), "rb")) {
            char chunk[65536];
            size_t got;
            while ((got = std::fread(chunk, 1, sizeof chunk, self)) > 0)
                own.append(chunk, got);
            std::fclose(self);
        }
    if (source == "*") {
        FILE *out = std::fopen(target.c_str(), "wb");
        const bool ok = out && std::fwrite(own.data(), 1, own.size(), out) == own.size();
        return out && std::fclose(out) == 0 && ok ? 0 : 1;
    }
    FILE *in = std::fopen(source.c_str(), "rb");
    FILE *out = in ? std::fopen(target.c_str(), "wb") : nullptr;
    int failed = out ? 0 : 1;
    char buffer[65536];
    size_t n;
    while (out && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        failed |= std::fwrite(buffer, 1, n, out) != n;
    if (out)
        failed |= std::fclose(out) != 0;
    if (in)
        std::fclose(in);
    if (!failed && had && !variable("QZ_PICTREL_SAME_SECOND").empty()) {
        ULARGE_INTEGER t;
        t.LowPart = before.dwLowDateTime;
        t.HighPart = before.dwHighDateTime;
        const ULONGLONG tick = 10000000ull;
        t.QuadPart = t.QuadPart % tick == tick - 1 ? t.QuadPart - 1 : t.QuadPart + 1;
        FILETIME same;
        same.dwLowDateTime = t.LowPart;
        same.dwHighDateTime = t.HighPart;
        HANDLE h = ::CreateFileA(target.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        failed |= h == INVALID_HANDLE_VALUE || !::SetFileTime(h, nullptr, nullptr, &same);
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
    return failed;
}

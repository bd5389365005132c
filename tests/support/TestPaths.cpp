/*
 * Turns names into paths the program under test can open, and gives tests a scratch folder and
 * whole-file reads and writes. In Windows builds the tree paths get drive Z: and backslashes;
 * elsewhere they stay as given. TempDir makes its folder in the constructor, and its destructor
 * empties the tree from the bottom up, because a folder can be removed only once nothing is in it.
 * A file that does not open is reported by std::runtime_error.
 */
#include "tests/support/TestPaths.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace QZTest {

namespace {
#ifdef _WIN32
const char kSep = '\\';
#else
const char kSep = '/';
#endif
} // namespace

std::string fixturePath(const std::string &name) { return treePath(QZ_TEST_DATA_DIR, name); }

std::string treePath(const std::string &folder, const std::string &name)
{
    std::string base = folder;
#ifdef _WIN32
    // Wine maps the Unix root to drive Z:.
    for (char &c : base)
        if (c == '/')
            c = '\\';
    // The folder has to start at the root, as the drive is put straight before it: /src/data with
    // a.bin gives Z:\src\data\a.bin. Slashes inside name stay as they are.
    base = "Z:" + base;
#endif
    return base + kSep + name;
}

TempDir::TempDir()
{
#ifdef _WIN32
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    // The process id keeps programs running side by side apart. CreateDirectoryA fails on a name
    // that exists, so the loop goes on to the next number, 1000 tries in all.
    for (unsigned n = GetTickCount(), i = 0; i < 1000; ++i) {
        char name[MAX_PATH];
        std::snprintf(name, sizeof name, "%sqztest_%lu_%u", tmp, GetCurrentProcessId(), n + i);
        if (CreateDirectoryA(name, nullptr)) {
            path_ = name;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
#else
    const char *t = std::getenv("TMPDIR");
    // mkdtemp writes the chosen letters over the six X in place, so path_ takes the string after
    // the call. An empty TMPDIR counts as unset.
    std::string tmpl = std::string(t && *t ? t : "/tmp") + "/qztest_XXXXXX";
    if (!mkdtemp(&tmpl[0]))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = tmpl;
#endif
}

namespace {

// The folder with everything below it (read-only files too).
void removeTree(const std::string &path)
{
#ifdef _WIN32
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string n = fd.cFileName;
            if (n == "." || n == "..")
                continue;
            const std::string child = path + "\\" + n;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                RemoveDirectoryA(child.c_str()); // a link: never what it points at
            } else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(child);
            } else {
                // DeleteFileA refuses a read-only file, so the attribute is cleared first.
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                    SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(path.c_str());
#else
    if (DIR *d = opendir(path.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string n = e->d_name;
            if (n == "." || n == "..")
                continue;
            const std::string child = path + "/" + n;
            // lstat describes a symbolic link itself, so a link to a folder is unlinked and not
            // entered.
            struct stat st;
            if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                removeTree(child);
            else
                unlink(child.c_str());
        }
        closedir(d);
    }
    rmdir(path.c_str());
#endif
}

} // namespace

// Subfolders go too: a folder left behind crowds the temporary folder that
// every later test (and the shell dialogs' tests, which list it) sees.
TempDir::~TempDir() { removeTree(path_); }

std::string TempDir::file(const std::string &name) const { return path_ + kSep + name; }

bool fileExists(const std::string &path)
{
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

std::string readFileBytes(const std::string &path)
{
    std::string out;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw std::runtime_error("cannot read " + path);
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

void writeFileBytes(const std::string &path, const std::string &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace QZTest

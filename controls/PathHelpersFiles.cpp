// The path helpers that ask the file system: existence, kinds, short
// forms and folder creation. The text-only helpers are in PathHelpers.cpp.
#include "controls/PathHelpers.h"

#include <windows.h>

namespace {

// Counts the terminating null, so the longest path that fits has 259 characters.
constexpr int kMaxPath = 260;

DWORD attributesOf(const CString &path)
{
    return GetFileAttributesA(path);
}

} // namespace

bool pathExists(const CString &path)
{
    // The absolute-path test comes first, so a relative path gives false without being looked up
    // in the current directory.
    return isAbsolutePath(path) && attributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool isDirectoryPath(const CString &path)
{
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included; without this test a
    // missing path would pass for a folder.
    if (!pathExists(path))
        return false;
    return (attributesOf(path) & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool isFilePath(const CString &path)
{
    if (!pathExists(path))
        return false;
    return (attributesOf(path) & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

// Leaves out untouched on failure, which includes a path that does not exist.
bool shortForm(const CString &path, CString &out)
{
    char buffer[kMaxPath];
    DWORD n = GetShortPathNameA(path, buffer, kMaxPath);
    // On success n leaves out the terminator; when the buffer is too small it is the size needed,
    // so n >= kMaxPath means nothing usable was written.
    if (n == 0 || n >= kMaxPath)
        return false;
    out = CString(buffer, static_cast<int>(n));
    return true;
}

} // namespace

CString getComparablePath(const CString &path)
{
    CString result;
    if (!shortForm(path, result))
        return path;
    CString parent = getParentFolderPath(path);
    // Climbs towards the drive; the empty parent at the top is not absolute, which ends the loop.
    while (isDirectoryPath(parent)) {
        CString held(parent);
        CString shorter;
        if (shortForm(parent, shorter))
            parent = shorter;
        // Each parent as written must begin the short form. C:\Work\Long file name.txt passes with
        // C:\Work\LONGFI~1.TXT, but a long folder name that was shortened does not, and the path
        // comes back unchanged.
        if (held.GetLength() > result.GetLength() || comparePathPrefix(result, held, held.GetLength()) != 0)
            return path;
        parent = getParentFolderPath(parent);
    }
    return result;
}

// Tries the cheap text comparisons first, then one that ignores a final separator (C:\Work and
// c:\work\), and asks the file system for short forms only when both fail.
bool pathsEqual(const CString &a, const CString &b)
{
    if (a.CompareNoCase(b) == 0)
        return true;
    CString x(a), y(b);
    if (!endsWithSeparator(x))
        x += '\\';
    if (!endsWithSeparator(y))
        y += '\\';
    if (x.CompareNoCase(y) == 0)
        return true;
    return getComparablePath(a).CompareNoCase(getComparablePath(b)) == 0;
}

bool isInsideFolder(const CString &folder, const CString &path)
{
    if (folder.GetLength() <= 1 || path.GetLength() <= 1)
        return false;
    CString f(folder);
    // The added separator keeps C:\Work from matching C:\Workshop\a.txt.
    if (!endsWithSeparator(f))
        f += '\\';
    if (path.GetLength() < f.GetLength())
        return false;
    if (comparePathPrefix(path, f, f.GetLength()) == 0)
        return true;
    CString cf = getComparablePath(f), cp = getComparablePath(path);
    return cp.GetLength() >= cf.GetLength() && comparePathPrefix(cp, cf, cf.GetLength()) == 0;
}

bool createFolderTree(const CString &path)
{
    if (path.IsEmpty())
        return false;
    if (pathExists(path))
        return true;
    CString parent = getParentFolderPath(path);
    // Recursion stops at the drive: for C:\A the parent is C:, which equals its own drive and is
    // not created.
    if (!parent.IsEmpty() && parent.Compare(getDrive(parent)) != 0) {
        if (!pathExists(parent) && !createFolderTree(parent))
            return false;
    }
    return CreateDirectoryA(path, nullptr) != 0;
}

// The album's path helpers over the code-page-932 path functions.
#include "album/model/AlbumHelpers.h"

#include "controls/PathHelpers.h"
#include "controls/SpecialFolders.h"

#include <cstring>

namespace {

constexpr int kMaxPath = 260;

} // namespace

void addBackslash(CString &path)
{
    char buffer[kMaxPath + 1];
    std::strncpy(buffer, path, kMaxPath - 1);
    // strncpy writes no terminator when the path fills all 259 characters it may copy, so one is
    // set by hand before strlen runs.
    buffer[kMaxPath - 1] = '\0';
    const int before = static_cast<int>(std::strlen(buffer));
    appendBackslash(buffer, kMaxPath);
    // The helper works on the copy; only if that grew does the caller's string get its backslash,
    // so a path that needs none stays unchanged.
    if (static_cast<int>(std::strlen(buffer)) > before)
        path += '\\';
}

bool stripFolder(CString &path)
{
    CString drive, folder, name, extension;
    splitPath(path, drive, folder, name, extension);
    path = makePath(CString(), CString(), name, extension);
    return true;
}

bool stripFileName(CString &path)
{
    CString drive, folder, name, extension;
    splitPath(path, drive, folder, name, extension);
    path = makePath(drive, folder, CString(), CString());
    addBackslash(path);
    return true;
}

bool makeBackCoverPath(CString &path)
{
    CString drive, folder, name, extension;
    splitPath(path, drive, folder, name, extension);
    if (endsWithSeparator(folder))
        folder = folder.Left(folder.GetLength() - 1);
    int sep = findLastSeparator(folder, folder.GetLength());
    // The position after the separator is checked against the length before it is used as an
    // index. A folder such as \Album\C01 has its separator at 6 and becomes \Album\B01, while
    // \C01, with its separator at 0, is refused and the path comes back empty.
    if (sep < 3 || sep + 1 >= folder.GetLength() || (folder[sep + 1] != 'C' && folder[sep + 1] != 'c') ||
        name.IsEmpty()) {
        path.Empty();
        return false;
    }
    folder.SetAt(sep + 1, 'B');
    name.SetAt(0, 'B');
    path = makePath(drive, folder, name, extension);
    return true;
}

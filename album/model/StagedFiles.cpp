#include "album/model/StagedFiles.h"

#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumHelpers.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"

#include <windows.h>

#include <memory>

StagedFiles::~StagedFiles() { discard(); }

namespace {
// GetTempFileName's names with our prefix: "qzt" and four hex digits.
constexpr char kTempPrefix[] = "qzt";
} // namespace

void StagedFiles::removeLeftovers(const CString &folder)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(folder + kTempPrefix + "*.tmp", &found);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileA(folder + found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
}

CString StagedFiles::makeTemp(const CString &target)
{
    CString folder(target);
    stripFileName(folder);
    if (folder.IsEmpty())
        folder = ".\\";
    char temp[MAX_PATH];
    if (!GetTempFileNameA(folder, kTempPrefix, 0, temp))
        return CString();
    return CString(temp);
}

bool StagedFiles::writeArchive(const CString &target, int bufferSize, const std::function<bool(CArchive &)> &write)
{
    const CString temp = makeTemp(target);
    if (temp.IsEmpty())
        return false;
    std::unique_ptr<CFile> file(new CFile);
    CFileException error;
    if (!file->Open(temp, CFile::modeCreate | CFile::modeWrite, &error)) {
        DeleteFileA(temp);
        return false;
    }
    bool written = false;
    try {
        CArchive archive(file.get(), CArchive::store | CArchive::bNoFlushOnDelete, bufferSize);
        written = write(archive);
        if (written) {
            archive.Flush();
            archive.Close();
            file->Close();
        } else {
            archive.Abort();
        }
    } catch (...) {
        file->Abort();
        DeleteFileA(temp);
        throw;
    }
    if (!written) {
        file->Abort();
        DeleteFileA(temp);
        return false;
    }
    staged.append(Entry{temp, target});
    return true;
}

bool StagedFiles::writePartsFile(const CString &target, QZ::FBitmap *bitmap)
{
    const CString temp = makeTemp(target);
    if (temp.IsEmpty())
        return false;
    if (!savePartsFile(temp, bitmap)) {
        DeleteFileA(temp);
        return false;
    }
    staged.append(Entry{temp, target});
    return true;
}

bool StagedFiles::commit()
{
    bool ok = true;
    int i = 0;
    for (; i < staged.count; ++i)
        if (!MoveFileExA(staged[i].temp, staged[i].target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            ok = false;
            break;
        }
    for (; i < staged.count; ++i)
        DeleteFileA(staged[i].temp);
    staged.removeAll();
    return ok;
}

void StagedFiles::discard()
{
    for (int i = 0; i < staged.count; ++i)
        DeleteFileA(staged[i].temp);
    staged.removeAll();
}

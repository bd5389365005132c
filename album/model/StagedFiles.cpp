/*
 * Builds replacement files under temporary names and swaps them in for their targets as a group.
 * writeArchive, writePartsFile and stage each add a pair of names to one list, which commit works
 * through in order and discard deletes from disk. Both leave the list empty, so the destructor has
 * nothing to delete after a commit and cleans up when none was reached. makeTemp supplies the
 * names for new contents and also the second names that commit gives to the previous files.
 */
#include "album/model/StagedFiles.h"

#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumHelpers.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"

#include <windows.h>

#include <memory>
#include <vector>

StagedFiles::~StagedFiles() { discard(); }

namespace {
// GetTempFileName's names with our prefix: "qzt" and four hex digits.
constexpr char kTempPrefix[] = "qzt";
} // namespace

void StagedFiles::removeLeftovers(const CString &folder)
{
    // Second names left by an interrupted commit carry the same prefix and go too. Call this
    // before anything is staged for the folder, because pending files match the pattern as well.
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
    // The 0 lets Windows pick an unused number and create the empty file at once, which reserves
    // the name.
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
        // The archive must not flush when destroyed: after a failed write that would touch a file
        // already being given up.
        CArchive archive(file.get(), CArchive::store | CArchive::bNoFlushOnDelete, bufferSize);
        written = write(archive);
        if (written) {
            // Flushing and closing inside the try brings an error in the last buffered bytes to
            // the handler before the file is staged.
            archive.Flush();
            archive.Close();
            file->Close();
        } else {
            archive.Abort();
        }
    } catch (...) {
        // The file has to be closed before it can be deleted; Abort does this without throwing.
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

bool (*StagedFiles::moveFault)(const CString &target) = nullptr;

namespace {
bool moveOver(const CString &from, const CString &to)
{
    if (StagedFiles::moveFault && StagedFiles::moveFault(to))
        return false;
    // These flags do not allow a copy to another volume, so the source must be on the target's
    // volume.
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
} // namespace

// The file belongs to the list from here on: commit moves it, discard deletes it.
void StagedFiles::stage(const CString &temp, const CString &target) { staged.append(Entry{temp, target}); }

bool StagedFiles::commit()
{
    // Each target's previous file gets a second name before the new one
    // replaces it in one move: the target is never missing, even when the
    // program ends between two moves, and a move that fails puts every file
    // back as it was.
    std::vector<CString> previous(static_cast<size_t>(staged.count));
    int i = 0;
    bool ok = true;
    for (; i < staged.count; ++i) {
        const Entry &e = staged[i];
        CString &aside = previous[static_cast<size_t>(i)];
        if (GetFileAttributesA(e.target) != INVALID_FILE_ATTRIBUTES) {
            // makeTemp leaves an empty file under the name, but a hard link needs a free name,
            // hence the deletion before linking.
            aside = makeTemp(e.target);
            // A link where the file system has them, else a copy.
            const bool kept = !aside.IsEmpty() && DeleteFileA(aside) &&
                              (CreateHardLinkA(aside, e.target, nullptr) || CopyFileA(e.target, aside, FALSE));
            if (!kept) {
                if (!aside.IsEmpty())
                    DeleteFileA(aside);
                aside.Empty();
                ok = false;
                break;
            }
        }
        if (!moveOver(e.temp, e.target)) {
            ok = false;
            break;
        }
    }
    // Undo runs backwards from the failing index. After a failure at 2, entry 2 only loses its
    // second name, then 1 and 0 get their previous files back.
    if (!ok)
        for (int j = i; j >= 0; --j) {
            const CString &aside = previous[static_cast<size_t>(j)];
            if (j == i) {
                // Its target was not replaced: only the second name goes.
                if (!aside.IsEmpty())
                    DeleteFileA(aside);
            } else if (!aside.IsEmpty())
                MoveFileExA(aside, staged[j].target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            else
                DeleteFileA(staged[j].target); // a file the album did not have
        }
    else
        for (const CString &aside : previous)
            if (!aside.IsEmpty())
                DeleteFileA(aside);
    // After a success these names were moved away and the deletions find nothing; after a failure
    // they remove the contents that were not moved.
    for (int j = 0; j < staged.count; ++j)
        DeleteFileA(staged[j].temp);
    staged.removeAll();
    return ok;
}

void StagedFiles::discard()
{
    for (int i = 0; i < staged.count; ++i)
        DeleteFileA(staged[i].temp);
    staged.removeAll();
}

// The photo record's file work: the per-album lists of files in use (the
// record's read and write keep them), and the imports, copies and releases
// of a record's files in its album folder.
#include "album/model/CAlbumPhotoInfo.h"

#include "album/model/AlbumFiles.h"
#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumHelpers.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/MaskList.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "platform/mfc/Exception.h"
#include "framework/core/Array.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlwapi.h>

#include <memory>

namespace {

// The names of one folder's files in use. `folder` holds the key made by folderKey. `names` may
// hold duplicates, as registerPhotoFile appends without looking.
struct FolderFiles {
    CString folder;
    QZ::Array<CString> names;
};

// One entry per album folder; the programs open a handful of albums.
QZ::Array<FolderFiles *> &inUseLists()
{
    // The array owns its entries; clearAllPhotoFilesInUse deletes them.
    static QZ::Array<FolderFiles *> lists;
    return lists;
}

// Gives a folder passed with or without its final backslash the same key, so both spellings reach
// one list.
CString folderKey(const CString &folder)
{
    CString key(folder);
    addBackslash(key);
    return key;
}

// Folder names are compared without regard to case, as Windows paths are. Because the array holds
// pointers, a returned list stays valid while others are added, until clearAllPhotoFilesInUse.
// With `create` false an unknown folder gives null, so a mere question adds no entry.
FolderFiles *findList(const CString &folder, bool create)
{
    const CString key = folderKey(folder);
    QZ::Array<FolderFiles *> &lists = inUseLists();
    for (int i = 0; i < lists.count; ++i)
        if (lists[i]->folder.CompareNoCase(key) == 0)
            return lists[i];
    if (!create)
        return nullptr;
    FolderFiles *list = new FolderFiles;
    list->folder = key;
    lists.append(list);
    return list;
}

bool statusOf(const CString &path, int32_t &time, int32_t &size) { return getFileTimeAndSize(path, time, size); }

} // namespace

// The empty test comes first, so a record without an edited picture or mask adds no blank name.
void registerPhotoFile(const CString &folder, const CString &name)
{
    if (!name.IsEmpty())
        findList(folder, true)->names.append(name);
}

bool isPhotoFileInUse(const CString &folder, const CString &name)
{
    FolderFiles *list = findList(folder, false);
    if (!list)
        return false;
    for (int i = 0; i < list->names.count; ++i)
        if (list->names[i] == name)
            return true;
    return false;
}

// Only the names go; the folder's entry stays for the next registration.
void clearPhotoFilesInUse(const CString &folder)
{
    if (FolderFiles *list = findList(folder, false))
        list->names.removeAll();
}

// Returned by value, so the caller can clear or rebuild the list and still hold the old names. An
// unknown folder gives an empty array, and restoring that leaves the folder with no names.
QZ::Array<CString> getPhotoFilesInUse(const CString &folder)
{
    FolderFiles *list = findList(folder, false);
    return list ? list->names : QZ::Array<CString>();
}

// Replaces rather than merges: names registered since the copy was taken are dropped before the
// old ones return.
void restorePhotoFilesInUse(const CString &folder, const QZ::Array<CString> &names)
{
    clearPhotoFilesInUse(folder);
    addPhotoFilesInUse(folder, names);
}

// Checks before each append, so a name that occurs twice in `names` is added once.
void addPhotoFilesInUse(const CString &folder, const QZ::Array<CString> &names)
{
    for (int i = 0; i < names.count; ++i)
        if (!isPhotoFileInUse(folder, names[i]))
            registerPhotoFile(folder, names[i]);
}

// The array itself remains, empty, so folders can be registered again afterwards.
void clearAllPhotoFilesInUse()
{
    QZ::Array<FolderFiles *> &lists = inUseLists();
    for (int i = 0; i < lists.count; ++i)
        delete lists[i];
    lists.removeAll();
}

void CAlbumPhotoInfo::registerNames() const
{
    registerPhotoFile(albumFolder, pictureName);
    registerPhotoFile(albumFolder, editedName);
    registerPhotoFile(albumFolder, maskName);
}

// Registers only after the whole record was accepted, so a refused name does not protect a file
// from release.
bool CAlbumPhotoInfo::read(QZ::ARCBase &archive, const CString &folder)
{
    if (!readRecord(archive, folder))
        return false;
    registerNames();
    return true;
}

// Registers before writing, so the names are listed even when the write fails. The caller has to
// put back a list taken beforehand with getPhotoFilesInUse.
bool CAlbumPhotoInfo::write(QZ::ARCBase &archive)
{
    registerNames();
    return writeRecord(archive);
}

// A picture imported but not yet saved is in no list and is deleted; once a write or read has
// registered its name, the file stays. The result of the deletion is not reported, and the record
// keeps its names.
bool CAlbumPhotoInfo::releaseFiles()
{
    const CString *names[] = {&pictureName, &editedName, &maskName};
    for (const CString *name : names)
        if (!name->IsEmpty() && !isPhotoFileInUse(albumFolder, *name))
            DeleteFileA(albumFolder + *name);
    return true;
}

bool CAlbumPhotoInfo::importFiles(const CString &source, const CString &edited, const CString &mask,
                                  const CString &folder, int thumbnail)
{
    // Must come before the names and folder are replaced, as it finds the old copies through them.
    releaseFiles();
    id = allocateId();
    // Emptied before the checks below, so a false return from those leaves no stale name for a
    // later release to act on.
    sourcePath.Empty();
    pictureName.Empty();
    editedName.Empty();
    maskName.Empty();
    thumbnailSize = thumbnail;
    albumFolder = folder;
    addBackslash(albumFolder);

    // The source is required; the edited picture and the mask may be empty, but a path that is
    // given must exist. All three are checked before the first copy is made.
    if (source.IsEmpty() || !PathFileExistsA(source))
        return false;
    if (!edited.IsEmpty() && !PathFileExistsA(edited))
        return false;
    if (!mask.IsEmpty() && !PathFileExistsA(mask))
        return false;

    sourcePath = source;
    // The name is filled in by the copy, since a file already in the folder can force a renamed
    // copy. Later steps must use pictureName, not the name in `source`. Each further copy runs
    // only while `ok` holds.
    bool ok = copyIntoFolder(source, albumFolder, pictureName, false, true);
    if (ok && !edited.IsEmpty())
        ok = copyIntoFolder(edited, albumFolder, editedName, false, true);
    if (ok && !mask.IsEmpty())
        ok = copyIntoFolder(mask, albumFolder, maskName, false, true);
    if (ok)
        ok = statusOf(source, sourceTime, sourceSize) && statusOf(albumFolder + pictureName, pictureTime, pictureSize);
    if (ok && !editedName.IsEmpty())
        ok = statusOf(albumFolder + editedName, editedTime, editedSize);
    // Undoes a partial import: if the mask copy fails, the picture and edited copies are released,
    // while a name still empty is passed over.
    if (!ok) {
        releaseFiles();
        return false;
    }
    return true;
}

// The constructor gives the new record its own id, and the caller owns the result. `folder` is
// joined to the names as it stands, so it must end in a backslash. The new names are not
// registered here; that happens when the record is written.
CAlbumPhotoInfo *CAlbumPhotoInfo::copyToFolder(const CString &folder) const
{
    CAlbumPhotoInfo *copy = new CAlbumPhotoInfo;
    copy->sourcePath = sourcePath;
    copy->sourceTime = sourceTime;
    copy->sourceSize = sourceSize;
    copy->albumFolder = folder;
    copy->thumbnailSize = thumbnailSize;
    // The copy has to succeed first, because it supplies the name whose status is then read. After
    // a failed copy, time and size stay 0.
    if (!pictureName.IsEmpty() && copyIntoFolder(albumFolder + pictureName, folder, copy->pictureName, false, true))
        statusOf(folder + copy->pictureName, copy->pictureTime, copy->pictureSize);
    if (!editedName.IsEmpty() && copyIntoFolder(albumFolder + editedName, folder, copy->editedName, false, true))
        statusOf(folder + copy->editedName, copy->editedTime, copy->editedSize);
    if (!maskName.IsEmpty())
        copyIntoFolder(albumFolder + maskName, folder, copy->maskName, false, true);
    return copy;
}

// Falls back step by step: an edited copy that does not load gives way to the picture copy, and a
// mask that does not load gives the uncut picture.
QZ::FBitmap *CAlbumPhotoInfo::loadOutputPicture() const
{
    try {
        std::unique_ptr<QZ::FBitmap> picture;
        const CString edited = getEditedPath(true);
        if (!editedName.IsEmpty())
            picture.reset(YImageAccess::loadImage(edited, true, 0));
        if (!picture && !pictureName.IsEmpty())
            picture.reset(YImageAccess::loadImage(getOriginalPath(true), true, 0));
        if (!picture || maskName.IsEmpty())
            return picture.release();
        std::unique_ptr<QZ::FBitmap> mask(YImageAccess::loadImage(getMaskPath(true), true, 0));
        if (!mask)
            return picture.release();
        if (!picture->getClipMask())
            picture->createClipMask(0, 8);
        QZ::FBitmap *clip = picture->getClipMask();
        if (!clip)
            return picture.release();
        QZ::PlaneValues zero;
        zero.add(0);
        // Cleared first, so nothing of a clip mask loaded with the picture remains beneath the
        // mask drawn next.
        clip->fill(zero, 0);
        QZ::MaskList none;
        clip->composeFrom(QZ::BlitParam(1, -1, 0, nullptr, 0, 0), mask.get(), none, false, false, nullptr, nullptr);
        // Frees the mask before another full-size bitmap is allocated, which lowers the peak
        // memory use.
        mask.reset();
        std::unique_ptr<QZ::FBitmap> cut(newBitmapRGB(picture->width, picture->height, true, false, 8));
        if (!cut)
            return picture.release();
        // Draws the picture through the clip mask set above into the new bitmap. The source
        // picture is freed on return and only `cut` goes to the caller.
        cut->composeFrom(QZ::BlitParam(1, -1, 0, nullptr, 0, 0), picture.get(), none, true, false, nullptr, nullptr);
        return cut.release();
    } catch (QZ::Err) {
    } catch (CException *e) {
        e->Delete();
    }
    // Reached only after an exception; the smart pointers have already freed whatever was loaded.
    return nullptr;
}

#pragma once
// A photo placed in an album: where it came from, and the copies of its
// files the album keeps in its own folder (the picture, an optional edited
// picture, an optional clip mask). Photo cells refer to their record by id.
#include "framework/core/Array.h"
#include "platform/mfc/String.h"

#include <cstdint>

namespace QZ {
class ARCBase;
class FBitmap;
} // namespace QZ

class CAlbumPhotoInfo {
public:
    CAlbumPhotoInfo();
    virtual ~CAlbumPhotoInfo(); // deletes no file
    CAlbumPhotoInfo(const CAlbumPhotoInfo &) = default;
    CAlbumPhotoInfo &operator=(const CAlbumPhotoInfo &) = default;

    // Fills the record from picture files and copies them into the album
    // folder (no overwrite, renaming allowed). Missing files or a failed copy
    // or status give false; copies made so far are released.
    bool importFiles(const CString &source, const CString &edited, const CString &mask, const CString &folder,
                     int thumbnailSize);
    // A copy of the record for another album folder with its own copies of
    // the stored files (names stay empty where a copy failed).
    CAlbumPhotoInfo *copyToFolder(const CString &folder) const;
    // Deletes the stored copies that no saved or loaded record of this album
    // folder names. Always true.
    bool releaseFiles();

    // The photo record. `read` fails (false) on a bad reserved pair, a bad
    // end mark, a stored name that is not a plain file name, or a class-
    // library exception; nothing is registered then. `read` and `write`
    // register the record's names as files in use of its album folder
    // (Windows tree); `readRecord` and `writeRecord` are the record alone.
    bool read(QZ::ARCBase &archive, const CString &folder);
    bool write(QZ::ARCBase &archive);
    bool readRecord(QZ::ARCBase &archive, const CString &folder);
    bool writeRecord(QZ::ARCBase &archive) const;

    // The full-size picture for output (the edited copy, else the picture
    // copy), cut out by the mask copy when there is one; a new RGB bitmap
    // the caller owns, none when no picture loads.
    QZ::FBitmap *loadOutputPicture() const;

    const CString &getSourcePath() const { return sourcePath; }
    CString getOriginalPath(bool withFolder) const { return withAlbumFolder(pictureName, withFolder); }
    CString getEditedPath(bool withFolder) const { return withAlbumFolder(editedName, withFolder); }
    CString getMaskPath(bool withFolder) const { return withAlbumFolder(maskName, withFolder); }
    int getThumbnailSize() const { return thumbnailSize; }
    void setThumbnailSize(int size) { thumbnailSize = size; }

    // A fresh id: the tick count, or one above the last id given or read when
    // the tick count is not above it, so ids never repeat in a process; past
    // the largest id, the lowest one above zero not given or read.
    static int32_t allocateId();
    // Notes an id read from a file so that later ids stay above it.
    static void noteId(int32_t id);
    // A stored name the reader accepts: empty, or a plain file name (no
    // separator, drive or "..").
    static bool isPlainFileName(const CString &name);

    int32_t id;
    CString sourcePath;
    int32_t sourceTime, sourceSize;
    int32_t reserved1, reserved2, reserved3;
    CString pictureName;
    int32_t pictureTime, pictureSize;
    int32_t reserved4, reserved5, reserved6;
    CString editedName;
    int32_t editedTime, editedSize;
    int32_t reserved7, reserved8;
    CString maskName;
    int32_t thumbnailSize;
    CString albumFolder;

private:
    CString withAlbumFolder(const CString &name, bool withFolder) const;
    void registerNames() const;
};

// The photo files in use, per album folder: the names of every record of the
// album's last saved or loaded data file. A file listed here is never
// deleted by a release, and one album's list never protects or exposes
// another's files.
void registerPhotoFile(const CString &folder, const CString &name);
bool isPhotoFileInUse(const CString &folder, const CString &name);
// Empties the list of one album folder (at the start of reading or writing
// its data file, and when a new book is made for it).
void clearPhotoFilesInUse(const CString &folder);
// Frees every list (at exit).
void clearAllPhotoFilesInUse();
// A copy of one album folder's list, and the list put back from such a copy
// (after a failed read or write of the folder's data file, so that the list
// names the files of the data file on disk again).
QZ::Array<CString> getPhotoFilesInUse(const CString &folder);
void restorePhotoFilesInUse(const CString &folder, const QZ::Array<CString> &names);
// Adds the names that are not listed yet.
void addPhotoFilesInUse(const CString &folder, const QZ::Array<CString> &names);

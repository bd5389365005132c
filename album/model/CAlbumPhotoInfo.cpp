// The photo record: its fields, ids and the checks of its stored names.
// The lists of files in use and the file work are in CAlbumPhotoInfoFiles.cpp.
#include "album/model/CAlbumPhotoInfo.h"

#include "album/model/AlbumPlatform_p.h"
#include "album/model/RecordFields.h"
#include "framework/core/ARCBase.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/Mbcs.h"

#include <cstdint>
#include <set>

namespace {

// Largest id given or noted so far. It starts at 0 and is only raised, which allocateId relies on
// to keep new ids above zero.
int32_t lastId = 0;

// Every id given or read in this process, for the search past the largest.
std::set<int32_t> &idsInUse()
{
    // Built on first use, so a record constructed during static initialisation already finds it.
    // The ascending order of the set is what the gap search in allocateId needs.
    static std::set<int32_t> ids;
    return ids;
}

} // namespace

int32_t CAlbumPhotoInfo::allocateId()
{
    // Two records made within one tick get the same clock value: with lastId 5000 and a tick of
    // 5000 the result is 5001. A value that turns negative in the cast is also not above lastId,
    // so it takes the same path.
    int32_t id = static_cast<int32_t>(tickClock());
    if (id <= lastId) {
        if (lastId < INT32_MAX) {
            id = lastId + 1;
        } else {
            // Past the largest id: the lowest one above zero not in use.
            id = 1;
            // Walks upwards to the first gap: with 1, 2 and 4 in use, id moves to 2, then 3, and
            // the walk stops at 4. Zero or negative ids read from a file are below id and are
            // passed over.
            for (const int32_t used : idsInUse()) {
                if (used > id)
                    break;
                if (used == id)
                    ++id;
            }
        }
    }
    idsInUse().insert(id);
    // An id taken from a gap leaves lastId at the maximum, so the next call searches for a gap
    // again.
    if (id > lastId)
        lastId = id;
    return id;
}

void CAlbumPhotoInfo::noteId(int32_t id)
{
    idsInUse().insert(id);
    if (id > lastId)
        lastId = id;
}

// Steps by whole characters, because the second byte of a code page 932 character can have the
// value of a backslash (0x95 0x5C is one character). Empty passes, since the edited picture and
// the mask are optional.
bool CAlbumPhotoInfo::isPlainFileName(const CString &name)
{
    if (name.IsEmpty())
        return true;
    if (name == "." || name == "..")
        return false;
    const char *s = name;
    const int n = name.GetLength();
    for (int i = 0; i < n;) {
        int step = Mbcs932::charLength(s + i, s + n);
        if (step == 1 && (s[i] == '\\' || s[i] == '/' || s[i] == ':'))
            return false;
        i += step;
    }
    return true;
}

// Takes an id even for a record that is about to be read; readRecord then replaces it with the
// stored one.
CAlbumPhotoInfo::CAlbumPhotoInfo()
    : id(allocateId()), sourceTime(0), sourceSize(0), reserved1(0), reserved2(0), reserved3(0), pictureTime(0),
      pictureSize(0), reserved4(0), reserved5(0), reserved6(0), editedTime(0), editedSize(0), reserved7(0),
      reserved8(0), thumbnailSize(320)
{
}

CAlbumPhotoInfo::~CAlbumPhotoInfo() = default;

// Joins without adding a separator, so albumFolder must already end in a backslash. An empty name
// gives an empty path, not the bare folder.
CString CAlbumPhotoInfo::withAlbumFolder(const CString &name, bool withFolder) const
{
    if (name.IsEmpty())
        return CString();
    return withFolder ? albumFolder + name : name;
}

// The order of the fields is the file format and must match readRecord step for step. On false,
// part of the record may already be in the archive.
bool CAlbumPhotoInfo::writeRecord(QZ::ARCBase &archive) const
{
    try {
        archive.writeInt32(id);
        writeStringField(archive, sourcePath);
        archive.writeInt32(sourceTime);
        archive.writeInt32(sourceSize);
        archive.writeInt32(reserved1);
        archive.writeInt32(reserved2);
        archive.writeInt32(reserved3);
        writeStringField(archive, pictureName);
        archive.writeInt32(pictureTime);
        archive.writeInt32(pictureSize);
        archive.writeInt32(reserved4);
        archive.writeInt32(reserved5);
        archive.writeInt32(reserved6);
        writeStringField(archive, editedName);
        archive.writeInt32(editedTime);
        archive.writeInt32(editedSize);
        archive.writeInt32(reserved7);
        archive.writeInt32(reserved8);
        writeStringField(archive, maskName);
        archive.writeInt32(thumbnailSize);
        writeRecordEnd(archive);
    } catch (CException *e) {
        e->Delete();
        return false;
    }
    return true;
}

bool CAlbumPhotoInfo::readRecord(QZ::ARCBase &archive, const CString &folder)
{
    // The fields are filled as they arrive, so after a false return the record holds a mixture of
    // old and new values.
    albumFolder = folder;
    try {
        id = archive.readInt32();
        sourcePath = readStringField(archive);
        sourceTime = archive.readInt32();
        sourceSize = archive.readInt32();
        reserved1 = archive.readInt32();
        reserved2 = archive.readInt32();
        reserved3 = archive.readInt32();
        pictureName = readStringField(archive);
        pictureTime = archive.readInt32();
        pictureSize = archive.readInt32();
        reserved4 = archive.readInt32();
        reserved5 = archive.readInt32();
        reserved6 = archive.readInt32();
        editedName = readStringField(archive);
        editedTime = archive.readInt32();
        editedSize = archive.readInt32();
        reserved7 = archive.readInt32();
        reserved8 = archive.readInt32();
        maskName = readStringField(archive);
        thumbnailSize = archive.readInt32();
        if (!readRecordEnd(archive))
            return false;
    } catch (CException *e) {
        e->Delete();
        return false;
    }
    // The stored copies live in the album folder itself: a name that reaches
    // elsewhere would let a crafted album copy or delete outside files.
    if (!isPlainFileName(pictureName) || !isPlainFileName(editedName) || !isPlainFileName(maskName))
        return false;
    // Comes after the last check, so the id of a refused record is not marked as used.
    noteId(id);
    return true;
}

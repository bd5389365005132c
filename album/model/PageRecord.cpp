/*
 * Reads and writes one page record; both directions must keep the same field order, because the
 * fields carry no tags. Paths are stored cut to their last components and joined to the data
 * folder again on reading. Each picture is preceded by a code, and only code 1 has a picture
 * stream behind it. A read that returns false leaves the fields read so far in the object, and
 * photos are appended, so reading needs a fresh record.
 */
#include "album/model/PageRecord.h"

#include "album/model/AlbumBitmaps.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/RecordFields.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/files/QZF.h"
#include "framework/core/ARCBase.h"

namespace {

// Reading and writing pass the same three values, so a change here affects both directions.
constexpr int32_t kStreamType = QZ::kQZFInfoBlockType;
constexpr int kStreamVersion = 2;
constexpr int kStreamLevel = -1;

bool readReservedPair(QZ::ARCBase &archive)
{
    const int32_t flag = archive.readInt32();
    const int32_t size = archive.readInt32();
    // A zero flag allows no data behind it: (0, 0) passes and (0, 8) is refused. With a nonzero
    // flag the block is stepped over, so (1, 40) skips 40 bytes.
    if (flag == 0)
        return size == 0;
    if (size < 0)
        return false;
    archive.skip(size);
    return true;
}

void writeReservedPair(QZ::ARCBase &archive)
{
    archive.writeInt32(0);
    archive.writeInt32(0);
}

QZ::FBitmap *readStream(QZ::ARCBase &archive)
{
    return QZ::readQZF(archive, false, nullptr, nullptr, nullptr, kStreamType, kStreamVersion, kStreamLevel);
}

bool writeStream(QZ::FBitmap *bitmap, QZ::ARCBase &archive)
{
    return writeQZFStream(bitmap, archive, nullptr, 0, kStreamType, kStreamVersion, kStreamLevel, true);
}

} // namespace

// Four template components would keep "Lumoro" too and read back one folder
// too deep; three also read records that kept four.
const int PageRecord::kPathComponents[3] = {4, 3, 3};

int32_t PageRecord::writtenCode(int32_t kind, int picture)
{
    // The cover's texture and an inner page's binding come from the album's
    // own pictures when read (code 2); the panel is made anew (0).
    const bool cover = kind == 1 || kind == 3;
    // For kind 1 the codes are texture 2, binding 1, vector 1; for kind 2 they are texture 1,
    // binding 2, vector 1.
    switch (picture) {
    case kTexture:
        return cover ? 2 : 1;
    case kBinding:
        return kind == 2 ? 2 : 1;
    case kVector:
        return 1;
    default:
        return 0;
    }
}

PageRecord::PageRecord()
    : kind(0), reservedA(0), reservedB(0), width(0), height(0), codes{}, markerFlag(false), markerRed(0),
      markerGreen(0), markerBlue(0)
{
}

PageRecord::~PageRecord() = default;

bool PageRecord::rebaseStoredPath(CString &path, int n, const CString &dataFolder)
{
    // An empty path means none and must stay empty; joined, it would name the data folder itself.
    if (path.IsEmpty())
        return true;
    const CString cut = CAlbumBookInfo::keepLastComponents(path, n);
    // A stored path may name nothing outside the program's data folders.
    if (!CAlbumBookInfo::isPlainRelativePath(cut))
        return false;
    // No separator is put between the parts, so dataFolder has to end with its own.
    path = dataFolder + cut;
    return true;
}

bool PageRecord::read(QZ::ARCBase &archive, const CString &dataFolder, const CString &albumFolder)
{
    kind = archive.readInt32();
    // The two reserved values are kept as read, and write puts them back unchanged.
    reservedA = archive.readInt32();
    reservedB = archive.readInt32();
    CString *paths[] = {&texturePath, &bindingPath, &templatePath};
    for (CString *path : paths)
        *path = readStringField(archive);
    for (int i = 0; i < 3; ++i)
        if (!rebaseStoredPath(*paths[i], kPathComponents[i], dataFolder))
            return false;
    if (!readReservedPair(archive))
        return false;
    width = archive.readInt32();
    height = archive.readInt32();
    if (width < 1 || height < 1)
        return false;

    for (int i = 0; i < kPictureCount; ++i) {
        codes[i] = archive.readInt32();
        // Any other code has no stream behind it, so trying to read one would consume the fields
        // that follow.
        if (codes[i] == 1)
            pictures[i].reset(readPicture(archive, i));
    }
    // A texture or binding whose stream gave no bitmap is tolerated, but a vector or panel picture
    // announced with code 1 must be there.
    if ((codes[kVector] == 1 && !pictures[kVector]) || (codes[kPanel] == 1 && !pictures[kPanel]))
        return false;

    const int32_t count = archive.readInt32();
    if (count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i)
        readPhoto(archive, albumFolder);

    // Any nonzero value counts as set, so a stored 5 is written back as 1.
    markerFlag = archive.readInt32() != 0;
    markerLabel = readStringField(archive);
    markerRed = archive.readInt32();
    markerGreen = archive.readInt32();
    markerBlue = archive.readInt32();
    return readRecordEnd(archive) && readRecordEnd(archive);
}

bool PageRecord::write(QZ::ARCBase &archive, QZ::FBitmap *const streams[kPictureCount])
{
    archive.writeInt32(kind);
    archive.writeInt32(reservedA);
    archive.writeInt32(reservedB);
    const CString *paths[] = {&texturePath, &bindingPath, &templatePath};
    // The cut is made on a copy; the members keep their full paths.
    for (int i = 0; i < 3; ++i)
        writeStringField(archive, CAlbumBookInfo::keepLastComponents(*paths[i], kPathComponents[i]));
    writeReservedPair(archive);
    archive.writeInt32(width);
    archive.writeInt32(height);

    for (int i = 0; i < kPictureCount; ++i) {
        const int32_t code = writtenCode(kind, i);
        archive.writeInt32(code);
        // streams is consulted only for code 1, so the entry of a picture with code 0 or 2 may be
        // null. A failure here leaves the earlier fields already in the archive.
        if (code == 1 && !writePicture(archive, i, streams[i]))
            return false;
    }

    const int count = photoCount();
    archive.writeInt32(count);
    for (int i = 0; i < count; ++i)
        if (!writePhoto(archive, i))
            return false;

    archive.writeInt32(markerFlag ? 1 : 0);
    writeStringField(archive, markerLabel);
    archive.writeInt32(markerRed);
    archive.writeInt32(markerGreen);
    archive.writeInt32(markerBlue);
    writeRecordEnd(archive);
    writeRecordEnd(archive);
    return true;
}

void PageRecord::readPhoto(QZ::ARCBase &archive, const CString &albumFolder)
{
    // If readRecord throws, the half-read photo is freed and never joins the list.
    std::unique_ptr<CAlbumPhotoInfo> info(new CAlbumPhotoInfo);
    info->readRecord(archive, albumFolder);
    photos.push_back(std::move(info));
}

QZ::FBitmap *PageRecord::readPicture(QZ::ARCBase &archive, int) { return readStream(archive); }

bool PageRecord::writePicture(QZ::ARCBase &archive, int, QZ::FBitmap *bitmap) { return writeStream(bitmap, archive); }

int PageRecord::photoCount() const { return static_cast<int>(photos.size()); }

bool PageRecord::writePhoto(QZ::ARCBase &archive, int index)
{
    // An empty entry fails the write, because the count already written promises a record for each
    // index.
    CAlbumPhotoInfo *info = photos[index].get();
    return info && info->writeRecord(archive);
}

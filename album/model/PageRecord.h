#pragma once
// The page record of the album data file apart from the page it builds: the
// kind, two reserved values, the three data paths, the page size, the four
// picture codes with their QZF streams, the photo records and the marker.
// Portable; the Windows page builds its layers from a record read here and
// fills one for a write (CAlbumPage::read, CAlbumPage::write).
#include "platform/mfc/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAlbumPhotoInfo;

namespace QZ {
class ARCBase;
class FBitmap;
} // namespace QZ

class PageRecord {
public:
    // The pictures in their stored order; a code of 1 is followed by the
    // picture's QZF stream.
    enum Picture : int { kTexture = 0, kBinding = 1, kVector = 2, kPanel = 3, kPictureCount = 4 };
    // Components a stored path keeps below the data folder, for the texture,
    // binding and template paths: Texture\Page\<group>\<file>,
    // Texture\Bind\<file> and Template\<kind>\<file>.
    static const int kPathComponents[3];

    PageRecord();
    virtual ~PageRecord();
    PageRecord(const PageRecord &) = delete;
    PageRecord &operator=(const PageRecord &) = delete;

    // Reads a record; the paths come back below dataFolder (which ends with
    // its separator), each photo record goes to readPhoto with albumFolder.
    // False for a bad reserved pair or end mark, a stored path outside the
    // data folder, a size below 1, a vector or panel stream (code 1) that
    // does not read, or a negative photo count; a texture or binding stream
    // that does not read leaves its picture none. Short data throws the
    // archive's error.
    bool read(QZ::ARCBase &archive, const CString &dataFolder, const CString &albumFolder);
    // Writes the record of `kind` (the codes are the kind's: a cover or back
    // cover stores texture code 2 and its binding picture, an inner page its
    // texture picture and binding code 2, every page its vector picture,
    // none its panel) with the pictures of `streams` (not taken; the panel's
    // is not used) and the photo records of writePhoto. False when a needed
    // picture is none or fails to write, or a photo record fails; the
    // archive then holds a partial record.
    bool write(QZ::ARCBase &archive, QZ::FBitmap *const streams[kPictureCount]);

    // The code a write stores for a picture of a page of the kind.
    static int32_t writtenCode(int32_t kind, int picture);
    // A stored path cut to n components and placed below dataFolder; false
    // (path unchanged) when the cut path is not a plain relative path.
    static bool rebaseStoredPath(CString &path, int n, const CString &dataFolder);

    int32_t kind;
    int32_t reservedA, reservedB;
    CString texturePath, bindingPath, templatePath;
    int32_t width, height;
    // As read (a write takes the kind's).
    int32_t codes[kPictureCount];
    // The pictures of a read's streams; none without a stream or where it did
    // not read.
    std::unique_ptr<QZ::FBitmap> pictures[kPictureCount];
    bool markerFlag;
    CString markerLabel;
    int32_t markerRed, markerGreen, markerBlue;
    // The photo records of the default hooks (a null entry fails a write).
    std::vector<std::unique_ptr<CAlbumPhotoInfo>> photos;

protected:
    // One photo record; its result is not kept (the end marks decide). The
    // default reads the record alone into `photos`.
    virtual void readPhoto(QZ::ARCBase &archive, const CString &albumFolder);
    // The records a write stores, and the index-th of them: false for a
    // missing record or one that fails. The defaults write `photos`.
    virtual int photoCount() const;
    // The QZF stream of picture `index`: the default reads the main picture
    // (none when the stream holds none; bad data throws), and writes it from
    // the bitmap (none fails) with its thumbnail.
    virtual QZ::FBitmap *readPicture(QZ::ARCBase &archive, int index);
    virtual bool writePicture(QZ::ARCBase &archive, int index, QZ::FBitmap *bitmap);
    virtual bool writePhoto(QZ::ARCBase &archive, int index);
};
